#include "shell/frame/core/ButtonBar.h"
#include "shell/frame/core/FlatToolbar.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace tarlon::shell;
namespace fs = flat_style;

namespace {

// The owner and window of a bar: commands by rule, the commands sent, the
// prompts, the capture.
struct FakeHost : FlatToolbarHost
{
    tarlon::framework::CommandState commandState(uint32_t command) override
    {
        tarlon::framework::CommandState s;
        s.enabled = !disabled.count(command);
        if (checks.count(command))
            s.checked = checks[command];
        return s;
    }
    void sendCommand(uint32_t command) override { sent.push_back(command); }
    void setMessageString(uint32_t id) override { prompts.push_back(id); }
    void repaintButton(int) override { ++repaints; }
    void repaintBar() override {}
    void setCapture(bool c) override { captured = c; }
    bool hasCapture() const override { return captured; }
    bool mainWindowInForeground() const override { return foreground; }

    std::set<uint32_t> disabled;
    std::map<uint32_t, bool> checks;
    std::vector<uint32_t> sent;
    std::vector<uint32_t> prompts;
    int repaints = 0;
    bool captured = false;
    bool foreground = true;
};

// A row of three buttons and a separator: 100, 101, gap, 102; buttons
// 23 wide from x 3, the separator 8.
struct Bar
{
    Bar()
    {
        const uint32_t ids[] = { 100, 101, 0, 102 };
        bar.SetButtons(ids, 4);
    }
    // The middle of button i.
    int x(int i) const { return (bar.GetItemRect(i).left + bar.GetItemRect(i).right) / 2; }
    FakeHost host;
    CFlatToolbar bar { host };
};

} // namespace

TEST(FlatToolbar, ButtonsSeparatorsAndLayout)
{
    Bar b;
    EXPECT_EQ(b.bar.GetButtonInfo(0).image, 0);
    EXPECT_EQ(b.bar.GetButtonInfo(1).image, 1);
    EXPECT_EQ(b.bar.GetButtonInfo(2).style, fs::kSeparator);
    EXPECT_EQ(b.bar.GetButtonInfo(2).image, CFlatToolbar::kDefaultGap);
    EXPECT_EQ(b.bar.GetButtonInfo(3).image, 2); // images count the buttons only
    EXPECT_EQ(b.bar.CommandToIndex(102), 3);
    EXPECT_EQ(b.bar.CommandToIndex(999), -1);
    EXPECT_EQ(b.bar.GetItemRect(3), (BarRect { 3 + 23 + 23 + 8, 3, 3 + 23 + 23 + 8 + 23, 25 }));
    // The separator is never hit; a point beside the buttons neither.
    EXPECT_EQ(b.bar.HitTest(b.x(2), 10), -1);
    EXPECT_EQ(b.bar.HitTest(1, 10), -1);
    EXPECT_EQ(b.bar.HitTest(b.x(3), 10), 3);
    EXPECT_EQ(b.bar.CalcFixedLayout(), (BarSize { 3 + 23 * 3 + 8 + 3, 3 + 22 + 3 }));
    // Without ids every entry stays zero.
    EXPECT_TRUE(b.bar.SetButtons(nullptr, 2));
    EXPECT_EQ(b.bar.GetButtonInfo(1).command, 0u);
    EXPECT_EQ(b.bar.GetButtonInfo(1).style, 0u);
}

TEST(FlatToolbar, ClickSendsTheCommandOnlyWhenReleasedOverTheButton)
{
    Bar b;
    EXPECT_TRUE(b.bar.OnLButtonDown(b.x(0), 10));
    EXPECT_TRUE(b.bar.GetButtonStyle(0) & fs::kPressed);
    EXPECT_TRUE(b.host.captured);
    EXPECT_EQ(b.host.prompts.back(), 100u); // the command's prompt
    // Off the button it looks released, back on it pressed again.
    b.bar.OnMouseMove(b.x(1), 10);
    EXPECT_FALSE(b.bar.GetButtonStyle(0) & fs::kPressed);
    b.bar.OnMouseMove(b.x(0), 10);
    EXPECT_TRUE(b.bar.GetButtonStyle(0) & fs::kPressed);
    b.bar.OnLButtonUp(b.x(0), 10);
    EXPECT_EQ(b.host.sent, (std::vector<uint32_t> { 100 }));
    EXPECT_EQ(b.host.prompts.back(), kIdlePrompt);
    EXPECT_FALSE(b.host.captured);
    EXPECT_EQ(b.bar.pressedIndex(), -1);

    // Released outside: nothing sent, the pressed look gone.
    b.bar.OnLButtonDown(b.x(1), 10);
    b.bar.OnLButtonUp(b.x(1), 40);
    EXPECT_EQ(b.host.sent.size(), 1u);
    EXPECT_FALSE(b.bar.GetButtonStyle(1) & fs::kPressed);

    // Cancel mode forgets the press.
    b.bar.OnLButtonDown(b.x(1), 10);
    b.bar.OnCancelMode();
    b.bar.OnLButtonUp(b.x(1), 10);
    EXPECT_EQ(b.host.sent.size(), 1u);
    EXPECT_FALSE(b.host.captured);

    // A lost capture forgets the press at the next move.
    b.bar.OnLButtonDown(b.x(3), 10);
    b.host.captured = false;
    b.bar.OnMouseMove(b.x(3), 10);
    EXPECT_EQ(b.bar.pressedIndex(), -1);
    EXPECT_EQ(b.host.prompts.back(), kIdlePrompt);
}

