// Operand rewiring by a table of old and new operands.

#include "lists/compare/Rewire.h"

#include "blocks/AppContext.h"
#include "blocks/Block.h"
#include "blocks/BlockNames.h"
#include "blocks/BlockTypes.h"
#include "blocks/TextFormat.h"
#include "directory/core/BlockCopy.h"
#include "document/CS5Doc.h"
#include "shell/core/ProfileSettings.h"
#include "stl/BlockChecks.h"
#include "stl/Engine.h"
#include "stl/Formatter.h"
#include "stl/FrontDoor.h"
#include "stl/LineEdits.h"
#include "stl/LineSearch.h"
#include "stl/LineTypes.h"
#include "stl/SymbolTableLines.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>

namespace tarlon::compare {

namespace {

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

bool findOperand(const stl::TextLine& line, const std::string& text, int& column, int& length)
{
    int start = 0;
    while (start < stl::kLineWidth) {
        int from = start;
        if (!stl::FindInLineFields(line, text, length, from, column, stl::SearchOperand))
            return false;
        if (startsOperand(line, column))
            return true;
        start = column + 1;
    }
    return false;
}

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

    void remember(const BlockKey& key)
    {
        const bool s7 = m_target.s7Mode;
        for (int type : { int(key.type), CommentTypeOf(key.type), PreHeaderTypeOf(key.type, s7) }) {
            if (type <= 0)
                continue;
            BlockKey k = key;
            k.type = uint8_t(type);
            const auto id = std::make_pair(k.type, k.number);
            if (m_saved.count(id))
                continue;
            Saved saved { k, std::nullopt };
            if (const Block* block = m_target.FindBlock(k); block && block->hasData()) {
                saved.image.emplace(block->image().begin(), block->image().end());
                saved.key.length = uint16_t(saved.image->size());
                std::copy_n(block->libNumber, 3, saved.key.libNumber);
                saved.key.libFlags = block->libFlags;
            }
            m_saved.emplace(id, std::move(saved));
        }
    }

    void restore(const BlockKey& key)
    {
        const bool s7 = m_target.s7Mode;
        for (int type : { int(key.type), CommentTypeOf(key.type), PreHeaderTypeOf(key.type, s7) })
            if (auto it = m_saved.find(std::make_pair(uint8_t(type), key.number)); type > 0 && it != m_saved.end()) {
                put(it->second);
                m_saved.erase(it);
            }
    }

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

class TableRewiring
{
public:
    TableRewiring(CS5Doc& source, CS5Doc& target, const RewireTable& table)
        : m_source(source)
        , m_target(target)
        , m_table(table)
        , m_snapshot(target)
        , m_s7(source.s7Mode)
    {
    }

