/*
 * Joins a statement-list document, the StlEditor working on its lines and the grid that draws them
 * into one window, and connects them to the command table, the function-key bar, the clipboard,
 * the settings and the PLC connection. Menu commands and function keys end in calls on the editor
 * or its command layer, mostly followed by a refresh of the grid. Block status is the one
 * long-running state: starting it takes the busy mark and the connection and makes the editor
 * read-only, a timer polls the job, and endBlockStatus() gives everything back. The document can
 * go before its window; after that m_gone keeps the view away from the lines.
 */
#include "editor/StlEditorView.h"

#include "blocks/AppContext.h"
#include "blocks/BlockTypes.h"
#include "document/CS5Doc.h"
#include "editor/core/CrossReferenceOperand.h"
#include "editor/core/EditorCommandIds.h"
#include "editor/core/EditorRules.h"
#include "framework/CommandIds.h"
#include "framework/MessageBoxes.h"
#include "framework/Texts.h"
#include "framework/DocTemplate.h"
#include "framework/Commands.h"
#include "framework/Workspace.h"
#include "services/AppCore.h"
#include "services/DiagnosisCommand.h"
#include "services/ListWindows.h"
#include "services/PendingCommand.h"
#include "blockdoc/EditorSwitch.h"
#include "services/ProjectPaths.h"
#include "settings/ProfileSettings.h"
#include "framework/FileDialogs.h"
#include "framework/FontDialog.h"
#include "platform/Codepage.h"
#include "platform/StoredPath.h"
#include "stl/Engine.h"
#include "stl/SymbolTableLines.h"
#include "symbols/SymbolFile.h"
#include "stl/LineTypes.h"
#include "editor/core/EditorPrinting.h"
#include "printing/ListingPrinter.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QVBoxLayout>

namespace tarlon::editor {

namespace {

// The document of a view that was given none it can edit.
TxtDoc& emptyDocument()
{
    // One object shared by all such views, so txtDoc() can hand out a reference in every case.
    static TxtDoc empty;
    return empty;
}

QColor colourOf(shell::ColorRef c)
{
    return QColor(shell::colorRed(c), shell::colorGreen(c), shell::colorBlue(c));
}

shell::ColorRef colourRefOf(const QColor& c)
{
    return shell::makeColorRef(uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue()));
}

// The pane formats of the grid: column, line, insert mode.
constexpr uint32_t kColumnPaneFormat = 15174;
constexpr uint32_t kLinePaneFormat = 15261;
constexpr uint32_t kInsertPaneFormat = 15197;

} // namespace

// The order of construction matters: the grid is built on the editor, the command layer on the
// editor and the dialogs, and the add...Commands() functions bind references to these objects into
// the command table.
StlEditorView::StlEditorView(framework::Document* document, QWidget* parent)
    : View(document, parent)
{
    // Kept beside GetDocument(), because the destructor must still reach the document to remove
    // the hooks when the framework has already detached the view.
    m_doc = &txtDoc();
    m_editor = std::make_unique<StlEditor>(txtDoc());
    // Once the document is gone the grid gets empty rows, since rowAt() would ask for lines that
    // no longer exist.
    m_grid = new LineGridWidget(
        *m_editor, [this](int line) { return m_gone ? RowView {} : m_editor->rowAt(line); }, this);
    // The hooks capture this view and are registered under its address; the destructor takes them
    // back while the document stands, or the document would call into a deleted view.
    TxtDoc::ViewHooks hooks;
    hooks.statusRunning = [this] { return blockStatusRunning(); };
    hooks.stopStatus = [this] { endBlockStatus(); };
    hooks.gone = [this] {
        // The window closes after its document: nothing reaches the lines,
        // neither the commands meant for the editor of its key nor the
        // rules that look at every open editor.
        endBlockStatus();
        // Set only after endBlockStatus(), which still moves the caret and refreshes the grid and
        // so needs the editor's lines.
        m_gone = true;
        m_editor->documentGone();
        m_grid->setEnabled(false);
    };
    txtDoc().setViewHooks(this, std::move(hooks));
    m_grid->setObjectName(QStringLiteral("grid"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);
    setFocusProxy(m_grid);

    ApplyTextAppearance();

    // The job exists only while the status runs, so it is looked up at each call and the text is
    // empty at all other times.
    m_editor->setStatusTextSource([this](int line) { return m_status ? m_status->textOf(line) : std::string(); });
    m_editor->setEscapeAction([this] { StopBlockStatus(); });
    // Choosing another line while the status runs rebuilds the job's list from that line. If the
    // job cannot restart there, the status ends.
    m_editor->setLineChosen([this](int line) {
        if (blockStatusRunning() && !m_stopRequested && !m_status->restart(line))
            endBlockStatus();
    });
    // Sets only the interval, 20 ms; StartBlockStatus() starts the timer and endBlockStatus()
    // stops it.
    m_statusTimer.setInterval(20);
    connect(&m_statusTimer, &QTimer::timeout, this, [this] { PollBlockStatus(); });

    m_editor->setClipboard(
        [](const std::string& text) { QGuiApplication::clipboard()->setText(framework::toQString(text)); },
        [] { return framework::fromQString(QGuiApplication::clipboard()->text()); });
    m_dialogs = std::make_unique<WindowEditorDialogs>(this, m_grid);
    m_commands = std::make_unique<EditorCommands>(*m_editor, *m_dialogs);
    addCommands();
    addDialogCommands();
    addHandOverCommands();
    m_editor->setWindowPlacement([this](const RectL& rect) { PlaceEditorWindow(rect); });
    framework::addFunctionKeyCommands(commands(), *this);
    m_editor->setEscapeHook([this] { return onEscapeWithBar(); });
}

StlEditorView::~StlEditorView()
{
    // First of all, because a running job works on the document and holds the PLC connection and
    // the busy mark, which would otherwise stay taken after the window is gone.
    endBlockStatus();
    // The document the window was made for, as long as it stands (also
    // after the framework detached the window from it).
    if (!m_gone && m_doc)
        m_doc->removeViewHooks(this);
}

// The cast gives null both for a view without a document and for a document of another type;
// either way the shared empty document stands in.
TxtDoc& StlEditorView::txtDoc() const
{
    auto* doc = dynamic_cast<TxtDoc*>(GetDocument());
    return doc ? *doc : emptyDocument();
}

QSize StlEditorView::sizeHint() const
{
    return QSize(m_grid->cellWidth() * 92, m_grid->lineHeight() * 24);
}

// The editor's own preparation of the lines must not count as a change by the user, so the
// modified flag is put back to what it was before.
void StlEditorView::OnInitialUpdate()
{
    const bool modified = txtDoc().IsModified();
    m_editor->OnInitialUpdate();
    txtDoc().SetModifiedFlag(modified);
    m_grid->gridChanged();
}

void StlEditorView::OnUpdate(framework::DocumentObserver* sender, int hint)
{
    // A change this view reported itself is already in its editor.
    if (sender == this)
        return;
    m_editor->OnUpdate(hint);
    m_grid->gridChanged();
}

void StlEditorView::ApplyTextAppearance()
{
    const shell::ProfileSettings& s = shell::theSettings;
    // Ten zeros mean that no colours were ever stored, and the grid keeps its own. As soon as one
    // entry is not 0 all ten apply, and a 0 among them is then plain black.
    bool anyColour = false;
    std::array<QColor, 10> colours;
    for (size_t i = 0; i < colours.size(); ++i) {
        colours[i] = colourOf(s.txtColors[i]);
        anyColour = anyColour || s.txtColors[i] != 0;
    }
    if (anyColour)
        m_grid->setColours(colours);
    if (!s.txtFont.face().empty()) {
        QFont font(framework::toQString(s.txtFont.face()));
        // The height is stored negative for a size in pixels, so -13 gives a font of 13 pixels; 0
        // leaves the font's own size.
        if (s.txtFont.height != 0)
            font.setPixelSize(std::abs(s.txtFont.height));
        font.setBold(s.txtFont.weight >= 700);
        font.setItalic(s.txtFont.italic != 0);
        m_grid->setGridFont(font);
    }
    m_grid->gridChanged();
}

namespace {

// Every editor window of the program.
std::vector<StlEditorView*> editorWindows()
{
    // The search goes through the children below each top-level widget, so views of every main
    // window are found, wherever they are nested.
    std::vector<StlEditorView*> out;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        for (StlEditorView* view : top->findChildren<StlEditorView*>())
            out.push_back(view);
    }
    return out;
}

} // namespace

