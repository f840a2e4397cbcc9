#pragma once

// Symbol files (".SEQ") and the symbol list of a STEP 7 project.
//
// A symbol file is 8-bit Windows-1252 text, one record a line:
//     TAB operand TAB symbol TAB comment CR LF
// a comment record as TAB comment CR LF (the comment begins with ';'), and
// one byte 0x1A after the last line. The writer puts one blank before the
// operand's first digit ("E 1.0", "MW 10"), a blank behind an operand
// without digits, and leaves out trailing blanks. The reader takes more:
// the operand's blanks are removed (and at most two leading zeros of its
// number), each field ends at TAB or at the line end and is cut to its
// width, the rest of a line is ignored, a line may also end with LF alone,
// and the end byte may be missing. A file is refused where it is damaged:
// an end byte with entry lines behind it (they would be lost), and a file
// that ends inside a line, without its line end or end byte.
//
// A save never loses the old table: the new file is written completely to
// a temporary file beside it, the old file becomes the backup (".SBK") and
// only then does the temporary file take the name.

#include "symbols/SymbolTable.h"

#include "blocks/step7/SymbolTable.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tarlon::symbols {

// Ids of the texts the symbol files show (language packs,
// "strings-symbols.txt").
enum SymbolTextId : uint32_t {
    TxtReadingSymbols = 5127, // progress text while a symbol table is read
    TxtWritingSymbols = 5128, // progress text while a symbol table is written or checked
    MsgSymbolDuplicate = 5643, // a duplicate operand or symbol; the entry follows
    MsgSymbolFormat = 5539, // the symbol file is not in the symbol file format
    MsgSymbolSaveFailed = 5540, // the symbol table was not saved
    MsgBackupReadOnly = 27300, // %1 the backup file: read-only, the table was not saved
    MsgSymbolFileNotRead = 27301, // %1 the symbol file, %2 the reason
    MsgEndByteInside = 27303, // %1 the line that holds an end byte with lines behind it
    MsgCutInsideLine = 27304, // %1 the line the file ends inside
};

// What the readers and writers need of the application: the status bar's
// progress text, messages, and the symbol editor's caret on a duplicate.
class SymbolFileHost
{
public:
    virtual ~SymbolFileHost() = default;
    virtual void showProgress(uint32_t textId) { (void)textId; }
    virtual void endProgress() {}
    // A message of a given text (the central error display, code 3).
    virtual void reportText(const std::string& text) { (void)text; }
    // A message by id.
    virtual void reportMessage(uint32_t id) { (void)id; }
    // The text of an id in the current language pack.
    virtual std::string text(uint32_t id);
    // A duplicate stopped a save or a check: the open symbol editor puts
    // its caret on the earlier record (1-based position) in the operand or
    // symbol field.
    virtual void showDuplicate(size_t earlierPosition, DuplicateField field)
    {
        (void)earlierPosition, (void)field;
    }
};

enum class ReadResult {
    Read = 0, // duplicates have been reported
    FileMissing = 1, // the table is left as it was
    FormatError = 2,
    NoName = 3,
    FileError = 4, // the file exists but cannot be read (`error` says why)
};

struct ReadOutcome
{
    ReadResult result = ReadResult::Read;
    std::optional<Duplicate> firstDuplicate;
    size_t badLine = 0; // 1-based line of a format error
    // The text id that says what is wrong with a damaged file (a format
    // error), 0 for a line that is no record.
    uint32_t damage = 0;
    // Why the file could not be read: the system's text for a file error,
    // the damage for a damaged file.
    std::string error;
};

// Reads the records of a symbol file's bytes into an empty table.
ReadOutcome ParseSymbolText(std::string_view bytes, SymbolTable& table, const SymbolRules& rules);
// Reads a symbol file into the table (emptied first); reports the first
// duplicate through the host.
ReadOutcome ReadSymbolFile(const std::filesystem::path& path, SymbolTable& table, const SymbolRules& rules,
    SymbolFileHost& host);

// The line of one record, and the bytes of a whole file.
std::string FormatSymbolLine(const SymbolEntry& entry);
std::string FormatSymbolText(const SymbolList& list);

enum class WriteResult {
    Written = 1,
    NoName = 0,
    Duplicate = 2, // nothing written; the duplicate has been shown
    BackupReadOnly = 3, // nothing written: the old file could not be kept as the backup
    FileError = 4, // nothing written (`error` says why); the old file is as it was
};

struct WriteOutcome
{
    WriteResult result = WriteResult::NoName;
    std::optional<Duplicate> duplicate;
    std::string error;
};

// Checks the table for duplicates (maps built anew) and writes it; with a
// backup name, an existing file becomes that backup (an older backup is
// replaced) just before the new file takes its place.
WriteOutcome WriteSymbolFile(const std::filesystem::path& path, SymbolTable& table, const SymbolRules& rules,
    SymbolFileHost& host, const std::filesystem::path& backup = {});

// The duplicate check of a save in S7 mode (the project store writes the
// table with the project): the maps built anew; the first duplicate is shown
// and stops the check.
std::optional<Duplicate> CheckSymbolTable(SymbolTable& table, const SymbolRules& rules, SymbolFileHost& host);

// The results of the project store's reader.
using S7ReadResult = step7::SymbolReadResult;

// Reads the symbol list of the project's S7 program through the project
// store into the table (emptied first; left as it was when the project file
// is missing); reports the first duplicate.
// The rows as the project holds them go to `rowsRead` when given, so that
// a later save can keep what the table does not show.
S7ReadResult ReadS7SymbolTable(const std::filesystem::path& projectFile, SymbolTable& table,
    const SymbolRules& rules, SymbolFileHost& host, std::vector<step7::SymbolRow>* rowsRead = nullptr);

// The text of message 5643 for a duplicate: the message, then the first 10
// operand characters, the symbol and the entry number.
std::string DuplicateText(const std::string& message, const Duplicate& duplicate);

} // namespace tarlon::symbols
