/*
 * Shows a bit's value in a check box and swallows the mouse and space bar events that would make
 * QCheckBox toggle.
 */
#include "moduleinfo/dialogs/ReadOnlyCheck.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace tarlon::moduleinfo {

Qt::CheckState CheckStateOf(int value)
{
    switch (value) {
    case 1: return Qt::Checked;
    case 2: return Qt::PartiallyChecked;
    default: return Qt::Unchecked;
    }
}

void ReadOnlyCheck::setCheckValue(int value)
{
    // Goes back to two states when a box that showed 2 gets another value.
    setTristate(value == 2);
    setCheckState(CheckStateOf(value));
}

void ReadOnlyCheck::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void ReadOnlyCheck::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

void ReadOnlyCheck::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
}

void ReadOnlyCheck::keyPressEvent(QKeyEvent* event)
{
    // Other keys go on to QCheckBox, so its keyboard handling apart from the space bar is kept.
    if (event->key() == Qt::Key_Space) {
        event->accept();
        return;
    }
    QCheckBox::keyPressEvent(event);
}

void ReadOnlyCheck::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space) {
        event->accept();
        return;
    }
    QCheckBox::keyReleaseEvent(event);
}

} // namespace tarlon::moduleinfo