TEST(FlatToolbar, DisabledButtonNeverHotNorPressed)
{
    Bar b;
    b.host.disabled = { 101 };
    b.bar.OnUpdateCmdUI();
    EXPECT_TRUE(b.bar.GetButtonStyle(1) & fs::kDisabled);
    b.bar.OnMouseMove(b.x(1), 10);
    EXPECT_EQ(b.bar.hotIndex(), -1);
    EXPECT_FALSE(b.bar.GetButtonStyle(1) & fs::kHot);
    EXPECT_TRUE(b.bar.OnLButtonDown(b.x(1), 10));
    EXPECT_EQ(b.bar.pressedIndex(), -1);
    b.bar.OnLButtonUp(b.x(1), 10);
    EXPECT_TRUE(b.host.sent.empty());
    // A button disabled between press and release sends nothing either.
    b.bar.OnLButtonDown(b.x(0), 10);
    b.host.disabled.insert(100);
    b.bar.OnLButtonUp(b.x(0), 10);
    EXPECT_TRUE(b.host.sent.empty());
    EXPECT_TRUE(b.bar.GetButtonStyle(0) & fs::kDisabled);
}

TEST(FlatToolbar, HoverOnlyWhileTheMainWindowIsInFront)
{
    Bar b;
    b.host.foreground = false;
    b.bar.OnMouseMove(b.x(0), 10);
    EXPECT_EQ(b.bar.hotIndex(), -1);
    b.host.foreground = true;
    b.bar.OnMouseMove(b.x(0), 10);
    EXPECT_EQ(b.bar.hotIndex(), 0);
    EXPECT_TRUE(b.host.captured); // to learn when the mouse leaves
    b.bar.OnMouseMove(b.x(3), 10);
    EXPECT_EQ(b.bar.hotIndex(), 3);
    EXPECT_FALSE(b.bar.GetButtonStyle(0) & fs::kHot);
    b.bar.OnMouseMove(b.x(2), 10); // the separator: no button
    EXPECT_EQ(b.bar.hotIndex(), -1);
    EXPECT_FALSE(b.host.captured);
    // Pressing a hot button takes its hot look.
    b.bar.OnMouseMove(b.x(0), 10);
    b.bar.OnLButtonDown(b.x(0), 10);
    EXPECT_EQ(b.bar.GetButtonStyle(0) & (fs::kHot | fs::kPressed), fs::kPressed);
}

TEST(FlatToolbar, CheckBoxesAndStates)
{
    Bar b;
    // A check state makes the button a check box.
    b.host.checks[100] = false;
    b.bar.OnUpdateCmdUI();
    EXPECT_EQ(b.bar.GetButtonStyle(0), fs::kCheckBox);
    // An indeterminate check box clicked: indeterminate gone, checked on
    // (the owner's rule, asked again after the command, says the same).
    b.bar.SetCheck(0, 2);
    b.host.checks.erase(100);
    b.bar.OnLButtonDown(b.x(0), 10);
    b.bar.OnLButtonUp(b.x(0), 10);
    EXPECT_EQ(b.bar.GetButtonStyle(0), fs::kCheckBox | fs::kChecked);
    b.bar.OnLButtonDown(b.x(0), 10);
    b.bar.OnLButtonUp(b.x(0), 10);
    EXPECT_EQ(b.bar.GetButtonStyle(0), fs::kCheckBox);
    EXPECT_EQ(b.host.sent, (std::vector<uint32_t> { 100, 100 }));
}

TEST(FlatToolbar, StyleChangesRepaintExceptWhilePressed)
{
    Bar b;
    const int before = b.host.repaints;
    b.bar.SetButtonStyle(0, fs::kPressed);
    EXPECT_EQ(b.host.repaints, before + 1);
    b.bar.SetButtonStyle(0, fs::kPressed | fs::kChecked);
    EXPECT_EQ(b.host.repaints, before + 1);
    b.bar.SetButtonStyle(0, fs::kPressed | fs::kChecked);
    EXPECT_EQ(b.host.repaints, before + 1);
    b.bar.SetButtonStyle(0, 0);
    EXPECT_EQ(b.host.repaints, before + 2);
}

