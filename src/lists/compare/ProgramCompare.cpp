// The comparison of two programs block by block.

#include "lists/compare/ProgramCompare.h"

#include "blocks/AppContext.h"
#include "blocks/Block.h"
#include "blocks/BlockNames.h"
#include "blocks/BlockTypes.h"
#include "document/CS5Doc.h"
#include "lists/compare/BlockCompare.h"
#include "stl/Decoder.h"
#include "stl/Engine.h"
#include "stl/FrontDoor.h"

#include <filesystem>

namespace tarlon::compare {

namespace {

// Compares the selected blocks of a source program with a target, by bytes or by listed lines, and
// collects one entry for each finding. On the way it marks target blocks, both the compared ones
// and those called from differing ones, and at the end copies the marked ones into a document of
// their own. The engine's data-block format is shared state: it is chosen before a block is
// listed, noted in the entry and then set back, so that one block's format does not leak into the
// next text comparison. An abandoned run gives no result, even if entries were already collected.
constexpr uint16_t kCallFlags = 0x20 | 0x200;

// An id without a text yields an empty string, so the run goes on with a blank message.
std::string loadText(int32_t id)
{
    return appContext().LoadString(uint32_t(id)).value_or(std::string());
}

std::string fileNameOf(const CS5Doc& program)
{
    const std::string& path = program.GetPathName();
    if (path.empty())
        return program.GetTitle();
    return std::filesystem::path(path).filename().string();
}

// lacking matters for Missing alone, where it names the program without the block; the other kinds
// pass null.
std::string messageOf(EntryKind kind, const CS5Doc* lacking)
{
    switch (kind) {
    case EntryKind::Equal:
        return loadText(text::kEqual);
    case EntryKind::Different:
        return loadText(text::kDifferent);
    case EntryKind::Unreadable:
        return loadText(text::kUnreadable);
    case EntryKind::Missing:
        break;
    }
    return FormatText(loadText(text::kMissingIn), { lacking ? fileNameOf(*lacking) : std::string() });
}

// The run's state: the listing questions off, symbols off, the engine's
// format preset back to none on every way out.
class RunState
{
public:
    // The switches hold for as long as this object lives, so it must exist before the first block
    // is listed. With symbols off, both programs are listed without their symbolic names.
    RunState()
        : m_running(stl::engine().suppressListingQuestions, true)
        , m_symbols(stl::engine().settings.symbolicDisplay, false)
        , m_symbolComments(stl::engine().settings.symbolComment, false)
        , m_symbolAbsolute(stl::engine().settings.symbolAbsOperand, false)
    {
    }
    // Runs on a normal end, on an abandoned run and on an exception alike. The body comes before
    // the members are destroyed, so the format is reset while the switches are still in place.
    ~RunState()
    {
        ResetDataBlockFormat();
        appContext().EndProgress();
    }
    // A copy would reset the format and end the progress display a second time.
    RunState(const RunState&) = delete;
    RunState& operator=(const RunState&) = delete;

private:
    stl::ScopedSwitch<bool> m_running;
    stl::ScopedSwitch<bool> m_symbols;
    stl::ScopedSwitch<bool> m_symbolComments;
    stl::ScopedSwitch<bool> m_symbolAbsolute;
};

class ProgramComparison
{
public:
    ProgramComparison(CS5Doc& source, CS5Doc& target, const CompareSettings& settings)
        : m_source(source)
        , m_target(target)
        , m_settings(settings)
        , m_s7(source.s7Mode)
    {
    }

    std::optional<CompareResult> run();

private:
    // The new entry is the last of the list, which compareText relies on when it adds the format
    // afterwards.
    void add(EntryKind kind, const BlockKey& key, const CS5Doc* lacking)
    {
        CompareEntry& entry = m_result.entries.emplace_back();
        FillCompareEntry(entry, kind, key, messageOf(kind, lacking));
    }
    void markWithCompanions(const BlockKey& key);
    void markFirst(uint8_t type, uint16_t number);
    void markCalledBlocks(const stl::LineList& lines);
    bool compareBinary(const BlockKey& key);
    // False when the run is abandoned.
    bool compareText(const BlockKey& key);
    void copyMarkedBlocks();

