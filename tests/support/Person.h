#pragma once

// The routes a person takes through a Qt window, for GUI tests: a menu
// entry chosen by clicks on the menu bar and its menus (by the texts they
// show), a tool-bar button clicked, keys pressed on the widget with the
// focus, cells and rows clicked, a document window closed by the close
// button of its title bar. Nothing here calls into the program: it sends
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
#include <QStyle>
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
    if (QApplication::activePopupWidget() || QApplication::activeWindow() == &window)
        return;
    window.activateWindow();
    waitUntil([&window] { return QApplication::activeWindow() == &window; });
}

class Person
{
public:
    explicit Person(QMainWindow& window)
        : m_window(window)
        , m_alive(&window)
    {
    }

    // The entries of a menu of the bar as they show when it opens (the menu
    // is closed again): the plain texts of the enabled ones.
    QMenu* openMenu(const QString& title)
    {
        QMenuBar* bar = m_window.menuBar();
        for (QAction* top : bar->actions()) {
            if (!top->menu() || shownText(top->text()) != title)
                continue;
            const QRect place = bar->actionGeometry(top);
            if (place.isEmpty())
                return nullptr;
            if (!top->menu()->isVisible())
                QTest::mouseClick(bar, Qt::LeftButton, {}, place.center());
            return waitUntil([&] { return top->menu()->isVisible(); }) ? top->menu() : nullptr;
        }
        return nullptr;
    }

    // Chooses an entry through the menu bar: the menu's title clicked, then
    // each submenu and the entry itself clicked where it shows. False, with
    // the menus closed again by Esc, when an entry is not there or is not
    // enabled. A modal window the entry opens is answered by a
    // DialogClicker set up before.
    bool choose(const QStringList& path)
    {
        missing.clear();
        if (path.size() < 2)
            return false;
        QMenu* menu = openMenu(path.front());
        if (!menu) {
            missing = path.front();
            return false;
        }
        for (qsizetype k = 1; k < path.size(); ++k) {
            QAction* entry = entryOf(*menu, path[k]);
            if (!entry || !entry->isEnabled()) {
                missing = path[k] + (entry ? QStringLiteral(" (disabled)") : QString());
                closeMenus();
                return false;
            }
            if (!entry->menu()) {
                clickEntry(*menu, *entry);
                activate();
                return true;
            }
            menu = clickEntry(*menu, *entry);
            if (!menu) {
                missing = path[k] + QStringLiteral(" (did not open)");
                closeMenus();
                return false;
            }
        }
        closeMenus();
        return false;
    }
    bool choose(std::initializer_list<const char*> path)
    {
        QStringList texts;
        for (const char* text : path)
            texts << QString::fromUtf8(text);
        return choose(texts);
    }
    // What choose() did not find (for the failure's message).
    QString missing;

    // A click on an entry of an open menu: a submenu opens (and is given
    // back, null when it did not open), a command runs.
    static QMenu* clickEntry(QMenu& menu, QAction& entry)
    {
        const QPoint at = menu.actionGeometry(&entry).center();
        hover(menu, at);
        QTest::mouseClick(&menu, Qt::LeftButton, {}, at);
        if (!entry.menu()) {
            QCoreApplication::processEvents();
            return nullptr;
        }
        return waitUntil([&] { return entry.menu()->isVisible(); }) ? entry.menu() : nullptr;
    }

    // The entry of an open menu that shows a text.
    static QAction* entryOf(QMenu& menu, const QString& text)
    {
        for (QAction* a : menu.actions())
            if (!a->isSeparator() && a->isVisible() && shownText(a->text()) == text)
                return a;
        return nullptr;
    }

    // Esc until no menu is open.
    static void closeMenus()
    {
        for (int k = 0; k < 8 && QApplication::activePopupWidget(); ++k) {
            QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
            QCoreApplication::processEvents();
        }
    }

    // Clicks the button of a tool bar whose tip (its first line) reads the
    // text.
    bool clickToolButton(QToolBar& bar, const QString& tip)
    {
        for (QAction* action : bar.actions()) {
            auto* button = qobject_cast<QToolButton*>(bar.widgetForAction(action));
            if (!button || action->toolTip().section(QLatin1Char('\n'), 0, 0) != tip)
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
        else if (m_alive)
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

    // Closes a document window by the close button of its title bar (its
    // own, or the one beside the menu bar while it fills the area); false
    // when the window has no close button shown.
    static bool clickCloseButton(QMdiSubWindow& window)
    {
        giveActivation(*window.window());
        if (window.isMaximized()) {
            // The maximized window's buttons stand in the menu bar's corner.
            QMdiArea* area = window.mdiArea();
            auto* frame = area ? qobject_cast<QMainWindow*>(area->window()) : nullptr;
            QWidget* corner = frame ? frame->menuBar()->cornerWidget(Qt::TopRightCorner) : nullptr;
            if (!corner || !corner->isVisible())
                return false;
            QStyleOptionComplex opt;
            opt.initFrom(corner);
            opt.subControls = QStyle::SC_MdiCloseButton;
            QRect close = corner->style()->subControlRect(QStyle::CC_MdiControls, &opt, QStyle::SC_MdiCloseButton, corner);
            if (close.isEmpty())
                close = QRect(corner->width() - corner->height(), 0, corner->height(), corner->height());
            hover(*corner, close.center());
            QTest::mouseClick(corner, Qt::LeftButton, {}, close.center());
            QCoreApplication::processEvents();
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
        hover(window, close.center());
        QTest::mouseClick(&window, Qt::LeftButton, {}, close.center());
        QCoreApplication::processEvents();
        return true;
    }

private:
    QMainWindow& m_window;
    // Null once the window went (File, Exit).
    QPointer<QMainWindow> m_alive;
};

} // namespace tarlon::test
