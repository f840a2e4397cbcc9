/*
 * Opens, finds, switches and closes the editors of program blocks and symbol tables. Each view
 * kind has one document template in the workspace, made on first use by GetEditorTemplate and
 * removed again once its last document has gone; openEditor puts a filled document and its frame
 * into it. Programs, Changes and FbCallEditors are the faces that the directory, undo and
 * call-update code see, and they work through the same registry. The constructor installs them and
 * several callbacks in other modules, and the destructor must take them out again, because they
 * hold pointers to the registry. An editor belongs to a program through the document pointer in
 * its EditorKey.
 */
#include "shell/EditorRegistry.h"

#include "blocks/AppContext.h"
#include "blocks/BlockNames.h"
#include "blocks/BlockTypes.h"
#include "blocks/OnlineJob.h"
#include "directory/core/ChangeJump.h"
#include "directory/core/DirectoryCommands.h"
#include "program/BlockOpening.h"
#include "program/ProgramDoc.h"
#include "blockdoc/UndoList.h"
#include "editor/StlEditorView.h"
#include "blockdoc/EditorSwitch.h"
#include "graphic/window/GfxEditorView.h"
#include "framework/Texts.h"
#include "framework/Workspace.h"
#include "lists/compare/CompareDialogs.h"
#include "lists/compare/dialogs/CompareWindows.h"
#include "shell/frame/ListBoxPrint.h"
#include "shell/SymbolWindows.h"
#include "services/AppCore.h"
#include "services/PendingCommand.h"
#include "stl/BlockChecks.h"
#include "stl/DocLines.h"
#include "stl/FrontDoor.h"
#include "stl/SearchState.h"

#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace tarlon::shell {

// ---- the plain editor ----

TextEditorView::TextEditorView(framework::Document* document)
    : View(document)
    , m_edit(new QPlainTextEdit(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_edit);
    // Just the change to modified is passed on. Undoing back to the unmodified text does not clear
    // the document's mark, which may stand for other changes.
    connect(m_edit, &QPlainTextEdit::modificationChanged, this, [this](bool changed) {
        if (changed && GetDocument())
            GetDocument()->SetModifiedFlag(true);
    });
}

void TextEditorView::OnInitialUpdate()
{
    // The lines must be in the document by now; openEditor fills it before it runs the first
    // update. A document of another class leaves the widget empty.
    auto* doc = dynamic_cast<EditorDocument*>(GetDocument());
    if (!doc)
        return;
    QString text;
    for (const std::string& line : doc->lines()) {
        text += framework::toQString(line);
        text += QLatin1Char('\n');
    }
    // The mark is read before the widget is filled and put back afterwards, so showing the text
    // neither marks an unchanged document nor loses the mark of a changed one, as when
    // ReopenEditorView gives it a new view.
    const bool modified = doc->IsModified();
    m_edit->setPlainText(text);
    m_edit->document()->setModified(false);
    doc->SetModifiedFlag(modified);
}

// ---- the registry ----

// ---- the program documents' editors ----

namespace {

// A block's editor window as the search across blocks reaches it.
class SearchedEditorWindow : public directory::SearchedEditor
{
public:
    SearchedEditorWindow(EditorRegistry& registry, framework::Workspace& workspace, EditorDocument& document)
        : m_registry(registry)
        , m_workspace(workspace)
        , m_document(document)
    {
        // The first statement-list view among the observers is used. For a block shown in a
        // graphic editor m_view stays null: the match methods then do nothing, while lines and
        // commitCaretLine still work on the document.
        for (framework::DocumentObserver* observer : document.observers())
            if (auto* view = dynamic_cast<editor::StlEditorView*>(observer)) {
                m_view = view;
                break;
            }
    }

    stl::LineList* lines() override { return m_document.GetLineList(); }
    bool isStatementList() const override { return m_view != nullptr; }
    bool commitCaretLine() override { return m_document.CommitEditLine(); }
    int caretLine() const override { return m_view ? m_view->editor().caretLine() : 0; }
    void activate() override { m_registry.Activate(&m_document); }

