// The block directory window.

#include "directory/DirectoryView.h"

#include "blocks/AppContext.h"
#include "blocks/BlockNames.h"
#include "directory/core/AddOnCommands.h"
#include "services/DiagnosisCommand.h"
#include "directory/core/BlockDelete.h"
#include "directory/core/BlockOrder.h"
#include "directory/core/ChangeJump.h"
#include "directory/core/DirectoryRules.h"
#include "directory/core/BlockRename.h"
#include "directory/core/DirectorySearch.h"
#include "directory/core/FunctionKeys.h"
#include "directory/core/ParameterBlocks.h"
#include "directory/core/ProgramArchive.h"
#include "program/ProgramDoc.h"
#include "program/ReferenceProgram.h"
#include "blocks/BlockTypes.h"
#include "directory/PrinterJob.h"
#include "directory/WindowTransferHost.h"
#include "program/ProgramTransfers.h"
#include "directory/core/BlockPrinting.h"
#include "directory/core/StlSource.h"
#include "directory/core/SymbolComments.h"
#include "directory/core/SystemDataCommand.h"
#include "framework/FileDialogs.h"
#include "framework/FindReplaceDlg.h"
#include "framework/FrozenColumnsView.h"
#include "framework/YesNoCancelDlg.h"
#include "framework/Texts.h"
#include "program/CompareCommand.h"
#include "services/ListWindows.h"
#include "settings/ProfileSettings.h"
#include "stl/Engine.h"

#include <QApplication>

#include <filesystem>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPrintDialog>
#include <QPrinter>
#include <QToolBar>
#include <QToolButton>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tarlon::directory {

namespace {
constexpr int kBlockStatusCommand = 15200; // the block status of the editor
constexpr uint32_t kInsertPaneText = 20660; // the frame's "INS"

// The find dialog and the question beside a match, as windows.
class WindowSearchHost : public BlockSearchHost
{
public:
    // The parent is only borrowed; DirectoryView makes this host with itself as parent and owns
    // it, so the pointer stays good as long as the host is used.
    explicit WindowSearchHost(QWidget* parent)
        : m_parent(parent)
    {
    }

    // The dialog works on its own copies. They go back into values only after OK, so a cancelled
    // dialog leaves the caller's texts and options as they were, and the false return tells the
    // caller to stop.
    bool runFindDialog(FindDialogValues& values) override
    {
        framework::CFindReplaceDlg dialog(m_parent, values.replace ? 1 : 0);
        dialog.m_searchText = values.searchText;
        dialog.m_replaceText = values.replaceText;
        std::copy(std::begin(values.options), std::end(values.options), dialog.m_options.begin());
        dialog.m_direction = values.startChoice;
        dialog.SetScope(uint16_t(values.scope));
        if (dialog.DoModal() != framework::answer::kOk)
            return false;
        values.searchText = dialog.m_searchText;
        values.replaceText = dialog.m_replaceText;
        std::copy(dialog.m_options.begin(), dialog.m_options.end(), std::begin(values.options));
        // A negative direction is stored as 0, so the caller gets a start choice that is zero or
        // above.
        values.startChoice = std::max(0, dialog.m_direction);
        return true;
    }

    // Puts the argument in place of the first "%1" of the loaded text and shows the question at
    // the rectangle kept in the STL search state. The answer is 2 for yes, 1 for no and 0 for
    // anything else, closing the dialog included. A caption id of 0 keeps the dialog's own button
    // text.
    int askAtMatch(int32_t textId, const std::string& argument, uint32_t yesCaption, uint32_t noCaption) override
    {
        framework::CYesNoCancelDlg question(m_parent);
        std::string text = framework::loadString(uint32_t(textId));
        if (const size_t at = text.find("%1"); at != std::string::npos)
            text.replace(at, 2, argument);
        question.m_text = text;
        if (yesCaption)
            question.m_yesCaption = framework::loadString(yesCaption);
        if (noCaption)
            question.m_noCaption = framework::loadString(noCaption);
        question.SetPlaceRect(stl::searchState().placeRect);
        switch (question.DoModal()) {
        case framework::answer::kYes:
            return 2;
        case framework::answer::kNo:
            return 1;
        default:
            return 0;
        }
    }

private:
    QWidget* m_parent;
};

} // namespace

