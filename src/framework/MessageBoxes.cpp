/*
 * Shows message boxes and reduces their answers to 2 for OK or Yes, 1 for No and 0 for anything
 * else. The Show and Ask functions build a text and a style, and ask() passes them to
 * showMessageBox and maps the raw button id that comes back. The box with three captions of its
 * own takes a separate path through a dialog. On both paths an installed answerer, kept in one
 * slot shared by the program, is asked first and replaces the window.
 */
#include "framework/MessageBoxes.h"

#include "framework/CommandIds.h"
#include "framework/Texts.h"
#include "framework/YesNoCancelDlg.h"
#include "platform/ResourceStrings.h"
#include "platform/TextFormat.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace tarlon::framework {

namespace {

// A static inside the function is built at the first call, so the slot can be used even while
// other static objects are being initialised.
MessageBoxAnswerer& answererSlot()
{
    static MessageBoxAnswerer answerer;
    return answerer;
}

// Captions of the Yes, No and Cancel buttons.
constexpr uint32_t kYesCaption = 21500;
constexpr uint32_t kNoCaption = 21501;
constexpr uint32_t kCancelCaption = 21502;

// Texts by id; the framework's help context of a box by id is the id.
struct Prompt
{
    std::string text;
    int helpContext = 0;
};

Prompt byId(uint32_t id)
{
    return { loadString(id), int(id) };
}

// The help context is 0 here, unlike byId: a box with a filled-in text has none of its own.
Prompt withText(uint32_t id, std::string_view text)
{
    return { platform::FormatString1(loadString(id), text), 0 };
}

Prompt withNumber(uint32_t id, int value)
{
    // The format comes from the pack: filled in without printf, at most 255
    // characters.
    return { platform::formatWithInt(loadString(id), value, 255), 0 };
}

int ask(const Prompt& prompt, uint32_t style)
{
    return MapMsgBoxResult(showMessageBox(prompt.text, style, prompt.helpContext));
}

QMessageBox::Icon iconFor(uint32_t style)
{
    // An icon named in the style wins; the buttons are looked at only when none of the four
    // matches.
    switch (style & style::kIconMask) {
    case style::kIconStop:
        return QMessageBox::Critical;
    case style::kIconQuestion:
        return QMessageBox::Question;
    case style::kIconExclamation:
        return QMessageBox::Warning;
    case style::kIconInformation:
        return QMessageBox::Information;
    default:
        break;
    }
    // Without an icon of its own: a box with OK alone tells, a Yes/No box
    // asks, any other warns of what its buttons decide.
    switch (style & style::kButtonMask) {
    case style::kOk:
        return QMessageBox::Information;
    case style::kYesNo:
    case style::kYesNoCancel:
        return QMessageBox::Question;
    default:
        return QMessageBox::Warning;
    }
}

} // namespace

// Abort, Retry, Ignore and kNone all become 0 like Cancel, so a caller that must tell them apart
// needs the raw result of showMessageBox.
int MapMsgBoxResult(int result)
{
    switch (result) {
    case answer::kOk:
    case answer::kYes:
        return 2;
    case answer::kNo:
        return 1;
    default:
        return 0;
    }
}

// The old answerer is moved out before the new one goes in, and the destructor puts it back, so
// nested scopes must end in reverse order. An empty answerer brings the real boxes back for its
// scope.
ScopedMessageBoxAnswerer::ScopedMessageBoxAnswerer(MessageBoxAnswerer answerer)
    : m_previous(std::move(answererSlot()))
{
    answererSlot() = std::move(answerer);
}

ScopedMessageBoxAnswerer::~ScopedMessageBoxAnswerer()
{
    answererSlot() = std::move(m_previous);
}

const MessageBoxAnswerer& messageBoxAnswerer()
{
    return answererSlot();
}

