#include "framework/LongJob.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>

namespace tarlon::framework {

namespace {

// Shared by nested jobs: one latch, one list of deferred deletions.
int g_depth = 0;
bool g_esc = false;
bool g_quit = false;
std::vector<QPointer<QObject>> g_deferred;

} // namespace

LongJob::LongJob()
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
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        g_esc = true;
        return true;
    }
    if (event->type() == QEvent::Quit)
        g_quit = true;
    return QObject::eventFilter(watched, event);
}

void LongJob::pump()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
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
