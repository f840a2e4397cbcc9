#include "framework/LongJob.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>

namespace tarlon::framework {

namespace {

// Shared by nested jobs: one latch, one list of deferred deletions.
int g_depth = 0;
// Inside pump(): the events dispatched now are the job's to see.
int g_pumping = 0;
bool g_esc = false;
bool g_quit = false;
std::vector<QPointer<QObject>> g_deferred;

} // namespace

LongJob::LongJob()
    : m_modal(QApplication::activeModalWidget())
    , m_popup(QApplication::activePopupWidget())
{
    if (g_depth++ == 0) {
        g_esc = false;
        g_quit = false;
    }
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

LongJob::~LongJob()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
    if (--g_depth == 0) {
        std::vector<QPointer<QObject>> deferred;
        deferred.swap(g_deferred);
        for (const QPointer<QObject>& object : deferred)
            delete object.data();
    }
}

bool LongJob::eventFilter(QObject* watched, QEvent* event)
{
    // Outside pump() the program's own event loop runs (the job is
    // between two calls, or it is over and its object not yet gone):
    // nothing is the job's.
    if (g_pumping == 0)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // A dialog or a menu that came up while the job ran (a question
        // of the job itself, or one opened meanwhile) takes its own Esc.
        QWidget* modal = QApplication::activeModalWidget();
        QWidget* popup = QApplication::activePopupWidget();
        if ((popup && popup != m_popup) || (modal && modal != m_modal))
            return QObject::eventFilter(watched, event);
        g_esc = true;
        return true;
    }
    if (event->type() == QEvent::Quit)
        g_quit = true;
    return QObject::eventFilter(watched, event);
}

void LongJob::pump()
{
    ++g_pumping;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    --g_pumping;
}

bool LongJob::escPressed() const
{
    return g_esc;
}

bool LongJob::takeEsc()
{
    const bool pressed = g_esc;
    g_esc = false;
    return pressed;
}

bool LongJob::quitRequested() const
{
    return g_quit;
}

bool LongJob::isRunning()
{
    return g_depth > 0;
}

void LongJob::deferDelete(QObject* object)
{
    if (!object)
        return;
    if (g_depth == 0) {
        delete object;
        return;
    }
    g_deferred.emplace_back(object);
}

void LongJob::latchEsc()
{
    g_esc = true;
}

} // namespace tarlon::framework
