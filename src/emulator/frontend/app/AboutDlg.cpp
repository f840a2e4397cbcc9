/*
 * Builds the About box in its constructor: the text on top, a gap where the base class has a logo
 * to show, and an OK button that closes the dialog through accept.
 */
#include "emulator/frontend/app/AboutDlg.h"

#include "emulator/frontend/app/FrameTexts.h"

#include "framework/LogoImage.h"
#include "framework/Texts.h"
#include "platform/LogoBitmap.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarlon::quorl {

namespace {
constexpr int kLogoX = 60;
constexpr int kLogoY = 47;
} // namespace

CAboutDlg::CAboutDlg(const platform::LogoBitmap& logo, QWidget* parent)
    : LogoDialog(logo, QPoint(kLogoX, kLogoY), parent)
{
    setWindowTitle(framework::dialogText(text::kAboutDialog, 0));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(framework::loadQString(text::kAboutText), this);
    label->setObjectName(QString::number(text::kAboutTextField));
    layout->addWidget(label);
    // The constructor's parameter hides the member function of the same name, hence this->logo()
    // for the height.
    if (hasLogo()) {
        // Room for the logo below the text.
        layout->addSpacing(kLogoY + this->logo().height());
    }
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(framework::dialogText(text::kAboutDialog, text::kOkButton, QStringLiteral("OK")),
        QDialogButtonBox::AcceptRole);
    ok->setObjectName(QString::number(text::kOkButton));
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    // Leaves the logo's left offset free on both sides: 60 + kDrawWidth + 60.
    setMinimumWidth(kLogoX * 2 + platform::LogoBitmap::kDrawWidth);
}

} // namespace tarlon::quorl