DirectoryView::DirectoryView(ProgramDoc* document, QWidget* parent)
    : View(document, parent)
    , m_rows(document->program(),
          directoryEnvironment().loadFilter ? directoryEnvironment().loadFilter() : kDefaultFilter)
    , m_model(m_rows, this)
    , m_selection(m_rows)
    , m_table(new framework::FrozenColumnsView(2, this))
{
    setObjectName(QStringLiteral("blockDirectory"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The default dialogs and hosts are owned by the unique pointers, while the commands go
    // through the plain pointers beside them. Another implementation can so take a default's place
    // without a change to the commands; whoever puts one in keeps the ownership.
    m_ownDialogs = std::make_unique<WindowParameterDialogs>(this);
    m_ownQuestions = std::make_unique<WindowBlockQuestions>(this);
    m_dialogs = m_ownDialogs.get();
    m_ownSystemDataHost = std::make_unique<WindowSystemDataHost>(this);
    m_systemDataHost = m_ownSystemDataHost.get();
    m_ownOrderHost = std::make_unique<WindowBlockOrderHost>(this);
    m_orderHost = m_ownOrderHost.get();
    // One object answers the name, rename and delete questions, since WindowBlockQuestions
    // implements the three interfaces; hence the same pointer three times.
    setQuestions(m_ownQuestions.get(), m_ownQuestions.get(), m_ownQuestions.get());
    buildBar();
    layout->addWidget(m_bar);
    layout->addWidget(m_table);
    m_table->setModel(&m_model);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The table's selection shows just the current row. Which blocks a command works on is kept as
    // marks in m_rows, so several blocks can be marked although the view selects a single row.
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 4);
    m_table->horizontalHeader()->setSectionsMovable(false);
    m_table->horizontalHeader()->setStretchLastSection(true);
    // The table's own sorting stays off because the header click below calls the model's sort
    // itself. It has to note the current block before the sort and find it again afterwards, which
    // the built-in sorting would leave out.
    m_table->setSortingEnabled(false);
    m_table->horizontalHeader()->setSectionsClickable(true);
    m_table->horizontalHeader()->setSortIndicatorShown(true);
    // Section -1 shows no arrow: at the start no column has been chosen for sorting.
    m_table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_table->setFont(QFont(QStringLiteral("Monospace")));
    // The current row grey, the current cell navy.
    m_table->setStyleSheet(QStringLiteral(
        "QTableView { selection-background-color: rgb(192,192,192); selection-color: black; }"));
    // With the filter on the table, eventFilter sees Return, Space, Ctrl+Home and typed characters
    // before the table does and can keep them from it.
    m_table->installEventFilter(this);

    // Sorts by the clicked column and keeps the current block current. The key is copied before
    // the sort, because the row number means another block afterwards. A first click on a column
    // sorts ascending, a second descending, a third ascending again, as descending is chosen only
    // when the same column is now ascending. If the block has no row any more, row 0 becomes
    // current.
    connect(m_table->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        const std::optional<size_t> row = currentRow();
        const BlockKey* key = row ? m_rows.GetRowKey(*row) : nullptr;
        const BlockKey remembered = key ? *key : BlockKey {};
        const bool again = m_rows.sortColumn() && int(*m_rows.sortColumn()) == section;
        const bool descending = again && !m_rows.sortDescending();
        m_model.sort(section, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
        m_table->horizontalHeader()->setSortIndicator(section, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
        if (key)
            setCurrentRow(m_rows.GetRowOfKey(remembered).value_or(0));
    });
    // A click turns the block's mark over, then repaints that one mark and brings the bar up to
    // date, since the length panes are worked out from the key list.
    connect(m_table, &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (!index.isValid())
            return;
        m_rows.toggleSelection(size_t(index.row()));
        m_model.markChanged(index.row());
        updateBar();
    });
    // A double click opens the block and leaves its mark as it was before
    // the click that began it.
    connect(m_table, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (!index.isValid())
            return;
        m_rows.toggleSelection(size_t(index.row()));
        m_model.markChanged(index.row());
        updateBar();
        openCurrent();
    });
    addCommands();
    framework::addFunctionKeyCommands(commands(), *this);
}

int DirectoryView::functionKeyLevel(int) const
{
    // The level asked for is ignored: the start level depends on nothing but whether the program
    // is in S7 mode.
    return DirectoryStartLevel(program().program().s7Mode);
}

// DirectoryFunctionKey decides from the level, the key and the bar's entry what is to happen; this
// method carries the outcome out. The level is read once at the start, so the decision and the
// entry belong to the same level even though the bar may be switched right after. Closing the
// window comes last, because the steps before it still use the view and its program.
void DirectoryView::onFunctionKey(int key)
{
    framework::FunctionKeyBar& bar = framework::functionKeyBar();
    const int level = bar.GetFKeyLevel();
    m_table->setFocus();
    const FKeyOutcome outcome = DirectoryFunctionKey(level, key, bar.entry(level, key), bar.IsStatusRunning());
    if (outcome.level)
        bar.SetFKeyLevel(*outcome.level);
    if (outcome.openByNameMode)
        OpenBlockByName(program(), *outcome.openByNameMode, currentKey(), *m_names);
    if (outcome.codeBlockStatus) {
        const BlockKey* current = currentKey();
        CS5Doc& doc = program().program();
        // The block status needs a code block as the current row; for another type, or with no
        // row, nothing happens. Offline, a message is shown instead.
        if (current && IsCodeBlockType(current->type, doc.s7Mode)) {
            if (!doc.IsOnline()) {
                appContext().ShowMessageId(msg::kStatusNeedsPlc);
            } else {
                // The order of the two posts matters: the block has to be opened first, so that
                // the status command that follows finds its editor.
                bar.PostFrameCommand(cmd::kOpenBlock);
                bar.PostFrameCommand(kBlockStatusCommand);
            }
        }
    }
    // The posted commands run after this one, when the window may be gone.
    for (int id : outcome.posts)
        bar.PostFrameCommand(id);
    if (outcome.closeWindow)
        for (QWidget* w = parentWidget(); w; w = w->parentWidget())
            if (auto* frame = qobject_cast<QMdiSubWindow*>(w)) {
                // The sub-window around the view is found by walking up the parents, as the view
                // need not be its direct child. The loop ends right after the close and does not
                // touch the widget chain again.
                frame->close();
                break;
            }
}

