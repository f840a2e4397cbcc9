// Tessik, the hardware configuration program: stations of S7-300/400 PLCs
// with their racks and modules, stored in STEP 7 projects.

#include "tessik/window/TessikApp.h"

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
    QApplication::setApplicationName(QStringLiteral("Tessik"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tessik"));

    const std::vector<std::string> arguments(argv + 1, argv + argc);
    tarlon::tessik::TessikApp app;
    if (!app.InitInstance(arguments))
        return app.ExitInstance(1);
    return app.ExitInstance(QApplication::exec());
}