// The chosen font goes into the settings first, and then every editor window reads it from there,
// so all of them look alike. Cancel leaves the settings untouched.
void StlEditorView::ChooseTextFont()
{
    shell::TarlonAppCore* app = shell::tarlonApp();
    if (app && app->IsAccessLocked(132))
        return;
    const std::optional<QFont> chosen = framework::chooseFont(this, m_grid->gridFont());
    if (!chosen)
        return;
    const QFont& font = *chosen;
    shell::LogFont& stored = shell::theSettings.txtFont;
    stored.setFace(framework::fromQString(font.family()));
    // pixelSize() is -1 for a font given in points; the height of its metrics is taken then. A
    // font of 16 pixels is stored as -16, which ApplyTextAppearance() turns back into 16.
    const int pixels = font.pixelSize() > 0 ? font.pixelSize() : QFontMetrics(font).height();
    stored.height = -pixels;
    stored.weight = font.bold() ? 700 : 400;
    stored.italic = font.italic() ? 1 : 0;
    for (StlEditorView* view : editorWindows())
        view->ApplyTextAppearance();
    // The caret is placed again at its own position, because the new font can change how many
    // lines and columns fit into the window.
    const int line = m_editor->caretLine();
    const int column = m_editor->caretColumn();
    m_editor->GotoPos(line, column);
    m_grid->setFocus();
}

