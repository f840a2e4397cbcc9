/*
 * Routes help requests from the windows to one handler that the application installs. Dialogs
 * reach it through an F1 shortcut, the context help mode through an event filter on the whole
 * application that turns the next click into a request. The filter and the question cursor are set
 * and removed together, with one flag guarding both.
 */
#include "tessik/window/HelpRequest.h"

#include "tessik/app/TessikHelp.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QToolButton>
#include <QShortcut>

namespace tarlon::tessik {

namespace {
HelpHandler& handler()
{
    static HelpHandler current;
    return current;
}
} // namespace

void setHelpHandler(HelpHandler h)
{
    handler() = std::move(h);
}

// Without a handler the request is dropped silently.
void requestHelp(uint32_t id, int command)
{
    if (handler())
        handler()(id, command);
}

void addDialogHelp(QDialog& dialog, uint32_t id)
{
    // The shortcut is a child of the dialog and ends with it; the lambda captures the id by value.
    auto* key = new QShortcut(QKeySequence(Qt::Key_F1), &dialog);
    key->setContext(Qt::WindowShortcut);
    QObject::connect(key, &QShortcut::activated, &dialog, [id] { requestHelp(help::resource(id), help::kContext); });
}

class ContextHelpMode::Filter : public QObject
{
public:
    explicit Filter(IdOf idOf)
        : m_idOf(std::move(idOf))
    {
    }
    ~Filter() override { stop(); }

    void start()
    {
        // Override cursors form a stack: a second start would push another one that the single
        // restore in stop() could not remove.
        if (m_active)
            return;
        m_active = true;
        QApplication::setOverrideCursor(Qt::WhatsThisCursor);
        qApp->installEventFilter(this);
    }
    bool active() const { return m_active; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The windows hand their events on to the widgets, where they count.
        if (!watched->isWidgetType())
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            // The id is found and the mode ended before help is asked for, so anything the handler
            // opens gets its events and the normal cursor. Returning true keeps the press from the
            // widget.
            const uint32_t id = idOf(static_cast<QWidget*>(watched));
            stop();
            requestHelp(id, help::kContext);
            return true;
        }
        // Swallowed while the mode is on, without ending it.
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            return true;
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
                stop();
                return true;
            }
            return false;
        default:
            return false;
        }
    }

private:
    uint32_t idOf(QWidget* hit) const
    {
        // A tool button counts by its action's object name if that is a number: "100" gives 65536
        // + 100 = 65636. Other names fall through to the caller's function, and without one the id
        // is 0.
        if (auto* button = qobject_cast<QToolButton*>(hit); button && button->defaultAction()) {
            bool number = false;
            const uint32_t command = button->defaultAction()->objectName().toUInt(&number);
            if (number)
                return help::kCommandBase + command;
        }
        return m_idOf ? m_idOf(hit) : 0;
    }
    void stop()
    {
        if (!m_active)
            return;
        m_active = false;
        qApp->removeEventFilter(this);
        QApplication::restoreOverrideCursor();
    }

    IdOf m_idOf;
    bool m_active = false;
};

ContextHelpMode::ContextHelpMode(IdOf idOf)
    : m_filter(new Filter(std::move(idOf)))
{
}

ContextHelpMode::~ContextHelpMode()
{
    // The filter has no Qt parent, so it is deleted here; its destructor ends a mode that is still
    // on.
    delete m_filter;
}

void ContextHelpMode::start()
{
    m_filter->start();
}

bool ContextHelpMode::active() const
{
    return m_filter->active();
}

} // namespace tarlon::tessik
