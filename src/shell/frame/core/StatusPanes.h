#pragma once

// The rules of the status bar's first panes without the window: the
// progress display drawn into pane 0 (redrawn only when its filled width
// changes, the wait cursor from the first progress to its end), the hold
// of a status text (at least 20 seconds, then the idle text) and pane 1
// (the date and time, or the running-status notice).

#include <cstdint>
#include <ctime>
#include <string>

namespace tarlon::shell {

class StatusPanes
{
public:
    static constexpr int kHoldSeconds = 20;

    // What the window is to do after a progress step.
    struct ProgressStep
    {
        bool draw = false; // paint the bar with its fill up to fillRight
        int fillRight = 0;
        bool startWaitCursor = false;
    };

    // A progress text with maximum and position over pane 0, whose inner
    // rectangle (the pane less one pixel on every side) starts at
    // innerLeft and is innerWidth wide. No bar with a position at or above
    // the maximum, or a maximum of 0.
    ProgressStep ShowProgressText(std::time_t now, int innerLeft, int innerWidth, uint32_t maximum, uint32_t position);
    // The bar alone with the pane's present text; nothing for position or
    // maximum 0.
    ProgressStep DrawProgressBar(std::time_t now, int innerLeft, int innerWidth, uint32_t maximum, uint32_t position);
    // True when a progress display ended (the cursor comes back and pane 0
    // shows its idle text); false when none was under way.
    bool EndProgress();
    bool inProgress() const { return m_progress; }

    // A status text was set now.
    void UpdateClock(std::time_t now);
    // On each timer tick: true when pane 0 is to show its idle text.
    bool CheckStatusTextAge(std::time_t now);
    bool statusTextHeld() const { return m_held; }

    // Pane 1: "%02.2u.%02.2u. %02.2u:%02.2u" from day, month, hour and
    // minute, or the running text while a status job runs.
    static std::string ClockText(const std::tm& local);

private:
    ProgressStep drawStep(int innerLeft, int innerWidth, uint32_t maximum, uint32_t position);

    bool m_progress = false;
    bool m_held = false;
    std::time_t m_statusTime = 0;
    // The right edge of the last drawn fill, shared by every progress.
    int m_lastRight = -1;
};

} // namespace tarlon::shell
