#include "editor/StlEditorView.h"

#include "editor/core/EditorCommandIds.h"
#include "framework/Texts.h"
#include "shell/core/ProfileSettings.h"
#include "stl/LineTypes.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QVBoxLayout>

namespace tarlon::editor {

namespace {

// The document of a view that was given none it can edit.
TxtDoc& emptyDocument()
{
    static TxtDoc empty;
    return empty;
}

QColor colourOf(shell::ColorRef c)
{
    return QColor(shell::colorRed(c), shell::colorGreen(c), shell::colorBlue(c));
}

} // namespace

StlEditorView::StlEditorView(framework::Document* document, QWidget* parent)
    : View(document, parent)
{
    m_editor = std::make_unique<StlEditor>(txtDoc());
    m_grid = new LineGridWidget(*m_editor, [this](int line) { return m_editor->rowAt(line); }, this);
    m_grid->setObjectName(QStringLiteral("grid"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);
    setFocusProxy(m_grid);

    const shell::ProfileSettings& s = shell::theSettings;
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
        if (s.txtFont.height != 0)
            font.setPixelSize(std::abs(s.txtFont.height));
        font.setBold(s.txtFont.weight >= 700);
        font.setItalic(s.txtFont.italic != 0);
        m_grid->setGridFont(font);
    }

    m_editor->setClipboard(
        [](const std::string& text) { QGuiApplication::clipboard()->setText(framework::toQString(text)); },
        [] { return framework::fromQString(QGuiApplication::clipboard()->text()); });
    addCommands();
}

StlEditorView::~StlEditorView() = default;

TxtDoc& StlEditorView::txtDoc() const
{
    auto* doc = dynamic_cast<TxtDoc*>(GetDocument());
    return doc ? *doc : emptyDocument();
}

QSize StlEditorView::sizeHint() const
{
    return QSize(m_grid->cellWidth() * 92, m_grid->lineHeight() * 24);
}

void StlEditorView::OnInitialUpdate()
{
    const bool modified = txtDoc().IsModified();
    m_editor->OnInitialUpdate();
    txtDoc().SetModifiedFlag(modified);
    m_grid->gridChanged();
}

void StlEditorView::OnUpdate(framework::DocumentObserver* sender, int hint)
{
    if (sender == this)
        return;
    m_editor->OnUpdate(hint);
    m_grid->gridChanged();
}

void StlEditorView::addCommands()
{
    framework::CommandTable& table = commands();
    StlEditor& ed = *m_editor;
    auto editable = [&ed] { return !ed.readOnly() && !ed.statusRunning(); };
    auto selection = [&ed] { return ed.selectionExists(); };
    table.add(command::kInsertLine, [&ed] { ed.CmdInsertLine(); }, editable);
    table.add(command::kDeleteLine, [&ed] { ed.CmdDeleteLine(); }, editable);
    table.add(
        command::kInsertNetwork, [&ed] { ed.InsertNetwork(); },
        [this, editable] { return editable() && txtDoc().IsCodeBlock(); });
    table.add(
        command::kDeleteNetwork, [&ed] { ed.DeleteNetwork(); },
        [this, editable] { return editable() && txtDoc().IsCodeBlock(); });
    table.add(command::kEditCopy, [&ed] { ed.CmdCopy(); }, selection);
    table.add(command::kEditCut, [&ed] { ed.CmdCut(); }, [=] { return selection() && editable(); });
    table.add(command::kEditClear, [&ed] { ed.CmdDeleteSelection(); }, [=] { return selection() && editable(); });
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
    table.add(command::kInsertMode, [&ed] {
        ed.setInsertMode(!ed.insertMode());
        shell::theSettings.inputMode = ed.insertMode() ? 1 : 0;
    });
    // Saving is the document's; the editor only keeps it from running
    // under the block status.
    table.addRule(command::kSave, [&ed] { return !ed.statusRunning(); });
}

framework::View* MakeStlEditorView(framework::Document* document)
{
    return new StlEditorView(document);
}

} // namespace tarlon::editor
