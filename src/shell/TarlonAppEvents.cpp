// The application's idle pass and its message filter over the toolkit's
// event loop: the idle pass runs each time the loop has taken every pending
// event and is about to wait; the filter sees the input before the window
// it is for.

#include "shell/TarlonApp.h"

#include "framework/Workspace.h"
#include "shell/MainFrame.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QToolTip>

namespace tarlon::shell {

// Sees the input of the whole program before its window does.
class CTarlonApp::InputFilter : public QObject
{
public:
    explicit InputFilter(CTarlonApp& app)
        : m_app(app)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The splash goes when the first dialog comes: it stayed behind
        // the start's questions until its time was up.
        if (event->type() == QEvent::Show && m_app.splash() && watched != m_app.splash()
            && qobject_cast<QDialog*>(watched))
            m_app.EndSplash();
        if (event->type() == QEvent::Show)
            if (auto* dialog = qobject_cast<QDialog*>(watched); dialog && dialog->isWindow())
                fitTitle(*dialog);
        const FilteredInput input = kindOf(watched, event);
        if (input != FilteredInput::None)
            m_app.PreTranslateMessage(input, watched);
        return false;
    }

private:
    // A dialog as wide as its title with the program's name the desktop
    // adds to it, its title bar's buttons beside it ("Programm… — Tarlon"
    // was clipped). A message box sizes itself, the title included.
    static void fitTitle(QDialog& dialog)
    {
        if (qobject_cast<QMessageBox*>(&dialog) || dialog.windowTitle().isEmpty())
            return;
        QFont font = QApplication::font("QMdiSubWindowTitleBar");
        font.setBold(true);
        const QString shown = dialog.windowTitle() + QStringLiteral(" \u2014 ") + QGuiApplication::applicationDisplayName();
        const int needed = QFontMetrics(font).horizontalAdvance(shown) + kTitleBarButtons;
        if (dialog.width() < needed && (dialog.maximumWidth() >= needed))
            dialog.resize(needed, dialog.height());
    }
    // The icon and the buttons of a title bar, with their margins.
    static constexpr int kTitleBarButtons = 120;

    static FilteredInput kindOf(QObject* watched, QEvent* event)
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::Shortcut:
            return watched->isWidgetType() ? FilteredInput::KeyOrCommand : FilteredInput::None;
        case QEvent::Show:
            // A menu that opens.
            return qobject_cast<QMenu*>(watched) ? FilteredInput::KeyOrCommand : FilteredInput::None;
        case QEvent::MouseButtonPress: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const bool button = mouse->button() == Qt::LeftButton || mouse->button() == Qt::RightButton;
            return button && watched->isWidgetType() ? FilteredInput::MouseDown : FilteredInput::None;
        }
        default:
            return FilteredInput::None;
        }
    }

    CTarlonApp& m_app;
};

void CTarlonApp::InstallEventHandling()
{
    m_inputFilter = std::make_unique<InputFilter>(*this);
    qApp->installEventFilter(m_inputFilter.get());
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        m_idleConnection = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [this] { OnIdle(0); });
}

void CTarlonApp::RemoveEventHandling()
{
    QObject::disconnect(m_idleConnection);
    if (m_inputFilter)
        qApp->removeEventFilter(m_inputFilter.get());
    m_inputFilter.reset();
}

void CTarlonApp::PreTranslateMessage(FilteredInput input, const QObject* target)
{
    // A key, a command or a menu hides the tips at once; the bars close
    // their group bars as they see fit.
    if (input == FilteredInput::KeyOrCommand)
        QToolTip::hideText();
    m_inputObservers.notify(input, target);
}

bool CTarlonApp::OnIdle(int count)
{
    CMainFrame* frame = mainFrame();
    if (count != 0 || !frame)
        return false;
    // The program comparison, which keeps its own window active, is not
    // part of the program yet.
    const bool comparisonRunning = false;
    QWidget* active = QApplication::activeWindow();
    if (active != m_activationAskedFrom)
        m_activationAskedFrom = nullptr;
    const bool modalUp = QApplication::activeModalWidget() != nullptr;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window == frame || window->parentWidget() != frame || !window->isVisible())
            continue;
        FloatingWindowState state;
        state.active = active == window;
        state.ownsActive = active && active != window && window->isAncestorOf(active);
        state.dialog = modalUp || qobject_cast<QDialog*>(window);
        state.askedBefore = active && active == m_activationAskedFrom;
        if (ReturnActivationToMain(state, QWidget::mouseGrabber() != nullptr, comparisonRunning)) {
            frame->activateWindow();
            m_activationAskedFrom = active;
        }
    }
    // The states of the commands, for the menus, bars and keys.
    frame->workspace().updateCommandStates();
    return false;
}

} // namespace tarlon::shell
