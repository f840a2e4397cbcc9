// What the graphic editor does for the right mouse button, the network
// title and the fonts: the operand information of a cell in the status
// bar, the element edited by a double click of the right button, the title
// (and the block's number) of the shown network edited in its dialog, the
// fonts of the cells and the title chosen, and the colours edited.

#include "graphic/editor/GfxEditor.h"

#include "blockdoc/TxtDoc.h"
#include "settings/ProfileSettings.h"
#include "stl/LineTypes.h"
#include "stl/TextScan.h"

#include <algorithm>

namespace tarlon::graphic {

namespace {

constexpr int kTitleWidth = 32;
constexpr int kNumberWidth = 5;
constexpr uint8_t kNumberFlag = 0x02;
constexpr int32_t kMaxNumber = 999999;

std::string trimmedRight(std::string_view text)
{
    const size_t end = text.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 1));
}

} // namespace

std::string GfxEditor::CellSymbolText(int row, int column) const
{
    const NetCell* cell = m_network.GetCell(row, column);
    if (!cell || cell->main.IsEmpty() || !(cell->IsOperand() || cell->UsesMainSlot()))
        return {};
    std::string operand;
    std::string symbol;
    std::string comment;
    m_network.GetOperandInfo(&cell->main, operand, symbol, comment);
    const shell::ProfileSettings& settings = shell::theSettings;
    std::string text;
    auto part = [&text](bool shown, const std::string& value, size_t width) {
        if (shown)
            text += value.substr(0, width) + '|';
    };
    part(settings.rmbAbsOperand != 0, operand, 11);
    part(settings.rmbSymbolOperand != 0, symbol, 24);
    part(settings.rmbComment != 0, comment, 80);
    return text;
}

void GfxEditor::ShowCellSymbol(int x, int y)
{
    int row = 0;
    int column = 0;
    m_network.PointToCell(row, column, x, y);
    const std::string text = CellSymbolText(row, column);
    if (!text.empty())
        m_host.showStatusText(text);
}

std::string GfxEditor::ShownOperandAt(int x, int y) const
{
    int row = 0;
    int column = 0;
    m_network.PointToCell(row, column, x, y);
    const NetCell* cell = m_network.GetCell(row, column);
    if (!cell || cell->main.IsEmpty() || !(cell->IsOperand() || (cell->IsBox() && cell->UsesMainSlot())))
        return {};
    return cell->main.GetDisplayText(m_network.GetProgramDoc());
}

void GfxEditor::EditAt(int x, int y)
{
    if (statusRuns() || busy())
        return;
    m_network.SetErrorCursor(false);
    int row = 0;
    int column = 0;
    m_network.PointToCell(row, column, x, y);
    if (row < 0 || column < 0 || row >= kGridRows || column >= kGridColumns)
        return;
    if (EditElementAt(row, column, m_network.IsLowerHalf(x, y) != 0))
        gridChanged();
}

std::string GfxEditor::NetworkTitle(unsigned n) const
{
    const std::optional<stl::LinePos> start = m_network.FindNetworkStart(n);
    if (!start)
        return {};
    const stl::TextLine& line = **start;
    return trimmedRight(stl::LineText(line, stl::GetCommentCol(line.lineType), kTitleWidth));
}

// The title and the number of the shown network behind the grid of an undo
// snapshot: a title edit changes the network's first line, not its grid.
namespace {
constexpr char kTitleMark = '\x1E';
constexpr size_t kTitleStateSize = kTitleWidth + 4 + kNumberWidth;

// The network's title, blank-padded, at the comment column of its first line.
void putNetworkTitle(stl::TextLine& line, const std::string& title)
{
    const int column = stl::GetCommentCol(line.lineType);
    stl::BlankColumns(line, column, column + kTitleWidth);
    stl::PutTextN(line, column, title, kTitleWidth);
}
} // namespace

