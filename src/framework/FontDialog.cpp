/*
 * Runs Qt's font dialog modally and hands back the accepted font.
 */
#include "framework/FontDialog.h"

#include <QDialogButtonBox>
#include <QFontDialog>
#include <QPushButton>

namespace tarlon::framework {

std::optional<QFont> chooseFont(QWidget* parent, const QFont& shown)
{
    QFontDialog dialog(shown, parent);
    dialog.setObjectName(QStringLiteral("fontDialog"));
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    // The names go only to widgets the lookups find; without them the dialog still works, but
    // cannot be answered by name.
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok))
            ok->setObjectName(QStringLiteral("1"));
        if (QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel))
            cancel->setObjectName(QStringLiteral("2"));
    }
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // Read after acceptance, since selectedFont() is set only then.
    return dialog.selectedFont();
}

} // namespace tarlon::framework