    void showMatch(int line, int column, int length) override
    {
        if (!m_view)
            return;
        editor::StlEditor& editor = m_view->editor();
        editor.GotoLine(line);
        // The match column counts from the start of the line's text, the editor's columns include
        // the prefix. With a prefix of 6, column 4 and length 3, the selection runs from 10 to 13.
        const int from = editor.prefixWidth() + column;
        editor.GotoFoundPos(line, from);
        editor.setSelection({ line, from }, { line, from + length });
        m_view->grid().gridChanged();
        // The question keeps clear of the found text.
        editor::LineGridWidget& grid = m_view->grid();
        const int top = (line - editor.topLine()) * grid.lineHeight();
        const int left = (from - editor.leftColumn()) * grid.cellWidth();
        const QPoint origin = grid.mapToGlobal(QPoint(left, top));
        stl::searchState().placeRect
            = { origin.x(), origin.y(), origin.x() + length * grid.cellWidth(), origin.y() + grid.lineHeight() };
    }

    void hideMatch() override
    {
        if (!m_view)
            return;
        m_view->editor().ClearSelection();
        m_view->grid().gridChanged();
        // The empty rectangle withdraws the place that showMatch left in the shared search state,
        // so that a later question does not avoid a match no longer shown.
        stl::searchState().placeRect = {};
    }

    bool replaceMatch(int line, int column, int length, std::string_view text) override
    {
        if (!m_view)
            return false;
        const bool replaced = m_view->editor().ReplaceFound(line, column, length, text);
        // Redrawn whether or not the text was replaced; the caller learns the outcome from the
        // return value.
        m_view->grid().gridChanged();
        return replaced;
    }

    void close() override
    {
        // A document without a template has no frames to close. Once the frames are closed the
        // document and its view may be gone, so this object must not be used any further.
        if (framework::DocTemplate* kind = m_workspace.templateOfDocument(&m_document))
            for (framework::ChildFrame* frame : kind->framesOf(&m_document))
                frame->close();
    }

private:
    EditorRegistry& m_registry;
    framework::Workspace& m_workspace;
    // Held by reference, like the raw view pointer below: the object does not keep the editor
    // alive and must be dropped before the editor closes.
    EditorDocument& m_document;
    editor::StlEditorView* m_view = nullptr;
};

} // namespace

// What the directory code may ask of a program's editors. The methods take the editors from
// editorsOf, which builds a new vector for each call, so closing an editor inside a loop does not
// disturb the loop.
class EditorRegistry::Programs : public directory::ProgramEditors
{
public:
    explicit Programs(EditorRegistry& registry)
        : m_registry(registry)
    {
    }

    bool saveModifiedEditors(directory::ProgramDoc& program) override
    {
        // Stops at the first editor whose SaveModified returns false; the editors before it have
        // been dealt with already, those after it are not asked.
        for (EditorDocument* editor : m_registry.editorsOf(&program.program())) {
            if (editor->IsModified() && !editor->SaveModified())
                return false;
        }
        return true;
    }

    bool saveChangedSymbols(directory::ProgramDoc& program) override
    {
        return m_registry.symbols().commands().SaveChangedSymbols(&program.program()) == 1;
    }

