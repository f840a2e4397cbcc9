/*
 * Puts the document's status sheet on screen as an editable list. The model stands between the
 * two: the list draws and edits through it, and the view calls sheetChanged when the sheet may
 * have changed. Insert and Delete go the other way, from the list's rowKey signal to the document.
 */
#include "emulator/frontend/sheet/Quorl32View.h"

#include "emulator/frontend/sheet/StatusSheetModel.h"

#include <QVBoxLayout>

namespace tarlon::quorl {

CQuorl32View::CQuorl32View(CQuorl32Doc* doc, QWidget* parent)
    : framework::View(doc, parent)
    , m_list(new CListEditView(this))
    , m_model(new StatusSheetModel(*doc, this))
{
    setObjectName(QStringLiteral("statusSheet"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
    // The comment takes what the sheet keeps of it.
    m_list->rules().setEditLimit(4, kCommentLength);
    m_list->setModel(m_model);
    setFocusProxy(m_list);
    connect(m_list, &CListEditView::rowKey, this, &CQuorl32View::onRowKey);
}

CQuorl32View::~CQuorl32View() = default;

CQuorl32Doc* CQuorl32View::document() const
{
    return static_cast<CQuorl32Doc*>(GetDocument());
}

void CQuorl32View::OnInitialUpdate()
{
    // The widest texts of the operand and value columns stay whole.
    m_list->sizeColumnsToHeaders({ QStringLiteral("DB 255 DW 255"), QStringLiteral("-32768"), QStringLiteral("FFFF"),
        QStringLiteral("00000000 00000000") });
    // The values are read before the model is told, so the first display shows them.
    if (CQuorl32Doc* doc = document())
        doc->sheet().ReadAll();
    m_model->sheetChanged();
}

void CQuorl32View::OnUpdate(framework::DocumentObserver*, int)
{
    // No engine read happens here; the list shows what the sheet holds now.
    m_model->sheetChanged();
}

void CQuorl32View::onRowKey(int key, int row)
{
    CQuorl32Doc* doc = document();
    if (!doc)
        return;
    if (key == Qt::Key_Insert)
        doc->OnInsertKey(row);
    else if (key == Qt::Key_Delete)
        doc->OnDeleteKey(row);
}

} // namespace tarlon::quorl
