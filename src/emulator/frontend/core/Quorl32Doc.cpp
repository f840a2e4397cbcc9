/*
 * Ties the status sheet to the framework's document steps, the ".sim" file and the emulated PLC.
 * Changes go into the sheet first and then to the views through UpdateAllViews, which read the
 * sheet again. Opening, saving and creating do their fallible part before they touch the rows or
 * the document's state.
 */
#include "emulator/frontend/core/Quorl32Doc.h"

#include "emulator/frontend/core/SheetTexts.h"
#include "emulator/frontend/core/SimFile.h"

#include "platform/Ticks.h"

namespace tarlon::quorl {

const std::array<SheetColumn, kSheetColumns> kSheetColumnTable = { {
    { text::HeaderAddress, 'A' },
    { text::HeaderKF, 'F' },
    { text::HeaderKH, 'H' },
    { text::HeaderKM, 'M' },
    { text::HeaderComment, 'K' },
    { 0, 0 },
} };

CQuorl32Doc::CQuorl32Doc()
    : m_clockMs(platform::tickCountMs)
{
    commands().add(kCmdRefreshSheet, [this] { OnRefresh(); });
}

char CQuorl32Doc::ColumnLetter(int column)
{
    return column >= 0 && column < kSheetColumns ? kSheetColumnTable[size_t(column)].letter : 0;
}

bool CQuorl32Doc::OnNewDocument()
{
    // Without a host there is nobody to ask, which counts as cancelled.
    const std::optional<NewSheetChoice> choice = m_host ? m_host->askNewSheet() : std::nullopt;
    if (!choice)
        return false;
    if (!Document::OnNewDocument())
        return false;
    choice->buildSheet(m_sheet);
    UpdateAllViews(nullptr);
    return true;
}

bool CQuorl32Doc::OnOpenDocument(const std::string& path)
{
    const SimReadResult read = readSimFile(path);
    if (!read) {
        if (framework::DocumentHost* host = framework::documentHost())
            host->reportFileError(*this, path, false, read.message());
        return false;
    }
    if (const std::optional<SimImage>& image = *read) {
        m_sheet.rows() = image->rows;
        m_sheet.setRowCount(image->count);
    }
    Document::OnOpenDocument(path);
    UpdateAllViews(nullptr);
    return true;
}

bool CQuorl32Doc::OnSaveDocument(const std::string& path)
{
    SimImage image;
    image.rows = m_sheet.rows();
    image.count = m_sheet.rowCount();
    const platform::WriteResult written = writeSimFile(path, image);
    if (!written) {
        if (framework::DocumentHost* host = framework::documentHost())
            host->reportFileError(*this, path, true, written.error);
        return false;
    }
    return Document::OnSaveDocument(path);
}

bool CQuorl32Doc::OnRefresh()
{
    // Time is compared in whole tenths: 12345 ms and 12390 ms both give 123, so the second call
    // does nothing, while 12400 ms gives 124 and reads again.
    const uint32_t tenth = m_clockMs() / 100;
    if (m_lastRefresh && *m_lastRefresh == tenth)
        return false;
    m_sheet.ReadAll();
    UpdateAllViews(nullptr);
    // The marks are cleared after the views were updated; cleared earlier, the views would find no
    // changed values to show.
    m_sheet.ClearChangeMarks(0);
    // The clock is read anew, so the time the refresh itself took counts as part of it.
    m_lastRefresh = m_clockMs() / 100;
    return true;
}

void CQuorl32Doc::sheetChanged(bool modified)
{
    if (modified)
        SetModifiedFlag(true);
    UpdateAllViews(nullptr);
}

int CQuorl32Doc::EndCellEdit(int row, int column, std::string_view text)
{
    const char letter = ColumnLetter(column);
    if (letter == 0 || row < 0 || row >= kSheetRows)
        return 0;
    uint32_t message = 0;
    const int answer = m_sheet.WriteCell(text, letter, row, &message);
    if (message && m_host)
        m_host->showMessage(message);
    // Replaces the typed value by what the PLC now holds, where the row can be read.
    m_sheet.ReadAll();
    // The operand and the comment belong to the sheet; a value goes to the
    // PLC and is read back at every refresh.
    sheetChanged(answer == 1 && !text.empty() && (letter == 'A' || letter == 'K'));
    return answer;
}

void CQuorl32Doc::OnInsertKey(int selection)
{
    if (selection < 0 || selection >= kSheetRows)
        return;
    // InsertRow does nothing on a full sheet, so the last row has to go first. With 256 rows the
    // count drops to 255 and returns to 256.
    m_sheet.DeleteRow(m_sheet.rowCount() - 1);
    m_sheet.InsertRow(selection);
    sheetChanged(true);
}

void CQuorl32Doc::OnDeleteKey(int selection)
{
    if (selection < 0 || selection >= kSheetRows)
        return;
    // Below 256 rows the empty row is appended first, so the count is the same after the deletion.
    m_sheet.InsertRow(m_sheet.rowCount());
    m_sheet.DeleteRow(selection);
    sheetChanged(true);
}

} // namespace tarlon::quorl
