#pragma once

// Three small dialogs of the editors: the parameters of a function block
// with new names for them (template 127), one symbol-list entry placed
// beside the editor's caret line (template 164) with its edit control of
// the editors' characters, and the choice asked for one named block
// (template 181). The rules are in editor/core/OptionDialogs.h; the
// controls carry their control ids as object names.

#include "common/Geometry.h"
#include "editor/core/OptionDialogs.h"

#include <QDialog>
#include <QLineEdit>

#include <array>
#include <vector>

class QLabel;
class QPushButton;
class QRadioButton;

namespace tarlon::editor {

// A line edit that admits only the characters the editors admit; with
// umlauts off the German letters go in as two letters.
class CSymbolTextEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit CSymbolTextEdit(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// TxtOptionDlg1: the FB's parameters, eight rows a page, and the block
// whose calls are adjusted.
class TxtOptionDlg1 : public QDialog
{
    Q_OBJECT
public:
    static constexpr uint32_t kTemplate = 127;
    static constexpr int kBlockNameControl = 1523;
    static constexpr int kFirstTypeControl = 1507;
    static constexpr int kFirstNameControl = 1515;
    static constexpr int kFirstNewNameControl = 1526;
    static constexpr int kFirstPageButton = 1780;

    TxtOptionDlg1(FbParamChoice& choice, bool s7Mode, QWidget* parent = nullptr);

    QLineEdit* blockNameEdit() const { return m_blockName; }
    QLineEdit* newNameEdit(int row) const { return m_newNames[size_t(row)]; }
    QLabel* nameLabel(int row) const { return m_names[size_t(row)]; }
    QRadioButton* pageButton(int page) const { return m_pages[size_t(page)]; }
    // The block whose calls are to be adjusted, after OK.
    const BlockKey& calledBlock() const { return m_called; }

    void accept() override;

private:
    void storePage();
    void showPage(int page);

    FbParamChoice& m_choice;
    bool m_s7Mode;
    BlockKey m_called {};
    QLineEdit* m_blockName = nullptr;
    std::array<QLabel*, FbParamChoice::kRowsPerPage> m_types {};
    std::array<QLabel*, FbParamChoice::kRowsPerPage> m_names {};
    std::array<QLineEdit*, FbParamChoice::kRowsPerPage> m_newNames {};
    std::array<QRadioButton*, FbParamChoice::kPages> m_pages {};
};

// TxtOptionDlg2: operand, symbol and comment of one symbol-list entry,
// placed 10 pixels under the editor's caret line, or over it where the
// screen ends. Results: QDialog::Accepted, Rejected or the delete button's
// 2443.
class TxtOptionDlg2 : public QDialog
{
    Q_OBJECT
public:
    static constexpr uint32_t kTemplate = 164;
    static constexpr int kOperandControl = 1506;
    static constexpr int kSymbolControl = 1525;
    static constexpr int kCommentControl = 1524;

    TxtOptionDlg2(const SymbolEntryFields& fields, QWidget* parent = nullptr);

    // The caret line in screen coordinates.
    void setLineRect(const RectL& rect) { m_lineRect = rect; }
    SymbolEntryFields fields() const;
    CSymbolTextEdit* symbolEdit() const { return m_symbol; }
    CSymbolTextEdit* commentEdit() const { return m_comment; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    SymbolEntryFields m_fields;
    RectL m_lineRect;
    CSymbolTextEdit* m_symbol = nullptr;
    CSymbolTextEdit* m_comment = nullptr;
};

// CBlockChoiceDlg: a radio choice for one named block; the caption names
// it. The choice is -1 until one is made.
class CBlockChoiceDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr uint32_t kTemplate = 181;
    static constexpr int kFirstChoice = 2407;
    static constexpr int kChoiceCount = 10;

    explicit CBlockChoiceDlg(QWidget* parent = nullptr);

    std::string m_blockName;
    int m_choice = -1;

    int DoModal();
    QRadioButton* choiceButton(int index) const { return m_buttons[size_t(index)]; }

private:
    std::array<QRadioButton*, kChoiceCount> m_buttons {};
};

// The block choice as the statement engine asks it for an S5 data block
// listed without its format: the choice made last is offered again.
void InstallEditorDialogs();

} // namespace tarlon::editor
