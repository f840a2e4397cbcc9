#pragma once

// The rules of a graphic editor window (LAD or FBD) without the window: the
// view's own copy of the block's statement lines, the network object that
// shows one network of the copy as a grid, its layout (zoom, fonts,
// colours), the current tool, the commands with their enable and check
// rules, the network navigation, the switch into the other editor modes and
// the pending commands meant for this editor. The window paints the network
// and forwards mouse, keys and commands; a test drives this class through a
// host of its own.

#include "graphic/editor/BlockCallForm.h"
#include "graphic/editor/BoxDialogs.h"
#include "graphic/editor/GfxPrint.h"
#include "graphic/editor/GfxZoom.h"
#include "graphic/model/Network.h"
#include "graphic/status/OnlineStatus.h"

#include "blockdoc/UndoList.h"
#include "common/Geometry.h"
#include "framework/CommandTable.h"
#include "services/PendingCommand.h"
#include "settings/SettingsTypes.h"
#include "stl/TextLine.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarlon::editor {
class TxtDoc;
}

namespace tarlon::graphic {

class BoxLibrary;

// The keys the view hands to the editor.
enum class GfxKey : uint8_t {
    Left,
    Right,
    Up,
    Down,
    Home,
    End,
    Tab,
    BackTab,
    Return,
    Insert,
    Delete,
    PageUp,
    PageDown,
};

// The scroll steps the editor asks of its window.
enum class GfxScroll : uint8_t {
    LineLeft,
    LineRight,
    LineUp,
    LineDown,
    PageUp,
    PageDown,
    FarLeft,
    FarRight,
};

// What the editor asks of its window.
class GfxEditorHost : public SymbolOfferHost
{
public:
    virtual const FontMeasure& fontMeasure() const = 0;
    // The size of the area the network is drawn in.
    virtual void clientSize(int& width, int& height) const = 0;
    // The layout or the network changed: new scroll sizes and a repaint;
    // toTop also scrolls to the top left.
    virtual void refreshView(bool toTop) = 0;
    // The window's place in the document area, and the window put there.
    virtual RectL windowRect() const = 0;
    virtual void placeWindow(const RectL& rect) = 0;
    // The window closes (after the block moved into another editor).
    virtual void closeWindow() = 0;
    // The zoom dialog on a percent; false on Cancel.
    virtual bool askZoomPercent(double& percent) = 0;
    // A command of this editor, run once the current one has returned (a
    // network that cannot be shown sends the block to the statement list).
    virtual void postCommand(int id) = 0;
    // An area of the network (pixels) scrolled into view.
    virtual void showArea(int x, int y, int width, int height)
    {
        (void)x;
        (void)y;
        (void)width;
        (void)height;
    }
    // The operand dialog of an element, filled; false on Cancel. The
    // dialog reads its fields back into the form.
    virtual bool askBox(BoxDialogForm& form) = 0;
    virtual bool askBlockCall(BlockCallForm& form) = 0;
    // The block selection dialog (template 109) over its rows (a block's
    // name and second name, a tab between them): the text of the row
    // chosen, empty when none is; nullopt on Cancel.
    virtual std::optional<std::string> askBlock(const std::vector<std::string>& rows)
    {
        (void)rows;
        return std::nullopt;
    }
    // The clipboard's text (the layer text of cells).
    virtual void setClipboardText(const std::string& text) = 0;
    virtual std::string clipboardText() const = 0;
    // The window's scroll bars and a step of one of them.
    virtual bool hasScrollBar(bool vertical) const
    {
        (void)vertical;
        return false;
    }
    virtual void scroll(GfxScroll step) { (void)step; }
    // The mouse pointer in the network's pixels; false when it is not over
    // the drawing area. movePointer puts it on such a point.
    virtual bool pointerPosition(int& x, int& y) const
    {
        (void)x;
        (void)y;
        return false;
    }
    virtual void movePointer(int x, int y)
    {
        (void)x;
        (void)y;
    }
    // The text of the status bar.
    virtual void showStatusText(const std::string& text) { (void)text; }
    // The font dialog on a font of the settings (the cells' or the
    // title's); false on Cancel. fontsChanged: the window takes the fonts
    // of the settings again.
    virtual bool askFont(shell::LogFont& font)
    {
        (void)font;
        return false;
    }
    virtual void fontsChanged() {}
    // The colour dialog over the layout's colours; every change in it is
    // taken at once (changed). False on Cancel.
    // The go-to-network dialog on the number shown and the entries of the
    // block's networks; false on Cancel.
    virtual bool askNetwork(int& network, const std::vector<std::string>& networks)
    {
        (void)network;
        (void)networks;
        return false;
    }
    virtual bool askColours(GfxColourEditor& colours, const std::function<void()>& changed)
    {
        (void)colours;
        (void)changed;
        return false;
    }
    // The network title dialog over the title and the network's first line
    // (its number check box changes the line at once); false on Cancel.
    virtual bool askNetworkTitle(std::string& title, int32_t& number, stl::TextLine& line)
    {
        (void)title;
        (void)number;
        (void)line;
        return false;
    }
    // A call run on the user-interface thread once the events before it
    // are done; it may be asked from another thread (the online status's
    // worker). A host without an event loop drops it.
    virtual void postToUiThread(std::function<void()> call) { (void)call; }
    // The block printed into the print job of another window (the block
    // directory's), on the job's printer (PrintBlock on a device there).
    virtual GfxPrintResult printInto(shell::RemotePrintJob& job)
    {
        (void)job;
        return GfxPrintResult::Failed;
    }
    // The logical point of the top left corner of the visible area.
    virtual void visibleOrigin(int& x, int& y) const
    {
        x = 0;
        y = 0;
    }
};

// Messages of the editor.
inline constexpr uint32_t kMsgOpening = 5061;
inline constexpr uint32_t kMsgDeleting = 5043;
inline constexpr uint32_t kMsgOperandRefused = 5508;
inline constexpr uint32_t kMsgCannotStore = 5528;
inline constexpr uint32_t kMsgCutsThroughBox = 5650;
inline constexpr uint32_t kMsgDeleteNetwork = 5171;
inline constexpr uint32_t kMsgSaveBeforeStatus = 5059;
// Why a network goes to the statement list ("%d": the network).
inline constexpr uint32_t kMsgParametersNotShown = 5069;
inline constexpr uint32_t kMsgStatementsNotShown = 5070;

// The frame's save, undo and redo commands.
inline constexpr int kSaveCommand = 57603;
inline constexpr int kUndoCommand = 57643;
inline constexpr int kRedoCommand = 57644;
inline constexpr int kCopyCommand = 57634;
inline constexpr int kCutCommand = 57635;
inline constexpr int kPasteCommand = 57637;
inline constexpr int kLevelBackCommand = 15053;
inline constexpr int kDeleteNetworkCommand = 15083;
inline constexpr int kInsertNetworkCommand = 15054;
inline constexpr int kSelectBeginCommand = 15038;
inline constexpr int kSelectExtendCommand = 15039;
inline constexpr int kSelectEndCommand = 15040;
inline constexpr int kCrossReferenceCommand = 15031;
inline constexpr int kOperandCrossReferenceCommand = 15187;

class GfxEditor : public shell::PendingCommandReceiver,
                  private editor::GraphicUndoTarget,
                  private GfxOnlineStatus::Host
{
public:
    // editorMode: 1 FBD, 2 LAD; the library of that mode, kept while the
    // editor lives.
    GfxEditor(editor::TxtDoc& document, int editorMode, std::shared_ptr<const BoxLibrary> library,
        GfxEditorHost& host);
    ~GfxEditor() override;
    GfxEditor(const GfxEditor&) = delete;
    GfxEditor& operator=(const GfxEditor&) = delete;

    // Takes the document's lines and shows the first network.
    void OnInitialUpdate();

    editor::TxtDoc& document() const { return m_document; }
    int editorMode() const { return m_editorMode; }
    bool isLad() const { return m_editorMode == 2; }
    GfxNetwork& network() { return m_network; }
    const GfxNetwork& network() const { return m_network; }
    GfxLayout& layout() { return m_layout; }
    const GfxLayout& layout() const { return m_layout; }
    const stl::LineList& lineCopy() const { return m_lineCopy; }
    uint8_t tool() const { return m_tool; }
    // The font height the cells are drawn with now.
    int cellFontHeight() const { return m_cellFontHeight; }

    // Networks: the one shown (from 1) and how many the block has.
    unsigned networkNo() const { return m_network.GetNetworkNo(); }
    unsigned networkCount() const { return m_network.GetNetworkCount(); }
    // Shows network n; false when the block has none of that number.
    bool ShowNetwork(unsigned n);
    bool NextNetwork();
    // The network chosen in the go-to-network dialog (15064), after the
    // shown one is committed; the number is kept within the block.
    bool ChooseNetwork();
    // The block's documentation file opened at the shown network (15047):
    // not while the status runs, not in S7 mode, only for a block of a
    // program file.
    bool CanOpenDocumentation() const;
    bool OpenDocumentation();
    bool PreviousNetwork();

    // Zoom: a mode (1, 3, 4, 5), fit to the window, a percent as the zoom
    // dialog gives it (message 5623, question 5168).
    void SetZoomMode(int mode);
    void FitToWindow();
    void ZoomByPercent();
    // Zoom modes 1 to 6 give their layout, 7 fits the window; then repaint.
    void Refresh(bool toTop = false);

    // The shown network written back into the block's lines before the
    // editor leaves it or the block is saved: a changed grid stored as
    // statements and taken into the document; a grid that is no network of
    // statements asks 5528 (Yes: the user stays, false; No: the changes
    // are dropped).
    bool CommitNetwork();

    // The current tool on the cell under a pixel of the network (a click
    // whose press and release fell on that cell), the title dialog above
    // the grid; when the grid changed, the block is marked changed and the
    // network repainted.
    void ClickAt(int x, int y);
    // The operand dialog of the element at the cell, or of the box beside
    // an empty cell (left of it: its input side, right of it: its output
    // side; lowerHalf: the click lay in the lower half of the cell row,
    // which chooses the field that takes the focus). Every operand typed is
    // checked against the element (5508 and the dialog again while one
    // does not fit; nothing is written before all fit), the element's code
    // comes from the choice, then the symbols typed are offered for the
    // symbol table. False when there is no such element or on Cancel.
    bool EditElementAt(int row, int column, bool lowerHalf = false);
    // Undo and redo of the block's graphic changes (the newest entry of the
    // undo lists when it is this block's): its network is shown first.
    bool CanUndo() const;
    bool CanRedo() const;
    bool Undo() { return undoRedo(false); }
    bool Redo() { return undoRedo(true); }
    // The left button pressed at a pixel: the cell there becomes the cursor
    // and the one cell of a selection in the making; while the button is
    // held, the selection grows to the cell the mouse moves onto (DragTo:
    // true when the selection changed).
    void PressAt(int x, int y);
    bool DragTo(int x, int y);
    // The cells from one corner to the other selected (a drag of the mouse
    // from one cell to another), in pixels of the network.
    void SelectBetween(int x1, int y1, int x2, int y2);
    // The selected cells to the clipboard as a layer text (5650 when the
    // rectangle cuts through a box or a branch); cut empties them after;
    // paste puts the clipboard's cells at the cursor (a text that is no
    // layer text changes nothing).
    bool Copy();
    bool Cut();
    bool Paste();

    // A key of the keyboard cursor: the arrows move the cursor (with Shift
    // the selection grows from where the cursor stood, without it the
    // selection shrinks to the cursor), Home and End go to the first and
    // the last used column of the row, Tab and Shift+Tab to the next and
    // the previous cell with an operand, Return edits the element at the
    // cursor, Insert applies the tool there, Delete on a single cell takes
    // the delete tool (which stays) and applies it, on a rectangle cuts it.
    // True when the key did something.
    bool OnKey(GfxKey key, bool shift);
    // The current tool at the middle of the cursor's cell.
    void ApplyToolAtCursor();
    // A key pressed in the window, by the way the settings choose: Ctrl
    // with Page Up or Page Down shows the previous or the next network; with
    // the keyboard cursor ("GFXCursor" on) the keys are OnKey's, Page Up and
    // Page Down move the cursor a window's height and scroll a page, Ctrl
    // with an arrow changes the structure at the cursor's new cell; without
    // it the keys steer the mouse pointer and the scroll bars (Tab to the
    // next cell with an operand, Return edits the element under the
    // pointer). True when the key was the editor's.
    bool KeyDown(GfxKey key, bool shift, bool ctrl);
    // Whether the keys move the keyboard cursor ("GFXCursor").
    static bool CursorMode();
    // The right mouse button at a pixel: the operand, symbol and comment of
    // the cell there in the status bar, as the settings choose the parts.
    void ShowCellSymbol(int x, int y);
    // The text ShowCellSymbol shows; empty for a cell without an operand.
    std::string CellSymbolText(int row, int column) const;
    // The whole operand text a cell shows at the point (an operand, or the
    // operand above a contact, coil or box), for the tip that names a text
    // cut at the cell's edge whole; empty where the point shows none.
    std::string ShownOperandAt(int x, int y) const;
    // A double click of the right button: the element there edited,
    // whatever the tool.
    void EditAt(int x, int y);
    // The title of the shown network in its dialog (a click above the grid,
    // F6 on the editor's level): 32 characters in the network's first line
    // and, on the first network, the block's number. False on Cancel.
    bool EditNetworkTitle();
    // The title of network n as its first line holds it, blanks cut.
    std::string NetworkTitle(unsigned n) const;
    // The cells' font (15157, 15159) or the title's (15156) chosen in the
    // font dialog and stored in the settings ("GRXFont", "GRXNWFont"); the
    // layout follows. False on Cancel.
    bool ChooseFont(bool title);
    // The colours of the layout edited in the colour dialog (15158): each
    // change is stored in the settings ("GRXColor") and drawn at once;
    // Cancel puts back the colours from before the dialog. False on Cancel.
    bool ChooseColours();
    // The element palette shown or hidden (15257): the frame's palette
    // switch flipped, the palette filled for this editor's mode or emptied.
    void TogglePalette();
    // The function-key level the bar takes when the editor gets the focus
    // (13 FBD, 14 LAD from the program's levels, else the element levels
    // 24 and 25), and the actions of the graphic levels' keys.
    int FunctionKeyLevel(int current) const;
    void FunctionKeyAction(int level, int key);
    // One level back (Esc, 15053): an element level goes back to its
    // parent, the top level closes the editor.
    void LevelBack();
    // The shown network removed from the block after question 5171; the
    // network after it is shown (the one before when it was the last).
    bool DeleteNetwork();
    // An empty network behind the shown one (in front of the block end
    // behind the last one), shown at once.
    bool InsertNetwork();
    // The keyboard selection (15038, 15039, 15040): begun at the cursor,
    // extended to the cursor, ended.
    void SelectBegin();
    void SelectExtend();
    void SelectEnd();
    // The operand the cross-reference list looks for: the cursor's cell's,
    // or its right or its left neighbour's when it is empty; empty when
    // there is none or it is not yet given.
    std::string OperandAtCursor() const;
    // The program's cross-reference list (15031), or that list at the
    // operand under the cursor (15187).
    bool OpenCrossReference(bool atOperand);

    // The block printed on the printer's pages (the shown network stored
    // first); the view shows what it showed before.
    GfxPrintResult PrintBlock(GfxPrintDevice& device, const GfxPrintJob& job);

    // The block in editor mode 0 (statement list), 1 (FBD) or 2 (LAD) at the
    // shown network; this window closes. Nothing for the view's own mode.
    void SwitchEditorMode(int mode);

    // Whether every network of the block can be shown: 0xFFFF, or the load
    // flags of the first network that cannot.
    uint16_t CheckBlockDisplayable();

    // The online status of the shown network (15200 starts it: a changed
    // block is saved first after question 5059; 15201 stops it).
    GfxOnlineStatus& onlineStatus() { return *m_status; }
    void StartStatus();

    framework::CommandTable& commands() { return m_commands; }
    // A command the editor posted, when the window runs it: the switch to
    // the statement list only while the shown network still cannot be
    // shown (a network shown since, as a 9004 right after the opening
    // brings it, keeps the graphic).
    void RunPostedCommand(int id);

    // 9004 show a network, 9005 place the window, 9009 commit, 9006 check
    // the whole block, 9001 close; 9000, 9008 and 9003 print the block
    // into another window's print job (begin, the pages, end).
    void onPendingCommand(int id) override;

private:
    void addCommands();
    bool statusRuns() const { return m_network.IsStatusActive(); }
    bool busy() const;
    bool loadNetwork(unsigned n);
    void copyDocumentLines();
    void storeZoomSetting();
    void gridChanged();
    void mergeLineCopy();
    void reloadFromDocument();
    const editor::UndoEntry* ownEntry(bool redo) const;
    // Box dialogs (BoxEdit.cpp).
    void recordGrid();
    bool editOperandCell(int row, int column);
    bool editBox(NetCell& head, int top, int foot, int column, int side, bool lowerHalf, int clickedRow);
    bool editBlockCall(int top, int foot, int column, int side, int clickedRow);
    bool undoRedo(bool redo);
    bool pointerKey(GfxKey key);
    // The current tool's operation of the editor's diagram at the cell.
    int applyTool(int row, int column);
    // The block chosen for the call tool: the rows of the program's blocks
    // of the type (8 FB, 5 FX) in the selection dialog.
    std::optional<std::string> chooseBlock(int type);
    void pageCursor(bool down);
    // The grid of the shown network and its title (GfxMouse.cpp): what an
    // undo entry of the editor keeps and gives back.
    std::string snapshot() const;
    bool restoreSnapshot(std::string_view text);
    std::string graphicSnapshot() override;
    bool restoreGraphicSnapshot(const std::string& snapshot) override;
    // GfxOnlineStatus::Host
    void wakeStatus() override;
    void repaintStatus() override;
    void statusOrigin(int& x, int& y) const override;

    editor::TxtDoc& m_document;
    int m_editorMode;
    std::shared_ptr<const BoxLibrary> m_library;
    GfxEditorHost& m_host;
    stl::LineList m_lineCopy;
    GfxLayout m_layout;
    GfxNetwork m_network;
    uint8_t m_tool;
    int m_cellFontHeight = 11;
    framework::CommandTable m_commands;
    std::unique_ptr<GfxOnlineStatus> m_status;
    // The print job of another window between 9000 and 9003; once one was
    // begun the window stays graphic until it closes.
    shell::RemotePrintJob* m_remotePrint = nullptr;
    bool m_printedForOthers = false;
    // The block went into another editor: this one is closing, and the
    // further loads of the opening ask for no second switch.
    bool m_handedOver = false;
    bool m_sendingBack = false;
    // Calls posted to the user-interface thread run only while it lives.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace tarlon::graphic
