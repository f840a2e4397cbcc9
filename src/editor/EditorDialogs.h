#pragma once

// The dialogs of the statement-list editor's commands: go to a line, a
// network or an address, the address mode and the colours of the text
// views; find and replace take the program's find dialog
// (framework/FindReplaceDlg.h). Each dialog only shows and takes values; the rules are
// in EditorCommands. Every dialog can be filled and read without being run,
// so that tests drive it with key and mouse events; OK is control 1 and
// Cancel control 2.

#include "editor/core/EditorCommands.h"

#include <QColor>
#include <QDialog>

#include <algorithm>
#include <array>

class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QListWidget;
class QSpinBox;

namespace tarlon::editor {

class LineGridWidget;

// The OK (control 1) and Cancel (control 2) buttons of the editor's
// dialogs, bound to accept and reject.
QDialogButtonBox* OkCancelButtons(QDialog* dialog);

// A number from 1 to a maximum: the go-to-line (template 132) and
// go-to-network (template 133) dialogs.
class NumberDialog : public QDialog
{
    Q_OBJECT
public:
    NumberDialog(uint32_t dialogId, int value, int maximum, QWidget* parent = nullptr);
    int value() const;
    QSpinBox* edit() const { return m_edit; }

private:
    QSpinBox* m_edit = nullptr;
};

// An address as typed (template 134).
class AddressDialog : public QDialog
{
    Q_OBJECT
public:
    AddressDialog(const std::string& text, QWidget* parent = nullptr);
    std::string text() const;
    QLineEdit* edit() const { return m_edit; }

private:
    QLineEdit* m_edit = nullptr;
};

// The address mode, one of five (template 135).
class AddressModeDialog : public QDialog
{
    Q_OBJECT
public:
    AddressModeDialog(int mode, QWidget* parent = nullptr);
    int mode() const;
    QRadioButton* choice(int mode) const { return m_choices[size_t(std::clamp(mode, 0, 4))]; }

private:
    std::array<QRadioButton*, 5> m_choices {};
};

// The direction of the mnemonic conversion (template 137): from the first
// mnemonic language to the second, or back.
class MnemonicDirectionDialog : public QDialog
{
    Q_OBJECT
public:
    MnemonicDirectionDialog(bool toSecond, QWidget* parent = nullptr);
    bool toSecond() const;
    QRadioButton* choice(bool toSecond) const { return m_choices[toSecond ? 0 : 1]; }

private:
    std::array<QRadioButton*, 2> m_choices {};
};

// The ten colours of the text views (template 136): 1 background, 2
// selection, 3 marker, 4-10 the field colours. A colour button opens the
// colour chooser.
class TextColoursDialog : public QDialog
{
    Q_OBJECT
public:
    TextColoursDialog(const std::array<QColor, 10>& colours, QWidget* parent = nullptr);
    const std::array<QColor, 10>& colours() const { return m_colours; }
    void setColour(int index, const QColor& colour);
    QPushButton* button(int index) const { return m_buttons[size_t(index)]; }

private:
    std::array<QColor, 10> m_colours;
    std::array<QPushButton*, 10> m_buttons {};
};

// The dialogs run modally over the editor window; the replace question
// keeps clear of the found text in the grid.
class WindowEditorDialogs : public EditorDialogs
{
public:
    WindowEditorDialogs(QWidget* parent, LineGridWidget* grid)
        : m_parent(parent)
        , m_grid(grid)
    {
    }
    bool askFind(stl::SearchState& state) override;
    bool askReplace(stl::SearchState& state) override;
    ReplaceAnswer askReplaceHere(const std::string& question, int line, int column, int length) override;
    bool askLine(int& line, int lineCount) override;
    bool askNetwork(int& network, const std::vector<std::string>& networks) override;
    bool askAddress(std::string& text) override;
    bool askAddressMode(int& mode) override;
    int askSymbolEntry(SymbolEntryFields& fields, int line) override;
    bool askFbParameters(FbParamChoice& choice) override;
    bool askMnemonicDirection(bool& toSecond) override;
    bool askSortOrder() override;

private:
    QWidget* m_parent;
    LineGridWidget* m_grid;
};

} // namespace tarlon::editor
