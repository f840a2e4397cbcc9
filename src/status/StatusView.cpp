/*
 * Shows one status table in a grid and lets the user edit, run, force, load, save and print it.
 * The editor, the run and the grid model work on the same table, and the view serves the first two
 * as host, passing their requests on to the application. Typed text goes from the cell editor
 * through the delegate into the model; a refused text comes back as a signal and is reopened in
 * its cell. A status run is driven by a timer of the view, one cycle per tick, until the run
 * reports that it has ended. Commands from function keys and from within the view are posted, so
 * they run later from the event loop and under the enable rules set in addCommands.
 */
#include "status/StatusView.h"

#include "blocks/AppContext.h"
#include "framework/CommandIds.h"
#include "framework/FileDialogs.h"
#include "framework/FrozenColumnsView.h"
#include "framework/Workspace.h"
#include "platform/Codepage.h"
#include "platform/ResourceStrings.h"
#include "status/ChartView.h"
#include "status/StatusCommands.h"
#include "status/StatusDialogs.h"
#include "status/StatusWindows.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTextDocument>
#include <QVBoxLayout>

#include <functional>

namespace tarlon::status {

namespace {

// Function-key levels of the table: idle (5-7) and running (52-54), and
// the level of the keys that open a table, where Esc and closing go back.
constexpr int kIdleLevel = 5;
constexpr int kLastIdleLevel = 7;
constexpr int kRunningLevel = 52;
constexpr int kLastRunningLevel = 54;
constexpr int kChoiceLevel = 4;

// The texts are Windows-1252 while QString::fromStdString reads UTF-8, so they are converted
// first. For example, byte 0xFC becomes C3 BC and is then read as U+00FC; without the step umlauts
// would be garbled.
QString qt(const std::string& text)
{
    return QString::fromStdString(platform::cp1252ToUtf8(text));
}

// The cell editor: overwrite mode by default, Insert toggles; the text
// never grows beyond the cell's longest text; with umlauts off an umlaut
// is typed as its letter pair.
class StatusCellEdit : public QLineEdit
{
public:
    StatusCellEdit(QWidget* parent, bool umlauts)
        : QLineEdit(parent)
        , m_umlauts(umlauts)
    {
    }

protected:
    // Printable text is typed here one character at a time; cursor keys, deletion and Ctrl
    // combinations go on to QLineEdit, which keeps its own editing shortcuts.
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Insert) {
            m_insert = !m_insert;
            return;
        }
        QString text = event->text();
        if (text.isEmpty() || !text[0].isPrint() || event->modifiers() & Qt::ControlModifier) {
            QLineEdit::keyPressEvent(event);
            return;
        }
        // The replacement comes before the typing loop, so both letters of a pair follow the
        // overwrite rule. An umlaut typed over "1234" at the start leaves a letter pair followed
        // by "34".
        if (!m_umlauts)
            text = letterPairs(text);
        for (QChar c : text)
            typeOne(c);
    }

private:
    // The case values are the Unicode code points of the German umlauts and the sharp s; other
    // characters pass unchanged, so the result is as long as the input or longer.
    static QString letterPairs(const QString& text)
    {
        QString out;
        for (QChar c : text) {
            switch (c.unicode()) {
            case 0xC4: out += "Ae"; break;
            case 0xD6: out += "Oe"; break;
            case 0xDC: out += "Ue"; break;
            case 0xE4: out += "ae"; break;
            case 0xF6: out += "oe"; break;
            case 0xFC: out += "ue"; break;
            case 0xDF: out += "ss"; break;
            default: out += c;
            }
        }
        return out;
    }
    // Relies on insert() replacing a selection. In overwrite mode the character at the caret is
    // selected first: "KH" with the caret at 0 and F typed gives "FH" with the caret at 1. At the
    // end of the text nothing is selected and the character is appended, as far as the maximum
    // length allows. A selection made by the user is replaced as a whole in either mode.
    void typeOne(QChar c)
    {
        if (!hasSelectedText()) {
            const int at = cursorPosition();
            if (!m_insert && at < text().size()) {
                setSelection(at, 1);
            } else if (m_insert && text().size() >= maxLength() && at < text().size()) {
                // The length stays: the last character goes.
                QString t = text();
                // Makes room in a full cell, since QLineEdit refuses an insert beyond its maximum
                // length. With a maximum of 4, "ABCD" and the caret at 1, typing X first leaves
                // "ABC" and then gives "AXBC".
                t.chop(1);
                setText(t);
                // setText puts the caret at the end, so it has to go back to where the character
                // is to be inserted.
                setCursorPosition(at);
            }
        }
        insert(QString(c));
    }

