#pragma once

// Closes a document window as a person does: a click on the close button
// of its title bar, or, while it is maximized, on the close button that the
// main window's menu bar shows in its corner.

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStyle>
#include <QStyleOptionComplex>
#include <QStyleOptionTitleBar>
#include <QTest>

namespace tarlon::test {

// Moves onto the point first (the window picks the button under the mouse
// from its moves), then presses and releases there; the press comes later
// than a double click would, so that two windows closed at one place in
// turn are two clicks.
inline void clickAt(QWidget* widget, QPoint at)
{
    QTest::mouseMove(widget, at);
    QTest::mousePress(widget, Qt::LeftButton, {}, at, QApplication::doubleClickInterval() + 10);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
}

// False when the window shows no close button a person could click.
inline bool clickCloseBox(QMdiSubWindow* window)
{
    if (!window || !window->isVisible())
        return false;
    if (window->isMaximized()) {
        QMainWindow* main = nullptr;
        for (QWidget* w = window->parentWidget(); w && !main; w = w->parentWidget())
            main = qobject_cast<QMainWindow*>(w);
        QWidget* corner = main ? main->menuBar()->cornerWidget(Qt::TopRightCorner) : nullptr;
        if (!corner || !corner->isVisible())
            return false;
        // The corner holds the minimize, restore and close buttons.
        QWidget* controls = corner->findChildren<QWidget*>().value(0, corner);
        QStyleOptionComplex option;
        option.initFrom(controls);
        option.subControls = QStyle::SC_MdiMinButton | QStyle::SC_MdiNormalButton | QStyle::SC_MdiCloseButton;
        const QRect box = controls->style()->subControlRect(QStyle::CC_MdiControls, &option,
            QStyle::SC_MdiCloseButton, controls);
        if (!box.isValid())
            return false;
        clickAt(controls, box.center());
        return true;
    }
    QStyleOptionTitleBar option;
    option.initFrom(window);
    option.titleBarFlags = window->windowFlags();
    option.titleBarState = int(window->windowState());
    option.subControls = QStyle::SC_All;
    option.text = window->windowTitle();
    const int height = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, window);
    option.rect = QRect(0, 0, window->width(), height);
    const QRect box
        = window->style()->subControlRect(QStyle::CC_TitleBar, &option, QStyle::SC_TitleBarCloseButton, window);
    if (!box.isValid())
        return false;
    clickAt(window, box.center());
    return true;
}

} // namespace tarlon::test