    // Turns the lines of each block editor into its block, in the order commit, check, store and,
    // for an online program, download. The first failure brings that editor forward and ends the
    // run, so blocks handled before it stay stored. With markSaved, the editors whose mark was
    // taken away early are remembered for restoreEditorMarks.
    bool compileEditors(directory::ProgramDoc& doc, bool markSaved) override
    {
        CS5Doc& program = doc.program();
        std::vector<EditorDocument*>& counted = m_countedSaved[&program];
        // A new run starts a new list; what an earlier run remembered for this program no longer
        // counts.
        counted.clear();
        for (EditorDocument* editor : m_registry.editorsOf(&program)) {
            // Every editor goes: a program saved to a new target takes the
            // unchanged blocks of its editors along.
            stl::LineList* lines = editor->GetLineList();
            // Symbol tables are no blocks and are saved by saveChangedSymbols instead.
            if (!lines || editor->IsSymbolTable())
                continue;
            // The edit line first; a failed check shows its place.
            if (!editor->CommitEditLine()) {
                m_registry.Activate(editor);
                return false;
            }
            const BlockKey& key = editor->GetEditorKey().block;
            // The block as a whole: a code block without its block end, an
            // open bracket at a network's end, a jump to no label, is not
            // stored; its editor shows the place.
            uint32_t position = 0;
            if (stl::CheckBlockLines(*lines, key, false, position) != 1) {
                m_registry.Activate(editor);
                // The position packs two numbers: 0x00050003 goes to placeCaret as 5 and 3.
                m_registry.symbols().placeCaret(editor->GetEditorKey(), int(position >> 16), int(position & 0xFFFF));
                return false;
            }
            if (stl::LinesToBlock(*lines, &program, key) != 1) {
                m_registry.Activate(editor);
                return false;
            }
            bool inPlc = false;
            if (program.IsOnline() && IsPlcBlockType(key.type, editor->GetEditorKey().mode == 1)) {
                // Fresh for each block, so an answer given for one block is not carried over to
                // the next. The download can also report success with goOn cleared, which ends the
                // run like a failure.
                int yesToAll = 1;
                int goOn = 1;
                int answer = 1;
                if (!program.GetProgramFile().DownloadBlock(key, BlockTypeSlot(key.type), yesToAll, goOn, answer, false)
                    || !goOn) {
                    m_registry.Activate(editor);
                    return false;
                }
                inPlc = true;
            }
            program.SetChangedType(key);
            // Counted as saved now, so that an edit made while the program
            // is written marks it again; a changed one whose block is not in
            // the PLC yet is kept, to count as changed again should the
            // save fail.
            if (markSaved) {
                // The mark must be looked at before it is cleared two lines on. A block already in
                // the PLC is not remembered, since a failed file save does not undo its download.
                if (editor->IsModified() && !inPlc)
                    counted.push_back(editor);
                editor->SetModifiedFlag(false);
            }
        }
        return true;
    }

    // Narrower than anyEditorModified, which also counts symbol tables and editors without a line
    // list. That one can therefore be true while this list is empty.
    std::vector<BlockKey> changedBlocks(const directory::ProgramDoc& doc) override
    {
        std::vector<BlockKey> blocks;
        for (EditorDocument* editor : m_registry.editorsOf(&doc.program()))
            if (editor->IsModified() && editor->GetLineList() && !editor->IsSymbolTable())
                blocks.push_back(editor->GetEditorKey().block);
        return blocks;
    }

    void restoreEditorMarks(directory::ProgramDoc& doc) override
    {
        // Does nothing if no compile has run for the program. The remembered pointers are
        // compared, never followed, because their editors may have been closed since.
        const auto counted = m_countedSaved.find(&doc.program());
        if (counted == m_countedSaved.end())
            return;
        // Only editors still open: one closed meanwhile is gone.
        for (EditorDocument* editor : m_registry.editorsOf(&doc.program()))
            if (std::find(counted->second.begin(), counted->second.end(), editor) != counted->second.end())
                editor->SetModifiedFlag(true);
        // The list is used up, so a second call changes nothing.
        m_countedSaved.erase(counted);
    }

    bool hasEditors(const directory::ProgramDoc& doc) override
    {
        return !m_registry.editorsOf(&doc.program()).empty();
    }

    bool anyEditorModified(const directory::ProgramDoc& doc) override
    {
        for (EditorDocument* editor : m_registry.editorsOf(&doc.program())) {
            if (editor->IsModified())
                return true;
        }
        return false;
    }

    void closeEditors(directory::ProgramDoc& doc) override
    {
        // The remembered pointers go first, since the editors they point to are about to close.
        m_countedSaved.erase(&doc.program());
        for (EditorDocument* editor : m_registry.editorsOf(&doc.program())) {
            framework::DocTemplate* kind = m_registry.m_workspace.templateOfDocument(editor);
            if (!kind)
                continue;
            // The program asked its questions already.
            editor->SetModifiedFlag(false);
            for (framework::ChildFrame* frame : kind->framesOf(editor))
                frame->close();
        }
    }

