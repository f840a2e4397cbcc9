#pragma once

// Commands by number, without windows. A command goes along a chain of
// targets (the active view, its document, the frame, the application) until
// one handles it; whether it is enabled and checked is asked along the same
// chain, from rules that look at the current state, each time the state may
// have changed. The router that walks the chain for menus, keys and tool
// bars is framework/Commands.h; the tables here can be driven by a test
// without a display.

#include <functional>
#include <map>
#include <optional>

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
    // The same handler and rules for the ids first..last; the handler gets
    // the id.
    void addRange(int first, int last, std::function<void(int)> handler, Rule enabled = {});
    // A command whose state this table decides but whose handler is
    // elsewhere (or that is only disabled here).
    void addRule(int id, Rule enabled, Rule checked = {});
    bool has(int id) const { return m_entries.count(id) != 0; }

    bool onCommand(int id) override;
    bool onUpdateCommand(int id, CommandState& state) override;

    // The state the table's own rules give; nullopt when the table does not
    // know the command.
    std::optional<CommandState> stateOf(int id) const;

private:
    struct Entry
    {
        Handler handler;
        Rule enabled;
        Rule checked;
    };
    std::map<int, Entry> m_entries;
};

} // namespace tarlon::framework
