/*
 * Provides two list dialogs that differ in what they return: one gives an MPI address, the other
 * an index into the names passed in. Each constructor fills its list and presets the result, then
 * leaves captions, buttons and signals to layOutChoice. OK and a double click both go to the
 * dialog's take(), which stores the result and then accepts. Cancel rejects and leaves the preset
 * standing, so a caller must check what exec() returned before using the result.
 */
#include "tessik/window/CpuSelectionDlg.h"

#include "tessik/app/PlcExchange.h"
#include "tessik/window/HelpRequest.h"

#include "framework/Texts.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>

namespace tarlon::tessik {

namespace {
// Control ids of dialog 142 (their texts in the packs).
constexpr uint32_t kCpuSelectionList = 1149;
constexpr uint32_t kCpuSelectionPrompt = 1150;
constexpr uint32_t kCpuSelectionOk = 1;
constexpr uint32_t kCpuSelectionCancel = 2;
// Control ids of dialog 143.
constexpr uint32_t kStationList = 1152;
constexpr uint32_t kStationPrompt = 1151;

// A choice dialog: its caption, the prompt over the list, OK and Cancel
// with their texts; OK and a double click on an item take the choice, the
// first item stands selected; F1 asks for the dialog's help.
void layOutChoice(QDialog* dialog, uint32_t id, uint32_t prompt, QListWidget* list, const std::function<void()>& take)
{
    dialog->setWindowTitle(framework::dialogText(id, 0));
    addDialogHelp(*dialog, id);
    // Selects the first row, so the list has to be filled before this function is called. An empty
    // list is left without a current row.
    if (list->count() > 0)
        list->setCurrentRow(0);
    auto* buttons = new QDialogButtonBox(dialog);
    QPushButton* ok = buttons->addButton(QDialogButtonBox::Ok);
    ok->setObjectName(QString::number(kCpuSelectionOk));
    ok->setText(framework::dialogText(id, kCpuSelectionOk, ok->text()));
    QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
    cancel->setObjectName(QString::number(kCpuSelectionCancel));
    cancel->setText(framework::dialogText(id, kCpuSelectionCancel, cancel->text()));
    // OK goes to take rather than straight to accept, so the result is stored before the dialog
    // closes.
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, take);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    QObject::connect(list, &QListWidget::itemDoubleClicked, dialog, take);
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(new QLabel(framework::dialogText(id, prompt), dialog));
    layout->addWidget(list);
    layout->addWidget(buttons);
}
} // namespace

CCPUAuswahl::CCPUAuswahl(const std::vector<int>& addresses, QWidget* parent)
    : QDialog(parent)
    , m_ctrlCPUList(new QListWidget(this))
{
    m_ctrlCPUList->setObjectName(QString::number(kCpuSelectionList));
    for (int address : addresses) {
        auto* item = new QListWidgetItem(framework::toQString(MpiAddressText(address)), m_ctrlCPUList);
        // Keeps the address as a number beside its text, so take() need not parse it: address 2 is
        // shown as 002 and comes back as 2.
        item->setData(Qt::UserRole, address);
    }
    // Matches the row that layOutChoice selects next; with no addresses the result keeps its -1.
    if (!addresses.empty())
        m_nSlaveNr = addresses.front();
    layOutChoice(this, kDialog, kCpuSelectionPrompt, m_ctrlCPUList, [this] { take(); });
    resize(300, 320);
}

// An item can be current without being selected, so both are checked. With nothing selected the
// dialog is still accepted, but the result is -1.
void CCPUAuswahl::take()
{
    const QListWidgetItem* item = m_ctrlCPUList->currentItem();
    m_nSlaveNr = item && item->isSelected() ? item->data(Qt::UserRole).toInt() : -1;
    accept();
}

CStationAuswahl::CStationAuswahl(const std::vector<std::string>& names, QWidget* parent)
    : QDialog(parent)
    , m_ctrlStationList(new QListWidget(this))
{
    m_ctrlStationList->setObjectName(QString::number(kStationList));
    for (const std::string& name : names)
        m_ctrlStationList->addItem(framework::toQString(name));
    // Index 0 stands for the first name, which layOutChoice selects; an empty project gives -1.
    m_nStation = names.empty() ? -1 : 0;
    layOutChoice(this, kDialog, kStationPrompt, m_ctrlStationList, [this] { take(); });
    resize(320, 280);
}

void CStationAuswahl::take()
{
    // The row serves as the station's index because the names were added in order and the list is
    // not sorted.
    const int row = m_ctrlStationList->currentRow();
    m_nStation = row >= 0 && m_ctrlStationList->item(row)->isSelected() ? row : -1;
    accept();
}

} // namespace tarlon::tessik
