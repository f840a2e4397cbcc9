/*
 * Keeps the first columns of a table in view while the others scroll sideways, by laying a second
 * table view, the strip, over the left edge of the viewport. Both views share the model and the
 * selection model; the strip hides the scrolling columns, while the table keeps the frozen ones
 * beneath it. Signals link widths, row heights, sort indicator and vertical scrolling, follow()
 * copies the remaining settings, and place() then sets the strip's geometry. Hit testing, editing
 * and scrolling to a cell take the strip into account.
 */
#include "framework/FrozenColumnsView.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QScrollBar>

namespace tarlon::framework {

// The frozen strip lies over the table's viewport with its own viewport at
// the same place, so a point means the same in both viewports.
class FrozenColumnsView::FrozenStrip : public QTableView
{
public:
    explicit FrozenStrip(FrozenColumnsView& table)
        : QTableView(&table)
        , m_table(table)
    {
        setObjectName(QStringLiteral("frozenColumns"));
        // The table has the focus, also after a click here or the end of an
        // edit here; the strip shows it as its own.
        setFocusPolicy(Qt::ClickFocus);
        setFocusProxy(&table);
        setFrameStyle(QFrame::NoFrame);
        verticalHeader()->hide();
        horizontalHeader()->setSectionsMovable(false);
        // A hidden scroll bar still has a value and a range, so the strip's rows can follow the
        // table's bar.
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollMode(ScrollPerPixel);
    }

    // Opens the protected edit() to the table, so that the editor of a frozen cell appears in the
    // strip and not underneath it.
    bool editFrozen(const QModelIndex& index, EditTrigger trigger, QEvent* event)
    {
        return edit(index, trigger, event);
    }

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override
    {
        // The shared current index may lie in a scrolling column, which is hidden here and has no
        // place for an editor.
        if (!index.isValid() || index.column() >= m_table.frozenColumns())
            return false;
        // QTableView::edit() checks the trigger against the strip's own triggers, so the table's
        // are copied just before.
        setEditTriggers(m_table.editTriggers());
        return QTableView::edit(index, trigger, event);
    }

    bool viewportEvent(QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Wheel:
        case QEvent::ContextMenu:
            // The table scrolls and shows its menu, at the same point.
            QCoreApplication::sendEvent(m_table.viewport(), event);
            return true;
        default:
            return QTableView::viewportEvent(event);
        }
    }

private:
    FrozenColumnsView& m_table;
};

// A negative count becomes 0; the strip then stays hidden and the view behaves as a plain table.
FrozenColumnsView::FrozenColumnsView(int frozenColumns, QWidget* parent)
    : QTableView(parent)
    , m_count(std::max(0, frozenColumns))
    , m_strip(new FrozenStrip(*this))
{
    // scrollTo() subtracts pixels from the scroll value, which would be a column number when
    // scrolling per item.
    setHorizontalScrollMode(ScrollPerPixel);
    viewport()->stackUnder(m_strip);
    m_strip->hide();

    QHeaderView* columns = horizontalHeader();
    QHeaderView* stripColumns = m_strip->horizontalHeader();
    // The two width links call each other; the echo ends because setting an unchanged width emits
    // no signal.
    connect(columns, &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        if (column < m_count) {
            m_strip->setColumnWidth(column, size);
            place();
        }
    });
    // Hiding a section reports the size 0. Without the check, each column hidden in the strip
    // would collapse in the table.
    connect(stripColumns, &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        if (column < m_count)
            setColumnWidth(column, size);
    });
    connect(stripColumns, &QHeaderView::sectionClicked, columns, &QHeaderView::sectionClicked);
    connect(stripColumns, &QHeaderView::sectionDoubleClicked, columns, &QHeaderView::sectionDoubleClicked);
    // Linked both ways, so a click on a frozen heading changes the table's indicator too, and with
    // it the sorting where that is enabled.
    connect(columns, &QHeaderView::sortIndicatorChanged, stripColumns, &QHeaderView::setSortIndicator);
    connect(stripColumns, &QHeaderView::sortIndicatorChanged, columns, &QHeaderView::setSortIndicator);
    connect(verticalHeader(), &QHeaderView::sectionResized, this,
        [this](int row, int, int size) { m_strip->setRowHeight(row, size); });

    QScrollBar* rows = verticalScrollBar();
    QScrollBar* stripRows = m_strip->verticalScrollBar();
    connect(rows, &QScrollBar::valueChanged, stripRows, &QScrollBar::setValue);
    connect(stripRows, &QScrollBar::valueChanged, rows, &QScrollBar::setValue);
    // A bar keeps its value within its range, so when the strip's range changes the table's value
    // is set again.
    connect(stripRows, &QScrollBar::rangeChanged, this,
        [this] { m_strip->verticalScrollBar()->setValue(verticalScrollBar()->value()); });

    // Listeners of the table also hear of clicks on frozen cells; the index belongs to the shared
    // model and means the same in both views.
    connect(m_strip, &QAbstractItemView::pressed, this, &QAbstractItemView::pressed);
    connect(m_strip, &QAbstractItemView::clicked, this, &QAbstractItemView::clicked);
    connect(m_strip, &QAbstractItemView::doubleClicked, this, &QAbstractItemView::doubleClicked);
    connect(m_strip, &QAbstractItemView::activated, this, &QAbstractItemView::activated);
}

