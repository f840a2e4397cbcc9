#pragma once

// GfxNetwork: the network a graphic editor shows. A fixed grid of 512 rows
// by 32 columns of cells, the statement lines of the edited block it is
// built from and written back to, the network shown, the keyboard cursor,
// the selected rectangle and the flags of the last load. Grid coordinates
// are (row, column) in the grid operations and (column, row) for the
// cursor and the selection; every access outside the grid answers null.

#include "graphic/model/Cell.h"
#include "graphic/model/Layer.h"
#include "graphic/model/Layout.h"
#include "graphic/model/Painter.h"

#include "common/SharedTypes.h"
#include "stl/TextLine.h"

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarlon::stl {
class BlockSource;
}

namespace tarlon::graphic {

class ElementLibrary;
struct BoxInput;
struct GfxStatusResults;

enum NetworkState : uint16_t {
    StateUnknownStatement = 1, // the conversion met a statement it cannot show
    StateNotDisplayable = 2,
    StateClamped = 8, // an index was brought back into the grid or a layer
};

// Why the network loaded last cannot be shown.
enum class NotShown {
    Shown,
    Parameters, // network 1 of an S5 function block: its parameter declarations
    MarkedStatementList, // the programming package marked it as statement list
    Statements, // statements the diagram cannot show or store
};

enum NetworkModified : uint16_t {
    ModifiedOperands = 1, // statement lines rewritten in place
    ModifiedStructure = 2, // the lines must be generated anew
};

// The picture strips of the box library and the picture of an element.
enum class ImageStrip { Logic, Coil, WordOperation, Timer, Counter, Compare, Call, Statement, Arithmetic };
struct ElementImage
{
    ImageStrip strip;
    int index;
    bool operator==(const ElementImage&) const = default;
};
// The picture of an element code in LAD or FBD; nullopt for a code without one.
std::optional<ElementImage> ElementImageOf(int elementCode, bool lad);

// While set, a load never sends the block back to the statement list and
// counts every empty grid as not displayable (printing, block-wide checks).
extern bool GfxQuietLoad;
// Set from the program's "-NOGFXCHECK" switch: a network that fails the
// displayability check is shown as it was laid out.
extern bool GfxSkipDisplayCheck;

// The main window's command that switches the block to the statement list.
constexpr int kCmdShowStatementList = 15020;

// How a stored network writes its lines (settings "NOPVKE", "NOPTZ" and
// "Klammer" of section "Einstellungen", each on by default).
struct StoreOptions
{
    bool emptyLineBetweenRungs = true; // "NOPVKE"
    bool placeholders = true; // "NOPTZ"
    bool brackets = true; // "Klammer"
};

// One output of a grid written as statements (the coils on one wire, or a
// box whose output feeds nothing): its lines and the cells it was read from.
struct WrittenOutput
{
    stl::LineList lines;
    std::vector<const NetCell*> cells;
};

// The first line of network n of any line list (n = 1: its head); end()
// when there is none, or when it is the list's last line.
stl::LinePos FindNetworkLine(stl::LineList& list, unsigned n);

class GfxNetwork
{
public:
    GfxNetwork();
    ~GfxNetwork();
    GfxNetwork(const GfxNetwork&) = delete;
    GfxNetwork& operator=(const GfxNetwork&) = delete;

    // Context.
    void SetBoxLibrary(const ElementLibrary* library) { m_library = library; }
    void SetLayout(GfxLayout* layout) { m_layout = layout; }
    void SetLineList(stl::LineList* lines) { m_lines = lines; }
    void SetBlock(const BlockKey& key) { m_block = key; }
    void SetProgramDoc(stl::BlockSource* document) { m_document = document; }
    const ElementLibrary* GetBoxLibrary() const { return m_library; }
    GfxLayout* GetLayout() const { return m_layout; }
    stl::LineList* GetLineList() const { return m_lines; }
    const BlockKey& GetBlock() const { return m_block; }
    stl::BlockSource* GetProgramDoc() const { return m_document; }
    bool IsKop() const;
    bool IsFbd() const;

    void SetBoxBevel(int n) { m_boxBevel = n < 1 ? 0 : 4; }
    int GetBoxBevel() const { return m_boxBevel; }
    void SetLineWidth(int n) { m_lineWidth = n < 2 ? 1 : n; }
    int GetLineWidth() const { return m_lineWidth; }

