// Quorl32, the front end of the emulated S5 PLC: runs, steps, starts and
// stops the PLC that the main program reaches through its driver.

#include "emulator/frontend/app/Quorl32App.h"

#include "platform/Process.h"

#include <QApplication>

#include <clocale>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    tarlon::platform::ignoreFileSizeSignal();
    QApplication qapp(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QStringLiteral("Quorl32"));
    QApplication::setApplicationDisplayName(QStringLiteral("Quorl32"));

    const std::vector<std::string> arguments(argv + 1, argv + argc);
    tarlon::quorl::CQuorl32App app;
    if (!app.InitInstance(arguments))
        return app.ExitInstance(1);
    return app.ExitInstance(QApplication::exec());
}