std::string GfxEditor::snapshot() const
{
    std::string text = m_network.SaveGridText();
    const std::optional<stl::LinePos> start = m_network.FindNetworkStart(networkNo());
    if (!start)
        return text;
    const stl::TextLine& line = **start;
    auto field = [&line](int column, int width) {
        std::string part(stl::LineText(line, column, width));
        part.resize(size_t(width), ' ');
        return part;
    };
    text += kTitleMark;
    text += field(stl::GetCommentCol(line.lineType), kTitleWidth);
    text += char(line.libFlags & kNumberFlag);
    text.append(reinterpret_cast<const char*>(line.libNumber), 3);
    text += field(stl::FieldStart(line.lineType, 3), kNumberWidth);
    return text;
}

bool GfxEditor::restoreSnapshot(std::string_view text)
{
    // The title state has a fixed length behind its mark; its bytes (the
    // number's raw bytes among them) may hold the mark's value themselves.
    const size_t mark = text.size() > kTitleStateSize ? text.size() - kTitleStateSize - 1 : std::string_view::npos;
    if (mark != std::string_view::npos && text[mark] == kTitleMark) {
        if (!m_network.RestoreGridText(text.substr(0, mark)))
            return false;
        const std::optional<stl::LinePos> start = m_network.FindNetworkStart(networkNo());
        if (!start)
            return true;
        stl::TextLine& line = **start;
        putNetworkTitle(line, std::string(text.substr(mark + 1, kTitleWidth)));
        const size_t at = mark + 1 + kTitleWidth;
        line.libFlags = uint8_t((line.libFlags & ~kNumberFlag) | (uint8_t(text[at]) & kNumberFlag));
        std::copy_n(text.begin() + long(at + 1), 3, line.libNumber);
        stl::PutTextN(line, stl::FieldStart(line.lineType, 3), std::string(text.substr(at + 4, kNumberWidth)), kNumberWidth);
        return true;
    }
    return m_network.RestoreGridText(text);
}

bool GfxEditor::EditNetworkTitle()
{
    if (statusRuns() || busy())
        return false;
    const std::optional<stl::LinePos> start = m_network.FindNetworkStart(networkNo());
    if (!start)
        return false;
    stl::TextLine& line = **start;
    std::string title = NetworkTitle(networkNo());
    int32_t number = 0;
    if (!m_host.askNetworkTitle(title, number, line))
        return false;
    recordGrid();
    putNetworkTitle(line, title);
    // The first network's line carries the block's number.
    if (line.network == 1) {
        const int at = stl::FieldStart(line.lineType, 3);
        if (line.libFlags & kNumberFlag) {
            const int32_t n = std::clamp(number, 0, kMaxNumber);
            line.libNumber[0] = uint8_t(n >> 16);
            line.libNumber[1] = uint8_t(n >> 8);
            line.libNumber[2] = uint8_t(n);
            stl::PutTextN(line, at, stl::formatDecimal(n, false, kNumberWidth), kNumberWidth);
        } else {
            stl::PutTextN(line, at, std::string(kNumberWidth, ' '), kNumberWidth);
        }
    }
    m_network.SetModified(ModifiedStructure);
    gridChanged();
    return true;
}

bool GfxEditor::ChooseFont(bool title)
{
    shell::LogFont& stored = title ? shell::theSettings.grxNwFont : shell::theSettings.grxFont;
    shell::LogFont font = stored;
    if (!m_host.askFont(font))
        return false;
    stored = font;
    m_host.fontsChanged();
    Refresh();
    return true;
}

bool GfxEditor::ChooseColours()
{
    GfxColourEditor colours(m_layout);
    const auto take = [this] {
        std::copy_n(m_layout.colours.begin(), shell::theSettings.grxColors.size(), shell::theSettings.grxColors.begin());
        Refresh();
    };
    if (m_host.askColours(colours, take))
        return true;
    colours.Cancel();
    take();
    return false;
}

} // namespace tarlon::graphic
