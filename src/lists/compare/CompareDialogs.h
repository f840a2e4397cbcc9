#pragma once

// The rules of the two windows that show a comparison: the result window
// with one line per compared block (those that differ marked), and the
// detail of one block, both blocks listed network by network with the
// differing lines marked. The windows only show what these classes say and
// forward the user's commands.

#include "lists/compare/ProgramCompare.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tarlon::directory {
class ProgramDoc;
}

namespace tarlon::compare {

// Commands and controls of the two windows.
namespace control {
inline constexpr int kResultDialog = 116;
inline constexpr int kDetailDialog = 115;
inline constexpr int kTitles = 1503;
inline constexpr int kEntries = 1165;
inline constexpr int kOnlyDifferences = 1397;
inline constexpr int kOpenDetail = 2438;
inline constexpr int kPrint = 15048;
inline constexpr int kLines = 1574;
inline constexpr int kSourceTitle = 1467;
inline constexpr int kTargetTitle = 1468;
inline constexpr int kSourceBlock = 1133;
inline constexpr int kTargetBlock = 1134;
inline constexpr int kOpenInEditor = 15061;
inline constexpr int kNextDifference = 1609;
inline constexpr int kPreviousDifference = 1736;
} // namespace control

// Puts an editor's caret on a line of a block of a program (1-based line,
// column 0); the application installs it, without one the editor only
// opens.
using CaretPlacer = std::function<void(directory::ProgramDoc&, const BlockKey&, int line)>;
void SetCaretPlacer(CaretPlacer placer);

// One text of the language pack with "%1" and "%2" filled in.
std::string FillTitles(int32_t id, const std::string& first, const std::string& second);

class CompareDetail
{
public:
    CompareDetail(directory::ProgramDoc& source, BlockKey key, std::vector<CompareLine> lines, bool onlyDifferences,
        std::string sourceTitle, std::string targetTitle);

    // The lines the list shows: without the only-differences flag every
    // record, with it the differing ones and the header lines.
    size_t shownCount() const { return m_shown.size(); }
    const CompareLine& shownLine(size_t row) const { return m_lines[m_shown[row]]; }
    bool isMarked(size_t row) const { return shownLine(row).differs; }
    size_t caret() const { return m_caret; }
    void setCaret(size_t row);
    // The caret to the next or previous marked line; false (the caret
    // stays) when there is none.
    bool nextDifference();
    bool previousDifference();

    const std::string& sourceTitle() const { return m_sourceTitle; }
    const std::string& targetTitle() const { return m_targetTitle; }
    // The block's name followed by text 20310, above both columns.
    std::string blockLabel() const;
    const BlockKey& key() const { return m_key; }
    bool wide() const { return m_wide; }

    // Opens the source block in its editor with the caret on the line of
    // the list's caret; the data-block format is reset.
    void openInEditor();
    // Leaving the window (OK or Cancel): the data-block format reset.
    void close();

    // The printout: title lines and the lines, in one or two passes of
    // the given width.
    std::vector<std::string> printTitles() const;
    std::vector<std::string> printLines(int firstColumn, int width) const;

private:
    directory::ProgramDoc& m_source;
    BlockKey m_key;
    std::vector<CompareLine> m_lines;
    std::vector<size_t> m_shown;
    size_t m_caret = 0;
    std::string m_sourceTitle;
    std::string m_targetTitle;
    bool m_wide = false;
};

class CompareResultCore
{
public:
    CompareResultCore(directory::ProgramDoc& source, CompareResult result, const CompareSettings& settings);
    ~CompareResultCore();

    const std::vector<CompareEntry>& entries() const { return m_result.entries; }
    // Text 5057 with the two programs' titles.
    std::string titleText() const;
    bool isMarked(size_t row) const;
    // The first marked line, or 0.
    size_t initialCaret() const;
    bool onlyDifferences = false;

    // The source program while it is still open.
    directory::ProgramDoc* source() const;
    CS5Doc& copy() { return *m_result.copy; }

    // The detail of an entry; none (with its message shown, or silently for
    // a failed listing) when it cannot be had.
    std::optional<CompareDetail> openDetail(size_t row);

    std::vector<std::string> printTitles() const;
    std::vector<std::string> printLines() const;

private:
    directory::ProgramDoc* m_source;
    CompareResult m_result;
    CompareSettings m_settings;
};

} // namespace tarlon::compare
