#pragma once

// The program's font dialog (Qt's own, not the platform's): the dialog is
// named "fontDialog", its OK and Cancel buttons "1" and "2", so that tests
// answer it as a person does.

#include <QFont>

#include <optional>

class QWidget;

namespace tarlon::framework {

// The font chosen, starting from the one shown; nullopt on Cancel.
std::optional<QFont> chooseFont(QWidget* parent, const QFont& shown);

} // namespace tarlon::framework
