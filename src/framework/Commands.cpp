/*
 * Routes command ids to targets and mirrors their states onto Qt actions. A triggered action calls
 * execute, which asks the chain for the state and then offers the command to each target in turn
 * until one takes it. Action states change only when updateActions runs.
 */
#include "framework/Commands.h"

#include "framework/Texts.h"

#include <QAction>

namespace tarlon::framework {

CommandRouter::CommandRouter(QObject* parent)
    : QObject(parent)
{
}

CommandState CommandRouter::state(int id) const
{
    CommandState state;
    if (m_chain) {
        for (CommandTarget* target : m_chain()) {
            // The first target that knows the command decides, even if its answer is disabled;
            // later targets are not asked.
            if (target && target->onUpdateCommand(id, state))
                return state;
        }
    }
    // A command nobody knows in the current context cannot run.
    state.enabled = false;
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
    // The enabled check happens when the queued call runs, not when it is posted.
    QMetaObject::invokeMethod(this, [this, id] { execute(id); }, Qt::QueuedConnection);
}

QAction* CommandRouter::actionFor(int id)
{
    const auto it = m_own.find(id);
    if (it != m_own.end())
        return it->second;
    auto* action = new QAction(this);
    action->setObjectName(QString::number(id));
    m_own[id] = action;
    bind(id, action);
    return action;
}

void CommandRouter::bind(int id, QAction* action)
{
    m_actions.emplace(id, action);
    connect(action, &QAction::triggered, this, [this, id] { execute(id); });
    // The destroyed action is only compared by address, never used. Dropping it from m_own as well
    // lets actionFor make a fresh one later.
    connect(action, &QObject::destroyed, this, [this, id, action] {
        auto [first, last] = m_actions.equal_range(id);
        for (auto it = first; it != last; ++it) {
            if (it->second == action) {
                m_actions.erase(it);
                break;
            }
        }
        const auto own = m_own.find(id);
        if (own != m_own.end() && own->second == action)
            m_own.erase(own);
    });
}

QAction* CommandRouter::action(int id) const
{
    const auto own = m_own.find(id);
    if (own != m_own.end())
        return own->second;
    const auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

std::vector<int> CommandRouter::commandIds() const
{
    std::vector<int> ids;
    for (const auto& entry : m_actions) {
        // The multimap is sorted by id, so comparing with the last id is enough: keys 3, 3, 7 give
        // 3, 7.
        if (ids.empty() || ids.back() != entry.first)
            ids.push_back(entry.first);
    }
    return ids;
}

void CommandRouter::updateActions()
{
    for (auto it = m_actions.begin(); it != m_actions.end();) {
        const int id = it->first;
        const CommandState s = state(id);
        // The state is asked once per id and applied to all its actions; this loop also moves the
        // outer iterator on to the next id.
        for (const auto end = m_actions.upper_bound(id); it != end; ++it) {
            QAction* action = it->second;
            action->setEnabled(s.enabled);
            action->setCheckable(s.checked.has_value());
            if (s.checked)
                action->setChecked(*s.checked);
        }
    }
}

void setCommandPrompt(QAction* action, int command)
{
    const QStringList parts = loadQString(uint32_t(command)).split(QLatin1Char('\n'));
    action->setStatusTip(parts.value(0));
    // Without a second part the prompt serves as the tip: "Open a file\nOpen" gives the tip
    // "Open", while "Open a file" alone gives itself.
    action->setToolTip(parts.value(1, parts.value(0)));
}

} // namespace tarlon::framework
