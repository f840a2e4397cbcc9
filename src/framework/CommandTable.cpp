/*
 * Keeps handlers and state rules in a map by command id, at most one entry per id, so a later
 * registration replaces an earlier one whole. Running a command does not consult its enabled rule;
 * the caller asks for the state first.
 */
#include "framework/CommandTable.h"

namespace tarlon::framework {

void CommandTable::add(int id, Handler handler, Rule enabled, Rule checked)
{
    m_entries[id] = Entry { std::move(handler), std::move(enabled), std::move(checked) };
}

void CommandTable::addRange(int first, int last, std::function<void(int)> handler, Rule enabled)
{
    for (int id = first; id <= last; ++id)
        add(id, [handler, id] { handler(id); }, enabled);
}

void CommandTable::addRule(int id, Rule enabled, Rule checked)
{
    // The empty handler makes onCommand return false, so the chain goes on to the target that
    // carries the command out.
    m_entries[id] = Entry { {}, std::move(enabled), std::move(checked) };
}

bool CommandTable::onCommand(int id)
{
    const auto it = m_entries.find(id);
    if (it == m_entries.end() || !it->second.handler)
        return false;
    it->second.handler();
    return true;
}

std::optional<CommandState> CommandTable::stateOf(int id) const
{
    const auto it = m_entries.find(id);
    if (it == m_entries.end())
        return std::nullopt;
    CommandState state;
    state.enabled = !it->second.enabled || it->second.enabled();
    if (it->second.checked)
        state.checked = it->second.checked();
    return state;
}

bool CommandTable::onUpdateCommand(int id, CommandState& state)
{
    const std::optional<CommandState> own = stateOf(id);
    // The caller's state stays untouched for an unknown id.
    if (!own)
        return false;
    state = *own;
    return true;
}

} // namespace tarlon::framework
