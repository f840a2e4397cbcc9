/*
 * Shows a cross-reference list in a read-only grid window. ShowViewCore holds the list and answers
 * what stands on a line, the grid holds caret, selection and scroll position, and the widget
 * fetches its rows through rowAt. Keys, double clicks, menu commands and the function key bar end
 * in the same few methods, which ask the core and then move the caret or act on the program. After
 * the core's lines change, refresh has to bring the grid's line count into step.
 */
#include "lists/xref/ShowView.h"

#include "document/CS5Doc.h"
#include "framework/CommandIds.h"
#include "framework/FindReplaceDlg.h"
#include "framework/MessageBoxes.h"
#include "framework/Texts.h"
#include "framework/Workspace.h"
#include "lists/xref/XrefDialogs.h"
#include "printing/ListingPrinter.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMetaObject>
#include <QPrinter>
#include <QVBoxLayout>

namespace tarlon::lists {

namespace {

constexpr int kSaveAsFirst = 15460;
constexpr int kSaveAsLast = 15464;
constexpr uint16_t kFindScope = 206;
constexpr uint32_t kCopying = 57635;

} // namespace

// The list gets the address of building in the view's constructor, so the flag can change while
// the list works. Returning false reports to the caller that the document cannot be given up yet.
bool CShowDoc::SaveModified()
{
    if (building) {
        framework::ShowMessageId(show_text::kStillBuilding);
        return false;
    }
    return true;
}

// ---- the grid ----

ShowGrid::ShowGrid()
{
    setInsertMode(true);
    setReadOnly(true);
    setColumns(kLineLength, 0);
}

// A true result from onKey means the key is used up, and the grid's own handling is skipped;
// otherwise the key moves the caret or scrolls as usual.
void ShowGridWidget::keyPressEvent(QKeyEvent* event)
{
    if (onKey && onKey(event->key(), event->text())) {
        event->accept();
        return;
    }
    editor::LineGridWidget::keyPressEvent(event);
}

// The double click is played to the grid as a press and a release first, so that the callback,
// which reads the caret, works with the grid's state after the click.
void ShowGridWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    editor::LineGridWidget::mousePressEvent(event);
    editor::LineGridWidget::mouseReleaseEvent(event);
    if (onDoubleClick)
        onDoubleClick();
}

// ---- the view ----

CShowView::CShowView(CShowDoc* document, const ShowEnvironment& environment, QWidget* parent)
    : View(document, parent)
    , m_environment(environment)
{
    ShowHost* host = environment.host;
    // A host from the environment stays with the caller. Without one the view makes its own and
    // keeps it in m_ownHost, because the core is handed a plain pointer.
    if (!host) {
        m_ownHost = std::make_unique<WindowShowHost>(this, environment.workspace);
        host = m_ownHost.get();
    }
    m_core = std::make_unique<ShowViewCore>(environment.settings, host);
    m_core->SetProgramDocument(document->boundProgram());
    // The list keeps working with this flag of the document, so it is set up before
    // OnInitialUpdate starts the core.
    m_core->list().SetOwnerFlag(&document->building);

    m_widget = new ShowGridWidget(m_grid, [this](int line) { return rowAt(line); }, this);
    m_widget->setObjectName(QStringLiteral("grid"));
    m_widget->onKey = [this](int key, const QString&) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            OpenReference();
            return true;
        }
        // Printable Latin-1 keys have Qt codes below 256, while Return and the arrows lie far
        // above. Letters arrive as their capital code, with or without Shift. A key whose area has
        // no line in this list falls through to the grid.
        if (key > 0 && key < 256) {
            const int area = m_core->areaOfKey(key);
            if (area > 0 && m_core->areaLine(area) >= 0) {
                JumpToArea(area);
                return true;
            }
        }
        return false;
    };
    m_widget->onDoubleClick = [this] { OpenReference(); };
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_widget);
    // Focus given to the view goes on to the grid, so the setFocus calls below reach the widget
    // that handles the keys.
    setFocusProxy(m_widget);
    addCommands();
    framework::addFunctionKeyCommands(commands(), *this);
}

CShowView::~CShowView()
{
    m_core->Close();
}

