/*
 * Works out what the status bar's first pane has to show and leaves the painting to the caller.
 * Progress calls renew the hold of the status text through UpdateClock, then drawStep turns the
 * position into a pixel edge and compares it with the last one. CheckStatusTextAge ends that hold
 * once enough time has passed.
 */
#include "shell/frame/core/StatusPanes.h"

#include <cstdio>

namespace tarlon::shell {

StatusPanes::ProgressStep StatusPanes::drawStep(int innerLeft, int innerWidth, uint32_t maximum, uint32_t position)
{
    ProgressStep step;
    const uint64_t width = innerWidth > 0 ? uint64_t(innerWidth) : 0;
    // 64 bits, since width times position can exceed 32. Callers rule out a maximum of 0. With
    // left 1 and width 200, position 1 of 3 ends at 1 + 66 = 67.
    step.fillRight = innerLeft + int(width * position / maximum);
    step.draw = step.fillRight != m_lastRight;
    m_lastRight = step.fillRight;
    return step;
}

StatusPanes::ProgressStep StatusPanes::ShowProgressText(std::time_t now, int innerLeft, int innerWidth,
    uint32_t maximum, uint32_t position)
{
    UpdateClock(now);
    ProgressStep step;
    if (maximum != 0 && position < maximum)
        step = drawStep(innerLeft, innerWidth, maximum, position);
    if (!m_progress) {
        m_progress = true;
        step.startWaitCursor = true;
    }
    return step;
}

StatusPanes::ProgressStep StatusPanes::DrawProgressBar(std::time_t now, int innerLeft, int innerWidth,
    uint32_t maximum, uint32_t position)
{
    if (maximum == 0 || position == 0)
        return {};
    UpdateClock(now);
    // Unlike a progress text, a position past the maximum still draws: the
    // fill is clipped to the pane.
    if (position > maximum)
        position = maximum;
    return drawStep(innerLeft, innerWidth, maximum, position);
}

bool StatusPanes::EndProgress()
{
    if (!m_progress)
        return false;
    m_progress = false;
    return true;
}

void StatusPanes::UpdateClock(std::time_t now)
{
    m_statusTime = now;
    m_held = true;
}

bool StatusPanes::CheckStatusTextAge(std::time_t now)
{
    // A text set at 100 is held through 120 and released at 121. From then on each call returns
    // true until UpdateClock runs again.
    if (m_held && now <= m_statusTime + kHoldSeconds)
        return false;
    m_held = false;
    m_statusTime = now;
    return true;
}

std::string StatusPanes::ClockText(const std::tm& local)
{
    char text[32];
    // tm_mon counts from 0, hence the + 1.
    std::snprintf(text, sizeof text, "%02u.%02u. %02u:%02u", unsigned(local.tm_mday), unsigned(local.tm_mon + 1),
        unsigned(local.tm_hour), unsigned(local.tm_min));
    return text;
}

} // namespace tarlon::shell
