#pragma once

// The program's Qt application: it catches an exception that leaves an
// event handler, as the central error display decides. A memory shortage
// gets its own box; a file error names its cause; an error already
// reported passes quietly; any other offers Retry (the event is handled
// again) and Cancel (the event counts as handled).

#include <QApplication>

namespace tarlon::shell {

class TarlonApplication : public QApplication
{
public:
    TarlonApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // What notify does with the exception being handled; true when the
    // event is to be handled again.
    static bool ProcessWndProcException(std::exception_ptr exception, QObject* receiver, QEvent* event, bool& result);
};

} // namespace tarlon::shell