    bool m_umlauts;
    // Belongs to the single editor: createEditor makes a new one per opened cell, so insert mode
    // ends when the cell is left.
    bool m_insert = false;
};

} // namespace

// Creates the cell editors, decides which text they start with, and takes over the keys that leave
// a cell so that the view can pick the next one.
class StatusCellDelegate : public QStyledItemDelegate
{
public:
    // moved: Tab, Backtab or Enter left the cell (backwards for Shift).
    StatusCellDelegate(StatusEditor& editor, bool umlauts, std::function<void(bool)> moved, QObject* parent)
        : QStyledItemDelegate(parent)
        , m_editor(editor)
        , m_umlauts(umlauts)
        , m_moved(std::move(moved))
    {
    }
    // Sees the keys of an open editor before the editor does. The leaving keys are handled here
    // because the base class would commit in its own way and move by the grid's order instead of
    // the table's.
    bool eventFilter(QObject* object, QEvent* event) override
    {
        auto* edit = qobject_cast<QLineEdit*>(object);
        if (edit && event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            const int k = key->key();
            if (k == Qt::Key_Tab || k == Qt::Key_Backtab || k == Qt::Key_Return || k == Qt::Key_Enter) {
                // Qt reports Shift+Tab as Key_Backtab, whereas Shift+Enter arrives as Enter with
                // the Shift modifier, so both tests are needed.
                const bool back = k == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
                // The order matters: the commit stores the text first, and if the model refuses
                // it, the view has noted this by the time m_moved runs and stays in the cell.
                emit commitData(edit);
                // NoHint keeps the grid from opening a neighbouring cell itself; m_moved chooses
                // the next cell.
                emit closeEditor(edit, QAbstractItemDelegate::NoHint);
                m_moved(back);
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        auto* edit = new StatusCellEdit(parent, m_umlauts);
        const int c = StatusTableModel::gridColumn(index.column());
        // The editor counts columns in the table's own numbering, hence the mapping above. The
        // lower bound of 1 keeps a length of 0 from making a field that takes no character.
        edit->setMaxLength(std::max(1, m_editor.MaxLength(index.row(), c)));
        edit->setFrame(false);
        return edit;
    }
    void setEditorData(QWidget* widget, const QModelIndex& index) const override
    {
        auto* edit = static_cast<QLineEdit*>(widget);
        if (m_nextText) {
            // The exchange empties the text as it is used, so it serves one editor and the
            // following ones load from the model again. It also lets startsNextWithText tell
            // whether an editor has been opened since startNextWith.
            edit->setText(*std::exchange(m_nextText, std::nullopt));
            edit->selectAll();
            return;
        }
        edit->setText(index.data(Qt::EditRole).toString());
        // The caret starts at the first character so that typing overwrites the old text from its
        // beginning.
        edit->setCursorPosition(0);
    }
    // The next editor starts with a text of its own, selected (a text the
    // rules refused, to be mended).
    void startNextWith(const QString& text) { m_nextText = text; }
    bool startsNextWithText() const { return m_nextText.has_value(); }

private:
    // Mutable because Qt declares setEditorData const, yet the text has to be used up there.
    mutable std::optional<QString> m_nextText;
    StatusEditor& m_editor;
    bool m_umlauts;
    std::function<void(bool)> m_moved;
};

// Builds the window around the document's table, then connects it to the document through
// callbacks. The grid receives its rows later, in OnInitialUpdate.
StatusView::StatusView(StatusDoc* document, StatusWindows& windows, QWidget* parent)
    : framework::View(document, parent)
    , m_windows(windows)
    , m_table(document->tablePtr)
    , m_editor(*m_table, *this)
    , m_run(*m_table, *this)
    , m_model(m_editor)
    , m_grid(new framework::FrozenColumnsView(1, this))
    , m_forceLabel(new QLabel(this))
{
    // Paired with removeView in the destructor.
    m_windows.addView(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_forceLabel->setObjectName("forceActive");
    m_forceLabel->setStyleSheet("QLabel { background: #c00000; color: white; font-weight: bold; padding: 2px; }");
    m_forceLabel->setText(qt(platform::LoadResString(msg::kForceActive)));
    m_forceLabel->hide();
    layout->addWidget(m_forceLabel);
    layout->addWidget(m_grid);
    m_grid->setObjectName("statusGrid");
    m_grid->setModel(&m_model);
    m_delegate = new StatusCellDelegate(m_editor, windows.umlauts, [this](bool back) { moveFromCurrent(back); }, m_grid);
    m_grid->setItemDelegate(m_delegate);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    // CurrentChanged opens an editor as soon as a cell becomes current. The other methods rely on
    // this: a setCurrentIndex call is enough to let the user type in the new cell.
    m_grid->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::AnyKeyPressed
        | QAbstractItemView::DoubleClicked);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 4);
    // This filter serves the keys while the grid itself has the focus; when a cell editor is open,
    // the delegate's filter gets them first.
    m_grid->installEventFilter(this);
    setFocusProxy(m_grid);
    // A refused text stays in its cell, the caret there: what is typed next
    // mends it (Tab, Enter or a click had moved on to the next cell).
    connect(&m_model, &StatusTableModel::storeRefused, this, [this](const QModelIndex& at, const QString& text) {
        // A valid index here also tells moveFromCurrent to stay, until reopenRefused clears it.
        m_refused = { at, text };
        // Deferred to the event loop because the signal arrives while the grid is still storing
        // the text and closing the editor; a new editor opened at that moment would get in the
        // way.
        QTimer::singleShot(0, this, [this] { reopenRefused(); });
    });

    // The document may outlive the window and the window the document:
    // the document asks the window only while it exists.
    QPointer<StatusView> self(this);
    document->isRunning = [self] { return self && self->m_run.IsStatusRunning() != 0; };
    document->stopRun = [self] {
        if (self)
            self->OnStopStatus();
    };
    document->closing = [self] {
        if (!self)
            return;
        // The timer stops before the run is shut down, so that no further cycle is started on it.
        self->m_cycle.stop();
        self->m_run.Shutdown();
        self->updateForceIndicator();
        self->leaveFunctionKeys();
    };
    document->saveTable = [self] { return self && self->OnSaveTable(); };
    m_editor.edited = [self] {
        if (self && self->document())
            self->doc().SetModifiedFlag(true);
    };
    // Counterpart of keepSettings in windowsGone; both hooks are optional.
    if (windows.seedSettings)
        m_run.settings() = windows.seedSettings();

    // A zero interval fires whenever the event queue has been worked off, so cycles follow one
    // another without a pause while the window still handles input between them.
    m_cycle.setInterval(0);
    connect(&m_cycle, &QTimer::timeout, this, &StatusView::CycleOnce);
    addCommands();
    framework::addFunctionKeyCommands(commands(), *this);
}

// If windowsGone has already been called, m_windows is not touched again here.
StatusView::~StatusView()
{
    if (!m_windowsGone) {
        windowsGone();
        m_windows.removeView(this);
    }
}

// Runs its steps once, whether called from outside or by the destructor; the flag set at the end
// guards later calls and makes askPath leave m_windows alone.
void StatusView::windowsGone()
{
    if (m_windowsGone)
        return;
    m_cycle.stop();
    // An empty table does not hand its settings on. This has to come before the shutdown and
    // before the flag is set.
    if (!m_table->rows.empty() && m_windows.keepSettings)
        m_windows.keepSettings(m_run.settings());
    // The window's own run or force ends here and its chart closes; what
    // other tables hold is left alone.
    m_run.Shutdown();
    // deleteLater lets a chart that is still handling an event finish it first.
    if (m_chart)
        m_chart->deleteLater();
    m_windowsGone = true;
}

// The cast holds because the constructor accepts nothing but a StatusDoc. The result can be null,
// so test it before using doc().
StatusDoc* StatusView::document() const
{
    return static_cast<StatusDoc*>(GetDocument());
}

// Null while no chart is open.
ChartView* StatusView::chartView() const
{
    return qobject_cast<ChartView*>(m_chart.data());
}

QSize StatusView::sizeHint() const
{
    return { 760, 360 };
}

// Fills the table before the grid is sized and shown. The first operand cell is made current last,
// because that opens its editor.
void StatusView::OnInitialUpdate()
{
    StatusTable& table = *m_table;
    m_editor.currentRow = 0;
    // A row in format KH with value 0000 and a blank comment gives the user a place to type in a
    // new table.
    m_editor.AddRow("", "KH", "0000", std::string(79, ' '));
    if (table.IsBound()) {
        m_editor.ReadFromBlock();
        m_run.SetLoadedMarks(true);
    }
    m_model.reset();
    for (int c = 1; c <= m_editor.ColumnCount(); ++c)
        m_grid->setColumnWidth(c - 1, std::max(24, StatusEditor::ColumnWidth(c, table.IsBound())));
    // The start that StartDataLog requests is posted, so it runs after the rows have been shown
    // and the first cell has been chosen below.
    if (!m_windows.dataLogPath.empty())
        StartDataLog(m_windows.dataLogPath);
    afterRowsChanged();
    m_grid->setCurrentIndex(m_model.index(0, StatusTableModel::modelColumn(column::kOperand)));
}

// To be called after rows were added, removed or replaced. The model is rebuilt, so callers set
// the current cell after this call, not before.
void StatusView::afterRowsChanged()
{
    m_table->MarkAllChanged();
    m_model.reset();
    m_model.refreshChangedRows();
    updateForceIndicator();
    if (auto* ws = &m_windows.workspace())
        ws->updateCommandStates();
}

// Nothing polls the force state, so a method that may change it has to call this afterwards, as
// OnForce and the closing callback do.
void StatusView::updateForceIndicator()
{
    m_forceLabel->setVisible(m_run.IsForceHeld());
}

void StatusView::setTitleFor(const std::string& path)
{
    if (!document())
        return;
    const uint32_t id = m_table->GetKind() == kind::kLogger ? text::kLoggerTableTitle : text::kForceTableTitle;
    doc().SetPathName(path);
    doc().SetTitle(platform::LoadResString(id) + " - " + std::filesystem::path(path).filename().string());
}

// Needed before commands that read the rows, because a menu or function key can leave the cell
// editor open with its text not yet stored. Returns true when there is nothing to commit,
// otherwise whether the model took the text. The parent test keeps out line edits outside the
// grid.
bool StatusView::commitEditor()
{
    // An open cell editor has the focus: its text goes into the row.
    auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (!edit || edit->parentWidget() != m_grid->viewport())
        return true;
    return m_model.setData(m_grid->currentIndex(), edit->text(), Qt::EditRole);
}

bool StatusView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QModelIndex at = m_grid->currentIndex();
        const int row = at.isValid() ? at.row() : 0;
        const bool ctrl = key->modifiers() & Qt::ControlModifier;
        if (ctrl && key->key() == Qt::Key_N) {
            if (m_editor.InsertRowBefore(row)) {
                afterRowsChanged();
                // The inserted row takes the index of the old one, so the same row number now
                // points at the new row.
                m_grid->setCurrentIndex(m_model.index(row, at.column()));
            }
            // The key counts as handled even when the editor refused the change, so the grid does
            // not react to it as well.
            return true;
        }
        if (ctrl && key->key() == Qt::Key_Y) {
            if (m_editor.RemoveRowAt(row)) {
                afterRowsChanged();
                // Removing the last row would leave the index past the end: with rows 0 to 4 and
                // row 4 removed, the smaller of 4 and 3 selects row 3.
                m_grid->setCurrentIndex(m_model.index(std::min(row, m_model.rowCount() - 1), at.column()));
            }
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            OnEscape();
            return true;
        }
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab || key->key() == Qt::Key_Return
            || key->key() == Qt::Key_Enter) {
            moveFromCurrent(key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier));
            return true;
        }
    }
    return framework::View::eventFilter(watched, event);
}