void StlEditorView::ChooseTextColours()
{
    shell::TarlonAppCore* app = shell::tarlonApp();
    if (app && app->IsAccessLocked(132))
        return;
    // Starts from the colours the grid shows and not from the settings, so that the grid's own
    // colours appear while none are stored.
    TextColoursDialog dialog(m_grid->colours(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    for (size_t i = 0; i < dialog.colours().size(); ++i)
        shell::theSettings.txtColors[i] = colourRefOf(dialog.colours()[i]);
    for (StlEditorView* view : editorWindows())
        view->ApplyTextAppearance();
    m_grid->setFocus();
}

QString StlEditorView::statusPaneText(int paneId) const
{
    // The panes are still asked for after the document has gone; the answer must not come from its
    // lines then.
    if (m_gone)
        return {};
    switch (paneId) {
    case command::kPaneColumn:
        return framework::toQString(m_commands->PaneText(paneId, framework::loadString(kColumnPaneFormat)));
    case command::kPaneLine:
        return framework::toQString(m_commands->PaneText(paneId, framework::loadString(kLinePaneFormat)));
    case command::kPaneInsert:
        return framework::toQString(m_commands->PaneText(paneId, framework::loadString(kInsertPaneFormat)));
    case command::kPaneBlockName:
    case command::kPaneNetwork:
    case command::kPaneBlockLength: return framework::toQString(m_commands->PaneText(paneId, {}));
    default: return {};
    }
}

// Each entry takes the action, then the rule that enables it and, where there is one, the rule
// that shows it checked. The actions keep references to the editor and the command layer, so both
// must exist before this runs and live as long as the table is used.
void StlEditorView::addDialogCommands()
{
    framework::CommandTable& table = commands();
    StlEditor& ed = *m_editor;
    EditorCommands& cmd = *m_commands;
    auto locked = [](int accessClass) {
        shell::TarlonAppCore* app = shell::tarlonApp();
        return app && app->IsAccessLocked(accessClass);
    };
    auto editable = [&ed, locked] { return !ed.readOnly() && !ed.statusRunning() && !locked(8); };
    auto after = [this] { m_grid->gridChanged(); };
    // The program's cross-reference list, and the uses of the caret line's
    // operand in it.
    auto lists = [this] { return shell::listWindows() && txtDoc().GetEditorKey().document; };
    // The action uses the list windows and the program without testing them, so it may run only
    // while the `lists` rule holds.
    table.add(
        command::kOpenCrossReference, [this] { shell::listWindows()->OpenShowWindow(*txtDoc().GetEditorKey().document); }, lists);
    table.add(
        command::kShowOperandInCrossReference,
        [this, &ed] {
            // A caret without a line, or a line without an operand, gives an empty text, and no
            // window is opened.
            const stl::TextLine* line = txtDoc().GetLineAt(ed.caretLine());
            CS5Doc* program = txtDoc().GetEditorKey().document;
            const std::string operand = line ? CrossReferenceOperand(*line, program) : std::string();
            if (!operand.empty())
                shell::listWindows()->OpenShowWindowForOperand(*program, operand);
        },
        [this, lists, locked] {
            shell::TarlonAppCore* app = shell::tarlonApp();
            return lists() && !blockStatusRunning() && !(app && app->IsStatusRunning()) && !locked(1)
                && !appContext().IsBusy();
        });
    // Finding only moves through the text and is open in a read-only block and during the status
    // too; replacing changes lines and takes the `editable` rule.
    table.add(command::kFind, [&cmd, after] { cmd.CmdFind(); after(); });
    table.add(command::kReplace, [&cmd, after] { cmd.CmdReplace(); after(); }, editable);
    table.add(command::kFindAgain, [&cmd, after] { cmd.CmdFindAgain(); after(); });
    table.add(command::kGotoLine, [&cmd, after] { cmd.CmdGotoLine(); after(); });
    table.add(
        command::kGotoNetwork, [&cmd, after] { cmd.CmdGotoNetwork(); after(); }, [&cmd] { return cmd.CanGotoNetwork(); });
    table.add(
        command::kGotoAddress, [&cmd, after] { cmd.CmdGotoAddress(); after(); }, [&cmd] { return cmd.CanGotoAddress(); });
    table.add(
        command::kAddressMode, [&cmd, after] { cmd.CmdAddressMode(); after(); },
        [&ed, locked] { return !ed.statusRunning() && !locked(4); });
    auto comments = [&cmd, locked] { return cmd.CanShiftComments() && !locked(8); };
    table.add(command::kInsertKeepComments, [&cmd, after] { cmd.CmdInsertKeepComments(); after(); }, editable);
    table.add(command::kDeleteKeepComments, [&cmd, after] { cmd.CmdDeleteKeepComments(); after(); }, editable);
    table.add(command::kInsertComment, [&cmd, after] { cmd.CmdInsertComment(); after(); }, comments);
    table.add(command::kRemoveComment, [&cmd, after] { cmd.CmdRemoveComment(); after(); }, comments);
    table.add(
        command::kEditSymbol, [&cmd, after] { cmd.CmdEditSymbol(); after(); },
        [&cmd, locked] { return cmd.CanEditSymbol() && !locked(8); });
    table.add(
        command::kShowLineSymbol,
        [&cmd, after] {
            if (const std::optional<std::string> text = cmd.LineSymbolText())
                framework::ShowMessageText(*text);
            after();
        },
        [&cmd] { return cmd.CanShowLineSymbol(); });
    table.add(
        command::kFbParameters, [&cmd, after] { cmd.CmdFbParameters(); after(); },
        [&cmd, locked] { return cmd.CanChangeFbParameters() && !locked(8); });
    table.add(command::kChooseFont, [this] { ChooseTextFont(); }, [locked] { return !locked(4); });
    // The online diagnosis of the caret line's operand in the block's
    // program; not while a job holds the connection.
    table.add(
        diagnostics::kOnlineDiagnosisCommand,
        [this, &ed] {
            const TxtDoc& doc = txtDoc();
            diagnostics::RunDiagnosis(
                doc.GetEditorKey().document, diagnostics::OperandTextOfLine(doc.GetLineAt(ed.caretLine())));
        },
        [locked] {
            const shell::TarlonAppCore* app = shell::tarlonApp();
            return diagnostics::IsDiagnosisAllowed() && !locked(2) && !appContext().IsBusy()
                && !(app && app->IsStatusRunning());
        });
    table.add(command::kChooseColours, [this] { ChooseTextColours(); }, [locked] { return !locked(4); });
}

// Opens the same block in a graphic editor at the caret's network and closes this window once that
// has worked. The caret line is committed first, so that the graphic editor sees what was just
// typed; a line that is refused keeps the window as it is.
void StlEditorView::SwitchToGraphic(uint8_t mode)
{
    shell::TarlonAppCore* app = shell::tarlonApp();
    if (!app || !m_editor->CommitCaretLine())
        return;
    const stl::TextLine* line = m_editor->currentLine();
    // Lines before the first network carry a number below 1; they lead to network 1.
    const int network = line ? std::max<int>(line->network, 1) : 1;
    const uint8_t previous = app->m_editorMode;
    // The mode is set before reopening, because ReopenInEditorMode() is not told it as an
    // argument. If the block cannot be opened, the previous mode returns and this window stays.
    app->m_editorMode = mode;
    if (!ReopenInEditorMode(txtDoc(), network, windowRect())) {
        app->m_editorMode = previous;
        return;
    }
    if (framework::ChildFrame* f = frame())
        f->close();
}

void StlEditorView::addHandOverCommands()
{
    framework::CommandTable& table = commands();
    StlEditor& ed = *m_editor;
    EditorCommands& cmd = *m_commands;
    auto after = [this] { m_grid->gridChanged(); };
    // The block in FBD (15057) or LAD (15080): the graphic editor opens at
    // the caret line's network in this window's place, and this one closes.
    auto switchable = [this, &ed] {
        // A line with an error would be lost on the way to the graphic form, so the switch waits
        // until the error column is 0.
        return !m_gone && ed.errorColumn() == 0 && txtDoc().IsCodeBlock() && !m_stopRequested;
    };
    // The window shows the block as statements, whatever the editor mode in
    // which blocks open: STL is the one pressed (its command still sets that
    // mode), FBD and LAD are not.
    const auto shown = [](bool asStl) { return [asStl] { return asStl; }; };
    // Only a rule is added here, no action: the command itself is carried out further along the
    // chain.
    table.addRule(command::kShowStl, [] { return true; }, shown(true));
    table.add(command::kShowFbd, [this] { SwitchToGraphic(1); }, switchable, shown(false));
    table.add(command::kShowLad, [this] { SwitchToGraphic(2); }, switchable, shown(false));
    table.add(
        command::kNumberedLine, [&ed, after] { ed.CmdToggleNumberedLine(); after(); },
        [&ed] { return ed.CanToggleNumberedLine(); });
    table.add(
        command::kOpenDocumentation, [&cmd] { cmd.CmdOpenDocumentation(); },
        [&ed] { return CanOpenDocumentation(ed, CurrentRuleState(ed)); });
    table.add(
        command::kTransferToPlc, [&cmd] { cmd.CmdTransferToPlc(); },
        [&ed] { return CanTransferToPlc(ed, CurrentRuleState(ed)); });
    // One entry for each target; the id is captured by value, as the loop variable is gone when
    // the action runs.
    for (int id = command::kSaveToFirst; id <= command::kSaveToLast; ++id)
        table.add(
            id, [&cmd, id, after] { cmd.CmdSaveBlockTo(id); after(); },
            [&ed] { return CanSaveBlockTo(ed, CurrentRuleState(ed)); });
    // Decided once, when the view is built: a view on another kind of document has no such entry
    // at all.
    if (txtDoc().IsSymbolTable())
        table.add(
            command::kConvertMnemonics, [&cmd, after] { cmd.CmdConvertMnemonics(); after(); },
            [&ed] { return CanConvertMnemonics(ed, CurrentRuleState(ed)); });
    // The main window's commands that the editor decides while it is active.
    for (int id : EditorFrameCommands()) {
        // Asked once with a default state, only to learn whether the command knows a checked
        // state. Those that do not get an empty rule. The live state is worked out anew at each
        // question, and both rules rely on EditorFrameCommandState() knowing every id listed by
        // EditorFrameCommands().
        const std::optional<framework::CommandState> probe = EditorFrameCommandState(id, ed, EditorRuleState {});
        auto state = [&ed, id] { return EditorFrameCommandState(id, ed, CurrentRuleState(ed)); };
        framework::CommandTable::Rule checked;
        if (probe && probe->checked)
            checked = [state] { return state()->checked.value_or(false); };
        table.addRule(id, [state] { return state()->enabled; }, checked);
    }
}

RectL StlEditorView::windowRect() const
{
    return frameRect();
}

void StlEditorView::PlaceEditorWindow(const RectL& rect)
{
    placeFrame(rect);
}

// Registers the plain editing commands. It needs only the editor, not the dialogs; the
// symbol-table entries are added only for a symbol table.
void StlEditorView::addCommands()
{
    framework::CommandTable& table = commands();
    StlEditor& ed = *m_editor;
    auto editable = [&ed] { return !ed.readOnly() && !ed.statusRunning(); };
    auto selection = [&ed] { return ed.selectionExists(); };
    table.add(command::kInsertLine, [&ed] { ed.CmdInsertLine(); }, editable);
    table.add(command::kDeleteLine, [&ed] { ed.CmdDeleteLine(); }, editable);
    table.add(framework::command::kFilePrint, [this] { OnFilePrint(); });
    table.add(
        command::kInsertNetwork, [&ed] { ed.InsertNetwork(); },
        [this, editable] { return editable() && txtDoc().IsCodeBlock(); });
    table.add(
        command::kDeleteNetwork, [&ed] { ed.DeleteNetwork(); },
        [this, editable] { return editable() && txtDoc().IsCodeBlock(); });
    table.add(command::kEditCopy, [&ed] { ed.CmdCopy(); }, selection);
    table.add(command::kEditCut, [&ed] { ed.CmdCut(); }, [=] { return selection() && editable(); });
    table.add(command::kEditClear, [&ed] { ed.CmdDeleteSelection(); }, [=] { return selection() && editable(); });
    // The clipboard is looked at each time the rule is asked, so the command follows what other
    // programs put there.
    table.add(
        command::kEditPaste, [&ed] { ed.CmdPaste(); },
        [editable] { return editable() && !QGuiApplication::clipboard()->text().isEmpty(); });
    table.add(command::kEditUndo, [&ed] { ed.CmdUndo(); }, [&ed] { return ed.CanUndo(); });
    table.add(command::kEditRedo, [&ed] { ed.CmdRedo(); }, [&ed] { return ed.CanRedo(); });
    table.add(command::kSelStart, [&ed] { ed.SetSelStartAtCaret(); });
    table.add(command::kSelEnd, [&ed] { ed.SetSelEndAtCaret(); });
    table.add(command::kSelClear, [&ed] { ed.ClearSelection(); }, selection);
    table.add(
        command::kGotoSelStart, [&ed] { ed.GotoPos(ed.selectionStart().line, 0); }, selection);
    table.add(
        command::kGotoSelEnd, [&ed] { ed.GotoPos(ed.selectionEnd().line, 0); }, selection);
    table.add(command::kGotoTop, [&ed] { ed.GotoPos(ed.topLine(), ed.caretColumn()); });
    table.add(command::kGotoBottom, [&ed] { ed.GotoPos(ed.lastVisibleLine(), ed.caretColumn()); });
    table.add(command::kNextNetwork, [&ed] { ed.GotoNetwork(1); }, [&ed] { return ed.HasNetwork(1); });
    table.add(command::kPrevNetwork, [&ed] { ed.GotoNetwork(-1); }, [&ed] { return ed.HasNetwork(-1); });
    table.add(command::kInsertMode, [&ed] {
        ed.setInsertMode(!ed.insertMode());
        shell::theSettings.inputMode = ed.insertMode() ? 1 : 0;
    });
    // Saving is the document's; the editor decides when it may run.
    table.addRule(command::kSave, [&ed] { return CanSaveBlock(ed, CurrentRuleState(ed)); });
    if (txtDoc().IsSymbolTable())
        addSymbolTableCommands();
    table.add(
        command::kStatusStart, [this] { StartBlockStatus(); }, [this] { return CanStartBlockStatus(); },
        [this] { return blockStatusRunning(); });
    table.add(
        command::kStatusStop, [this] { StopBlockStatus(); },
        [this] { return blockStatusRunning() && !m_stopRequested; }, [this] { return m_stopRequested; });
}

// ---- the symbol table ----

namespace {

constexpr int32_t kDuplicateFound = 5643;
constexpr int32_t kNoDuplicate = 5644;
constexpr uint32_t kImportQuestion = 5230;
constexpr uint32_t kSymbolFilter = 10122;

void report(int32_t id)
{
    if (shell::TarlonAppCore* app = shell::tarlonApp())
        app->ReportError(id);
}

} // namespace

void StlEditorView::addSymbolTableCommands()
{
    framework::CommandTable& table = commands();
    StlEditor& ed = *m_editor;
    auto editable = [&ed] { return !ed.readOnly(); };
    // A line number from 0 up means that a pair was found, a negative result that there is none;
    // both cases are reported, so the user gets an answer either way.
    auto find = [this, &ed](bool bySymbol) {
        report(ed.FindDuplicate(bySymbol) >= 0 ? kDuplicateFound : kNoDuplicate);
        m_grid->gridChanged();
    };
    table.add(command::kFindDuplicateOperand, [find] { find(false); });
    table.add(command::kFindDuplicateSymbol, [find] { find(true); });
    table.add(
        command::kJumpDuplicate, [&ed] { ed.JumpDuplicate(); },
        [] { return stl::GetDupFirstLine() >= 0 && stl::GetDupSecondLine() >= 0; });
    table.add(command::kSortByOperand, [this] { m_commands->CmdSortSymbols(false); m_grid->gridChanged(); }, editable);
    table.add(command::kSortBySymbol, [this] { m_commands->CmdSortSymbols(true); m_grid->gridChanged(); }, editable);
    table.add(
        command::kImportSymbols,
        [this] {
            framework::FileDialogRequest request;
            request.defaultExtension = "SEQ";
            request.filter = stl::engine().languageText(kSymbolFilter);
            const std::optional<std::string> path = framework::chooseFile(this, request);
            // Only the answer 2 goes on to the import, which replaces the whole table.
            if (!path || framework::AskYesNoId(kImportQuestion) != 2)
                return;
            ImportSymbolFile(*path);
        },
        editable);
}

// Replaces the symbol table by the contents of a file: the program's own table if the editor
// belongs to a program, otherwise the global one. Nothing changes if there is no table, the caret
// line is refused or the file cannot be read.
bool StlEditorView::ImportSymbolFile(const std::string& path)
{
    TxtDoc& doc = txtDoc();
    CS5Doc* program = doc.GetEditorKey().document;
    shell::TarlonAppCore* app = shell::tarlonApp();
    symbols::SymbolTable* target = program ? &program->GetSymbolTable() : (app ? &app->m_globalSymbols : nullptr);
    if (!target || !m_editor->CommitCaretLine())
        return false;
    // The file is read beside the table; only a table read whole replaces
    // the old one.
    symbols::SymbolTable read;
    symbols::SymbolFileHost host;
    const symbols::ReadOutcome outcome
        = symbols::ReadSymbolFile(platform::resolveStoredPath(path), read, stl::CurrentSymbolRules(), host);
    // A wrong format gets its own message; every other failure is reported with the path and the
    // error of the read.
    if (outcome.result != symbols::ReadResult::Read) {
        if (outcome.result == symbols::ReadResult::FormatError)
            report(int32_t(symbols::MsgSymbolFormat));
        else
            shell::ReportSaveLoadError(path, 0, false, 0xF101, outcome.error);
        return false;
    }
    // The lines are made while `read` still holds the symbols, as it is moved away below. A
    // failure here leaves the old table in place.
    stl::LineListPtr lines = stl::SymbolsToLines(read.list);
    if (!lines)
        return false;
    *target = std::move(read);
    // The program also has to know that its table is loaded and differs from what was last saved;
    // for the global table only the file name is kept.
    if (program) {
        program->SetSymbolFileName(path);
        program->symbolsLoaded = true;
        program->symbolsChanged = true;
    } else if (app) {
        app->m_globalSymbolFile = path;
    }
    m_editor->ReplaceLines(std::move(lines));
    // The caret goes to the second line if there is one: with a single line min(1, 0) gives 0. The
    // column is the one after the prefix's width.
    m_editor->GotoPos(std::min(1, doc.GetLineCount() - 1), 1 + m_editor->prefixWidth());
    m_grid->gridChanged();
    return true;
}

// ---- block status ----

bool StlEditorView::CanStartBlockStatus() const
{
    // The status needs an online program and a code block with lines. It also needs the connection
    // to itself, so no status may run in this or another window and no other job may be busy.
    const TxtDoc& doc = txtDoc();
    const CS5Doc* program = doc.GetEditorKey().document;
    shell::TarlonAppCore* app = shell::tarlonApp();
    if (!program || !program->IsOnline() || !doc.IsCodeBlock() || !doc.GetLineList())
        return false;
    if (blockStatusRunning())
        return false;
    return !(app && app->IsStatusRunning()) && !appContext().IsBusy();
}

// Takes the busy mark, the connection and the job in this order, and each failure gives back what
// was taken up to then, in reverse. From the moment m_status stands, endBlockStatus() is the
// counterpart.
void StlEditorView::StartBlockStatus()
{
    if (blockStatusRunning()) {
        // Asked again while it runs: the list is built anew for the caret.
        if (!m_status->restart(m_editor->caretLine()))
            endBlockStatus();
        return;
    }
    if (!CanStartBlockStatus())
        return;
    TxtDoc& doc = txtDoc();
    // The status is not started on an unsaved block. Any answer but 2, a failed save or a block
    // still marked as modified after it ends the attempt before anything is taken.
    if (doc.IsModified()) {
        if (framework::AskYesNoId(status_text::kSaveFirst) != 2)
            return;
        if (doc.DoFileSave() != framework::SaveResult::Saved || doc.IsModified())
            return;
    }
    if (!m_editor->CommitCaretLine())
        return;
    AppContext& app = appContext();
    if (!app.TryEnterBusy())
        return;
    S7& record = app.Connection();
    if (!app.OpenPlcConnection(record, false)) {
        app.LeaveBusy();
        return;
    }
    m_status = std::make_unique<BlockStatusJob>(doc, record, app.Driver(), doc.GetEditorKey().mode == 1);
    if (!m_status->start(m_editor->caretLine())) {
        // The job is dropped before the connection it was given is closed.
        m_status.reset();
        app.ClosePlcConnection(record);
        app.LeaveBusy();
        return;
    }
    m_stopRequested = false;
    // Must be read before setReadOnly(true) below; endBlockStatus() puts this value back, so a
    // block that was read-only before stays so.
    m_wasReadOnly = m_editor->readOnly();
    m_editor->setReadOnly(true);
    m_editor->setStatusRunning(true);
    if (shell::TarlonAppCore* core = shell::tarlonApp())
        core->m_bStatusRunning = 1;
    app.SetStatusText(stl::engine().languageText(status_text::kWaiting));
    // The heads of the status columns stand above the rows while it runs.
    const std::string heads = stl::engine().languageText(status_text::kLabel);
    // The heads are placed at the status column of the caret's row.
    m_grid->setStatusHeader(
        QString::fromStdString(platform::cp1252ToUtf8(heads)), m_editor->rowAt(m_editor->caretLine()).statusColumn);
    // Started once everything else is set, so the first poll finds the complete state.
    m_statusTimer.start();
    m_grid->gridChanged();
}

void StlEditorView::StopBlockStatus()
{
    if (!blockStatusRunning())
        return;
    // The job ends at its next pass, as the driver's answer allows.
    m_stopRequested = true;
    // Stops the job and releases the connection before returning, and clears m_stopRequested
    // again.
    endBlockStatus();
}

// One pass of the timer. 1 means new values, which clear the message and redraw the grid; a
// negative result means failure and ends the status; anything else means no answer yet. Without a
// running status the result is -1.
int StlEditorView::PollBlockStatus()
{
    if (!blockStatusRunning())
        return -1;
    const int got = m_status->poll();
    AppContext& app = appContext();
    if (got == 1) {
        app.SetStatusText({});
        m_grid->gridChanged();
    } else if (got < 0) {
        app.SetStatusText(stl::engine().languageText(status_text::kNoAnswer));
        endBlockStatus();
    } else {
        // The refresh time-out: "Timeout bis Anw.n.Bearb." (its S7 twin in
        // S7 mode), 13 s while it is 0.
        const shell::ProfileSettings& s = shell::theSettings;
        // The time is in milliseconds: a setting of 5000 waits 5 s, and 0 becomes 13000.
        const uint16_t setting = txtDoc().GetEditorKey().mode == 1 ? s.timeoutUntilProcessedS7 : s.timeoutUntilProcessed;
        const long timeout = setting ? long(setting) : 13000;
        // Only the message appears; polling goes on, and the next answer clears it.
        if (m_status->sinceLastAnswer() >= timeout)
            app.SetStatusText(stl::engine().languageText(status_text::kNoAnswer));
    }
    return got;
}

// Undoes StartBlockStatus(). It is reached from the stop command, a failed poll or restart, the
// document's end and the destructor, so it may be called without a job; then it only stops the
// timer.
void StlEditorView::endBlockStatus()
{
    m_statusTimer.stop();
    if (!m_status)
        return;
    // The job stops while its connection is still open; the connection is closed next, and the
    // busy mark goes last, so that no other job enters before the line is free.
    m_status->stop();
    m_status.reset();
    AppContext& app = appContext();
    app.ClosePlcConnection(app.Connection());
    app.LeaveBusy();
    if (shell::TarlonAppCore* core = shell::tarlonApp())
        core->m_bStatusRunning = 0;
    m_editor->setStatusRunning(false);
    m_editor->setReadOnly(m_wasReadOnly);
    m_stopRequested = false;
    m_editor->GotoLine(m_editor->caretLine());
    m_grid->setStatusHeader({}, 0);
    m_grid->gridChanged();
}

framework::View* MakeStlEditorView(framework::Document* document)
{
    return new StlEditorView(document);
}

} // namespace tarlon::editor

namespace tarlon::editor {

// ---- function keys ----

namespace fkey {
constexpr int kSymbolTable = 42;
constexpr int kSymbolTableOther = 35;
constexpr int kComment = 55;
constexpr int kDataBlock = 11;
constexpr int kCode = 12;
constexpr int kProgram = 9;
} // namespace fkey

// Gives the level of the function-key bar that fits the document when this window is active. The
// kind of document is tested first, and only code blocks look at the current level beyond that.
int StlEditorView::functionKeyLevel(int current) const
{
    const TxtDoc& doc = txtDoc();
    const BlockKey& block = doc.GetEditorKey().block;
    // A symbol table keeps level 42 if it is already shown; from any other level it gets 35.
    if (doc.IsSymbolTable())
        return current == fkey::kSymbolTable ? fkey::kSymbolTable : fkey::kSymbolTableOther;
    if (IsCommentBlockType(block.type) && block.type != 32)
        return fkey::kComment;
    if (block.type == 1)
        return fkey::kDataBlock;
    // Level 10 leads to 51, levels 21 and 51 stay, and every other level becomes 12.
    if (current == 10)
        return 51;
    if (current == 21 || current == 51)
        return current;
    return fkey::kCode;
}

// Packs level and key into one number, eight keys to a level: level 35 with key 5 gives 285, which
// closes the window.
void StlEditorView::onFunctionKeyAction(int level, int key)
{
    RunFunctionKeyAction(level * 8 + key);
}

// Closes the nearest child frame around the view. Without such a frame nothing happens, and
// `after` is not called.
void StlEditorView::closeWindow(std::function<void()> after)
{
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* frame = qobject_cast<framework::ChildFrame*>(w)) {
            // Closing is queued, because this often runs inside a key handler of the very view
            // that the closing takes away. The frame is the timer's context, so the call lapses if
            // the frame goes first. `after` can run when the view no longer exists and must not
            // use it.
            QTimer::singleShot(0, frame, [frame, after] {
                // The document may refuse; then the window stays.
                if (frame->close() && after)
                    after();
            });
            return;
        }
    }
}

