/*
 * Works out what a program path names (a program file, a STEP 7 project, the PLC or the emulator)
 * and from that picks the container in which a block is found, created or removed. IsOnline is
 * derived from m_path at each call, so a new path redirects all later block calls. The statement
 * engine's reads and stores go through FindBlock and GetOrCreateBlock and so follow the same
 * routing. Changed block types gather as bits until TakeChangedTypes hands them out and clears
 * them. The symbol table keeps its own state: symbolsLoaded and symbolsChanged help to decide
 * whether the project store may write it back.
 */
#include "document/CS5Doc.h"

#include "blocks/BlockTypes.h"
#include "platform/ResourcePack.h"
#include "platform/StoredPath.h"
#include "stl/SymbolTableLines.h"
#include "symbols/SymbolFile.h"

#include <cstring>
#include <filesystem>

namespace tarlon {

namespace {

// Shared by all documents. While it is empty, IsSameFilePath compares the paths as they were
// given.
ProgramPathExpander g_expander;

// Changes ASCII letters only, whatever the locale; umlauts and other bytes stay as they are.
std::string upper(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return out;
}

// Base name and extension of a stripped path ("\" and "/" separate folders).
void splitName(std::string_view path, std::string& base, std::string& extension)
{
    // The colon counts as a separator too, so "C:AG" has the base name "AG".
    const size_t slash = path.find_last_of("\\/:");
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // The last dot decides and stays with the extension: "A.B.S5D" gives "A.B" and ".S5D".
    const size_t dot = name.find_last_of('.');
    if (dot == std::string_view::npos) {
        base = std::string(name);
        extension.clear();
    } else {
        base = std::string(name.substr(0, dot));
        extension = std::string(name.substr(dot));
    }
}

// A text of one or two characters, such as a bare pair of quotes, comes back unchanged.
std::string unquote(std::string_view s)
{
    if (s.size() > 2 && s.front() == '"')
        return std::string(s.substr(1, s.size() - 2));
    return std::string(s);
}

// The three tables of a mode hold the same seven type codes. AddChangedType relies on this when it
// looks up a type of the download order in the re-read order, so a code changed in one table must
// change in the others.
constexpr uint8_t kDirectoryS5[7] = { 1, 2, 4, 8, 16, 5, 12 };
constexpr uint8_t kDirectoryS7[7] = { 1, 247, 250, 8, 16, 244, 253 };
constexpr uint8_t kDownloadS5[7] = { 2, 4, 8, 16, 5, 1, 12 };
constexpr uint8_t kDownloadS7[7] = { 244, 8, 250, 253, 16, 1, 247 };
constexpr uint8_t kRereadS5[7] = { 1, 2, 4, 8, 16, 5, 12 };
constexpr uint8_t kRereadS7[7] = { 16, 253, 250, 1, 8, 244, 247 };

// sizeof counts the closing zero, hence the "- 1" wherever the six letters are copied or compared.
constexpr char kSymbolTableName[] = "SYMBOL";

} // namespace

// The three order functions return a bare pointer to seven entries; callers must keep their index
// within 0 to 6.
const uint8_t* DirectoryOrder(bool s7Mode)
{
    return s7Mode ? kDirectoryS7 : kDirectoryS5;
}

const uint8_t* DownloadOrder(bool s7Mode)
{
    return s7Mode ? kDownloadS7 : kDownloadS5;
}

const uint8_t* RereadOrder(bool s7Mode)
{
    return s7Mode ? kRereadS7 : kRereadS5;
}

// Blanks inside the text go as well as those at its ends: "A G" becomes "AG".
std::string StripWhitespace(std::string_view text)
{
    std::string out;
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            out += c;
    return out;
}

// Folder and letter case do not matter. "AG" counts only without an extension, so "AG.S5D" is a
// file, while "SIMUL" counts with any extension.
bool IsOnlinePath(std::string_view path)
{
    if (path.empty())
        return false;
    std::string base;
    std::string extension;
    // The cut to 255 characters comes before the blanks are removed, so blanks use up part of that
    // length.
    splitName(StripWhitespace(path.substr(0, std::min<size_t>(path.size(), 255))), base, extension);
    base = upper(base);
    return (base == "AG" && extension.empty()) || base == "SIMUL";
}

bool IsSimulatorPath(std::string_view path)
{
    if (path.empty())
        return false;
    std::string base;
    std::string extension;
    splitName(StripWhitespace(path), base, extension);
    return upper(base) == "SIMUL";
}

// Needs no test for an empty path, whose base name is empty and matches nothing.
bool IsEpromPath(std::string_view path)
{
    std::string base;
    std::string extension;
    splitName(StripWhitespace(path), base, extension);
    return upper(base) == "EPROM" && extension.empty();
}

// A STEP 7 extension decides by itself, whatever the mode. The names of the PLC and the emulator
// do not tell which family is meant, so for them s7Mode decides.
bool IsS7Path(std::string_view path, bool s7Mode)
{
    std::string base;
    std::string extension;
    splitName(StripWhitespace(path), base, extension);
    extension = upper(extension);
    if (extension == ".S7D" || extension == ".S7P" || extension == ".S7L")
        return true;
    return IsOnlinePath(path) && s7Mode;
}

void SetProgramPathExpander(ProgramPathExpander expander)
{
    g_expander = std::move(expander);
}

bool IsSameFilePath(std::string_view a, std::string_view b, bool s7Mode)
{
    const std::string pa = unquote(a);
    const std::string pb = unquote(b);
    if (IsOnlinePath(pa) || IsOnlinePath(pb)) {
        std::string baseA;
        std::string baseB;
        std::string ext;
        splitName(StripWhitespace(pa), baseA, ext);
        splitName(StripWhitespace(pb), baseB, ext);
        return baseA == baseB;
    }
    // Both paths are expanded before they are compared, so a short form and its full program-file
    // form can meet. Equal texts are settled here without asking the disk.
    const std::string ea = g_expander ? g_expander(pa, s7Mode) : pa;
    const std::string eb = g_expander ? g_expander(pb, s7Mode) : pb;
    if (ea == eb)
        return true;
    // The file system decides: one file in another spelling (another
    // letter case, a relative path, "..", a link) is the same file; two
    // files whose names differ in case only are two. Paths of no file yet
    // are the same when they name one place, whatever the case.
    const std::filesystem::path fa = platform::resolveStoredPath(ea);
    const std::filesystem::path fb = platform::resolveStoredPath(eb);
    // The overloads with an error code do not throw: a path that cannot be examined counts as one
    // that does not exist.
    std::error_code error;
    const bool aExists = std::filesystem::exists(fa, error);
    const bool bExists = std::filesystem::exists(fb, error);
    // If only one of the two exists they cannot be one file, so equivalence is asked only when
    // both do.
    if (aExists || bExists)
        return aExists && bExists && std::filesystem::equivalent(fa, fb, error);
    return upper(std::filesystem::absolute(fa, error).lexically_normal().string())
        == upper(std::filesystem::absolute(fb, error).lexically_normal().string());
}

bool BlockKeyEquals(const BlockKey& a, const BlockKey& b)
{
    if (a.type != b.type)
        return false;
    // Only the first key is asked. A plain key of DB 5 therefore also matches a symbol-table key
    // numbered 5, while the reverse compares names; the key looked for must come first. The limit
    // of 8 lets a name fill its field without a closing zero.
    if (a.type == BlockType::Named || IsSymbolTableKey(a))
        return std::strncmp(a.name, b.name, 8) == 0;
    return a.number == b.number;
}

// Sets only the type and the second name; number and name stay the caller's. Clearing the whole
// field first removes the rest of a longer old name, which would make the length test in
// IsSymbolTableKey fail.
void MarkSymbolTableKey(BlockKey& key)
{
    key.type = BlockType::DB;
    std::memset(key.secondName, 0, sizeof key.secondName);
    std::memcpy(key.secondName, kSymbolTableName, sizeof kSymbolTableName - 1);
}

// The length must be exactly six, so a longer name beginning with "SYMBOL" does not match. strnlen
// keeps the search inside the field when it has no closing zero.
bool IsSymbolTableKey(const BlockKey& key)
{
    return key.type == BlockType::DB && strnlen(key.secondName, sizeof key.secondName) == sizeof kSymbolTableName - 1
        && std::memcmp(key.secondName, kSymbolTableName, sizeof kSymbolTableName - 1) == 0;
}

CS5Doc::CS5Doc() = default;
CS5Doc::~CS5Doc() = default;

// The document and its program container each keep the path; setting it here keeps the two in
// step.
void CS5Doc::SetPathName(std::string_view path)
{
    m_path = std::string(path);
    m_program.SetPath(path);
}

void CS5Doc::SetSymbolFileName(std::string_view name)
{
    if (m_symbolFileName == name)
        return;
    // The name is stored before the listener is called, so that it reads the new one.
    m_symbolFileName = std::string(name);
    if (m_symbolFileChanged)
        m_symbolFileChanged();
}

bool CS5Doc::IsOnline() const
{
    return IsOnlinePath(m_path);
}

bool CS5Doc::IsSimulator() const
{
    return IsSimulatorPath(m_path);
}

bool CS5Doc::IsS7Project() const
{
    // While the default-program look-up is on, the document does not pass for a project. The
    // length test keeps the subtraction below from wrapping around on a short path.
    if (m_defaultLookup || IsOnline() || IsSimulator() || m_path.size() < 4)
        return false;
    const std::string tail = upper(std::string_view(m_path).substr(m_path.size() - 4));
    return tail == ".S7P" || tail == ".S7L";
}

void CS5Doc::RebuildKeyLists()
{
    // The reference list is rebuilt only online, because FindKey reads it only then.
    m_program.BuildKeyList();
    if (IsOnline())
        m_reference.BuildKeyList();
}

// Gives null past the end and for positions above 65535. The pointer leads into the key vector, so
// it must not be kept across a rebuild of the list; the same holds for FindKey.
BlockKey* CS5Doc::GetKeyAt(size_t i)
{
    auto& keys = m_program.keyList();
    return i < keys.size() && i <= 0xFFFF ? &keys[i] : nullptr;
}

BlockKey* CS5Doc::FindKey(const BlockKey& key)
{
    std::vector<BlockKey>& keys = IsOnline() && !IsPlcBlockType(key.type, s7Mode) ? m_reference.keyList()
                                                                                 : m_program.keyList();
    // The key looked for goes first: a symbol-table key is found by its
    // name, never as the DB of its number.
    for (BlockKey& k : keys)
        if (BlockKeyEquals(key, k))
            return &k;
    return nullptr;
}

// The document's own block wins. Otherwise the result may belong to the default program, so a
// change made through it would change that program and not this document.
Block* CS5Doc::withDefault(Block* found, const BlockKey& key) const
{
    if (found || !m_defaultLookup || !m_defaultProgram)
        return found;
    return m_defaultProgram->FindBlock(key);
}

// Offline the program container answers. Online the block type and the settings choose between PLC
// image and reference program, and the default program comes last.
Block* CS5Doc::FindBlock(const BlockKey& key)
{
    if (!IsOnline())
        return withDefault(m_program.FindBlock(key), key);
    if (IsPlcBlockType(key.type, s7Mode)) {
        Block* block = withDefault(m_program.FindBlock(key), key);
        // During a cross-reference run a copy in the reference program takes precedence over the
        // PLC's block, unless the list is to come from the PLC. Without such a copy the block
        // found before stands.
        if (settings.useReferenceFile && !settings.crossReferenceFromPlc && m_crossReferenceRun)
            if (Block* reference = m_reference.FindBlock(key))
                return reference;
        return block;
    }
    if (settings.useReferenceFile)
        return withDefault(m_reference.FindBlock(key), key);
    return withDefault(m_program.FindBlock(key), key);
}

// Unlike FindBlock, this looks at neither the settings nor the default program: new blocks go only
// into the document's own containers.
Block* CS5Doc::GetOrCreateBlock(const BlockKey& key)
{
    if (IsOnline() && !IsPlcBlockType(key.type, s7Mode))
        return m_reference.GetOrCreateBlock(key);
    return m_program.GetOrCreateBlock(key);
}

void CS5Doc::RemoveBlock(const BlockKey& key)
{
    if (IsOnline()) {
        // A PLC type leaves both containers, since copyToReference may have put a second copy into
        // the reference program; other types are removed from the reference program alone.
        if (IsPlcBlockType(key.type, s7Mode))
            m_program.RemoveBlock(key);
        m_reference.RemoveBlock(key);
        return;
    }
    // The report has to come before the removal, while the old data can still be read. Blocks that
    // are not listed or not found are removed without a report.
    if (addOnProject != 0 && addOnReport) {
        if (const BlockKey* listed = FindKey(key)) {
            if (Block* block = m_program.FindBlock(*listed)) {
                // The record is the listed key followed by the data: 100 data bytes behind the
                // 28-byte key make 128. A block without data is reported with its key alone.
                std::vector<uint8_t> record(sizeof(BlockKey));
                std::memcpy(record.data(), listed, sizeof(BlockKey));
                if (const auto data = block->GetData(true))
                    record.insert(record.end(), data->begin(), data->end());
                addOnReport(addOnProject, 4103, key.type, key.number, record);
            }
        }
    }
    m_program.RemoveBlock(key);
}

// The position counts in the download order, the bit in the re-read order. In S7 mode position 0
// is type 244, which stands at index 5 of the re-read order, so bit 5 (0x20) is set. Position -1
// clears the collection, and others outside 0 to 6 are ignored.
void CS5Doc::AddChangedType(int position)
{
    if (position == -1) {
        m_changedTypes = 0;
        return;
    }
    if (position < 0 || position >= 7)
        return;
    const uint8_t type = DownloadOrder(s7Mode)[position];
    const uint8_t* reread = RereadOrder(s7Mode);
    for (int i = 0; i < 7; ++i)
        if (reread[i] == type)
            m_changedTypes |= 1u << i;
}

uint32_t CS5Doc::TakeChangedTypes()
{
    if (m_changedTypes == 0)
        return 0;
    // The hint marks the unchanged types: 0x20 collected gives 0x8000005F. The top bit keeps the
    // hint apart from 0, "nothing changed", even when all seven types changed and the low bits are
    // 0.
    const uint32_t hint = 0x80000000u | (~m_changedTypes & 0x7Fu);
    m_changedTypes = 0;
    return hint;
}

// Drops what was collected before. A type outside the seven leaves nothing set, and
// TakeChangedTypes then returns 0.
void CS5Doc::SetChangedType(const BlockKey& key)
{
    m_changedTypes = 0;
    const uint8_t* download = DownloadOrder(s7Mode);
    for (int i = 0; i < 7; ++i)
        if (download[i] == key.type)
            AddChangedType(i);
}

void CS5Doc::SetSymbols(std::vector<stl::SymbolEntry> entries)
{
    m_symbolTable.clear();
    for (stl::SymbolEntry& e : entries) {
        // Has to happen before the maps are built, so that they are made from operands without
        // blanks.
        symbols::CompressBlanksInPlace(e.operand, symbols::kOperandWidth);
        m_symbolTable.list.push_back(std::make_unique<stl::SymbolEntry>(e));
    }
    m_symbolTable.rebuildMaps({});
}

std::vector<step7::SymbolRow> CS5Doc::projectSymbols() const
{
    // The rows read from the project by operand, the first of each.
    std::map<std::string, const step7::SymbolRow*, std::less<>> stored;
    // try_emplace keeps the first row when an operand occurs twice. The map points into
    // m_projectRows, which must not change while it is in use.
    for (const step7::SymbolRow& row : m_projectRows)
        stored.try_emplace(StripWhitespace(row.operand), &row);
    std::vector<step7::SymbolRow> rows;
    rows.reserve(m_symbolTable.size());
    for (const auto& entry : m_symbolTable.list) {
        // The project's table has no comment lines nor records without
        // operand and symbol.
        if (symbols::OperandOf(*entry).empty() && symbols::SymbolOf(*entry).empty())
            continue;
        step7::SymbolRow row;
        const std::string operand(symbols::OperandOf(*entry));
        // Starting from the stored row keeps the fields the table does not show; the three shown
        // ones are then overwritten. An operand the project did not have starts from an empty row.
        if (const auto it = stored.find(operand); it != stored.end())
            row = *it->second;
        row.operand = operand;
        row.symbol = std::string(symbols::SymbolOf(*entry));
        row.comment = std::string(symbols::CommentOf(*entry));
        rows.push_back(std::move(row));
    }
    return rows;
}

// A loaded table that was then emptied still counts, so deleting every symbol reaches the project.
bool CS5Doc::holdsProjectSymbols() const
{
    // Symbols not shown are not read: saving the program then rewrote the
    // project's table empty.
    return symbolsLoaded || symbolsChanged || !m_symbolTable.empty();
}

std::vector<std::string> CS5Doc::operandPrefixes() const
{
    // Installed prefixes win; otherwise they come from the current resource pack, and without a
    // pack from an empty text.
    if (!m_operandPrefixes.empty())
        return m_operandPrefixes;
    const platform::ResourcePack* pack = platform::currentResourcePack();
    return step7::splitOperandPrefixes(pack ? pack->string(20406).value_or(std::string()) : std::string());
}

stl::BlockImage CS5Doc::blockData(const BlockKey& key)
{
    Block* block = FindBlock(key);
    if (!block)
        return std::nullopt;
    const auto data = block->GetData(true);
    if (!data)
        return std::nullopt;
    return stl::BlockImage(std::span<const uint8_t>(data->data(), data->size()));
}

// Also true for a block without data, for which blockData returns nothing.
bool CS5Doc::hasBlock(const BlockKey& key)
{
    return FindBlock(key) != nullptr;
}

bool CS5Doc::storeBlock(const BlockKey& key, std::vector<uint8_t> image)
{
    Block* block = GetOrCreateBlock(key);
    if (!block)
        return false;
    BlockKey sized = key;
    // The length is taken from the image before it is moved away, and replaces whatever length the
    // caller's key carried.
    sized.length = KeyLengthOf(image.size());
    block->SetData(std::move(image), sized);
    block->BuildHeader(key.type, this);
    return true;
}

void CS5Doc::copyToReference(const BlockKey& key)
{
    if (!IsPlcBlockType(key.type, s7Mode))
        return;
    // Asks the program container directly: FindBlock could return the reference copy itself during
    // a cross-reference run.
    Block* from = m_program.FindBlock(key);
    if (!from || !from->hasData())
        return;
    Block* to = m_reference.GetOrCreateBlock(key);
    if (!to || to == from)
        return;
    const auto bytes = from->image();
    // Length and library data come from the block being copied, as the caller's key may hold other
    // values.
    BlockKey sized = key;
    sized.length = KeyLengthOf(bytes.size());
    std::memcpy(sized.libNumber, from->libNumber, 3);
    sized.libFlags = from->libFlags;
    to->SetData(std::vector<uint8_t>(bytes.begin(), bytes.end()), sized);
}

// Asks the default program even while the default-program look-up is off.
bool CS5Doc::defaultProgramHas(const BlockKey& key)
{
    return m_defaultProgram && m_defaultProgram->FindBlock(key);
}

// When the block is not found, number and flags stay untouched, so the caller must test the
// result.
bool CS5Doc::blockLibrary(const BlockKey& key, uint8_t number[3], uint8_t& flags)
{
    Block* block = FindBlock(key);
    if (!block)
        return false;
    std::memcpy(number, block->libNumber, 3);
    flags = block->libFlags;
    return true;
}

const stl::SymbolEntry* CS5Doc::findSymbolByOperand(std::string_view operand)
{
    return m_symbolTable.findOperand(operand);
}

const stl::SymbolEntry* CS5Doc::findSymbolByName(std::string_view symbol)
{
    return m_symbolTable.findSymbol(symbol);
}

} // namespace tarlon