DirectoryView::~DirectoryView() = default;

QSize DirectoryView::sizeHint() const
{
    return { 720, 420 };
}

// The cast relies on the constructor, which takes a ProgramDoc and hands it to View as its
// document. A view given another kind of document would break here.
ProgramDoc& DirectoryView::program() const { return *static_cast<ProgramDoc*>(GetDocument()); }

// The row of the table's current index, or none. The bounds test matters after the list has become
// shorter: an index beyond the rows would otherwise be used to look up a key that is gone.
std::optional<size_t> DirectoryView::currentRow() const
{
    const QModelIndex index = m_table->currentIndex();
    if (!index.isValid() || size_t(index.row()) >= m_rows.rowCount())
        return std::nullopt;
    return size_t(index.row());
}

// A row outside the list is ignored, so callers may pass 0 for an empty directory without a test
// of their own.
void DirectoryView::setCurrentRow(size_t row)
{
    if (row < m_rows.rowCount())
        m_table->setCurrentIndex(m_model.index(int(row), 0));
}

// The view takes no ownership: the questions must outlive it or be replaced first. None of them
// may be null, because the open, rename and delete commands dereference them without a test.
void DirectoryView::setQuestions(BlockNameQuestion* names, RenameQuestion* renames, DeleteQuestion* deletes)
{
    m_names = names;
    m_renames = renames;
    m_deletes = deletes;
}

// The pointer is meant for use at once. Code that sorts or reloads the rows, such as the header
// click and Refresh, copies the key first and looks its row up again afterwards.
const BlockKey* DirectoryView::currentKey() const
{
    const std::optional<size_t> row = currentRow();
    return row ? m_rows.GetRowKey(*row) : nullptr;
}

namespace {

// The filter buttons of the bar, 0 a separator, by mode.
constexpr int kS5Bar[] = { 15128, 15129, 15130, 15131, 15133, 15134, 15135, 40021, 0, 15132, 0, 15136 };
constexpr int kS7Bar[] = { 15128, 40010, 15130, 40004, 15133, 40008, 40006, 40021, 0, 15132, 0, 15136 };
constexpr int kPaneIds[] = { cmd::kPaneAllLength, cmd::kPanePlcLength, cmd::kPaneSelectedLength };

// The short text of a filter button: the type's name, else the pack's.
QString buttonLabel(int id)
{
    // Commands that filter by block type, paired with the type number whose name they show. An id
    // that is missing here, 15132 for example, gets an empty label, and buildFilterButtons then
    // takes the text from the command's tip.
    static const std::pair<int, int> types[] = { { 15128, 1 }, { 15129, 12 }, { 15130, 8 }, { 15131, 5 },
        { 15133, 16 }, { 15134, 4 }, { 15135, 2 }, { 40004, 244 }, { 40006, 250 }, { 40008, 253 }, { 40010, 247 } };
    for (const auto& [command, type] : types)
        if (command == id)
            return QString::fromStdString(BlockTypeName(type, type > 200 || id == 40010));
    return {};
}

} // namespace

