#include "shell/frame/core/PaletteBar.h"

#include <gtest/gtest.h>

#include <set>

using namespace tarlon::shell;
namespace fs = flat_style;
namespace pm = palette_mode;

namespace {

// The group bar's window: its capture and repaints.
struct GroupWindow : FlatToolbarHost
{
    explicit GroupWindow(FlatToolbarHost& owner)
        : m_owner(owner)
    {
    }
    tarlon::framework::CommandState commandState(uint32_t c) override { return m_owner.commandState(c); }
    void sendCommand(uint32_t c) override { m_owner.sendCommand(c); }
    void setMessageString(uint32_t) override {}
    void repaintButton(int) override {}
    void repaintBar() override {}
    void setCapture(bool c) override { captured = c; }
    bool hasCapture() const override { return captured; }
    bool mainWindowInForeground() const override { return true; }
    bool captured = false;

private:
    FlatToolbarHost& m_owner;
};

// The palette's window beside a main frame on a 1024 x 768 screen.
struct FakePalette : PaletteHost
{
    tarlon::framework::CommandState commandState(uint32_t c) override
    {
        tarlon::framework::CommandState s;
        s.enabled = !disabled.count(c);
        return s;
    }
    void sendCommand(uint32_t c) override { sent.push_back(c); }
    void setMessageString(uint32_t) override {}
    void repaintButton(int) override {}
    void repaintBar() override {}
    void setCapture(bool c) override { captured = c; }
    bool hasCapture() const override { return captured; }
    bool mainWindowInForeground() const override { return true; }
    bool paletteSwitch() const override { return switchOn; }
    void resizeWindow(BarSize s) override { rect = { rect.left, rect.top, rect.left + s.width, rect.top + s.height }; }
    void showWindow(bool show) override { shown = show; }
    void placePalette() override
    {
        ++placed;
        palette->ShowWindow(switchOn);
    }
    BarRect windowRect() const override { return rect; }
    BarRect screenRect() const override { return { 0, 0, 1024, 768 }; }
    void moveWindow(BarPoint p) override { rect = { p.x, p.y, p.x + rect.width(), p.y + rect.height() }; }
    void hideTip() override { ++tipsHidden; }
    FlatToolbarHost& groupHost() override { return group; }
    bool openGroupWindow(CPaletteGroupBar&, BarPoint at) override
    {
        groupAt = at;
        return groupWindowWorks;
    }
    void closeGroupWindow() override { ++groupsClosed; }

    CPaletteBar* palette = nullptr;
    std::set<uint32_t> disabled;
    std::vector<uint32_t> sent;
    bool captured = false;
    bool switchOn = true;
    bool shown = false;
    int placed = 0;
    int tipsHidden = 0;
    int groupsClosed = 0;
    bool groupWindowWorks = true;
    BarPoint groupAt;
    BarRect rect { 100, 100, 100, 100 };
    GroupWindow group { *this };
};

struct Palette
{
    Palette()
    {
        host.palette = &bar;
        bar.SetButtonSize(0, 26); // 32 x 32 buttons
        bar.SetMode(pm::kNone);
    }
    // The middle of button i, in client coordinates.
    int x(int i) const { return (bar.GetItemRect(i).left + bar.GetItemRect(i).right) / 2; }
    int y(int i) const { return (bar.GetItemRect(i).top + bar.GetItemRect(i).bottom) / 2; }
    void click(int i, uint32_t t)
    {
        bar.OnLButtonDown(x(i), y(i), 0, 0, t);
        bar.OnLButtonUp(x(i), y(i), 0, 0);
    }
    FakePalette host;
    CPaletteBar bar { host };
};

} // namespace

