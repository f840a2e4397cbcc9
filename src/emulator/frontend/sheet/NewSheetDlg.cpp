/*
 * Asks which areas a new status sheet gets, through one check box per control id and the OK and
 * Cancel buttons. ask is the whole path: it builds the dialog, runs it modally and, if it was
 * accepted, turns the boxes into a NewSheetChoice. The labels and object names of the controls
 * come from the same ids.
 */
#include "emulator/frontend/sheet/NewSheetDlg.h"

#include "emulator/frontend/core/SheetTexts.h"

#include "framework/Texts.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarlon::quorl {

namespace {

constexpr uint32_t kOk = 1;
constexpr uint32_t kCancel = 2;

QString controlText(uint32_t control)
{
    return framework::dialogText(text::NewSheetDialog, control);
}

} // namespace

CNewSheetDlg::CNewSheetDlg(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("106"));
    // Control 0 stands for the dialog's own title.
    setWindowTitle(controlText(0));
    auto* layout = new QVBoxLayout(this);
    for (size_t i = 0; i < m_boxes.size(); ++i) {
        const uint32_t id = NewSheetChoice::kControlIds[i];
        m_boxes[i] = new QCheckBox(controlText(id), this);
        m_boxes[i]->setObjectName(QString::number(id));
        layout->addWidget(m_boxes[i]);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel);
    ok->setObjectName(QString::number(kOk));
    ok->setText(controlText(kOk));
    cancel->setObjectName(QString::number(kCancel));
    cancel->setText(controlText(kCancel));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

NewSheetChoice CNewSheetDlg::choice() const
{
    NewSheetChoice choice;
    // Box i, kControlIds[i] and ticked[i] share one index, so their order must stay the same in
    // all three.
    for (size_t i = 0; i < m_boxes.size(); ++i)
        choice.ticked[i] = m_boxes[i]->isChecked();
    return choice;
}

std::optional<NewSheetChoice> CNewSheetDlg::ask(QWidget* parent)
{
    CNewSheetDlg dialog(parent);
    // Escape and the window's close button also end as Rejected and give nullopt.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.choice();
}

} // namespace tarlon::quorl
