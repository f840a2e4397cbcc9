/*
 * Keeps a spin box and a list on the same network while the user types, picks or double-clicks.
 * The constructor creates both, connects them to each other, sets the start value and places them
 * above OK and Cancel. The number is the single result: choosing an entry only changes it, and
 * value() reads it back. Numbers count from 1 and list rows from 0, hence the +1 and -1 in the
 * handlers.
 */
#include "framework/NetworkDialog.h"

#include "framework/Texts.h"
#include "platform/Codepage.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace tarlon::framework {

NetworkDialog::NetworkDialog(int value, const std::vector<std::string>& networks, QWidget* parent)
    : QDialog(parent)
{
    constexpr uint32_t kDialogId = 133;
    constexpr int kListControl = 1576;
    constexpr uint32_t kValueLabel = 1001;
    constexpr uint32_t kCancelCaption = 21502;
    // An empty list still gives the range 1 to 1, because std::clamp below needs an upper bound
    // that is not less than 1.
    const int last = std::max(1, int(networks.size()));
    setObjectName(QStringLiteral("numberDialog%1").arg(kDialogId));
    setWindowTitle(dialogText(kDialogId, 0));
    m_edit = new QSpinBox(this);
    m_edit->setObjectName(QString::number(kValueLabel));
    m_edit->setRange(1, last);
    m_list = new QListWidget(this);
    m_list->setObjectName(QString::number(kListControl));
    for (const std::string& entry : networks)
        m_list->addItem(QString::fromStdString(platform::cp1252ToUtf8(entry)));
    m_list->setMinimumWidth(m_list->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 40);
    // The number and the list follow each other.
    connect(m_edit, &QSpinBox::valueChanged, this, [this](int number) {
        // The comparison ends the exchange of signals once both agree; the count check skips
        // number 1 (row 0) when the list is empty.
        if (m_list->currentRow() != number - 1 && number - 1 < m_list->count())
            m_list->setCurrentRow(number - 1);
    });
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        // Row -1 means that no entry is current, and the number then stays as it is.
        if (row >= 0 && m_edit->value() != row + 1)
            m_edit->setValue(row + 1);
    });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        m_edit->setValue(m_list->row(item) + 1);
        accept();
    });
    // With 5 networks a value of 9 becomes 5 and 0 becomes 1. A start at 1 changes nothing in the
    // spin box, so no signal comes and the row is set by hand below.
    m_edit->setValue(std::clamp(value, 1, last));
    if (m_list->count() > 0)
        m_list->setCurrentRow(m_edit->value() - 1);
    m_edit->selectAll();
    auto* form = new QFormLayout;
    form->addRow(dialogText(kDialogId, kValueLabel).arg(last), m_edit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    buttons->button(QDialogButtonBox::Cancel)->setText(loadQString(kCancelCaption));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    m_edit->setFocus();
}

int NetworkDialog::value() const
{
    return m_edit->value();
}

} // namespace tarlon::framework