namespace tarlon {

std::string CS5Doc::OwnFilesStem(const std::string& programPath)
{
    // Within the file name: a short name must not reach into its folder.
    const size_t slash = programPath.find_last_of('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::string folder = programPath.substr(0, nameStart);
    const std::string name = programPath.substr(nameStart);
    // "ABC.S5D" has seven characters and gives "A"; "AB.S5D" has six and falls through to the rule
    // below, which gives "AB".
    if (name.size() > 6)
        return folder + name.substr(0, name.size() - 6);
    const size_t dot = name.find_last_of('.');
    // Without a dot the position is npos, and substr then takes the whole name.
    return folder + name.substr(0, dot);
}

std::string CS5Doc::MatchingSymbolFileName(const std::string& programPath)
{
    return OwnFilesStem(programPath) + "Z0.SEQ";
}

int CS5Doc::ReadOwnSymbolFile()
{
    m_symbolTable.clear();
    symbols::SymbolFileHost host;
    const symbols::ReadOutcome read = symbols::ReadSymbolFile(
        platform::resolveStoredPath(m_symbolFileName), m_symbolTable, stl::CurrentSymbolRules(), host);
    // Entries read before the format error was noticed must not remain as a partial table.
    if (read.result == symbols::ReadResult::FormatError)
        m_symbolTable.clear();
    symbolsLoaded = read.result != symbols::ReadResult::FormatError;
    symbolsChanged = false;
    return int(read.result);
}

bool CS5Doc::ReadProjectSymbols(const std::string& projectPath)
{
    symbols::SymbolFileHost host;
    if (symbols::ReadS7SymbolTable(projectPath, m_symbolTable, stl::CurrentSymbolRules(), host)
        != symbols::S7ReadResult::Read)
        return false;
    symbolsLoaded = true;
    symbolsChanged = false;
    // Cleared directly and not through SetSymbolFileName, so the listener is not told; a caller
    // that shows the name has to call TellSymbolFileChanged.
    m_symbolFileName.clear();
    return true;
}

} // namespace tarlon