    void editBlock(directory::ProgramDoc& doc, const BlockKey& block) override
    {
        CS5Doc& program = doc.program();
        // Asked even when the block is already open: a refusal here also keeps an open editor from
        // coming forward.
        if (!directory::MayOpenBlock(doc, block))
            return;
        EditorKey key;
        MakeEditorKey(&program, block, key);
        // The key decides what counts as the same editor, so a second request for a block brings
        // its window forward instead of opening another on the same block.
        if (EditorDocument* open = m_registry.FindEditorView(key)) {
            m_registry.Activate(open);
            return;
        }
        AppContext& app = appContext();
        // A program in the PLC connects first (a failure is reported and
        // nothing opens); a connection opened here is closed again on every
        // way out. The emulated PLC is reached through its own link.
        std::optional<OnlineJob> online;
        if (program.IsOnline() && !program.IsSimulator()) {
            // Lives to the end of the method, which keeps the connection up while the block is
            // read below.
            online.emplace(app, app.Connection(), 0u);
            if (!online->started())
                return;
        }
        app.ShowProgress(directory::open_message::kOpening, 0, 0);
        BlockKey listed = block;
        // The listing status is shared, so it is reset before the block is listed; otherwise the
        // check below could see the result of an earlier listing.
        stl::SetListingStatus(0);
        stl::LineListPtr lines = stl::BlockToLines(listed, &program, false);
        if (!lines)
            app.EndProgress();
        if (!directory::ListingOpens(lines != nullptr, stl::GetListingStatus()))
            return;
        m_registry.OpenBlockEditor(key, std::move(lines), MakeEditorTitle(&program, block));
        app.EndProgress();
    }

    void stopBlockStatus(directory::ProgramDoc& doc) override
    {
        // A document can have several frames, and each has its own view. Views other than the
        // statement-list editor are passed over.
        for (EditorDocument* editor : m_registry.editorsOf(&doc.program())) {
            framework::DocTemplate* kind = m_registry.m_workspace.templateOfDocument(editor);
            if (!kind)
                continue;
            for (framework::ChildFrame* frame : kind->framesOf(editor))
                if (auto* view = dynamic_cast<editor::StlEditorView*>(frame->view()))
                    view->StopBlockStatus();
        }
    }

    bool newBlock(directory::ProgramDoc& doc, const BlockKey& block) override
    {
        CS5Doc& program = doc.program();
        EditorKey key;
        MakeEditorKey(&program, block, key);
        // An editor already open counts as success. Unlike in editBlock, this comes before the
        // permission check, which is needed just for creating.
        if (EditorDocument* open = m_registry.FindEditorView(key)) {
            m_registry.Activate(open);
            return true;
        }
        if (!directory::MayCreateBlock(doc, block))
            return false;
        AppContext& app = appContext();
        app.ShowProgress(directory::open_message::kCreating, 0, 0);
        BlockKey made = block;
        stl::LineListPtr lines = stl::NewBlockToLines(made, &program);
        EditorDocument* editor
            = lines ? m_registry.OpenBlockEditor(key, std::move(lines), MakeEditorTitle(&program, block)) : nullptr;
        // Ends the progress display on success and on failure alike, which is why the null check
        // waits until after it.
        app.EndProgress();
        if (!editor)
            return false;
        // A new block is there only once it is saved.
        editor->SetModifiedFlag(true);
        return true;
    }

    // Returns true when no editor is left for the block, also when there was none. A false from
    // SaveModified leaves the editor open and its mark as it is.
    bool closeBlockEditor(directory::ProgramDoc& doc, const BlockKey& block) override
    {
        EditorKey key;
        MakeEditorKey(&doc.program(), block, key);
        EditorDocument* editor = m_registry.FindEditorView(key);
        if (!editor)
            return true;
        if (editor->IsModified() && !editor->SaveModified())
            return false;
        editor->SetModifiedFlag(false);
        if (framework::DocTemplate* kind = m_registry.m_workspace.templateOfDocument(editor)) {
            for (framework::ChildFrame* frame : kind->framesOf(editor))
                frame->close();
        }
        return true;
    }

    // Looks without opening: null means that no editor shows the block. The caller can then use
    // openSearchEditor.
    std::unique_ptr<directory::SearchedEditor> findSearchEditor(
        directory::ProgramDoc& doc, const BlockKey& block) override
    {
        EditorKey key;
        MakeEditorKey(&doc.program(), block, key);
        EditorDocument* editor = m_registry.FindEditorView(key);
        if (!editor)
            return nullptr;
        return std::make_unique<SearchedEditorWindow>(m_registry, m_registry.m_workspace, *editor);
    }