void StatusView::reopenRefused()
{
    // Clearing m_refused first lets moveFromCurrent work again once the cell is open.
    const auto [at, text] = std::exchange(m_refused, {});
    if (!at.isValid())
        return;
    const QModelIndex cell = m_model.index(at.row(), at.column());
    m_grid->setFocus();
    // Becoming current opens the cell's editor (a click had moved on);
    // when it was current still, it is opened here.
    m_delegate->startNextWith(text);
    // If the cell was not current, this opens its editor, which uses up the text. If it was
    // current already, nothing happens, the text is still waiting, and the next test opens the
    // editor explicitly.
    m_grid->setCurrentIndex(cell);
    if (m_delegate->startsNextWithText())
        m_grid->edit(cell);
}

// The editor, not the grid, decides the order of cells. A pending refusal cancels the move, so the
// caret does not leave the text to be mended.
void StatusView::moveFromCurrent(bool backwards)
{
    if (m_refused.first.isValid())
        return;
    const QModelIndex at = m_grid->currentIndex();
    const int row = at.isValid() ? at.row() : 0;
    const int c = at.isValid() ? StatusTableModel::gridColumn(at.column()) : column::kOperand;
    const size_t before = m_table->RowCount();
    const CellPos next = m_editor.NextCell({ row, c }, backwards);
    // NextCell may change the number of rows. The model must learn of it before an index is made,
    // or a new row would not yet exist for the grid.
    if (m_table->RowCount() != before)
        afterRowsChanged();
    m_grid->setCurrentIndex(m_model.index(next.row, StatusTableModel::modelColumn(next.column)));
}

