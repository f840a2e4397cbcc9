#pragma once

// The print dialog answered as a person does: the PDF printer chosen, the
// file's name typed into its field (or chosen in Qt's file dialog), Print
// clicked.

#include "support/DialogClicker.h"

#include <QAbstractPrintDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>

#include <filesystem>

namespace tarlon::test {

// An answer for a DialogClicker; answered (when given) tells whether Print
// was clicked. browse: the file is named through the dialog's button beside
// the name, in Qt's file dialog, which the clicker's next step answers.
inline DialogClicker::Answer printToFile(const std::filesystem::path& pdf, bool* answered = nullptr, bool browse = false)
{
    return [pdf, answered, browse](QWidget& modal) {
        if (!qobject_cast<QAbstractPrintDialog*>(&modal))
            return false;
        if (auto* printers = modal.findChild<QComboBox*>(QStringLiteral("printers"))) {
            const int file = printers->findText(QStringLiteral("PDF"), Qt::MatchContains);
            if (file >= 0 && printers->currentIndex() != file) {
                printers->setFocus();
                printers->setCurrentIndex(file);
            }
        }
        auto* name = modal.findChild<QLineEdit*>(QStringLiteral("filename"));
        if (!name || !name->isEnabled())
            return false;
        if (browse) {
            clickButton(modal.findChild<QAbstractButton*>(QStringLiteral("fileBrowser")));
        } else {
            name->setFocus();
            name->selectAll();
            QTest::keyClick(name, Qt::Key_Delete);
            QTest::keyClicks(name, QString::fromStdString(pdf.string()));
        }
        // Print by its role: its text follows the language of Qt's own
        // dialogs.
        QAbstractButton* print = nullptr;
        for (QAbstractButton* button : modal.findChildren<QAbstractButton*>()) {
            auto* box = qobject_cast<QDialogButtonBox*>(button->parentWidget());
            if (box && box->buttonRole(button) == QDialogButtonBox::AcceptRole)
                print = button;
        }
        const bool clicked = clickButton(print);
        if (answered)
            *answered = clicked;
        return clicked;
    };
}

} // namespace tarlon::test
