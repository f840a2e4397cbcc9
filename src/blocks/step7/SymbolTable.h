#pragma once

// The symbol table of an S7 program in a STEP 7 project: "SYMLIST.DBF" in a
// folder below "YDBs", listed in "YDBs\SYMLISTS.DBF" and linked to the
// program's block container through "YDBs\YLNKLIST.DBF". Every operand is
// stored in both mnemonics: IEC ("_OPIEC": inputs I, outputs Q, counters C)
// and German ("_OPHIST": inputs E, outputs A, counters Z), with its area
// code, size code, byte and bit number and STEP 7 data type.

#include "blocks/step7/ProjectModel.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tarlon::step7 {

// One symbol: operand (at most 11 characters, the program's own form, for
// example "E1.5"), symbol (24) and comment (80).
struct SymbolRow
{
    std::string operand;
    std::string symbol;
    std::string comment;
    // As read from a project: the IEC form of the operand beside the German
    // one in `operand` (both without blanks).
    std::string operandIec;
    // The STEP 7 data type ("_DATATYP") as stored, trailing blanks cut
    // ("REAL", "FB    12" for an instance DB); written back as it is. Empty
    // for a symbol that has none yet: the writer takes the operand's own.
    std::string dataType;
};

// Both 12-character forms of an operand and its codes.
struct OperandForms
{
    std::string iec = std::string(12, ' ');
    std::string german = std::string(12, ' ');
    long areaCode = -1;
    long sizeCode = -1;
    long number = -1;
    long bit = -1;
    std::string dataType = std::string(10, ' ');
};

// The operand in both forms. The prefixes are the 33 operand prefixes of the
// current mnemonic language in their fixed order (string 20406); the longest
// one that begins the operand (letter case ignored) gives the row.
OperandForms ToIecOperand(std::string_view operand, const std::vector<std::string>& prefixes);
std::string ToGermanOperand(std::string_view operand, const std::vector<std::string>& prefixes);
// The operand of a stored 12-character form: its first 11 characters
// without blanks.
std::string FromProjectOperand(std::string_view stored);
// Splits the text of string 20406 (prefixes separated by line feeds).
std::vector<std::string> splitOperandPrefixes(std::string_view text);

// The id of the program's symbol table: the id of the offline block
// container in "HRS\LINKHRS.LNK", or 1 without that file or entry.
uint32_t LookupHrsLink(const std::filesystem::path& projectFolder, uint32_t objectType);

// The id under which the symbol table of a block container is filed
// ("_ID" in "SYMLISTS.DBF"), found through "YDBs\YLNKLIST.DBF" as STEP 7
// links it: the program's page of "HRS\LINKHRS.LNK" (the page of its entry
// 0x116001 with the container's id) names its symbol-table object (type
// 0x113001), and the link whose source is that object (SOT 0x113001, SOI)
// names the table by the same id, whatever its target (STEP 7 writes TOT
// 0x144101 and a TOI that is not the table's). Links of our own writers
// are read as they were meant: from the container's id to the table (SOT
// 0x113001, TOT 0x144101, TOI the table, when the directory lists only
// that) and from the table (SOT 0x144101, SOI) to the container (TOT
// 0x113001, TOI). Without any link the id of the program links
// (LookupHrsLink); when the links name only other programs, 0 (the program
// has no table). A table that is to be written anew never takes an id that
// another program's link holds: it gets one above every id in use, so that
// the programs of a project keep their own tables.
uint32_t SymbolTableIdFor(const std::filesystem::path& projectFolder, uint32_t containerId, bool newTable = false);

// Writes the three tables (SYMLIST anew, the two directory records kept or
// added); the number of parts that could not be written.
//
// A directory entry is one folder name inside "YDBs".
bool isSafeTableFolder(std::string_view entry);
// A new table's link is written in STEP 7's form where the program's page
// names the table or is yet to come (the caller then has ErzLinks name the
// table's id, given back in tableId, on the new page).
int WriteS7SymbolTable(const ProjectState& state, const std::vector<SymbolRow>& symbols,
    const std::vector<std::string>& prefixes, ProjectObserver& observer, uint32_t* tableId = nullptr);

enum class SymbolReadResult {
    Read = 0,
    ProjectFileMissing = 1,
    DirectoryNotOpened = 2, // "SYMLISTS.DBF"
    TableNotOpened = 3, // "SYMLIST.DBF", or no project file name
    TableEmpty = 4,
};
// Reads the symbol table of the program: the table of the block container
// that the import of the project chose (SymbolTableIdFor). The folder named
// by the directory entry ("_DBPATH", "3" or "S7-PROGR.002") is taken only
// when it is one folder name inside "YDBs": no separator, no drive, not "."
// or ".."; otherwise the entry is refused with a message.
SymbolReadResult ReadS7SymbolList(const std::filesystem::path& projectFile, std::vector<SymbolRow>& rows,
    ProjectObserver& observer);

} // namespace tarlon::step7