// Goes back to the choice level if the bar stands on one of the table's own levels: 6 or 53
// becomes 4, while 10, set by another window, stays.
void StatusView::leaveFunctionKeys()
{
    framework::FunctionKeyBar& bar = framework::functionKeyBar();
    const int level = bar.GetFKeyLevel();
    const bool tableLevel = (level >= kIdleLevel && level <= kLastIdleLevel)
        || (level >= kRunningLevel && level <= kLastRunningLevel);
    if (bar.IsFKeyBarVisible() && tableLevel)
        bar.SetFKeyLevel(kChoiceLevel);
}

void StatusView::focusInEvent(QFocusEvent* event)
{
    framework::View::focusInEvent(event);
    framework::applyFunctionKeyLevel(*this);
}

// ---- commands ----

void StatusView::addCommands()
{
    framework::CommandTable& t = commands();
    // Checks this window's run and the application's status as well, so a status running elsewhere
    // also blocks these commands.
    auto notRunning = [this] {
        return !m_run.IsStatusRunning() && !m_windows.app().IsStatusRunning() && !appContext().IsBusy();
    };
    t.add(command::kStartStatus, [this] { OnStartStatus(); }, [this] { return m_run.CanStart(); });
    t.add(command::kStopStatus, [this] { OnStopStatus(); }, [this] { return m_run.CanStop(); });
    t.add(command::kForce, [this] { OnForce(); }, [this] { return m_run.CanForce(); });
    t.add(command::kEscape, [this] { OnEscape(); });
    t.add(command::kToggleLogger, [this] { OnToggleLogger(); }, notRunning,
        [this] { return m_run.logger().loggerOn != 0; });
    // Unlike kToggleLogger this flips the flag directly and stays enabled during a run.
    t.add(command::kToggleLoggerFlag, [this] { m_run.logger().loggerOn = m_run.logger().loggerOn ? 0 : 1; },
        [] { return !appContext().IsBusy(); }, [this] { return m_run.logger().loggerOn != 0; });
    t.add(command::kLoggerSetup, [this] { OnLoggerSetup(); },
        [this] { return !m_run.IsStatusRunning() && !IsAccessLocked(access::kSettings) && !appContext().IsBusy(); });
    t.add(command::kEditVariable, [this] { OnEditVariable(); }, notRunning);
    t.add(command::kExportLoggerSettings, [this] { OnExportSettings(); },
        [this, notRunning] { return notRunning() && !IsAccessLocked(access::kSettings); });
    t.add(command::kImportLoggerSettings, [this] { OnImportSettings(); }, notRunning);
    // No action for kNewLoggerTable is registered in this method; PostCommand hands ids unknown to
    // the view's table on to the application.
    t.add(framework::command::kFileNew, [this] { PostCommand(command::kNewLoggerTable); }, notRunning);
    t.add(framework::command::kFileOpen, [this] { OnOpenTable(); }, notRunning);
    t.add(framework::command::kFileSave, [this] { OnSaveTable(); },
        [this, notRunning] { return notRunning() && !IsAccessLocked(access::kSettings); });
    t.add(framework::command::kFileSaveAs, [this] { OnSaveTableAs(); },
        [this, notRunning] { return notRunning() && !IsAccessLocked(access::kSettings); });
    t.add(framework::command::kFilePrint, [this] { OnPrintTable(); });
    // Commands of the frame and the application that a running table
    // keeps off the PLC: start, stop, memory reset, compress, RAM to ROM.
    for (int id : { 15004, 15005, 15006, 15008, 40030 })
        t.addRule(id, [this, notRunning, id] {
            // The last id in the list additionally requires a table in S7 mode.
            return notRunning() && !IsAccessLocked(access::kPlc) && (id != 40030 || m_table->IsS7Mode());
        });
}