    int run();

private:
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
    const RewireTable& m_table;
    TargetSnapshot m_snapshot;
    bool m_s7;
    int m_yesToAll = 0;
    unsigned m_total = 0;
    bool m_openedConnection = false;
};

TableRewiring::Outcome TableRewiring::store(const BlockKey& key, stl::LineList& lines)
{
    AppContext& app = appContext();
    ProgramFile& sourceFile = m_source.GetProgramFile();
    ProgramFile& targetFile = m_target.GetProgramFile();
    const bool sameProgram = &m_source == &m_target;
    m_snapshot.remember(key);
    if (!m_target.IsOnline() && !sameProgram) {
        const int answer = directory::CopyBlockWithCompanions(
            sourceFile, targetFile, key, key, m_yesToAll, true, true, &m_target);
        if (const std::optional<Outcome> refused = refusedAt(answer, key))
            return *refused;
    }
    uint32_t errorPosition = 0;
    const stl::FormatContext context = stl::MakeFormatContext(&m_target, key);
    if (stl::CheckBlockLines(lines, key, false, errorPosition, &context, &m_target) != 1
        || stl::LinesToBlock(lines, &m_target, key) != 1) {
        logText(rewire_text::kBlock, { FormatBlockName(key) });
        logLine(loadText(rewire_text::kRefusedLine));
        logLine(std::string());
        return Outcome::Failed;
    }
    if (!m_target.IsOnline())
        return Outcome::Stored;
    if (!app.TryEnterBusy())
        return Outcome::Stopped;
    struct Busy
    {
        ~Busy() { appContext().LeaveBusy(); }
    } busy;
    bool opened = false;
    if (!app.OpenIfClosed(app.Connection(), opened))
        return Outcome::Stopped;
    m_openedConnection = m_openedConnection || opened;
    const int answer = directory::CopyBlock(targetFile, targetFile, key, key, m_yesToAll, &m_target);
    return refusedAt(answer, key).value_or(Outcome::Stored);
}

TableRewiring::Outcome TableRewiring::rewireBlock(const BlockKey& listed)
{
    AppContext& app = appContext();
    BlockKey key = listed;
    stl::LineListPtr lines = stl::BlockToLines(key, &m_source, false);
    if (!lines) {
        logText(rewire_text::kNotListed, { FormatBlockName(listed) });
        logLine(std::string());
        return Outcome::Next;
    }
    std::vector<RewireRecord> records;
    const int count = RewireLines(m_source, listed, *lines, m_table, records);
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

int TableRewiring::run()
{
    AppContext& app = appContext();
    stl::EngineSettings& display = stl::engine().settings;
    stl::ScopedSwitch<bool> symbols(display.symbolicDisplay, false);
    stl::ScopedSwitch<bool> symbolComments(display.symbolComment, false);
    const std::vector<BlockKey> keys = m_source.GetKeyList();
    const uint8_t* order = DownloadOrder(m_s7);
    const int steps = kPasses * int(keys.size());
    int step = 0;
    bool dataBlocksShown = false;
    bool goOn = true;
    for (int pass = 0; pass < kPasses && goOn; ++pass) {
        for (const BlockKey& key : keys) {
            if (!goOn)
                break;
            app.ShowProgress(rewire_text::kRunning, steps, ++step);
            const bool inPass = key.type == order[pass] || (!IsPlcBlockType(key.type, m_s7) && pass == kPasses - 1);
            if (!key.selected || !inPass)
                continue;
            if (key.type == BlockType::DB || key.type == BlockType::DX) {
                if (!dataBlocksShown)
                    app.ShowMessageId(rewire_text::kDataBlocksSkipped);
                dataBlocksShown = true;
                continue;
            }
            if (!IsCodeBlockType(key.type, m_s7))
                continue;
            const Outcome outcome = rewireBlock(key);
            if (outcome == Outcome::Failed || outcome == Outcome::Stopped) {
                if (!m_target.IsOnline())
                    m_snapshot.restoreAll();
                return 0;
            }
            goOn = outcome != Outcome::Cancelled;
        }
    }
    logText(rewire_text::kTotal, { m_total });
    return 1;
}

} // namespace

std::vector<std::string>& RewireLog()
{
    static std::vector<std::string> log;
    return log;
}

std::vector<std::string> TakeRewireLog()
{
    std::vector<std::string> lines;
    lines.swap(RewireLog());
    return lines;
}

void PrepareRewireOperands(RewireTable& table)
{
    logLine(loadText(rewire_text::kTableHead));
    for (size_t i = 0; i < kRewirePairs; ++i) {
        std::string& from = table.oldOperands[i];
        std::string& to = table.newOperands[i];
        from = normalized(from);
        if (from.rfind("FB", 0) == 0 || from.rfind("FX", 0) == 0)
            from.clear();
        to = normalized(to);
        if (from.empty() && to.empty())
            continue;
        logText(rewire_text::kOldOperand, { from });
        logText(rewire_text::kNewOperand, { to });
        logLine(std::string());
    }
}

int RewireLines(CS5Doc& document, const BlockKey& key, stl::LineList& lines, const RewireTable& table,
    std::vector<RewireRecord>& records)
{
    stl::ScopedSwitch<bool> strict(stl::engine().strictSearchEnd, true);
    uint16_t network = 0;
    uint16_t position = 0;
    int count = 0;
    for (auto it = lines.begin(); it != lines.end(); ++it) {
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
            const stl::TextLine listed = *it;
            if (!stl::ReplaceFoundText(changed, column, length, table.newOperands[i])
                || !applyRewiredLine(document, key, lines, changed, *it, column, 0)) {
                logRefused(key, listed, changed);
                return -1;
            }
            ++count;
            records.push_back(RewireRecord { network, position, from, table.newOperands[i] });
            break;
        }
    }
    return count;
}

int RewireProgram(CS5Doc& source, CS5Doc& target, RewireTable& table)
{
    PrepareRewireOperands(table);
    return TableRewiring(source, target, table).run();
}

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

std::optional<size_t> RewireDialogCore::firstRefused()
{
    for (size_t index = 0; index < 2 * kRewirePairs; ++index)
        if (!isValidOperand(text(index)))
            return index;
    return std::nullopt;
}

void RewireDialogCore::clearAll()
{
    table = RewireTable {};
}

} // namespace tarlon::compare
