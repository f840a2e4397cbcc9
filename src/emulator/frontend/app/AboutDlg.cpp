#include "emulator/frontend/app/AboutDlg.h"

#include "emulator/frontend/app/FrameTexts.h"

#include "framework/Texts.h"
#include "platform/LogoBitmap.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tarlon::quorl {

namespace {
constexpr int kLogoX = 60;
constexpr int kLogoY = 47;
} // namespace

CAboutDlg::CAboutDlg(const platform::LogoBitmap& logo, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(framework::dialogText(text::kAboutDialog, 0));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(framework::loadQString(text::kAboutText), this);
    label->setObjectName(QString::number(text::kAboutTextField));
    layout->addWidget(label);
    if (logo.loaded()) {
        m_logo = QImage(platform::LogoBitmap::kDrawWidth, platform::LogoBitmap::kDrawHeight, QImage::Format_RGB32);
        m_logo.fill(Qt::white);
        for (int y = 0; y < std::min(logo.height(), m_logo.height()); ++y)
            for (int x = 0; x < std::min(logo.width(), m_logo.width()); ++x)
                m_logo.setPixel(x, y, 0xFF000000u | logo.colour(logo.pixel(x, y)));
        // Room for the logo below the text.
        layout->addSpacing(kLogoY + m_logo.height());
    }
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(framework::dialogText(text::kAboutDialog, text::kOkButton, QStringLiteral("OK")),
        QDialogButtonBox::AcceptRole);
    ok->setObjectName(QString::number(text::kOkButton));
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    setMinimumWidth(kLogoX * 2 + platform::LogoBitmap::kDrawWidth);
}

void CAboutDlg::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    if (m_logo.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(kLogoX, kLogoY, m_logo);
}

} // namespace tarlon::quorl