    // Networks.
    std::optional<stl::LinePos> FindNetworkStart(unsigned n) const;
    unsigned GetNetworkCount() const;
    unsigned GetNetworkNo() const { return m_networkNo; }

    // Loading and storing (NetworkStore.cpp). A load that cannot show the
    // network, or that met what it cannot show (state flags 1, 2 or 8),
    // posts kCmdShowStatementList through the poster unless GfxQuietLoad is
    // set.
    void SetCommandPoster(std::function<void(int)> poster) { m_poster = std::move(poster); }
    void SetStoreOptions(const StoreOptions& options) { m_storeOptions = options; }
    const StoreOptions& GetStoreOptions() const { return m_storeOptions; }
    // Converts network n into the grid; the state flags tell the outcome.
    void LoadNetwork(unsigned n);
    // Nothing for 0 or a number above the count; while the online status
    // runs only the number is taken (the status loop loads it).
    void GotoNetwork(unsigned n);
    // Writes a structurally changed grid back as the network's statement
    // lines (before its last line) and clears the modified flags. An output
    // whose written form is still the one it had when the network was
    // loaded keeps the block's lines it was read from, comments and all;
    // only the outputs an edit changed are written anew, and the lines the
    // diagram does not show (display statements, blank lines) stay where
    // they stood. A grid as loaded writes nothing. False when the grid
    // cannot be written as statements: the old lines stay and the modified
    // flags too.
    bool StoreNetwork();
    // The network's lines written anew from the grid without touching the
    // block, as a store writes the outputs an edit changed; nullopt when
    // the grid cannot be written.
    std::optional<stl::LineList> GenerateLines() const;
    std::optional<stl::LineList> GenerateKopLines() const;
    std::optional<stl::LineList> GenerateFupLines() const;
    // An empty statement line of the block's statement type: the line
    // between rungs ("NOPVKE").
    stl::TextLine NewEmptyStatement() const;
    // The lines of a store are gathered in the layer list: a layer for each
    // output, its lines those kept or written anew, moved with the lines
    // between the outputs into the root layer (LayerNr 0), whose lines go
    // into the block.
    // Every line of the list to the end of the layer's lines, except a line
    // whose operand is the empty-operand text, which goes; the list empty.
    static void MoveLinesToLayer(Layer& layer, stl::LineList& list);
    // The child's lines to the end of the parent's, as MoveLinesToLayer,
    // and the generated lines of the child's cells to the parent's cells
    // they stand on (the child's clip rectangle placed in the parent's
    // grid; in LAD without the child's last column): the number moved.
    int MoveLayerLines(Layer& parent, Layer& child);
    // The lines of the root layers in front of the last line of the network
    // shown, with its number, classified.
    void InsertRootLayerLines();
    // The statement lines of a box template (its patterns, one per operand
    // or logic input and per statement of the box); 0 without a template.
    static int GetTemplateLineCount(const BoxTemplate* tmpl);
    // The operand text of a slot and the symbol and comment the program's
    // symbol table gives it; all three empty for a null slot.
    void GetOperandInfo(const OperandSlot* slot, std::string& operand, std::string& symbol, std::string& comment) const;
    // Loads every network 1 .. count quietly: the first that cannot be
    // shown, 0 when all can. The network shown before is loaded again.
    unsigned FindUndisplayableNetwork();

    // Displayability (Displayable.cpp): 1 displayable; on a failure the
    // error cursor is set and the cursor stands on the failing cell.
    int CheckDisplayable();
    int CheckCellOperand(const NetCell* cell, OperandSlot* slot);
    int CheckFbdStructure();
    int CheckLadStructure();

    // Grid.
    NetCell* GetOrCreateCell(int row, int column);
    NetCell* GetCell(int row, int column) const
    {
        if (!inGridPlace(row, column))
            return nullptr;
        return m_grid[size_t(row) * kGridColumns + size_t(column)].Get();
    }
    int GetRowCount() const { return m_rows; }
    int GetColumnCount() const { return m_columns; }
    void SetUsedSize(int rows, int columns);
    const BoxTemplate* GetCellTemplate(const NetCell* cell) const;
    const BoxTemplate* GetTemplate(int elementCode) const;

