#include "framework/FrozenColumnsView.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QScrollBar>

namespace tarlon::framework {

// The frozen part lies over the table's viewport with its own viewport at
// the same place, so a point means the same in both viewports.
class FrozenColumnsView::FrozenPart : public QTableView
{
public:
    explicit FrozenPart(FrozenColumnsView& table)
        : QTableView(&table)
        , m_table(table)
    {
        setObjectName(QStringLiteral("frozenColumns"));
        // The table has the focus, also after a click here or the end of an
        // edit here; the part shows it as its own.
        setFocusPolicy(Qt::ClickFocus);
        setFocusProxy(&table);
        setFrameStyle(QFrame::NoFrame);
        verticalHeader()->hide();
        horizontalHeader()->setSectionsMovable(false);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollMode(ScrollPerPixel);
    }

    bool editFrozen(const QModelIndex& index, EditTrigger trigger, QEvent* event)
    {
        return edit(index, trigger, event);
    }

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override
    {
        if (!index.isValid() || index.column() >= m_table.frozenColumns())
            return false;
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

FrozenColumnsView::FrozenColumnsView(int frozenColumns, QWidget* parent)
    : QTableView(parent)
    , m_count(std::max(0, frozenColumns))
    , m_part(new FrozenPart(*this))
{
    setHorizontalScrollMode(ScrollPerPixel);
    viewport()->stackUnder(m_part);
    m_part->hide();

    QHeaderView* columns = horizontalHeader();
    QHeaderView* partColumns = m_part->horizontalHeader();
    connect(columns, &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        if (column < m_count) {
            m_part->setColumnWidth(column, size);
            place();
        }
    });
    connect(partColumns, &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        if (column < m_count)
            setColumnWidth(column, size);
    });
    connect(partColumns, &QHeaderView::sectionClicked, columns, &QHeaderView::sectionClicked);
    connect(partColumns, &QHeaderView::sectionDoubleClicked, columns, &QHeaderView::sectionDoubleClicked);
    connect(columns, &QHeaderView::sortIndicatorChanged, partColumns, &QHeaderView::setSortIndicator);
    connect(partColumns, &QHeaderView::sortIndicatorChanged, columns, &QHeaderView::setSortIndicator);
    connect(verticalHeader(), &QHeaderView::sectionResized, this,
        [this](int row, int, int size) { m_part->setRowHeight(row, size); });

    QScrollBar* rows = verticalScrollBar();
    QScrollBar* partRows = m_part->verticalScrollBar();
    connect(rows, &QScrollBar::valueChanged, partRows, &QScrollBar::setValue);
    connect(partRows, &QScrollBar::valueChanged, rows, &QScrollBar::setValue);
    connect(partRows, &QScrollBar::rangeChanged, this,
        [this] { m_part->verticalScrollBar()->setValue(verticalScrollBar()->value()); });

    connect(m_part, &QAbstractItemView::pressed, this, &QAbstractItemView::pressed);
    connect(m_part, &QAbstractItemView::clicked, this, &QAbstractItemView::clicked);
    connect(m_part, &QAbstractItemView::doubleClicked, this, &QAbstractItemView::doubleClicked);
    connect(m_part, &QAbstractItemView::activated, this, &QAbstractItemView::activated);
}

FrozenColumnsView::~FrozenColumnsView() = default;

QTableView& FrozenColumnsView::frozenPart() const
{
    return *m_part;
}

int FrozenColumnsView::frozenWidth() const
{
    const int columns = model() ? std::min(m_count, model()->columnCount(rootIndex())) : 0;
    int width = 0;
    for (int column = 0; column < columns; ++column)
        width += columnWidth(column);
    return width;
}

void FrozenColumnsView::setModel(QAbstractItemModel* model)
{
    delete m_modelLink;
    m_modelLink = nullptr;
    // The part first: the table's selection model then goes to both.
    m_part->setModel(model);
    QTableView::setModel(model);
    if (model) {
        m_modelLink = new QObject(this);
        // A reset or a change of the columns shows the hidden columns
        // again and gives them their first widths.
        const auto again = [this] { follow(); };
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
    if (selectionModel && selectionModel->model() == m_part->model())
        m_part->setSelectionModel(selectionModel);
}

void FrozenColumnsView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    QScrollBar* across = horizontalScrollBar();
    const int before = across->value();
    QTableView::scrollTo(index, hint);
    if (m_part->isHidden() || !index.isValid())
        return;
    // A frozen cell is always in view: only the rows scroll to it.
    if (index.column() < m_count) {
        across->setValue(before);
        return;
    }
    const int covered = m_part->width() - visualRect(index).left();
    if (covered > 0)
        across->setValue(across->value() - covered);
}

QModelIndex FrozenColumnsView::indexAt(const QPoint& point) const
{
    if (!m_part->isHidden() && point.x() >= 0 && point.x() < m_part->width())
        return m_part->indexAt(point);
    return QTableView::indexAt(point);
}

bool FrozenColumnsView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    if (!m_part->isHidden() && index.isValid() && index.column() < m_count)
        return m_part->editFrozen(index, trigger, event);
    return QTableView::edit(index, trigger, event);
}

