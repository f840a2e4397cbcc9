#pragma once

// The find and the replace dialog: the search text, in replace mode the
// replacement, five option checks (the last two only in replace mode), and
// where the search starts. A mask of controls keeps what the caller does not
// offer disabled (the callers' "scope": the block directory leaves only
// the forward search, and in replacing always replaces all).
//
// Control ids are the object names: edits 1856 (search) and 1549
// (replacement), checks 1373, 1399, 1418, 1367 and 1408 (options 1 to 5),
// the start radio buttons 1785 (forwards), 1777 (backwards), 1778 (from the
// first line) and 1779 (within the selected lines), OK 1 and Cancel 2.

#include <QDialog>

#include <array>
#include <cstdint>
#include <string>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;

namespace tarlon::framework {

class CFindReplaceDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr uint32_t kTemplate = 163;
    static constexpr int kSearchEdit = 1856;
    static constexpr int kReplaceEdit = 1549;
    static constexpr int kReplaceLabel = 1848;
    static constexpr int kReplaceCaption = 1849;
    static constexpr std::array<int, 5> kOptionChecks { 1373, 1399, 1418, 1367, 1408 };
    // The start choices in the order of the start modes 0 to 3.
    static constexpr std::array<int, 4> kStartRadios { 1785, 1777, 1778, 1779 };
    static constexpr int kTextLimit = 80;

    // Bits of the disabled-controls mask.
    static constexpr uint16_t kNoStartChoice = 0x1; // the whole start group
    static constexpr uint16_t kNoRange = 0x2; // 1779
    static constexpr uint16_t kNoFromStart = 0x4; // 1778
    static constexpr uint16_t kNoBackwards = 0x8; // 1777
    static constexpr uint16_t kNoOption4 = 0x10;
    static constexpr uint16_t kNoOption5 = 0x20;
    static constexpr uint16_t kNoOption2 = 0x40;
    static constexpr uint16_t kNoOption1 = 0x80;

    CFindReplaceDlg(QWidget* parent, int replaceMode);

    // Texts in Windows-1252.
    std::string m_searchText;
    std::string m_replaceText;
    std::array<int, 5> m_options {};
    int m_direction = -1; // the start choice, -1 none
    void SetScope(uint16_t disabledMask) { m_disabled = disabledMask; }

    // 1 OK (the members then hold the dialog's values), 2 Cancel.
    int DoModal();
    // The controls as shown (for tests and the window).
    QWidget* control(int id) const;

protected:
    void showEvent(QShowEvent* event) override;
    void accept() override;

private:
    void OnInitDialog();

    int m_replaceMode;
    uint16_t m_disabled = 0;
    QLineEdit* m_search;
    QLineEdit* m_replace;
    QLabel* m_replaceLabel;
    std::array<QCheckBox*, 5> m_checks {};
    QButtonGroup* m_start;
};

} // namespace tarlon::framework