// CmdCopy() copies the selection, so the wanted columns of the caret line are selected for a
// moment and the user's own selection is put back afterwards.
void StlEditorView::copyColumns(int from, int to)
{
    StlEditor& ed = *m_editor;
    const GridPoint oldStart = ed.selectionStart();
    const GridPoint oldEnd = ed.selectionEnd();
    const int line = ed.caretLine();
    ed.setSelection({ line, from }, { line, to });
    ed.CmdCopy();
    ed.setSelection(oldStart, oldEnd);
}

// Carries out the key packed by onFunctionKeyAction(). One action is often listed for several
// levels: 93 is 11 * 8 + 5 and 445 is 55 * 8 + 5, and both save and close. A code without a case
// only refreshes the grid.
void StlEditorView::RunFunctionKeyAction(int code)
{
    StlEditor& ed = *m_editor;
    framework::FunctionKeyBar& bar = framework::functionKeyBar();
    // A command of the window's chain (this view first).
    auto run = [this](int id) {
        for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
            if (auto* frame = qobject_cast<framework::ChildFrame*>(w); frame && frame->docTemplate()) {
                frame->docTemplate()->workspace().router().execute(id);
                return;
            }
        }
        // Without a child frame that has a template the view is the only one to ask.
        onCommand(id);
    };
    const int prefix = ed.prefixWidth();
    const int type = ed.editBuffer().lineType;
    switch (code) {
    case 15: bar.PostFrameCommand(15103); break;
    case 93:
    case 445:
        // The close is only queued by closeWindow(), so the save command is given first and the
        // closing meets its outcome.
        run(command::kSave);
        bar.SetFKeyLevel(fkey::kProgram);
        closeWindow();
        break;
    case 95:
        bar.SetFKeyLevel(fkey::kProgram);
        closeWindow();
        break;
    case 96:
    case 112: bar.PostFrameCommand(15099); break;
    case 101:
    case 117: {
        // The caret to the first line, at the operand column.
        shell::PendingCommand record;
        record.editor = &txtDoc().GetEditorKey();
        record.network = 0;
        // Column tables count from the start of the line itself, while the caret's column includes
        // the prefix, so its width is added.
        record.argument = stl::GetOperandCol(stl::LtObNetwork) + prefix;
        record.window = windowRect();
        shell::PostPendingCommand(shell::pending_command::kPlaceCaret, record);
        break;
    }
    case 145:
    case 153:
    case 161:
        ed.keyDown(GridKey::Enter);
        bar.SetFKeyLevel(fkey::kCode);
        break;
    case 285: closeWindow(); break;
    case 286: run(command::kSave); break;
    case 287: run(command::kInsertMode); break;
    case 288: copyColumns(0, ed.totalColumns() - 1); break;
    case 290:
        ed.SetSelStartAtCaret();
        ed.CmdCopy();
        break;
    case 291:
        ed.SetSelEndAtCaret();
        ed.CmdCopy();
        break;
    case 320: ed.CmdPaste(); break;
    case 322:
        // A negative line marks an end of the selection that is not set; both ends have to be
        // there.
        if (ed.selectionStart().line >= 0 && ed.selectionEnd().line >= 0)
            ed.CmdPaste();
        break;
    case 328: ed.CmdDeleteLine(); break;
    case 330: {
        // Looked up before the start is set, because that changes the selection. The cut happens
        // only if the other end was marked earlier: the first of the two keys only marks, the
        // second cuts. Case 331 does the same from the other end.
        const bool endSet = ed.selectionExists() && ed.selectionEnd().line >= 0;
        ed.SetSelStartAtCaret();
        if (endSet)
            ed.CmdCut();
        break;
    }
    case 331: {
        const bool startSet = ed.selectionExists() && ed.selectionStart().line >= 0;
        ed.SetSelEndAtCaret();
        if (startSet)
            ed.CmdCut();
        break;
    }
    case 341: run(command::kGotoTop); break;
    case 342: run(command::kGotoBottom); break;
    case 441:
        copyColumns(stl::GetCommentCol(type) + prefix, stl::GetLineEndCol(type) + prefix);
        break;
    case 442:
        // setCaretColumn() takes the column with the prefix, SelectFieldAt() the one without: with
        // a prefix of 8 and a comment at column 30 they get 38 and 30. The paste then goes to the
        // selected comment field.
        ed.setCaretColumn(stl::GetCommentCol(type) + prefix);
        ed.SelectFieldAt(stl::GetCommentCol(type));
        ed.CmdPaste();
        break;
    default:
        // The find, graphic, cross-reference and dialog keys run the
        // commands of their windows where those are there.
        switch (code) {
        // The same key repeats over levels here too: 120, 128 and 136 are key 0 of levels 15, 16
        // and 17.
        case 98:
        case 114:
        case 283: run(15188); break;
        case 100:
        case 116: run(15091); break;
        case 102:
        case 414: run(15080); break;
        case 118:
        case 413: run(15057); break;
        case 120:
        case 128:
        case 136:
            bar.PostFrameCommand(15031);
            bar.SetFKeyLevel(18);
            break;
        case 121:
        case 129:
        case 137:
            run(15187);
            bar.SetFKeyLevel(18);
            break;
        case 284: run(15186); break;
        case 340: run(15067); break;
        case 440: run(15070); break;
        default: break;
        }
        break;
    }
    m_grid->gridChanged();
}

