// Drawing the network: pixel geometry, the colour of an index on the
// screen and the printer, wires with their negation circles and their
// online-status look, texts, fills, the 3-D box frame, and the cells that
// need no box template (operands, lines, vertical links).

#include "graphic/model/CellMatrix.h"
#include "graphic/model/Classify.h"
#include "graphic/model/Network.h"

#include <algorithm>
#include <array>
#include <string>

namespace tarlon::graphic {

namespace {

// Paints one network onto a Painter, which may be the screen or a printer. Draw works from the
// back to the front: rail, title band, selection, cursor, then the grid row by row through
// DrawCell. DrawCell finds the cell's rectangle and wire height and hands the content to DrawText,
// DrawLine or DrawBoxCell. Colours travel as indices and become Rgb values in GetElementColor,
// which applies the printing rules, while DrawStyle selects the drawing options. Text is measured
// in the painter's current font, so a font must be selected before anything is fitted or centred.
constexpr Rgb kBlack = MakeRgb(0, 0, 0);
constexpr Rgb kWhite = MakeRgb(255, 255, 255);

} // namespace

// Lets geometry and drawing work before a layout is set. The fallback is a function-local static,
// built on first use and shared by all networks, so the returned reference outlives the call.
const GfxLayout& GfxNetwork::layoutOrDefault() const
{
    static const GfxLayout kDefault;
    return m_layout ? *m_layout : kDefault;
}

// Gives the top edge of a row; the bottom edge is RowToY(row + 1), so neighbouring rows share an
// edge. With a cell height of 40 and an origin of 20, row 2 starts at 100.
int GfxNetwork::RowToY(int row) const
{
    const GfxLayout& layout = layoutOrDefault();
    return row * layout.cellHeight + layout.originY;
}

int GfxNetwork::ColumnToX(int column) const
{
    const GfxLayout& layout = layoutOrDefault();
    return column * layout.cellWidth + layout.originX;
}

Rgb GfxNetwork::GetElementColor(int index, bool printing) const
{
    const GfxLayout& layout = layoutOrDefault();
    if (!printing || layout.drawOptions.printInColour) {
        // Paper stays white even when printing in colour, whatever background the screen uses.
        if (printing && index == ColourBackground)
            return kWhite;
        return layout.colour(index);
    }
    // Printed in black and white: the template colours and the call-name
    // background keep theirs, texts and wires print black, the rest white.
    if ((index >= 0 && index <= 15) || index == ColourCallNameBackground)
        return layout.colour(index);
    // Index 37 lies in 28 to 54 and prints black. An index outside these ranges, such as 60, falls
    // through to white unless the test above has already kept its colour.
    if ((index >= 20 && index <= 22) || index == 24 || index == 25 || (index >= 28 && index <= 54))
        return kBlack;
    return kWhite;
}

// Index into the per-style option arrays: 0 and 1 are screen and printer outside KOP, 2 and 3 the
// same within KOP. Those arrays therefore need four entries in this order.
int GfxNetwork::DrawStyle(const Painter& painter) const
{
    return (IsKop() ? 2 : 0) + (painter.IsPrinter() ? 1 : 0);
}

// Draws a wire flat or as six shaded strands. Status 0 to 3 selects plain, dotted, thick or
// background-coloured; flag bit 1 puts a negation circle at the start, bit 2 at the end. The
// circles use the caller's coordinates, not the lengthened ones.
void GfxNetwork::DrawLine(Painter& painter, int x1, int y1, int x2, int y2, int flags, int status)
{
    const GfxLayout& layout = layoutOrDefault();
    const bool printing = painter.IsPrinter();

    int ax = x1;
    int ay = y1;
    int bx = x2;
    int by = y2;
    // Horizontal wires are lengthened so that pieces from adjoining cells overlap: 100 to 198 is
    // drawn from 99 to 200. Callers that must stop short of a text or an edge have to allow for
    // these pixels.
    if (ay == by) {
        ax -= 1;
        bx += 2;
    } else {
        by += 1;
    }
    const int style = DrawStyle(painter);
    // A wire one pixel wide has no room for shading, so it is drawn flat even where the 3-D option
    // is on.
    if (m_lineWidth == 1 || !layout.drawOptions.wires3d[size_t(style)]) {
        static constexpr int kColours[] = { ColourFlatWire, ColourDottedWire, ColourThickWire, ColourBackground };
        const Rgb colour = GetElementColor(kColours[std::clamp(status, 0, 3)], printing);
        if (status == 1) {
            // Dots on a background underlay: the gaps show the background.
            painter.DrawLine({ ax, ay }, { bx, by }, GetElementColor(ColourBackground, printing), 3, PenStyle::Solid);
            painter.DrawLine({ ax, ay }, { bx, by }, colour, 1, PenStyle::Dotted);
        } else {
            painter.DrawLine({ ax, ay }, { bx, by }, colour, status == 2 ? 3 : 1, PenStyle::Solid);
        }
    } else {
        // Strands are drawn from the outside in, the centre last, so where rounding makes them
        // overlap the middle shade wins. Each shade is its offset plus 3 (-3 gives 0, 2 gives 5),
        // so the two tables must be changed together.
        static constexpr int kOffsets[] = { -3, 2, -2, 1, -1, 0 };
        static constexpr int kShades[] = { 0, 5, 1, 4, 2, 3 };
        // For a line width of 12 a strand is 2.0 wide, the pen 2, and the offsets run from -6 to
        // 4, which tiles the wire's thickness.
        const double strand = m_lineWidth / 6.0;
        const int width = int(strand + 0.5);
        // Wires whose ends differ in both directions turn at this halfway column. Shifting the
        // turn by the strand's offset keeps the strands side by side round the corner.
        const int middle = ax + (bx - ax) / 2;
        for (int i = 0; i < 6; ++i) {
            const int offset = int(strand * kOffsets[i]);
            // Each status owns six consecutive shades: status 2 with shade 3 is ColourWire + 15.
            // Status 3 takes the background for all strands, so the wire blends into it.
            const int index = status == 3 ? int(ColourBackground) : ColourWire + 6 * status + kShades[i];
            const Rgb colour = GetElementColor(index, printing);
            std::array<PixelPoint, 4> path;
            if (ax == bx)
                path = { PixelPoint { ax, ay }, { middle - offset, ay }, { middle - offset, by }, { bx, by } };
            else
                path = { PixelPoint { ax, ay + offset }, { middle - offset, ay + offset },
                    { middle - offset, by + offset }, { bx, by + offset } };
            painter.DrawPolyline(path, colour, width);
        }
    }

    // The negation circles over the wire, filled with the background and
    // drawn as thick as the cell's size asks (a hairline on the printer's
    // pixels could hardly be seen).
    const int radius = std::max(layout.cellHeight / 8, 2);
    // A cell height of 160 gives a radius of 20 and a pen of 5; small cells stop at radius 2 and
    // pen 1.
    const int pen = std::max(1, radius / 4);
    const Rgb inside = GetElementColor(ColourBackground, printing);
    // Each circle lies inside the wire's length and touches its end. It has to come after the
    // wire, because its fill covers the stretch beneath.
    if (flags & 1)
        painter.DrawEllipse({ x1, y1 - radius, x1 + 2 * radius, y1 + radius }, kBlack, pen, PenStyle::Solid, inside);
    if (flags & 2)
        painter.DrawEllipse({ x2 - 2 * radius, y2 - radius, x2, y2 + radius }, kBlack, pen, PenStyle::Solid, inside);
}

// Keeps the end points exactly as given, unlike DrawLine, which lengthens them; frames and the
// title rule rely on that.
void GfxNetwork::DrawPlainLine(Painter& painter, int x1, int y1, int x2, int y2, Rgb colour)
{
    painter.DrawLine({ x1, y1 }, { x2, y2 }, colour, 1, PenStyle::Solid);
}

void GfxNetwork::FillCellRect(Painter& painter, int left, int top, int right, int bottom, int colourIndex)
{
    painter.FillRect({ left, top, right, bottom }, GetElementColor(colourIndex, painter.IsPrinter()));
}

// The low byte of colourWord is the text's colour index, the next byte its background: 0x1025 is
// 37 on 16. A word up to 255 carries no background and gets ColourTextBackground, so background
// index 0 cannot be asked for this way.
void GfxNetwork::DrawText(Painter& painter, int x, int y, std::string_view text, int colourWord, const PixelRect& clip)
{
    const GfxLayout& layout = layoutOrDefault();
    const bool printing = painter.IsPrinter();
    const int textIndex = colourWord & 0xFF;
    int backIndex = colourWord > 255 ? (colourWord >> 8) & 0xFF : int(ColourTextBackground);
    // Without area fill on the printer, the background packed in the word is overridden, so no
    // tinted patch is printed behind the text.
    if (printing && !layout.drawOptions.areaFill[size_t(DrawStyle(painter))])
        backIndex = ColourBackground;
    const int width = std::min(painter.TextWidth(text), Width(clip));
    const int height = std::min(painter.TextHeight(), Height(clip));
    painter.FillRect({ x, y + 1, x + width, y + height }, GetElementColor(backIndex, printing));
    const Rgb colour = GetElementColor(textIndex, printing);
    // On the screen the painter clips at the rectangle, so a character may be cut in the middle.
    if (!printing) {
        painter.DrawText(x, y, text, colour, &clip);
        return;
    }
    // The printer gets whole characters: the text is shortened until it
    // fits, one character at the least.
    while (text.size() > 1 && painter.TextWidth(text) > Width(clip))
        text.remove_suffix(1);
    painter.DrawText(x, y, text, colour, nullptr);
}

// Shortens a text to a pixel width in the current font. At 10 pixels a character, the ellipsis
// included, "ABCDEF" in 45 pixels becomes "ABC" and the ellipsis, 40 wide.
std::string GfxNetwork::FitText(const Painter& painter, std::string text, int width)
{
    if (painter.TextWidth(text) <= width)
        return text;
    // The ellipsis of the program's character set (Windows-1252).
    constexpr std::string_view kEllipsis = "\x85";
    // Dropping one byte drops one character, which holds for a single-byte character set such as
    // this one.
    while (!text.empty() && painter.TextWidth(text + std::string(kEllipsis)) > width)
        text.pop_back();
    // If not even one character fits beside the ellipsis the result is empty, not a lone ellipsis.
    return text.empty() ? text : text + std::string(kEllipsis);
}

// Centres a text, or starts it at the left edge when it is too wide, so its beginning stays
// visible. Between 10 and 50 a text of 20 starts at 20, one of 60 at 10.
int GfxNetwork::FitTextX(int left, int right, int textWidth)
{
    if (textWidth > right - left)
        return left;
    return left + (right - left) / 2 - textWidth / 2;
}

// The result is relative to the cell's own corner, so callers add left and top. The overload
// taking a template falls back to this when there is no 'F' element.
PixelRect GfxNetwork::InnerRect(const PixelRect& cell) const
{
    return { 0, 0, Width(cell), Height(cell) };
}

void GfxNetwork::Draw3DFrame(Painter& painter, int x1, int y1, int x2, int y2)
{
    if (m_boxBevel == 0)
        return;
    const GfxLayout& layout = layoutOrDefault();
    const bool printing = painter.IsPrinter();
    const int style = DrawStyle(painter);
    if (layout.drawOptions.frames3d[size_t(style)]) {
        const int out = IsKop() ? 4 : 0;
        // Rings grow outwards from the given rectangle, one pixel each. The shade index stops
        // moving after the fourth ring, so a deeper bevel repeats the last shade instead of
        // running into other colours.
        for (int p = 0; p < m_boxBevel; ++p) {
            const Rgb light = GetElementColor(ColourFlatFrame - std::min(p, 3), printing);
            const Rgb dark = GetElementColor(ColourFrameDark + 3 - std::min(p, 3), printing);
            const int right = x2 + p + out;
            const int bottom = y2 + p + out;
            DrawPlainLine(painter, x1 - p, y1 - p, right, y1 - p, light);
            DrawPlainLine(painter, x1 - p, y1 - p, x1 - p, bottom, light);
            DrawPlainLine(painter, right, y1 - p, right, bottom, dark);
            DrawPlainLine(painter, x1 - p, bottom, right, bottom, dark);
        }
        return;
    }
    const Rgb colour = GetElementColor(layout.drawOptions.areaFill[size_t(style)] ? ColourFlatFrame : ColourInk, printing);
    DrawPlainLine(painter, x1, y1, x2, y1, colour);
    DrawPlainLine(painter, x1, y1, x1, y2 + 2, colour);
    DrawPlainLine(painter, x2, y2 + 1, x2, y1 - 1, colour);
    DrawPlainLine(painter, x2, y2 + 1, x1, y2 + 1, colour);
}

// A box's body is painted over the marks Draw laid down, so it has to take on the selection or
// cursor colour itself. The cursor is tested last and wins, and only the row and column passed in
// are compared, not the lower rows of a tall box.
int GfxNetwork::BodyFillColour(const Painter& painter, int colourIndex, int row, int column) const
{
    const GfxLayout& layout = layoutOrDefault();
    if (painter.IsPrinter() || !layout.drawOptions.cursorMode || m_statusActive)
        return colourIndex;
    int index = colourIndex;
    // A selection may run in either direction, so its ends are sorted first: start 5 and end 2
    // cover columns 2 to 5.
    const int c0 = std::min(m_selectionStartColumn, m_selectionEndColumn);
    const int c1 = std::max(m_selectionStartColumn, m_selectionEndColumn);
    const int r0 = std::min(m_selectionStartRow, m_selectionEndRow);
    const int r1 = std::max(m_selectionStartRow, m_selectionEndRow);
    if (m_selectionShown && column >= c0 && column <= c1 && row >= r0 && row <= r1)
        index = ColourSelection;
    if (column == m_cursorColumn && row == m_cursorRow)
        index = m_errorCursor ? int(ColourCursorError) : int(ColourCursor);
    return index;
}

// A box reaches from the given row to its foot: row 2 with its foot in row 4 ends at RowToY(5).
// The search works on a copy of the row, so the top edge stays at the row asked for.
PixelRect GfxNetwork::CellRect(int row, int column) const
{
    int lastRow = row;
    int head = row;
    int foot = 0;
    if (matrix::isBox(GetCell(row, column)) && FindBox(head, column, foot))
        lastRow = std::max(foot, row);
    return { ColumnToX(column), RowToY(row), ColumnToX(column + 1), RowToY(lastRow + 1) };
}

void GfxNetwork::DrawCell(Painter& painter, int row, int column, const NetCell& cell)
{
    const GfxLayout& layout = layoutOrDefault();
    const PixelRect rect = CellRect(row, column);
    const int wire = WireLevel(row);
    const bool wires3d = layout.drawOptions.wires3d[size_t(DrawStyle(painter))];

    // The link runs along the cell's right edge from this row's wire to the next one's, and is
    // drawn before the cell's own content, which may cover it.
    if (cell.HasLinkDown()) {
        const PixelRect strip { rect.right - 1, wire, rect.right, WireLevel(row + 1) + 1 };
        if (painter.IsVisible(strip))
            DrawLine(painter, rect.right - 1, wire, rect.right - 1, WireLevel(row + 1), 0,
                StatusAt(&cell, row, column, 4));
    }

    // Selected before any measuring, since FitText, FitTextX and the box drawing depend on the
    // current font; the previous one is put back at the end.
    const FontRole previous = painter.SelectFont(FontRole::Cell);
    if (cell.IsOperand()) {
        const int textHeight = painter.TextHeight();
        const int left = rect.left + (wires3d ? m_lineWidth : 1);
        const std::string text = FitText(painter, cell.main.GetDisplayText(m_document), rect.right - left);
        const int x = FitTextX(left, rect.right, painter.TextWidth(text));
        // Inputs and outputs by the pin the operand is wired to.
        const int colour = cell.main.direction == kPinDirectionOutput ? int(ColourOutputText) : int(ColourInputText);
        DrawText(painter, x, wire - textHeight / 2 - 1, text, colour, rect);
        // In FBD an input is joined to the box it feeds, and the operand of
        // an assignment, set or reset box to the box (they stood apart).
        if (IsFbd()) {
            // The gaps allow for DrawLine's lengthening: starting 2 after the text leaves one
            // pixel free, and ending at x - 3 stops one pixel before it.
            const NetCell* next = GetCell(row, column + 1);
            if (next && next->IsBox())
                DrawLine(painter, x + painter.TextWidth(text) + 2, wire, rect.right - 1, wire, 0,
                    StatusAt(&cell, row, column, 3));
            const NetCell* box = GetCell(row, column - 1);
            if (box && box->IsBox() && IsCoilCode(box->elementCode))
                DrawLine(painter, rect.left, wire, x - 3, wire, 0, StatusAt(box, row, column - 1, 3));
        }
    } else if (cell.IsLine()) {
        const int flags = cell.IsNegated() ? 2 : 0;
        const int status = StatusAt(&cell, row, column, 5);
        // Outside FBD the end is drawn back by the two pixels that DrawLine adds, so the wire
        // finishes on the cell's edge.
        if (IsFbd())
            DrawLine(painter, rect.left, wire, rect.right, wire, flags, status);
        else
            DrawLine(painter, rect.left, wire, rect.right - 2, wire, flags, status);
    } else if (cell.IsBox()
        && (cell.IsBoxHead() || !matrix::isBox(GetCell(row - 1, column)) || GetCell(row - 1, column)->IsBoxFoot())) {
        // A box is drawn once, from its head (the row below another box's
        // foot heads a box of its own), over the rows it covers.
        DrawBoxCell(painter, row, column, cell, rect);
    }
    painter.SelectFont(previous);
}

void GfxNetwork::Draw(Painter& painter)
{
    const GfxLayout& layout = layoutOrDefault();
    const bool printing = painter.IsPrinter();
    // Selection and cursor belong to editing on the screen: they are left out on paper and while
    // online status is active.
    const bool marks = layout.drawOptions.cursorMode && !printing && !m_statusActive;
    const int h = layout.cellHeight;

    // The left rail ends half a cell below the last row on paper, but follows the page height on
    // the screen. With 3 rows of 40 and an origin of 20 it prints down to 160.
    if (IsKop()) {
        const int bottom = layout.originY + h / 2 + (printing ? m_rows * h : layout.pageHeight);
        DrawLine(painter, layout.originX, layout.originY, layout.originX, bottom, 0, 0);
    }

    const PixelRect band { 0, 0, layout.pageWidth + layout.originX, layout.originY };
    if (!printing && Height(band) > 0 && painter.IsVisible(band) && m_networkNo <= GetNetworkCount()) {
        DrawPlainLine(painter, band.left, layout.originY - 2, band.right, layout.originY - 2,
            GetElementColor(ColourTitle, false));
        if (const auto start = FindNetworkStart(m_networkNo)) {
            // The title is taken at the fixed line width, not up to a terminator.
            const std::string_view title((*start)->text, stl::kLineWidth);
            const FontRole previous = painter.SelectFont(FontRole::Title);
            DrawText(painter, band.left, band.top + 5, title, ColourTitle, band);
            painter.SelectFont(previous);
        }
    }

    // Nothing more for an empty grid; its first row may begin with an empty
    // column (a box whose values stand left of it).
    bool shown = false;
    for (int column = 0; column < m_columns && !shown; ++column)
        shown = GetCell(0, column) != nullptr;
    if (!shown)
        return;

    // Marks go down before the cells so that wires and texts stay on top, and the cursor after the
    // selection so that it shows inside it.
    if (marks) {
        if (m_selectionShown) {
            const int c0 = std::min(m_selectionStartColumn, m_selectionEndColumn);
            const int c1 = std::max(m_selectionStartColumn, m_selectionEndColumn);
            const int r0 = std::min(m_selectionStartRow, m_selectionEndRow);
            const int r1 = std::max(m_selectionStartRow, m_selectionEndRow);
            for (int row = r0; row <= r1; ++row)
                for (int column = c0; column <= c1; ++column)
                    FillCellRect(painter, ColumnToX(column), RowToY(row), ColumnToX(column + 1), RowToY(row + 1),
                        ColourSelection);
        }
        FillCellRect(painter, ColumnToX(m_cursorColumn), RowToY(m_cursorRow), ColumnToX(m_cursorColumn + 1),
            RowToY(m_cursorRow + 1), m_errorCursor ? ColourCursorError : ColourCursor);
    }

    // Every row of a tall box is visited here, but DrawCell paints the box from its head only; the
    // lower rows still get their vertical links.
    for (int row = 0; row < m_rows; ++row)
        for (int column = 0; column < m_columns; ++column)
            if (const NetCell* cell = GetCell(row, column))
                DrawCell(painter, row, column, *cell);
}

} // namespace tarlon::graphic
