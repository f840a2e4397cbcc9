/*
 * Shows the page's grid in a table and carries each edit back to it, keeping no copy of the cell
 * contents. A key first passes the view's filter, then the delegate asks the grid whether the cell
 * may be edited, and the editor's result goes through the model's setData to the grid. An accepted
 * edit can alter other cells as well, so the model then reports the whole table as changed. Rows
 * count from 0 in Qt and from 1 in the grid, hence the + 1 at each crossing. The grid and the page
 * are held by reference and must outlive these objects.
 */
#include "tessik/pages/AnalogGridWidget.h"

#include "tessik/pages/ChoiceList.h"
#include "tessik/pages/CpuParameterPages.h"

#include "framework/Texts.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace tarlon::tessik {

namespace {

using G = AnalogInputGrid;

// Choice cells edit in a combo box of the cell's own list; an edit the grid
// refuses gets no editor.
class ChoiceDelegate : public QStyledItemDelegate
{
public:
    ChoiceDelegate(AnalogGridModel& model, QObject* parent)
        : QStyledItemDelegate(parent)
        , m_model(model)
    {
    }

    // Returning null keeps the view from opening an editor. StartEditing runs before any widget is
    // made, so the grid's refusal message comes up here and not after the user has entered
    // something.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const int row = index.row() + 1;
        const int column = index.column();
        if (!m_model.grid().StartEditing(row, column))
            return nullptr;
        if (G::kindOf(column) != G::CellKind::Choice)
            return QStyledItemDelegate::createEditor(parent, option, index);
        auto* combo = new QComboBox(parent);
        // The items are read when the editor opens, because a cell's list can differ by row and
        // changes with the measuring type.
        for (const std::string& item : m_model.grid().cell(row, column).choices)
            combo->addItem(framework::toQString(item));
        return combo;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            // Cell values count choices from 1 and the combo box from 0, so value 3 selects index
            // 2. A value of 0 or -1 has no matching item and leaves the combo box without a
            // selection.
            combo->setCurrentIndex(m_model.grid().cell(index.row() + 1, index.column()).value - 1);
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            // Adds back the 1 that setEditorData takes off. With nothing selected the index is -1,
            // so 0 is sent, which the grid refuses as outside its list.
            model->setData(index, combo->currentIndex() + 1, Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    AnalogGridModel& m_model;
};

// The grid takes only the keys its rules let through (and a check box cell
// its space); any other key is left to the page (Escape, a mnemonic) and
// never searches the cells.
class GridView : public QTableView
{
public:
    using QTableView::QTableView;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Space is the check box cell's own key.
        const bool flagKey = event->key() == Qt::Key_Space && currentIndex().isValid()
            && G::kindOf(currentIndex().column()) == G::CellKind::Flag;
        // Handing the key to the base class is what moves the cursor or starts an edit; an ignored
        // event travels on to the parent widget instead.
        if (G::ProcessKeys(keyCode(*event)) || flagKey) {
            QTableView::keyPressEvent(event);
            return;
        }
        event->ignore();
    }

private:
    // Turns a Qt key event into the key numbers ProcessKeys compares with. Named keys are mapped
    // first; the rest count by the single ASCII character they type, so '7' gives 55. Keys without
    // such a text give 0, which ProcessKeys turns down.
    static int keyCode(const QKeyEvent& event)
    {
        switch (event.key()) {
        case Qt::Key_Left: return 37;
        case Qt::Key_Up: return 38;
        case Qt::Key_Right: return 39;
        case Qt::Key_Down: return 40;
        case Qt::Key_Return:
        case Qt::Key_Enter: return 13;
        case Qt::Key_Tab:
        case Qt::Key_Backtab: return 9;
        default: break;
        }
        const QString text = event.text();
        return text.size() == 1 && text.at(0).unicode() < 128 ? text.at(0).unicode() : 0;
    }
};

} // namespace

AnalogGridModel::AnalogGridModel(AnalogInputGrid& grid, QObject* parent)
    : QAbstractTableModel(parent)
    , m_grid(grid)
{
}

int AnalogGridModel::rowCount(const QModelIndex& parent) const
{
    // A table has no child rows, so a valid parent must answer 0.
    return parent.isValid() ? 0 : m_grid.rowCount();
}

int AnalogGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : G::ColumnCount;
}

QVariant AnalogGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    // The reference points into the grid itself, so what is drawn is the state after the latest
    // edit and its cascade.
    const G::Cell& cell = m_grid.cell(index.row() + 1, index.column());
    switch (G::kindOf(index.column())) {
    case G::CellKind::Flag:
        if (role == Qt::CheckStateRole)
            return cell.value == 1 ? Qt::Checked : Qt::Unchecked;
        break;
    case G::CellKind::Choice:
        // The cell holds just a position; the text comes from the cell's own list, which may
        // differ from that of the row above.
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return framework::toQString(ChoiceAt(cell.choices, cell.value));
        break;
    case G::CellKind::Label:
    case G::CellKind::Number:
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return framework::toQString(cell.text);
        if (role == Qt::TextAlignmentRole && G::kindOf(index.column()) == G::CellKind::Label)
            return Qt::AlignCenter;
        break;
    }
    return {};
}

QVariant AnalogGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return framework::loadQString(G::headerText(section));
    return {};
}

Qt::ItemFlags AnalogGridModel::flags(const QModelIndex& index) const
{
    // Flag cells are checkable but not editable: a click toggles them through the check state and
    // no editor opens. Label cells can be neither changed nor selected.
    switch (G::kindOf(index.column())) {
    case G::CellKind::Flag: return Qt::ItemIsEnabled | Qt::ItemIsUserCheckable;
    case G::CellKind::Choice:
    case G::CellKind::Number: return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
    case G::CellKind::Label: return Qt::ItemIsEnabled;
    }
    return Qt::ItemIsEnabled;
}

