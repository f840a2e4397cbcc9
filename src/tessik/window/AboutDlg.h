#pragma once

// Tessik's About box (dialog 100): the customer logo "OEM.BMP" drawn with
// its top left at (80, 35) when the program's folder holds one, the
// program's name and what it does below it, and OK.

#include "framework/LogoImage.h"

#include <cstdint>

namespace tarlon::tessik {

class CAboutDlg : public framework::LogoDialog
{
    Q_OBJECT
public:
    static constexpr uint32_t kDialog = 100;
    static constexpr uint32_t kText = 6171;
    static constexpr int kLogoX = 80;
    static constexpr int kLogoY = 35;

    explicit CAboutDlg(const platform::LogoBitmap& logo, QWidget* parent = nullptr);
};

} // namespace tarlon::tessik
