#pragma once

// The status sheet as a table model: 256 rows and the six columns of the
// sheet (operand, KF, KH, KM, comment, a blank filler). Every cell is asked
// of the document when a view paints it; rows from the row count on are
// empty. An edited cell goes to the document, which applies it to the
// sheet and the PLC.

#include "emulator/frontend/core/Quorl32Doc.h"

#include <QAbstractTableModel>

namespace tarlon::quorl {

class StatusSheetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit StatusSheetModel(CQuorl32Doc& doc, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The texts of a cell as the sheet gives them.
    QString cellText(int row, int column) const;
    // The sheet changed: every cell is asked again when it is painted.
    void sheetChanged();

private:
    CQuorl32Doc& m_doc;
};

} // namespace tarlon::quorl
