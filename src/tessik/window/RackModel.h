#pragma once

// The table of one rack: a row per slot (the row header is the slot
// number), the columns module, MPI address, inputs, outputs and
// description; the first row of a module whose HW code is not supported is
// red. The model reads the rack of a station document at its index; the
// station's changes reach it through reset().

#include <QAbstractTableModel>

namespace tarlon::tessik {

class CTessikDoc;

class RackModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    RackModel(CTessikDoc& document, int rack, QObject* parent = nullptr);

    int rack() const { return m_rack; }
    void setRack(int rack);
    // The station changed: everything is read again.
    void reset();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    static QColor unsupportedColour();

private:
    CTessikDoc& m_document;
    int m_rack;
    int m_rows = 0;
};

} // namespace tarlon::tessik
