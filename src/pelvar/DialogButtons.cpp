/*
 * Creates the button pair and the message box for the dialogs. The caller must place both buttons
 * in its layout and connect OK itself, because only Cancel is wired here.
 */
#include "pelvar/DialogButtons.h"

#include "pelvar/PelvarPack.h"
#include "pelvar/core/PelvarTexts.h"

#include <QDialog>
#include <QPushButton>

namespace tarlon::pelvar {

OkCancel makeOkCancel(QDialog& dialog, PelvarPack& pack, const LanguageTexts& texts, uint32_t cancelText)
{
    auto* ok = new QPushButton(pack.text(texts.ok), &dialog);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(pack.text(cancelText), &dialog);
    cancel->setObjectName(QStringLiteral("2"));
    // Keeps Cancel from taking over as the default button when it gets the focus.
    cancel->setAutoDefault(false);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    return { ok, cancel };
}

void showMessage(QWidget* parent, QMessageBox::Icon icon, const QString& caption, const QString& text)
{
    QMessageBox box(icon, caption, text, QMessageBox::Ok, parent);
    box.exec();
}

} // namespace tarlon::pelvar
