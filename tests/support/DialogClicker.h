#pragma once

// Answers the modal windows of a GUI test as a person would: clicks, in
// turn, the buttons named by the ids in each modal window that comes up (a
// button's object name is its control id).

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>

#include <deque>
#include <vector>

namespace tarlon::test {

class DialogClicker
{
public:
    // One list of ids per modal window, in the order they come up.
    explicit DialogClicker(std::deque<std::vector<int>> clicks)
        : m_clicks(std::move(clicks))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || m_clicks.empty())
                return;
            const std::vector<int> ids = m_clicks.front();
            m_clicks.pop_front();
            for (int id : ids) {
                if (auto* button = modal->findChild<QAbstractButton*>(QString::number(id)))
                    button->click();
                else
                    missing.push_back(id);
            }
        });
        m_timer.start(5);
    }
    // Every window came and had every button asked for.
    bool done() const { return m_clicks.empty() && missing.empty(); }

    // The ids of buttons that were not there.
    std::vector<int> missing;

private:
    std::deque<std::vector<int>> m_clicks;
    QTimer m_timer;
};

} // namespace tarlon::test
