#pragma once

// A table whose first columns stay in view when it scrolls sideways. Qt's
// table has no frozen columns of its own: a second view over the same model
// and selection model lies over the table's left edge and shows only the
// frozen columns. It follows the table's vertical scrolling, column widths,
// row heights, current cell and focus; a click, double click, context menu
// or wheel turn on a frozen cell acts as on the table's own cell, and the
// table keeps the keyboard. Moving the current cell scrolls the other
// columns so that it never lies under the frozen strip.

#include <QTableView>

namespace tarlon::framework {

class FrozenColumnsView : public QTableView
{
    Q_OBJECT
public:
    explicit FrozenColumnsView(int frozenColumns, QWidget* parent = nullptr);
    ~FrozenColumnsView() override;

    int frozenColumns() const { return m_count; }
    // The view over the frozen columns, as it is drawn at the left edge.
    QTableView& frozenStrip() const;
    // The width the frozen columns cover at the left of the cells.
    int frozenWidth() const;

    void setModel(QAbstractItemModel* model) override;
    void setSelectionModel(QItemSelectionModel* selectionModel) override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    // Under the frozen strip, the frozen cell drawn there.
    QModelIndex indexAt(const QPoint& point) const override;

protected:
    // A frozen cell is edited where it is drawn, in the frozen strip.
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void updateGeometries() override;
    bool viewportEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    class FrozenStrip;
    // The frozen strip takes the table's settings and frozen column widths.
    void follow();
    void place();

    int m_count;
    FrozenStrip* m_strip;
    QObject* m_modelLink = nullptr;
};

} // namespace tarlon::framework
