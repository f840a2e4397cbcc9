#include "shell/core/IdleRules.h"

#include <algorithm>

namespace tarlon::shell {

bool ReturnActivationToMain(const FloatingWindowState& window, bool mouseCaptured, bool comparisonRunning)
{
    return (window.active || window.ownsActive) && !window.dialog && !window.askedBefore && !mouseCaptured
        && !comparisonRunning;
}

int InputObservers::add(Observer observer)
{
    const int id = m_next++;
    m_observers.push_back({ id, std::move(observer) });
    return id;
}

void InputObservers::remove(int id)
{
    m_observers.erase(std::remove_if(m_observers.begin(), m_observers.end(), [id](const Entry& e) { return e.id == id; }),
        m_observers.end());
}

void InputObservers::notify(FilteredInput input, const void* target) const
{
    // A copy: an observer may add or remove observers while it is told.
    const std::vector<Entry> observers = m_observers;
    for (const Entry& e : observers) {
        try {
            e.observer(input, target);
        } catch (...) {
            // The bars' operations are not allowed to stop the input.
        }
    }
}

} // namespace tarlon::shell
