#pragma once

// The block directory as a table model: one row per shown block, the seven
// columns of DirectoryRows. A view asks only for the cells it paints, so a
// program of thousands of blocks costs no more than the rows on screen.

#include "directory/core/DirectoryRows.h"

#include <QAbstractTableModel>

namespace tarlon::directory {

class DirectoryModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit DirectoryModel(DirectoryRows& rows, QObject* parent = nullptr);

    DirectoryRows& rows() const { return m_rows; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // The rows again from the document's key list (after it changed).
    void reload();
    // One row's mark after its selection changed.
    void markChanged(int row);
    // Every row's mark.
    void marksChanged();

private:
    DirectoryRows& m_rows;
    QStringList m_headers;
};

} // namespace tarlon::directory
