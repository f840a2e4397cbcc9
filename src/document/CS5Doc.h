#pragma once

// The program document without its windows: one PLC program that is open in
// the main program, whose target its path names (a program file or STEP 7
// project, the connected PLC "AG", or the emulator "SIMUL"). It owns the
// program container, a second container for the reference program of an
// online document, and the document's symbol table; every part of the main
// program finds, creates and removes the blocks of an open program through
// it, so that the rules on where a block lives (PLC image, reference
// program, default program) are applied in one place.
//
// The Qt document of the main program wraps this class; the statement
// engine reaches it as its block source.

#include "blocks/ProgramDocument.h"
#include "blocks/ProgramFile.h"
#include "blocks/step7/ProgramFileBridge.h"
#include "common/SharedTypes.h"
#include "stl/BlockSource.h"
#include "symbols/SymbolTable.h"

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarlon {

// Path tests (a path of at most 255 characters).
std::string StripWhitespace(std::string_view text);
bool IsOnlinePath(std::string_view path);
bool IsSimulatorPath(std::string_view path);
bool IsEpromPath(std::string_view path);
bool IsS7Path(std::string_view path, bool s7Mode);
// The program-file form of a path for the current mode; the application
// installs its file-name convention, the default keeps the path.
using ProgramPathExpander = std::function<std::string(std::string_view path, bool s7Mode)>;
void SetProgramPathExpander(ProgramPathExpander expander);
// Whether two paths name one program: the PLC and emulator names by their
// base names, files as the file system finds them (another spelling of one
// file counts once, two files stay two).
bool IsSameFilePath(std::string_view a, std::string_view b, bool s7Mode);

// Same block: same type and, for named blocks and when the first key is a
// symbol-table key, the same 8 name characters, otherwise the same number.
// Only the first key decides whether names are compared.
bool BlockKeyEquals(const BlockKey& a, const BlockKey& b);

// The key of a program's symbol table, edited as text like a block: type 1
// (DB) with the second name "SYMBOL".
void MarkSymbolTableKey(BlockKey& key);
bool IsSymbolTableKey(const BlockKey& key);

// The settings the document reads.
struct DocumentSettings
{
    bool useReferenceFile = false; // "Referenzdatei verwenden"
    bool crossReferenceFromPlc = false; // "QVL von AG"
};

// Change reports to the project-control add-on (message code, block type and
// number, the 28-byte key followed by the block's data as it was).
using AddOnReport = std::function<void(int32_t project, int32_t code, uint8_t type, uint16_t number,
    std::span<const uint8_t> before)>;

class CS5Doc : public ProgramDocument, public stl::BlockSource, public step7::ProjectSymbolSource
{
public:
    CS5Doc();
    ~CS5Doc() override;

    void SetPathName(std::string_view path);
    const std::string& GetPathName() const { return m_path; }
    // The title a document without a path shows.
    void SetTitle(std::string_view title) { m_title = std::string(title); }
    const std::string& GetTitle() const { return m_title; }
    // The document's symbol file, empty when it has none. A change is told
    // to the one who shows the document's title.
    void SetSymbolFileName(std::string_view name);
    void OnSymbolFileChanged(std::function<void()> tell) { m_symbolFileChanged = std::move(tell); }
    // Tells it also when the name stayed (a new table under no name).
    void TellSymbolFileChanged()
    {
        if (m_symbolFileChanged)
            m_symbolFileChanged();
    }
    // The document's symbol file read into its table: 0 read, 1 missing, 2
    // not a symbol file (the table then empty), 4 unreadable.
    int ReadOwnSymbolFile();
    // The symbol table of a STEP 7 project read into the document's table;
    // true when it was read (the document then has no symbol file name).
    bool ReadProjectSymbols(const std::string& projectPath);
    // The name of an S5 program's own symbol file, the one rule of the
    // program for it: the program's file name with its last six characters
    // replaced by "Z0.SEQ" (NAMEST.S5D gives NAMEZ0.SEQ; a name of six
    // characters or fewer keeps its base name: X.S5D gives XZ0.SEQ). The
    // start dialog and the recent programs propose it too
    // (ProgramSymbolFile).
    static std::string MatchingSymbolFileName(const std::string& programPath);
    // What the names of an S5 program's own files share (the symbol file,
    // the interface file, the program file itself): the program's path
    // without the last six characters of its file name ("ST.S5D"), or
    // without its extension when the name is no longer than that (X.S5D
    // gives X).
    static std::string OwnFilesStem(const std::string& programPath);
    const std::string& GetSymbolFileName() const { return m_symbolFileName; }

    bool IsOnline() const override;
    bool IsSimulator() const;
    bool IsS7Project() const override;

    // The block directory as listed.
    std::vector<BlockKey>& GetKeyList() { return m_program.keyList(); }
    void RebuildKeyLists();
    size_t GetKeyCount() const { return m_program.keyList().size(); }
    BlockKey* GetKeyAt(size_t i);
    // The listed key equal to a key: in the reference container's list for
    // an online document and a type that is no PLC block type, else in the
    // program container's list.
    BlockKey* FindKey(const BlockKey& key);

    Block* FindBlock(const BlockKey& key);
    Block* GetOrCreateBlock(const BlockKey& key);
    void RemoveBlock(const BlockKey& key);

    ProgramFile& GetProgramFile() { return m_program; }
    ProgramFile& GetReferenceContainer() { return m_reference; }

    void SetContentChanged(bool changed) { m_contentChanged = changed; }
    bool IsContentChanged() const { return m_contentChanged; }
    void SetLocalRefresh(bool on) { m_localRefresh = on; }
    bool IsLocalRefresh() const { return m_localRefresh; }
    void SetCrossReferenceRun(bool on) { m_crossReferenceRun = on; }

    // The block types changed by transfers since the last refresh: bit i for
    // the i-th type of the re-read order.
    void AddChangedType(int position);
    uint32_t TakeChangedTypes();
    void SetChangedType(const BlockKey& key);

    // The application's default program, in which look-ups also search
    // while the default-program look-up is on; null when none is in use.
    void SetDefaultProgram(ProgramFile* program) { m_defaultProgram = program; }
    bool DefaultProgramLookup() const { return m_defaultLookup; }

    // The document's symbol table: the list in file order with its maps by
    // operand and by symbol.
    symbols::SymbolTable& GetSymbolTable() { return m_symbolTable; }
    symbols::SymbolList& GetSymbolList() { return m_symbolTable.list; }
    symbols::SymbolMap* GetSymbolOperandMap() { return &m_symbolTable.byOperand; }
    symbols::SymbolMap* GetSymbolNameMap() { return &m_symbolTable.byName; }
    const symbols::SymbolList& Symbols() const { return m_symbolTable.list; }
    // Replaces the table by these records (operands without blanks), maps
    // built anew.
    void SetSymbols(std::vector<stl::SymbolEntry> symbols);
    // The table was changed and not yet saved; a table was loaded.
    bool symbolsChanged = false;
    bool symbolsLoaded = false;
    // The symbol list of the document's STEP 7 project as the project holds
    // it: a save into the project keeps what the table does not show (the
    // IEC form, the data type as stored) for the records it still has.
    void SetProjectSymbolRows(std::vector<step7::SymbolRow> rows) { m_projectRows = std::move(rows); }
    // The operand prefixes of the current mnemonic language, for the
    // project store; the application installs them with the language.
    void SetOperandPrefixes(std::vector<std::string> prefixes) { m_operandPrefixes = std::move(prefixes); }

    // As the project store takes the symbol table.
    std::vector<step7::SymbolRow> projectSymbols() const override;
    bool holdsProjectSymbols() const override;
    std::vector<std::string> operandPrefixes() const override;

    DocumentSettings settings;
    bool s7Mode = false;
    // A cross-reference list of the program is being opened: a second one
    // waits until it is there.
    bool listInPreparation = false;
    int32_t addOnProject = 0;
    AddOnReport addOnReport;

    // The statement engine's block source.
    stl::BlockImage blockData(const BlockKey& key) override;
    bool hasBlock(const BlockKey& key) override;
    bool storeBlock(const BlockKey& key, std::vector<uint8_t> image) override;
    void removeBlock(const BlockKey& key) override { RemoveBlock(key); }
    void copyToReference(const BlockKey& key) override;
    bool isOnline() const override { return IsOnline(); }
    bool isS7Project() const override { return IsS7Project(); }
    void setDefaultProgramLookup(bool on) override { m_defaultLookup = on; }
    bool defaultProgramHas(const BlockKey& key) override;
    bool blockLibrary(const BlockKey& key, uint8_t number[3], uint8_t& flags) override;
    const stl::SymbolEntry* findSymbolByOperand(std::string_view operand) override;
    const stl::SymbolEntry* findSymbolByName(std::string_view symbol) override;
    const symbols::SymbolList* symbolList() override { return &m_symbolTable.list; }

private:
    Block* withDefault(Block* found, const BlockKey& key) const;

    std::string m_path;
    std::string m_title;
    std::string m_symbolFileName;
    std::function<void()> m_symbolFileChanged;
    ProgramFile m_program;
    ProgramFile m_reference;
    bool m_contentChanged = false;
    bool m_localRefresh = false;
    uint32_t m_changedTypes = 0;
    bool m_crossReferenceRun = false;
    bool m_defaultLookup = false;
    ProgramFile* m_defaultProgram = nullptr;
    symbols::SymbolTable m_symbolTable;
    std::vector<step7::SymbolRow> m_projectRows;
    std::vector<std::string> m_operandPrefixes;
};

// The seven PLC block types of a mode in the three orders of the directory.
const uint8_t* DirectoryOrder(bool s7Mode);
const uint8_t* DownloadOrder(bool s7Mode);
const uint8_t* RereadOrder(bool s7Mode);

} // namespace tarlon
