#pragma once

// The block directory window of a program: a read-only table of the
// program's blocks (DirectoryModel) in a child window of the document
// area. A click marks or unmarks a row's block, a double click or Enter
// opens it, Space marks and moves down, a click on a column header sorts.
// The mark and the block name stay in view when the table scrolls sideways.

#include "directory/DirectoryDialogs.h"
#include "directory/DirectoryModel.h"
#include "directory/core/BlockSearch.h"
#include "program/ProgramTransfers.h"
#include "directory/core/DirectoryCommands.h"
#include "directory/core/DirectoryRows.h"
#include "framework/FunctionKeys.h"
#include "framework/View.h"

#include <QTableView>

#include <memory>

class QLabel;
class QLineEdit;
class QToolBar;
class QToolButton;

namespace tarlon::directory {

class ProgramDoc;

class DirectoryView : public framework::View, public framework::FunctionKeyView
{
    Q_OBJECT
public:
    explicit DirectoryView(ProgramDoc* document, QWidget* parent = nullptr);
    ~DirectoryView() override;

    ProgramDoc& program() const;
    DirectoryRows& rows() { return m_rows; }
    DirectoryModel& model() { return m_model; }
    QTableView& table() { return *m_table; }
    QLineEdit& searchEdit() { return *m_search; }
    QToolBar& bar() { return *m_bar; }
    // The length panes' texts: all blocks, PLC types, selected blocks.
    QString paneText(int paneId) const;
    // The dialogs of the commands; the windows' own unless a test gives its.
    void setDialogs(ParameterDialogs* dialogs) { m_dialogs = dialogs; }
    void setQuestions(BlockNameQuestion* names, RenameQuestion* renames, DeleteQuestion* deletes);
    // The find dialog and the questions at the matches of the search
    // across blocks; the window's own unless a test gives its.
    void setSearchHost(BlockSearchHost* host) { m_searchHost = host; }
    // The SDB 0 dialog; the window's own unless a test gives its.
    void setSystemDataHost(SystemDataHost* host) { m_systemDataHost = host; }
    // The comparison's and the rewiring's windows; the window's own unless a
    // test gives its.
    // The order dialog; the window's own unless a test gives its.
    void setOrderHost(BlockOrderHost* host) { m_orderHost = host; }
    // The status bar's panes while the directory is active.
    QString statusPaneText(int paneId) const override;
    // The current row; none in an empty directory.
    std::optional<size_t> currentRow() const;
    void setCurrentRow(size_t row);

    QSize sizeHint() const override;
    void OnInitialUpdate() override;
    void OnUpdate(framework::DocumentObserver* sender, int hint) override;
    // Hint 1 rebuilds the rows from the key list as it is, without reading
    // the PLC or the program's lists again.
    void Refresh(int hint);

    // The bar starts at level 1 (53 in S7 mode) while the directory is
    // active; its keys run the directory's actions.
    int functionKeyLevel(int currentLevel) const override;
    void onFunctionKey(int key) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void addCommands();
    void addFrameCommandRules();
    void runSelection(int id);
    void toggleFilter(int bit);
    void openCurrent();
    void buildBar();
    void buildFilterButtons();
    void updateBar();
    void findTyped();
    void exportSource();
    void printBlocks(bool list);
    TransferHost& transferHost();
    BlockSearchHost& searchHost();
    void runCompareCommand(int id);
    void importSource();
    const BlockKey* currentKey() const;

    DirectoryRows m_rows;
    DirectoryModel m_model;
    DirectorySelection m_selection;
    QTableView* m_table;
    QToolBar* m_bar = nullptr;
    QLineEdit* m_search = nullptr;
    QWidget* m_filterBox = nullptr;
    bool m_filterS7 = false;
    std::vector<std::pair<int, QToolButton*>> m_filterButtons;
    std::array<QLabel*, 3> m_panes {};
    std::unique_ptr<WindowParameterDialogs> m_ownDialogs;
    std::unique_ptr<WindowBlockQuestions> m_ownQuestions;
    std::unique_ptr<TransferHost> m_ownTransferHost;
    std::unique_ptr<BlockSearchHost> m_ownSearchHost;
    BlockSearchHost* m_searchHost = nullptr;
    std::unique_ptr<WindowBlockOrderHost> m_ownOrderHost;
    BlockOrderHost* m_orderHost = nullptr;
    std::unique_ptr<WindowSystemDataHost> m_ownSystemDataHost;
    SystemDataHost* m_systemDataHost = nullptr;
    ParameterDialogs* m_dialogs = nullptr;
    BlockNameQuestion* m_names = nullptr;
    RenameQuestion* m_renames = nullptr;
    DeleteQuestion* m_deletes = nullptr;
    DeleteOptions m_deleteOptions;
    bool m_renameWithComment = false;
};

} // namespace tarlon::directory
