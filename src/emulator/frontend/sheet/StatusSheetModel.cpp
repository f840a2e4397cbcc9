/*
 * Presents the document's sheet to Qt views without holding any cell text itself. Reads go through
 * cellText to the current sheet, and edits go to the document, whose view update is what brings
 * the new values back. The table size is constant, so a sheet that grows or shrinks needs no row
 * insertions or removals.
 */
#include "emulator/frontend/sheet/StatusSheetModel.h"

#include "framework/Texts.h"

namespace tarlon::quorl {

StatusSheetModel::StatusSheetModel(CQuorl32Doc& doc, QObject* parent)
    : QAbstractTableModel(parent)
    , m_doc(doc)
{
}

int StatusSheetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kSheetRows;
}

int StatusSheetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kSheetColumns;
}

QString StatusSheetModel::cellText(int row, int column) const
{
    const StatusSheet& sheet = m_doc.sheet();
    if (row < 0 || row >= sheet.rowCount())
        return {};
    switch (column) {
    case 0: return framework::toQString(sheet.AddressText(row));
    case 1: return framework::toQString(sheet.KFText(row));
    case 2: return framework::toQString(sheet.KHText(row));
    case 3: return framework::toQString(sheet.KMText(row));
    case 4: return framework::toQString(sheet.CommentText(row));
    default: return {};
    }
}

QVariant StatusSheetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return cellText(index.row(), index.column());
}

bool StatusSheetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Column letter 0 marks a column that takes no edits, the same test that flags uses. Only a
    // result of 1 from the document counts as an accepted edit.
    if (!index.isValid() || role != Qt::EditRole || CQuorl32Doc::ColumnLetter(index.column()) == 0)
        return false;
    // The document updates its views, this model among them.
    return m_doc.EndCellEdit(index.row(), index.column(), framework::fromQString(value.toString())) == 1;
}

Qt::ItemFlags StatusSheetModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (CQuorl32Doc::ColumnLetter(index.column()) != 0)
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant StatusSheetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kSheetColumns)
        return QAbstractTableModel::headerData(section, orientation, role);
    const uint32_t id = kSheetColumnTable[size_t(section)].header;
    // A column without a header text gets a blank, where the base class would show the section
    // number.
    return id ? framework::loadQString(id) : QStringLiteral(" ");
}

void StatusSheetModel::sheetChanged()
{
    // Covers the whole fixed table and not just the filled rows, so that rows the sheet has lost
    // are repainted as empty.
    emit dataChanged(index(0, 0), index(kSheetRows - 1, kSheetColumns - 1));
}

} // namespace tarlon::quorl