    std::unique_ptr<directory::SearchedEditor> openSearchEditor(
        directory::ProgramDoc& doc, const BlockKey& block, stl::LineListPtr lines) override
    {
        CS5Doc& program = doc.program();
        EditorKey key;
        MakeEditorKey(&program, block, key);
        // The search shows its matches in the statement-list editor.
        TarlonAppCore* app = tarlonApp();
        const uint8_t mode = app ? app->m_editorMode : 0;
        // The mode is switched to 0 just for the opening and put back before the result is
        // checked, so a failed opening does not leave the user's mode changed either.
        if (app)
            app->m_editorMode = 0;
        EditorDocument* editor = m_registry.OpenBlockEditor(key, std::move(lines), MakeEditorTitle(&program, block));
        if (app)
            app->m_editorMode = mode;
        if (!editor)
            return nullptr;
        return std::make_unique<SearchedEditorWindow>(m_registry, m_registry.m_workspace, *editor);
    }

    bool showsBlock(const directory::ProgramDoc& doc, const BlockKey& block) override
    {
        // Compares the block alone, whereas FindEditorView compares the whole editor key.
        for (EditorDocument* editor : m_registry.editorsOf(&doc.program())) {
            if (BlockKeyEquals(editor->GetEditorKey().block, block))
                return true;
        }
        return false;
    }

private:
    EditorRegistry& m_registry;
    // By program: the changed editors its last compile counted as saved
    // whose blocks still had to be written.
    std::map<const CS5Doc*, std::vector<EditorDocument*>> m_countedSaved;
};

// ---- the registry ----

// The editors the adjusted calls of an FB open in: each block with a call
// opens in a new editor of its own, marked changed, for the user to look at
// and save.
class EditorRegistry::FbCallEditors : public stl::CallUpdateEditors
{
public:
    FbCallEditors(EditorRegistry& registry, CS5Doc& program)
        : m_registry(registry)
        , m_program(program)
    {
    }
    // Opens an editor without looking for one that already shows the block. The returned list
    // belongs to the editor; the caller changes it in place and then calls updated with the same
    // block.
    stl::LineList* open(const BlockKey& block, stl::LineListPtr lines) override
    {
        EditorKey key;
        MakeEditorKey(&m_program, block, key);
        EditorDocument* editor = m_registry.OpenBlockEditor(key, std::move(lines), MakeEditorTitle(&m_program, block));
        if (!editor)
            return nullptr;
        // Type and number share one integer: type 2 with number 10 gives 0x2000A, or 131082. The
        // pairs stay distinct as long as the number fits into 16 bits.
        m_open[block.type << 16 | block.number] = editor;
        return editor->GetLineList();
    }
    int updated(const BlockKey& block) override
    {
        const auto it = m_open.find(block.type << 16 | block.number);
        // A block that open did not register, or that was reported before, counts as done and
        // changes nothing.
        if (it == m_open.end())
            return 1;
        // The lines were changed behind the document's back, so it must take note of them before
        // the views redraw.
        it->second->LinesChanged();
        it->second->SetModifiedFlag(true);
        it->second->UpdateAllViews(nullptr, 0);
        m_open.erase(it);
        return 1;
    }

private:
    EditorRegistry& m_registry;
    CS5Doc& m_program;
    std::map<int, EditorDocument*> m_open;
};

// The editors' undo and redo lists and the opening of their places for
// the block directory's undo and redo.
class EditorRegistry::Changes : public directory::ChangeJumpHost
{
public:
    explicit Changes(EditorRegistry& registry)
        : m_registry(registry)
    {
    }
    std::optional<directory::ChangePlace> newestChange(bool redo) override
    {
        // The undo list is one for the whole application, so the newest place may lie in a program
        // other than the one in front.
        const std::optional<editor::UndoList::Place> place = editor::UndoList::instance().NewestPlace(redo);
        if (!place)
            return std::nullopt;
        return directory::ChangePlace { place->kind, place->file, place->block };
    }
    // The program's own symbol table comes forward in its editor; another
    // file is loaded for the program.
    void openSymbolFile(CS5Doc& program, const std::string& file) override
    {
        SymbolCommands& commands = m_registry.symbols().commands();
        if (GetSymbolFileName(&program) == file)
            commands.ShowSymbolEditor(&program);
        else
            commands.LoadSymbolFile(&program, file);
    }
    void openProgram(const std::string& path) override
    {
        if (TarlonAppCore* app = tarlonApp())
            app->OpenDocumentFile(path);
    }

private:
    EditorRegistry& m_registry;
};

