#pragma once

// The dialogs of the block directory's commands: the DB 1 and DX 0
// parameters, the DB 254 viewers, the block name, rename and delete
// questions. Each dialog only shows and takes the values; the commands'
// rules are in the directory's core. Every dialog can be filled and read
// without being run, so that tests drive it with key and mouse events.

#include "directory/core/BlockDelete.h"
#include "directory/core/BlockOrder.h"
#include "directory/core/BlockRename.h"
#include "directory/core/ParameterBlocks.h"
#include "directory/core/SystemDataCommand.h"

#include <QDialog>

#include <map>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QVBoxLayout;

namespace tarlon::directory {

// DB 1: the four lists as values separated by blanks, and BB.
class Db1Dialog : public QDialog
{
    Q_OBJECT
public:
    explicit Db1Dialog(const Db1Parameters& parameters, QWidget* parent = nullptr);
    // The lists as typed; none while a list is refused (a word that is no
    // byte, or more than 64 values).
    std::optional<Db1Parameters> parameters() const;
    QLineEdit* listEdit(Db1List list) const { return m_lists[size_t(list)]; }
    QSpinBox* bbEdit() const { return m_bb; }
    // Why the lists are refused and what they take; empty while they are
    // taken.
    QLabel* refusal() const { return m_refusal; }
    // OK with a refused list keeps the dialog open with the caret in it.
    void accept() override;

private:
    void check();
    std::array<QLineEdit*, 4> m_lists {};
    QSpinBox* m_bb = nullptr;
    QLabel* m_refusal = nullptr;
};

// DX 0: one control per field of the dialog's table, each labelled with
// what it sets; a selection without a selection word is refused with the
// reason, and OK keeps the dialog open on it.
class Dx0ParameterDialog : public QDialog
{
    Q_OBJECT
public:
    Dx0ParameterDialog(Dx0Dialog which, const Dx0Fields& fields, QWidget* parent = nullptr);
    Dx0Fields fields() const;
    // The control of a field by its control id.
    QWidget* control(int id) const;
    bool acceptable() const;
    QLabel* refusal() const { return m_refusal; }
    void accept() override;

private:
    void check();
    Dx0Dialog m_which;
    std::map<int, QWidget*> m_controls;
    QString m_selectionLabel;
    QLabel* m_refusal = nullptr;
};

// A DB 254 viewer: its check marks, read-only.
class Db254Viewer : public QDialog
{
    Q_OBJECT
public:
    Db254Viewer(int command, const Db254Values& values, QWidget* parent = nullptr);
    const std::vector<QCheckBox*>& marks() const { return m_marks; }

private:
    // The restart viewer's event entry: the typed index taken, stepped,
    // shown.
    void addEntryGroup(QVBoxLayout* layout, uint32_t dialogId);
    void step(int direction);
    void showEntry();

    std::vector<QCheckBox*> m_marks;
    std::vector<Db254Entry> m_entries;
    std::vector<std::string> m_definitions;
    std::optional<Db254EntryWalk> m_walk;
    QLineEdit* m_index = nullptr;
    QLineEdit* m_date = nullptr;
    QLineEdit* m_time = nullptr;
    QLineEdit* m_description = nullptr;
    std::vector<QCheckBox*> m_entryFlags;
};

// SDB 0: the CPU's bus address (edit 2554) and the highest bus address
// (combo box 2553, the usual values offered, up to three digits typed);
// button 57671 hands the program to the hardware configuration program.
class Sdb0Dialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr uint32_t kTemplate = 192;
    static constexpr int kCpuControl = 2554;
    static constexpr int kHighestControl = 2553;
    explicit Sdb0Dialog(const Sdb0Numbers& numbers, QWidget* parent = nullptr);
    // The numbers as typed; none while one lies outside its range.
    std::optional<Sdb0Numbers> numbers() const;
    SystemDataHost::Answer answer() const { return m_answer; }
    QSpinBox* cpuEdit() const { return m_cpu; }
    QComboBox* highestEdit() const { return m_highest; }

private:
    void check();
    QSpinBox* m_cpu = nullptr;
    QComboBox* m_highest = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
    SystemDataHost::Answer m_answer = SystemDataHost::Answer::Cancel;
};

// The order of the directory: the check boxes of the groups (rows) at the
// positions (columns), each click placing its group there alone, and the
// sorting of comment and pre-header blocks (radio buttons 1761, 1762).
class BlockOrderDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr uint32_t kTemplate = 210;
    static constexpr int kSortByGroups = 1761;
    static constexpr int kSortBesideBlocks = 1762;
    explicit BlockOrderDialog(const BlockOrderMatrix& matrix, QWidget* parent = nullptr);
    const BlockOrderMatrix& matrix() const { return m_matrix; }
    // The check box of a group (bit index) at a position (1-11).
    QCheckBox* cell(int group, int position) const;
    QRadioButton* sortButton(int choice) const { return m_sort[size_t(choice != 0)]; }

private:
    void showCells();

    BlockOrderMatrix m_matrix;
    std::map<int, QCheckBox*> m_cells;
    std::array<QRadioButton*, 2> m_sort {};
};

// The order dialog as the command's host.
class WindowBlockOrderHost : public BlockOrderHost
{
public:
    explicit WindowBlockOrderHost(QWidget* parent)
        : m_parent(parent)
    {
    }
    bool runOrderDialog(BlockOrderMatrix& matrix) override;

private:
    QWidget* m_parent;
};

// The SDB 0 dialog as the command's host; the hand-over through the
// application.
class WindowSystemDataHost : public SystemDataHost
{
public:
    explicit WindowSystemDataHost(QWidget* parent)
        : m_parent(parent)
    {
    }
    Answer editSdb0(Sdb0Numbers& numbers, ProgramDoc& document) override;

private:
    QWidget* m_parent;
};

// The dialogs run modally over a parent window.
class WindowParameterDialogs : public ParameterDialogs
{
public:
    explicit WindowParameterDialogs(QWidget* parent)
        : m_parent(parent)
    {
    }
    bool editDb1(Db1Parameters& parameters) override;
    bool editDx0(Dx0Dialog dialog, Dx0Fields& fields) override;
    void showDb254(int command, const Db254Values& values) override;

private:
    QWidget* m_parent;
};

// The block name and rename questions and the delete question, modal.
class WindowBlockQuestions : public BlockNameQuestion, public RenameQuestion, public DeleteQuestion
{
public:
    explicit WindowBlockQuestions(QWidget* parent)
        : m_parent(parent)
    {
    }
    bool ask(std::string& text) override;
    bool ask(std::string& text, bool& withCompanions) override;
    Answer ask(const BlockKey& key, const std::string& name, DeleteOptions& options) override;

private:
    QWidget* m_parent;
};

} // namespace tarlon::directory
