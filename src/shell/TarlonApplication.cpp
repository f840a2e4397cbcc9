/*
 * Wraps Qt's event delivery so that an exception thrown by a handler is turned into a decision.
 * The exception is reduced to a kind and a cause, the event to a coarse class, and
 * DecideWndProcException picks from these the box and the result. The box's answer then either
 * ends the delivery with that result or sends the same event to the same receiver again.
 */
#include "shell/TarlonApplication.h"

#include "services/AppCore.h"
#include "services/ErrorDisplay.h"

#include <QAbstractButton>
#include <QEvent>
#include <QMenu>

#include <exception>
#include <filesystem>
#include <new>

namespace tarlon::shell {

namespace {

struct Classified
{
    ExceptionKind kind = ExceptionKind::Other;
    int cause = 0;
};

Classified classify(std::exception_ptr exception)
{
    // Rethrowing lets the catch clauses sort the exception by its type; none escapes, since the
    // last clause takes whatever is left as Other with cause 0.
    try {
        std::rethrow_exception(exception);
    } catch (const std::bad_alloc&) {
        return { ExceptionKind::Memory, 0 };
    } catch (const UserException&) {
        return { ExceptionKind::User, 0 };
    } catch (const FileError& e) {
        return { e.kind(), e.cause() };
    } catch (const std::filesystem::filesystem_error& e) {
        // Maps the system's error number to the cause numbering that FileError already carries.
        return { ExceptionKind::File, FileCauseOfErrno(e.code().value()) };
    } catch (...) {
        return {};
    }
}

HandledEvent eventOf(QObject* receiver, QEvent* event, bool& fromMenu)
{
    fromMenu = false;
    switch (event->type()) {
    case QEvent::Paint:
        return HandledEvent::Paint;
    case QEvent::Shortcut:
    case QEvent::MetaCall:
        // Accelerators and posted commands.
        fromMenu = true;
        return HandledEvent::Command;
    case QEvent::MouseButtonRelease:
    case QEvent::KeyPress:
        if (qobject_cast<QMenu*>(receiver)) {
            fromMenu = true;
            return HandledEvent::Command;
        }
        // A button counts as a command but leaves fromMenu false: a mouse release on a QMenu gives
        // Command and true, on a button Command and false, on another widget Other.
        if (qobject_cast<QAbstractButton*>(receiver))
            return HandledEvent::Command;
        return HandledEvent::Other;
    default:
        return HandledEvent::Other;
    }
}

} // namespace

TarlonApplication::TarlonApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

bool TarlonApplication::notify(QObject* receiver, QEvent* event)
{
    // There is no retry limit: a handler that throws again is asked about again.
    for (;;) {
        try {
            return QApplication::notify(receiver, event);
        } catch (...) {
            bool result = false;
            if (!ProcessWndProcException(std::current_exception(), receiver, event, result))
                return result;
        }
    }
}

bool TarlonApplication::ProcessWndProcException(
    std::exception_ptr exception, QObject* receiver, QEvent* event, bool& result)
{
    const Classified c = classify(exception);
    bool fromMenu = false;
    const HandledEvent handled = eventOf(receiver, event, fromMenu);
    const ExceptionDecision d = DecideWndProcException(c.kind, c.cause, handled, fromMenu);
    // Set before the box is chosen, so every return below leaves a valid result for notify.
    result = d.result != 0;
    TarlonAppCore* app = tarlonApp();
    switch (d.box) {
    case ExceptionDecision::Box::None:
        return false;
    case ExceptionDecision::Box::SystemModalExclamation:
        if (app)
            app->ShowBox({ BoxRequest::Kind::SystemModalMessageId, d.messageId, {}, 0, 0 });
        return false;
    case ExceptionDecision::Box::StopRetryCancel:
        // Without an application object no question can be asked, and the event is not repeated.
        return app && app->ShowBox({ BoxRequest::Kind::RetryCancelMessageId, d.messageId, {}, 0, 0 }) == 2;
    }
    return false;
}

} // namespace tarlon::shell