// The helpers get the registry while it is still being built, so their constructors may keep the
// reference but not use it, as Programs and Changes do. The workspace must outlive the registry,
// whose destructor still removes templates from it.
EditorRegistry::EditorRegistry(framework::Workspace& workspace)
    : m_workspace(workspace)
    , m_programs(std::make_unique<Programs>(*this))
    , m_symbols(std::make_unique<SymbolWindows>(*this, workspace))
    , m_changes(std::make_unique<Changes>(*this))
{
    // The order in which open editors are searched.
    for (int kind : { view_kind::kStl, view_kind::kText, view_kind::kFbd, view_kind::kLad })
        m_entries.push_back({ kind, nullptr });
    // Statement lists and symbol tables open in the statement-list editor.
    for (int kind : { view_kind::kStl, view_kind::kText })
        registerKind(
            kind, [] { return std::make_unique<EditorDocument>(); }, &editor::MakeStlEditorView);
    // Code blocks in FBD and LAD open in the graphic editor.
    registerKind(view_kind::kFbd, [] { return std::make_unique<EditorDocument>(); }, &graphic::MakeFbdEditorView);
    // Registering stores factories and makes no template yet. The document class is the same for
    // all four kinds, which lets ReopenEditorView move a document from one template to another.
    registerKind(view_kind::kLad, [] { return std::make_unique<EditorDocument>(); }, &graphic::MakeLadEditorView);
    // The editors switch a block between the modes through the registry.
    editor::SetEditorReopener([this](editor::TxtDoc& document, int network, const RectL& window) {
        // A document of another class is refused with false, since the registry can move just its
        // own.
        auto* editorDocument = dynamic_cast<EditorDocument*>(&document);
        return editorDocument && ReopenAtNetwork(editorDocument, network, window);
    });
    // Hands out a raw pointer; the registry stays the owner.
    directory::setProgramEditors(m_programs.get());
    // The comparison's detail puts the editor's caret on the line it shows,
    // and its windows print as every list window does.
    compare::SetCaretPlacer([this](directory::ProgramDoc& document, const BlockKey& block, int line) {
        EditorKey key;
        MakeEditorKey(&document.program(), block, key);
        m_symbols->placeCaret(key, line, 0);
    });
    compare::SetListPrinter([](const compare::ListPrintRequest& request) {
        ListBoxPrintOptions options;
        for (const std::string& title : request.titles)
            options.titles << framework::toQString(title);
        options.lineWidth = request.lineWidth;
        // A second column at 0 or below means a single sheet: 40 turns two sheets on, 0 leaves
        // them off.
        options.twoSheets = request.secondColumn > 0;
        options.secondColumn = request.secondColumn;
        PrintListBox(request.list, request.owner, options);
    });
    directory::directoryEnvironment().changeHost = [changes = m_changes.get()] {
        return static_cast<directory::ChangeJumpHost*>(changes);
    };
    editor::setFbCallEditors([this](CS5Doc& program) -> std::unique_ptr<stl::CallUpdateEditors> {
        return std::make_unique<FbCallEditors>(*this, program);
    });
}

EditorRegistry::~EditorRegistry()
{
    // The callbacks are cleared while the helpers still exist; members are destroyed after this
    // body, so no other module can reach a helper that is gone.
    directory::setProgramEditors(nullptr);
    compare::SetCaretPlacer({});
    editor::SetEditorReopener({});
    compare::SetListPrinter({});
    directory::directoryEnvironment().changeHost = {};
    editor::setFbCallEditors({});
    for (Entry& entry : m_entries) {
        if (entry.kind_template)
            m_workspace.removeTemplate(entry.kind_template);
        entry.kind_template = nullptr;
    }
}

void EditorRegistry::registerKind(int kind, DocFactory documents, ViewFactory views)
{
    // A second registration replaces the first, but a template already made keeps working until it
    // is released; the new factories count from the next one on.
    m_factories[kind] = { std::move(documents), std::move(views) };
}

