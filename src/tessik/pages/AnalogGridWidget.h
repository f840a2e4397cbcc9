#pragma once

// The analog inputs' channel grid page: a QTableView over the page's grid
// (AnalogGridModel answers from the grid itself), a combo box in each
// choice cell, a check box in each flag cell, and the module-wide operating
// mode, temperature unit and reference temperature beside it. An edit of a
// deactivated channel is refused before its editor opens.

#include "tessik/pages/SignalPages.h"

#include <QAbstractTableModel>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;

namespace tarlon::tessik {

class AnalogGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit AnalogGridModel(AnalogInputGrid& grid, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    AnalogInputGrid& grid() { return m_grid; }
    void changed();

private:
    AnalogInputGrid& m_grid;
};

class AnalogGridWidget : public QWidget
{
    Q_OBJECT
public:
    AnalogGridWidget(AnalogGridPage& page, QWidget* parent = nullptr);
    QTableView* table() const { return m_table; }

private:
    void refresh();

    AnalogGridPage& m_page;
    AnalogGridModel* m_model;
    QTableView* m_table;
    QComboBox* m_mode;
    QLabel* m_time;
    QComboBox* m_unit;
    QLineEdit* m_reference;
};

} // namespace tarlon::tessik
