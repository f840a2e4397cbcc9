/*
 * Runs a graphic editor for one block: it shows one network at a time as a grid of cells and turns
 * commands, clicks and print requests into operations on that grid. The document's lines are
 * copied and classified, a network is loaded from the copy into the grid, and an edit changes the
 * grid and the modified flags until CommitNetwork writes it back. Moving to another network or
 * another editor mode therefore commits first and stays where it is when the commit is refused.
 * The command table drives most actions, and its rules disable editing while the online status
 * runs or the application is busy. Changes go through gridChanged, and Refresh works out the cell
 * sizes before the host redraws.
 */
#include "graphic/editor/GfxEditor.h"

#include "graphic/editor/GfxCommandIds.h"
#include "graphic/model/BoxLibrary.h"
#include "graphic/model/Classify.h"

#include "blockdoc/EditorSwitch.h"
#include "blockdoc/TxtDoc.h"
#include "framework/ElementPalette.h"
#include "services/AccessLock.h"
#include "document/CS5Doc.h"
#include "services/AppCore.h"
#include "services/EditorKey.h"
#include "settings/ProfileSettings.h"
#include "stl/Engine.h"
#include "stl/LineAssembly.h"
#include "stl/LineEdits.h"
#include "stl/LineSearch.h"
#include "stl/LineTypes.h"
#include "stl/S5Checks.h"
#include "stl/Networks.h"

#include <algorithm>
#include <cstring>

