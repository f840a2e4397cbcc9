#pragma once

// The window of Quorl32's status sheet: the sheet as an editable report
// list, one row per sheet row, with the operand, KF, KH, KM and comment
// columns and a blank filler. A double click edits a cell in place (the
// blank column edits nothing); Insert puts an empty row at the selected
// one, Delete removes the selected row. The frame makes it the central
// widget of its main window over the one document.

#include "emulator/frontend/core/Quorl32Doc.h"
#include "emulator/frontend/sheet/ListEditView.h"

#include "framework/View.h"

namespace tarlon::quorl {

class StatusSheetModel;

class CQuorl32View : public framework::View
{
    Q_OBJECT
public:
    explicit CQuorl32View(CQuorl32Doc* doc, QWidget* parent = nullptr);
    ~CQuorl32View() override;

    CQuorl32Doc* document() const;
    CListEditView* list() const { return m_list; }
    StatusSheetModel* model() const { return m_model; }

    // The columns sized to their headers and the sheet read once.
    void OnInitialUpdate() override;
    // The rows again from the sheet.
    void OnUpdate(framework::DocumentObserver* sender, int hint) override;

private:
    void onRowKey(int key, int row);

    CListEditView* m_list;
    StatusSheetModel* m_model;
};

} // namespace tarlon::quorl