void FrozenColumnsView::updateGeometries()
{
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
    m_part->viewport()->update();
}

void FrozenColumnsView::focusOutEvent(QFocusEvent* event)
{
    QTableView::focusOutEvent(event);
    m_part->viewport()->update();
}

void FrozenColumnsView::follow()
{
    FrozenPart& part = *m_part;
    const int columns = model() ? model()->columnCount(rootIndex()) : 0;
    for (int column = 0; column < columns; ++column) {
        const bool frozen = column < m_count;
        if (part.isColumnHidden(column) == frozen)
            part.setColumnHidden(column, !frozen);
        if (frozen && part.columnWidth(column) != columnWidth(column))
            part.setColumnWidth(column, columnWidth(column));
    }
    part.setSelectionMode(selectionMode());
    part.setSelectionBehavior(selectionBehavior());
    part.setShowGrid(showGrid());
    part.setGridStyle(gridStyle());
    part.setWordWrap(wordWrap());
    part.setAlternatingRowColors(alternatingRowColors());
    part.setTextElideMode(textElideMode());
    part.setVerticalScrollMode(verticalScrollMode());
    QHeaderView* rows = verticalHeader();
    QHeaderView* partRows = part.verticalHeader();
    if (partRows->defaultSectionSize() != rows->defaultSectionSize())
        partRows->setDefaultSectionSize(rows->defaultSectionSize());
    if (partRows->minimumSectionSize() != rows->minimumSectionSize())
        partRows->setMinimumSectionSize(rows->minimumSectionSize());
    QHeaderView* heads = horizontalHeader();
    QHeaderView* partHeads = part.horizontalHeader();
    if (partHeads->isHidden() != heads->isHidden())
        partHeads->setHidden(heads->isHidden());
    partHeads->setSectionsClickable(heads->sectionsClickable());
    partHeads->setHighlightSections(heads->highlightSections());
    partHeads->setDefaultAlignment(heads->defaultAlignment());
    if (partHeads->isSortIndicatorShown() != heads->isSortIndicatorShown())
        partHeads->setSortIndicatorShown(heads->isSortIndicatorShown());
    partHeads->setSortIndicator(heads->sortIndicatorSection(), heads->sortIndicatorOrder());
    place();
}

void FrozenColumnsView::place()
{
    const bool shown = m_count > 0 && model() && model()->columnCount(rootIndex()) > 0;
    if (!shown) {
        m_part->hide();
        return;
    }
    QHeaderView* heads = horizontalHeader();
    const int headHeight = heads->isHidden() ? 0 : heads->height();
    if (!heads->isHidden())
        m_part->horizontalHeader()->setFixedHeight(headHeight);
    const QRect cells = viewport()->geometry();
    m_part->setGeometry(cells.x(), cells.y() - headHeight, std::min(frozenWidth(), cells.width()),
        cells.height() + headHeight);
    m_part->verticalScrollBar()->setValue(verticalScrollBar()->value());
    m_part->show();
}

} // namespace tarlon::framework
