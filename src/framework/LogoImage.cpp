/*
 * Copies the logo bitmap into a Qt image of fixed size, which the dialog makes once when it is
 * built and then draws at each paint.
 */
#include "framework/LogoImage.h"

#include "platform/LogoBitmap.h"

#include <QPainter>

#include <algorithm>

namespace tarlon::framework {

QImage logoImage(const platform::LogoBitmap& logo)
{
    if (!logo.loaded())
        return {};
    QImage image(platform::LogoBitmap::kDrawWidth, platform::LogoBitmap::kDrawHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < std::min(logo.height(), image.height()); ++y) {
        // Only the area common to both is copied, so larger pictures are cropped; the OR sets the
        // unused top byte to FF.
        for (int x = 0; x < std::min(logo.width(), image.width()); ++x)
            image.setPixel(x, y, 0xFF000000u | logo.colour(logo.pixel(x, y)));
    }
    return image;
}

LogoDialog::LogoDialog(const platform::LogoBitmap& logo, QPoint at, QWidget* parent)
    : QDialog(parent)
    , m_logo(logoImage(logo))
    , m_at(at)
{
}

void LogoDialog::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    if (m_logo.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(m_at, m_logo);
}

} // namespace tarlon::framework
