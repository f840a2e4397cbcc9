#pragma once

// An editable report list: a table view with the selection across the whole
// row, texts cut with "..." to fit their cells, and in-place editing of any
// of the first five cells of a row (double click on the cell, or F2 on the
// current one), each column with its length limit (ListEditRules). While a
// cell is edited no row shows as selected. The model decides what an edited
// text means (setData); Insert and Delete on a selected row, with no cell
// being edited, are handed on as rowKey.

#include "emulator/frontend/core/ListEditRules.h"

#include <QTableView>

class QLineEdit;

namespace tarlon::quorl {

class CListEditView : public QTableView
{
    Q_OBJECT
public:
    explicit CListEditView(QWidget* parent = nullptr);

    ListEditRules& rules() { return m_rules; }
    const ListEditRules& rules() const { return m_rules; }

    // Every column as wide as its header text (trailing blanks included),
    // or as its sample text where that is wider; the last column takes the
    // rest of the window.
    void sizeColumnsToHeaders(const QStringList& samples = {});
    // The width the text of a cell of the column can take.
    int textWidth(int column) const;
    // The text a cell of that width shows.
    QString fittedText(const QString& text, int width) const;
    // The edit field of the cell being edited; null when none is.
    QLineEdit* cellEditor() const;

signals:
    void rowKey(int key, int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class CellEditDelegate;

    // What a cell leaves of its width for its text.
    int cellTextMargin() const;

    ListEditRules m_rules;
};

} // namespace tarlon::quorl