// Handles Esc while the function-key bar is visible. True means that the key is used up, false
// leaves it to the editor's usual handling. A running status is stopped before anything else is
// considered.
bool StlEditorView::onEscapeWithBar()
{
    framework::FunctionKeyBar& bar = framework::functionKeyBar();
    if (!bar.IsFKeyBarVisible())
        return false;
    if (blockStatusRunning()) {
        StopBlockStatus();
        return true;
    }
    StlEditor& ed = *m_editor;
    if (!ed.escArmed()) {
        // The first Esc restores the line and arms the second.
        ed.setEscArmed(true);
        return false;
    }
    ed.setEscArmed(false);
    // Each press that gets here goes one level back: 18 to 15, 15 to 12, and at 12 the window
    // closes. The arming was cleared just above, so the next step needs two presses again.
    switch (bar.GetFKeyLevel()) {
    case 11:
    case 12:
    case 14: closeWindow(); break;
    case 15:
        bar.PostFrameCommand(15031);
        bar.SetFKeyLevel(12);
        break;
    case 18: bar.SetFKeyLevel(15); break;
    case 21: bar.SetFKeyLevel(12); break;
    case 35:
    case 36:
        bar.SetFKeyLevel(fkey::kProgram);
        // The follow-up runs only if the window really closed, and it captures the bar alone,
        // since this view may be gone by then.
        closeWindow([&bar] { bar.PostFrameCommand(15103); });
        break;
    case 51:
        bar.SetFKeyLevel(fkey::kProgram);
        closeWindow([&bar] { bar.SetFKeyLevel(1); });
        break;
    default: break;
    }
    return true;
}

} // namespace tarlon::editor

namespace tarlon::editor {

// The caret line is committed so that text still being typed is printed as well; its result does
// not hold up the printing. The job is built by the callback, once it is known whether only the
// selection is wanted.
void StlEditorView::OnFilePrint()
{
    m_editor->CommitCaretLine();
    lists::RunListingPrint(this, m_editor->selectionExists(), printDocName(),
        [this](bool selectionOnly) { return MakeListingJob(*m_editor, selectionOnly); });
}

// Prints on a printer the caller has already set up, limited to the given pages. Any outcome other
// than Printed gives false.
bool StlEditorView::PrintTo(QPrinter& printer, bool selectionOnly, uint32_t fromPage, uint32_t toPage)
{
    m_editor->CommitCaretLine();
    lists::ListingJob job = MakeListingJob(*m_editor, selectionOnly);
    job.fromPage = fromPage;
    job.toPage = toPage;
    return lists::PrintListingOn(printer, job, this, printDocName()) == lists::ListingJobResult::Printed;
}

QString StlEditorView::printDocName() const
{
    // A document without a title prints under the title of its window.
    const std::string& title = txtDoc().GetTitle();
    return framework::toQString(title.empty() ? framework::fromQString(window()->windowTitle()) : title);
}

} // namespace tarlon::editor
