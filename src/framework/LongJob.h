#pragma once

// A long job of the user-interface thread (a PLC transfer, a list build)
// keeps the program alive by taking the pending events itself, and tests
// whether the user pressed Esc meanwhile. While a job runs, an Esc key press
// anywhere in the program is latched (and not handed on) until the job takes
// it; a request to quit is remembered as well. Only the events that pump()
// dispatches are the job's: an Esc for a dialog or menu that came up while
// the job ran is that window's, and an Esc that reaches the program's own
// event loop (between two calls of a job, or after it) is handed on.
//
// Whatever the job uses must stay alive until it returns: a window closed
// while events are taken is handed to deferDelete(), which deletes it after
// the outermost job has ended.

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <vector>

namespace tarlon::framework {

class LongJob : public QObject
{
    Q_OBJECT
public:
    LongJob();
    ~LongJob() override;
    LongJob(const LongJob&) = delete;
    LongJob& operator=(const LongJob&) = delete;

    // Takes and dispatches every pending event.
    void pump();
    // Esc was pressed since the last takeEsc(); takeEsc() also clears it.
    bool escPressed() const;
    bool takeEsc();
    // The program was asked to quit while the job ran.
    bool quitRequested() const;

    static bool isRunning();
    // Deletes the object now when no job runs, else after the last one ends.
    static void deferDelete(QObject* object);
    // Latches Esc as if it had been pressed (for callers that learn of it
    // otherwise).
    static void latchEsc();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The modal window and the menu in front when the job began.
    QPointer<QWidget> m_modal;
    QPointer<QWidget> m_popup;
};

} // namespace tarlon::framework