// Stores the text being typed, asks the run to start and, if it does, starts the timer that drives
// CycleOnce. The rows are refreshed in both cases, since even a refused start may have changed
// them.
void StatusView::OnStartStatus()
{
    commitEditor();
    if (!m_run.OnStartStatus()) {
        m_model.refreshChangedRows();
        return;
    }
    m_model.refreshChangedRows();
    m_cycle.start();
    framework::functionKeyBar().SetFKeyLevel(kRunningLevel);
    m_windows.workspace().updateCommandStates();
}

void StatusView::CycleOnce()
{
    if (m_run.IsStatusRunning()) {
        m_run.StatusCycle();
        const LoggerSettings& s = m_run.settings();
        // When the logger writes to a chart and table values are switched off, the grid is left as
        // it is during the run; the refresh after the end brings it up to date.
        if (!(m_run.logger().loggerOn == 1 && s.toChart == 1 && s.showTableValues == 0))
            m_model.refreshChangedRows();
    }
    // Tested again rather than in an else branch, because the cycle just done may have ended the
    // run; the closing steps then follow in the same tick.
    if (!m_run.IsStatusRunning()) {
        m_cycle.stop();
        if (m_run.NeedsEnd())
            m_run.EndStatusRun();
        m_model.refreshChangedRows();
        m_windows.workspace().updateCommandStates();
    }
}