    CS5Doc& m_source;
    CS5Doc& m_target;
    CompareSettings m_settings;
    bool m_s7;
    std::vector<BlockKey> m_targetKeys;
    std::vector<bool> m_marks;
    CompareResult m_result;
};

// Marks every target key of the same number whose type is equal or has this type as its base type,
// so the companion blocks get into the copy together with the block. It does not stop at the first
// hit, as a block can have more than one companion.
void ProgramComparison::markWithCompanions(const BlockKey& key)
{
    for (size_t i = 0; i < m_targetKeys.size(); ++i) {
        const BlockKey& k = m_targetKeys[i];
        if (k.number == key.number && (k.type == key.type || BaseTypeOf(k.type) == key.type))
            m_marks[i] = true;
    }
}

// Marks one key and no companions. A called block that the target does not hold is passed over
// without an entry.
void ProgramComparison::markFirst(uint8_t type, uint16_t number)
{
    for (size_t i = 0; i < m_targetKeys.size(); ++i)
        if (m_targetKeys[i].type == type && m_targetKeys[i].number == number) {
            m_marks[i] = true;
            return;
        }
}

// Looks only at the calls in these lines; the calls inside a called block are not followed
// further.
void ProgramComparison::markCalledBlocks(const stl::LineList& lines)
{
    for (const stl::TextLine& line : lines)
        if (line.stmtFlags & kCallFlags) {
            const BlockKey called = stl::GetCalledBlockKey(line);
            markFirst(called.type, called.number);
        }
}

// Returns true in each case, so a binary comparison never abandons the run; problems with a block
// become entries instead.
bool ProgramComparison::compareBinary(const BlockKey& key)
{
    Block* sourceBlock = m_source.FindBlock(key);
    const std::optional<std::span<uint8_t>> sourceData = sourceBlock ? sourceBlock->GetData() : std::nullopt;
    if (!sourceData) {
        // A block whose bytes cannot be had must not pass for equal.
        add(EntryKind::Unreadable, key, nullptr);
        return true;
    }
    // The bytes are copied out of the span before the target is read, so the comparison does not
    // depend on the source block's storage staying put meanwhile.
    const std::vector<uint8_t> sourceBytes(sourceData->begin(), sourceData->end());
    Block* targetBlock = m_target.FindBlock(key);
    const std::optional<std::span<uint8_t>> targetData = targetBlock ? targetBlock->GetData() : std::nullopt;
    if (!targetData) {
        add(EntryKind::Missing, key, &m_target);
        return true;
    }
    // CompareBlockData answers whether the blocks differ, so false means equal.
    if (!CompareBlockData(sourceBytes, *targetData, m_s7, m_settings)) {
        add(EntryKind::Equal, key, nullptr);
        return true;
    }
    add(EntryKind::Different, key, nullptr);
    stl::EngineContext& e = stl::engine();
    // The listing below is needed only to find the called blocks. A preset set here is not taken
    // back after the block; it stays until RunState ends, and the test for -1 leaves it alone for
    // later blocks.
    if (m_settings.dbPresetActive && e.dbFormatPreset == -1)
        e.dbFormatPreset = m_settings.dbPreset;
    BlockKey listed = key;
    // A block that cannot be listed keeps its Different entry, only its calls are not marked.
    if (stl::LineListPtr lines = stl::BlockToLines(listed, &m_target, false))
        markCalledBlocks(*lines);
    return true;
}

// The format must be prepared before either listing, so that both sides are listed in the same
// one. Esc is asked for between the slow steps. Returning false leaves the format set, which
// RunState then clears; the returns for an unreadable block reset it here, since the run goes on
// with the next block.
bool ProgramComparison::compareText(const BlockKey& key)
{
    AppContext& app = appContext();
    FormatSource format;
    if (!PrepareDataBlockFormat(m_source, m_target, key, format, m_settings))
        return false;
    if (app.TakeEscapePressed())
        return false;
    BlockKey sourceKey = key;
    stl::LineListPtr sourceLines = stl::BlockToLines(sourceKey, &m_source, false);
    if (!sourceLines) {
        ResetDataBlockFormat();
        add(EntryKind::Unreadable, key, nullptr);
        return true;
    }
    if (app.TakeEscapePressed())
        return false;
    BlockKey targetKey = key;
    stl::LineListPtr targetLines = stl::BlockToLines(targetKey, &m_target, false);
    if (!targetLines) {
        ResetDataBlockFormat();
        add(EntryKind::Unreadable, key, nullptr);
        return true;
    }
    const bool differs = CompareLineLists(*sourceLines, *targetLines, m_settings, nullptr);
    add(differs ? EntryKind::Different : EntryKind::Equal, key, nullptr);
    // The format has to be noted before the reset below, which would turn the choice into -1. With
    // it, the details of this entry can later be listed in the format that was compared.
    CompareEntry& entry = m_result.entries.back();
    entry.format = format;
    entry.formatChoice = int16_t(stl::engine().dbFormatPreset);
    ResetDataBlockFormat();
    // An Esc here comes after the entry was added, but run() then drops the whole result.
    if (app.TakeEscapePressed())
        return false;
    if (differs)
        markCalledBlocks(*targetLines);
    return true;
}

// Builds a separate document that the result owns, under the target's path and title. Marked
// blocks whose bytes cannot be had are left out.
void ProgramComparison::copyMarkedBlocks()
{
    auto copy = std::make_unique<CS5Doc>();
    copy->s7Mode = m_s7;
    copy->SetPathName(m_target.GetPathName());
    copy->SetTitle(m_target.GetTitle());
    for (size_t i = 0; i < m_targetKeys.size(); ++i) {
        if (!m_marks[i])
            continue;
        const BlockKey& key = m_targetKeys[i];
        Block* block = m_target.FindBlock(key);
        const std::optional<std::span<uint8_t>> data = block ? block->GetData() : std::nullopt;
        if (!data)
            continue;
        // The stored key gets its length from the bytes actually copied, not from the key list,
        // and loses its selection.
        BlockKey sized = key;
        sized.selected = 0;
        sized.length = KeyLengthOf(data->size());
        if (Block* into = copy->GetOrCreateBlock(sized))
            into->SetData(std::vector<uint8_t>(data->begin(), data->end()), sized);
    }
    // Comes after the last block, so that the lists cover all that were put in.
    copy->RebuildKeyLists();
    m_result.copy = std::move(copy);
}

// First goes through the source keys, then, if asked for, through the target keys to find what the
// source lacks. The entries therefore stand in source order, followed by the blocks found only in
// the target.
std::optional<CompareResult> ProgramComparison::run()
{
    AppContext& app = appContext();
    app.SetStatusText(loadText(text::kComparing));
    // An Esc pressed before the start must not abandon this run.
    app.ClearEscapeState();
    RunState state;
    if (m_target.GetKeyList().empty())
        m_target.GetProgramFile().BuildKeyList();
    // A mark belongs to the target key at the same index, so this list must not change in size or
    // order until copyMarkedBlocks has read it.
    m_targetKeys = m_target.GetKeyList();
    m_marks.assign(m_targetKeys.size(), false);
    const std::vector<BlockKey> sourceKeys = m_source.GetKeyList();
    const std::string progress = loadText(text::kBlockProgress);
    bool abandoned = false;
    for (size_t i = 0; i < sourceKeys.size() && !abandoned; ++i) {
        const BlockKey& key = sourceKeys[i];
        app.ShowProgressText(FormatText(progress, { FormatBlockName(key) }), int(sourceKeys.size()), int(i));
        // Unselected blocks and types that are no PLC blocks get no entry; the latter reach the
        // copy only as companions.
        if (!key.selected || !IsPlcBlockType(key.type, m_s7))
            continue;
        if (!m_target.FindBlock(key)) {
            add(EntryKind::Missing, key, &m_target);
            continue;
        }
        // Marked before comparing, so that blocks found equal are copied as well.
        markWithCompanions(key);
        // Both functions return false to abandon, hence the negation. The loop condition then ends
        // the loop before the next block.
        abandoned = m_settings.binary ? !compareBinary(key) : !compareText(key);
    }
    if (m_settings.checkMissing)
        for (const BlockKey& key : m_targetKeys) {
            app.ShowProgressText(FormatText(progress, { FormatBlockName(key) }), 100, 0);
            // The selection is not asked for here: every PLC block of the target counts, also when
            // the source's list was only partly selected.
            if (IsPlcBlockType(key.type, m_s7) && !m_source.FindBlock(key))
                add(EntryKind::Missing, key, &m_source);
        }
    if (abandoned)
        return std::nullopt;
    copyMarkedBlocks();
    m_result.sourceTitle = ProgramTitle(m_source);
    m_result.targetTitle = ProgramTitle(m_target);
    // A member is not moved by a plain return, and the result cannot be copied because it owns the
    // document through a unique_ptr.
    return std::move(m_result);
}

} // namespace

// Defined here and not in the header because the unique_ptr needs the complete CS5Doc for its
// deletion, and the header only declares that class.
CompareResult::CompareResult() = default;
CompareResult::~CompareResult() = default;
CompareResult::CompareResult(CompareResult&&) noexcept = default;
CompareResult& CompareResult::operator=(CompareResult&&) noexcept = default;

std::optional<CompareResult> ComparePrograms(CS5Doc& source, CS5Doc& target, const CompareSettings& settings)
{
    return ProgramComparison(source, target, settings).run();
}

// -1 stands for no preset. Key and document go back together with it, since a source left behind
// would still steer the next listing.
void ResetDataBlockFormat()
{
    stl::EngineContext& e = stl::engine();
    e.dbFormatPreset = -1;
    e.dbFormatSourceKey = BlockKey {};
    e.dbFormatSourceDocument = nullptr;
}

// Tries the sources in a fixed order: a pre-header block in either program, then the configured
// preset, then a preset already in force, and last the user. S7 programs and blocks other than DB
// and DX return true with the engine's state untouched. format always receives a value, by default
// the block's own key and no document.
bool PrepareDataBlockFormat(
    CS5Doc& source, CS5Doc& target, const BlockKey& key, FormatSource& format, const CompareSettings& settings)
{
    format = FormatSource { key, nullptr };
    const bool s7 = source.s7Mode;
    if (s7 || (key.type != BlockType::DB && key.type != BlockType::DX))
        return true;
    stl::EngineContext& e = stl::engine();
    BlockKey preHeader = key;
    preHeader.type = uint8_t(PreHeaderTypeOf(key.type, s7));
    const bool inSource = source.FindBlock(preHeader) != nullptr;
    const bool inTarget = target.FindBlock(preHeader) != nullptr;
    if (inSource || inTarget) {
        // If just one program has the pre-header, it serves for both listings. If both have it,
        // format stays at the block's own key without a document, so each listing uses its own
        // program's pre-header.
        if (!inSource)
            format = FormatSource { preHeader, static_cast<const stl::BlockSource*>(&target) };
        else if (!inTarget)
            format = FormatSource { preHeader, static_cast<const stl::BlockSource*>(&source) };
        e.dbFormatSourceKey = format.key;
        e.dbFormatSourceDocument = format.document;
        return true;
    }
    AppContext& app = appContext();
    if (settings.dbPresetActive) {
        e.dbFormatPreset = settings.dbPreset;
    } else {
        const std::string name = FormatBlockName(key);
        app.SetStatusText(loadText(text::kChoosingFormat) + name);
        // A preset already in force is taken over without asking again.
        if (e.dbFormatPreset == -1) {
            const int choice = e.ui().chooseDbFormat(name);
            if (choice == -1) {
                e.dbFormatPreset = -1;
                return false;
            }
            // -1 cancels, 0 and above become the preset. Another negative answer goes on without a
            // preset.
            if (choice >= 0)
                e.dbFormatPreset = choice;
        }
        app.SetStatusText(loadText(text::kComparing));
    }
    e.dbFormatSourceKey = format.key;
    e.dbFormatSourceDocument = nullptr;
    return true;
}

std::string ProgramTitle(const CS5Doc& program)
{
    return fileNameOf(program);
}

} // namespace tarlon::compare
