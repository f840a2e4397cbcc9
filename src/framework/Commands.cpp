#include "framework/Commands.h"

#include <QAction>

namespace tarlon::framework {

void CommandTable::add(int id, Handler handler, Rule enabled, Rule checked)
{
    m_entries[id] = Entry { std::move(handler), std::move(enabled), std::move(checked) };
}

void CommandTable::addRule(int id, Rule enabled, Rule checked)
{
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

bool CommandTable::onUpdateCommand(int id, CommandState& state)
{
    const auto it = m_entries.find(id);
    if (it == m_entries.end())
        return false;
    state.enabled = !it->second.enabled || it->second.enabled();
    if (it->second.checked)
        state.checked = it->second.checked();
    return true;
}

CommandRouter::CommandRouter(QObject* parent)
    : QObject(parent)
{
}

CommandState CommandRouter::state(int id) const
{
    CommandState state;
    if (!m_chain)
        return state;
    for (CommandTarget* target : m_chain()) {
        if (target && target->onUpdateCommand(id, state))
            return state;
    }
    return state;
}

bool CommandRouter::execute(int id)
{
    if (!m_chain || !state(id).enabled)
        return false;
    for (CommandTarget* target : m_chain()) {
        if (target && target->onCommand(id)) {
            emit commandExecuted(id);
            return true;
        }
    }
    return false;
}

void CommandRouter::post(int id)
{
    QMetaObject::invokeMethod(this, [this, id] { execute(id); }, Qt::QueuedConnection);
}

void CommandRouter::bind(int id, QAction* action)
{
    m_actions[id] = action;
    connect(action, &QAction::triggered, this, [this, id] { execute(id); });
    connect(action, &QObject::destroyed, this, [this, id, action] {
        const auto it = m_actions.find(id);
        if (it != m_actions.end() && it->second == action)
            m_actions.erase(it);
    });
}

QAction* CommandRouter::action(int id) const
{
    const auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

void CommandRouter::updateActions()
{
    for (const auto& [id, action] : m_actions) {
        const CommandState s = state(id);
        action->setEnabled(s.enabled);
        action->setCheckable(s.checked.has_value());
        if (s.checked)
            action->setChecked(*s.checked);
    }
}

} // namespace tarlon::framework
