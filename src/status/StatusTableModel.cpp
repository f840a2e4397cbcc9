/*
 * Presents a status table to a Qt view without holding a copy of it: texts and counts are fetched
 * from the editor and its table when the view asks. Model columns count from 0 and the editor's
 * grid columns from 1, so column numbers pass through gridColumn on their way to the editor. An
 * edit goes from setData to the editor, after which refreshChangedRows turns the redraw bits found
 * in the rows into dataChanged signals.
 */
#include "status/StatusTableModel.h"

#include "platform/Codepage.h"

#include <QBrush>
#include <QColor>
#include <QFontDatabase>

namespace tarlon::status {

namespace {

QString qt(const std::string& text)
{
    return QString::fromStdString(platform::cp1252ToUtf8(text));
}

} // namespace

StatusTableModel::StatusTableModel(StatusEditor& editor, QObject* parent)
    : QAbstractTableModel(parent)
    , m_editor(editor)
{
}

int StatusTableModel::rowCount(const QModelIndex& parent) const
{
    // A cell has no children, so a valid parent gets 0, as Qt expects of a flat table.
    return parent.isValid() ? 0 : int(m_editor.table().RowCount());
}

int StatusTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_editor.ColumnCount();
}

QVariant StatusTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int c = gridColumn(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return qt(m_editor.CellText(index.row(), c));
    case Qt::EditRole:
        return qt(m_editor.EditText(index.row(), c));
    case Qt::BackgroundRole: {
        // The comment (in a bound table the symbol comment) is white, the
        // other columns grey.
        const bool white = c == m_editor.ColumnCount();
        // The white column is the last one: with a column count of 6 it is model column 5, whose
        // grid number is 6.
        return QBrush(white ? QColor(255, 255, 255) : QColor(192, 192, 192));
    }
    case Qt::ForegroundRole:
        return QBrush(Qt::black);
    case Qt::FontRole:
        return QFontDatabase::systemFont(QFontDatabase::FixedFont);
    default:
        return {};
    }
}

bool StatusTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    const int c = gridColumn(index.column());
    const std::string text = platform::utf8ToCp1252(value.toString().toStdString());
    const bool stored = m_editor.StoreCellText(index.row(), c, text);
    // Runs for a refused text too; rows without redraw bits emit nothing. The refusal is signalled
    // after the repaint.
    refreshChangedRows();
    if (!stored)
        emit storeRefused(index, value.toString());
    return stored;
}

Qt::ItemFlags StatusTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (gridColumn(index.column()) != column::kMark)
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant StatusTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return qt(StatusEditor::ColumnHeader(gridColumn(section), m_editor.table().IsBound())).trimmed();
}

void StatusTableModel::reset()
{
    // Nothing is cached here, so the empty pair is enough to make views ask again. It is needed
    // when rows come or go, which dataChanged cannot announce.
    beginResetModel();
    endResetModel();
}

void StatusTableModel::refreshChangedRows()
{
    StatusTable& table = m_editor.table();
    const bool bound = table.IsBound();
    for (size_t i = 0; i < table.RowCount() && int(i) < rowCount(); ++i) {
        StatusVariable& row = table.Row(i);
        for (int n = 0; n < 5; ++n) {
            if (!(row.redrawMask & (1 << n)))
                continue;
            // Bit n stands for model column n: a mask of 9 repaints columns 0 and 3.
            const QModelIndex cell = index(int(i), n);
            emit dataChanged(cell, cell);
            // The symbol comment has no bit of its own and is repainted together with the comment.
            if (bound && n == 4) {
                const QModelIndex symbol = index(int(i), 5);
                emit dataChanged(symbol, symbol);
            }
        }
        row.redrawMask = 0;
    }
}

} // namespace tarlon::status
