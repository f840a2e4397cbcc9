#pragma once

// Commands by number. A command goes along a chain of targets (the active
// view, its document, the frame, the application) until one handles it;
// whether it is enabled and checked is asked along the same chain, from
// rules that look at the current state, each time the state may have
// changed. Commands can be posted: they then run from the event queue after
// what runs now has returned, so that a dialog is closed before the command
// that follows it.

#include <QObject>

#include <functional>
#include <map>
#include <optional>
#include <vector>

class QAction;

namespace tarlon::framework {

struct CommandState
{
    bool enabled = true;
    std::optional<bool> checked; // no value: the command has no check mark
};

// One link of the chain.
class CommandTarget
{
public:
    virtual ~CommandTarget() = default;
    // True when the target carried the command out.
    virtual bool onCommand(int id) = 0;
    // True when the target decided the command's state.
    virtual bool onUpdateCommand(int id, CommandState& state) = 0;
};

// A target made of a table: per command a handler and the rules for its
// state.
class CommandTable : public CommandTarget
{
public:
    using Handler = std::function<void()>;
    using Rule = std::function<bool()>;

    // enabled: no rule means always enabled; checked: no rule means no
    // check mark.
    void add(int id, Handler handler, Rule enabled = {}, Rule checked = {});
    // A command whose state this table decides but whose handler is
    // elsewhere (or that is only disabled here).
    void addRule(int id, Rule enabled, Rule checked = {});
    bool has(int id) const { return m_entries.count(id) != 0; }

    bool onCommand(int id) override;
    bool onUpdateCommand(int id, CommandState& state) override;

private:
    struct Entry
    {
        Handler handler;
        Rule enabled;
        Rule checked;
    };
    std::map<int, Entry> m_entries;
};

// Routes commands along the chain that the owner supplies, keeps the
// actions of menus and tool bars in step with the commands' states, and
// posts commands through the event queue.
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

    // An action that triggers the command; its enabled and checked state
    // follow the command's state at every updateActions().
    void bind(int id, QAction* action);
    QAction* action(int id) const;
    void updateActions();

signals:
    void commandExecuted(int id);

private:
    Chain m_chain;
    std::map<int, QAction*> m_actions;
};

} // namespace tarlon::framework
