#include "shell/frame/core/StatusPanes.h"

#include <gtest/gtest.h>

using tarlon::shell::StatusPanes;

TEST(StatusPanes, ProgressDrawsOnlyWhenTheFillWidthChanges)
{
    StatusPanes panes;
    // Inner rectangle from x 1, 100 wide.
    auto step = panes.ShowProgressText(1000, 1, 100, 200, 0);
    EXPECT_TRUE(step.startWaitCursor);
    EXPECT_TRUE(step.draw); // position 0: an empty bar, background only
    EXPECT_EQ(step.fillRight, 1);
    step = panes.ShowProgressText(1000, 1, 100, 200, 1); // 100 * 1 / 200 = 0: same width
    EXPECT_FALSE(step.draw);
    EXPECT_FALSE(step.startWaitCursor);
    step = panes.ShowProgressText(1000, 1, 100, 200, 100);
    EXPECT_TRUE(step.draw);
    EXPECT_EQ(step.fillRight, 51);
    // At or past the maximum, or with maximum 0: the text alone.
    EXPECT_FALSE(panes.ShowProgressText(1000, 1, 100, 200, 200).draw);
    EXPECT_FALSE(panes.ShowProgressText(1000, 1, 100, 0, 0).draw);
    EXPECT_TRUE(panes.EndProgress());
    EXPECT_FALSE(panes.EndProgress()); // none under way: nothing changes

    // A new progress whose first width equals the last drawn one is not
    // drawn until the width changes.
    step = panes.ShowProgressText(1000, 1, 100, 2, 1);
    EXPECT_TRUE(step.startWaitCursor);
    EXPECT_FALSE(step.draw);
    EXPECT_TRUE(panes.inProgress());
}

TEST(StatusPanes, ProgressWithoutABarStillStartsTheWaitCursor)
{
    StatusPanes panes;
    const auto step = panes.ShowProgressText(0, 1, 100, 0, 0);
    EXPECT_TRUE(step.startWaitCursor);
    EXPECT_FALSE(step.draw);
    EXPECT_TRUE(panes.EndProgress());
}

TEST(StatusPanes, DrawProgressBarAloneIsClippedAndNeedsAPosition)
{
    StatusPanes panes;
    EXPECT_FALSE(panes.DrawProgressBar(0, 1, 100, 10, 0).draw);
    EXPECT_FALSE(panes.DrawProgressBar(0, 1, 100, 0, 5).draw);
    const auto step = panes.DrawProgressBar(0, 1, 100, 10, 50);
    EXPECT_TRUE(step.draw);
    EXPECT_EQ(step.fillRight, 101);
    EXPECT_FALSE(step.startWaitCursor);
    EXPECT_FALSE(panes.inProgress());
    // A huge maximum and position do not overflow the width.
    EXPECT_EQ(panes.DrawProgressBar(0, 0, 1000, 0xFFFFFFFFu, 0xFFFFFFFEu).fillRight, 999);
}

TEST(StatusPanes, StatusTextIsHeldTwentySeconds)
{
    StatusPanes panes;
    panes.UpdateClock(100);
    EXPECT_FALSE(panes.CheckStatusTextAge(105));
    EXPECT_FALSE(panes.CheckStatusTextAge(120));
    EXPECT_TRUE(panes.CheckStatusTextAge(121));
    EXPECT_FALSE(panes.statusTextHeld());
    // Not held: the idle text is shown again at every tick.
    EXPECT_TRUE(panes.CheckStatusTextAge(122));
}

TEST(StatusPanes, ClockText)
{
    std::tm t {};
    t.tm_mday = 7;
    t.tm_mon = 0;
    t.tm_hour = 9;
    t.tm_min = 5;
    EXPECT_EQ(StatusPanes::ClockText(t), "07.01. 09:05");
    t.tm_mday = 31;
    t.tm_mon = 11;
    t.tm_hour = 23;
    t.tm_min = 59;
    EXPECT_EQ(StatusPanes::ClockText(t), "31.12. 23:59");
}