// Null means either an unknown kind or one with no template at the moment; unlike
// GetEditorTemplate, this makes none.
framework::DocTemplate* EditorRegistry::templateOf(int kind) const
{
    for (const Entry& entry : m_entries) {
        if (entry.kind == kind)
            return entry.kind_template;
    }
    return nullptr;
}

framework::DocTemplate* EditorRegistry::GetEditorTemplate(int kind)
{
    for (Entry& entry : m_entries) {
        if (entry.kind != kind)
            continue;
        if (!entry.kind_template) {
            // The defaults serve a kind without registered factories: it opens in the plain text
            // editor.
            DocFactory documents = [] { return std::make_unique<EditorDocument>(); };
            ViewFactory views = [](framework::Document* d) { return new TextEditorView(d); };
            const auto own = m_factories.find(kind);
            if (own != m_factories.end()) {
                documents = own->second.first;
                views = own->second.second;
            }
            auto made = std::make_unique<framework::DocTemplate>(uint32_t(kind), m_workspace, documents, views);
            // The template goes when its last editor has closed.
            made->setOnEmpty([this] { QTimer::singleShot(0, &m_workspace, [this] { ReleaseEditorTemplates(); }); });
            entry.kind_template = m_workspace.addTemplate(std::move(made));
        }
        return entry.kind_template;
    }
    return nullptr;
}

EditorDocument* EditorRegistry::OpenBlockEditor(
    const EditorKey& key, std::vector<std::string> lines, const std::string& caption)
{
    return openEditor(key, [&](EditorDocument& document) { document.SetLineList(std::move(lines)); }, caption);
}

EditorDocument* EditorRegistry::OpenBlockEditor(const EditorKey& key, stl::LineListPtr lines, const std::string& caption)
{
    return openEditor(key, [&](EditorDocument& document) { document.SetTextLines(std::move(lines)); }, caption);
}

EditorDocument* EditorRegistry::openEditor(
    const EditorKey& key, const std::function<void(EditorDocument&)>& fill, const std::string& caption)
{
    // Does not check for an editor with the same key; callers that want one editor per block ask
    // FindEditorView first.
    framework::DocTemplate* kind = GetEditorTemplate(ViewTypeForKey(key));
    if (!kind)
        return nullptr;
    auto* document = dynamic_cast<EditorDocument*>(kind->CreateNewDocument());
    if (!document)
        return nullptr;
    // Key, lines and title must be in place before the frame gets its first update, because the
    // view reads them there.
    document->SetEditorKey(key);
    fill(*document);
    document->SetTitle(caption);
    framework::ChildFrame* frame = kind->CreateNewFrame(document);
    if (!frame) {
        // Without a frame nothing would show the document or close it, so it is closed here.
        kind->CloseDocument(document);
        return nullptr;
    }
    kind->InitialUpdateFrame(frame, document, true);
    // Filling and the first update may have set the mark. Callers that want the editor to count as
    // changed, such as newBlock, set it after this returns.
    document->SetModifiedFlag(false);
    return document;
}

std::vector<EditorDocument*> EditorRegistry::editors() const
{
    std::vector<EditorDocument*> out;
    // The entry order from the constructor sets the order of the result, and with it which editor
    // FindEditorView meets first.
    for (const Entry& entry : m_entries) {
        if (!entry.kind_template)
            continue;
        for (framework::Document* d : entry.kind_template->documents()) {
            if (auto* editor = dynamic_cast<EditorDocument*>(d))
                out.push_back(editor);
        }
    }
    return out;
}

std::vector<EditorDocument*> EditorRegistry::editorsOf(const CS5Doc* document) const
{
    std::vector<EditorDocument*> out;
    for (EditorDocument* editor : editors()) {
        // Compares pointers without following them. Symbol tables of the program are included, so
        // callers that want blocks must sort them out.
        if (editor->GetEditorKey().document == document)
            out.push_back(editor);
    }
    return out;
}

EditorDocument* EditorRegistry::FindEditorView(const EditorKey& key) const
{
    for (EditorDocument* editor : editors()) {
        if (EditorKeyEquals(editor->GetEditorKey(), key))
            return editor;
    }
    return nullptr;
}

