#pragma once

// The About box (dialog 100): the program's name and version, and the
// customer logo drawn at (60, 47) when the program folder has one.

#include "framework/LogoImage.h"

namespace tarlon::quorl {

class CAboutDlg : public framework::LogoDialog
{
    Q_OBJECT
public:
    explicit CAboutDlg(const platform::LogoBitmap& logo, QWidget* parent = nullptr);
};

} // namespace tarlon::quorl
