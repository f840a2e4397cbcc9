#pragma once

// The document of Quorl32: one status sheet, made new from the areas the
// user picks in dialog 106, stored as a ".sim" file, refreshed from the
// emulated PLC when the main frame asks (command 4000).
//
// How the frame uses it:
//   - setEngine() once the engine handle is known (null handle: the sheet
//     is shown but never read or written);
//   - setHost() with the windows' host (dialog 106, message boxes);
//     documentHost() of the framework is told of files that cannot be read
//     or written;
//   - OnNewDocument(), OnOpenDocument(path), OnSaveDocument(path) as for
//     every framework document; an open or new document that fails leaves
//     the sheet as it was;
//   - OnRefresh() (also command 4000 of commands()) whenever the PLC may
//     have changed: it rereads the sheet at most once per tenth of a second.
// The views (DocumentObservers) are updated after every change of the
// sheet; they take their texts from sheet().

#include "emulator/frontend/core/EngineLink.h"
#include "emulator/frontend/core/NewSheetChoice.h"
#include "emulator/frontend/core/StatusSheet.h"

#include "framework/Document.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tarlon::quorl {

// The command that refreshes the sheet (posted by the main frame's run
// control, routed to the document).
constexpr int kCmdRefreshSheet = 4000;

// The columns of the sheet's list: header text, the sheet text shown and
// the column letter an edit is applied with; column 5 is a blank filler.
struct SheetColumn
{
    uint32_t header;
    char letter;
};
constexpr int kSheetColumns = 6;
extern const std::array<SheetColumn, kSheetColumns> kSheetColumnTable;

class Quorl32DocHost
{
public:
    virtual ~Quorl32DocHost() = default;
    // Dialog 106: the areas of the new sheet; nullopt when cancelled.
    virtual std::optional<NewSheetChoice> askNewSheet() = 0;
    // A message of the sheet (1001: a wrong character in a value).
    virtual void showMessage(uint32_t textId) = 0;
};

class CQuorl32Doc : public framework::Document
{
public:
    CQuorl32Doc();

    void setHost(Quorl32DocHost* host) { m_host = host; }
    void setEngine(const EngineLink& engine) { m_sheet.setEngine(engine); }
    const EngineLink& engine() const { return m_sheet.engine(); }

    StatusSheet& sheet() { return m_sheet; }
    const StatusSheet& sheet() const { return m_sheet; }

    // Dialog 106 first: cancelled, the document stays as it was (rows,
    // path and title) and the answer is false.
    bool OnNewDocument() override;
    // Reads the file into a sheet of its own first: a damaged or short
    // file is reported and the sheet stays as it was. An empty file holds
    // no sheet: the rows stay and the document takes its name.
    bool OnOpenDocument(const std::string& path) override;
    // Writes the 8706 bytes whole or not at all.
    bool OnSaveDocument(const std::string& path) override;

    // Rereads every row in use and updates the views, unless the last
    // refresh lies in the same tenth of a second; true when it did.
    bool OnRefresh();
    // The millisecond clock of the refresh (the system's tick count).
    void setClock(std::function<uint32_t()> clockMs) { m_clockMs = std::move(clockMs); }

    // An in-place edit of a cell ended with this text (empty: cancelled):
    // applied to the sheet, the sheet read again and the views updated.
    // The sheet's answer (1 taken, 0 refused).
    int EndCellEdit(int row, int column, std::string_view text);
    // The Insert and Delete keys with the list's selection on a row: an
    // empty row at the selection (the last row in use goes), or the
    // selected row removed (an empty row follows at the end).
    void OnInsertKey(int selection);
    void OnDeleteKey(int selection);

    // The letter of a list column for StatusSheet::WriteCell; 0 for one
    // that cannot be edited.
    static char ColumnLetter(int column);

private:
    void sheetChanged(bool modified);

    StatusSheet m_sheet;
    Quorl32DocHost* m_host = nullptr;
    std::optional<uint32_t> m_lastRefresh;
    std::function<uint32_t()> m_clockMs;
};

} // namespace tarlon::quorl