    // Cursor and selection: (column, row).
    void SetCursor(int column, int row);
    void GetCursor(int& column, int& row) const;
    int GetCursorColumn() const { return m_cursorColumn; }
    int GetCursorRow() const { return m_cursorRow; }
    void SetSelectionStart(int column, int row);
    void SetSelectionEnd(int column, int row);
    void GetSelection(int& startColumn, int& startRow, int& endColumn, int& endRow) const;
    void ClampSelection();
    void SetSelectionShown(bool shown) { m_selectionShown = shown; }
    bool IsSelectionShown() const { return m_selectionShown; }
    void SetSelectionFinished(bool finished) { m_selectionFinished = finished; }
    bool IsSelectionFinished() const { return m_selectionFinished; }
    void SetErrorCursor(bool on) { m_errorCursor = on; }
    bool IsErrorCursor() const { return m_errorCursor; }
    void SetStatusActive(bool active) { m_statusActive = active; }
    bool IsStatusActive() const { return m_statusActive; }
    // The results of the online status the drawing colours the cells by
    // (StatusState.h); null while none is shown.
    void SetStatusResults(const GfxStatusResults* results) { m_statusResults = results; }
    const GfxStatusResults* GetStatusResults() const { return m_statusResults; }
    // 0 no state, 1 signal 0, 2 signal 1 at a point of a cell; 0 while no
    // results are shown.
    uint8_t StatusAt(const NetCell* cell, int row, int column, int point) const;

    // Flags.
    uint16_t GetStateFlags() const { return m_stateFlags; }
    void SetStateFlags(uint16_t flags) { m_stateFlags = flags; }
    NotShown WhyNotShown() const;
    uint16_t GetModifiedFlags() const { return m_modifiedFlags; }
    void SetModified(uint16_t flags);

    // Geometry with the layout's cell size and origin.
    void PointToCell(int& row, int& column, int x, int y) const;
    int IsLowerHalf(int x, int y) const;
    int TextLinesPerCell() const;
    int GetPinOffset(int code) const;

    // Grid operations.
    void ClearGrid();
    void FreeCallLines();
    void ClearRect(int firstRow, int firstColumn, int lastRow, int lastColumn);
    int ClampRow(const Layer* layer, int index, int delta);
    int ClampColumn(const Layer* layer, int index, int delta);
    NetCell* FindBoxFromTop(int row, int column, int& footRow) const;
    NetCell* FindBox(int& row, int column, int& footRow) const;
    NetCell* FindRightBox(int& row, int& column) const;
    NetCell* FindLeftBox(int& row, int& column) const;
    static void MarkOutput(NetCell* cell);
    void MoveGridBlock(int fromRow, int fromColumn, int toRow, int toColumn);
    void MoveGridRows(int fromRow, int fromColumn, int toRow, int toColumn, int endRow);
    void MoveGridRect(int firstRow, int firstColumn, int lastRow, int lastColumn, int toRow, int toColumn);
    void Compact();
    void TidyGrid();
    int FindGroupFirstRow(int row) const;
    int FindGroupLastRow(int row) const;
    int IsBlockSelectable(int firstRow, int firstColumn, int lastRow, int lastColumn) const;
    void GetUsedSize(int& rows, int& columns) const;

    // Grid tests.
    bool IsRowEmpty(int row) const;
    bool IsColumnEmpty(int column) const;
    bool IsColumnRangeEmpty(int column, int firstRow, int lastRow) const;
    bool StartsSegment(int row) const;

    // Copies between the grid and layers.
    void CopyToLayer(Layer& layer, int firstColumn, int firstRow, int lastColumn, int lastRow) const;
    void CopyFromLayer(const Layer& layer, int row, int column);
    void CopyLayerToGrid(const Layer& layer);

    // The grid's text form (undo snapshots): the used part as a layer text.
    std::string SaveGridText() const;

