#pragma once

// The grid of a status table: one line per row of the table, the columns
// of the grid's rules (the changed mark, operand, format, value, comment,
// and in a table bound to a block the symbol comment). It answers from the
// table itself; edits go through the grid's rules, which report what they
// refuse.

#include "status/StatusEditor.h"

#include <QAbstractTableModel>

namespace tarlon::status {

class StatusTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit StatusTableModel(StatusEditor& editor, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The grid column (1-6) of a model column, and back.
    static int gridColumn(int modelColumn) { return modelColumn + 1; }
    static int modelColumn(int gridColumn) { return gridColumn - 1; }

    // The rows or their number changed.
    void reset();
    // Repaints the cells whose redraw bits are set and clears the bits.
    void refreshChangedRows();

signals:
    // The rules refused a text (and said why): the cell keeps it to mend.
    void storeRefused(const QModelIndex& index, const QString& text);

private:
    StatusEditor& m_editor;
};

} // namespace tarlon::status