// Shows an open document in the editor that its key now asks for; the key must be changed before
// the call. The document object stays the same, so its lines are kept.
bool EditorRegistry::ReopenEditorView(EditorDocument* document)
{
    framework::DocTemplate* target = GetEditorTemplate(ViewTypeForKey(document->GetEditorKey()));
    if (!target)
        return false;
    framework::DocTemplate* old = m_workspace.templateOfDocument(document);
    // Ownership passes from the old template straight to the new one. With the same template on
    // both sides the document just gets another frame.
    if (old && old != target)
        target->AddDocument(old->RemoveDocument(document));
    // The first update of the new view could change the mark, so it is kept over the update.
    const bool modified = document->IsModified();
    framework::ChildFrame* frame = target->CreateNewFrame(document);
    if (!frame)
        return false;
    target->InitialUpdateFrame(frame, document, true);
    document->SetModifiedFlag(modified);
    return true;
}

bool EditorRegistry::ReopenAtNetwork(EditorDocument* document, int network, const RectL& window)
{
    if (!ReopenEditorView(document))
        return false;
    PendingCommand record;
    record.editor = &document->GetEditorKey();
    record.network = network;
    record.window = window;
    // Posted rather than carried out here, and after the new view has been set up, so that there
    // is a view to go to the network.
    PostPendingCommand(pending_command::kShowNetwork, record);
    return true;
}

void EditorRegistry::Activate(EditorDocument* document)
{
    m_workspace.activateDocument(document);
}

// Brings up the documentation block that belongs to a block, at the mark line for the network.
// Returns 1 once the caret command is posted and 0 when the key has no documentation, the editor
// cannot be opened or no mark line can be had.
int EditorRegistry::OpenBlockDocumentation(const EditorKey& key, int network)
{
    constexpr uint32_t kOpeningDocumentation = 5021;
    CS5Doc* program = key.document;
    BlockKey docKey;
    if (!program || (key.mode != 0 && key.mode != 1) || !MakeDocFileKey(key.block, docKey))
        return 0;
    // The key as the program lists it replaces the computed one, so that editor lookup, title and
    // listing use the same key.
    if (const BlockKey* listed = program->FindKey(docKey))
        docKey = *listed;
    EditorKey editorKey;
    MakeEditorKey(program, docKey, editorKey, key.mode == 1);
    EditorDocument* editor = FindEditorView(editorKey);
    if (!editor) {
        TarlonAppCore* app = tarlonApp();
        if (app)
            app->ShowProgress(kOpeningDocumentation, 0, 0);
        BlockKey made = docKey;
        // A block without its documentation file gets a new one.
        stl::LineListPtr lines = program->FindBlock(docKey) ? stl::BlockToLines(made, program, false)
                                                            : stl::NewBlockToLines(made, program);
        if (lines)
            editor = OpenBlockEditor(editorKey, std::move(lines), MakeEditorTitle(program, docKey));
        // Ended before the editor is checked, so a failed opening does not leave the display up.
        if (app)
            app->EndProgress();
        if (!editor)
            return 0;
    }
    stl::LineList* lines = editor->GetLineList();
    if (!lines)
        return 0;
    // Taken before the mark line is asked for, as the comparison below tells from it whether a
    // line was added.
    const int countBefore = editor->GetLineCount();
    // Networks count from 1 here, so 0 or a negative number is treated as 1.
    const int mark = stl::InsertMarkLine(*lines, unsigned(std::max(1, network)));
    if (mark <= 0)
        return 0;
    editor->LinesChanged();
    // If the mark line was there already, the count is unchanged and the views need no update.
    if (editor->GetLineCount() != countBefore)
        editor->UpdateAllViews(nullptr, 1);
    Activate(editor);
    PendingCommand record;
    record.editor = &editor->GetEditorKey();
    record.network = mark - 1;
    PostPendingCommand(pending_command::kPlaceCaret, record);
    return 1;
}

void EditorRegistry::ReleaseEditorTemplates()
{
    for (Entry& entry : m_entries) {
        // Templates that still hold documents stay. Clearing the pointer makes GetEditorTemplate
        // build a new template at the next opening.
        if (entry.kind_template && entry.kind_template->documentCount() == 0) {
            m_workspace.removeTemplate(entry.kind_template);
            entry.kind_template = nullptr;
        }
    }
}

} // namespace tarlon::shell
