#pragma once

// The routes a person takes through a Qt window, for GUI tests: a menu
// entry chosen by clicks on the menu bar and its menus (by the texts they
// show), a tool-bar button clicked, keys pressed on the widget with the
// focus, cells and rows clicked, a document window closed by the close
// button of its title bar (or of the menu bar's corner while it fills the
// area); an entry also found by its command, the menus opened one by one. Nothing here calls into the program: it sends
// mouse and key events to the widgets a person sees. Modal windows that a
// click brings up are answered by a DialogClicker set up before the click.

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComplex>
#include <QStyleOptionTitleBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <functional>

namespace tarlon::test {

// The text of a menu entry or button as a person reads it: without the
// mnemonic marks and without the key after the tab.
inline QString shownText(QString text)
{
    const qsizetype tab = text.indexOf(QLatin1Char('\t'));
    if (tab >= 0)
        text.truncate(tab);
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        out += text[i];
    }
    return out.trimmed();
}

// The mouse moved onto a point of a widget (QTest moves only the cursor
// while no button is down, which a widget does not see when the cursor was
// there already).
inline void hover(QWidget& widget, QPoint at)
{
    QMouseEvent move(QEvent::MouseMove, at, widget.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &move);
}

// Pumps the events until a condition holds, for at most a few seconds.
inline bool waitUntil(const std::function<bool()>& holds, int ms = 3000)
{
    QElapsedTimer clock;
    clock.start();
    while (!holds()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

// The window a person clicks or types into is the active one, as the
// desktop makes it (the offscreen platform leaves a closed menu or dialog
// the active window, and the keys and focus of the window would not work).
inline void giveActivation(QWidget& window)
{
    // A window that closed, or one behind a modal window (or a modal window
    // that is no longer the one in front), cannot become the active one:
    // waiting for it only cost the whole wait. It may close or fall behind
    // while it is waited for.
    const auto futile = [&window] {
        QWidget* const modal = QApplication::activeModalWidget();
        return !window.isVisible() || (modal ? modal != &window : window.isModal());
    };
    if (futile() || QApplication::activePopupWidget() || QApplication::activeWindow() == &window)
        return;
    window.activateWindow();
    waitUntil([&window, &futile] { return QApplication::activeWindow() == &window || futile(); });
}

// Moves onto the point first (a window picks the button under the mouse
// from its moves), then presses and releases there; the press comes later
// than a double click would, so that two windows closed at one place in
// turn are two clicks, not a double click. A mouse that arrives somewhere
// sends more than one move, and a document window needs them: after a
// click on its title the first move only ends the dragging state, and the
// button under the mouse is taken from the next one (with a single move the
// click on the close button after a click on the title did nothing).
inline void clickAt(QWidget& widget, QPoint at)
{
    hover(widget, at);
    hover(widget, at);
    QTest::mousePress(&widget, Qt::LeftButton, {}, at, QApplication::doubleClickInterval() + 10);
    QTest::mouseRelease(&widget, Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
}

// A menu of a menu bar opened by a click on its title; null when the bar
// shows no such title.
inline QMenu* openMenu(QMenuBar& bar, const QString& title)
{
    for (QAction* top : bar.actions()) {
        if (!top->menu() || !top->isVisible() || shownText(top->text()) != title)
            continue;
        const QRect place = bar.actionGeometry(top);
        if (place.isEmpty())
            return nullptr;
        if (!top->menu()->isVisible())
            QTest::mouseClick(&bar, Qt::LeftButton, {}, place.center());
        return waitUntil([&] { return top->menu()->isVisible(); }) ? top->menu() : nullptr;
    }
    return nullptr;
}

// A click on an entry of an open menu: a submenu opens (and is given back,
// null when it did not open), a command runs.
inline QMenu* clickEntry(QMenu& menu, QAction& entry)
{
    const QPoint at = menu.actionGeometry(&entry).center();
    hover(menu, at);
    // The submenu is known before the click: the command of an entry may
    // rebuild the menus.
    QPointer<QMenu> sub = entry.menu();
    QTest::mouseClick(&menu, Qt::LeftButton, {}, at);
    if (!sub) {
        QCoreApplication::processEvents();
        return nullptr;
    }
    return waitUntil([&] { return sub && sub->isVisible(); }) ? sub.data() : nullptr;
}

// The entry of an open menu that shows a text.
inline QAction* entryOf(QMenu& menu, const QString& text)
{
    for (QAction* a : menu.actions())
        if (!a->isSeparator() && a->isVisible() && shownText(a->text()) == text)
            return a;
    return nullptr;
}

// Esc until no menu is open.
inline void closeMenus()
{
    for (int k = 0; k < 8 && QApplication::activePopupWidget(); ++k) {
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        QCoreApplication::processEvents();
    }
}

// Chooses an entry through a menu bar: the menu's title clicked, then each
// submenu and the entry itself clicked where it shows. False, with the
// menus closed again by Esc, when an entry is not there or is not enabled
// (what was missing in *missing, when given). A modal window the entry
// opens is answered by a DialogClicker set up before; it runs before this
// returns.
inline bool chooseRoute(QMenuBar& bar, const QStringList& path, QString* missing = nullptr)
{
    auto fail = [&](const QString& what) {
        if (missing)
            *missing = what;
        closeMenus();
        return false;
    };
    if (missing)
        missing->clear();
    if (path.size() < 2)
        return fail(path.value(0));
    QMenu* menu = openMenu(bar, path.front());
    if (!menu)
        return fail(path.front());
    for (qsizetype k = 1; k < path.size(); ++k) {
        QAction* entry = entryOf(*menu, path[k]);
        if (!entry || !entry->isEnabled())
            return fail(path[k] + (entry ? QStringLiteral(" (disabled)") : QString()));
        if (!entry->menu()) {
            if (k + 1 < path.size())
                return fail(path[k + 1]);
            clickEntry(*menu, *entry);
            return true;
        }
        menu = clickEntry(*menu, *entry);
        if (!menu)
            return fail(path[k] + QStringLiteral(" (did not open)"));
    }
    return fail(path.back() + QStringLiteral(" (a menu, not an entry)"));
}

namespace detail {
// Looks through an open menu for the entry of a command, each submenu
// opened by a click on its entry and closed again by Esc when the entry is
// not in it.
inline bool findCommand(QMenu& menu, const QString& command, QStringList& path, int depth)
{
    for (QAction* a : menu.actions()) {
        if (a->isSeparator() || !a->isVisible())
            continue;
        if (!a->menu()) {
            if (a->objectName() == command) {
                path << shownText(a->text());
                return true;
            }
            continue;
        }
        if (depth >= 4 || !a->isEnabled())
            continue;
        if (QMenu* sub = clickEntry(menu, *a)) {
            path << shownText(a->text());
            if (findCommand(*sub, command, path, depth + 1))
                return true;
            path.removeLast();
            QTest::keyClick(sub, Qt::Key_Escape);
            QCoreApplication::processEvents();
        }
    }
    return false;
}
} // namespace detail

// The route to the entry of a command (its button id) as a person finds it:
// each menu of the bar opened by a click on its title, its submenus by
// clicks on their entries, until the entry shows; the menus closed again.
// Empty when the menus do not show the entry.
inline QStringList routeTo(QMenuBar& bar, int command)
{
    const QString name = QString::number(command);
    for (QAction* top : bar.actions()) {
        if (!top->menu() || !top->isVisible())
            continue;
        const QString title = shownText(top->text());
        QStringList path { title };
        QMenu* menu = openMenu(bar, title);
        const bool found = menu && detail::findCommand(*menu, name, path, 0);
        closeMenus();
        if (found)
            return path;
    }
    return {};
}

// Chooses the entry of a command through the menu bar, found and clicked
// as routeTo() finds it; false when the menus do not show it enabled.
inline bool chooseCommand(QMenuBar& bar, int command)
{
    const QStringList route = routeTo(bar, command);
    return !route.isEmpty() && chooseRoute(bar, route);
}

// Closes a document window by the close button of its title bar (its own,
// or the one beside the menu bar while it fills the area); false when the
// window shows no close button.
inline bool clickCloseButton(QMdiSubWindow& window)
{
    if (!window.isVisible())
        return false;
    giveActivation(*window.window());
    if (window.isMaximized()) {
        // The maximized window's buttons stand in the menu bar's corner.
        QMainWindow* frame = nullptr;
        for (QWidget* w = window.parentWidget(); w && !frame; w = w->parentWidget())
            frame = qobject_cast<QMainWindow*>(w);
        QWidget* corner = frame ? frame->menuBar()->cornerWidget(Qt::TopRightCorner) : nullptr;
        if (!corner || !corner->isVisible())
            return false;
        // The corner holds the minimize, restore and close buttons.
        QWidget* controls = corner->findChildren<QWidget*>().value(0, corner);
        QStyleOptionComplex opt;
        opt.initFrom(controls);
        opt.subControls = QStyle::SC_MdiMinButton | QStyle::SC_MdiNormalButton | QStyle::SC_MdiCloseButton;
        QRect close = controls->style()->subControlRect(QStyle::CC_MdiControls, &opt, QStyle::SC_MdiCloseButton, controls);
        if (close.isEmpty())
            close = QRect(controls->width() - controls->height(), 0, controls->height(), controls->height());
        clickAt(*controls, close.center());
        return true;
    }
    QStyleOptionTitleBar opt;
    opt.initFrom(&window);
    opt.subControls = QStyle::SC_All;
    opt.titleBarFlags = window.windowFlags();
    opt.titleBarState = int(window.windowState());
    opt.text = window.windowTitle();
    opt.icon = window.windowIcon();
    if (window.isActiveWindow())
        opt.state |= QStyle::State_Active;
    QStyle* style = window.style();
    const int border = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, &window);
    const int height = style->pixelMetric(QStyle::PM_TitleBarHeight, &opt, &window);
    opt.rect = QRect(border, border, window.width() - 2 * border, height);
    const QRect close = style->subControlRect(QStyle::CC_TitleBar, &opt, QStyle::SC_TitleBarCloseButton, &window);
    if (close.isEmpty() || !(window.windowFlags() & Qt::WindowSystemMenuHint))
        return false;
    clickAt(window, close.center());
    return true;
}
inline bool clickCloseButton(QMdiSubWindow* window)
{
    return window && clickCloseButton(*window);
}

class Person
{
public:
    explicit Person(QMainWindow& window)
        : m_window(window)
        , m_alive(&window)
    {
    }

    // A menu of the bar opened by a click on its title.
    QMenu* openMenu(const QString& title) { return test::openMenu(*m_window.menuBar(), title); }

    // Chooses an entry through the menu bar (see chooseRoute()); the main
    // window is the active one again after it.
    bool choose(const QStringList& path)
    {
        const bool chosen = chooseRoute(*m_window.menuBar(), path, &missing);
        if (chosen)
            activate();
        return chosen;
    }
    bool choose(std::initializer_list<const char*> path)
    {
        QStringList texts;
        for (const char* text : path)
            texts << QString::fromUtf8(text);
        return choose(texts);
    }
    // The entry of a command, found in the menus and chosen by clicks.
    bool chooseCommand(int command)
    {
        const QStringList route = routeTo(*m_window.menuBar(), command);
        missing = route.isEmpty() ? QStringLiteral("command %1").arg(command) : QString();
        return !route.isEmpty() && choose(route);
    }
    // What choose() did not find (for the failure's message).
    QString missing;

    static QMenu* clickEntry(QMenu& menu, QAction& entry) { return test::clickEntry(menu, entry); }
    static QAction* entryOf(QMenu& menu, const QString& text) { return test::entryOf(menu, text); }
    static void closeMenus() { test::closeMenus(); }

    // Clicks the button of a tool bar whose tip (its first line) reads the
    // text.
    bool clickToolButton(QToolBar& bar, const QString& tip)
    {
        // The bar's own buttons, or those of a widget on it that shows
        // actions (the main frame's wrapping button rows).
        for (QToolButton* button : bar.findChildren<QToolButton*>()) {
            QAction* action = button->defaultAction();
            if (!action || action->toolTip().section(QLatin1Char('\n'), 0, 0) != tip)
                continue;
            // A bar too short for its buttons shows the rest after a click
            // on its extension button.
            auto* more = bar.findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
            waitUntil([&] { return button->isVisible() || (more && more->isVisible()); }, 1000);
            if (!button->isVisible()) {
                if (!more || !more->isVisible())
                    return false;
                QTest::mouseClick(more, Qt::LeftButton);
                if (!waitUntil([button] { return button->isVisible(); }))
                    return false;
            }
            if (!button->isEnabled())
                return false;
            activate();
            QTest::mouseClick(button, Qt::LeftButton);
            QCoreApplication::processEvents();
            activate();
            return true;
        }
        return false;
    }

    // The widget a key goes to: the focus of the modal window, when one is
    // up, or of the main window (the window a person types into, also
    // while the platform has not told the program yet that it is active).
    QWidget* keyTarget() const
    {
        if (QWidget* popup = QApplication::activePopupWidget())
            return popup;
        QWidget* window = QApplication::activeModalWidget();
        if (!window)
            window = &m_window;
        QWidget* focus = window->focusWidget();
        return focus ? focus : window;
    }

    // The window a person types into is the active one, as the desktop
    // makes it: the modal window when one is up, the main window otherwise.
    void activate()
    {
        if (QWidget* window = QApplication::activeModalWidget())
            giveActivation(*window);
        else if (m_alive && m_window.isVisible())
            giveActivation(m_window);
    }

    // A key pressed on the widget with the focus.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        activate();
        QTest::keyClick(keyTarget(), key, modifiers);
        QCoreApplication::processEvents();
    }
    // A text typed key by key, each key to the widget that has the focus
    // when it is pressed (a key may open an editor that takes the next).
    void type(const QString& text)
    {
        activate();
        for (QChar c : text) {
            QTest::keyClicks(keyTarget(), QString(c));
            QCoreApplication::processEvents();
        }
    }

    // A click (or a double click) on a cell of a table or list.
    static bool clickCell(QAbstractItemView& view, const QModelIndex& cell, bool twice = false)
    {
        giveActivation(*view.window());
        view.scrollTo(cell);
        const QRect place = view.visualRect(cell);
        if (place.isEmpty())
            return false;
        if (twice)
            doubleClick(*view.viewport(), place.center());
        else
            QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, place.center());
        QCoreApplication::processEvents();
        return true;
    }

    // A click (or a double click) on what the window shows at a point of a
    // widget: the widget lying on top there takes it (the frozen columns of
    // a table lie over its cells). The widget clicked, null for none.
    static QWidget* clickShown(QWidget& widget, QPoint at, bool twice = false)
    {
        QWidget* top = widget.window();
        giveActivation(*top);
        const QPoint inTop = widget.mapTo(top, at);
        QWidget* hit = top->childAt(inTop);
        if (!hit)
            return nullptr;
        const QPoint there = hit->mapFrom(top, inTop);
        if (twice)
            doubleClick(*hit, there);
        else
            QTest::mouseClick(hit, Qt::LeftButton, {}, there);
        QCoreApplication::processEvents();
        return hit;
    }

    // Clicks on the arrow at the end of a scroll bar (right or bottom)
    // until the bar stands at its end; false when it does not get there.
    static bool clickScrollArrowToEnd(QScrollBar& bar)
    {
        const bool across = bar.orientation() == Qt::Horizontal;
        const int thick = across ? bar.height() : bar.width();
        const QPoint arrow = across ? QPoint(bar.width() - thick / 2, thick / 2) : QPoint(thick / 2, bar.height() - thick / 2);
        for (int click = 0; click < 1000 && bar.value() < bar.maximum(); ++click) {
            QTest::mouseClick(&bar, Qt::LeftButton, {}, arrow);
            QCoreApplication::processEvents();
        }
        return bar.maximum() > 0 && bar.value() == bar.maximum();
    }

    // A double click as the mouse gives it: press, release, the double
    // click's press, release.
    static void doubleClick(QWidget& widget, QPoint at)
    {
        QTest::mouseClick(&widget, Qt::LeftButton, {}, at);
        QTest::mouseDClick(&widget, Qt::LeftButton, {}, at);
        QTest::mouseRelease(&widget, Qt::LeftButton, {}, at);
    }

    // The row of a table whose column shows a text, or -1.
    static int rowShowing(const QAbstractItemView& view, int column, const QString& text)
    {
        const QAbstractItemModel* model = view.model();
        for (int row = 0; model && row < model->rowCount(); ++row)
            if (model->index(row, column).data().toString().trimmed() == text)
                return row;
        return -1;
    }

    // A click on the title of a document window (beside its buttons): it
    // becomes the active window.
    static bool clickTitle(QMdiSubWindow& window)
    {
        if (window.isMaximized() || !window.isVisible())
            return false;
        giveActivation(*window.window());
        const int height = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
        const QPoint at(window.width() / 3, height / 2 + 1);
        QTest::mouseClick(&window, Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
        return true;
    }

    static bool clickCloseButton(QMdiSubWindow& window) { return test::clickCloseButton(window); }
    static bool clickCloseButton(QMdiSubWindow* window) { return test::clickCloseButton(window); }

private:
    QMainWindow& m_window;
    // Null once the window went, hidden once it closed (File, Exit).
    QPointer<QMainWindow> m_alive;
};

} // namespace tarlon::test