TEST(FlatToolbar, LookOfEachStyle)
{
    struct Row
    {
        const char* name;
        uint32_t style;
        ButtonLook look;
    };
    // sunken, raised, shift, glyph, embossed, shadowed, dithered
    const Row rows[] = {
        { "plain: no edge at all", 0, { false, false, 0, true, false, false, false } },
        { "hot", fs::kHot, { false, true, 0, true, false, false, false } },
        { "pressed", fs::kPressed, { true, false, 1, true, false, false, false } },
        { "checked", fs::kChecked, { true, false, 1, true, false, false, true } },
        { "checked and hot", fs::kChecked | fs::kHot, { true, true, 1, true, false, false, true } },
        { "disabled", fs::kDisabled, { false, false, 0, false, true, true, false } },
        { "indeterminate", fs::kIndeterminate, { false, false, 0, true, false, true, true } },
        { "pressed and checked", fs::kPressed | fs::kChecked, { true, false, 1, true, false, false, false } },
        { "disabled and checked", fs::kDisabled | fs::kChecked, { true, false, 1, false, true, true, true } },
    };
    for (const Row& row : rows)
        EXPECT_EQ(CFlatToolbar::LookOf(row.style), row.look) << row.name;
}

// The main tool bar wraps its buttons into as many rows as the parent's
// width needs: (count + 1) button heights against the width.
TEST(ButtonBar, RowsForTheParentWidth)
{
    struct Case
    {
        const char* name;
        int parentWidth;
        int count;
        int rows;
        int height; // rows x (34 + 1) + borders 3 and 3
    };
    const Case cases[] = {
        { "two rows, 374 / 200 leaves 174", 200, 10, 2, 76 },
        { "exactly one row wide", 374, 10, 1, 41 },
        { "one pixel short", 373, 10, 2, 76 },
        { "four rows", 100, 10, 4, 146 },
        { "a single button", 20, 1, 4, 146 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeHost host;
        CButtonBar bar(host);
        bar.SetSizes({ 34, 34 }, { 16, 15 });
        std::vector<uint32_t> ids(size_t(c.count), 100);
        ASSERT_TRUE(bar.LayoutButtons(ids.data(), c.count, { c.parentWidth, 300 }));
        EXPECT_EQ(bar.rows(), c.rows);
        EXPECT_EQ(bar.barSize(), (BarSize { 3 + c.parentWidth + 1, c.height }));
    }
}

TEST(ButtonBar, AParentNotShownYetKeepsTheSizeAndANegativeTopBorderBecomesZero)
{
    FakeHost host;
    CButtonBar bar(host);
    bar.SetSizes({ 34, 34 }, { 16, 15 });
    const uint32_t ids[] = { 100, 101, 102, 103, 104, 105, 106, 107, 108, 109 };
    bar.LayoutButtons(ids, 10, { 200, 300 });
    const BarSize twoRows = bar.barSize();
    bar.LayoutButtons(ids, 10, { 0, 0 });
    EXPECT_EQ(bar.barSize(), twoRows);
    EXPECT_EQ(bar.rows(), 2);

    bar.borderTop = -2;
    bar.LayoutButtons(ids, 10, { 200, 300 });
    EXPECT_EQ(bar.borderTop, 0);
    EXPECT_EQ(bar.barSize().height, 2 * 35 + 0 + 3);

    // Without ids every entry is an empty separator until it is set.
    bar.LayoutButtons(nullptr, 3, { 200, 300 });
    ASSERT_EQ(bar.buttonCount(), 3);
    EXPECT_EQ(bar.GetButtonInfo(2).command, 0u);
    EXPECT_EQ(bar.GetButtonInfo(2).style, fs::kSeparator);
    EXPECT_EQ(bar.GetButtonInfo(2).image, 2);
}

// Buttons advance by their width less one; one that would reach the
// parent's width starts the next row, one button height plus one lower.
TEST(ButtonBar, ItemRectsWrapAtTheParentWidthAndHitTheSecondRow)
{
    FakeHost host;
    CButtonBar bar(host);
    bar.SetSizes({ 34, 34 }, { 16, 15 });
    const uint32_t ids[] = { 100, 101, 0, 102, 103, 104, 105, 106 };
    bar.LayoutButtons(ids, 8, { 200, 300 });
    bar.SetButtonInfo(2, 0, fs::kSeparator, 12);
    // 3, 36, separator at 69 (12 wide), 80, 113, 146; then 179 + 33 reaches 200.
    EXPECT_EQ(bar.GetItemRect(2), (BarRect { 69, 3, 81, 37 }));
    EXPECT_EQ(bar.GetItemRect(5), (BarRect { 146, 3, 180, 37 }));
    EXPECT_EQ(bar.GetItemRect(6), (BarRect { 3, 38, 37, 72 }));
    EXPECT_EQ(bar.GetItemRect(7), (BarRect { 36, 38, 70, 72 }));
    EXPECT_EQ(bar.HitTest(10, 50), 6);
    EXPECT_EQ(bar.HitTest(75, 10), -1) << "a separator is never hit";
    EXPECT_EQ(bar.HitTest(10, 2), -1) << "above the inside rectangle";
    // A wide window keeps every button in one row.
    bar.LayoutButtons(ids, 8, { 1000, 300 });
    bar.SetButtonInfo(2, 0, fs::kSeparator, 12);
    EXPECT_EQ(bar.GetItemRect(7).top, 3);
    EXPECT_EQ(bar.rows(), 1);
}
