// Operand rewiring by a table of old and new operands, or by a second
// symbol file.

#include "lists/compare/Rewire.h"

#include "blocks/AppContext.h"
#include "blocks/Block.h"
#include "blocks/BlockNames.h"
#include "blocks/BlockTypes.h"
#include "blocks/TextFormat.h"
#include "program/BlockCopy.h"
#include "document/CS5Doc.h"
#include "lists/compare/SymbolRewire.h"
#include "settings/ProfileSettings.h"
#include "stl/BlockChecks.h"
#include "stl/Engine.h"
#include "stl/Formatter.h"
#include "stl/FrontDoor.h"
#include "stl/LineEdits.h"
#include "stl/LineSearch.h"
#include "stl/LineTypes.h"
#include "stl/SymbolTableLines.h"
#include "stl/Symbols.h"
#include "symbols/SymbolFile.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <map>
#include <optional>

namespace tarlon::compare {

namespace {

// Exchanges operands in the code blocks of a program and stores the changed blocks in a target,
// either by a table of operand pairs or by looking up the same symbols in a second symbol file.
// Both ways hand BlockRewiring a function that edits the lines of one block; it lists each
// selected code block, has it edited, assembles it into the target and logs it. Offline, a
// snapshot of the touched target blocks allows a failed run to be undone as a whole. The messages
// gather in the shared RewireLog, which stays filled until TakeRewireLog empties it.
constexpr int kPasses = 7;

std::string loadText(int32_t id)
{
    return appContext().LoadString(uint32_t(id)).value_or(std::string());
}

void logLine(std::string line)
{
    RewireLog().push_back(std::move(line));
}

void logText(int32_t id, std::initializer_list<FormatArg> args)
{
    logLine(FormatText(loadText(id), args));
}

std::string lineText(const stl::TextLine& line)
{
    std::string text(line.text, stl::RTrimLength(line.text, stl::kLineWidth));
    return text;
}

// A refused line: the block, why, and both forms of the line.
void logRefused(const BlockKey& key, const stl::TextLine& listed, const stl::TextLine& changed)
{
    logText(rewire_text::kBlock, { FormatBlockName(key) });
    logLine(loadText(rewire_text::kRefusedLine));
    logText(rewire_text::kListedLine, { lineText(listed) });
    logText(rewire_text::kChangedLine, { lineText(changed) });
    logLine(std::string());
}

// Writes a network heading whenever the number changes, which relies on the records being in line
// order. Records of network 0, ahead of the first network line, get no heading.
void logRecords(const std::vector<RewireRecord>& records)
{
    unsigned network = 0;
    for (const RewireRecord& record : records) {
        if (record.network != network) {
            network = record.network;
            logText(rewire_text::kNetwork, { network });
        }
        logText(rewire_text::kReplacement, { unsigned(record.line), record.oldText, record.newText });
    }
}

// Brings typed operands to one form: "e 4.0" becomes "E4.0". The cast is needed because toupper is
// undefined for negative char values.
std::string normalized(const std::string& text)
{
    std::string out;
    for (char c : text)
        if (c != ' ')
            out += char(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// A match whose first character follows a letter or digit is the tail of a
// longer operand ("EW4" inside "PEW 4") and is no match.
bool startsOperand(const stl::TextLine& line, int column)
{
    if (column <= 0)
        return true;
    const unsigned char before = static_cast<unsigned char>(line.text[column - 1]);
    return !std::isalnum(before);
}

// Repeats the search until a hit is the start of an operand. In "PEW 4" the hit for "EW4" begins
// at the E behind a P, so it is refused and the search resumes one column further on; a true
// operand later in the line is still found.
bool findOperand(const stl::TextLine& line, const std::string& text, int& column, int& length)
{
    int start = 0;
    while (start < stl::kLineWidth) {
        // The search gets a copy of the start column, so whatever it does to it leaves start
        // alone.
        int from = start;
        if (!stl::FindInLineFields(line, text, length, from, column, stl::SearchOperand))
            return false;
        if (startsOperand(line, column))
            return true;
        start = column + 1;
    }
    return false;
}

// The line is checked before it is applied, so a line that fails the check never gets into the
// list. Both refusals look the same to the caller.
bool applyRewiredLine(CS5Doc& document, const BlockKey& key, stl::LineList& lines, stl::TextLine& changed,
    stl::TextLine& listed, int column, int mode)
{
    if (stl::CheckLine(&document, lines, changed, listed, mode) < 1)
        return false;
    const stl::FormatContext context = stl::MakeFormatContext(&document, key);
    return stl::ApplyLineEdit(context, lines, changed, listed, mode, column) != 0;
}

// The images of a block and its companions in a program as they were, put
// back when the run stops.
class TargetSnapshot
{
public:
    explicit TargetSnapshot(CS5Doc& target)
        : m_target(target)
    {
    }

    // Must be called before the first change to the block in the target. Takes the block, its
    // comment block and its pre-header.
    void remember(const BlockKey& key)
    {
        const bool s7 = m_target.s7Mode;
        for (int type : { int(key.type), CommentTypeOf(key.type), PreHeaderTypeOf(key.type, s7) }) {
            // A type of 0 or below means that there is no such companion.
            if (type <= 0)
                continue;
            BlockKey k = key;
            k.type = uint8_t(type);
            const auto id = std::make_pair(k.type, k.number);
            // The first state remembered wins; a later call for the same block must not replace it
            // with an image that was already rewired.
            if (m_saved.count(id))
                continue;
            // Without an image the entry means that the block was not there or had no data, and
            // put() then removes it.
            Saved saved { k, std::nullopt };
            if (const Block* block = m_target.FindBlock(k); block && block->hasData()) {
                saved.image.emplace(block->image().begin(), block->image().end());
                // Length and library data come from the block itself, because the key passed in
                // may stem from another program.
                saved.key.length = KeyLengthOf(saved.image->size());
                std::copy_n(block->libNumber, 3, saved.key.libNumber);
                saved.key.libFlags = block->libFlags;
            }
            m_saved.emplace(id, std::move(saved));
        }
    }

    // Puts back one block with its companions and forgets them, so that restoreAll does not write
    // them a second time.
    void restore(const BlockKey& key)
    {
        const bool s7 = m_target.s7Mode;
        for (int type : { int(key.type), CommentTypeOf(key.type), PreHeaderTypeOf(key.type, s7) })
            if (auto it = m_saved.find(std::make_pair(uint8_t(type), key.number)); type > 0 && it != m_saved.end()) {
                put(it->second);
                m_saved.erase(it);
            }
    }

    // Puts back everything still remembered, including blocks that were already stored
    // successfully earlier in the run.
    void restoreAll()
    {
        for (auto& [id, saved] : m_saved)
            put(saved);
        m_saved.clear();
    }

private:
    struct Saved
    {
        BlockKey key;
        std::optional<std::vector<uint8_t>> image;
    };

    // Undoes both kinds of change: a block that the run created is removed, an existing one gets
    // its old bytes and key back.
    void put(const Saved& saved)
    {
        if (!saved.image) {
            if (m_target.FindBlock(saved.key))
                m_target.RemoveBlock(saved.key);
            return;
        }
        if (Block* block = m_target.GetOrCreateBlock(saved.key))
            block->SetData(*saved.image, saved.key);
    }

    CS5Doc& m_target;
    std::map<std::pair<uint8_t, uint16_t>, Saved> m_saved;
};

// Replaces in the lines of one block: the number of replacements, -1 after a
// refused line.
using LineRewirer = std::function<int(const BlockKey&, stl::LineList&, std::vector<RewireRecord>&)>;

class BlockRewiring
{
public:
    // Only references to the two programs are kept, so both must outlive the run. They may be the
    // same document, which store() tests for.
    BlockRewiring(CS5Doc& source, CS5Doc& target, LineRewirer rewirer)
        : m_source(source)
        , m_target(target)
        , m_rewirer(std::move(rewirer))
        , m_snapshot(target)
        , m_s7(source.s7Mode)
    {
    }

    // absolute: the lines listed with absolute operands.
    int run(bool absolute);
    // A connection opened for a block is closed again after its transfer.
    void closeConnectionAfterEachBlock() { m_closeEachBlock = true; }

private:
    // Next, Stored and Skipped let the run go on. Cancelled ends it but keeps the blocks stored so
    // far and counts as success. Failed, for refused lines, and Stopped, for a busy program or a
    // missing connection, end it with 0 and, offline, undo everything.
    enum class Outcome { Next, Stored, Skipped, Cancelled, Failed, Stopped };
    Outcome rewireBlock(const BlockKey& key);
    Outcome store(const BlockKey& key, stl::LineList& lines);
    // Cancel or No at the overwrite question: the block as it was.
    std::optional<Outcome> refusedAt(int answer, const BlockKey& key)
    {
        if (answer != directory::copy::kStop && answer != directory::copy::kNo)
            return std::nullopt;
        m_snapshot.restore(key);
        return answer == directory::copy::kStop ? Outcome::Cancelled : Outcome::Skipped;
    }

    CS5Doc& m_source;
    CS5Doc& m_target;
    LineRewirer m_rewirer;
    TargetSnapshot m_snapshot;
    bool m_s7;
    int m_yesToAll = 0;
    unsigned m_total = 0;
    bool m_closeEachBlock = false;
};

// Offline, the source block is first copied with its companions, which is where the overwrite
// question comes, and the edited lines are then assembled over the copy. Online, the lines are
// assembled first and the block is transferred afterwards. The snapshot precedes both, so a
// refusal at either question finds the old state.
BlockRewiring::Outcome BlockRewiring::store(const BlockKey& key, stl::LineList& lines)
{
    AppContext& app = appContext();
    ProgramFile& sourceFile = m_source.GetProgramFile();
    ProgramFile& targetFile = m_target.GetProgramFile();
    const bool sameProgram = &m_source == &m_target;
    m_snapshot.remember(key);
    // Within one program the block and its companions are already in place, so nothing is copied
    // and no question comes up.
    if (!m_target.IsOnline() && !sameProgram) {
        const int answer = directory::CopyBlockWithCompanions(
            sourceFile, targetFile, key, key, m_yesToAll, true, true, &m_target);
        if (const std::optional<Outcome> refused = refusedAt(answer, key))
            return *refused;
    }
    uint32_t errorPosition = 0;
    const stl::FormatContext context = stl::MakeFormatContext(&m_target, key);
    // The check runs first, and the lines are assembled only if it returns 1; faulty lines
    // therefore never reach the block.
    if (stl::CheckBlockLines(lines, key, false, errorPosition, &context, &m_target) != 1
        || stl::LinesToBlock(lines, &m_target, key) != 1) {
        logText(rewire_text::kBlock, { FormatBlockName(key) });
        logLine(loadText(rewire_text::kRefusedLine));
        logLine(std::string());
        return Outcome::Failed;
    }
    if (!m_target.IsOnline())
        return Outcome::Stored;
    // The transfer needs the busy state for itself. If it cannot be had, the run stops and does
    // not wait.
    if (!app.TryEnterBusy())
        return Outcome::Stopped;
    // Declared only after the busy state was gained, so it is given back on each return below, but
    // not on the one above.
    struct Busy
    {
        ~Busy() { appContext().LeaveBusy(); }
    } busy;
    bool opened = false;
    if (!app.OpenIfClosed(app.Connection(), opened))
        return Outcome::Stopped;
    // Source and destination are the same file and key here, since the lines were already
    // assembled into the target.
    const int answer = directory::CopyBlock(targetFile, targetFile, key, key, m_yesToAll, &m_target);
    // A connection that was open before this block is left open, whatever m_closeEachBlock says.
    if (opened && m_closeEachBlock)
        app.ClosePlcConnection(app.Connection());
    return refusedAt(answer, key).value_or(Outcome::Stored);
}

// Lists from the source, edits, then stores. A block without any replacement is stored and logged
// too, with a count of 0, so the target also receives the blocks that needed no change.
BlockRewiring::Outcome BlockRewiring::rewireBlock(const BlockKey& listed)
{
    AppContext& app = appContext();
    BlockKey key = listed;
    stl::LineListPtr lines = stl::BlockToLines(key, &m_source, false);
    // A block that cannot be listed is noted in the log and left out; it does not stop the run.
    if (!lines) {
        logText(rewire_text::kNotListed, { FormatBlockName(listed) });
        logLine(std::string());
        return Outcome::Next;
    }
    std::vector<RewireRecord> records;
    const int count = m_rewirer(listed, *lines, records);
    // A refused line stops before store(), so this block has not touched the target yet.
    if (count < 0) {
        app.ShowMessageId(rewire_text::kLineRefused);
        return Outcome::Failed;
    }
    const Outcome outcome = store(listed, *lines);
    if (outcome == Outcome::Failed)
        app.ShowMessageId(rewire_text::kLineRefused);
    // A block left out at the question, or the one at a Cancel, is not logged.
    if (outcome != Outcome::Stored)
        return outcome;
    logText(rewire_text::kBlock, { FormatBlockName(listed) });
    logRecords(records);
    logText(rewire_text::kBlockCount, { unsigned(count) });
    logLine(std::string());
    m_total += unsigned(count);
    return outcome;
}

// Goes through all keys once per pass and handles in each pass only the type whose turn it is, so
// blocks are stored in download order whatever the order of the key list. Returns 1 for a
// completed or cancelled run, 0 for a failed one.
int BlockRewiring::run(bool absolute)
{
    AppContext& app = appContext();
    stl::EngineSettings& display = stl::engine().settings;
    // With absolute set the symbols are switched off; otherwise the present setting stays, so a
    // caller that needs symbols must switch them on beforehand.
    stl::ScopedSwitch<bool> symbols(display.symbolicDisplay, !absolute && display.symbolicDisplay);
    stl::ScopedSwitch<bool> symbolComments(display.symbolComment, !absolute && display.symbolComment);
    // A copy of the list, because storing blocks can change the program's own list when source and
    // target are the same.
    const std::vector<BlockKey> keys = m_source.GetKeyList();
    const uint8_t* order = DownloadOrder(m_s7);
    // Every key counts in every pass, also when it is passed over: 10 keys make 70 steps.
    const int steps = kPasses * int(keys.size());
    int step = 0;
    bool dataBlocksShown = false;
    bool goOn = true;
    for (int pass = 0; pass < kPasses && goOn; ++pass) {
        for (const BlockKey& key : keys) {
            if (!goOn)
                break;
            app.ShowProgress(rewire_text::kRunning, steps, ++step);
            // Types that are no PLC blocks do not appear in the order table and get their turn in
            // the last pass.
            const bool inPass = key.type == order[pass] || (!IsPlcBlockType(key.type, m_s7) && pass == kPasses - 1);
            if (!key.selected || !inPass)
                continue;
            if (key.type == BlockType::DB || key.type == BlockType::DX) {
                // The message appears once per run, however many data blocks are selected.
                if (!dataBlocksShown)
                    app.ShowMessageId(rewire_text::kDataBlocksSkipped);
                dataBlocksShown = true;
                continue;
            }
            if (!IsCodeBlockType(key.type, m_s7))
                continue;
            const Outcome outcome = rewireBlock(key);
            // Offline, all blocks changed so far go back to their old state. Online, nothing is
            // put back here, so blocks already transferred stay changed.
            if (outcome == Outcome::Failed || outcome == Outcome::Stopped) {
                if (!m_target.IsOnline())
                    m_snapshot.restoreAll();
                return 0;
            }
            // A cancel ends both loops, yet the total is still logged and the blocks stored before
            // remain.
            goOn = outcome != Outcome::Cancelled;
        }
    }
    logText(rewire_text::kTotal, { m_total });
    return 1;
}

} // namespace

// One log for all runs, created at first use. A new run adds to the lines that nobody has taken
// yet.
std::vector<std::string>& RewireLog()
{
    static std::vector<std::string> log;
    return log;
}

// The swap hands over the lines and leaves the log empty in one step.
std::vector<std::string> TakeRewireLog()
{
    std::vector<std::string> lines;
    lines.swap(RewireLog());
    return lines;
}

// Changes the caller's table in place; RewireLines depends on this form, as it searches for the
// old operands just as they stand here.
void PrepareRewireOperands(RewireTable& table)
{
    logLine(loadText(rewire_text::kTableHead));
    for (size_t i = 0; i < kRewirePairs; ++i) {
        std::string& from = table.oldOperands[i];
        std::string& to = table.newOperands[i];
        from = normalized(from);
        // Old operands that begin with FB or FX are not rewired. The test needs the normalized
        // form: "fb 10" is first made "FB10" and then cleared, and RewireLines passes over a pair
        // with an empty old operand.
        if (from.rfind("FB", 0) == 0 || from.rfind("FX", 0) == 0)
            from.clear();
        to = normalized(to);
        // Only a pair with both sides empty stays out of the log; a pair whose old operand was
        // just cleared still shows its new one.
        if (from.empty() && to.empty())
            continue;
        logText(rewire_text::kOldOperand, { from });
        logText(rewire_text::kNewOperand, { to });
        logLine(std::string());
    }
}

// Returns the number of changed lines, or -1 at the first refused line, when the lines before it
// are already changed in the list. The caller must then discard the list.
int RewireLines(CS5Doc& document, const BlockKey& key, stl::LineList& lines, const RewireTable& table,
    std::vector<RewireRecord>& records)
{
    stl::ScopedSwitch<bool> strict(stl::engine().strictSearchEnd, true);
    uint16_t network = 0;
    uint16_t position = 0;
    int count = 0;
    for (auto it = lines.begin(); it != lines.end(); ++it) {
        // Counts network lines as well, so the logged line number is the place in the whole
        // listing, starting at 1.
        ++position;
        if (stl::IsNetworkLineType(it->lineType)) {
            network = it->network;
            continue;
        }
        for (size_t i = 0; i < kRewirePairs; ++i) {
            const std::string& from = table.oldOperands[i];
            if (from.empty())
                continue;
            int column = 0;
            int length = 0;
            if (!findOperand(*it, from, column, length))
                continue;
            stl::TextLine changed = *it;
            // applyRewiredLine receives the list's own line as a changeable reference, so the log
            // needs a copy made beforehand.
            const stl::TextLine listed = *it;
            if (!stl::ReplaceFoundText(changed, column, length, table.newOperands[i])
                || !applyRewiredLine(document, key, lines, changed, *it, column, 0)) {
                logRefused(key, listed, changed);
                return -1;
            }
            ++count;
            records.push_back(RewireRecord { network, position, from, table.newOperands[i] });
            // One replacement per line, by the first pair that fits. This makes swaps possible:
            // with the pairs E1.0 to E2.0 and E2.0 to E1.0, a line with E1.0 becomes E2.0 and the
            // second pair does not turn it back.
            break;
        }
    }
    return count;
}

// The table holds absolute operands, so the blocks are listed without symbols. The function
// captures by reference, which holds because the run ends within this statement.
int RewireProgram(CS5Doc& source, CS5Doc& target, RewireTable& table)
{
    PrepareRewireOperands(table);
    return BlockRewiring(source, target, [&](const BlockKey& key, stl::LineList& lines,
                                             std::vector<RewireRecord>& records) {
        return RewireLines(source, key, lines, table, records);
    }).run(true);
}

// ---- by a second symbol file ----

namespace {

// The document's blocks with the symbols of another table: the statement
// engine assembles a line against it.
class AlternativeSymbols : public stl::BlockSource
{
public:
    AlternativeSymbols(CS5Doc& document, symbols::SymbolTable& table)
        : m_document(document)
        , m_table(table)
    {
    }
    stl::BlockImage blockData(const BlockKey& key) override { return m_document.blockData(key); }
    bool hasBlock(const BlockKey& key) override { return m_document.hasBlock(key); }
    bool storeBlock(const BlockKey& key, std::vector<uint8_t> image) override
    {
        return m_document.storeBlock(key, std::move(image));
    }
    void removeBlock(const BlockKey& key) override { m_document.removeBlock(key); }
    bool isOnline() const override { return m_document.isOnline(); }
    bool isS7Project() const override { return m_document.isS7Project(); }
    bool defaultProgramHas(const BlockKey& key) override { return m_document.defaultProgramHas(key); }
    bool blockLibrary(const BlockKey& key, uint8_t number[3], uint8_t& flags) override
    {
        return m_document.blockLibrary(key, number, flags);
    }
    const stl::SymbolEntry* findSymbolByOperand(std::string_view operand) override
    {
        return m_table.findOperand(operand);
    }
    const stl::SymbolEntry* findSymbolByName(std::string_view symbol) override { return m_table.findSymbol(symbol); }
    const symbols::SymbolList* symbolList() override { return &m_table.list; }

private:
    CS5Doc& m_document;
    symbols::SymbolTable& m_table;
};

// Points into the entries of the document's symbols and the second table, so neither may be
// reloaded before the report has been written.
struct UnresolvedSymbol
{
    const symbols::SymbolEntry* oldEntry;
    size_t oldIndex;
    const symbols::SymbolEntry* newEntry;
    size_t newIndex;
};

// The operand is a field of fixed width, so it is taken by width and keeps its padding, which
// lines up the symbols in the log.
std::string entryText(const symbols::SymbolEntry& entry)
{
    std::string text(entry.operand, symbols::kOperandWidth);
    text += ' ';
    text += std::string(symbols::SymbolOf(entry));
    return text;
}

// Looks up each symbolic line in the old and the new table and has its operand resolved by the new
// one. Three ends are possible: replaced, collected as not fitting while the line stays as it was,
// or refused with -1, which stops the run.
int rewireLinesWithSymbols(CS5Doc& document, AlternativeSymbols& alternative, const BlockKey& key,
    stl::LineList& lines, std::vector<RewireRecord>& records, std::vector<UnresolvedSymbol>& unresolved)
{
    uint16_t network = 0;
    uint16_t position = 0;
    int count = 0;
    const stl::FormatContext context = stl::MakeFormatContext(&alternative, key);
    for (auto it = lines.begin(); it != lines.end(); ++it) {
        ++position;
        if (stl::IsNetworkLineType(it->lineType)) {
            network = it->network;
            continue;
        }
        // Lines without a symbol and call lines keep their operand and are not counted.
        if (!(it->flags & stl::LineSymbolic) || stl::IsCallLineType(it->lineType))
            continue;
        size_t oldIndex = 0;
        size_t newIndex = 0;
        const symbols::SymbolEntry* oldEntry = stl::FindSymbolOfLine(&document, *it, &oldIndex);
        const symbols::SymbolEntry* newEntry = stl::FindSymbolOfLine(&alternative, *it, &newIndex);
        stl::TextLine changed = *it;
        const stl::TextLine listed = *it;
        // A symbol that the new table lacks gives 0. That matches neither branch below, so the
        // line is logged as refused and the block fails.
        const int resolved = newEntry ? stl::ResolveLineSymbol(context, changed) : 0;
        if (resolved == 1 && stl::ApplyLineEdit(context, lines, changed, *it, 0, 0) != 0) {
            ++count;
            records.push_back(RewireRecord { network, position, oldEntry ? entryText(*oldEntry) : std::string(),
                entryText(*newEntry) });
            continue;
        }
        // newEntry is set in this branch, because a negative result comes only from the resolver;
        // the report relies on that when it reads the new operand.
        if (resolved < 0 && stl::engine().symbolResolveResult == stl::SymbolDoesNotFit) {
            // Each old operand is reported once, even if many lines in several blocks use it.
            // Entries without an old symbol cannot be compared and are added each time.
            const bool listedAlready = std::any_of(unresolved.begin(), unresolved.end(), [&](const UnresolvedSymbol& u) {
                return oldEntry && u.oldEntry
                    && std::memcmp(u.oldEntry->operand, oldEntry->operand, symbols::kOperandWidth) == 0;
            });
            if (!listedAlready)
                unresolved.push_back(UnresolvedSymbol { oldEntry, oldIndex, newEntry, newIndex });
            continue;
        }
        logRefused(key, listed, changed);
        return -1;
    }
    return count;
}

} // namespace

// Asks for the files first, so a cancelled choice or an unreadable file returns 0 before any block
// is touched. The new table, the alternative source and the list of unresolved symbols live here
// because the line function refers to them throughout the run.
int RewireProgramWithSymbols(CS5Doc& source, CS5Doc& target, SymbolRewireHost& host)
{
    AppContext& app = appContext();
    // The source's own symbols are needed for the old operands in the log and report. The user is
    // asked only if the program has no symbol file name yet.
    if (!source.symbolsLoaded) {
        if (source.GetSymbolFileName().empty()) {
            const std::optional<std::string> path = host.chooseSymbolFile(rewire_text::kSourceSymbolsCaption);
            if (!path)
                return 0;
            source.SetSymbolFileName(*path);
        }
        source.ReadOwnSymbolFile();
    }
    const std::optional<std::string> newPath = host.chooseSymbolFile(rewire_text::kNewSymbolsCaption);
    if (!newPath)
        return 0;
    symbols::SymbolTable table;
    symbols::SymbolFileHost quiet;
    const symbols::ReadOutcome read = symbols::ReadSymbolFile(*newPath, table, stl::CurrentSymbolRules(), quiet);
    // A file that is missing or cannot be read stops the run at once, as one
    // that is no symbol file does.
    if (read.result != symbols::ReadResult::Read) {
        app.ShowMessageId(rewire_text::kNotSymbolFile);
        return 0;
    }
    AlternativeSymbols alternative(source, table);
    stl::EngineSettings& display = stl::engine().settings;
    // Must precede run(false), which only keeps the display setting: without symbolic lines,
    // rewireLinesWithSymbols would find nothing to change.
    stl::ScopedSwitch<bool> shown(display.symbolicDisplay, true);
    stl::ScopedSwitch<bool> comments(display.symbolComment, false);
    stl::ScopedSwitch<bool> absolute(display.symbolAbsOperand, false);
    std::vector<UnresolvedSymbol> unresolved;
    BlockRewiring run(source, target, [&](const BlockKey& key, stl::LineList& lines, std::vector<RewireRecord>& records) {
        return rewireLinesWithSymbols(source, alternative, key, lines, records, unresolved);
    });
    run.closeConnectionAfterEachBlock();
    const int result = run.run(false);
    // A failed run gets no heading, but the lines it logged, such as the refused one, remain in
    // the log.
    if (!result)
        return 0;
    // Built after the run because the unresolved symbols are known only then, and therefore
    // inserted ahead of the lines already logged.
    std::vector<std::string> head;
    head.push_back(FormatText(loadText(rewire_text::kSourcePath), { source.GetPathName() }));
    head.push_back(FormatText(loadText(rewire_text::kSourceSymbols), { source.GetSymbolFileName() }));
    head.push_back(FormatText(loadText(rewire_text::kTargetPath), { target.GetPathName() }));
    head.push_back(FormatText(loadText(rewire_text::kNewSymbols), { *newPath }));
    if (!unresolved.empty()) {
        head.push_back(loadText(rewire_text::kUnresolvedHead));
        for (const UnresolvedSymbol& u : unresolved) {
            head.push_back(FormatText(loadText(rewire_text::kUnresolvedNew),
                { std::string(symbols::OperandOf(*u.newEntry)), int(u.newIndex) }));
            head.push_back(FormatText(loadText(rewire_text::kUnresolvedOld),
                { u.oldEntry ? std::string(symbols::OperandOf(*u.oldEntry)) : std::string(), int(u.oldIndex) }));
            head.push_back(FormatText(loadText(rewire_text::kUnresolvedSymbol),
                { u.oldEntry ? std::string(symbols::SymbolOf(*u.oldEntry)) : std::string() }));
        }
    }
    head.push_back(std::string());
    std::vector<std::string>& log = RewireLog();
    log.insert(log.begin(), head.begin(), head.end());
    return 1;
}

// Starts with the operands of the last use. The settings receive them again on destruction,
// however the dialog ends.
RewireDialogCore::RewireDialogCore()
{
    table.oldOperands = shell::theSettings.rewireOld;
    table.newOperands = shell::theSettings.rewireNew;
}

RewireDialogCore::~RewireDialogCore()
{
    shell::theSettings.rewireOld = table.oldOperands;
    shell::theSettings.rewireNew = table.newOperands;
}

// A blank operand is valid, as it marks an unused place. Other text must fit the operand field of
// a symbol line and pass the engine's check there; the length is tested first, so an overlong
// operand is refused and not cut to something that might pass.
bool RewireDialogCore::isValidOperand(const std::string& text)
{
    if (text.find_first_not_of(' ') == std::string::npos)
        return true;
    stl::TextLine line = stl::NewClearedLine();
    line.lineType = stl::LtSymbol;
    const int from = stl::FieldStart(stl::LtSymbol, 0);
    const int to = stl::FieldStart(stl::LtSymbol, 1);
    if (from < 0 || to <= from || int(text.size()) > to - from)
        return false;
    stl::PutTextN(line, from, text, to - from);
    return stl::CheckSymbolOperand(line) >= 1;
}

// Runs through old and new operands under one index, two per pair, and returns the first refused
// one so that the caller can point to it.
std::optional<size_t> RewireDialogCore::firstRefused()
{
    for (size_t index = 0; index < 2 * kRewirePairs; ++index)
        if (!isValidOperand(text(index)))
            return index;
    return std::nullopt;
}

// The emptied table also replaces the stored one, since the destructor writes back whatever the
// table holds.
void RewireDialogCore::clearAll()
{
    table = RewireTable {};
}

} // namespace tarlon::compare