int showMessageBox(std::string_view text, uint32_t style, int helpContext)
{
    // This comes before the test for an application, so an answerer also works in a program
    // without one. Its answer is returned unmapped.
    if (const MessageBoxAnswerer& answerer = answererSlot()) {
        MessageBoxRequest request;
        request.kind = MessageBoxRequest::Kind::MessageBox;
        request.text = std::string(text);
        request.style = style;
        request.helpContext = helpContext;
        return answerer(request);
    }
    // Without a QApplication no widget can be made; kNone then reaches the callers of ask() as 0.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return answer::kNone;

    QMessageBox box(iconFor(style), QGuiApplication::applicationDisplayName(), toQString(text), QMessageBox::NoButton,
        QApplication::activeWindow());
    struct Button
    {
        QMessageBox::StandardButton standard;
        int id;
        uint32_t caption; // 0: the platform's own
    };
    // The order of this list matters: the default button is chosen by its position here, and
    // pushButtons below runs parallel to it.
    std::vector<Button> buttons;
    switch (style & style::kButtonMask) {
    case style::kOkCancel:
        buttons = { { QMessageBox::Ok, answer::kOk, 0 }, { QMessageBox::Cancel, answer::kCancel, kCancelCaption } };
        break;
    case style::kAbortRetryIgnore:
        buttons = { { QMessageBox::Abort, answer::kAbort, 0 }, { QMessageBox::Retry, answer::kRetry, 0 },
            { QMessageBox::Ignore, answer::kIgnore, 0 } };
        break;
    case style::kYesNoCancel:
        buttons = { { QMessageBox::Yes, answer::kYes, kYesCaption }, { QMessageBox::No, answer::kNo, kNoCaption },
            { QMessageBox::Cancel, answer::kCancel, kCancelCaption } };
        break;
    case style::kYesNo:
        buttons = { { QMessageBox::Yes, answer::kYes, kYesCaption }, { QMessageBox::No, answer::kNo, kNoCaption } };
        break;
    case style::kRetryCancel:
        buttons = { { QMessageBox::Retry, answer::kRetry, 0 }, { QMessageBox::Cancel, answer::kCancel, kCancelCaption } };
        break;
    default:
        buttons = { { QMessageBox::Ok, answer::kOk, 0 } };
        break;
    }
    std::vector<QPushButton*> pushButtons;
    for (const Button& b : buttons) {
        QPushButton* button = box.addButton(b.standard);
        // A button keeps Qt's own caption when the number is 0, and also when the resource has no
        // such string.
        if (b.caption) {
            if (auto caption = platform::FindResString(b.caption))
                button->setText(buttonText(*caption));
        }
        // The answer id as the object name lets a button be found whatever the language of its
        // caption.
        button->setObjectName(QString::number(b.id));
        pushButtons.push_back(button);
    }
    // The shift turns the style bits into a position counted from 0: 0x100 gives 1, the second
    // button, which is No in a Yes/No box. A position past the last button is ignored and leaves
    // the choice to Qt.
    const size_t defaultIndex = (style & style::kDefaultButtonMask) >> 8;
    if (defaultIndex < pushButtons.size())
        box.setDefaultButton(pushButtons[defaultIndex]);
    box.exec();
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (box.clickedButton() == pushButtons[i])
            return buttons[i].id;
    }
    // Closed without a button: Cancel where there is one, OK for a box that
    // only has OK.
    for (const Button& b : buttons) {
        if (b.id == answer::kCancel)
            return answer::kCancel;
    }
    // A Yes/No box that ends here gives kNone, which ask() turns into 0, distinct from the 1 of
    // No.
    return buttons.size() == 1 ? answer::kOk : answer::kNone;
}

int ShowMessageId(uint32_t id)
{
    return ask(byId(id), style::kOk);
}

int ShowMessageText(std::string_view text)
{
    return ask({ std::string(text), 0 }, style::kOk);
}

int ShowMessageIdStr(uint32_t id, std::string_view text)
{
    return ask(withText(id, text), style::kOk);
}

int ShowMessageIdNum(uint32_t id, int value)
{
    return ask(withNumber(id, value), style::kOk);
}

// The result is not a truth value: No gives 1, so test for 2 to learn whether Yes was chosen.
int AskYesNoId(uint32_t id)
{
    return ask(byId(id), style::kYesNo);
}

int AskYesNoText(std::string_view text)
{
    return ask({ std::string(text), 0 }, style::kYesNo);
}

int AskYesNoIdStr(uint32_t id, std::string_view text)
{
    return ask(withText(id, text), style::kYesNo);
}

// The box itself gives 2 for OK and 0 for Cancel; it has no button that leads to 1.
int AskOkCancelId(uint32_t id)
{
    return ask(byId(id), style::kOkCancel);
}

// The extra bits are joined by OR to kOkCancel, so they should carry an icon or a default button;
// bits of the button mask would change which buttons appear.
int AskOkCancelIdFlags(uint32_t id, uint32_t styleBits)
{
    return ask(byId(id), style::kOkCancel | styleBits);
}

int AskOkCancelText(std::string_view text)
{
    return ask({ std::string(text), 0 }, style::kOkCancel);
}

int AskOkCancelIdStr(uint32_t id, std::string_view text)
{
    return ask(withText(id, text), style::kOkCancel);
}

int AskOkCancelIdNum(uint32_t id, int value)
{
    return ask(withNumber(id, value), style::kOkCancel);
}

int AskYesNoCancelId(uint32_t id)
{
    return ask(byId(id), style::kYesNoCancel);
}

int AskYesNoCancelText(std::string_view text)
{
    return ask({ std::string(text), 0 }, style::kYesNoCancel);
}

int AskYesNoCancelIdStr(uint32_t id, std::string_view text)
{
    return ask(withText(id, text), style::kYesNoCancel);
}

int AskYesNoCancel3Text(std::string_view text, std::string_view yesCaption, std::string_view noCaption)
{
    if (const MessageBoxAnswerer& answerer = answererSlot()) {
        // Answered without a window, so that code without one can be tested.
        MessageBoxRequest request;
        // The kind tells the answerer that this request has captions instead of a style; they are
        // given in the order Yes, No, Cancel.
        request.kind = MessageBoxRequest::Kind::YesNoCancel;
        request.text = std::string(text);
        request.buttons = { std::string(yesCaption), std::string(noCaption), loadString(kCancelCaption) };
        return MapMsgBoxResult(answerer(request));
    }
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return 0;
    CYesNoCancelDlg dialog;
    dialog.m_text = std::string(text);
    dialog.m_yesCaption = std::string(yesCaption);
    dialog.m_noCaption = std::string(noCaption);
    // The dialog's result goes through the same mapping as an answerer's, so both paths give 2, 1
    // or 0.
    return MapMsgBoxResult(dialog.DoModal());
}

int AskYesNoCancel3Id(uint32_t textId, uint32_t yesCaptionId, uint32_t noCaptionId)
{
    // The views passed on may point into temporaries of this expression, which live until the call
    // has returned; the dialog and the request take copies.
    return AskYesNoCancel3Text(loadString(textId), loadString(yesCaptionId), loadString(noCaptionId));
}

} // namespace tarlon::framework