TEST(PaletteBar, TheFourteenButtonsOfEachMode)
{
    Palette p;
    EXPECT_FALSE(p.bar.IsShown());
    p.bar.SetMode(pm::kFbd);
    ASSERT_EQ(p.bar.buttonCount(), 14);
    EXPECT_TRUE(p.bar.IsShown());
    EXPECT_TRUE(p.host.shown);
    struct Row
    {
        int button;
        uint32_t fbd;
        uint32_t lad;
        int groupFbd; // -1: a command button
        int groupLad;
    };
    const Row rows[] = {
        { 0, 18069, 18069, -1, -1 },
        { 1, 18046, 18071, -1, -1 },
        { 2, 18041, 18041, 0, 0 },
        { 3, 18040, 18040, 1, 10 },
        { 4, 18051, 18051, 2, 2 },
        { 9, 18039, 18039, 7, 7 },
        { 10, 18054, 18054, 8, 8 },
        { 11, 18044, 18345, -1, -1 },
        { 12, 18043, 18043, -1, -1 },
        { 13, 18048, 18048, -1, -1 },
    };
    for (int mode : { pm::kFbd, pm::kLad }) {
        p.bar.SetMode(mode);
        for (const Row& row : rows) {
            const FlatButton b = p.bar.GetButtonInfo(row.button);
            const int group = mode == pm::kFbd ? row.groupFbd : row.groupLad;
            EXPECT_EQ(b.command, mode == pm::kFbd ? row.fbd : row.lad) << row.button;
            EXPECT_EQ((b.style & fs::kGroup) != 0, group >= 0) << row.button;
            // A command button is drawn from the mode's picture with its
            // own index, a group button from its group's with the element's.
            EXPECT_EQ(b.image, group >= 0 ? 0 : row.button) << row.button;
            if (group >= 0) {
                EXPECT_EQ(p.bar.group(row.button).number, group) << row.button;
            }
            EXPECT_EQ(CPaletteBar::PictureCommand(p.bar.ButtonBitmap(row.button), b.image), b.command) << row.button;
        }
    }
    // Group columns: elements divided by rows, rounded up.
    EXPECT_EQ(p.bar.group(9).elements.size(), 20u);
    EXPECT_EQ(p.bar.group(9).columns, 7);
    EXPECT_EQ(p.bar.group(8).elements.size(), 13u);
    EXPECT_EQ(p.bar.group(8).columns, 7);
    EXPECT_EQ(p.bar.group(7).columns, 5);
    EXPECT_EQ(p.bar.group(3).columns, 8);
    // The palette's window: one column of 14 buttons 32 high, sharing a
    // pixel, below the 11-pixel caption strip.
    EXPECT_EQ(p.host.rect.width(), 31 + 3 + 3 + 1);
    EXPECT_EQ(p.host.rect.height(), 11 + 3 + 31 * 14 + 1);
}

TEST(PaletteBar, SetModeRefillsOnlyWhenNeeded)
{
    Palette p;
    // Mode 0 while hidden only stores the mode.
    p.bar.SetMode(pm::kNone);
    EXPECT_EQ(p.host.placed, 0);
    p.bar.SetMode(pm::kFbd);
    EXPECT_EQ(p.host.placed, 1);
    // The same mode again changes nothing; the other one refills.
    p.bar.SetMode(pm::kFbd);
    EXPECT_EQ(p.host.placed, 1);
    p.bar.SetMode(pm::kLad);
    EXPECT_EQ(p.host.placed, 2);
    EXPECT_EQ(p.bar.GetButtonInfo(1).command, 18071u);
    // A new button size makes the same mode refill again.
    p.bar.SetButtonSize(2, 0);
    EXPECT_FALSE(p.bar.IsShown());
    p.bar.SetMode(p.bar.GetMode());
    EXPECT_EQ(p.host.placed, 3);
    EXPECT_EQ(p.bar.buttonSize(), (BarSize { 22, 22 }));
    // Mode 0 while shown hides it.
    p.bar.SetMode(pm::kNone);
    EXPECT_FALSE(p.host.shown);
    EXPECT_FALSE(p.bar.IsShown());
    EXPECT_EQ(p.bar.GetMode(), pm::kNone);
    // With the frame's palette switch off, 1 or 2 only store the mode.
    p.host.switchOn = false;
    p.bar.SetMode(pm::kLad);
    EXPECT_EQ(p.host.placed, 3);
    EXPECT_FALSE(p.host.shown);
    EXPECT_EQ(p.bar.GetMode(), pm::kLad);
}

