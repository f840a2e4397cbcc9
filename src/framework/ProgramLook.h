#pragma once

// What every window of a program shares beside its texts: Qt's own dialogs
// (file, print, colour, font) and standard buttons in the program's
// language, and the program's icon on its main window, its document windows
// and its dialogs.

#include <QColor>
#include <QIcon>

namespace tarlon::framework {

// Installs Qt's translations of the language (0 German, 1 English, 2
// French) for the whole application, in place of those installed before;
// false when the system has none for it (Qt's dialogs then speak English
// and the program runs on).
bool installQtTranslations(int language);

// The program's icon, drawn once: the letter on a badge of the colour; the
// application's windows take it with setProgramIcon.
QIcon programIcon(QChar letter, QColor badge);
void setProgramIcon(const QIcon& icon);

} // namespace tarlon::framework
