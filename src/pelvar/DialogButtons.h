#pragma once

// What Pelvar's dialogs share: their OK and Cancel buttons (object names
// "1" and "2", OK the default) in the language's texts, Cancel closing the
// dialog; and a message box with one OK button.

#include <QMessageBox>

#include <cstdint>

class QDialog;
class QPushButton;

namespace tarlon::pelvar {

struct LanguageTexts;
class PelvarPack;

struct OkCancel
{
    QPushButton* ok;
    QPushButton* cancel;
};

// Cancel shows the text of that id.
OkCancel makeOkCancel(QDialog& dialog, PelvarPack& pack, const LanguageTexts& texts, uint32_t cancelText);
void showMessage(QWidget* parent, QMessageBox::Icon icon, const QString& caption, const QString& text);

} // namespace tarlon::pelvar
