/*
 * Draws a table whose texts are cut to fit their cells and which is edited in place. The delegate
 * asks the view's ListEditRules before it draws a cell or opens a field, so painting and editing
 * depend on one shared state. An edit runs from createEditor through setEditorData and, when it is
 * committed, setModelData, to destroyEditor. The viewport is repainted at both ends because the
 * rules decide how other rows look meanwhile.
 */
#include "emulator/frontend/sheet/ListEditView.h"

#include "framework/Texts.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>

namespace tarlon::quorl {

// Draws the cells through the list's rules and opens the edit fields.
class CellEditDelegate : public QStyledItemDelegate
{
public:
    explicit CellEditDelegate(CListEditView& view)
        : QStyledItemDelegate(&view)
        , m_view(view)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem cell(option);
        initStyleOption(&cell, index);
        const ListEditRules& rules = m_view.rules();
        // Only the copied option loses its selected state; the selection model keeps the row, so
        // the highlight returns once the rules allow it.
        if (!rules.paintsSelected(cell.state & QStyle::State_Selected))
            cell.state &= ~QStyle::State_Selected;
        if (!rules.drawsCell(index.row(), index.column()))
            cell.text.clear();
        else
            cell.text = m_view.fittedText(cell.text, cell.rect.width() - m_view.cellTextMargin());
        // The text is already cut to the cell, so the style must not shorten it a second time.
        cell.textElideMode = Qt::ElideNone;
        const QStyle* style = cell.widget ? cell.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, cell.widget);
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        // A null editor makes the view open nothing, so a cell the rules refuse stays as it was.
        if (!m_view.m_rules.beginEdit(index.row(), index.column()))
            return nullptr;
        auto* edit = new QLineEdit(parent);
        edit->setObjectName(QStringLiteral("cellEdit"));
        edit->setFrame(false);
        m_view.viewport()->update();
        return edit;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* edit = static_cast<QLineEdit*>(editor);
        const QString text = index.data(Qt::EditRole).toString();
        // The limit goes in before the text, since QLineEdit cuts a text longer than its maximum.
        edit->setMaxLength(m_view.rules().editLimit(index.column(), size_t(text.size())));
        edit->setText(text);
        edit->selectAll();
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        model->setData(index, static_cast<QLineEdit*>(editor)->text(), Qt::EditRole);
    }

    void destroyEditor(QWidget* editor, const QModelIndex& index) const override
    {
        // Reached whether the edit was committed or cancelled; a committed text has already gone
        // to the model by now, so none is passed here.
        m_view.m_rules.endEdit({}, true);
        QStyledItemDelegate::destroyEditor(editor, index);
        m_view.viewport()->update();
    }

private:
    CListEditView& m_view;
};

CListEditView::CListEditView(QWidget* parent)
    : QTableView(parent)
{
    // setItemDelegate takes no ownership; the delegate is freed as a child of the view, which also
    // keeps its reference valid.
    setItemDelegate(new CellEditDelegate(*this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    setShowGrid(true);
    setWordWrap(false);
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(true);
}

void CListEditView::sizeColumnsToHeaders(const QStringList& samples)
{
    if (!model())
        return;
    const QFontMetrics metrics = horizontalHeader()->fontMetrics();
    const int margin = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this) + 2;
    const int columns = model()->columnCount();
    // The last column is left out because the header stretches it. With five columns, 0 to 3 get a
    // width here.
    for (int column = 0; column + 1 < columns; ++column) {
        const QString header = model()->headerData(column, Qt::Horizontal).toString();
        int width = metrics.horizontalAdvance(header) + margin;
        if (column < samples.size())
            width = std::max(width, fontMetrics().horizontalAdvance(samples[column]) + cellTextMargin() + 1);
        setColumnWidth(column, width);
    }
}

int CListEditView::cellTextMargin() const
{
    // The style's text margin on both sides, and the grid line.
    return 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + (showGrid() ? 1 : 0);
}

// With a frame margin of 2 and the grid shown, 2 * (2 + 1) + 1 = 7 pixels go, so a column of 60
// leaves 53.
int CListEditView::textWidth(int column) const
{
    return columnWidth(column) - cellTextMargin();
}

QString CListEditView::fittedText(const QString& text, int width) const
{
    const QFontMetrics metrics = fontMetrics();
    const std::string fitted = ListEditRules::FitTextToWidth(framework::fromQString(text), width,
        [&](std::string_view part) { return metrics.horizontalAdvance(framework::toQString(part)); });
    return framework::toQString(fitted);
}

QLineEdit* CListEditView::cellEditor() const
{
    if (!m_rules.isEditing())
        return nullptr;
    return qobject_cast<QLineEdit*>(indexWidget(model()->index(m_rules.editRow(), m_rules.editColumn())));
}

void CListEditView::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // While a field is open these keys belong to it, and without a current cell there is no row to
    // name; the table then handles them as usual.
    if ((key == Qt::Key_Insert || key == Qt::Key_Delete) && state() != EditingState && currentIndex().isValid()) {
        emit rowKey(key, currentIndex().row());
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

} // namespace tarlon::quorl