    // Editing with the tools (NetworkEdit.cpp), at a cell (row, column):
    // 1 when the grid changed, 0 when the tool does not apply there (then
    // nothing changed and nothing was recorded). The recorder hears of
    // every change before it is made (the undo snapshot of the grid).
    void SetChangeRecorder(std::function<void()> recorder) { m_recorder = std::move(recorder); }
    // A line becomes empty, anything else a line; a vertical link stays.
    int ToggleLine(int row, int column);
    // LAD: the vertical link below the cell on or off; OR contacts beside
    // and below it become AND contacts.
    int KopToggleBranch(int row, int column);
    // LAD: a contact normally open or closed; FBD: an input negated.
    int ToggleNegation(int row, int column);
    // LAD: a contact (codes 1-4) behind the clicked contact or in front of
    // the clicked coil, on a line, at the end of a rung or below the rungs
    // as a new rung with an assignment.
    int KopPlaceElement(int code, int row, int column);
    // LAD: a coil (codes 10-12) exchanged for another, stacked below a coil
    // or put at the end of a rung.
    int KopPlaceCoil(int code, int row, int column);
    // Every row of the box at the cell takes the element code.
    void ReplaceElement(int row, int column, int code);
    // An empty row before the row; vertical links run through it.
    void InsertGridRow(int row);
    // LAD: the column holds nothing but lines in the rows of the row's rung.
    bool IsColumnFreeInSegment(int row, int column) const;
    // Whether the row may go (NetworkStructureKeys.cpp): never row 0; a
    // free row only beside another free one, a used row not beside a free
    // one; no operand in it, no box reading its operands from its left
    // beside it, no vertical link through it (FBD), no contact in it (LAD).
    bool CanRemoveRow(int row) const;
    // Ctrl with an arrow key (NetworkStructureKeys.cpp), after the cursor
    // moved by (dx, dy): left closes the empty column the cursor came from,
    // right opens one at it (LAD), up removes its row, down puts an empty
    // row where it stood; the grid compacted. 1 when the grid changed.
    int OnStructureKey(int dx, int dy);
    // The grid from its text form (an undo snapshot); false when the text
    // is no grid text (the grid unchanged).
    bool RestoreGridText(std::string_view text);
    // The clipboard: the selected rectangle (inside the used part) as a
    // layer text; nullopt when nothing is selected or the rectangle cuts
    // through a box or a branch.
    std::optional<std::string> CopySelection() const;
    // The selected rectangle emptied (the cut after its copy): 0 as for the
    // copy.
    int ClearSelection();
    // A layer text put into the grid with its top left cell at the cursor;
    // 0 for a text that is no layer text (nothing changed, nothing marked).
    int PasteAtCursor(std::string_view text);
    // The element at the cell takes the operand text and the element code
    // (the operand dialog's OK); an operand cell of a function block box
    // takes the text and keeps the box's code.
    int SetElementOperand(int row, int column, std::string_view operand, int code);

    // Editing a function block grid (NetworkFbdEdit.cpp), at a cell (row,
    // column): 1 when the grid changed, 0 when the tool does not apply.
    // Logic codes, outputs, timers, counters, flip-flops, compares, the
    // enable variants, arithmetic, shifts and conversions and the single
    // operand boxes are families of their own; calls and midline outputs
    // belong to none.
    static bool IsSameElementFamily(int a, int b);
    // A logic code on a logic box of the other kind exchanges the box; on
    // an input of a box of its kind it adds an input below that one.
    // Other codes exchange a box of their family.
    int FupPlaceElement(int code, int row, int column);
    // An output exchanged for another (assignment, set, reset).
    int FupPlaceCoil(int code, int row, int column);
    // The logic box right of the input at (row, column) gets an empty input
    // below it.
    void AddLogicInput(int row, int column);

    // Deleting with the delete tool (NetworkDelete.cpp), at a cell (row,
    // column): 1 when something was removed, 0 when the tool does not apply
    // (nothing changed, nothing recorded). Each deletion records one undo
    // snapshot before its first change.
    // LAD: a contact, coil or box (a box cell) deleted.
    int KopDeleteElement(int row, int column);
    // FBD: an input operand (with its box when it is the only input of a
    // logic box) or a box deleted.
    int FupDeleteElement(int row, int column);
    // The input operand of a logic box at the cell goes with its row; with
    // allowBox the box goes when the operand is its only input.
    int DeleteOperand(int row, int column, bool allowBox);
    // The element (box) at the cell goes and the gap closes: the segment's
    // only element takes the segment; a middle element hands the tree that
    // fed it on to its successor; an output goes, the outputs below a
    // stacked one moving up; the first and the last element of a path go
    // with their inputs. 0 for a box fed by two elements from the left.
    int DeleteElement(int row, int column);
    // The statement line of the cell's main operand leaves the network's
    // lines (modified flag 1; flag 2 when it has none there).
    void DeleteOperandLine(int row, int column);
    // The operand and the one above it feed the same box.
    bool IsStackedInput(int row, int column) const;
    // The operand cells left of the box at the cell.
    int CountBoxInputs(int row, int column) const;
    // Not fed by two elements from the left.
    bool CanDeleteBox(int row, int column) const;
    // The element alone in its segment: LAD a one-row rung of at most two
    // elements; FBD no neighbour, or only an output that stands alone.
    bool IsSoleElement(int row, int column) const;
    // An output directly above or below the output in its column.
    bool IsStackedCoil(int row, int column) const;

