/*
 * Shows a plan or a program structure as a read-only list whose rows are fetched from a core as
 * the grid paints them. The derived view builds its core in its constructor and hands it over with
 * setCore(), which must happen before OnInitialUpdate() opens it. The grid keeps only the line
 * count, caret and marking; painting, copying and printing all draw their text from the core. If
 * opening is cancelled the core is dropped, so later code has to test for it. Keys reach the
 * view's onKey() first and the grid afterwards.
 */
#include "lists/plans/PlanViews.h"

#include "document/CS5Doc.h"
#include "framework/CommandIds.h"
#include "framework/Texts.h"
#include "lists/plans/PlanDialogs.h"
#include "printing/ListingPrinter.h"
#include "printing/PrinterSurface.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMetaObject>
#include <QPrinter>
#include <QVBoxLayout>

namespace tarlon::lists {

namespace {

constexpr int kClose = 15053;
constexpr int kTopLine = 15062;
constexpr int kBottomLine = 15063;
constexpr int kSaveAsFirst = 15460;
constexpr int kSaveAsLast = 15464;

} // namespace

// A key the view takes stops here; any other gets the grid's normal handling.
void PlanGridWidget::keyPressEvent(QKeyEvent* event)
{
    if (onKey && onKey(event->key())) {
        event->accept();
        return;
    }
    editor::LineGridWidget::keyPressEvent(event);
}

PlanListView::PlanListView(PlanDoc* document, uint32_t choiceTemplate, QWidget* parent)
    : View(document, parent)
    , m_host(std::make_unique<WindowListHost>(this, choiceTemplate))
{
    m_grid.setInsertMode(true);
    m_grid.setReadOnly(true);
    m_grid.setColumns(80, 0);
    m_widget = new PlanGridWidget(m_grid, [this](int line) { return rowAt(line); }, this);
    m_widget->setObjectName(QStringLiteral("grid"));
    // onKey() is pure virtual here, which is fine because the call is made only on a key press,
    // when the derived view is complete.
    m_widget->onKey = [this](int key) { return onKey(key); };
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_widget);
    // Focus given to the view goes to the grid, where the keys are handled.
    setFocusProxy(m_widget);
    addCommands();
    framework::addFunctionKeyCommands(commands(), *this);
}

PlanListView::~PlanListView()
{
    // Closes the core while the host still exists; m_host is declared before m_core and therefore
    // destroyed after it. After a cancelled opening there is no core, and so nothing is closed.
    if (m_core)
        m_core->Close();
}

void PlanListView::setCore(std::unique_ptr<ListViewCore> core)
{
    m_core = std::move(core);
}

QSize PlanListView::sizeHint() const
{
    return QSize(m_widget->cellWidth() * 82, m_widget->lineHeight() * 24);
}

void PlanListView::OnInitialUpdate()
{
    if (!m_core->Open()) {
        // Cancelled: the window closes again once it shows, and writes
        // nothing.
        m_core.reset();
        // Queued because the window is still being set up by the caller; the call is dropped if
        // the view is deleted first.
        QMetaObject::invokeMethod(this, [this] { CloseWindow(); }, Qt::QueuedConnection);
        return;
    }
    // The count is capped while still a size_t, so that the conversion to int cannot overflow.
    m_grid.SetLineCount(int(std::min<size_t>(m_core->lineCount(), size_t(AssignmentPlan::kNoLimit))));
    m_widget->gridChanged();
    QMetaObject::invokeMethod(this, [this] { setFocus(); }, Qt::QueuedConnection);
}

editor::RowView PlanListView::rowAt(int line) const
{
    editor::RowView row;
    // The grid may ask for rows outside the list or after a cancelled opening; it gets an empty
    // row.
    if (!m_core || line < 0 || size_t(line) >= m_core->lineCount())
        return row;
    row.text = m_core->lineText(size_t(line));
    for (int start : m_core->fieldStarts())
        if (start != 255)
            row.fieldStarts.push_back(start);
    row.fieldKinds = m_core->fieldColours(size_t(line));
    return row;
}

// The caret keeps its column; the widget must be told, as it does not change the grid itself here.
void PlanListView::goToLine(int line)
{
    m_grid.GotoPos(line, m_grid.caretColumn());
    m_widget->gridChanged();
}

