/*
 * Runs a modal dialog that edits a title and, when the rules allow it, a number. DoModal copies
 * the public members into the controls and lets the network_title functions decide what is
 * visible; a click on the check box asks them again. OK goes through take, which parses the number
 * before it writes a member, so a rejected number keeps the dialog open and leaves the last values
 * in place.
 */
#include "shell/NetworkTitleDlg.h"

#include "framework/MessageBoxes.h"
#include "framework/Texts.h"
#include "settings/widgets/OverwriteEdit.h"
#include "shell/frame/core/NetworkTitle.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarlon::shell {

namespace {

namespace nt = network_title;

// The framework's message for a number outside its range.
constexpr uint32_t kNumberRange = 61712;

QString text(uint32_t control, const char* fallback)
{
    return framework::dialogText(CNetworkTitleDlg::kTemplate, control, QString::fromLatin1(fallback));
}

} // namespace

CNetworkTitleDlg::CNetworkTitleDlg(QWidget* parent)
    : QDialog(parent)
    , m_check(new QCheckBox(text(kHasNumber, "Network number"), this))
    , m_titleEdit(new COverwriteEdit(this))
    , m_numberLabel(new QLabel(text(kNumberLabel, "Number"), this))
    , m_numberEdit(new COverwriteEdit(this))
{
    setObjectName(QString::number(kTemplate));
    setWindowTitle(text(0, "Network title"));
    m_check->setObjectName(QString::number(kHasNumber));
    m_titleEdit->setObjectName(QString::number(kTitle));
    m_titleEdit->setMaxLength(int(nt::kMaxTitle));
    m_titleEdit->setMinimumWidth(280);
    m_numberLabel->setObjectName(QString::number(kNumberLabel));
    m_numberEdit->setObjectName(QString::number(kNumber));
    m_numberEdit->setMaxLength(7);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(text(1611, "Title"), m_titleEdit);
    form->addRow(m_check);
    form->addRow(m_numberLabel, m_numberEdit);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (take())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // clicked comes from the user's clicks and not from setChecked, so the state DoModal sets
    // before showing does not run Toggle.
    connect(m_check, &QCheckBox::clicked, this, [this](bool checked) {
        const nt::Shown s = nt::Toggle(m_titleLine, checked, m_number);
        show(s.checkBoxShown, s.numberShown, s.number);
    });
}

void CNetworkTitleDlg::show(bool checkBoxShown, bool numberShown, int32_t number)
{
    m_check->setVisible(checkBoxShown);
    m_check->setEnabled(checkBoxShown);
    for (QWidget* w : std::initializer_list<QWidget*> { m_numberLabel, m_numberEdit }) {
        w->setVisible(numberShown);
        w->setEnabled(numberShown);
    }
    // The text is set even when the field is hidden, because take parses it on every OK whether or
    // not the user can see it.
    m_numberEdit->setText(QString::number(number));
}

bool CNetworkTitleDlg::take()
{
    // Parsed before anything is stored: on failure no member has changed yet, and returning false
    // keeps the OK handler from calling accept.
    const std::optional<int32_t> number = nt::ParseNumber(framework::fromQString(m_numberEdit->text()));
    if (!number) {
        QString message = framework::loadQString(kNumberRange);
        message.replace(QStringLiteral("%1"), QStringLiteral("0")).replace(QStringLiteral("%2"), QString::number(nt::kMaxNumber));
        framework::ShowMessageText(framework::fromQString(message));
        m_numberEdit->setFocus();
        m_numberEdit->selectAll();
        return false;
    }
    m_number = *number;
    // The edit limits the characters typed, while this cut counts the bytes of the converted
    // string; both use kMaxTitle.
    m_title = framework::fromQString(m_titleEdit->text()).substr(0, nt::kMaxTitle);
    m_hasNumber = m_check->isChecked() ? 1 : 0;
    return true;
}

int CNetworkTitleDlg::DoModal()
{
    const nt::Shown s = nt::Initial(m_titleLine, m_number);
    m_number = s.number;
    m_check->setChecked(s.checked);
    m_titleEdit->setText(framework::toQString(m_title.substr(0, nt::kMaxTitle)));
    show(s.checkBoxShown, s.numberShown, s.number);
    return exec() == QDialog::Accepted ? 1 : 2;
}

} // namespace tarlon::shell