    // Statement lines to a ladder network (NetworkLoad.cpp).
    // The layers of the lines [start, end): the number of lines that are
    // neither placeholders nor layout statements.
    int BuildLayers(stl::LinePos start, stl::LinePos end);
    void FreeLayers();
    const std::list<std::unique_ptr<Layer>>& GetLayers() const { return m_layers; }
    void ConvertLadLayers();
    void ConvertLadLayer(Layer& layer);
    void FillElementCell(NetCell& cell, const Layer& layer, stl::TextLine& line, stl::LinePos position);
    void DrawLineCells(Layer& layer, int row, int firstColumn, int count, bool endMark);
    int SetVerticalLinks(Layer& layer, int firstRow, int column, int count);
    void FillResultRow(Layer& layer, int row);
    void CopyLayerInto(Layer& target, const Layer& source, int row, int column);
    bool StartsNewPath(stl::LinePos position) const;
    // Statement lines to a function block network (NetworkFbd.cpp).
    void ConvertFbdLayers();
    void ConvertFbdLayer(Layer& layer);
    void FillFbdBoxCell(NetCell& cell, const Layer& layer, stl::TextLine& line, stl::LinePos position);
    void FillFbdOperandCell(NetCell& cell, const Layer& layer, stl::TextLine& line, stl::LinePos position, bool negated);
    void CollapseSingleInputBoxes(Layer& layer);
    // Boxes of the box library in a ladder layer (NetworkBoxes.cpp): the box
    // of the statement placed at (row, column), its logic inputs stacked
    // below; row and column end on its last row and column. The position
    // after the box's statements; nullopt and state flag 1 when no template
    // fits.
    std::optional<stl::LinePos> PlaceLadBox(int& row, int& column, Layer& layer, stl::LinePos statement, stl::LinePos end);
    // The same in a function block layer: the box at (row, column), its
    // logic inputs right-aligned against its column below its top row.
    std::optional<stl::LinePos> PlaceFbdBox(int& row, int& column, Layer& layer, stl::LinePos statement, stl::LinePos end);
    // The value parameters whose pins lie strictly between two pins, in
    // the parameter slots of the box column's cells from the row on.
    void PlaceBoxParameters(Layer& layer, int after, int before, const std::vector<BoxInput>& inputs, int row,
        int column);

    // New elements (ElementLayer.cpp). An element is laid out in a layer of
    // its own from the layer's top left corner, which an insertion copies
    // into the grid. With an input the element gets an input in front of it
    // (an operand in FBD, a normally open contact in LAD) where it takes one;
    // with an output an assignment behind it where it takes one, else its
    // output marked on its last row. Block calls take the call's statement
    // lines (the call, the name and parameter lines of the called block).
    static bool TakesInputElement(int code);
    static bool TakesOutputAssignment(int code);
    std::unique_ptr<Layer> BuildElementLayer(int code, bool withInput, bool withOutput, const stl::LineList* callLines);
    // The same, as tall as the logic that feeds the place left of (row,
    // column): the element's boxes run through the extra rows.
    std::unique_ptr<Layer> BuildElementLayerFitted(int code, bool withInput, bool withOutput,
        const stl::LineList* callLines, int row, int column);
    // A box without statements laid out from (row, column) of the layer:
    // one empty input per logic pin, empty slots for its values and its own
    // operand; row ends on the row after the box, column on its column.
    void PlaceEmptyBox(int& row, int& column, int code, Layer& layer);
    // The empty value slots of the pins strictly between two pins in the
    // box column's cells from the row on.
    void PlaceEmptyBoxParameters(Layer& layer, int after, int before, const std::vector<std::unique_ptr<Layer>>& inputs,
        int row, int column);
    // One 1-by-1 input layer per parameter the template's patterns name
    // (LayerNr 0xFFFE a value, 0xFFFF a logic input; Parameternummer the
    // pin); none for a block call.
    std::vector<std::unique_ptr<Layer>> MakeDefaultBoxInputs(const BoxTemplate& tmpl) const;
    // The first and the last row of the logic that feeds the place (row,
    // column) from the left: the rows joined to it by vertical links and
    // boxes in the columns before it.
    int FeedStartRow(int row, int column) const;
    int FeedEndRow(int row, int column) const;