FrozenColumnsView::~FrozenColumnsView() = default;

QTableView& FrozenColumnsView::frozenStrip() const
{
    return *m_strip;
}

int FrozenColumnsView::frozenWidth() const
{
    // There may be fewer columns than the frozen count: with a count of 3 and two columns of 80
    // and 120 pixels the width is 200.
    const int columns = model() ? std::min(m_count, model()->columnCount(rootIndex())) : 0;
    int width = 0;
    for (int column = 0; column < columns; ++column)
        width += columnWidth(column);
    return width;
}

void FrozenColumnsView::setModel(QAbstractItemModel* model)
{
    // The link object is the context of the model connections, so deleting it ends them all;
    // otherwise the old model would go on calling follow().
    delete m_modelLink;
    m_modelLink = nullptr;
    // The strip first: the table's selection model then goes to both.
    m_strip->setModel(model);
    QTableView::setModel(model);
    if (model) {
        m_modelLink = new QObject(this);
        // A reset or a change of the columns shows the hidden columns
        // again and gives them their first widths.
        const auto again = [this] { follow(); };
        // Connected after both views have taken the model: Qt calls slots in the order of
        // connection, so the views have handled the change before follow() runs.
        connect(model, &QAbstractItemModel::modelReset, m_modelLink, again);
        connect(model, &QAbstractItemModel::layoutChanged, m_modelLink, again);
        connect(model, &QAbstractItemModel::columnsInserted, m_modelLink, again);
        connect(model, &QAbstractItemModel::columnsRemoved, m_modelLink, again);
    }
    follow();
}

void FrozenColumnsView::setSelectionModel(QItemSelectionModel* selectionModel)
{
    QTableView::setSelectionModel(selectionModel);
    // A view accepts only a selection model over its own model, hence the comparison.
    if (selectionModel && selectionModel->model() == m_strip->model())
        m_strip->setSelectionModel(selectionModel);
}

void FrozenColumnsView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    QScrollBar* across = horizontalScrollBar();
    // The base class may scroll sideways to reach the cell that lies beneath the strip, so the
    // value is kept to undo that.
    const int before = across->value();
    QTableView::scrollTo(index, hint);
    if (m_strip->isHidden() || !index.isValid())
        return;
    // A frozen cell is always in view: only the rows scroll to it.
    if (index.column() < m_count) {
        across->setValue(before);
        return;
    }
    // The base class counts a cell behind the strip as visible. With a strip 200 wide and a cell
    // starting at 150, 50 pixels are covered; scrolling back by 50 moves the cell's left edge to
    // 200.
    const int covered = m_strip->width() - visualRect(index).left();
    if (covered > 0)
        across->setValue(across->value() - covered);
}

QModelIndex FrozenColumnsView::indexAt(const QPoint& point) const
{
    // Under the strip the table has cells of its own, which the user can't see; a point there must
    // give the strip's cell.
    if (!m_strip->isHidden() && point.x() >= 0 && point.x() < m_strip->width())
        return m_strip->indexAt(point);
    return QTableView::indexAt(point);
}

bool FrozenColumnsView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    if (!m_strip->isHidden() && index.isValid() && index.column() < m_count)
        return m_strip->editFrozen(index, trigger, event);
    return QTableView::edit(index, trigger, event);
}

void FrozenColumnsView::updateGeometries()
{
    // The base class comes first, since place() reads the viewport geometry and heading height
    // that it settles.
    QTableView::updateGeometries();
    follow();
}

