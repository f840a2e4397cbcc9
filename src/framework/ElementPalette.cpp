/*
 * Keeps one process-wide pointer to the installed palette and falls back to an inert one that
 * stores the mode but shows nothing, so callers get a valid reference either way.
 */
#include "framework/ElementPalette.h"

namespace tarlon::framework {

namespace {

class NoPalette : public ElementPalette
{
public:
    void SetPaletteMode(int mode) override { m_mode = mode; }
    int GetPaletteMode() const override { return m_mode; }
    bool IsPaletteShown() const override { return false; }
    bool PaletteSwitch() const override { return false; }
    void SetPaletteSwitch(bool) override { }
    void PlacePaletteBar() override { }

private:
    int m_mode = 0;
};

NoPalette g_none;
ElementPalette* g_palette = nullptr;

} // namespace

ElementPalette& elementPalette()
{
    return g_palette ? *g_palette : g_none;
}

ScopedElementPalette::ScopedElementPalette(ElementPalette* palette)
    : m_previous(g_palette)
{
    g_palette = palette;
}

ScopedElementPalette::~ScopedElementPalette()
{
    // Guards nest like a stack: each must end before the one it replaced, or an older pointer
    // comes back.
    g_palette = m_previous;
}

} // namespace tarlon::framework