// Each kind of cell accepts one role and leaves the others undone. The return value tells Qt
// whether the grid took the edit; a refused one leaves the cell as it was and emits nothing.
bool AnalogGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const int row = index.row() + 1;
    const int column = index.column();
    bool done = false;
    switch (G::kindOf(column)) {
    case G::CellKind::Flag:
        if (role == Qt::CheckStateRole)
            done = m_grid.Edit(row, column, value.toInt() == Qt::Checked ? 1 : 0);
        break;
    case G::CellKind::Choice:
        if (role == Qt::EditRole)
            done = m_grid.Edit(row, column, value.toInt());
        break;
    case G::CellKind::Number:
        if (role == Qt::EditRole)
            done = m_grid.EditText(row, column, framework::fromQString(value.toString()));
        break;
    case G::CellKind::Label: break;
    }
    if (done)
        changed();
    return done;
}

void AnalogGridModel::changed()
{
    // A change cascades along its row (and to the paired channel).
    emit dataChanged(index(0, 0), index(rowCount() - 1, G::ColumnCount - 1));
}

AnalogGridWidget::AnalogGridWidget(AnalogGridPage& page, QWidget* parent)
    : QWidget(parent)
    , m_page(page)
{
    setObjectName(QStringLiteral("Page%1").arg(page.dialogTemplate()));
    AnalogInputGrid& grid = page.grid();
    // The grid must have been opened for its module by now: the columns shown, the combo box items
    // and the visible fields are all read from it once, in this constructor.
    m_model = new AnalogGridModel(grid, this);
    m_table = new GridView(this);
    m_table->setObjectName(QString::number(control::kAiGrid));
    m_table->setModel(m_model);
    // A view does not take ownership of its delegate, so the table is also given as the parent
    // that deletes it.
    m_table->setItemDelegate(new ChoiceDelegate(*m_model, m_table));
    // A digit or '-' typed into a cell starts its edit.
    m_table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
        | QAbstractItemView::SelectedClicked | QAbstractItemView::AnyKeyPressed);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setMinimumHeight(50);
    // Columns are hidden and not left out of the model, so a column number means the same in the
    // view, the model and the grid for every module.
    for (int c = 0; c < G::ColumnCount; ++c)
        m_table->setColumnHidden(c, !grid.columnShown(c));
    m_table->resizeColumnsToContents();

    const uint32_t code = grid.code();
    auto* form = new QFormLayout;
    m_mode = new QComboBox(this);
    m_mode->setObjectName(QString::number(control::kAiOperatingMode));
    for (const std::string& mode : grid.operatingModes())
        m_mode->addItem(framework::toQString(mode));
    m_time = new QLabel(this);
    m_time->setObjectName(QString::number(control::kAiUpdateTime));
    m_unit = new QComboBox(this);
    m_unit->setObjectName(QString::number(control::kAiUnit));
    for (const std::string& unit : grid.temperatureUnits())
        m_unit->addItem(framework::toQString(unit));
    m_reference = new QLineEdit(this);
    m_reference->setObjectName(QString::number(control::kAiReference));
    // Adds a labelled line to the form, or hides a field the module does not have. Hidden fields
    // still exist as children of this widget, which lets refresh fill all four without asking
    // which are shown.
    auto row = [&](int control, QWidget* widget, bool shown) {
        if (!shown) {
            widget->hide();
            return;
        }
        form->addRow(framework::dialogText(page.dialogTemplate(), uint32_t(control)), widget);
    };
    row(control::kAiOperatingMode, m_mode, AnalogInputLists::ShowsOperatingMode(code));
    row(control::kAiUpdateTime, m_time, AnalogInputLists::ShowsOperatingMode(code));
    row(control::kAiUnit, m_unit, AnalogInputLists::ShowsTemperatureUnit(code));
    row(control::kAiReference, m_reference, AnalogInputLists::ShowsReferenceTemperature(code));
    // The signal activated comes from a user's choice and not from setCurrentIndex, so refresh can
    // set the combo box without starting this handler again. The refresh is needed because the
    // update time shown beside it is read from the grid anew.
    connect(m_mode, &QComboBox::activated, this, [this](int index) {
        m_page.grid().setOperatingMode(index);
        refresh();
    });
    connect(m_unit, &QComboBox::activated, this, [this](int index) { m_page.grid().setTemperatureUnit(index); });
    // Each typed change goes to the grid at once. textEdited stays silent on setText, so refresh
    // does not write the text back.
    connect(m_reference, &QLineEdit::textEdited, this,
        [this](const QString& text) { m_page.grid().setReferenceTemperature(framework::fromQString(text)); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_table, 1);
    layout->addLayout(form);
    // Comes last because it writes to every field created above.
    refresh();
}

void AnalogGridWidget::refresh()
{
    AnalogInputGrid& grid = m_page.grid();
    // An index past the end of the list shows as no selection: with two modes in the box, a mode
    // of 2 gives -1. The same holds for the temperature unit below.
    m_mode->setCurrentIndex(grid.operatingMode() < m_mode->count() ? grid.operatingMode() : -1);
    m_time->setText(framework::toQString(grid.updateTime()));
    m_unit->setCurrentIndex(grid.temperatureUnit() < m_unit->count() ? grid.temperatureUnit() : -1);
    m_reference->setText(framework::toQString(grid.referenceTemperature()));
    m_model->changed();
}

} // namespace tarlon::tessik