bool FrozenColumnsView::viewportEvent(QEvent* event)
{
    const bool done = QTableView::viewportEvent(event);
    if (event->type() == QEvent::Resize)
        place();
    return done;
}

void FrozenColumnsView::focusInEvent(QFocusEvent* event)
{
    QTableView::focusInEvent(event);
    // The strip draws the table's focus as its own but gets no focus event, so it must be told to
    // repaint.
    m_strip->viewport()->update();
}

void FrozenColumnsView::focusOutEvent(QFocusEvent* event)
{
    QTableView::focusOutEvent(event);
    m_strip->viewport()->update();
}

void FrozenColumnsView::follow()
{
    FrozenStrip& strip = *m_strip;
    const int columns = model() ? model()->columnCount(rootIndex()) : 0;
    for (int column = 0; column < columns; ++column) {
        const bool frozen = column < m_count;
        // Equal values mean the wrong state: with a count of 2, column 0 hidden (true, true) gets
        // shown, and column 5 visible (false, false) gets hidden.
        if (strip.isColumnHidden(column) == frozen)
            strip.setColumnHidden(column, !frozen);
        if (frozen && strip.columnWidth(column) != columnWidth(column))
            strip.setColumnWidth(column, columnWidth(column));
    }
    strip.setSelectionMode(selectionMode());
    strip.setSelectionBehavior(selectionBehavior());
    // Each layout pass comes here: the settings that repaint the strip are
    // set only when they differ.
    if (strip.showGrid() != showGrid())
        strip.setShowGrid(showGrid());
    if (strip.gridStyle() != gridStyle())
        strip.setGridStyle(gridStyle());
    if (strip.wordWrap() != wordWrap())
        strip.setWordWrap(wordWrap());
    if (strip.alternatingRowColors() != alternatingRowColors())
        strip.setAlternatingRowColors(alternatingRowColors());
    if (strip.textElideMode() != textElideMode())
        strip.setTextElideMode(textElideMode());
    // The linked bars exchange raw values, so the modes must agree: 10 means row 10 per item but
    // 10 pixels per pixel.
    strip.setVerticalScrollMode(verticalScrollMode());
    QHeaderView* rows = verticalHeader();
    QHeaderView* stripRows = strip.verticalHeader();
    // Row heights must match, or the rows drift apart: one pixel of difference puts row 20 off by
    // 20 pixels.
    if (stripRows->defaultSectionSize() != rows->defaultSectionSize())
        stripRows->setDefaultSectionSize(rows->defaultSectionSize());
    if (stripRows->minimumSectionSize() != rows->minimumSectionSize())
        stripRows->setMinimumSectionSize(rows->minimumSectionSize());
    QHeaderView* heads = horizontalHeader();
    QHeaderView* stripHeads = strip.horizontalHeader();
    if (stripHeads->isHidden() != heads->isHidden())
        stripHeads->setHidden(heads->isHidden());
    stripHeads->setSectionsClickable(heads->sectionsClickable());
    stripHeads->setHighlightSections(heads->highlightSections());
    stripHeads->setDefaultAlignment(heads->defaultAlignment());
    if (stripHeads->isSortIndicatorShown() != heads->isSortIndicatorShown())
        stripHeads->setSortIndicatorShown(heads->isSortIndicatorShown());
    stripHeads->setSortIndicator(heads->sortIndicatorSection(), heads->sortIndicatorOrder());
    place();
}

void FrozenColumnsView::place()
{
    const bool shown = m_count > 0 && model() && model()->columnCount(rootIndex()) > 0;
    if (!shown) {
        m_strip->hide();
        return;
    }
    QHeaderView* heads = horizontalHeader();
    const int headHeight = heads->isHidden() ? 0 : heads->height();
    // The table's heading height depends on all its columns, the strip's only on the frozen ones;
    // fixing it keeps the two viewports level.
    if (!heads->isHidden())
        m_strip->horizontalHeader()->setFixedHeight(headHeight);
    const QRect cells = viewport()->geometry();
    // The strip begins above the cells by the heading's height: with cells at y 24 and a heading
    // of 24 it starts at 0 and is 24 taller than the viewport. The width stops at the viewport's,
    // so wide frozen columns don't cover the vertical scroll bar.
    m_strip->setGeometry(cells.x(), cells.y() - headHeight, std::min(frozenWidth(), cells.width()),
        cells.height() + headHeight);
    m_strip->verticalScrollBar()->setValue(verticalScrollBar()->value());
    m_strip->show();
}

} // namespace tarlon::framework