// Leaves the timer alone: the next CycleOnce that finds the run ended stops it and does the
// closing steps.
void StatusView::OnStopStatus()
{
    m_run.OnStopStatus();
    if (framework::functionKeyBar().IsFKeyBarVisible())
        framework::functionKeyBar().SetFKeyLevel(kIdleLevel);
}

void StatusView::OnForce()
{
    commitEditor();
    m_run.OnForce();
    m_model.refreshChangedRows();
    updateForceIndicator();
    m_windows.workspace().updateCommandStates();
}

// Works in two stages: during a run Esc stops it, and a further Esc closes the window. Closing
// needs a visible key bar at the first idle level; at levels 6 and 7 or with the bar hidden Esc
// does nothing here.
void StatusView::OnEscape()
{
    if (m_run.IsStatusRunning()) {
        PostCommand(command::kStopStatus);
        return;
    }
    framework::FunctionKeyBar& bar = framework::functionKeyBar();
    if (bar.IsFKeyBarVisible() && bar.GetFKeyLevel() == kIdleLevel) {
        if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
            frame->close();
        bar.SetFKeyLevel(kChoiceLevel);
    }
}

void StatusView::OnToggleLogger()
{
    m_run.OnToggleLogger();
}

void StatusView::OnLoggerSetup()
{
    if (IsAccessLocked(access::kSave))
        return;
    // The dialogs work on a copy, so cancelling the first one leaves the run's settings as they
    // were. Cancelling either one switches the logger off.
    LoggerSettings copy = m_run.settings();
    LoggerSettingsDialog settings(copy, this);
    if (settings.exec() != QDialog::Accepted) {
        m_run.logger().loggerOn = 0;
        return;
    }
    // Stored before the channel dialog opens, so cancelling that one keeps what was accepted in
    // the first.
    m_run.settings() = copy;
    if (!copy.toChart)
        return;
    LoggerChannelsDialog channels(copy, *m_table, this);
    if (channels.exec() != QDialog::Accepted) {
        m_run.logger().loggerOn = 0;
        return;
    }
    for (auto& row : m_table->rows)
        row->changed = 0;
    m_run.settings() = copy;
    m_model.reset();
}

