#pragma once

// The customer logo as the windows draw it: 190 x 102 pixels of the
// picture from its top left, white where the picture is smaller; a null
// image when no logo was loaded. A dialog that shows it (an About box)
// draws it with its top left at a point of its own.

#include <QDialog>
#include <QImage>
#include <QPoint>

namespace tarlon::platform {
class LogoBitmap;
}

namespace tarlon::framework {

QImage logoImage(const platform::LogoBitmap& logo);

class LogoDialog : public QDialog
{
    Q_OBJECT
public:
    LogoDialog(const platform::LogoBitmap& logo, QPoint at, QWidget* parent);

    bool hasLogo() const { return !m_logo.isNull(); }
    const QImage& logo() const { return m_logo; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_logo;
    QPoint m_at;
};

} // namespace tarlon::framework