    // Inserting new elements (NetworkInsert.cpp): 1 inserted, 0 refused
    // (the grid unchanged, nothing recorded). A new segment below the
    // others, an element in front of a box input, behind or in front of a
    // box, an output below an output or behind a box, a contact or a
    // midline output on a line or a free cell of a rung.
    int InsertElement(int row, int column, int code, const stl::LineList* callLines);
    // The row (a copy of the row below after a row opened there) cleaned:
    // operands, lines and outputs go, a box that runs through it keeps a
    // bare continuation cell, vertical links run through it.
    void ClearInsertedRow(int row, int pinColumn, int startColumn);
    // The column (a copy of its right neighbour after a column opened
    // there) made lines where the connection from the left goes on.
    void FillInsertedColumn(int firstRow, int lastRow, int column);
    // Every grid cell under the layer placed at (row, column) is missing,
    // empty or a result of logic.
    bool IsAreaFree(const Layer& layer, int row, int column) const;
    // Row t of the grid can take a row of the layer placed at column c.
    bool CanTakeLayerRow(const Layer& layer, int row, int column) const;
    // A midline output (ZWISCHENMERKER) inserted.
    int FupPlaceConnector(int row, int column) { return IsFbd() ? InsertElement(row, column, 77, nullptr) : 0; }
    int KopPlaceConnector(int row, int column) { return IsKop() ? InsertElement(row, column, 77, nullptr) : 0; }
    // The block chooser of the call tool: the name of a block of the type
    // (8 FB, 5 FX) the user chose, nullopt on Cancel.
    using BlockChooser = std::function<std::optional<std::string>(int blockType)>;
    void SetBlockChooser(BlockChooser chooser) { m_blockChooser = std::move(chooser); }
    // A block call (60, 61 unconditional; 62, 63 conditional) of the block
    // chosen, with the parameter lines of that block: unconditional ones
    // only on a free row; a block the program lacks inserts nothing.
    int FupPlaceBlockCall(int code, int row, int column);
    int KopPlaceBlockCall(int code, int row, int column) { return FupPlaceBlockCall(code, row, column); }

