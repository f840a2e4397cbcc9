#include "tessik/window/CpuSelectionDlg.h"

#include "tessik/app/PlcExchange.h"

#include "framework/Texts.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarlon::tessik {

namespace {
// Control ids of dialog 142 (their texts in the packs).
constexpr uint32_t kCpuSelectionList = 1149;
constexpr uint32_t kCpuSelectionPrompt = 1150;
constexpr uint32_t kCpuSelectionOk = 1;
constexpr uint32_t kCpuSelectionCancel = 2;
} // namespace

CCPUAuswahl::CCPUAuswahl(const std::vector<int>& addresses, QWidget* parent)
    : QDialog(parent)
    , m_ctrlCPUList(new QListWidget(this))
{
    setWindowTitle(framework::dialogText(kDialog, 0));
    m_ctrlCPUList->setObjectName(QString::number(kCpuSelectionList));
    for (int address : addresses) {
        auto* item = new QListWidgetItem(framework::toQString(MpiAddressText(address)), m_ctrlCPUList);
        item->setData(Qt::UserRole, address);
    }
    if (m_ctrlCPUList->count() > 0) {
        m_ctrlCPUList->setCurrentRow(0);
        m_nSlaveNr = addresses.front();
    }
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QDialogButtonBox::Ok);
    ok->setObjectName(QString::number(kCpuSelectionOk));
    ok->setText(framework::dialogText(kDialog, kCpuSelectionOk, ok->text()));
    QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
    cancel->setObjectName(QString::number(kCpuSelectionCancel));
    cancel->setText(framework::dialogText(kDialog, kCpuSelectionCancel, cancel->text()));
    connect(buttons, &QDialogButtonBox::accepted, this, &CCPUAuswahl::take);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_ctrlCPUList, &QListWidget::itemDoubleClicked, this, &CCPUAuswahl::take);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(framework::dialogText(kDialog, kCpuSelectionPrompt), this));
    layout->addWidget(m_ctrlCPUList);
    layout->addWidget(buttons);
    resize(300, 320);
}

void CCPUAuswahl::take()
{
    const QListWidgetItem* item = m_ctrlCPUList->currentItem();
    m_nSlaveNr = item && item->isSelected() ? item->data(Qt::UserRole).toInt() : -1;
    accept();
}

} // namespace tarlon::tessik
