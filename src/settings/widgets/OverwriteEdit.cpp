/*
 * Handles typing in a line edit that either inserts or overwrites. Insert switches the mode;
 * printable characters, Backspace and Ctrl+Q go through OverwriteEditRules::Type, and other keys
 * go to QLineEdit. Type works on a plain copy of the text and selection, which is written back
 * only if the validator does not refuse it.
 */
#include "settings/widgets/OverwriteEdit.h"

#include "framework/FunctionKeys.h"
#include "framework/Texts.h"
#include "settings/ProfileSettings.h"
#include "settings/OverwriteEditRules.h"

#include <QKeyEvent>
#include <QValidator>

namespace tarlon::shell {

COverwriteEdit::COverwriteEdit(QWidget* parent)
    : QLineEdit(parent)
    , m_insert(theSettings.inputMode != 0)
{
}

void COverwriteEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Insert && event->modifiers() == Qt::NoModifier) {
        // This field and every field made later take the new mode; the
        // status bar shows it at its next refresh.
        m_insert = !m_insert;
        theSettings.inputMode = m_insert ? 1 : 0;
        setFocus();
        return;
    }
    const bool ctrlQ = event->key() == Qt::Key_Q && (event->modifiers() & Qt::ControlModifier);
    const QString typed = event->text();
    const bool character = ctrlQ || event->key() == Qt::Key_Backspace
        || (typed.size() == 1 && typed.at(0).isPrint() && !(event->modifiers() & Qt::ControlModifier));
    if (!character) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    EditField field;
    field.text = framework::fromQString(text());
    if (hasSelectedText()) {
        field.selStart = size_t(selectionStart());
        field.selEnd = size_t(selectionEnd());
    } else {
        // Without a selection both ends lie at the cursor.
        field.selStart = field.selEnd = size_t(cursorPosition());
    }
    const std::string c = ctrlQ ? std::string(1, char(OverwriteEditRules::kCtrlQ))
        : event->key() == Qt::Key_Backspace ? std::string(1, char(OverwriteEditRules::kBackspace))
                                            : framework::fromQString(typed);
    // Type takes a single byte, so a character that converts to more or fewer is left to
    // QLineEdit.
    if (c.size() != 1) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const auto result = OverwriteEditRules::Type(field, static_cast<unsigned char>(c[0]), m_insert,
        theSettings.allowUmlauts != 0, size_t(maxLength()));
    if (result == OverwriteEditRules::Result::Command) {
        framework::functionKeyBar().PostFrameCommand(OverwriteEditRules::kCtrlQCommand);
        return;
    }
    QString changed = framework::toQString(field.text);
    // A field that takes only some texts (a number, say) refuses a key
    // that would make it one it does not take.
    int position = int(field.selEnd);
    // Only Invalid refuses the key; an intermediate text passes, so a value can be typed character
    // by character.
    if (validator() && validator()->validate(changed, position) == QValidator::Invalid) {
        event->accept();
        return;
    }
    setText(changed);
    // setText moves the cursor to the end, so the position has to be set after it.
    setCursorPosition(int(field.selEnd));
    event->accept();
}

} // namespace tarlon::shell
