#pragma once

// Answers the modal windows of a GUI test as a person would: clicks, in
// turn, the buttons named by the ids in each modal window that comes up (a
// button's object name is its control id), or answers each one with a step
// of the test's own (clicking buttons by the texts they show, typing into
// its fields). A step may also stand for every window that comes after the
// listed ones. The clicks are made from the event loop, after the check
// that found the window, so that a button that opens a further window is
// answered too.

#include "support/Person.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <deque>
#include <functional>
#include <vector>

namespace tarlon::test {

// The text a person reads in a modal window: its title and its message (a
// message box's text, or the labels of a dialog).
inline QString modalText(QWidget& modal)
{
    QString text = modal.windowTitle();
    if (auto* box = qobject_cast<QMessageBox*>(&modal))
        return text + QStringLiteral(": ") + box->text();
    for (QLabel* label : modal.findChildren<QLabel*>())
        if (!label->text().isEmpty())
            text += QStringLiteral(" | ") + label->text();
    return text;
}

// A click on a button of a modal window as a person makes it (a button that
// is hidden or disabled cannot be clicked).
inline bool clickButton(QAbstractButton* button)
{
    if (!button || !button->isVisible() || !button->isEnabled())
        return false;
    // A check box or radio button takes the click on its box (its row may
    // be wider than its box and text).
    QPoint at = button->rect().center();
    const bool check = qobject_cast<QCheckBox*>(button) != nullptr;
    if (check || qobject_cast<QRadioButton*>(button)) {
        QStyleOptionButton opt;
        opt.initFrom(button);
        opt.text = button->text();
        const QRect box = button->style()->subElementRect(
            check ? QStyle::SE_CheckBoxIndicator : QStyle::SE_RadioButtonIndicator, &opt, button);
        if (box.isValid())
            at = box.center();
    }
    QTest::mouseClick(button, Qt::LeftButton, {}, at);
    return true;
}

// The button of a window that shows a text, or null.
inline QAbstractButton* buttonShowing(QWidget& window, const QString& text)
{
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>())
        if (button->isVisible() && shownText(button->text()) == text)
            return button;
    return nullptr;
}

class DialogClicker
{
public:
    // A step of the test for one modal window; true when it answered it.
    using Answer = std::function<bool(QWidget& modal)>;

    // One list of ids per modal window, in the order they come up.
    explicit DialogClicker(std::deque<std::vector<int>> clicks)
    {
        for (std::vector<int>& ids : clicks)
            m_steps.push_back([this, ids = std::move(ids)](QWidget& modal) {
                for (int id : ids)
                    if (!clickButton(modal.findChild<QAbstractButton*>(QString::number(id))))
                        missing.push_back(id);
                return true;
            });
        start();
    }
    // One step per modal window, in the order they come up; every window
    // after them is answered by the last answer, when given.
    explicit DialogClicker(std::deque<Answer> steps, Answer everyOther = {})
        : m_steps(std::move(steps))
        , m_everyOther(std::move(everyOther))
    {
        start();
    }

    // Every window came and had every button asked for.
    bool done() const { return m_steps.empty() && missing.empty(); }

    // The ids of buttons that were not there.
    std::vector<int> missing;
    // What the answered windows showed, in turn.
    std::vector<QString> seen;

private:
    void start()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal != m_answered.data())
                m_answered = nullptr;
            if (!modal || m_busy || modal == m_answered || answering(modal) || (m_steps.empty() && !m_everyOther))
                return;
            // The answer runs from the event loop, not from the timer's
            // own event: a window opened by its click is seen by the next
            // tick.
            // The answer is queued on the clicker's own timer: a window that
            // closes before its answer runs (a step that closed it, seen
            // once more meanwhile) would drop an answer queued on it, and
            // the clicker would stay busy for good.
            m_busy = true;
            m_answered = modal;
            QTimer::singleShot(0, &m_timer, [this, window = QPointer<QWidget>(modal)] {
                if (!window) {
                    m_busy = false;
                    m_answered = nullptr;
                    return;
                }
                seen.push_back(modalText(*window));
                Answer answer = m_steps.empty() ? m_everyOther : m_steps.front();
                if (!m_steps.empty())
                    m_steps.pop_front();
                m_busy = false;
                // While its answer runs (it may wait in an event loop of
                // its own), the window is never answered again, even when
                // another window came in front of it meanwhile.
                QWidget* const answered = window.data();
                m_answering.push_back(window);
                // A person answers the window in front, which the desktop
                // made the active one as it came up; the offscreen platform
                // may leave the window behind it active (and a transient
                // window counts as active while its parent is), so that
                // keys and focus changes would not reach it.
                giveActivation(*answered);
                const bool done = answer(*answered);
                std::erase_if(m_answering, [answered](const QPointer<QWidget>& w) { return !w || w.data() == answered; });
                if (!done)
                    m_answered = nullptr;
            });
        });
        m_timer.start(5);
    }

    bool answering(const QWidget* modal) const
    {
        return std::any_of(m_answering.begin(), m_answering.end(), [modal](const QPointer<QWidget>& w) { return w.data() == modal; });
    }

    std::deque<Answer> m_steps;
    Answer m_everyOther;
    // The windows whose answer runs now, the outer ones first.
    std::vector<QPointer<QWidget>> m_answering;
    QTimer m_timer;
    bool m_busy = false;
    // The window answered last, while it stays the active one: it is not
    // answered again until another window was in front of it.
    QPointer<QWidget> m_answered;
};

} // namespace tarlon::test
