#pragma once

// The router of commands for windows: it walks the chain of command targets
// (framework/CommandTable.h) that its owner supplies, keeps the actions of
// menus, keys, tool bars and function keys in step with the commands'
// states, and posts commands through the event queue, so that they run
// after what runs now has returned (a dialog is closed before the command
// that follows it).
//
// One command id has one action: menus, tool bars and keys that show the
// same command share it, so that a rule enables or checks all of them.

#include "framework/CommandTable.h"

#include <QObject>

#include <map>
#include <vector>

class QAction;

namespace tarlon::framework {

class CommandRouter : public QObject
{
    Q_OBJECT
public:
    using Chain = std::function<std::vector<CommandTarget*>()>;

    explicit CommandRouter(QObject* parent = nullptr);

    void setChain(Chain chain) { m_chain = std::move(chain); }

    // Carries the command out now, when it is enabled; false when it is not
    // enabled or no target handled it.
    bool execute(int id);
    // Carries the command out from the event queue.
    void post(int id);
    CommandState state(int id) const;

    // The command's own action, made on first use and owned by the router.
    QAction* actionFor(int id);
    // A further action that triggers the command; its enabled and checked
    // state follow the command's state at every updateActions().
    void bind(int id, QAction* action);
    // The command's action (its own, else the first bound); null when none.
    QAction* action(int id) const;
    // Every command id with an action.
    std::vector<int> commandIds() const;
    void updateActions();

signals:
    void commandExecuted(int id);

private:
    Chain m_chain;
    std::multimap<int, QAction*> m_actions;
    std::map<int, QAction*> m_own;
};

// A command's prompt in the status bar and its tip from the string of the
// command's id in the current pack, "prompt\ntip" (the prompt alone serves
// as both).
void setCommandPrompt(QAction* action, int command);

} // namespace tarlon::framework
