#pragma once

// GfxLayout: the pixel geometry, zoom, fonts and colour table of one
// graphic view, and the rules of the colour dialog the graphic editor and
// the statement list editor share (the dialog itself only shows them).
//
// Colours are RGB values with red in the lowest byte, then green, then
// blue. Entries 0-55 of the table are used and stored, 56-63 stay 0. Some
// entries are computed from two anchors the user edits: the shading of the
// wires (29-34 from 29 and 31, 35-40 from 35 and 37, 41-46 from 41 and 43)
// and of the 3-D box frame (47-50 from 47 and 50, 51-54 from 51 and 54).

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace tarlon::graphic {

using Rgb = uint32_t;

constexpr Rgb MakeRgb(int red, int green, int blue)
{
    return uint32_t(red & 0xFF) | (uint32_t(green & 0xFF) << 8) | (uint32_t(blue & 0xFF) << 16);
}
constexpr int RedOf(Rgb colour) { return int(colour & 0xFF); }
constexpr int GreenOf(Rgb colour) { return int((colour >> 8) & 0xFF); }
constexpr int BlueOf(Rgb colour) { return int((colour >> 16) & 0xFF); }

constexpr int kColourCount = 64;
constexpr int kStoredColourCount = 56;

// Colour indexes the drawing uses by name.
enum ColourIndex : int {
    ColourCursorError = 12,
    ColourBackground = 16,
    ColourInputText = 20,
    ColourOutputText = 21,
    ColourTitle = 22,
    ColourTextBackground = 23,
    ColourParameterName = 24,
    ColourCalledBlock = 25,
    ColourCallNameBackground = 26,
    ColourCursor = 27,
    ColourWire = 29,
    ColourFlatWire = 31,
    ColourInk = 32, // everything templates colour while area fill is off
    ColourWireZero = 35,
    ColourDottedWire = 37,
    ColourWireOne = 41,
    ColourThickWire = 43,
    ColourFrameLight = 47,
    ColourFlatFrame = 50,
    ColourFrameDark = 51,
    ColourSelection = 55,
};

using ColourTable = std::array<Rgb, kColourCount>;

// The default colour table (entry 22 is (0, 192, 0)).
const ColourTable& DefaultGfxColours();

// Recomputes the derived entries of the group that the entry belongs to.
void RecomputeShading(ColourTable& colours, int entry);

// The drawing options of the four drawing styles (0 FBD on the screen, 1
// FBD printed, 2 LAD on the screen, 3 LAD printed), from the settings
// "Drahtart", "Rahmen", "Flaeche" and "Bild" with the endings "FM", "FD",
// "KM" and "KD".
struct GfxDrawOptions
{
    std::array<bool, 4> wires3d { true, true, true, true }; // wires as six shaded strands
    std::array<bool, 4> frames3d { true, true, true, true }; // shaded box frames
    std::array<bool, 4> areaFill { true, true, true, true }; // the template colours
    std::array<bool, 4> pictures { true, true, true, true }; // element pictures instead of captions
    bool printInColour = false; // "Ausdruck farbig"
    bool cursorMode = true; // "GFXCursor": cursor and selection shown
};

class GfxLayout
{
public:
    GfxLayout();

    uint8_t zoomMode = 7;
    ColourTable colours {};
    int32_t pageWidth = 640;
    int32_t pageHeight = 480;
    int32_t cellWidth = 40;
    int32_t cellHeight = 30;
    int32_t originX = 0;
    int32_t originY = 0;
    float zoomPercent = 100.0f;
    std::string cellFont; // font description of all cell texts ("GRXFont")
    std::string titleFont; // of the network title ("GRXNWFont")
    int32_t pixelScale = 1;
    GfxDrawOptions drawOptions;

    Rgb colour(int index) const { return index >= 0 && index < kColourCount ? colours[size_t(index)] : 0; }
};

// The rows of the colour dialog of a graphic view: the table entry of each.
constexpr std::array<int, 20> kLayoutColourRows { 16, 29, 31, 35, 37, 41, 43, 20, 21, 22, 23, 24, 25, 26, 27, 47, 50,
    51, 54, 55 };
// Their text ids, in the same order (the first row colours the background).
constexpr std::array<uint32_t, 20> kLayoutColourRowTexts { 10052, 10045, 10064, 10046, 10065, 10047, 10066, 10048,
    10049, 10050, 10051, 10140, 10141, 10142, 10062, 10067, 10068, 10069, 10070, 10071 };

// The ten colours of a statement list view in the colour dialog: select,
// back, extra and the seven field colours.
using TextViewColours = std::array<Rgb, 10>;
constexpr std::array<uint32_t, 10> kTextViewColourRowTexts { 10044, 10052, 10053, 10054, 10055, 10056, 10057, 10058,
    10059, 10060 };
const TextViewColours& DefaultTextViewColours();

// What the colour dialog changes: the table of a graphic layout, or the
// colours of a statement list view. It keeps a copy when it opens, so that
// Cancel puts every colour back.
class GfxColourEditor
{
public:
    explicit GfxColourEditor(GfxLayout& layout);
    explicit GfxColourEditor(TextViewColours& colours);

    int RowCount() const;
    // The text id of a row; 0 outside the list.
    uint32_t RowText(int row) const;
    // Restores the default colours (a layout's entry 22 as (0, 191, 0)).
    void RestoreDefaults();
    // Sets the colour of a row and, for a layout, recomputes the shading of
    // its group; false for a row outside the list (no row selected).
    bool ChangeRow(int row, Rgb colour);
    std::optional<Rgb> RowColour(int row) const;
    // Cancel: every colour as before the dialog.
    void Cancel();

private:
    Rgb* rowEntry(int row) const;

    GfxLayout* m_layout = nullptr;
    TextViewColours* m_textView = nullptr;
    ColourTable m_savedTable {};
    TextViewColours m_savedTextView {};
};

} // namespace tarlon::graphic