TEST(PaletteBar, SizeClassesAndBitmaps)
{
    struct Row
    {
        int sizeClass;
        int value;
        BarSize button;
        BarSize image;
        int fbdBitmap;
        int ladBitmap;
        int timersBitmap; // group 2
    };
    const Row rows[] = {
        { 0, 28, { 34, 34 }, { 28, 28 }, 501, 531, 518 },
        { 1, 20, { 26, 26 }, { 20, 20 }, 500, 530, 519 },
        { 2, 28, { 22, 22 }, { 16, 16 }, 502, 532, 520 },
        { 3, 28, { 22, 22 }, { 16, 16 }, 502, 532, 520 },
        { 5, 28, { 34, 34 }, { 28, 28 }, 501, 531, 518 },
        // A size from the settings outside what can be shown is held in.
        { 0, 0, { 22, 22 }, { 16, 16 }, 501, 531, 518 },
        { 0, 255, { 70, 70 }, { 64, 64 }, 501, 531, 518 },
    };
    for (const Row& row : rows) {
        Palette p;
        p.bar.SetButtonSize(row.sizeClass, row.value);
        EXPECT_EQ(p.bar.buttonSize(), row.button) << row.sizeClass << " " << row.value;
        EXPECT_EQ(p.bar.imageSize(), row.image) << row.sizeClass << " " << row.value;
        p.bar.SetMode(pm::kFbd);
        EXPECT_EQ(p.bar.ButtonBitmap(0), row.fbdBitmap);
        EXPECT_EQ(p.bar.ButtonBitmap(4), row.timersBitmap);
        p.bar.SetMode(pm::kLad);
        EXPECT_EQ(p.bar.ButtonBitmap(0), row.ladBitmap);
    }
    // Group 10 skips 536; no bitmap for an unknown group or column.
    EXPECT_EQ(CPaletteBar::GroupBitmapId(10, 1), 537);
    EXPECT_EQ(CPaletteBar::GroupBitmapId(9, 0), 0);
    EXPECT_EQ(CPaletteBar::GroupBitmapId(0, 3), 0);
    EXPECT_EQ(CPaletteBar::ModeBitmapId(3, 0), 0);
    // Every picture of every group bitmap shows an element of its group.
    EXPECT_EQ(CPaletteBar::PictureCommand(537, 0), 18040u);
    EXPECT_EQ(CPaletteBar::PictureCommand(511, 19), 18028u);
    EXPECT_EQ(CPaletteBar::PictureCommand(511, 20), 0u);
}

TEST(PaletteBar, GridHitTest)
{
    // The palette: one column of 32-pixel buttons from (3, 11).
    Palette p;
    p.bar.SetButtonSize(0, 26);
    p.bar.SetMode(pm::kFbd);
    struct Row
    {
        int x;
        int y;
        int index;
    };
    const Row rows[] = {
        { 2, 20, -1 }, // left of the left border
        { 3, 11, 0 },
        { 34, 20, 0 }, // the last pixel of the column
        // Right of the column: before, this counted into the next row and
        // pressed the button below.
        { 35, 20, -1 },
        { 36, 20, -1 },
        { 20, 11 + 31, 1 }, // the shared pixel belongs to the lower one
        { 20, 11 + 31 * 13 + 5, 13 },
        { 20, 11 + 31 * 14, 13 },
        { 20, 11 + 31 * 14 + 1, -1 },
    };
    for (const Row& row : rows)
        EXPECT_EQ(p.bar.HitTest(row.x, row.y), row.index) << row.x << "," << row.y;

    // Group 7 (20 elements, 3 rows): 7 columns, the last row holding 6.
    PaletteGrid g;
    g.button = { 32, 32 };
    g.columns = 7;
    g.count = 20;
    EXPECT_EQ(g.rows(), 3);
    EXPECT_EQ(g.WindowSize(), (BarSize { 31 * 7 + 3 + 3 + 1, 3 + 3 + 31 * 3 + 1 }));
    EXPECT_EQ(g.HitTest(3 + 31 * 6 + 5, 3 + 31 * 2 + 5), -1); // the empty 21st place
    EXPECT_EQ(g.HitTest(3 + 31 * 5 + 5, 3 + 31 * 2 + 5), 19);
    EXPECT_EQ(g.HitTest(3 + 31 * 7 + 1, 10), -1); // right of the last column
    EXPECT_EQ(g.HitTest(3 + 31 * 7, 10), 6);
    EXPECT_EQ(g.ItemRect(8), (BarRect { 3 + 31, 3 + 31, 3 + 31 + 32, 3 + 31 + 32 }));
}

