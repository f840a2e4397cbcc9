#pragma once

// The operand dialogs of the graphic editor over their forms: one dialog
// class builds every box dialog from its table (operand rows with symbol
// and comment, radio groups, the negation box), and the block call dialog
// shows the call's parameters ten rows at a time with a scroll bar. The
// controls are named by their ids; the texts stand in the packs under
// 1000 + the template (135 and 137 are dialogs of the statement-list
// editor there).

#include "graphic/editor/BlockCallForm.h"
#include "graphic/editor/BoxDialogs.h"
#include "graphic/model/Layout.h"

#include <QButtonGroup>
#include <QDialog>

#include <array>
#include <string>
#include <vector>
#include <functional>

class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QScrollBar;

namespace tarlon::graphic {

inline constexpr uint32_t kGfxDialogTexts = 1000;

// OK (control 1) and Cancel (2) of a dialog, connected to it.
QDialogButtonBox* GfxOkCancelButtons(QDialog& dialog);

// The colour dialog of the graphic view (template 117): one row per
// colour the user edits, with its swatch; Change (15043, or a double click
// on a row) opens the colour chooser on the row's colour, Default colours
// (40022) restores them all. Every change is taken at once through
// changed; Cancel leaves putting the old colours back to the caller.
class GfxColoursDialog : public QDialog
{
    Q_OBJECT
public:
    GfxColoursDialog(GfxColourEditor& colours, std::function<void()> changed, QWidget* parent = nullptr);

private:
    void changeRow();
    void showSwatches();

    GfxColourEditor& m_colours;
    std::function<void()> m_changed;
    QListWidget* m_list = nullptr;
};

class GfxBoxDialog : public QDialog
{
    Q_OBJECT
public:
    GfxBoxDialog(BoxDialogForm& form, QWidget* parent = nullptr);
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showForm();
    void readFields();
    QLineEdit* field(int row, RowField which) const;

    BoxDialogForm& m_form;
    std::array<std::array<QLineEdit*, 3>, 4> m_fields {};
    QButtonGroup m_choices;
    QButtonGroup m_types;
    QCheckBox* m_negation = nullptr;
};

class GfxBlockCallDialog : public QDialog
{
    Q_OBJECT
public:
    GfxBlockCallDialog(BlockCallForm& form, QWidget* parent = nullptr);
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showPage();
    void readPage();

    BlockCallForm& m_form;
    std::array<QLabel*, kCallPageRows> m_inputLabels {};
    std::array<QLineEdit*, kCallPageRows> m_inputs {};
    std::array<QLabel*, kCallPageRows> m_outputLabels {};
    std::array<QLineEdit*, kCallPageRows> m_outputs {};
    QScrollBar* m_scroll = nullptr;
};

// The block selection dialog (template 109): the rows handed in (a block's
// name and second name, a tab between them) in list 1552; OK or a double
// click gives the row at the caret, an empty text when there is none.
class GfxSelectBlockDialog : public QDialog
{
    Q_OBJECT
public:
    GfxSelectBlockDialog(const std::vector<std::string>& rows, QWidget* parent = nullptr);
    const std::string& text() const { return m_text; }
    QListWidget* list() const { return m_list; }
    void accept() override;

private:
    QListWidget* m_list = nullptr;
    std::string m_text;
};

} // namespace tarlon::graphic
