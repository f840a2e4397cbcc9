/*
 * Presents one rack of the document as a read-only table without copying its contents: each query
 * fetches the rack again and computes the row it needs. The one cached value is m_rows, the row
 * count last announced to the views. It lets reset() tell a mere change of texts from a change of
 * shape, so reset() has to be called after the station changes.
 */
#include "tessik/window/RackModel.h"

#include "tessik/app/Placement.h"
#include "tessik/app/TessikDoc.h"
#include "tessik/app/TessikIds.h"

#include "framework/Texts.h"

#include <QColor>

namespace tarlon::tessik {

// m_rows is declared after m_document and m_rack, which rowCount() reads, so they are set by then.
RackModel::RackModel(CTessikDoc& document, int rack, QObject* parent)
    : QAbstractTableModel(parent)
    , m_document(document)
    , m_rack(rack)
    , m_rows(rowCount())
{
}

// Does a full reset even for equal row counts, since another rack's rows have nothing to do with
// the old ones.
void RackModel::setRack(int rack)
{
    beginResetModel();
    m_rack = rack;
    m_rows = rowCount();
    endResetModel();
}

void RackModel::reset()
{
    // The same slots: the texts change and the current row stays.
    const int rows = rowCount();
    if (rows == m_rows) {
        // An empty table has no valid corner indexes to report. With 11 slots the range runs from
        // (0, 0) to (10, 4).
        if (rows > 0)
            emit dataChanged(index(0, 0), index(rows - 1, columnCount() - 1));
        return;
    }
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

// A valid parent gets 0 because table cells have no children; a rack the document lacks also gives
// 0.
int RackModel::rowCount(const QModelIndex& parent) const
{
    const CHWActRackEntry* rack = m_document.rack(size_t(m_rack));
    return parent.isValid() || !rack ? 0 : int(rack->cptrarrSlotEntries.size());
}

int RackModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 5;
}

QColor RackModel::unsupportedColour()
{
    return QColor(255, 128, 128);
}

QVariant RackModel::data(const QModelIndex& index, int role) const
{
    const CHWActRackEntry* rack = m_document.rack(size_t(m_rack));
    if (!rack || !index.isValid())
        return {};
    // Model rows count from 0 and slots from 1, so row 0 is slot 1.
    const SlotRow row = RowOf(*rack, index.row() + 1);
    // Just the first row of an unsupported module is coloured; the other cells return an empty
    // value and keep the view's own background.
    if (role == Qt::BackgroundRole)
        return row.first && !row.supported ? QVariant(unsupportedColour()) : QVariant();
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case 0:
        return framework::toQString(row.name);
    case 1:
        return framework::toQString(row.mpi);
    case 2:
        return framework::toQString(row.inputs);
    case 3:
        return framework::toQString(row.outputs);
    default:
        return framework::toQString(row.description);
    }
}

QVariant RackModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    // The headings follow kSlotHeader in sequence: column 0 takes kSlotHeader + 1, column 4 takes
    // kSlotHeader + 5.
    return framework::loadQString(text::kSlotHeader + 1 + uint32_t(section));
}

} // namespace tarlon::tessik
