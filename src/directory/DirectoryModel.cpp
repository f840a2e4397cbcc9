// The block directory as a table model.

#include "directory/DirectoryModel.h"

#include "framework/Texts.h"

#include <QBrush>
#include <QColor>

namespace tarlon::directory {

namespace {

// The column headers, parts of one text separated by "|".
constexpr uint32_t kColumnHeaders = 10179;

} // namespace

DirectoryModel::DirectoryModel(DirectoryRows& rows, QObject* parent)
    : QAbstractTableModel(parent)
    , m_rows(rows)
{
    // The header text is cut at each bar, so "A|B|C" gives three headers. Nothing ties their
    // number to kColumnCount, which is why headerData checks the section against the list before
    // reading it.
    m_headers = framework::loadQString(kColumnHeaders).split(QLatin1Char('|'));
}

int DirectoryModel::rowCount(const QModelIndex& parent) const
{
    // A table has no rows below a cell: a valid parent must give 0, or Qt's model classes would
    // take the cells for tree nodes. columnCount follows the same rule.
    return parent.isValid() ? 0 : int(m_rows.rowCount());
}

int DirectoryModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant DirectoryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= kColumnCount)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return framework::toQString(m_rows.cellText(size_t(index.row()), Column(index.column())));
    case Qt::BackgroundRole:
        // Name white, length and address yellow, library and names cyan.
        if (index.column() <= int(Column::Name))
            return QBrush(Qt::white);
        // These comparisons lean on the order of the Column values: Name closes the first group,
        // Address the second, and what follows is cyan. A column put in elsewhere changes colour
        // with its place.
        if (index.column() <= int(Column::Address))
            return QBrush(QColor(255, 255, 0));
        return QBrush(QColor(0, 255, 255));
    case Qt::ForegroundRole:
        return QBrush(Qt::black);
    case Qt::TextAlignmentRole:
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant DirectoryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    return section < m_headers.size() ? QVariant(m_headers[section]) : QVariant();
}

void DirectoryModel::sort(int column, Qt::SortOrder order)
{
    // A column outside the table, such as -1, stands for the directory's own order. This path
    // resets the model, which drops a view's current index, while the sorted path below announces
    // a layout change.
    if (column < 0 || column >= kColumnCount) {
        beginResetModel();
        m_rows.sortByDirectory();
        endResetModel();
        return;
    }
    emit layoutAboutToBeChanged();
    m_rows.sortBy(Column(column), order == Qt::DescendingOrder);
    emit layoutChanged();
}

void DirectoryModel::reload()
{
    beginResetModel();
    m_rows.RebuildRowList();
    endResetModel();
}

void DirectoryModel::markChanged(int row)
{
    emit dataChanged(index(row, 0), index(row, 0), { Qt::DisplayRole });
}

void DirectoryModel::marksChanged()
{
    // Without this test an empty directory would ask for the index of row -1 as the lower end of
    // the range.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0), { Qt::DisplayRole });
}

} // namespace tarlon::directory
