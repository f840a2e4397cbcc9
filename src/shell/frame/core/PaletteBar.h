#pragma once

// The element palette of the graphic editor, without windows: a small
// floating bar of the main frame with one column of buttons offering the
// LAD and FBD elements. A click sends the element's command to the main
// frame, which routes it to the active view (the graphic editor's element
// commands 18000-18088 and 18345). Most buttons are group buttons: each
// stands for a family of elements, shows the one chosen last and opens, on
// a double click or a right click, a group bar beside the palette with the
// whole family in a grid; choosing one there makes it the group button's
// element. The palette is dragged by a caption strip at its top and is
// filled anew when the editor switches between its element languages
// (mode 1 FBD, mode 2 LAD; 0 hides it).
//
// CPaletteBar and CPaletteGroupBar hold the rules; the windows that show
// them implement PaletteHost and forward the mouse.

#include "shell/frame/core/FlatToolbar.h"

#include <cstdint>
#include <memory>
#include <span>

namespace tarlon::shell {

namespace palette_mode {
inline constexpr int kNone = 0;
inline constexpr int kFbd = 1;
inline constexpr int kLad = 2;
} // namespace palette_mode

// One family of elements.
struct PaletteGroup
{
    int number = 0; // selects the pictures
    std::span<const uint32_t> elements;
    int columns = 1; // of its group bar: elements / rows, rounded up
};

// The grid of the palette and its group bars: button i in column
// i mod columns and row i / columns; neighbours share one pixel.
struct PaletteGrid
{
    BarSize button;
    int columns = 1;
    int count = 0;
    int left = 3;
    int top = 3;
    int bottom = 3;
    int rightMargin = 3;

    int rows() const { return columns > 0 ? (count + columns - 1) / columns : 0; }
    BarRect ItemRect(int index) const;
    // The button under a point or -1; only points on a drawn button hit.
    int HitTest(int x, int y) const;
    BarSize WindowSize() const;
};

// Where a group bar of a size opens beside the palette (screen
// coordinates): right of it when it fits on the screen, else left of it;
// level with the group button, else ending at the screen's bottom.
struct BarPoint
{
    int x = 0;
    int y = 0;
    bool operator==(const BarPoint&) const = default;
};
BarPoint PlaceGroupBar(const BarRect& palette, int buttonTop, BarSize group, const BarRect& screen);

// Where the palette stands beside the main frame (screen coordinates).
struct PalettePlacement
{
    BarRect frame; // the main frame's window
    bool frameMaximized = false;
    bool editorMaximized = false; // the active editor's window fills the frame
    int statusBarHeight = 0; // 0 while the status bar is hidden
    int captionButton = 18; // width and height of a caption button
    int border = 1;
};
BarPoint PlacePaletteBar(const PalettePlacement& where, BarSize palette, const BarRect& screen);

// The tip of a palette button: only while the cursor is in a button, the
// main window is the active one, the setting "Sprechblasenhilfe" is on and
// no online status or force job runs.
bool PaletteTipAllowed(bool inButton, bool mainWindowActive, bool tipsSetting, bool statusRunning);

// What the palette's windows ask of the program.
class PaletteHost : public FlatToolbarHost
{
public:
    // The main frame's palette switch (the setting "Palette.Anzeige").
    virtual bool paletteSwitch() const = 0;
    // Resizes the window without moving it.
    virtual void resizeWindow(BarSize size) = 0;
    virtual void showWindow(bool show) = 0;
    // Places the palette beside the main frame and shows it (or hides it
    // while the palette switch is off).
    virtual void placePalette() = 0;
    // The palette window's rectangle and the screen's, in screen
    // coordinates.
    virtual BarRect windowRect() const = 0;
    virtual BarRect screenRect() const = 0;
    virtual void moveWindow(BarPoint topLeft) = 0;
    virtual void hideTip() = 0;
    // The host of the group bar's window.
    virtual FlatToolbarHost& groupHost() = 0;
    // Shows the group bar's window at a screen point; false when it cannot
    // be made.
    virtual bool openGroupWindow(class CPaletteGroupBar& bar, BarPoint at) = 0;
    virtual void closeGroupWindow() = 0;
};

class CPaletteBar;

// The pop-up bar of one group: its elements in a grid.
class CPaletteGroupBar : public CFlatToolbar
{
public:
    CPaletteGroupBar(FlatToolbarHost& host, CPaletteBar& palette);

