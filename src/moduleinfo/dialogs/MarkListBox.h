#pragma once

// A list whose lines the user marks one at a time with the mouse: a click
// flips the clicked line and leaves the lines marked before as they are;
// the space bar does nothing, the arrow keys move the caret without marking.

#include <QListWidget>

namespace tarlon::moduleinfo {

class MarkListBox : public QListWidget {
    Q_OBJECT
public:
    explicit MarkListBox(QWidget* parent = nullptr);

    // The marked lines, in list order.
    std::vector<int> markedRows() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace tarlon::moduleinfo
