#pragma once

// A check box that shows a bit of PLC data and that the user cannot
// change: clicks and the space bar do nothing, Tab still moves onto it and
// off it, and it is not greyed out as a disabled box would be.

#include <QCheckBox>

namespace tarlon::moduleinfo {

class ReadOnlyCheck : public QCheckBox {
    Q_OBJECT
public:
    using QCheckBox::QCheckBox;

    // 0 clear, 1 checked, 2 greyed; other values show clear.
    void setCheckValue(int value);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
};

// The check state of a check value (0, 1, 2; anything else is clear).
Qt::CheckState CheckStateOf(int value);

} // namespace tarlon::moduleinfo
