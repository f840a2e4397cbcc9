/*
 * Builds the About box in its constructor: it reads one text resource, splits it into lines, and
 * stacks the first line in bold over the rest and an OK button. The logo belongs to the base
 * class, so the layout just keeps room for it. There is no state beyond the widgets, which Qt
 * frees with the dialog.
 */
#include "tessik/window/AboutDlg.h"

#include "framework/LogoImage.h"
#include "framework/Texts.h"
#include "platform/LogoBitmap.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarlon::tessik {

CAboutDlg::CAboutDlg(const platform::LogoBitmap& logo, QWidget* parent)
    : LogoDialog(logo, QPoint(kLogoX, kLogoY), parent)
{
    setObjectName(QString::number(kDialog));
    setWindowTitle(framework::dialogText(kDialog, 0));
    auto* layout = new QVBoxLayout(this);
    // The logo's place above the text.
    if (hasLogo())
        layout->addSpacing(kLogoY + this->logo().height());
    // The program's name (the text's first line) stands out.
    const QStringList lines = framework::loadQString(kText).split(QLatin1Char('\n'));
    // value(0) gives an empty string instead of failing when the text has no lines.
    auto* name = new QLabel(lines.value(0), this);
    name->setObjectName(QStringLiteral("AboutName"));
    QFont bold = name->font();
    bold.setBold(true);
    // The size grows relative to the dialog's font, so 10 points become 14.
    bold.setPointSizeF(bold.pointSizeF() * 1.4);
    name->setFont(bold);
    name->setAlignment(Qt::AlignCenter);
    layout->addWidget(name);
    auto* label = new QLabel(lines.mid(1).join(QLatin1Char('\n')), this);
    label->setObjectName(QStringLiteral("AboutText"));
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(framework::dialogText(kDialog, 1, QStringLiteral("OK")), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons, 0, Qt::AlignCenter);
    // Leaves the logo's left offset free on both sides: 80 + draw width + 80.
    setMinimumWidth(2 * kLogoX + platform::LogoBitmap::kDrawWidth);
}

} // namespace tarlon::tessik
