#pragma once

// The menu bar as a person meets it: the entries of the menus it shows now,
// and a choice of one of them (the entry must be there and enabled, as it
// must be for a click).

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <functional>

namespace tarlon::test {

// The entry of the command in the shown menus (popups inside popups too);
// null when the menu bar shows none.
inline QAction* menuEntry(QMenuBar& bar, int command)
{
    const QString name = QString::number(command);
    std::function<QAction*(const QList<QAction*>&)> find = [&](const QList<QAction*>& actions) -> QAction* {
        for (QAction* action : actions) {
            if (QMenu* popup = action->menu()) {
                // A menu fills its numbered entries and states when it opens.
                emit popup->aboutToShow();
                if (QAction* found = find(popup->actions()))
                    return found;
            } else if (action->objectName() == name) {
                return action;
            }
        }
        return nullptr;
    };
    return find(bar.actions());
}

inline QAction* menuEntry(QMainWindow& window, int command)
{
    return menuEntry(*window.menuBar(), command);
}

// Chooses the entry; false when the menus do not show it or it is disabled.
template <typename Window>
inline bool chooseMenu(Window& window, int command)
{
    QAction* action = menuEntry(window, command);
    if (!action || !action->isEnabled())
        return false;
    action->trigger();
    return true;
}

} // namespace tarlon::test
