#pragma once

// The window of a line grid: a scroll area that paints only the rows it
// shows, each from the row the grid's owner gives for a line (its text, its
// fields and their colours, the selection, the error column, the status
// text), with the caret of the grid. Keys and mouse events go to the grid
// in line and column units; the grid decides everything.

#include "linegrid/LineGrid.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QFont>
#include <QTimer>

#include <array>
#include <functional>

namespace tarlon::editor {

class LineGridWidget : public QAbstractScrollArea
{
    Q_OBJECT
public:
    using RowSource = std::function<RowView(int line)>;

    LineGridWidget(LineGrid& grid, RowSource rows, QWidget* parent = nullptr);

    // Colours 1 to 10 of the text views: 1 background, 2 selection, 3
    // marker, 4-10 the field kinds' text colours.
    void setColours(const std::array<QColor, 10>& colours);
    void setGridFont(const QFont& font);
    const QFont& gridFont() const { return m_font; }
    const std::array<QColor, 10>& colours() const { return m_colours; }
    LineGrid& grid() const { return m_grid; }
    int cellWidth() const { return m_cellWidth; }
    int lineHeight() const { return m_lineHeight; }
    // The column at which a status text starts, -1 none.
    void setStatusColumn(int column) { m_statusColumn = column; }
    // The heads of the status columns in a strip above the rows, their
    // text starting at a grid column; an empty text removes the strip.
    void setStatusHeader(const QString& text, int column);
    const QString& statusHeader() const { return m_statusHeader; }

    // Follows the grid after it changed: scroll bars and a repaint.
    void gridChanged();
    // How many error signals (beep or flash) were given.
    int errorSignals() const { return m_errorSignals; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool focusNextPrevChild(bool next) override;

private:
    void updateClientSize();
    void placeHeader();
    void paintHeader(QWidget& strip);
    void syncScrollBars();
    QColor fieldColour(int kind) const;
    // The colour of the caret over a cell of that colour.
    static QColor caretColour(const QColor& below);
    int lineAt(int y) const;
    int columnAt(int x) const;

    LineGrid& m_grid;
    RowSource m_rows;
    std::array<QColor, 10> m_colours;
    QFont m_font;
    int m_cellWidth = 8;
    int m_lineHeight = 16;
    int m_statusColumn = -1;
    QString m_statusHeader;
    int m_headerColumn = 0;
    QWidget* m_header = nullptr;
    int m_errorSignals = 0;
    bool m_flash = false;
    bool m_syncing = false;
    QTimer m_autoScroll;
};

} // namespace tarlon::editor
