#include "moduleinfo/dialogs/MarkListBox.h"

#include <QKeyEvent>

namespace tarlon::moduleinfo {

MarkListBox::MarkListBox(QWidget* parent)
    : QListWidget(parent)
{
    // A click toggles the clicked line alone; moving the caret marks nothing.
    setSelectionMode(QAbstractItemView::MultiSelection);
}

std::vector<int> MarkListBox::markedRows() const
{
    std::vector<int> rows;
    for (int i = 0; i < count(); ++i)
        if (item(i)->isSelected())
            rows.push_back(i);
    return rows;
}

void MarkListBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space) {
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

} // namespace tarlon::moduleinfo
