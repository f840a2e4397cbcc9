#pragma once

// The print format dialog (121): the page margins and the zoom of graphic
// printouts as overwrite-mode edits, what a printout holds as check boxes,
// the symbol length, the two default sets and the printer font. It edits
// the data it is given; the rules are in settings/PrintFormatRules.h.
// Every control is named by its control id.

#include "settings/PrintFormatRules.h"

#include <QDialog>

#include <array>
#include <map>

class QCheckBox;
class QSpinBox;

namespace tarlon::shell {

class COverwriteEdit;

class CPrintFormatDlg : public QDialog
{
    Q_OBJECT
public:
    CPrintFormatDlg(PrintFormatData& data, QWidget* parent = nullptr);

    // 1 on OK with the data taken and checked, 2 otherwise.
    int DoModal();
    void accept() override;
    // The numbers as OK read them.
    const std::array<float, 5>& values() const { return m_values; }

private:
    void showData();
    void takeData();
    void choosePrinterFont();

    PrintFormatData& m_data;
    std::array<float, 5> m_values {};
    std::map<int, QCheckBox*> m_checks;
    std::map<int, COverwriteEdit*> m_numbers;
    QSpinBox* m_symbolLength;
};

} // namespace tarlon::shell
