#include "shell/ShellDialogs.h"

#include "framework/CommandIds.h"
#include "framework/MessageBoxes.h"
#include "framework/Texts.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarlon::shell {

using framework::dialogText;
using framework::toQString;

namespace {

QPushButton* idButton(QDialog* dialog, uint32_t templateId, int id, const QString& fallback)
{
    auto* button = new QPushButton(dialogText(templateId, uint32_t(id), fallback), dialog);
    button->setObjectName(QString::number(id));
    button->setAutoDefault(false);
    QObject::connect(button, &QPushButton::clicked, dialog, [dialog, id] { dialog->done(id); });
    return button;
}

} // namespace

// ---- transfer question ----

CTransferAskDlg::CTransferAskDlg(QWidget* parent)
    : QDialog(parent)
    , m_message(new QLabel(this))
{
    setWindowTitle(dialogText(kTemplate, 0, QGuiApplication::applicationDisplayName()));
    m_message->setWordWrap(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(idButton(this, kTemplate, kYes, QStringLiteral("Yes")));
    buttons->addWidget(idButton(this, kTemplate, kYesToAll, QStringLiteral("Yes to all")));
    buttons->addWidget(idButton(this, kTemplate, kSkip, QStringLiteral("No")));
    buttons->addWidget(idButton(this, kTemplate, kCancel, QStringLiteral("Cancel")));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_message);
    layout->addLayout(buttons);
}

QString CTransferAskDlg::question() const
{
    // The block's name ("PB     1") in the sentence of the dialog.
    return dialogText(kTemplate, kQuestion, QStringLiteral("%1")).arg(toQString(m_text).simplified());
}

int CTransferAskDlg::DoModal()
{
    if (const framework::MessageBoxAnswerer& answerer = framework::messageBoxAnswerer()) {
        framework::MessageBoxRequest request;
        request.kind = framework::MessageBoxRequest::Kind::Question;
        request.text = framework::fromQString(question());
        for (int id : { kYes, kYesToAll, kSkip, kCancel })
            request.buttons.push_back(std::to_string(id));
        return answerer(request);
    }
    m_message->setText(question());
    const int result = exec();
    return result == QDialog::Rejected ? kCancel : result;
}

// ---- S7 CPU password ----

CPasswordDlg::CPasswordDlg(QWidget* parent)
    : QDialog(parent)
    , m_field(new QLineEdit(this))
{
    setWindowTitle(dialogText(kTemplate, 0, QStringLiteral("Password")));
    m_field->setObjectName(QString::number(kField));
    m_field->setEchoMode(QLineEdit::Password);
    m_field->setMaxLength(int(kMaxLength));
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("1"));
    QPushButton* cancel = buttons->addButton(dialogText(kTemplate, 2, QStringLiteral("Cancel")), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(dialogText(kTemplate, 65535, QStringLiteral("Password:")), this));
    layout->addWidget(m_field);
    layout->addWidget(buttons);
}

int CPasswordDlg::DoModal()
{
    if (exec() != QDialog::Accepted) {
        m_field->clear();
        return framework::answer::kCancel;
    }
    m_password = framework::fromQString(m_field->text());
    m_field->clear();
    return framework::answer::kOk;
}

// ---- S7 program of a project ----

CS7ProgramSelectDlg::CS7ProgramSelectDlg(QWidget* parent)
    : QDialog(parent)
    , m_list(new QListWidget(this))
{
    setWindowTitle(dialogText(kTemplate, 0, QStringLiteral("S7 program")));
    m_list->setObjectName(QString::number(kList));
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("1"));
    QPushButton* cancel = buttons->addButton(dialogText(kTemplate, 2, QStringLiteral("Cancel")), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(buttons);
}

int CS7ProgramSelectDlg::DoModal()
{
    m_list->clear();
    for (const std::string& path : m_paths)
        m_list->addItem(toQString(path));
    if (m_paths.empty())
        return -1;
    m_list->setCurrentRow(0);
    if (m_paths.size() == 1)
        return 0;
    if (exec() != QDialog::Accepted)
        return -1;
    return m_list->currentRow();
}

} // namespace tarlon::shell
