#pragma once

// The eight rows of a bus path, one per level: the list of the hop kinds
// the level may take, and the hop's fields (the station or station address
// in column A, the TSAP in column B) with their captions. The widget shows
// a connection::BusPathRows and tells what the user chose and typed; the
// PLC address dialog edits through it, the extended interface dialog only
// shows it.

#include "connection/BusPath.h"

#include <QWidget>

#include <array>

class QComboBox;
class QLabel;
class QLineEdit;

namespace tarlon::buspath {

class BusPathRowsWidget : public QWidget
{
    Q_OBJECT
public:
    // editable: the lists and fields take the user's input.
    BusPathRowsWidget(bool editable, QWidget* parent = nullptr);

    void showRows(const connection::BusPathRows& rows);
    QString columnA(int level) const;
    QString columnB(int level) const;

signals:
    void levelChosen(int level, int option);
    void columnAEdited(int level, const QString& text);
    void columnBEdited(int level, const QString& text);

private:
    struct Row
    {
        QComboBox* kind = nullptr;
        QLabel* captionA = nullptr;
        QLineEdit* a = nullptr;
        QLabel* captionB = nullptr;
        QLineEdit* b = nullptr;
    };
    std::array<Row, connection::kBusPathLevels> m_rows;
    bool m_editable;
};

// The control ids of a level's row (1-8): list, column-A edit and caption,
// column-B edit and caption.
struct RowControls
{
    int kind;
    int a;
    int captionA;
    int b;
    int captionB;
};
RowControls rowControls(int level);

} // namespace tarlon::buspath
