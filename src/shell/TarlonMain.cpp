// Tarlon, the programming and service workbench for S5 and S7 PLCs.

#include "shell/TarlonApp.h"
#include "shell/TarlonApplication.h"

#include "platform/Process.h"

#include <clocale>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    tarlon::platform::ignoreFileSizeSignal();
    tarlon::shell::TarlonApplication qapp(argc, argv);
    // Numbers in files and on the wire never take the desktop's decimal
    // comma.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QStringLiteral("Tarlon"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tarlon"));

    // The arguments Qt left, each as the system gave it.
    std::vector<std::string> arguments(argv + 1, argv + argc);

    tarlon::shell::CTarlonApp app;
    if (!app.InitInstance(arguments))
        return app.ExitInstance(0);
    return app.ExitInstance(QApplication::exec());
}
