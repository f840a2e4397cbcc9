/*
 * Asks a question with four buttons, each of which ends the dialog with its own id. The caller
 * sets m_text and then calls DoModal(), which either hands the question to the answerer in force
 * or shows the dialog.
 */
#include "framework/QuestionDlg.h"

#include "framework/CommandIds.h"
#include "framework/MessageBoxes.h"
#include "framework/Texts.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarlon::framework {

CQuestionDlg::CQuestionDlg(QWidget* parent)
    : QDialog(parent)
    , m_message(new QLabel(this))
{
    setWindowTitle(dialogText(kTemplate, 0, QGuiApplication::applicationDisplayName()));
    m_message->setObjectName(QString::number(kMessageControl));
    m_message->setWordWrap(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (int id : kButtons) {
        // A caption that cannot be found is replaced by the id itself, so the button still shows
        // something.
        auto* button = new QPushButton(dialogText(kTemplate, uint32_t(id), QString::number(id)), this);
        button->setObjectName(QString::number(id));
        // No button becomes the default, so Enter does not choose an answer by accident.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, id] { done(id); });
        buttons->addWidget(button);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_message);
    layout->addLayout(buttons);
}

int CQuestionDlg::DoModal()
{
    if (const MessageBoxAnswerer& answerer = messageBoxAnswerer()) {
        MessageBoxRequest request;
        request.kind = MessageBoxRequest::Kind::Question;
        request.text = m_text;
        for (int id : kButtons)
            request.buttons.push_back(fromQString(dialogText(kTemplate, uint32_t(id), QString::number(id))));
        // The answerer's id goes back unchanged; the mapping of Rejected below applies only to the
        // shown dialog.
        return answerer(request);
    }
    m_message->setText(toQString(m_text));
    const int result = exec();
    // Esc and the close box give Rejected, which is 0; no button has that id, so the two cannot be
    // confused.
    return result == QDialog::Rejected ? answer::kCancel : result;
}

} // namespace tarlon::framework