// The constructor accepts no other document type, which is what makes the static cast valid.
CShowDoc& CShowView::showDoc() const
{
    return *static_cast<CShowDoc*>(GetDocument());
}

QSize CShowView::sizeHint() const
{
    return QSize(m_widget->cellWidth() * (kLineLength + 2), m_widget->lineHeight() * 24);
}

void CShowView::OnInitialUpdate()
{
    if (!m_core->OnInitialUpdate()) {
        // The list is not there: the window closes again once it shows.
        QMetaObject::invokeMethod(this, [this] { CloseWindow(); }, Qt::QueuedConnection);
        return;
    }
    refresh();
    // The keys go to the list once its questions are answered, not to the
    // window that had the focus before them.
    QMetaObject::invokeMethod(this, [this] { setFocus(); }, Qt::QueuedConnection);
}

void CShowView::refresh()
{
    m_grid.SetLineCount(int(m_core->lineCount()));
    m_widget->gridChanged();
}

// A line outside the list gives an empty row, so the widget may ask for more rows than there are.
editor::RowView CShowView::rowAt(int line) const
{
    editor::RowView row;
    if (line < 0 || size_t(line) >= m_core->lineCount())
        return row;
    // The top line always shows its operand.
    row.text = m_core->lineText(size_t(line), line != m_grid.topLine());
    const auto zones = XrefList::zones(m_core->list().isCompact());
    row.fieldStarts.assign(zones.begin(), zones.end());
    // The zones hold where fields start; the line length is added as the last boundary.
    row.fieldStarts.push_back(kLineLength);
    const bool own = !m_core->list().record(size_t(line)).isUse();
    row.fieldKinds.fill(own ? 1 : 0);
    return row;
}

void CShowView::addCommands()
{
    framework::CommandTable& table = commands();
    namespace sc = show_command;
    table.add(sc::kOpenReference, [this] { OpenReference(); });
    for (int id = sc::kFirstAreaJump; id <= sc::kLastAreaJump; ++id) {
        const int area = AreaOfJumpCommand(id);
        // The area is captured by value, as the loop variable is gone when the command runs. The
        // second function enables the command, so areas without a line in the list cannot be
        // chosen.
        table.add(id, [this, area] { JumpToArea(area); }, [this, area] { return m_core->areaLine(area) >= 0; });
    }
    table.add(sc::kOrder, [this] { ChangeOrder(); });
    table.add(framework::command::kEditCopy, [this] { CopySelection(); }, [this] { return m_grid.selectionExists(); });
    table.add(sc::kFindOperand, [this] { FindOperand(); });
    table.add(framework::command::kFilePrint, [this] { OnFilePrint(); });
    table.add(sc::kClose, [this] {
        framework::FunctionKeyBar& bar = framework::functionKeyBar();
        if (bar.IsFKeyBarVisible()) {
            // The level of the key bar is changed before the window closes, while this view is
            // still there; a negative result leaves it as it is.
            const int level = ListCloseLevel(bar.GetFKeyLevel());
            if (level >= 0)
                bar.SetFKeyLevel(level);
        }
        CloseWindow();
    });
    table.add(sc::kTopLine, [this] {
        m_grid.GotoPos(m_grid.topLine(), m_grid.caretColumn());
        m_widget->gridChanged();
    });
    table.add(sc::kBottomLine, [this] {
        m_grid.GotoPos(m_grid.lastVisibleLine(), m_grid.caretColumn());
        m_widget->gridChanged();
    });
    // Registered with an empty action and a test that fails, so that saving and the five save-as
    // commands are disabled while this view handles commands.
    auto never = [] { return false; };
    table.add(framework::command::kFileSave, [] {}, never);
    for (int id = kSaveAsFirst; id <= kSaveAsLast; ++id)
        table.add(id, [] {}, never);
}

// Does nothing when the caret is on no reference, the program is not bound, the block is not in it
// or no open function was supplied.
void CShowView::OpenReference()
{
    const auto reference = m_core->ReferenceAt(size_t(std::max(0, m_grid.caretLine())), m_grid.caretColumn());
    CS5Doc* program = m_core->GetProgramDocument();
    if (!reference || !program || !program->FindBlock(reference->key) || !m_environment.openBlockAt)
        return;
    m_environment.openBlockAt(*program, reference->key, std::max(0, int(reference->line) - 1));
}

