#pragma once

// The About box (dialog 100): the program's name and version, and the
// customer logo drawn at (60, 47) when the program folder has one.

#include <QDialog>
#include <QImage>

namespace tarlon::platform {
class LogoBitmap;
}

namespace tarlon::quorl {

class CAboutDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CAboutDlg(const platform::LogoBitmap& logo, QWidget* parent = nullptr);

    bool hasLogo() const { return !m_logo.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_logo;
};

} // namespace tarlon::quorl