void PlanListView::addCommands()
{
    framework::CommandTable& table = commands();
    table.add(framework::command::kEditCopy, [this] { CopySelection(); }, [this] { return m_grid.selectionExists(); });
    table.add(framework::command::kFilePrint, [this] { OnFilePrint(); }, [this] { return m_core != nullptr; });
    table.add(kClose, [this] {
        framework::FunctionKeyBar& bar = framework::functionKeyBar();
        // The key bar is shared by the windows, so its level is set back before this one closes,
        // and only if the bar is visible and a level is given (not negative).
        if (bar.IsFKeyBarVisible()) {
            const int level = ListCloseLevel(bar.GetFKeyLevel());
            if (level >= 0)
                bar.SetFKeyLevel(level);
        }
        CloseWindow();
    });
    table.add(kTopLine, [this] { goToLine(m_grid.topLine()); });
    table.add(kBottomLine, [this] { goToLine(m_grid.lastVisibleLine()); });
    // Saving is registered with an empty action and a condition that is always false, so these
    // commands stay disabled in a list window.
    auto never = [] { return false; };
    table.add(framework::command::kFileSave, [] {}, never);
    for (int id = kSaveAsFirst; id <= kSaveAsLast; ++id)
        table.add(id, [] {}, never);
}

void PlanListView::CopySelection()
{
    if (!m_core || !m_grid.selectionExists())
        return;
    // Only line numbers are passed on, so the columns where the marking starts and ends have no
    // effect.
    const std::string text = m_core->clipboardText(m_grid.selectionStart().line, m_grid.selectionEnd().line);
    QApplication::clipboard()->setText(framework::toQString(text));
}

void PlanListView::CloseWindow()
{
    // Closes the nearest frame above the view and returns at once, as closing may delete the view.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* frame = qobject_cast<framework::ChildFrame*>(w)) {
            frame->close();
            return;
        }
}

namespace {

// The job keeps a reference to the core and must be run while the view still has it. Without a
// marking no range is set, even if selectionOnly is asked for.
ListPrintJob jobOf(ListViewCore& core, const editor::LineGrid& grid, bool selectionOnly)
{
    std::optional<std::pair<int, int>> marked;
    if (selectionOnly && grid.selectionExists())
        marked = std::pair { grid.selectionStart().line, grid.selectionEnd().line };
    return MakeListPrintJob(core.program(), core.listPath(), core.lineCount(), marked,
        [&core](PrintSurface& dc, size_t& position, size_t end, int row, int rows) {
            return core.printRows(dc, position, end, row, rows);
        });
}

} // namespace

void PlanListView::OnFilePrint()
{
    if (!m_core)
        return;
    // The job is built in the callback because only then is it known whether just the marked lines
    // are wanted.
    RunListPrint(this, m_grid.selectionExists(), framework::toQString(m_core->listPath()),
        [this](bool selectionOnly) { return jobOf(*m_core, m_grid, selectionOnly); });
}

bool PlanListView::PrintTo(QPrinter& printer, bool selectionOnly)
{
    if (!m_core)
        return false;
    return PrintListOn(printer, jobOf(*m_core, m_grid, selectionOnly), this, framework::toQString(m_core->listPath()))
        == ListingJobResult::Printed;
}

int PlanListView::functionKeyLevel(int currentLevel) const
{
    return ListFocusLevel(currentLevel);
}

void PlanListView::onFunctionKeyAction(int level, int key)
{
    // A key without an action leaves the focus and the key level alone. Closing comes last because
    // the view may not survive it.
    const ListKeyOutcome out = ListFunctionKeyAction(level, key);
    if (out.action == ListKeyOutcome::None)
        return;
    setFocus();
    if (out.level >= 0)
        framework::functionKeyBar().SetFKeyLevel(out.level);
    if (out.action == ListKeyOutcome::Close)
        CloseWindow();
}

CBelgView::CBelgView(CBelgDoc* document, PlanSettings settings, QWidget* parent)
    : PlanListView(document, CListFileDlg::kPlanTemplate, parent)
{
    // The program is read from the document here, so it must be bound before the view is made.
    setCore(std::make_unique<BelgViewCore>(document->boundProgram(), host(), settings));
}

bool CBelgView::onKey(int key)
{
    // Qt's codes for the letter keys equal the capital letters, so the test holds with or without
    // Shift.
    if (key < 'A' || key > 'Z')
        return false;
    const int line = belg().jumpLineOfKey(char(key));
    // No line to jump to: the key of an area is still taken and the caret stays, while other
    // letters go on to the grid.
    if (line < 0)
        return AssignmentPlan::areaOfJumpKey(char(key)) >= 0;
    goToLine(line);
    return true;
}

CPapView::CPapView(CPapDoc* document, StructureSettings settings, QWidget* parent)
    : PlanListView(document, CListFileDlg::kStructureTemplate, parent)
{
    setCore(std::make_unique<PapViewCore>(document->boundProgram(), host(), settings));
}

bool CPapView::onKey(int key)
{
    // These keys are taken without any action, which keeps them from the grid.
    return key == Qt::Key_S || key == Qt::Key_Z || key == Qt::Key_F4;
}

} // namespace tarlon::lists