void StatusView::OnEditVariable()
{
    commitEditor();
    const QModelIndex at = m_grid->currentIndex();
    const int row = at.isValid() ? at.row() : 0;
    // Without a current cell the row defaults to 0, which does not exist in an empty table.
    if (size_t(row) >= m_table->RowCount())
        return;
    VariableDialogData data = m_editor.DialogDataFor(row);
    VariableDialog dialog(data, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_editor.currentRow = row;
    m_editor.ApplyDialog(row, dialog.data());
    afterRowsChanged();
    // Uses the editor's current row instead of the local one, because ApplyDialog may have moved
    // it.
    m_grid->setCurrentIndex(m_model.index(m_editor.currentRow, StatusTableModel::modelColumn(column::kOperand)));
}

void StatusView::OnPrintTable()
{
    const std::string path = document() ? document()->GetPathName() : std::string();
    // Escaping keeps characters such as < and & in comments from being read as markup, and the pre
    // element preserves the spaces that align the columns.
    QString html = "<p>" + qt(path).toHtmlEscaped() + "</p><pre>";
    for (const std::string& line : m_editor.PrintLines())
        html += qt(line).toHtmlEscaped() + "\n";
    html += "</pre>";
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QTextDocument text;
    text.setHtml(html);
    text.print(&printer);
}

// Empty when the user cancels; callers then leave without a message.
std::optional<std::filesystem::path> StatusView::askPath(bool saving, uint32_t filter, const char* extension)
{
    framework::FileDialogRequest request;
    request.saving = saving;
    request.filter = platform::LoadResString(filter);
    request.defaultExtension = extension;
    if (!m_windowsGone && m_windows.fileFolder)
        request.folder = m_windows.fileFolder();
    const std::optional<std::string> chosen = framework::chooseFile(this, request);
    if (!chosen)
        return std::nullopt;
    return std::filesystem::path(*chosen);
}

// A given path skips the dialog. Loading is refused during a run because the run works on the same
// rows that Load would replace.
void StatusView::OnOpenTable(std::optional<std::filesystem::path> path)
{
    AppContext& app = appContext();
    if (m_run.IsStatusRunning()) {
        app.ReportError(int32_t(msg::kRunning));
        return;
    }
    if (!path)
        path = askPath(false, text::kTableFilter, "BLT");
    if (!path)
        return;
    path = m_windows.fileName(path->string(), '0');
    std::string error;
    if (!m_table->Load(*path, error)) {
        app.ReportSaveLoadError(path->string(), false, 0xF101, error);
        return;
    }
    m_run.SetLoadedMarks(true);
    setTitleFor(path->string());
    markSaved();
    m_editor.currentRow = 0;
    afterRowsChanged();
    if (m_model.rowCount() > 0)
        m_grid->setCurrentIndex(m_model.index(0, StatusTableModel::modelColumn(column::kOperand)));
}

// A bound table goes into its block, a table without a path to OnSaveTableAs, and one with a path
// to its file. The result also answers the document's saveTable callback, so false has to mean
// that nothing was saved.
bool StatusView::OnSaveTable()
{
    if (IsAccessLocked(access::kSave))
        return false;
    commitEditor();
    if (m_table->IsBound()) {
        // A bound table saves into its block, also while its status runs;
        // once its rows are there the program holds the change, and asks
        // for it when its save failed.
        if (!m_editor.WriteToBlock())
            return false;
        markSaved();
        SaveProgram(m_table->GetProgramDoc());
        return true;
    }
    if (m_run.IsStatusRunning()) {
        appContext().ReportError(int32_t(msg::kRunning));
        return false;
    }
    if (!document())
        return false;
    if (doc().GetPathName().empty())
        return OnSaveTableAs();
    std::string error;
    if (!m_table->Save(doc().GetPathName(), error)) {
        appContext().ReportSaveLoadError(doc().GetPathName(), true, 0xF102, error);
        return false;
    }
    markSaved();
    return true;
}

bool StatusView::OnSaveTableAs(std::optional<std::filesystem::path> path)
{
    if (IsAccessLocked(access::kSave))
        return false;
    // Cannot loop: OnSaveTable calls back here for unbound tables, and this branch is taken for
    // bound ones.
    if (m_table->IsBound())
        return OnSaveTable();
    if (m_run.IsStatusRunning()) {
        appContext().ReportError(int32_t(msg::kRunning));
        return false;
    }
    commitEditor();
    if (!path)
        path = askPath(true, text::kTableFilter, "BLT");
    if (!path)
        return false;
    std::string error;
    if (!m_table->Save(*path, error)) {
        appContext().ReportSaveLoadError(path->string(), true, 0xF102, error);
        return false;
    }
    setTitleFor(path->string());
    markSaved();
    return true;
}

void StatusView::markSaved()
{
    if (document())
        doc().SetModifiedFlag(false);
}

// Writes the run's logger settings, not the rows, so the document's modified flag stays untouched.
void StatusView::OnExportSettings(std::optional<std::filesystem::path> path)
{
    if (IsAccessLocked(access::kSave))
        return;
    if (m_run.IsStatusRunning()) {
        appContext().ReportError(int32_t(msg::kRunning));
        return;
    }
    if (!path)
        path = askPath(true, text::kSettingsFilter, "DLG");
    if (!path)
        return;
    path = m_windows.fileName(path->string(), '6');
    std::string error;
    if (!m_run.settings().Write(*path, error))
        appContext().ReportSaveLoadError(path->string(), true, 0xF102, error);
}

void StatusView::OnImportSettings(std::optional<std::filesystem::path> path)
{
    if (m_run.IsStatusRunning()) {
        appContext().ReportError(int32_t(msg::kRunning));
        return;
    }
    if (!path)
        path = askPath(false, text::kSettingsFilter, "DLG");
    if (!path)
        return;
    path = m_windows.fileName(path->string(), '6');
    std::string error;
    m_run.settings().Read(*path, error);
}

// Loads a table and requests its run with the logger on. If the load fails, neither the logger nor
// the run is started.
void StatusView::StartDataLog(const std::string& path)
{
    std::string error;
    if (!m_table->Load(path, error)) {
        appContext().ReportSaveLoadError(path, false, 0xF101, error);
        return;
    }
    setTitleFor(path);
    const size_t blt = path.find(".BLT");
    if (blt != std::string::npos) {
        std::string settings = path;
        // Four characters are exchanged for four, so PUMP.BLT looks for its settings in PUMP.DLG.
        // A path without .BLT keeps the present settings.
        settings.replace(blt, 4, ".DLG");
        settings = m_windows.fileName(settings, '6');
        m_run.settings().Read(settings, error);
    }
    // Has to be set before the posted start command is carried out.
    m_run.logger().loggerOn = 1;
    PostCommand(command::kStartStatus);
}

// ---- StatusHost ----

int32_t StatusView::IsStatusRunning() const
{
    // Speaks for the whole application, while m_run.IsStatusRunning() speaks for this window;
    // notRunning tests both.
    return m_windows.app().IsStatusRunning();
}

void StatusView::SetStatusRunning(int32_t on)
{
    m_windows.app().SetStatusRunning(on);
}

int StatusView::IsAccessLocked(int accessClass) const
{
    return m_windows.app().IsAccessLocked(accessClass);
}

bool StatusView::AskBeforeModify() const
{
    return m_windows.app().AskBeforeModify();
}

bool StatusView::IsSymbolicDisplay() const
{
    return m_windows.app().IsSymbolicDisplay();
}

bool StatusView::FunctionKeyAvailable(int level, int key) const
{
    const framework::FunctionKeyBar& bar = framework::functionKeyBar();
    // Bit 0 of the key's state marks it as available; with the bar hidden there is no such
    // restriction and the answer is true.
    return (bar.GetFKeyState(level, key) & 1) || !bar.IsFKeyBarVisible();
}

void StatusView::PostCommand(int id)
{
    // The view's own commands go to it, through its enable rule.
    QPointer<StatusView> self(this);
    // The enable rule is checked when the command runs, not when it is posted, so a state that
    // changed in between counts.
    QTimer::singleShot(0, this, [self, id] {
        if (!self)
            return;
        framework::CommandState state;
        // A command found in the view's own table ends here even when disabled; it is not passed
        // on to the application.
        if (self->commands().onUpdateCommand(id, state)) {
            if (state.enabled)
                self->commands().onCommand(id);
            return;
        }
        self->m_windows.app().PostCommand(id);
    });
}

uint32_t StatusView::TickCount() const
{
    return m_windows.app().TickCount();
}

LocalTime StatusView::Now() const
{
    return m_windows.app().Now();
}

ChartSink* StatusView::OpenChart(StatusRun&)
{
    // A window keeps one chart, so opening another removes the previous one.
    if (m_chart)
        m_chart->deleteLater();
    ChartView* chart = m_windows.OpenChart(*this);
    m_chart = chart;
    return chart;
}

void StatusView::MarkProgramModified(CS5Doc* program)
{
    m_windows.app().MarkProgramModified(program);
}

int StatusView::SaveProgram(CS5Doc* program)
{
    return m_windows.app().SaveProgram(program);
}

void StatusView::ReportLogOpenFailure(const std::string& path)
{
    m_windows.app().ReportLogOpenFailure(path);
}

// ---- function keys ----

int StatusView::functionKeyLevel(int currentLevel) const
{
    const int wanted = m_run.IsStatusRunning() ? kRunningLevel : kIdleLevel;
    // Returns -1 when the bar already stands at the wanted level. An idle table finding 52 asks
    // for 5, and a running one finding 52 asks for no change.
    return currentLevel == wanted ? -1 : wanted;
}

void StatusView::onFunctionKey(int key)
{
    // Read before the base class handles the key, because that may change the level and the test
    // below needs the one at which the key was pressed.
    const int level = framework::functionKeyBar().GetFKeyLevel();
    framework::FunctionKeyView::onFunctionKey(key);
    if (level == kIdleLevel && key == 7) {
        if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
            frame->close();
    }
}

void StatusView::onFunctionKeyAction(int level, int key)
{
    // These literals repeat the idle range, and those further down the running range, of the level
    // constants at the top; change them together.
    if (level >= 5 && level <= 7) {
        switch (key) {
        case 0:
            PostCommand(framework::command::kFileOpen);
            return;
        case 1:
            PostCommand(framework::command::kFileSaveAs);
            return;
        case 3:
            PostCommand(command::kEditVariable);
            return;
        case 5:
            PostCommand(m_table->GetKind() == kind::kLogger ? command::kStartStatus : command::kForce);
            // OnForce does not set the level itself, so for a force table the switch to the
            // running keys happens here.
            framework::functionKeyBar().SetFKeyLevel(kRunningLevel);
            return;
        default:
            return;
        }
    }
    if (level >= 52 && level <= 54 && key == 5) {
        // The stop is posted and runs later, while the key bar changes at once.
        PostCommand(command::kStopStatus);
        framework::functionKeyBar().SetFKeyLevel(kIdleLevel);
    }
}

} // namespace tarlon::status
