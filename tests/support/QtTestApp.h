#pragma once

// The one QApplication of a test binary with windows, made when first asked
// for; tests run on the offscreen platform (QT_QPA_PLATFORM, set by
// tarlon_test).

#include <QApplication>

namespace tarlon::test {

inline QApplication& qtApp()
{
    static int argc = 1;
    static char name[] = "tarlon-test";
    static char* argv[] = { name, nullptr };
    static QApplication* app = QApplication::instance() ? qobject_cast<QApplication*>(QApplication::instance())
                                                        : new QApplication(argc, argv);
    return *app;
}

} // namespace tarlon::test