    // Drawing (Draw.cpp): pixels of the layout's cell size and origin.
    void Draw(Painter& painter);
    void DrawCell(Painter& painter, int row, int column, const NetCell& cell);
    int RowToY(int row) const;
    int ColumnToX(int column) const;
    // The colour of a colour index on the screen or the printer.
    Rgb GetElementColor(int index, bool printing) const;
    // 0 FBD on the screen, 1 FBD printed, 2 LAD on the screen, 3 LAD printed.
    int DrawStyle(const Painter& painter) const;
    // A wire; flag bit 0 a negation circle at its start, bit 1 at its end;
    // status 0 none, 1 signal 0, 2 signal 1, 3 the background underlay.
    void DrawLine(Painter& painter, int x1, int y1, int x2, int y2, int flags, int status);
    void DrawPlainLine(Painter& painter, int x1, int y1, int x2, int y2, Rgb colour);
    void FillCellRect(Painter& painter, int left, int top, int right, int bottom, int colourIndex);
    // Under online status: a timer's or counter's value and flag letters
    // beside its box.
    void DrawTimerStatus(Painter& painter, const PixelRect& box, const NetCell& cell);
    // The low byte of the colour word is the text's colour index, the high
    // byte the colour behind it (23 when the word is below 256).
    void DrawText(Painter& painter, int x, int y, std::string_view text, int colourWord, const PixelRect& clip);
    static int FitTextX(int left, int right, int textWidth);
    // A text as it fits into a width: whole, or cut with an ellipsis at its
    // end (a symbol longer than its cell shows that it goes on).
    static std::string FitText(const Painter& painter, std::string text, int width);
    // Without a box template the inner rectangle is the whole cell.
    PixelRect InnerRect(const PixelRect& cell) const;
    void Draw3DFrame(Painter& painter, int x1, int y1, int x2, int y2);
    int BodyFillColour(const Painter& painter, int colourIndex, int row, int column) const;
    // The rectangle of a cell; a box cell covers the rows of its box.
    PixelRect CellRect(int row, int column) const;
    int WireLevel(int row) const { return RowToY(row) + GetPinOffset(4); }
    // Boxes from their templates (DrawBoxes.cpp).
    PixelRect InnerRect(const BoxTemplate* tmpl, const PixelRect& cell) const;
    void DrawBox(Painter& painter, const PixelRect& box, int column, int row, const NetCell& cell);
    void DrawBoxFrame(Painter& painter, const PixelRect& box, const NetCell& cell);
    // rect: the row of the box the label stands in; room: where the label
    // may stand (within the body, above the frame's foot). onWire: the label
    // of the logic input or the result whose wire runs in the row stands on
    // that wire (an input's label stood at the top or the foot of its row,
    // away from its wire).
    void DrawPinLabel(Painter& painter, const BoxTemplate& tmpl, int pin, const PixelRect& rect, const PixelRect& room,
        bool onWire);
    void DrawBoxCell(Painter& painter, int row, int column, const NetCell& cell, const PixelRect& box);
    // A call box's texts: the called block's name, each parameter's name
    // inside the box and its operand beside it (inputs left, outputs right).
    void drawCallTexts(Painter& painter, int row, int column, int foot, bool head, const PixelRect& box);
    void joinToPin(Painter& painter, bool output, int textX, int textWidth, int y, int innerLeft, int innerRight);

private:
    // The value brought into 0 .. count - 1; state flag 8 when it moved.
    int clampIndex(int value, int count);
    const GfxLayout& layoutOrDefault() const;
    // Whether the box's rectangle is drawn smaller for its frame, and by how
    // much on each side (0 when not).
    bool usesInset(const BoxTemplate* tmpl, const Painter& painter) const;
    int frameInset(const BoxTemplate* tmpl, const Painter& painter) const;
    static bool inGridPlace(int row, int column)
    {
        return row >= 0 && column >= 0 && row < kGridRows && column < kGridColumns;
    }

    // The empty columns and rows before the used part moved out of the grid.
    void dropLeadingEmptyLines();
    // The outputs of the grid written as statements (NetworkWrite.cpp).
    std::optional<std::vector<WrittenOutput>> writeOutputs() const;
    std::optional<std::vector<WrittenOutput>> writeKopOutputs() const;
    std::optional<std::vector<WrittenOutput>> writeFupOutputs() const;
    // The outputs' lines one after the other, an empty statement between
    // them when "NOPVKE" asks for it.
    std::optional<stl::LineList> joinOutputs(std::optional<std::vector<WrittenOutput>> outputs) const;
    // The operand of a statement read into a slot; an operand the slot
    // cannot hold (a formal parameter, an area the diagram has no name
    // for) sets state flag 1: a diagram that showed it without its operand
    // could not write it back.
    void readOperand(OperandSlot& slot, stl::TextLine& line);

    // The network as it was loaded or last stored (NetworkStore.cpp): the
    // grid's cells, and when its outputs could be told apart in the block's
    // lines, per output its written form and the lines it stands for, with
    // the lines between the outputs (gaps[k] before output k, the last one
    // after them all).
    struct KeptNetwork
    {
        bool known = false;
        std::string grid;
        std::vector<std::vector<std::string>> written;
        std::vector<stl::LineList> outputs;
        std::vector<stl::LineList> gaps;
    };
    // Taken at the end of a load that shows the network; false when the
    // grid cannot be written as statements.
    bool keepLoadedNetwork();
    // What the grid holds, without the marks of the online status.
    std::string gridSignature() const;
    // The layers converted deepest first; layer 0, or null when a layer came
    // out empty.
    Layer* convertLayers(void (GfxNetwork::*convert)(Layer&));
    Layer& addLayer(uint16_t number, stl::LinePos start, stl::LinePos end);
    Layer* childLayer(const Layer& parent, stl::LinePos start) const;
    std::optional<stl::LinePos> placeBox(int& row, int& column, Layer& layer, stl::LinePos statement,
        stl::LinePos end, bool fbd);
    // A call's parameter lines in the slots of its box's rows below its
    // head row: inputs in a row's first slot, outputs beside them, a new
    // row where none is free.
    void placeCallParameters(Layer& layer, const std::vector<BoxInput>& inputs, int topRow, int column);