TEST(PaletteBar, CaptionStripDragsAndButtonsPress)
{
    Palette p;
    p.bar.SetMode(pm::kFbd);
    // y 11 is the caption strip: a drag, never a press.
    p.bar.OnLButtonDown(10, 11, 910, 111, 1000);
    EXPECT_TRUE(p.bar.dragging());
    EXPECT_EQ(p.bar.pressedIndex(), -1);
    p.bar.OnMouseMove(10, 11, 500, 300);
    EXPECT_EQ(p.host.rect.left, 490); // follows the mouse
    EXPECT_EQ(p.host.rect.top, 289);
    p.host.shown = false;
    p.bar.OnLButtonUp(10, 11, 520, 310);
    EXPECT_FALSE(p.bar.dragging());
    EXPECT_EQ(p.host.rect.left, 510);
    EXPECT_TRUE(p.host.shown);
    EXPECT_TRUE(p.bar.IsShown());
    EXPECT_TRUE(p.host.sent.empty());
    // y 12 presses button 0.
    p.bar.OnLButtonDown(10, 12, 0, 0, 5000);
    EXPECT_EQ(p.bar.pressedIndex(), 0);
    p.bar.OnLButtonUp(10, 12, 0, 0);
    EXPECT_EQ(p.host.sent, (std::vector<uint32_t> { 18069 }));
}

TEST(PaletteBar, DoubleClickOpensTheGroupBarAndAChoiceTakesItsPlace)
{
    Palette p;
    p.bar.SetMode(pm::kFbd);
    // Two quick clicks on group button 9: the first runs its element, the
    // second opens its group bar.
    p.click(9, 1000);
    EXPECT_EQ(p.host.sent, (std::vector<uint32_t> { 18039 }));
    EXPECT_EQ(p.bar.groupBar(), nullptr);
    p.click(9, 1400);
    ASSERT_NE(p.bar.groupBar(), nullptr);
    EXPECT_EQ(p.host.sent.size(), 1u);
    EXPECT_EQ(p.bar.openIndex(), 9);
    CPaletteGroupBar& g = *p.bar.groupBar();
    EXPECT_EQ(g.columns(), 7);
    EXPECT_EQ(g.buttonCount(), 20);
    EXPECT_EQ(g.groupNumber, 7);
    // Beside the palette, level with the button.
    EXPECT_EQ(p.host.groupAt, (BarPoint { p.host.rect.right, p.host.rect.top + p.bar.GetItemRect(9).top }));

    // A click on element 3 runs it, makes it the button's and closes.
    const BarRect r3 = g.GetItemRect(3);
    g.OnLButtonDown(r3.left + 5, r3.top + 5);
    EXPECT_TRUE(g.OnLButtonUp(r3.left + 5, r3.top + 5));
    EXPECT_EQ(p.host.sent.back(), 18025u);
    EXPECT_EQ(p.bar.GetButtonInfo(9).command, 18025u);
    EXPECT_EQ(p.bar.GetButtonInfo(9).image, 3);
    p.bar.CloseGroupBar();
    EXPECT_EQ(p.bar.groupBar(), nullptr);
    EXPECT_EQ(p.bar.openIndex(), -1);
    EXPECT_EQ(p.host.groupsClosed, 1);
    // The group button now runs the element chosen.
    p.click(9, 9000);
    EXPECT_EQ(p.host.sent.back(), 18025u);

    // Pressed on one element and released over another: that one becomes
    // the button's, but no command runs.
    p.bar.OnRButtonDown(p.x(8), p.y(8));
    ASSERT_NE(p.bar.groupBar(), nullptr);
    CPaletteGroupBar& g8 = *p.bar.groupBar();
    const size_t sent = p.host.sent.size();
    g8.OnLButtonDown(g8.GetItemRect(0).left + 5, 10);
    EXPECT_TRUE(g8.OnLButtonUp(g8.GetItemRect(2).left + 5, 10));
    EXPECT_EQ(p.host.sent.size(), sent);
    EXPECT_EQ(p.bar.GetButtonInfo(8).command, 18005u);
    // A position past the group's list is ignored.
    p.bar.OnGroupElement(13);
    EXPECT_EQ(p.bar.GetButtonInfo(8).command, 18005u);
    p.bar.CloseGroupBar();
    p.bar.OnGroupElement(0); // no group bar open: ignored
    EXPECT_EQ(p.bar.GetButtonInfo(8).command, 18005u);
}