void CShowView::JumpToArea(int area)
{
    const int line = m_core->areaLine(area);
    if (line < 0)
        return;
    m_grid.GotoPos(line, m_grid.caretColumn());
    m_widget->gridChanged();
}

void CShowView::CopySelection()
{
    if (!m_grid.selectionExists())
        return;
    // Only line numbers are passed on, so the selected columns have no influence on the copied
    // text.
    const int first = m_grid.selectionStart().line;
    const int last = m_grid.selectionEnd().line;
    if (first < 0 || last < 0)
        return;
    const std::string text = m_core->CopyText(size_t(first), size_t(last));
    QApplication::clipboard()->setText(framework::toQString(text));
}

void CShowView::FindOperand()
{
    framework::CFindReplaceDlg dialog(this, 0);
    dialog.SetScope(kFindScope);
    dialog.m_options = { 0, 1, 0, 0, 0 };
    if (dialog.DoModal() != 1)
        return;
    const int line = m_core->FindOperand(dialog.m_searchText);
    // A negative line means not found; the caret then stays where it was.
    if (line >= 0) {
        m_grid.GotoPos(line, m_grid.caretColumn());
        m_widget->gridChanged();
    }
}

void CShowView::ChangeOrder()
{
    XrefOrder order;
    order.load(m_core->list().settings());
    CXrefFilterDlg dialog(order, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Works on a copy of the current settings, so that whatever the order does not store is kept.
    // A cancelled dialog returns before this and changes nothing.
    XrefSettings settings = m_core->list().settings();
    order.store(settings);
    m_core->Resort(settings);
    // Reported after the list is sorted again, so that the receiver can keep the new order.
    if (m_environment.orderChanged)
        m_environment.orderChanged(settings);
    refresh();
}

// Closes the nearest child frame above the view; without one the call has no effect.
void CShowView::CloseWindow()
{
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* frame = qobject_cast<framework::ChildFrame*>(w)) {
            frame->close();
            return;
        }
    }
}

namespace {

// The whole list, or the marked lines from the first to the last.
ListPrintJob jobOf(const ShowViewCore& core, const editor::LineGrid& grid, bool selectionOnly)
{
    // Stays empty when no selection was asked for or none exists, which stands for the whole list.
    std::optional<std::pair<int, int>> marked;
    if (selectionOnly && grid.selectionExists())
        marked = std::pair { grid.selectionStart().line, grid.selectionEnd().line };
    return MakeListPrintJob(core.GetProgramDocument(), core.listPath(), core.lineCount(), marked,
        [&core](PrintSurface& dc, size_t& position, size_t end, int row, int rows) {
            return core.PrintRows(dc, position, end, row, rows);
        });
}

} // namespace

void CShowView::OnFilePrint()
{
    RunListPrint(this, m_grid.selectionExists(), framework::toQString(m_core->listPath()),
        [this](bool selectionOnly) { return jobOf(*m_core, m_grid, selectionOnly); });
}

// True only for a completed print; the other results of the job all come back as false.
bool CShowView::PrintTo(QPrinter& printer, bool selectionOnly)
{
    return PrintListOn(printer, jobOf(*m_core, m_grid, selectionOnly), this, framework::toQString(m_core->listPath()))
        == ListingJobResult::Printed;
}

int CShowView::functionKeyLevel(int currentLevel) const
{
    return ListFocusLevel(currentLevel);
}

void CShowView::onFunctionKeyAction(int level, int key)
{
    const ListKeyOutcome out = ListFunctionKeyAction(level, key);
    framework::FunctionKeyBar& bar = framework::functionKeyBar();
    if (out.action == ListKeyOutcome::None)
        return;
    // Focus and key level are set before the action, because closing the window may end this view.
    // Of the actions left here, all but OpenReference close it.
    setFocus();
    if (out.level >= 0)
        bar.SetFKeyLevel(out.level);
    if (out.action == ListKeyOutcome::OpenReference)
        OpenReference();
    else
        CloseWindow();
}

} // namespace tarlon::lists