void DirectoryView::buildBar()
{
    m_bar = new QToolBar(this);
    m_bar->setObjectName(QStringLiteral("directoryBar"));
    m_bar->setIconSize(QSize(16, 16));
    m_search = new QLineEdit(m_bar);
    m_search->setObjectName(QStringLiteral("directorySearch"));
    m_search->setFixedWidth(100);
    m_search->setToolTip(framework::loadQString(cmd::kFindTyped));
    // The same filter that watches the table watches this field, so that Return and Escape lead
    // back to the table and typing searches as it goes.
    m_search->installEventFilter(this);
    m_bar->addWidget(m_search);
    m_bar->addSeparator();
    // The filter buttons follow the program's mode, known once it is open.
    m_filterBox = new QWidget(m_bar);
    auto* filters = new QHBoxLayout(m_filterBox);
    filters->setContentsMargins(0, 0, 0, 0);
    filters->setSpacing(2);
    m_bar->addWidget(m_filterBox);
    // This first call uses the mode the program has while the view is being built. OnInitialUpdate
    // calls it again, and the buttons are made anew only if the mode has changed since.
    buildFilterButtons();
    m_bar->addSeparator();
    auto* length = new QToolButton(m_bar);
    length->setObjectName(QString::number(cmd::kSelectionLength));
    length->setText(QStringLiteral("\u03a3"));
    length->setToolTip(framework::loadQString(cmd::kSelectionLength));
    connect(length, &QToolButton::clicked, this, [this] { onCommand(cmd::kSelectionLength); });
    m_bar->addWidget(length);
    // The empty widget takes up the free width and so pushes the length panes to the right end of
    // the bar.
    auto* spacer = new QWidget(m_bar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_bar->addWidget(spacer);
    for (size_t i = 0; i < m_panes.size(); ++i) {
        m_panes[i] = new QLabel(m_bar);
        // The panes and the filter buttons carry their command id as object name, so they can be
        // found by number from outside.
        m_panes[i]->setObjectName(QString::number(kPaneIds[i]));
        m_panes[i]->setToolTip(framework::loadQString(uint32_t(kPaneIds[i])));
        m_panes[i]->setMinimumWidth(70);
        m_panes[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_panes[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        m_bar->addWidget(m_panes[i]);
    }
}

// Fills the box with the buttons of the program's mode. With buttons present and the mode
// unchanged it returns at once, which makes repeated calls cheap. Otherwise the list is emptied
// before the widgets are deleted, so m_filterButtons holds no pointer to a deleted button.
void DirectoryView::buildFilterButtons()
{
    const bool s7 = program().program().s7Mode;
    if (!m_filterButtons.empty() && m_filterS7 == s7)
        return;
    m_filterS7 = s7;
    m_filterButtons.clear();
    QLayout* filters = m_filterBox->layout();
    // takeAt hands the layout item over to the caller but leaves its widget with the box, so both
    // have to be deleted. Taking index 0 again and again works because the remaining items move
    // up.
    while (QLayoutItem* item = filters->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (int id : s7 ? std::span<const int>(kS7Bar) : std::span<const int>(kS5Bar)) {
        if (id == 0) {
            auto* line = new QFrame(m_filterBox);
            line->setFrameShape(QFrame::VLine);
            filters->addWidget(line);
            continue;
        }
        auto* button = new QToolButton(m_filterBox);
        button->setObjectName(QString::number(id));
        button->setCheckable(true);
        button->setAutoRaise(true);
        const QString tip = framework::loadQString(uint32_t(id));
        const QString label = buttonLabel(id);
        // The tip text may have several lines: the last serves as label when the type has no name,
        // the first is the tooltip. For "Long text\nShort" that gives the label "Short" and the
        // tooltip "Long text"; a text of one line serves as both.
        button->setText(label.isEmpty() ? tip.section(QLatin1Char('\n'), -1) : label);
        button->setToolTip(tip.section(QLatin1Char('\n'), 0, 0));
        // The id is captured by value, as the loop variable is gone when the button is clicked.
        // The click goes through onCommand, so a button and a menu entry with the same id do the
        // same thing.
        connect(button, &QToolButton::clicked, this, [this, id] { onCommand(id); });
        filters->addWidget(button);
        m_filterButtons.emplace_back(id, button);
    }
}

// The result has three cases: a null QString when the pane is not the directory's, an empty but
// non-null one when it is to be blank, and otherwise the text. A caller must test isNull, not
// isEmpty, to tell the first two apart.
QString DirectoryView::statusPaneText(int paneId) const
{
    CS5Doc& doc = program().program();
    const std::optional<std::string> text
        = DirectoryPaneText(paneId, doc.GetKeyList(), doc.s7Mode, framework::loadString(kInsertPaneText));
    if (!text)
        return {};
    // An empty pane, not the frame's own text.
    return text->empty() ? QString("") : QString::fromStdString(*text);
}

QString DirectoryView::paneText(int paneId) const
{
    CS5Doc& doc = program().program();
    return QString::fromStdString(LengthPaneText(paneId, doc.GetKeyList(), doc.s7Mode));
}

// The check marks come from the command table's own rules rather than from the filter directly, so
// buttons and commands cannot disagree. It has to be called after a change of marks, filter or key
// list, because nothing here watches them.
void DirectoryView::updateBar()
{
    for (auto& [id, button] : m_filterButtons) {
        framework::CommandState state;
        onUpdateCommand(id, state);
        button->setChecked(state.checked.value_or(false));
    }
    for (size_t i = 0; i < m_panes.size(); ++i)
        m_panes[i]->setText(paneText(kPaneIds[i]));
}

// Goes to the row that matches the typed text; without a match the current row stays. The focus
// then returns to the field with the caret at the end. That also takes away a selection of the
// text, so the next character is added to the search instead of replacing it.
void DirectoryView::findTyped()
{
    if (const std::optional<size_t> row = FindTypedRow(m_rows, framework::fromQString(m_search->text())))
        m_table->setCurrentIndex(m_model.index(int(*row), 0));
    m_search->setFocus();
    m_search->setCursorPosition(int(m_search->text().size()));
}

namespace {
constexpr int kOpenCrossReference = 15031;
} // namespace

// Adds the window's commands: for each an action, then optionally a rule for when it is enabled
// and one for its check mark. The lambdas outlive this method, so they capture local helpers and
// ids by value. Programs, hosts and dialogs are fetched when a command runs, so one that is
// exchanged later takes effect without the table being built again.
void DirectoryView::addCommands()
{
    framework::CommandTable& table = commands();
    table.add(cmd::kGoToSearch, [this] {
        m_search->setFocus();
        m_search->selectAll();
    });
    table.add(cmd::kFindTyped, [this] { findTyped(); }, [this] { return m_search->hasFocus(); });
    table.add(cmd::kSelectionLength, [this] { appContext().SetStatusText(SelectionLengthText(m_rows)); });
    auto unlocked = [](int accessClass) { return [accessClass] { return !AccessLocked(accessClass); }; };
    auto notBusy = [] { return !appContext().IsBusy(); };
    // The program's cross-reference list.
    auto listAllowed = [this, notBusy] {
        // The list, plan and structure commands share these conditions: the bar's entry is on, no
        // status is running, no list is being prepared, the access class is open and the
        // application is not busy. Each of the three commands tests its own window service first,
        // as that pointer can be null.
        framework::FunctionKeyBar& bar = framework::functionKeyBar();
        return (bar.GetFKeyState(0, 2) & 1) && !bar.IsStatusRunning() && !program().program().listInPreparation
            && !AccessLocked(1) && notBusy();
    };
    table.add(
        kOpenCrossReference, [this] { shell::listWindows()->OpenShowWindow(program().program()); },
        [listAllowed] { return shell::listWindows() && listAllowed(); });
    // The assignment plan and the program structure.
    table.add(
        shell::list_command::kOpenPlan, [this] { shell::planWindows()->OpenBelgWindow(program().program()); },
        [listAllowed] { return shell::planWindows() && listAllowed(); });
    table.add(
        shell::list_command::kOpenStructure, [this] { shell::planWindows()->OpenPapWindow(program().program()); },
        [listAllowed] { return shell::planWindows() && listAllowed(); });
    table.add(cmd::kOpenByName, [this] { OpenBlockByName(program(), 0, currentKey(), *m_names); }, unlocked(16));
    table.add(
        cmd::kRenameBlock,
        [this] {
            // The key is looked up when the command runs. An empty directory has no current key,
            // and then nothing is asked.
            if (const BlockKey* key = currentKey())
                RenameBlock(program(), *key, *m_renames, m_renameWithComment);
        },
        [notBusy] { return !AccessLocked(16) && notBusy(); });
    table.add(
        cmd::kDeleteBlocks, [this] { DeleteSelectedBlocks(program(), m_deleteOptions, *m_deletes); },
        [notBusy] { return !AccessLocked(16) && notBusy(); });
    auto s5NotBusy = [this, notBusy] { return !program().program().s7Mode && notBusy(); };
    for (int id : { cmd::kDb1Parameters, cmd::kDx0FirstParameters, cmd::kDx0SecondParameters })
        table.add(id, [this, id] { RunParameterCommand(program(), id, *m_dialogs); }, s5NotBusy);
    // STL source files: S7 mode, programs not locked, no offline editor
    // with changes the file would miss.
    auto sourceAllowed = [this] {
        // The source commands work on the program's blocks, not on an editor's unsaved text.
        // Offline, a modified editor therefore disables them; online, that test is skipped.
        ProgramDoc& doc = program();
        return doc.program().s7Mode && !AccessLocked(16)
            && (doc.program().IsOnline() || !programEditors().anyEditorModified(doc));
    };
    table.add(cmd::kSymbolCommentsIntoBlocks, [this] { CopySymbolCommentsIntoBlocks(program()); }, [this] {
        ProgramDoc& doc = program();
        return !AccessLocked(16) && (doc.program().IsOnline() || !programEditors().anyEditorModified(doc));
    });
    // Whole programs and selected blocks into a target.
    auto storeAllowed = [notBusy] { return !AccessLocked(1) && notBusy(); };
    // Five consecutive command ids, one for each target. SaveProgramTo is given the id less 10, so
    // this loop holds only as long as the two number ranges keep that distance.
    for (int id = cmd::kSaveProgramTo; id <= cmd::kSaveProgramTo + 4; ++id)
        table.add(id, [this, id] { SaveProgramTo(program(), id - 10, transferHost()); }, storeAllowed);
    auto transferAllowed = [notBusy] { return !AccessLocked(16) && notBusy(); };
    for (int id : { cmd::kTransferTo, cmd::kTransferTo + 1, cmd::kTransferTo + 2, cmd::kTransferTo + 3,
             cmd::kTransferAsk })
        table.add(id, [this, id] {
            // With no block marked, the block of the current row goes.
            m_selection.selectCurrentWhenNone(currentRow());
            m_model.marksChanged();
            TransferBlocks(program(), id, transferHost(), {}, nullptr);
        }, transferAllowed);
    // Compare with and rewire into another program.
    for (int id = compare::cmd::kCompareWithFile; id <= compare::cmd::kCompareWithEmulator; ++id)
        table.add(id, [this, id] { runCompareCommand(id); }, [id] { return compare::IsCompareCommandAvailable(id); });
    for (int id = compare::cmd::kRewireIntoFile; id <= compare::cmd::kRewireIntoEmulator; ++id)
        table.add(id, [this, id] { runCompareCommand(id); }, [id] { return compare::IsCompareCommandAvailable(id); });
    // Find and replace across the selected blocks.
    table.add(cmd::kFindInBlocks, [this] { RunFindInBlocks(program(), searchHost()); }, notBusy);
    table.add(cmd::kReplaceInBlocks, [this] { RunReplaceInBlocks(program(), searchHost()); }, transferAllowed);
    table.add(kArchiveProgram, [this] { ArchiveProgram(program()); });
    for (int id : addon_command::kAll)
        table.add(id, [this, id] { RunAddOnCommand(program(), id); }, [] { return AddOnCommandEnabled(); });
    table.add(cmd::kPrintBlocks, [this] { printBlocks(false); });
    table.add(cmd::kPrintBlockList, [this] { printBlocks(true); });
    table.add(cmd::kExportStlSource, [this] { exportSource(); }, sourceAllowed);
    table.add(cmd::kImportStlSource, [this] { importSource(); }, sourceAllowed);
    for (int id : { cmd::kDb254Restart, cmd::kDb254Interrupts, cmd::kDb254Cycle, cmd::kDb254Inputs,
             cmd::kDb254Errors })
        table.add(id, [this, id] { RunDb254Command(program(), id, *m_dialogs); });
    table.add(cmd::kSdb0, [this] { RunSdb0Command(program(), *m_systemDataHost); },
        [this, notBusy] { return program().program().s7Mode && notBusy(); });
    // The actual values of S7 data blocks in their listings ("Aktualwert
    // zeigen"): the next listing shows them.
    table.add(
        cmd::kShowActualValues,
        [] {
            // The setting and the STL engine each hold this switch and must change together. The
            // engine's value is taken from the setting just turned over, so the check mark, which
            // reads the setting, matches what the engine does.
            shell::theSettings.showActualValues = shell::theSettings.showActualValues ? 0 : 1;
            stl::engine().showActualValues = shell::theSettings.showActualValues != 0;
        },
        [this] { return program().program().s7Mode; }, [] { return shell::theSettings.showActualValues != 0; });
    // "Referenzdatei verwenden".
    auto referenceHost = [] {
        // The function that supplies the host may be missing and may itself return null; both end
        // up as null here, and the action and rules below test for it.
        return programEnvironment().referenceHost ? programEnvironment().referenceHost() : nullptr;
    };
    table.add(
        cmd::kUseReference,
        [referenceHost] {
            if (ReferenceHost* host = referenceHost())
                ToggleUseReference(*host);
        },
        [referenceHost] { return referenceHost() && !AccessLocked(4); },
        [referenceHost] {
            ReferenceHost* host = referenceHost();
            return host && host->usingReference();
        });
    table.add(cmd::kBlockOrder, [this] { RunBlockOrderCommand(program(), *m_orderHost); });
    // Called at this point so that the commands added above are already in the table:
    // addFrameCommandRules leaves those their own rules and fills in only ids that are still
    // absent.
    addFrameCommandRules();
    table.add(cmd::kRebuildRows, [this] { Refresh(1); });
    table.add(
        diagnostics::kOnlineDiagnosisCommand,
        [this] { diagnostics::RunDiagnosis(&program().program(), std::nullopt); },
        [] { return diagnostics::IsDiagnosisAllowed(); });
    table.add(cmd::kOpenBlock, [this] { openCurrent(); });
    for (int id : { cmd::kToggleRow, cmd::kDeselectAll, cmd::kSelectAll, cmd::kSelectRowType, cmd::kDeselectComments,
             cmd::kSelectComments, cmd::kDeselectPlcTypes, cmd::kSelectPlcTypes, cmd::kSwapSelection })
        table.add(id, [this, id] { runSelection(id); });
    for (int id : FilterCommands()) {
        const int bit = *FilterBitOfCommand(id);
        // The bit is worked out once per command and captured, so the action and the check mark
        // refer to the same bit of the filter. The empty second argument gives the command no rule
        // of its own for being enabled.
        table.add(
            id, [this, bit] { toggleFilter(bit); }, {}, [this, bit] { return (m_rows.filter() >> bit) & 1; });
    }
}

void DirectoryView::addFrameCommandRules()
{
    // Collects afresh what the rules depend on each time a rule is asked, so no rule works with an
    // old state. The rules themselves are in DirectoryCommandEnabled, which gets the facts as
    // plain values.
    auto state = [this] {
        ProgramDoc& doc = program();
        DirectoryRuleState s;
        s.busy = appContext().IsBusy();
        framework::FunctionKeyBar& bar = framework::functionKeyBar();
        s.statusRunning = bar.IsStatusRunning();
        s.saveSlot = bar.GetFKeyState(0, kSaveStateSlot);
        s.jobRunning = doc.IsJobRunning();
        s.online = doc.program().IsOnline();
        // The editors of other open programs count too: one online program with an open editor is
        // enough, whether or not it is the one shown here.
        for (ProgramDoc* other : ProgramDoc::openDocuments())
            if (other->program().IsOnline() && programEditors().hasEditors(*other))
                s.onlineEditorOpen = true;
        ChangeJumpHost* changes = directoryEnvironment().changeHost ? directoryEnvironment().changeHost() : nullptr;
        // Without a change host there is nothing to undo or redo, so both count as empty. The
        // argument picks the side: false for undo, true for redo.
        s.undoEmpty = !changes || !changes->newestChange(false);
        s.redoEmpty = !changes || !changes->newestChange(true);
        s.locked = [](int accessClass) { return AccessLocked(accessClass); };
        return s;
    };
    framework::CommandTable& table = commands();
    for (int id : RuledDirectoryCommands()) {
        // An id for which DirectoryCommandEnabled has no answer counts as disabled.
        auto rule = [id, state] { return DirectoryCommandEnabled(id, state()).value_or(false); };
        // Undo and redo are carried out by the directory itself, so they get an action with the
        // rule. The host is fetched again when the command runs, as it may have gone since the
        // rule was asked.
        if (id == cmd::kUndo || id == cmd::kRedo) {
            table.add(id, [this, id] {
                if (ChangeJumpHost* changes
                    = directoryEnvironment().changeHost ? directoryEnvironment().changeHost() : nullptr)
                    JumpToNewestChange(program(), id == cmd::kRedo, *changes);
            }, rule);
        } else if (!table.has(id)) {
            // Carried out by the frame or the application.
            table.addRule(id, rule);
        }
    }
}

namespace {

constexpr uint32_t kSourceFilter = 10100;

std::optional<std::string> chooseSource(QWidget* parent, const CS5Doc& doc, bool saving)
{
    framework::FileDialogRequest request;
    request.saving = saving;
    request.filter = framework::loadString(kSourceFilter);
    request.defaultExtension = "ASC";
    // The dialog starts in the program's folder. A path without a folder part, as a bare file name
    // has, leaves the request's folder as it is.
    const std::filesystem::path path(doc.GetPathName());
    if (path.has_parent_path())
        request.folder = path.parent_path().string();
    return framework::chooseFile(parent, request);
}

} // namespace

// The environment's host comes first. If there is none, or it returns null, the view makes its own
// window host on first use and keeps it, so later calls return the same object.
TransferHost& DirectoryView::transferHost()
{
    if (directoryEnvironment().transferHost)
        if (TransferHost* host = directoryEnvironment().transferHost())
            return *host;
    if (!m_ownTransferHost)
        m_ownTransferHost = std::make_unique<WindowTransferHost>(this);
    return *m_ownTransferHost;
}

void DirectoryView::runCompareCommand(int id)
{
    // The row is noted by number, not by key, because the command may change the program's blocks.
    // Afterwards it is held within the list: row 9 with six rows left becomes row 5. An empty list
    // is left alone, and so is the row after a plain compare.
    const std::optional<size_t> current = currentRow();
    compare::RunInstalledCompareCommand(program(), id, transferHost(), this);
    // The rewiring puts the current cell back where it was.
    if (compare::IsRewireCommand(id) && m_model.rowCount() > 0)
        setCurrentRow(std::min(current.value_or(0), size_t(m_model.rowCount() - 1)));
}

BlockSearchHost& DirectoryView::searchHost()
{
    // A host set for the view takes precedence; otherwise the window host is made on first use and
    // kept with the view.
    if (m_searchHost)
        return *m_searchHost;
    if (!m_ownSearchHost)
        m_ownSearchHost = std::make_unique<WindowSearchHost>(this);
    return *m_ownSearchHost;
}

void DirectoryView::printBlocks(bool list)
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    // The dialog offers neither a page range nor a selection: what is printed follows from the
    // command, either the block list or the marked blocks.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The job uses the printer by reference and is declared after it, so it is destroyed first.
    PrinterJob job(printer, &program().program());
    if (list) {
        BlockListOptions options;
        options.symbolComments = m_rows.options.symbolComment;
        PrintBlockList(program(), m_rows, options, job);
    } else {
        PrintSelectedBlocks(program(), job);
    }
}

void DirectoryView::exportSource()
{
    // The access lock is tested first, so a locked user sees no question. The file dialog opens
    // only after the answer 2, and a cancelled dialog writes nothing.
    if (AccessLocked(144) || appContext().AskYesNoId(msg::kExportQuestion) != 2)
        return;
    if (const std::optional<std::string> path = chooseSource(this, program().program(), true))
        ExportStlSource(program(), *path, false);
}

void DirectoryView::importSource()
{
    if (const std::optional<std::string> path = chooseSource(this, program().program(), false))
        ImportStlSource(program(), *path);
}

void DirectoryView::runSelection(int id)
{
    // One command can change the marks of many rows, so the whole mark column is repainted and the
    // bar updated. The current row is passed along because some commands start from it, and it may
    // be none.
    m_selection.run(id, currentRow());
    m_model.marksChanged();
    updateBar();
}

void DirectoryView::toggleFilter(int bit)
{
    // Turns one bit over and leaves the others: filter 5 with bit 1 becomes 7, and the same
    // command again brings back 5. The new filter is then handed to the environment to be stored,
    // if it offers that.
    m_rows.setFilter(m_rows.filter() ^ (1u << bit));
    if (directoryEnvironment().storeFilter)
        directoryEnvironment().storeFilter(m_rows.filter());
    CS5Doc& doc = program().program();
    // The filter changes only what is shown, so the local flag keeps Refresh from reading the
    // directory of an online PLC again. Hint 1 likewise keeps the key list and the marks in it.
    // The flag must be cleared afterwards, or a later real change would not be read from the PLC.
    doc.SetLocalRefresh(true);
    Refresh(1);
    doc.SetLocalRefresh(false);
}

void DirectoryView::openCurrent()
{
    const std::optional<size_t> row = currentRow();
    if (const BlockKey* key = row ? m_rows.GetRowKey(*row) : nullptr)
        programEditors().editBlock(program(), *key);
}

// The order counts: the options are set before the rows are built, the key lists before the model
// reads them, and the columns are measured once their texts exist. Only then is there a first row
// to make current and a length to show. The local refresh flag is left on here; OnUpdate and
// toggleFilter clear it after their own refresh.
void DirectoryView::OnInitialUpdate()
{
    buildFilterButtons();
    CS5Doc& doc = program().program();
    doc.SetLocalRefresh(true);
    if (directoryEnvironment().options)
        m_rows.options = directoryEnvironment().options(doc);
    doc.RebuildKeyLists();
    m_model.reload();
    m_table->resizeColumnsToContents();
    setCurrentRow(0);
    updateBar();
}

// The local flag holds for one update: who sets it before the document notifies its views spares
// this refresh the PLC, and it is cleared here so that the next update reads again.
void DirectoryView::OnUpdate(framework::DocumentObserver*, int hint)
{
    Refresh(hint);
    program().program().SetLocalRefresh(false);
}

// Brings the window in line with the document while keeping the marks and the current block. Hint
// 1 means that the key list still holds and just the rows are built anew; another hint rebuilds
// the key list as well. An online program first has its PLC directory read again, unless the
// refresh is marked as local.
void DirectoryView::Refresh(int hint)
{
    CS5Doc& doc = program().program();
    const std::optional<size_t> row = currentRow();
    const BlockKey* current = row ? m_rows.GetRowKey(*row) : nullptr;
    // A copy, because the pointer leads into lists that are rebuilt below.
    const std::optional<BlockKey> remembered = current ? std::optional<BlockKey>(*current) : std::nullopt;
    if (doc.IsOnline() && !doc.IsLocalRefresh())
        doc.GetProgramFile().RereadPlcDirectory(uint32_t(hint));
    if (hint != 1) {
        // The marks are part of the key entries and would be lost with the rebuilt list. The
        // marked keys are therefore copied first and looked up in the new list; a block that has
        // been deleted meanwhile is not found and is passed over.
        std::vector<BlockKey> selected;
        for (const BlockKey& key : doc.GetKeyList())
            if (key.selected)
                selected.push_back(key);
        doc.RebuildKeyLists();
        for (const BlockKey& key : selected)
            if (BlockKey* listed = doc.FindKey(key))
                listed->selected = 1;
    }
    if (directoryEnvironment().options)
        m_rows.options = directoryEnvironment().options(doc);
    // The rows must be rebuilt before the columns are measured. The loop below asks for the width
    // through QAbstractItemView because sizeHintForColumn is protected in QTableView; the call is
    // virtual, so the table's own version still answers.
    m_model.reload();
    // The columns sized to the blocks at the start (to their headers alone
    // in a new, empty program) widen for a text they have no room for: a new
    // project's first FC showed as "FC …", its length as "30 …". A column
    // the person made wider stays so.
    for (int column = 0; column < kColumnCount; ++column)
        if (m_table->columnWidth(column) < static_cast<QAbstractItemView*>(m_table)->sizeHintForColumn(column))
            m_table->resizeColumnToContents(column);
    // The block is found by key, as its row may have moved. If it was deleted or the filter now
    // hides it, the first row becomes current.
    setCurrentRow(remembered ? m_rows.GetRowOfKey(*remembered).value_or(0) : 0);
    updateBar();
}

// Handles the keys of the search field and the table before the widgets see them. Returning true
// ends the event here; what is not handled goes on to View and then to the widget.
bool DirectoryView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_search && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // findTyped puts the focus into the search field, so the table has to be given it
            // afterwards, not before.
            findTyped();
            m_table->setFocus();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            m_table->setFocus();
            return true;
        }
    }
    // The search runs on the release because at the press the field does not yet hold the new
    // character. Keys without text, such as the arrows, start no search, while Backspace carries a
    // text and does. Return and Escape are left out, as findTyped would pull the focus back into
    // the field.
    if (watched == m_search && event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter && key->key() != Qt::Key_Escape
            && !key->text().isEmpty())
            findTyped();
    }
    if (watched == m_table && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool ctrl = key->modifiers() & Qt::ControlModifier;
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (key->modifiers() & Qt::ShiftModifier)
                onCommand(cmd::kOpenByName);
            else
                openCurrent();
            return true;
        case Qt::Key_Space:
            // Space marks the block and moves one row down, so holding it marks a run of blocks.
            // On the last row it stays: with five rows, row 4 gives min(5, 4) = 4. The subtraction
            // cannot go below zero, since a current row means that there is at least one.
            runSelection(cmd::kToggleRow);
            if (const std::optional<size_t> row = currentRow())
                setCurrentRow(std::min(*row + 1, m_rows.rowCount() - 1));
            return true;
        case Qt::Key_Home:
            // Only with Ctrl does Home go to the first block; without it the key falls through to
            // the table's own handling. End below works the same way, with a test for an empty
            // list because it subtracts one from the row count.
            if (ctrl) {
                setCurrentRow(0);
                return true;
            }
            break;
        case Qt::Key_End:
            if (ctrl && m_rows.rowCount() > 0) {
                setCurrentRow(m_rows.rowCount() - 1);
                return true;
            }
            break;
        default:
            // A typed character starts a new search text.
            if (!key->text().isEmpty() && key->text().at(0).isPrint() && !ctrl
                && !(key->modifiers() & Qt::AltModifier)) {
                m_search->setFocus();
                // With the old text selected, the character sent next replaces it, so typing in
                // the table begins a new search.
                m_search->selectAll();
                // The key is passed on as a press and a release. sendEvent delivers at once, so
                // the field has taken the character when the release arrives; that release comes
                // through this filter again and starts findTyped. The original event ends here, or
                // the table would run its own keyboard search as well.
                QKeyEvent copy(QEvent::KeyPress, key->key(), key->modifiers(), key->text());
                QApplication::sendEvent(m_search, &copy);
                QKeyEvent release(QEvent::KeyRelease, key->key(), key->modifiers(), key->text());
                QApplication::sendEvent(m_search, &release);
                return true;
            }
            break;
        }
    }
    return View::eventFilter(watched, event);
}

} // namespace tarlon::directory
