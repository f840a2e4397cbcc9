#pragma once

// The network title dialog (124): the title of a network of a block and,
// when its title line carries one, its number; without a title line it asks
// only for a name (a new folder). The rules are in
// shell/frame/core/NetworkTitle.h; controls are named by their ids.

#include "stl/TextLine.h"

#include <QDialog>

#include <string>

class QCheckBox;
class QLabel;

namespace tarlon::shell {

class COverwriteEdit;

class CNetworkTitleDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr uint32_t kTemplate = 124;
    static constexpr int kHasNumber = 2899;
    static constexpr int kTitle = 1612;
    static constexpr int kNumberLabel = 1894;
    static constexpr int kNumber = 1128;
    explicit CNetworkTitleDlg(QWidget* parent = nullptr);

    // Set before DoModal; the title and number are read back after OK.
    stl::TextLine* m_titleLine = nullptr;
    int32_t m_number = 0;
    std::string m_title;
    int32_t m_hasNumber = 0;

    // 1 on OK, 2 otherwise.
    int DoModal();

private:
    void show(bool checkBoxShown, bool numberShown, int32_t number);
    bool take();

    QCheckBox* m_check;
    COverwriteEdit* m_titleEdit;
    QLabel* m_numberLabel;
    COverwriteEdit* m_numberEdit;
};

} // namespace tarlon::shell
