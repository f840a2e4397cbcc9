// The rules of the comparison's result and detail windows.

#include "lists/compare/CompareDialogs.h"

#include "blocks/AppContext.h"
#include "blocks/Block.h"
#include "blocks/BlockNames.h"
#include "blocks/TextFormat.h"
#include "program/ProgramDoc.h"
#include "lists/compare/BlockCompare.h"
#include "stl/Engine.h"
#include "stl/FrontDoor.h"

#include <algorithm>

namespace tarlon::compare {

namespace {

constexpr int kHeaderBytes = 8;
constexpr int kCopyHeaderColumn = 41;

// The function-local static is built on first use and holds an empty function until SetCaretPlacer
// fills it, which is why openInEditor tests it before calling.
CaretPlacer& caretPlacer()
{
    static CaretPlacer placer;
    return placer;
}

std::string loadText(int32_t id)
{
    return appContext().LoadString(uint32_t(id)).value_or(std::string());
}

std::string trimmed(std::string_view text)
{
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return std::string(text);
}

// The image must hold at least kHeaderBytes bytes, as nothing is checked here; openDetail tests
// both sizes first. The result is 33 characters long: 9 for the label and 3 for each of the 8
// bytes.
std::string headerText(std::span<const uint8_t> image)
{
    std::string text = "BstKopf: ";
    for (int i = 0; i < kHeaderBytes; ++i)
        text += FormatText("%02X ", { unsigned(image[size_t(i)]) });
    return text;
}

// Returns a copy of the block's bytes, or nothing when the program lacks the block or the block
// has no data.
std::optional<std::vector<uint8_t>> bytesOf(CS5Doc& program, const BlockKey& key)
{
    Block* block = program.FindBlock(key);
    const std::optional<std::span<uint8_t>> data = block ? block->GetData() : std::nullopt;
    if (!data)
        return std::nullopt;
    return std::vector<uint8_t>(data->begin(), data->end());
}

} // namespace

void SetCaretPlacer(CaretPlacer placer)
{
    caretPlacer() = std::move(placer);
}

std::string FillTitles(int32_t id, const std::string& first, const std::string& second)
{
    std::string text = loadText(id);
    // Only the first occurrence of each mark is replaced, and a mark that the text does not
    // contain is passed over.
    for (auto [mark, value] : { std::pair<std::string_view, const std::string*> { "%1", &first }, { "%2", &second } })
        if (const size_t at = text.find(mark); at != std::string::npos)
            text.replace(at, mark.size(), *value);
    return text;
}

CompareDetail::CompareDetail(directory::ProgramDoc& source, BlockKey key, std::vector<CompareLine> lines,
    bool onlyDifferences, std::string sourceTitle, std::string targetTitle)
    : m_source(source)
    , m_key(key)
    , m_lines(std::move(lines))
    , m_sourceTitle(std::move(sourceTitle))
    , m_targetTitle(std::move(targetTitle))
    , m_wide(CurrentCompareSettings().withComments)
{
    // m_shown holds indices into m_lines, and rows and the caret count in m_shown. With only
    // differences wanted, an equal header line, an equal line and a differing line give m_shown =
    // {0, 2}, and the caret starts on row 1.
    for (size_t i = 0; i < m_lines.size(); ++i)
        if (!onlyDifferences || m_lines[i].differs || m_lines[i].header)
            m_shown.push_back(i);
    for (size_t row = 0; row < m_shown.size(); ++row)
        if (isMarked(row)) {
            m_caret = row;
            break;
        }
}

void CompareDetail::setCaret(size_t row)
{
    if (row < m_shown.size())
        m_caret = row;
}

bool CompareDetail::nextDifference()
{
    // The search starts below the caret, so repeated calls move on from one marked row to the
    // next; it does not wrap round at the end.
    for (size_t row = m_caret + 1; row < m_shown.size(); ++row)
        if (isMarked(row)) {
            m_caret = row;
            return true;
        }
    return false;
}

bool CompareDetail::previousDifference()
{
    // The test comes before the decrement, so a caret on row 3 looks at rows 2, 1 and 0, and a
    // caret on row 0 ends the loop at once without the unsigned row running below zero.
    for (size_t row = m_caret; row-- > 0;)
        if (isMarked(row)) {
            m_caret = row;
            return true;
        }
    return false;
}

std::string CompareDetail::blockLabel() const
{
    return FormatBlockName(m_key) + loadText(text::kBlockSuffix);
}

void CompareDetail::openInEditor()
{
    directory::programEditors().editBlock(m_source, m_key);
    ResetDataBlockFormat();
    if (caretPlacer())
        caretPlacer()(m_source, m_key, int(m_caret));
}

void CompareDetail::close()
{
    // A successful openDetail leaves the engine's data-block format set for as long as the detail
    // is in use, so leaving the window has to undo it.
    ResetDataBlockFormat();
}

std::vector<std::string> CompareDetail::printTitles() const
{
    return { FormatText(loadText(text::kPrintBlockTitle), { FormatBlockName(m_key) }),
        FillTitles(text::kPrintPrograms, m_sourceTitle, m_targetTitle), std::string() };
}

std::vector<std::string> CompareDetail::printLines(int firstColumn, int width) const
{
    std::vector<std::string> lines;
    for (size_t row = 0; row < m_shown.size(); ++row) {
        const std::string_view text = shownLine(row).line();
        // A row that ends before firstColumn still adds an empty line, so each pass has one line
        // per shown row and the passes match row by row.
        lines.push_back(size_t(firstColumn) < text.size() ? trimmed(text.substr(size_t(firstColumn), size_t(width)))
                                                          : std::string());
    }
    return lines;
}

CompareResultCore::CompareResultCore(directory::ProgramDoc& source, CompareResult result, const CompareSettings& settings)
    : m_source(&source)
    , m_result(std::move(result))
    , m_settings(settings)
{
    // From here on the copy exists even if the comparison brought none, which copy() and
    // openDetail rely on when they dereference it.
    if (!m_result.copy)
        m_result.copy = std::make_unique<CS5Doc>();
}

CompareResultCore::~CompareResultCore() = default;

std::string CompareResultCore::titleText() const
{
    return FillTitles(text::kTitles, m_result.sourceTitle, m_result.targetTitle);
}

bool CompareResultCore::isMarked(size_t row) const
{
    // A block missing in the target is not marked even if its entry differs, so initialCaret
    // passes over it; openDetail answers such a row with a message.
    return row < m_result.entries.size() && m_result.entries[row].differs && !m_result.entries[row].missing;
}

size_t CompareResultCore::initialCaret() const
{
    for (size_t row = 0; row < m_result.entries.size(); ++row)
        if (isMarked(row))
            return row;
    return 0;
}

directory::ProgramDoc* CompareResultCore::source() const
{
    // The program may have been closed while the result window stayed open. The stored pointer is
    // therefore only compared with the open documents here, and callers must go through this
    // method before using it.
    const std::vector<directory::ProgramDoc*>& open = directory::ProgramDoc::openDocuments();
    return std::find(open.begin(), open.end(), m_source) != open.end() ? m_source : nullptr;
}

std::optional<CompareDetail> CompareResultCore::openDetail(size_t row)
{
    AppContext& app = appContext();
    directory::ProgramDoc* source = this->source();
    if (!source) {
        app.ShowMessageId(text::kSourceClosed);
        return std::nullopt;
    }
    if (row >= m_result.entries.size())
        return std::nullopt;
    const CompareEntry& entry = m_result.entries[row];
    if (entry.missing) {
        app.ShowMessageIdStr(text::kMissingBlock, m_result.targetTitle);
        return std::nullopt;
    }
    if (!entry.differs) {
        app.ShowMessageId(text::kEqual);
        return std::nullopt;
    }
    CS5Doc& program = source->program();
    CS5Doc& copy = *m_result.copy;
    // The format choice recorded for this entry goes into the shared engine before the format is
    // prepared and the listings are made. The failure exits below reset it; the successful one
    // leaves it set for the detail.
    stl::EngineContext& e = stl::engine();
    e.dbFormatSourceKey = entry.format.key;
    e.dbFormatSourceDocument = entry.format.document;
    e.dbFormatPreset = entry.formatChoice;
    // A local copy is handed on, so the stored entry keeps its format and can be opened again.
    FormatSource format = entry.format;
    if (!PrepareDataBlockFormat(program, copy, entry.key, format, m_settings)) {
        ResetDataBlockFormat();
        return std::nullopt;
    }
    BlockKey sourceKey = entry.key;
    BlockKey copyKey = entry.key;
    stl::LineListPtr sourceLines = stl::BlockToLines(sourceKey, &program, false);
    // The copy is listed only when the source listing succeeded; a failure of either one ends in
    // the same reset below.
    stl::LineListPtr copyLines = sourceLines ? stl::BlockToLines(copyKey, &copy, false) : nullptr;
    // The listings draw their progress; it ends with them (the bar stood
    // where the last statement had left it).
    app.EndProgress();
    if (!sourceLines || !copyLines) {
        ResetDataBlockFormat();
        return std::nullopt;
    }
    std::vector<CompareLine> lines;
    // The return value is not needed, since the records in `lines` carry their own marks.
    CompareLineLists(*sourceLines, *copyLines, m_settings, &lines);
    const std::optional<std::vector<uint8_t>> a = bytesOf(program, entry.key);
    const std::optional<std::vector<uint8_t>> b = bytesOf(copy, entry.key);
    // Both sizes are tested first because the comparison and headerText each read 8 bytes.
    // Differing header bytes get a record of their own, whatever the compareHeaders setting says.
    if (a && b && a->size() >= kHeaderBytes && b->size() >= kHeaderBytes
        && !std::equal(a->begin(), a->begin() + kHeaderBytes, b->begin())) {
        CompareLine header;
        header.differs = true;
        header.put(kSourceColumn, headerText(*a));
        header.put(kCopyHeaderColumn, headerText(*b));
        // Placed in front of the listing and marked, so it is shown even with only differences
        // wanted, and the detail's caret starts on it.
        lines.insert(lines.begin(), header);
    }
    return CompareDetail(*source, entry.key, std::move(lines), onlyDifferences, m_result.sourceTitle,
        m_result.targetTitle);
}

std::vector<std::string> CompareResultCore::printTitles() const
{
    return { loadText(text::kPrintTitle), FillTitles(text::kPrintPrograms, m_result.sourceTitle, m_result.targetTitle),
        std::string() };
}

// Prints one line for each entry, equal and missing blocks included; onlyDifferences has no effect
// here.
std::vector<std::string> CompareResultCore::printLines() const
{
    std::vector<std::string> lines;
    for (const CompareEntry& entry : m_result.entries)
        lines.push_back(trimmed(entry.line()));
    return lines;
}

} // namespace tarlon::compare