    // Sizes, columns and the element list.
    void SetSizes(BarSize button, BarSize image, int columns);
    bool SetButtons(std::span<const uint32_t> ids, int columns);
    int columns() const { return m_columns; }
    int groupNumber = 0;
    PaletteGrid grid() const;

    BarRect GetItemRect(int index) const override;
    int HitTest(int x, int y) const override;

    void OnLButtonDown(int x, int y);
    // A release over any element makes it the group button's element; the
    // command runs only when it is the pressed one. True: the bar is to be
    // closed (after this call has returned: CPaletteBar::CloseGroupBar).
    bool OnLButtonUp(int x, int y);

private:
    CPaletteBar& m_palette;
    int m_columns = 2;
};

class CPaletteBar : public CFlatToolbar
{
public:
    explicit CPaletteBar(PaletteHost& host, int doubleClickMs = 550);
    ~CPaletteBar() override;

    static constexpr int kButtons = 14;
    static constexpr int kCaptionHeight = 11; // the caption strip, y 0..11

    // The size class ("Toolbar Unifarben" + 2 x "kleine Werkzeugleiste")
    // and the size value ("Toolbar Groesse"); the next SetMode refills.
    void SetButtonSize(int sizeClass, int sizeValue);
    int sizeClass() const { return m_sizeClass; }
    int imageSizeValue() const { return m_imageSize; }

    void SetMode(int mode);
    int GetMode() const { return m_mode; }
    // Mode bitmap ids by size class: FBD 500-502, LAD 530-532, 0 for none.
    static int ModeBitmapId(int mode, int sizeClass);
    // The group's bitmap for a size column (0, 1, 2); 0 for no group.
    static int GroupBitmapId(int group, int sizeColumn);
    static int SizeColumn(int sizeClass);
    int modeBitmap() const { return m_modeBitmap; }
    // The bitmap a button is drawn from.
    int ButtonBitmap(int index) const;
    // What a picture of a bitmap shows: the element's command (0 for
    // none), in the LAD or FBD drawing, in one colour (size column 1).
    struct Picture
    {
        uint32_t command = 0;
        bool lad = false;
        bool plain = false;
    };
    static Picture PictureOf(int bitmapId, int imageIndex);
    static uint32_t PictureCommand(int bitmapId, int imageIndex) { return PictureOf(bitmapId, imageIndex).command; }

    // The visible flag: set only by ShowWindow, SetVisibleFlag and
    // SetButtonSize (which clears it), not by the window's real state.
    void ShowWindow(bool show);
    bool IsShown() const { return m_visible; }
    void SetVisibleFlag(bool visible) { m_visible = visible; }

    bool SetButtons(int count, int columns);
    void SetGroupButton(int index, uint32_t value, uint32_t style, int a, int b, std::span<const uint32_t> list);
    const PaletteGroup& group(int index) const;
    int columns() const { return m_columns; }
    PaletteGrid grid() const;

    BarRect GetItemRect(int index) const override;
    int HitTest(int x, int y) const override;
    void OnUpdateCmdUI() override;

    // The mouse (client and screen coordinates, the time in ms).
    void OnLButtonDown(int x, int y, int screenX, int screenY, uint32_t timeMs);
    void OnRButtonDown(int x, int y);
    void OnMouseMove(int x, int y, int screenX, int screenY);
    void OnLButtonUp(int x, int y, int screenX, int screenY);
    bool dragging() const { return m_dragging; }

    // Opens the group bar of the group button at a client point.
    void OpenGroupBar(int x, int y);
    void CloseGroupBar();
    CPaletteGroupBar* groupBar() const { return m_groupBar.get(); }
    int openIndex() const { return m_openIndex; }
    // The element at a position of the open group becomes its button's.
    void OnGroupElement(int position);

private:
    PaletteHost& m_palette;
    int m_columns = 2;
    std::vector<PaletteGroup> m_groups;
    std::unique_ptr<CPaletteGroupBar> m_groupBar;
    int m_openIndex = -1;
    uint32_t m_lastDownTime = 0;
    bool m_hadDown = false;
    int m_doubleClickMs;
    int m_lastHit = -1;
    bool m_visible = false;
    int m_mode = palette_mode::kNone;
    int m_sizeClass = 0;
    int m_imageSize = 16;
    int m_modeBitmap = 501;
    bool m_dragging = false;
    BarPoint m_dragOffset;
};

} // namespace tarlon::shell
