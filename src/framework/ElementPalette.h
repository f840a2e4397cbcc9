#pragma once

// The element palette of the graphic editor, as views see it: a floating
// bar of the main frame that offers the LAD and FBD elements (mode 1 FBD,
// mode 2 LAD, 0 hides it). A view that becomes active names the palette's
// mode through FunctionKeyView::paletteMode(); the graphic editor's palette
// command flips the frame's palette switch (the setting "Palette.Anzeige")
// and sets the mode itself. The frame installs itself (a fake in tests).

namespace tarlon::framework {

class ElementPalette
{
public:
    virtual ~ElementPalette() = default;

    // Fills the palette for a mode and places it beside the frame; 0 hides
    // it. While the palette switch is off 1 and 2 only store the mode.
    virtual void SetPaletteMode(int mode) = 0;
    virtual int GetPaletteMode() const = 0;
    virtual bool IsPaletteShown() const = 0;
    // The frame's palette switch.
    virtual bool PaletteSwitch() const = 0;
    virtual void SetPaletteSwitch(bool on) = 0;
    // Places the shown palette beside the frame again (or hides it while
    // the switch is off).
    virtual void PlacePaletteBar() = 0;
};

// The palette the frame installed; without one a palette that does nothing.
ElementPalette& elementPalette();

class ScopedElementPalette
{
public:
    explicit ScopedElementPalette(ElementPalette* palette);
    ~ScopedElementPalette();
    ScopedElementPalette(const ScopedElementPalette&) = delete;
    ScopedElementPalette& operator=(const ScopedElementPalette&) = delete;

private:
    ElementPalette* m_previous;
};

} // namespace tarlon::framework
