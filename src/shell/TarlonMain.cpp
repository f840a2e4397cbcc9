// Tarlon, the programming and service workbench for S5 and S7 PLCs.

#include "shell/TarlonApp.h"

#include <QApplication>

#include <clocale>

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    // Numbers in files and on the wire never take the desktop's decimal
    // comma.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QStringLiteral("Tarlon"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tarlon"));

    tarlon::shell::CTarlonApp app;
    if (!app.InitInstance())
        return app.ExitInstance(0);
    return app.ExitInstance(QApplication::exec());
}