TEST(PaletteBar, QuickClicksOnDifferentButtonsAreTwoClicks)
{
    Palette p;
    p.bar.SetMode(pm::kLad);
    p.click(0, 1000);
    p.click(1, 1100);
    EXPECT_EQ(p.host.sent, (std::vector<uint32_t> { 18069, 18071 }));
    EXPECT_EQ(p.bar.groupBar(), nullptr);
    // Slower than the double-click time on one button: two clicks.
    p.click(4, 2000);
    p.click(4, 2551);
    EXPECT_EQ(p.host.sent.size(), 4u);
    EXPECT_EQ(p.bar.groupBar(), nullptr);
    // A command button has no group bar.
    p.bar.OnRButtonDown(p.x(12), p.y(12));
    EXPECT_EQ(p.bar.groupBar(), nullptr);
    // A disabled element is neither pressed nor sent.
    p.host.disabled = { 18043 };
    p.bar.OnUpdateCmdUI();
    p.click(12, 9000);
    EXPECT_EQ(p.host.sent.size(), 4u);
    // A group bar whose window cannot be made is closed again.
    p.host.groupWindowWorks = false;
    p.bar.OnRButtonDown(p.x(5), p.y(5));
    EXPECT_EQ(p.bar.groupBar(), nullptr);
    EXPECT_EQ(p.bar.openIndex(), -1);
}

TEST(PaletteBar, GroupBarStaysOnTheScreen)
{
    const BarRect screen { 0, 0, 1024, 768 };
    const BarSize group { 224, 100 };
    // Room on the right.
    EXPECT_EQ(PlaceGroupBar({ 100, 50, 138, 500 }, 200, group, screen), (BarPoint { 138, 250 }));
    // None on the right: left of the palette.
    EXPECT_EQ(PlaceGroupBar({ 950, 50, 988, 500 }, 200, group, screen), (BarPoint { 950 - 224, 250 }));
    // Near the bottom: it ends at the screen's bottom.
    EXPECT_EQ(PlaceGroupBar({ 100, 300, 138, 760 }, 420, group, screen), (BarPoint { 138, 768 - 100 }));
}

TEST(PaletteBar, PlacedBesideTheMainFrame)
{
    const BarRect screen { 0, 0, 1024, 768 };
    const BarSize palette { 38, 450 };
    PalettePlacement w;
    // Room right of the frame.
    w.frame = { 10, 10, 800, 600 };
    EXPECT_EQ(PlacePaletteBar(w, palette, screen), (BarPoint { 800, (768 - 450) / 2 }));
    // Room only on the left.
    w.frame = { 200, 10, 1000, 600 };
    EXPECT_EQ(PlacePaletteBar(w, palette, screen), (BarPoint { 200 - 38, (768 - 450) / 2 }));
    // The frame fills the width: over its right edge, clear of the
    // maximised editor's caption buttons.
    w.frame = { 0, 0, 1024, 700 };
    EXPECT_EQ(PlacePaletteBar(w, palette, screen).x, 1024 - 38);
    w.editorMaximized = true;
    EXPECT_EQ(PlacePaletteBar(w, palette, screen).x, 1024 - 38 - 18 - 1);
    // A maximised frame: centred in its height, above the status bar.
    w.frameMaximized = true;
    w.editorMaximized = false;
    w.frame = { 0, 0, 1024, 740 };
    EXPECT_EQ(PlacePaletteBar(w, palette, screen), (BarPoint { 1024 - 38, (740 - 450) / 2 }));
    w.frame = { 0, 0, 1024, 480 };
    w.statusBarHeight = 20;
    EXPECT_EQ(PlacePaletteBar(w, palette, screen).y, 0); // never above the top
    // A frame larger than the screen, or beyond its edges: the palette stays
    // on the screen (it opened off its right edge).
    w.frameMaximized = false;
    w.statusBarHeight = 0;
    for (const BarRect frame : { BarRect { 0, 0, 1100, 760 }, BarRect { -300, -50, 1500, 900 }, BarRect { 900, 10, 1300, 500 } }) {
        w.frame = frame;
        const BarPoint at = PlacePaletteBar(w, palette, { 0, 0, 800, 600 });
        EXPECT_GE(at.x, 0);
        EXPECT_LE(at.x + palette.width, 800);
        EXPECT_GE(at.y, 0);
        EXPECT_LE(at.y + palette.height, 600);
    }
}

TEST(PaletteBar, TipsOnlyInTheirConditions)
{
    EXPECT_TRUE(PaletteTipAllowed(true, true, true, false));
    EXPECT_FALSE(PaletteTipAllowed(false, true, true, false));
    EXPECT_FALSE(PaletteTipAllowed(true, false, true, false));
    EXPECT_FALSE(PaletteTipAllowed(true, true, false, false));
    EXPECT_FALSE(PaletteTipAllowed(true, true, true, true));
}
