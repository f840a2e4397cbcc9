#pragma once

// The routes a person takes through a window's menus and frames in a GUI
// test: a menu entry chosen by clicking its titles in the menu bar and its
// submenus, and a child window closed by the close button of its title bar.

#include <QApplication>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTest>

#include <initializer_list>

namespace tarlon::test {

// The text of an entry as a person reads it: without the mnemonic's '&'
// and without the key shown after a tab.
inline QString readText(const QAction* action)
{
    QString text = action->text();
    text = text.left(text.indexOf(QLatin1Char('\t')) < 0 ? text.size() : text.indexOf(QLatin1Char('\t')));
    return text.remove(QLatin1Char('&'));
}

inline QAction* entryNamed(const QList<QAction*>& actions, const QString& text)
{
    for (QAction* action : actions)
        if (readText(action) == text)
            return action;
    return nullptr;
}

// Clicks the titles in the menu bar and the submenus, then the entry; false
// when one of them is missing or disabled. The entry's command runs before
// this returns.
inline bool chooseMenu(QMainWindow& window, std::initializer_list<QString> path)
{
    QMenuBar* bar = window.menuBar();
    auto step = path.begin();
    QAction* title = entryNamed(bar->actions(), *step);
    if (!title || !title->menu())
        return false;
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(title).center());
    QMenu* menu = title->menu();
    if (!QTest::qWaitForWindowExposed(menu))
        return false;
    for (++step; step != path.end(); ++step) {
        QAction* entry = entryNamed(menu->actions(), *step);
        if (!entry || !entry->isEnabled()) {
            menu->close();
            bar->setActiveAction(nullptr);
            return false;
        }
        const QPoint at = menu->actionGeometry(entry).center();
        if (!entry->menu()) {
            QTest::mouseClick(menu, Qt::LeftButton, {}, at);
            return std::next(step) == path.end();
        }
        // A submenu opens while the pointer rests on its entry.
        QTest::mouseMove(menu, at);
        QTest::mouseClick(menu, Qt::LeftButton, {}, at);
        menu = entry->menu();
        if (!QTest::qWaitFor([menu] { return menu->isVisible(); }, 1000) || !QTest::qWaitForWindowExposed(menu))
            return false;
    }
    return false;
}

// A part of a child window's title bar (its close button).
inline QRect titleBarPart(QMdiSubWindow& frame, QStyle::SubControl part)
{
    QStyleOptionTitleBar option;
    option.initFrom(&frame);
    option.subControls = QStyle::SC_All;
    option.titleBarFlags = frame.windowFlags();
    option.titleBarState = frame.windowState();
    option.rect = QRect(0, 0, frame.width(), frame.style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, &frame));
    return frame.style()->subControlRect(QStyle::CC_TitleBar, &option, part, &frame);
}

inline void clickTitleBarPart(QMdiSubWindow& frame, QStyle::SubControl part)
{
    const QPoint at = titleBarPart(frame, part).center();
    // The frame knows the part under the pointer from its moves.
    QTest::mouseMove(&frame, at);
    QTest::mouseClick(&frame, Qt::LeftButton, {}, at);
    QApplication::processEvents();
}

// The close button of a child window's title bar, clicked.
inline void clickCloseButton(QMdiSubWindow& frame)
{
    clickTitleBarPart(frame, QStyle::SC_TitleBarCloseButton);
    // The window goes once the event loop deletes it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace tarlon::test