    std::vector<CellSlot> m_grid;
    std::list<std::unique_ptr<Layer>> m_layers;
    const ElementLibrary* m_library = nullptr;
    GfxLayout* m_layout = nullptr;
    stl::LineList* m_lines = nullptr;
    BlockKey m_block {};
    stl::BlockSource* m_document = nullptr;
    bool m_statusActive = false;
    const GfxStatusResults* m_statusResults = nullptr;
    int m_cursorColumn = 0;
    int m_cursorRow = 0;
    int m_rows = 1;
    int m_columns = 1;
    unsigned m_networkNo = 1;
    uint16_t m_stateFlags = 0;
    NotShown m_notShown = NotShown::Shown;
    int m_lineWidth = 1;
    int m_boxBevel = 1;
    bool m_selectionShown = false;
    bool m_selectionFinished = false;
    int m_selectionStartColumn = 0;
    int m_selectionStartRow = 0;
    int m_selectionEndColumn = 0;
    int m_selectionEndRow = 0;
    uint16_t m_modifiedFlags = 0;
    bool m_errorCursor = false;
    int m_drawColour = 16; // the body colour of the last box drawn while area fill is off
    std::function<void(int)> m_poster;
    StoreOptions m_storeOptions;
    KeptNetwork m_kept;
    // A cell made a row of the box whose top cell is given.
    static void makeBoxCell(NetCell& cell, const NetCell& top);
    // The cell at (row, column) made a row of the box, with its first free
    // parameter slot; null when it has none.
    NetCell* newBoxRow(Layer& layer, int row, int column, const NetCell& top, int& slot);
    // The failing cell of the displayability check.
    int failAt(int row, int column);
    // 1 when the rule holds for every cell of the used area, else failAt
    // the first that breaks it.
    int checkEveryCell(const std::function<bool(int, int, const NetCell&)>& rule);
    // Editing helpers (NetworkEdit.cpp).
    void recordChange();
    void growUsedSize(int row, int column);
    // The columns right of the column move one left in the rows of the rung.
    void shiftSegmentLeft(int row, int column);
    // An empty column opens at the column in the rows of the rung.
    void openSegmentColumn(int row, int column);
    // The operands of a grid read from its text find their statements.
    void relinkOperandLines();
    // Deleting helpers (NetworkDelete.cpp).
    int deleteOperand(int row, int column, bool allowBox, bool record);
    // Whether the line is one of the shown network's lines.
    bool ownsNetworkLine(const stl::TextLine* line) const;
    // The rows from the row on move one up over the row before it.
    void closeRow(int row);
    // An operand, a line or an element's end feeds the box's row.
    bool rowHasInput(int row, int column) const;
    // The first row of the logic that ends at the cell.
    int feedStartRow(int row, int column) const;
    // The cells right of the column move one left in the rows.
    void shiftLeftInRows(int column, int firstRow, int lastRow);
    // The vertical links of the column go to the column left of it.
    void moveLinksLeft(int column, int firstRow, int lastRow);
    // The input operand left of the box's row goes with its line.
    void dropRowInputs(int row, int column);
    // LAD: the contacts and lines left of the box in the row.
    void clearInputLogicLeft(int row, int column);
    // LAD: the box's inputs below its first row stand in their own rows.
    bool ladBoxInputsInOwnRows(int top, int bottom, int column) const;
    // The tree that fed a deleted box moves on to the box's successor.
    void handTreeOn(int first, int treeLast, int outputRow, int bottom, int column, int width);
    // LAD: the column closes where it holds only lines; rows that may go go.
    void closeLadColumn(int bottom, int column);
    // LAD: a run of lines through the cell that leads nowhere goes.
    void removeDanglingRun(int row, int column, bool successorIsBox);
    std::function<void()> m_recorder;
    BlockChooser m_blockChooser;
    // The rows from the row on move one down; the row keeps a copy of its
    // cells until the caller cleans it (R grows by 1). False at the grid's
    // last row.
    bool openGridRow(int row);
    // The rows of the logic feeding (row, column) from the left.
    void feedRows(int row, int column, int& first, int& last) const;
    // The selection's rectangle in the used part; false when none, or when
    // it cuts through a box or a branch.
    bool selectedRect(int& firstRow, int& firstColumn, int& lastRow, int& lastColumn) const;
    // No element, no link in the row, none coming down into it.
    bool isFreeRow(int row) const;

};

} // namespace tarlon::graphic