namespace tarlon::graphic {

namespace pc = shell::pending_command;

namespace {

// These two ids arrive in onPendingCommand beside those of the pending_command namespace.
inline constexpr int kCommandClose = 9001;
inline constexpr int kCommandCheckBlock = 9006;

// The cell font height of the settings ("GRXFont"), 11 when none is set.
int settingsFontHeight()
{
    // The stored height may carry a sign and only its size counts: -13 and 13 both give 13.
    const int h = shell::theSettings.grxFont.height;
    return h == 0 ? 11 : std::abs(h);
}

} // namespace

// The network is handed plain pointers to the library, the layout and the line copy, so all three
// must live as long as it does; m_library shares ownership for that reason. No network is loaded
// here: OnInitialUpdate does that once the wiring is complete.
GfxEditor::GfxEditor(
    editor::TxtDoc& document, int editorMode, std::shared_ptr<const BoxLibrary> library, GfxEditorHost& host)
    : m_document(document)
    , m_editorMode(editorMode)
    , m_library(std::move(library))
    , m_host(host)
    , m_tool(command::kToolEdit)
{
    // The colours of the settings; a table never stored keeps the defaults.
    const auto& stored = shell::theSettings.grxColors;
    // One colour other than 0 is enough to take the whole stored table, its zeros included.
    if (std::any_of(stored.begin(), stored.end(), [](auto c) { return c != 0; }))
        std::copy(stored.begin(), stored.end(), m_layout.colours.begin());
    m_layout.zoomMode = uint8_t(shell::theSettings.grxView);
    // Mode 0, mode 2 and anything above kZoomModeFit fall back to fitting the window.
    if (m_layout.zoomMode < 1 || m_layout.zoomMode > kZoomModeFit || m_layout.zoomMode == 2)
        m_layout.zoomMode = kZoomModeFit;
    // A percentage below 1, such as the 0 of a setting never stored, becomes 100.
    m_layout.zoomPercent = shell::theSettings.grxZoom >= 1.0f ? shell::theSettings.grxZoom : 100.0f;
    m_network.SetBoxLibrary(m_library.get());
    m_network.SetLayout(&m_layout);
    m_network.SetLineList(&m_lineCopy);
    m_network.SetBlock(document.GetEditorKey().block);
    m_network.SetProgramDoc(document.source());
    m_network.SetCommandPoster([this](int id) { m_host.postCommand(id); });
    m_network.SetBlockChooser([this](int type) { return chooseBlock(type); });
    // Every change of the grid is recorded before it is made.
    m_network.SetChangeRecorder([this] {
        // The snapshot holds the grid as it stands before the change, filed under the network's
        // number, so that undoRedo can show that network again before restoring it.
        editor::UndoList::instance().AddGraphicChange(m_document.GetEditorKey(), m_editorMode, networkNo(), snapshot());
    });
    m_status = std::make_unique<GfxOnlineStatus>(m_network, m_document, static_cast<GfxOnlineStatus::Host&>(*this));
    addCommands();
}

// The status ends first because it holds references to the network and to this editor as its host;
// the grid and the layers are released after it.
GfxEditor::~GfxEditor()
{
    m_status->End();
    stopPendingCommands();
    m_network.ClearGrid();
    m_network.FreeLayers();
}

// Replaces the working copy with the document's lines, or empties it when the document has no
// list. The network keeps pointing at the same m_lineCopy object, but its grid still shows the old
// content until a network is loaded again.
void GfxEditor::copyDocumentLines()
{
    m_lineCopy.clear();
    if (const stl::LineList* lines = m_document.GetLineList())
        m_lineCopy = *lines;
    // The element classes the conversion reads, by the keywords of the
    // current instruction set.
    for (stl::TextLine& line : m_lineCopy)
        ClassifyStatementLine(line);
}

// The lines must be copied before the load, which reads them. If the block has no network 1,
// loadNetwork changes nothing and the view is still drawn.
void GfxEditor::OnInitialUpdate()
{
    m_tool = command::kToolEdit;
    copyDocumentLines();
    loadNetwork(1);
    Refresh(true);
}

// Networks count from 1, and a number out of range leaves the shown network, the cursor and the
// status as they are. The grid is replaced without a commit, so callers that may hold changes must
// commit before; the caller also redraws.
bool GfxEditor::loadNetwork(unsigned n)
{
    if (n < 1 || n > networkCount())
        return false;
    // The status follows the network shown: the next run starts on it.
    m_status->Interrupt();
    m_network.LoadNetwork(n);
    m_network.SetCursor(0, 0);
    return true;
}

// Shows the network without committing the one on screen; that is up to the caller.
bool GfxEditor::ShowNetwork(unsigned n)
{
    if (!loadNetwork(n))
        return false;
    Refresh(true);
    return true;
}

bool GfxEditor::NextNetwork()
{
    // The commit stands last so that it runs only when there is a next network to go to. At the
    // last network nothing is stored and no question is asked.
    if (networkNo() >= networkCount() || !CommitNetwork())
        return false;
    return ShowNetwork(networkNo() + 1);
}

bool GfxEditor::ChooseNetwork()
{
    if (networkCount() == 0 || !CommitNetwork())
        return false;
    int chosen = int(networkNo());
    if (!m_host.askNetwork(chosen, stl::NetworkListEntries(m_lineCopy)))
        return false;
    // The answer is brought into range after the commit: in a block of 5 networks, 9 shows network
    // 5 and 0 shows network 1.
    return ShowNetwork(unsigned(std::clamp(chosen, 1, int(networkCount()))));
}

bool GfxEditor::CanOpenDocumentation() const
{
    // Documentation opens outside S7 mode only, with no status running, and for a block that
    // belongs to a program document.
    const shell::TarlonAppCore* app = shell::tarlonApp();
    return app && !app->IsS7Mode() && !statusRuns() && m_document.GetEditorKey().document;
}

bool GfxEditor::OpenDocumentation()
{
    shell::TarlonAppCore* app = shell::tarlonApp();
    if (!app || !CanOpenDocumentation())
        return false;
    // A network number of 0, with nothing loaded, is passed on as 1.
    return app->OpenBlockDocumentation(m_document.GetEditorKey(), int(std::max(1u, networkNo()))) != 0;
}

bool GfxEditor::PreviousNetwork()
{
    if (networkNo() <= 1 || !CommitNetwork())
        return false;
    return ShowNetwork(networkNo() - 1);
}

// Keeps the zoom in the settings, from which the constructor of the next editor takes it.
void GfxEditor::storeZoomSetting()
{
    shell::theSettings.grxView = m_layout.zoomMode;
    shell::theSettings.grxZoom = m_layout.zoomPercent;
}

void GfxEditor::Refresh(bool toTop)
{
    // The cell ratio follows the application's editor mode at each refresh.
    const shell::TarlonAppCore* app = shell::tarlonApp();
    // Without an application object the editor's own diagram decides.
    const bool lad = app ? app->m_editorMode == 2 : isLad();
    // The cursor and the selection are drawn with the keyboard cursor.
    m_layout.drawOptions.cursorMode = CursorMode();
    // Fitting needs the current window size, so it is worked out anew at each refresh; the other
    // modes derive the cells from the settings font alone. Either way the layout must be ready
    // before refreshView draws with it.
    if (m_layout.zoomMode == kZoomModeFit) {
        int width = 0;
        int height = 0;
        m_host.clientSize(width, height);
        m_cellFontHeight
            = graphic::FitToWindow(m_layout, m_network, settingsFontHeight(), lad, m_host.fontMeasure(), width, height);
    } else {
        m_cellFontHeight = ApplyZoomLayout(m_layout, m_network, settingsFontHeight(), lad, m_host.fontMeasure());
    }
    m_host.refreshView(toTop);
}

void GfxEditor::SetZoomMode(int mode)
{
    m_layout.zoomMode = uint8_t(mode);
    storeZoomSetting();
    Refresh();
}

void GfxEditor::FitToWindow()
{
    m_layout.zoomMode = kZoomModeFit;
    storeZoomSetting();
    Refresh(true);
}

// Switches to percent zoom and asks for the value. The mode is changed before the question, so a
// cancelled or refused answer still leaves percent zoom on, with the percentage used before.
void GfxEditor::ZoomByPercent()
{
    m_layout.zoomMode = kZoomModePercent;
    if (m_layout.zoomPercent < 1.0f)
        m_layout.zoomPercent = 100.0f;
    // The dialog works on a copy, and the layout takes the value only in the Take case.
    double percent = m_layout.zoomPercent;
    if (m_host.askZoomPercent(percent)) {
        const shell::TarlonAppCore* app = shell::tarlonApp();
        const bool lad = app ? app->m_editorMode == 2 : isLad();
        switch (CheckZoomPercent(percent, lad)) {
        case ZoomCheck::Refused:
            stl::engine().ui().reportError(kMsgZoomRefused, std::string());
            break;
        case ZoomCheck::Ask:
            // Answer 2 accepts the unusual percentage and falls through to Take; any other answer
            // keeps the old one.
            if (stl::engine().ui().message(MessageRequest::ofId(MessageKind::AskYesNoId, kMsgZoomAsk)) != 2)
                break;
            [[fallthrough]];
        case ZoomCheck::Take:
            m_layout.zoomPercent = float(percent);
            break;
        }
    }
    storeZoomSetting();
    Refresh();
}

// Stores the shown network in the document. True means the caller may go on, whether the changes
// were stored, dropped or there were none; false means the user chose to stay and mend the grid. A
// network with state flags set is not stored from its grid, so its statements stay as they are in
// the document.
bool GfxEditor::CommitNetwork()
{
    // Nothing was changed in the grid: the copy's lines are the document's.
    if (!m_document.IsModified() || m_network.GetStateFlags() != 0 || m_network.GetModifiedFlags() == 0)
        return true;
    // The check comes first and StoreNetwork runs only if it passes, so a grid that is no valid
    // diagram does not reach the line copy.
    if (m_network.CheckDisplayable() != 1 || !m_network.StoreNetwork()) {
        // The grid is no network of statements: the user stays to mend it,
        // or the changes are dropped.
        if (stl::engine().ui().message(MessageRequest::ofId(MessageKind::AskYesNoId, kMsgCannotStore)) == 2) {
            // The redraw shows the grid as the check left it, and false keeps the user on this
            // network.
            Refresh();
            return false;
        }
        // Dropping the changes needs no undoing in the document, whose lines have not been touched
        // yet. Copying them again also discards whatever a failed store left in the line copy.
        m_network.SetErrorCursor(false);
        reloadFromDocument();
        return true;
    }
    // The merge must come before the reload, which overwrites the line copy with the document's
    // lines.
    mergeLineCopy();
    reloadFromDocument();
    return true;
}

void GfxEditor::mergeLineCopy()
{
    // The stored lines replace the document's, assembled into code again.
    stl::LineList* lines = m_document.GetLineList();
    if (!lines)
        return;
    *lines = m_lineCopy;
    // A call's parameter lines take the code of their operands too: the
    // operands typed into a call box are in their texts only; a parameter
    // whose operand passes is no longer one without (the block check
    // refused the save of a call with all its operands given). The
    // statements of S7 blocks are assembled as well (they were left without
    // code, and the saved block lost the network's statements).
    for (stl::TextLine& line : *lines) {
        // Only the committed network can have changed, so the other networks keep the code they
        // have. The lines are picked by network number, which is why the renumbering follows the
        // loop.
        if (line.network != networkNo())
            continue;
        if (stl::IsStatementLineType(line.lineType) || line.lineType == stl::LtS7Statement)
            stl::AssembleLine(line, m_document.source());
        else if (stl::IsCallParamLineType(line.lineType) && !stl::engine().settings.s7Mode
            && stl::CheckCallParamLine(line, m_document.source()) > 0)
            line.flags &= uint8_t(~stl::LineFirstFlag);
    }
    // An empty list has no front line to number from.
    if (!lines->empty()) {
        stl::NumberNetworks(nullptr, *lines);
        stl::RenumberLines(*lines, lines->front());
    }
    m_document.LinesChanged();
    m_document.SetModifiedFlag(true);
    // The hint names the diagram the change came from: 3 for LAD, 2 for FBD.
    m_document.UpdateAllViews(nullptr, isLad() ? 3 : 2);
}

// Takes the document's lines again and loads the same network from them. Loading is quiet
// meanwhile; the former value of the global flag is put back instead of false, so a caller that
// had already set it keeps its quiet. Nothing is redrawn here.
void GfxEditor::reloadFromDocument()
{
    copyDocumentLines();
    const bool quiet = GfxQuietLoad;
    GfxQuietLoad = true;
    loadNetwork(networkNo());
    GfxQuietLoad = quiet;
}

// Returns 0xFFFF when every network can be shown, otherwise the state flags of the first failure
// found.
uint16_t GfxEditor::CheckBlockDisplayable()
{
    // Every network is checked, the last one of the block too (a block of
    // one network used to be reported displayable unchecked).
    const unsigned shown = networkNo();
    const unsigned failing = m_network.FindUndisplayableNetwork();
    if (failing == 0)
        return 0xFFFF;
    // The flags belong to the network that failed and must be read before the shown network is
    // loaded back over it.
    const uint16_t flags = m_network.GetStateFlags();
    const bool quiet = GfxQuietLoad;
    GfxQuietLoad = true;
    loadNetwork(shown);
    GfxQuietLoad = quiet;
    return flags;
}

// Hands the block over to the editor of another mode (0 statement list, 1 FBD, 2 LAD) and closes
// this window. Nothing happens for the mode already shown, for a number outside 0 to 2, or once
// the block was handed over. A refused commit stops the switch before the status or the
// application's mode is touched.
void GfxEditor::SwitchEditorMode(int mode)
{
    if (m_handedOver || mode == m_editorMode || mode < 0 || mode > 2)
        return;
    const RectL window = m_host.windowRect();
    if (!CommitNetwork())
        return;
    m_status->End();
    shell::TarlonAppCore* app = shell::tarlonApp();
    const uint8_t previous = app ? app->m_editorMode : 0;
    // The application's mode is set before the reopening because a new graphic editor takes its
    // cell ratio from it in Refresh.
    if (app)
        app->m_editorMode = uint8_t(mode);
    const bool reopened = editor::ReopenInEditorMode(m_document, int(networkNo()), window);
    // A block sent back because its network cannot be shown leaves the
    // mode the person chose for the next blocks.
    if (app && (!reopened || m_sendingBack))
        app->m_editorMode = previous;
    if (reopened) {
        // Set before the window closes, so that a command still waiting does not switch the block
        // a second time.
        m_handedOver = true;
        m_host.closeWindow();
    }
}

// Runs a command that was posted to this editor. All but the request for the statement list go
// straight to the command table; that request is dropped when the network can be shown after all,
// or when the editor was opened to print for someone else.
void GfxEditor::RunPostedCommand(int id)
{
    if (id != command::kShowStl) {
        m_commands.onCommand(id);
        return;
    }
    // Each load of the opening asks for the statement list: the block goes
    // there once, and the person is told why, unless the network was marked
    // to be shown as statement list.
    if (m_handedOver || m_sendingBack || m_network.GetStateFlags() == 0 || m_printedForOthers)
        return;
    // Stays set while the message is open and the command runs: further requests are dropped
    // meanwhile, and SwitchEditorMode sees that it must restore the application's mode.
    m_sendingBack = true;
    const NotShown why = m_network.WhyNotShown();
    if (why != NotShown::MarkedStatementList) {
        const uint32_t text = why == NotShown::Parameters ? kMsgParametersNotShown : kMsgStatementsNotShown;
        stl::engine().ui().message(
            MessageRequest::ofIdNumber(MessageKind::ShowMessageIdNum, text, int64_t(networkNo())));
    }
    m_commands.onCommand(id);
    m_sendingBack = false;
}

// Starts the online status on saved lines only. Declining the save, a save that fails, or a
// document still modified afterwards ends the attempt without starting.
void GfxEditor::StartStatus()
{
    if (!m_status->CanStart())
        return;
    if (m_document.IsModified()) {
        if (!m_host.askYesNo(stl::engine().languageText(kMsgSaveBeforeStatus)))
            return;
        if (m_document.DoFileSave() != framework::SaveResult::Saved || m_document.IsModified())
            return;
    }
    if (!CommitNetwork())
        return;
    m_status->Start();
}

// Has the status deliver on the user interface thread. The posted task holds only a weak reference
// to m_alive, so a task that runs after the editor is gone finds it expired and does not touch
// this.
void GfxEditor::wakeStatus()
{
    std::weak_ptr<bool> alive = m_alive;
    m_host.postToUiThread([this, alive] {
        if (alive.lock())
            m_status->Deliver();
    });
}

void GfxEditor::repaintStatus()
{
    m_host.refreshView(false);
}

void GfxEditor::statusOrigin(int& x, int& y) const
{
    m_host.visibleOrigin(x, y);
}

// Without an application object nothing counts as busy.
bool GfxEditor::busy() const
{
    const shell::TarlonAppCore* app = shell::tarlonApp();
    return app && app->IsBusy() != 0;
}

void GfxEditor::TogglePalette()
{
    const shell::TarlonAppCore* app = shell::tarlonApp();
    if (app && app->IsAccessLocked(shell::access_class::kSettings | shell::access_class::kPerform))
        return;
    framework::ElementPalette& palette = framework::elementPalette();
    const bool on = !palette.PaletteSwitch();
    palette.SetPaletteSwitch(on);
    shell::theSettings.paletteBar = on ? 1 : 0;
    // Mode 0 goes with a hidden palette; shown, it takes the elements of this editor's mode.
    palette.SetPaletteMode(on ? m_editorMode : 0);
}

// Fills the command table with, for each id, an action, a rule for when it is enabled and a rule
// for when it is marked. The rules are functions that read the state when asked, so the table is
// built once and needs no update as the status, the selection or the zoom changes.
void GfxEditor::addCommands()
{
    auto noStatus = [this] { return !statusRuns(); };
    struct Zoom
    {
        int id;
        int mode;
    };
    for (const Zoom z : { Zoom { command::kZoomFull, kZoomModeFull },
             Zoom { command::kZoomThreeQuarters, kZoomModeThreeQuarters }, Zoom { command::kZoomHalf, kZoomModeHalf },
             Zoom { command::kZoomQuarter, kZoomModeQuarter } })
        m_commands.add(
            z.id, [this, z] { SetZoomMode(z.mode); }, noStatus, [this, z] { return m_layout.zoomMode == z.mode; });
    m_commands.add(
        command::kZoomFit, [this] { FitToWindow(); }, noStatus,
        [this] { return m_layout.zoomMode == kZoomModeFit; });
    m_commands.add(
        command::kZoomPercent, [this] { ZoomByPercent(); }, noStatus,
        [this] { return m_layout.zoomMode == kZoomModePercent; });

    // Makes the mark rule for a mode button. It looks at the application's mode, not the editor's
    // own, so the mark follows SwitchEditorMode.
    auto appMode = [](int mode) {
        return [mode] {
            const shell::TarlonAppCore* app = shell::tarlonApp();
            return app && app->m_editorMode == mode;
        };
    };
    m_commands.add(command::kShowStl, [this] { SwitchEditorMode(0); }, {}, appMode(0));
    m_commands.add(command::kShowFbd, [this] { SwitchEditorMode(1); }, {}, appMode(1));
    m_commands.add(command::kShowLad, [this] { SwitchEditorMode(2); }, {}, appMode(2));

    // Saving is the document's (its save commits the shown network first).
    m_commands.addRule(kSaveCommand, [this] { return !statusRuns() && !busy(); });
    m_commands.add(kUndoCommand, [this] { Undo(); }, [this] { return CanUndo(); });
    auto selected = [this] { return !statusRuns() && m_network.IsSelectionShown(); };
    m_commands.add(kCopyCommand, [this] { Copy(); }, selected);
    m_commands.add(kCutCommand, [this] { Cut(); }, selected);
    m_commands.add(kPasteCommand, [this] { Paste(); }, [this] { return !statusRuns() && !busy(); });
    m_commands.add(kRedoCommand, [this] { Redo(); }, [this] { return CanRedo(); });

    m_commands.add(kLevelBackCommand, [this] { LevelBack(); });
    m_commands.add(command::kStatusStart, [this] { StartStatus(); }, [this] { return m_status->CanStart(); });
    m_commands.add(
        command::kStatusStop, [this] { m_status->Stop(); },
        [this] {
            // Stopping needs both this editor's status and the application's to be running.
            const shell::TarlonAppCore* app = shell::tarlonApp();
            return m_status->running() && app && app->IsStatusRunning();
        });
    m_commands.add(kDeleteNetworkCommand, [this] { DeleteNetwork(); }, [this] { return !statusRuns() && !busy(); });
    m_commands.add(kInsertNetworkCommand, [this] { InsertNetwork(); }, [this] { return !statusRuns() && !busy(); });
    m_commands.add(kSelectBeginCommand, [this] { SelectBegin(); }, [this] { return !m_network.IsSelectionFinished(); });
    m_commands.add(kSelectExtendCommand, [this] { SelectExtend(); }, [this] { return m_network.IsSelectionShown(); });
    m_commands.add(kSelectEndCommand, [this] { SelectEnd(); },
        [this] { return m_network.IsSelectionShown() || m_network.IsSelectionFinished(); });
    m_commands.add(kCrossReferenceCommand, [this] { OpenCrossReference(false); });
    m_commands.add(command::kCellFont, [this] { ChooseFont(false); });
    m_commands.add(command::kCellFont2, [this] { ChooseFont(false); });
    m_commands.add(command::kTitleFont, [this] { ChooseFont(true); });
    m_commands.add(command::kColours, [this] { ChooseColours(); });
    m_commands.add(command::kPalette, [this] { TogglePalette(); }, {}, [] {
        const shell::TarlonAppCore* app = shell::tarlonApp();
        return framework::elementPalette().PaletteSwitch()
            && !(app && app->IsAccessLocked(shell::access_class::kSettings));
    });
    m_commands.add(kOperandCrossReferenceCommand, [this] { OpenCrossReference(true); },
        [this] { return !statusRuns() && !busy(); });
    m_commands.add(command::kNextNetwork, [this] { NextNetwork(); },
        [this] { return networkNo() < networkCount(); });
    m_commands.add(command::kOpenDocumentation, [this] { OpenDocumentation(); }, [this] { return CanOpenDocumentation(); });
    m_commands.add(command::kGotoNetwork, [this] { ChooseNetwork(); }, [this] { return networkCount() > 0; });
    m_commands.add(command::kPreviousNetwork, [this] { PreviousNetwork(); }, [this] { return networkNo() > 1; });

    // A tool command changes no cell: it sets m_tool, and the next click in the grid applies it.
    // Ids that share a code are marked together; 18044 and 18345, for example, both choose
    // kToolNegate.
    for (const command::ToolCommand& tool : command::kToolCommands) {
        const uint8_t code = tool.code;
        framework::CommandTable::Rule enabled;
        switch (tool.rule) {
        case command::ToolRule::Standard:
            enabled = [this] { return !statusRuns() && !busy(); };
            break;
        case command::ToolRule::LadOnly:
            // The loaded library decides whether this is LAD, not the application's mode.
            enabled = [this] { return !statusRuns() && !busy() && m_library->IsKop(); };
            break;
        case command::ToolRule::Never:
            enabled = [] { return false; };
            break;
        }
        m_commands.add(tool.id, [this, code] { m_tool = code; }, enabled, [this, code] { return m_tool == code; });
    }
}

// Carries out the pending command when its record names this block, and otherwise leaves the
// record for its addressee. Cases that end in break go on to place the window and take the record;
// the others return after settling the record themselves or, if the job does not match, leaving
// it.
void GfxEditor::onPendingCommand(int id)
{
    shell::PendingCommand record;
    if (!shell::GetPendingCommand(record) || !record.editor
        || !shell::EditorKeyEquals(*record.editor, m_document.GetEditorKey()))
        return;
    switch (id) {
    case pc::kShowNetwork:
        ShowNetwork(unsigned(std::max(record.network, 1)));
        break;
    // A caret has no meaning in the grid, but the window is still placed and the record taken.
    case pc::kPlaceCaret:
        break;
    case pc::kCommit:
        // The sender reads the answer through this pointer: 1 lets it go on, kStay means the user
        // remains in the network.
        if (record.result)
            *record.result = CommitNetwork() ? 1 : pc::kStay;
        break;
    case kCommandCheckBlock:
        if (record.result)
            *record.result = CheckBlockDisplayable();
        break;
    case kCommandClose:
        // The record is taken before the window closes, since the editor may not outlive the
        // closing; nothing of it is used afterwards.
        shell::TakePendingCommand();
        m_host.closeWindow();
        return;
    case pc::kBeginPrinting:
        if (!record.print)
            return;
        // The job is kept from the begin to the end command, and the page command prints only for
        // this same job.
        m_remotePrint = record.print;
        m_printedForOthers = true;
        m_remotePrint->begun = true;
        m_remotePrint->continuePrinting = true;
        shell::TakePendingCommand();
        return;
    case pc::kPrintPage:
        if (!m_remotePrint || record.print != m_remotePrint)
            return;
        shell::TakePendingCommand();
        // The pages follow one another in the editor's own layout of them;
        // the job's continue flag ends the sender's loop after them.
        switch (m_host.printInto(*m_remotePrint)) {
        case GfxPrintResult::Printed:
            m_remotePrint->result = shell::RemotePrintJob::Result::Printed;
            break;
        case GfxPrintResult::Failed:
            m_remotePrint->result = shell::RemotePrintJob::Result::Failed;
            break;
        case GfxPrintResult::Aborted:
            m_remotePrint->result = shell::RemotePrintJob::Result::Aborted;
            break;
        }
        // One page command prints the whole output, so the flag is cleared whatever the result
        // was.
        m_remotePrint->continuePrinting = false;
        return;
    case pc::kEndPrinting:
        if (record.print != m_remotePrint)
            return;
        m_remotePrint = nullptr;
        shell::TakePendingCommand();
        return;
    default:
        return;
    }
    if (record.hasWindow())
        m_host.placeWindow(record.window);
    shell::TakePendingCommand();
}

// ---- editing ----

void GfxEditor::ClickAt(int x, int y)
{
    // A click would change the grid, which must stay still while the status draws on it or the
    // application is busy.
    if (statusRuns() || busy())
        return;
    // Above the grid is the network's title, whatever the tool.
    if (y < m_layout.originY) {
        if (!EditNetworkTitle())
            Refresh();
        return;
    }
    int row = 0;
    int column = 0;
    m_network.PointToCell(row, column, x, y);
    // Clicks outside the grid are ignored, unlike a drag, whose position is moved to the nearest
    // cell.
    if (row < 0 || column < 0 || row >= kGridRows || column >= kGridColumns)
        return;
    // The cursor takes the column first, while the placing operations take the row first.
    m_network.SetCursor(column, row);
    m_network.SetSelectionShown(false);
    int changed = 0;
    switch (m_tool) {
    case command::kToolEdit:
        changed = EditElementAt(row, column, m_network.IsLowerHalf(x, y) != 0) ? 1 : 0;
        break;
    case command::kToolNegate:
        changed = m_network.ToggleNegation(row, column);
        break;
    default:
        changed = applyTool(row, column);
        break;
    }
    // Only a real change marks the document modified; otherwise the redraw shows just the moved
    // cursor.
    if (changed)
        gridChanged();
    else
        Refresh();
}

// Applies the chosen tool to a cell and returns nonzero when the grid changed, which ClickAt
// relies on to mark the document modified. Coils and block calls are tried before the general
// element codes because they have placing operations of their own.
int GfxEditor::applyTool(int row, int column)
{
    // Each diagram is placed into and deleted from by its own operations.
    const bool lad = isLad();
    const int tool = m_tool;
    switch (tool) {
    case command::kToolLine:
        return m_network.ToggleLine(row, column);
    case command::kToolBranch:
        return lad ? m_network.KopToggleBranch(row, column) : 0;
    case command::kToolDelete: {
        // The status bar says what happens, with an empty progress bar.
        shell::TarlonAppCore* app = shell::tarlonApp();
        if (app)
            app->ShowProgress(kMsgDeleting, 0, 0);
        const int deleted = lad ? m_network.KopDeleteElement(row, column) : m_network.FupDeleteElement(row, column);
        if (app)
            app->EndProgress();
        return deleted;
    }
    case 77:
        return lad ? m_network.KopPlaceConnector(row, column) : m_network.FupPlaceConnector(row, column);
    default:
        break;
    }
    if (IsCoilCode(tool))
        return lad ? m_network.KopPlaceCoil(tool, row, column) : m_network.FupPlaceCoil(tool, row, column);
    if (IsBlockCallCode(tool))
        return lad ? m_network.KopPlaceBlockCall(tool, row, column) : m_network.FupPlaceBlockCall(tool, row, column);
    // The element codes a click places (the others have no tool).
    const bool places = (tool >= 1 && tool <= 4) || tool == 14 || (tool >= 20 && tool <= 24) || tool == 35 || tool == 36
        || (tool >= 40 && tool <= 59) || (tool >= 65 && tool <= 70) || (tool >= 90 && tool <= 95)
        || (tool >= 100 && tool <= 139) || tool == 144 || tool == 145;
    // A code without a placing operation leaves the grid alone, and 0 makes the click a plain move
    // of the cursor.
    if (!places)
        return 0;
    return lad ? m_network.KopPlaceElement(tool, row, column) : m_network.FupPlaceElement(tool, row, column);
}

// Offers the program's blocks of one type, each row being the name, a tab and the second name.
// Names are fixed arrays that may be full without a closing zero, so strnlen bounds the reading.
// Without a program document the host is still asked, with an empty list.
std::optional<std::string> GfxEditor::chooseBlock(int type)
{
    std::vector<std::string> rows;
    if (CS5Doc* program = m_document.GetEditorKey().document)
        for (const BlockKey& key : program->GetKeyList())
            if (key.type == type)
                rows.push_back(std::string(key.name, strnlen(key.name, sizeof key.name)) + '\t'
                    + std::string(key.secondName, strnlen(key.secondName, sizeof key.secondName)));
    return m_host.askBlock(rows);
}

// Begins a selection of a single cell. Marking it shown but not finished is what lets DragTo
// extend it; a position outside the grid is moved to the edge, so row -2 becomes row 0.
void GfxEditor::PressAt(int x, int y)
{
    if (statusRuns())
        return;
    int row = 0;
    int column = 0;
    m_network.PointToCell(row, column, x, y);
    row = std::clamp(row, 0, kGridRows - 1);
    column = std::clamp(column, 0, kGridColumns - 1);
    m_network.SetSelectionShown(true);
    m_network.SetSelectionFinished(false);
    m_network.SetSelectionStart(column, row);
    m_network.SetSelectionEnd(column, row);
    m_network.SetCursor(column, row);
    m_host.refreshView(false);
}

// Moves the end of an unfinished selection and returns true only if it reached another cell, so
// mouse moves within one cell cause no redraw.
bool GfxEditor::DragTo(int x, int y)
{
    if (statusRuns() || !m_network.IsSelectionShown() || m_network.IsSelectionFinished())
        return false;
    int row = 0;
    int column = 0;
    m_network.PointToCell(row, column, x, y);
    row = std::clamp(row, 0, kGridRows - 1);
    column = std::clamp(column, 0, kGridColumns - 1);
    int startColumn = 0;
    int startRow = 0;
    int endColumn = 0;
    int endRow = 0;
    m_network.GetSelection(startColumn, startRow, endColumn, endRow);
    if (column == endColumn && row == endRow)
        return false;
    m_network.SetSelectionEnd(column, row);
    m_network.ClampSelection();
    Refresh();
    return true;
}

void GfxEditor::SelectBetween(int x1, int y1, int x2, int y2)
{
    int row1 = 0;
    int column1 = 0;
    int row2 = 0;
    int column2 = 0;
    m_network.PointToCell(row1, column1, x1, y1);
    m_network.PointToCell(row2, column2, x2, y2);
    m_network.SetSelectionStart(column1, row1);
    m_network.SetSelectionEnd(column2, row2);
    // The corners were set as converted, possibly outside the grid, and are brought into range
    // here; the cursor is clamped separately below.
    m_network.ClampSelection();
    m_network.SetSelectionShown(true);
    m_network.SetSelectionFinished(true);
    m_network.SetCursor(std::clamp(column1, 0, kGridColumns - 1), std::clamp(row1, 0, kGridRows - 1));
    Refresh();
}

// A selection that cuts through a box yields no text: the user is told and the clipboard keeps its
// content.
bool GfxEditor::Copy()
{
    const std::optional<std::string> text = m_network.CopySelection();
    if (!text) {
        stl::engine().ui().reportError(kMsgCutsThroughBox, std::string());
        return false;
    }
    m_host.setClipboardText(*text);
    return true;
}

// Clears the cells only after the copy succeeded, so a selection that cannot be copied is not
// lost.
bool GfxEditor::Cut()
{
    if (!Copy())
        return false;
    if (m_network.ClearSelection())
        gridChanged();
    return true;
}

bool GfxEditor::Paste()
{
    if (!m_network.PasteAtCursor(m_host.clipboardText()))
        return false;
    gridChanged();
    return true;
}

// Every edit of the grid ends here. The document's lines do not change yet; the modified flag is
// one of the conditions under which CommitNetwork stores the grid later.
void GfxEditor::gridChanged()
{
    m_document.SetModifiedFlag(true);
    Refresh();
}

std::string GfxEditor::graphicSnapshot()
{
    return snapshot();
}

bool GfxEditor::restoreGraphicSnapshot(const std::string& text)
{
    return restoreSnapshot(text);
}

// Looks at the newest entry only. If that belongs to another block or to another kind of editor,
// there is nothing to undo here, even when older entries of this block lie beneath it.
const editor::UndoEntry* GfxEditor::ownEntry(bool redo) const
{
    const editor::UndoList& list = editor::UndoList::instance();
    const editor::UndoEntry* entry = redo ? list.GetLastRedo() : list.GetLastUndo();
    if (!entry || !editor::UndoList::BelongsGraphic(*entry, m_document.GetEditorKey()))
        return nullptr;
    return entry;
}

bool GfxEditor::CanUndo() const
{
    return !statusRuns() && ownEntry(false) != nullptr;
}

bool GfxEditor::CanRedo() const
{
    return !statusRuns() && ownEntry(true) != nullptr;
}

// Takes back or repeats the newest change of this block. If it was made in network 3 while network
// 1 is shown, network 1 is committed, network 3 is shown and then its snapshot is restored. A
// refused commit ends the attempt before the undo list is touched.
bool GfxEditor::undoRedo(bool redo)
{
    const editor::UndoEntry* entry = ownEntry(redo);
    if (!entry || statusRuns())
        return false;
    // The change was made in another network: that one is shown first.
    if (entry->network != networkNo() && !(CommitNetwork() && ShowNetwork(entry->network)))
        return false;
    editor::UndoList& list = editor::UndoList::instance();
    if (!(redo ? list.RedoGraphic(*this) : list.UndoGraphic(*this)))
        return false;
    // A restored grid counts as a change like any other and reaches the document's lines with the
    // next commit.
    gridChanged();
    return true;
}

} // namespace tarlon::graphic
