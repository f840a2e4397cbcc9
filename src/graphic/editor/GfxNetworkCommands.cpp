// Commands of the graphic editor on the block's networks and the keyboard
// selection: a network inserted behind the shown one, the selection begun,
// extended and ended at the cursor, and the cross-reference list opened,
// also at the operand under the cursor.

#include "graphic/editor/GfxEditor.h"

#include "blockdoc/TxtDoc.h"
#include "services/EditorKey.h"
#include "services/ListWindows.h"
#include "stl/Engine.h"
#include "stl/Formatter.h"
#include "stl/InstrTable.h"
#include "stl/LineAssembly.h"
#include "stl/LineEdits.h"
#include "stl/LineTypes.h"
#include "stl/Networks.h"

namespace tarlon::graphic {

namespace {

// The texts that stand for an operand not yet given.
constexpr uint32_t kEmptyOperandTexts[] = { 19045, 19042, 19097 };

} // namespace

bool GfxEditor::InsertNetwork()
{
    if (statusRuns() || busy() || !CommitNetwork())
        return false;
    stl::LineList* lines = m_document.GetLineList();
    if (!lines || lines->empty())
        return false;
    // A network end in front of the next network; behind the last one in
    // front of the block end, which stays the block's last line.
    const unsigned n = networkNo();
    stl::LinePos at = FindNetworkLine(*lines, n + 1);
    if (at == lines->end())
        at = std::prev(lines->end());
    stl::TextLine end;
    stl::ClearTextLine(end);
    end.lineType = stl::GetBaseLineType(lines->front().lineType);
    stl::PutText(end, stl::GetColonCol(end.lineType), ":" + stl::NetworkEndStatement());
    {
        stl::ScopedSwitch<bool> quiet(stl::engine().lineCheckMessages, false);
        if (stl::AssembleLine(end, m_document.source()) <= 0)
            return false;
    }
    stl::TextLine* inserted = stl::InsertNewLineBefore(*lines, at);
    if (!inserted)
        return false;
    *inserted = end;
    // The new network's header follows the end of the shown network: the
    // end it had, or, for the last network, the one inserted.
    const stl::LinePos placed = std::prev(at);
    stl::TextLine* previousEnd = inserted;
    if (placed != lines->begin() && (std::prev(placed)->stmtFlags & stl::StmtNetworkEnd))
        previousEnd = &*std::prev(placed);
    stl::NumberNetworks(previousEnd, *lines);
    stl::FormatLineList(*lines, m_document.source(), m_document.GetEditorKey().block);
    stl::RenumberLines(*lines, lines->front());
    m_document.LinesChanged();
    m_document.SetModifiedFlag(true);
    m_document.UpdateAllViews(nullptr, isLad() ? 3 : 2);
    copyDocumentLines();
    return ShowNetwork(n + 1);
}

void GfxEditor::SelectBegin()
{
    const int column = m_network.GetCursorColumn();
    const int row = m_network.GetCursorRow();
    m_network.SetSelectionShown(true);
    m_network.SetSelectionFinished(false);
    m_network.SetSelectionStart(column, row);
    m_network.SetSelectionEnd(column, row);
    Refresh();
}

void GfxEditor::SelectExtend()
{
    m_network.SetSelectionFinished(true);
    m_network.SetSelectionEnd(m_network.GetCursorColumn(), m_network.GetCursorRow());
    m_network.ClampSelection();
    Refresh();
}

void GfxEditor::SelectEnd()
{
    m_network.SetSelectionShown(false);
    m_network.SetSelectionFinished(false);
    Refresh();
}

std::string GfxEditor::OperandAtCursor() const
{
    const int column = m_network.GetCursorColumn();
    const int row = m_network.GetCursorRow();
    auto present = [](const NetCell* cell) { return cell && !cell->IsEmpty(); };
    const NetCell* cell = m_network.GetCell(row, column);
    if (!present(cell) && column < kGridColumns - 1)
        cell = m_network.GetCell(row, column + 1);
    if (!present(cell) && column > 1)
        cell = m_network.GetCell(row, column - 1);
    if (!present(cell))
        return {};
    std::string text;
    if (cell->IsOperand() || cell->UsesMainSlot()) {
        text = cell->main.GetText();
    } else {
        const int used[] = { cell->UsesSlot1(), cell->UsesSlot2(), cell->UsesSlot3(), cell->UsesSlot4() };
        for (size_t i = 0; i < 4 && text.empty(); ++i)
            if (used[i])
                text = cell->params[i].GetText();
    }
    for (const uint32_t id : kEmptyOperandTexts) {
        const std::string empty = stl::engine().languageText(id);
        if (!empty.empty() && text.compare(0, empty.size(), empty) == 0)
            return {};
    }
    return text;
}

bool GfxEditor::OpenCrossReference(bool atOperand)
{
    shell::ListWindows* windows = shell::listWindows();
    CS5Doc* program = m_document.GetEditorKey().document;
    if (!windows || !program)
        return false;
    if (!atOperand)
        return windows->OpenShowWindow(*program);
    const std::string operand = OperandAtCursor();
    return !operand.empty() && windows->OpenShowWindowForOperand(*program, operand);
}

} // namespace tarlon::graphic
