/*
 * Supplies the default colours and carries out the edits of the colour dialog on either a graphic
 * layout or a statement list view. GfxColourEditor works directly on the caller's colours and
 * keeps a copy from its construction for Cancel. Row numbers go through rowEntry to a table entry,
 * and for a layout a changed entry goes on to RecomputeShading, which derives the other shades of
 * its group from two anchors.
 */
#include "graphic/model/Layout.h"

#include <algorithm>

namespace tarlon::graphic {

namespace {

// Entries not set here, 56 to 63, stay 0 from the initialisation. The shaded groups already hold
// what RecomputeShading would give: from 0 and 255, entries 48 and 49 are 85 and 170.
constexpr ColourTable makeDefaults()
{
    ColourTable t {};
    constexpr Rgb kBase[16] = { MakeRgb(0, 0, 0), MakeRgb(0, 0, 127), MakeRgb(0, 127, 0), MakeRgb(0, 127, 127),
        MakeRgb(127, 0, 0), MakeRgb(127, 0, 127), MakeRgb(127, 127, 0), MakeRgb(127, 127, 127),
        MakeRgb(192, 192, 192), MakeRgb(0, 0, 255), MakeRgb(0, 255, 0), MakeRgb(0, 255, 255), MakeRgb(255, 0, 0),
        MakeRgb(255, 0, 255), MakeRgb(255, 255, 0), MakeRgb(255, 255, 255) };
    for (int i = 0; i < 16; ++i)
        t[size_t(i)] = kBase[i];
    t[16] = MakeRgb(255, 255, 255);
    t[17] = MakeRgb(0, 0, 0);
    t[18] = MakeRgb(0, 0, 255);
    t[19] = MakeRgb(255, 255, 0);
    t[20] = MakeRgb(0, 0, 0);
    t[21] = MakeRgb(0, 0, 255);
    t[22] = MakeRgb(0, 192, 0);
    t[23] = MakeRgb(255, 255, 255);
    t[24] = MakeRgb(0, 0, 0);
    t[25] = MakeRgb(0, 0, 128);
    t[26] = MakeRgb(255, 255, 255);
    t[27] = MakeRgb(0, 255, 255);
    t[28] = MakeRgb(255, 128, 0);
    for (int i = 29; i <= 34; ++i)
        t[size_t(i)] = MakeRgb(0, 0, 0);
    for (int i = 35; i <= 40; ++i)
        t[size_t(i)] = MakeRgb(0, 0, 255);
    for (int i = 41; i <= 46; ++i)
        t[size_t(i)] = MakeRgb(255, 0, 0);
    t[47] = MakeRgb(0, 0, 0);
    t[48] = MakeRgb(85, 85, 85);
    t[49] = MakeRgb(170, 170, 170);
    t[50] = MakeRgb(255, 255, 255);
    t[51] = MakeRgb(0, 0, 0);
    t[52] = MakeRgb(85, 85, 85);
    t[53] = MakeRgb(170, 170, 170);
    t[54] = MakeRgb(255, 255, 255);
    t[55] = MakeRgb(192, 192, 192);
    return t;
}

constexpr ColourTable kDefaults = makeDefaults();

// Integer division rounding toward minus infinity.
int floorHalf(int value)
{
    // Plain division truncates toward zero, so negative odd values need the added 1: -5 gives -(6
    // / 2) = -3, while -4 gives -(5 / 2) = -2.
    return value >= 0 ? value / 2 : -((-value + 1) / 2);
}

// Works on each channel separately, since a negative difference taken on the packed value would
// borrow from the next channel.
template <typename F>
Rgb perChannel(Rgb a, Rgb b, F f)
{
    return MakeRgb(f(RedOf(a), RedOf(b)), f(GreenOf(a), GreenOf(b)), f(BlueOf(a), BlueOf(b)));
}

// The anchors are n and n + 2; the other four entries are overwritten. For a channel going from 0
// to 255 they become 127 (n + 1), 170 (n + 3), 85 (n + 4) and 0 (n + 5). Thirds are divided before
// doubling, so a difference of 101 gives 66, not 67.
void shadeWire(ColourTable& c, size_t n)
{
    const Rgb a = c[n];
    const Rgb b = c[n + 2];
    c[n + 1] = perChannel(a, b, [](int x, int y) { return x + floorHalf(y - x); });
    c[n + 3] = perChannel(a, b, [](int x, int y) { return x + 2 * ((y - x) / 3); });
    c[n + 4] = perChannel(a, b, [](int x, int y) { return x + (y - x) / 3; });
    c[n + 5] = a;
}

void shadeFrame(ColourTable& c, size_t first)
{
    const Rgb a = c[first];
    const Rgb b = c[first + 3];
    c[first + 1] = perChannel(a, b, [](int x, int y) { return x + (y - x) / 3; });
    c[first + 2] = perChannel(a, b, [](int x, int y) { return x + 2 * ((y - x) / 3); });
}

} // namespace

const ColourTable& DefaultGfxColours()
{
    return kDefaults;
}

void RecomputeShading(ColourTable& colours, int entry)
{
    // Any entry of a group selects the whole group: 38 gives 29 + 9 / 6 * 6 = 35. Entries outside
    // the groups change nothing.
    if (entry >= 29 && entry <= 46)
        shadeWire(colours, size_t(29 + (entry - 29) / 6 * 6));
    else if (entry >= 47 && entry <= 50)
        shadeFrame(colours, 47);
    else if (entry >= 51 && entry <= 54)
        shadeFrame(colours, 51);
}

GfxLayout::GfxLayout() : colours(kDefaults) {}

const TextViewColours& DefaultTextViewColours()
{
    static const TextViewColours kColours { MakeRgb(0, 0, 127), MakeRgb(128, 0, 0), MakeRgb(255, 0, 0),
        MakeRgb(255, 255, 255), MakeRgb(255, 255, 0), MakeRgb(0, 255, 255), MakeRgb(255, 0, 255),
        MakeRgb(255, 255, 255), MakeRgb(0, 255, 0), MakeRgb(255, 0, 255) };
    return kColours;
}

// The editor keeps a pointer, so the layout has to outlive it. Which of the two pointers is set
// decides the mode, and the methods test m_layout for it.
GfxColourEditor::GfxColourEditor(GfxLayout& layout) : m_layout(&layout), m_savedTable(layout.colours) {}

GfxColourEditor::GfxColourEditor(TextViewColours& colours) : m_textView(&colours), m_savedTextView(colours) {}

int GfxColourEditor::RowCount() const
{
    return m_layout ? int(kLayoutColourRows.size()) : int(kTextViewColourRowTexts.size());
}

uint32_t GfxColourEditor::RowText(int row) const
{
    if (row < 0 || row >= RowCount())
        return 0;
    return m_layout ? kLayoutColourRowTexts[size_t(row)] : kTextViewColourRowTexts[size_t(row)];
}

// Points into the live colours, so a write through it takes effect at once. Layout rows are
// mapped, row 3 to entry 35, whereas text view rows are the indexes themselves.
Rgb* GfxColourEditor::rowEntry(int row) const
{
    if (row < 0 || row >= RowCount())
        return nullptr;
    if (m_layout)
        return &m_layout->colours[size_t(kLayoutColourRows[size_t(row)])];
    return &(*m_textView)[size_t(row)];
}

void GfxColourEditor::RestoreDefaults()
{
    if (!m_layout) {
        *m_textView = DefaultTextViewColours();
        return;
    }
    // Copies only the stored entries and needs no new shading, as the default groups are
    // consistent. The saved copy is untouched, so Cancel still works afterwards.
    std::copy_n(kDefaults.begin(), kStoredColourCount, m_layout->colours.begin());
    // The dialog's own default of the title colour, one step darker than the
    // settings' default.
    m_layout->colours[ColourTitle] = MakeRgb(0, 191, 0);
}

bool GfxColourEditor::ChangeRow(int row, Rgb colour)
{
    Rgb* entry = rowEntry(row);
    if (!entry)
        return false;
    *entry = colour;
    // The new colour has to be stored first, because the shading reads its anchors from the table.
    // Row 16, for example, sets entry 50 and so renews 48 and 49.
    if (m_layout)
        RecomputeShading(m_layout->colours, kLayoutColourRows[size_t(row)]);
    return true;
}

std::optional<Rgb> GfxColourEditor::RowColour(int row) const
{
    const Rgb* entry = rowEntry(row);
    return entry ? std::optional<Rgb>(*entry) : std::nullopt;
}

// Restores the whole table, derived shades included, so nothing has to be recomputed.
void GfxColourEditor::Cancel()
{
    if (m_layout)
        m_layout->colours = m_savedTable;
    else
        *m_textView = m_savedTextView;
}

} // namespace tarlon::graphic
