#pragma once

// The block directory window of a program: a read-only table of the
// program's blocks (DirectoryModel) in a child window of the document
// area. A click marks or unmarks a row's block, a double click or Enter
// opens it, Space marks and moves down, a click on a column header sorts.

#include "directory/DirectoryModel.h"
#include "directory/core/DirectoryCommands.h"
#include "directory/core/DirectoryRows.h"
#include "framework/View.h"

#include <QTableView>

namespace tarlon::directory {

class ProgramDoc;

class DirectoryView : public framework::View
{
    Q_OBJECT
public:
    explicit DirectoryView(ProgramDoc* document, QWidget* parent = nullptr);
    ~DirectoryView() override;

    ProgramDoc& program() const;
    DirectoryRows& rows() { return m_rows; }
    DirectoryModel& model() { return m_model; }
    QTableView& table() { return *m_table; }
    // The current row; none in an empty directory.
    std::optional<size_t> currentRow() const;
    void setCurrentRow(size_t row);

    QSize sizeHint() const override;
    void OnInitialUpdate() override;
    void OnUpdate(framework::DocumentObserver* sender, int hint) override;
    // Hint 1 rebuilds the rows from the key list as it is, without reading
    // the PLC or the program's lists again.
    void Refresh(int hint);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void addCommands();
    void runSelection(int id);
    void toggleFilter(int bit);
    void openCurrent();

    DirectoryRows m_rows;
    DirectoryModel m_model;
    DirectorySelection m_selection;
    QTableView* m_table;
};

} // namespace tarlon::directory
