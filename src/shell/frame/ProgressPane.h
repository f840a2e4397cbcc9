#pragma once

// Pane 0 of the main frame's status bar: the message text, and during a
// long job the progress bar drawn behind it (the filled part cyan, the rest
// light grey). It paints what the frame's rules (StatusPanes) decided and
// nothing else.

#include <QWidget>

namespace tarlon::shell {

class ProgressPane : public QWidget
{
    Q_OBJECT
public:
    explicit ProgressPane(QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return m_text; }
    // The bar with its fill up to the right edge fillRight (pane
    // coordinates); the text stays.
    void showBar(int fillRight);
    void hideBar();
    bool barShown() const { return m_bar; }
    int fillRight() const { return m_fillRight; }
    // The pane less one pixel on every side.
    QRect innerRect() const { return rect().adjusted(1, 1, -1, -1); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    bool m_bar = false;
    int m_fillRight = 0;
};

} // namespace tarlon::shell
