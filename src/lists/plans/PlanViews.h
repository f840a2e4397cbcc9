#pragma once

// The windows of the assignment plan (CBelgDoc, CBelgView) and the program
// structure (CPapDoc, CPapView): read-only grids of 80 columns that paint
// the lines they show, each formatted on demand by the window's core. The
// plan's keys E, A, M, S, T and Z jump to its areas; both copy the marked
// lines and print on the page printer.

#include "framework/Document.h"
#include "framework/FunctionKeys.h"
#include "framework/View.h"
#include "linegrid/LineGrid.h"
#include "linegrid/LineGridWidget.h"
#include "linegrid/ListKeys.h"
#include "lists/plans/core/ListViewCore.h"

#include <functional>
#include <memory>

class QPrinter;

namespace tarlon::lists {

// A document bound to the program it lists.
class PlanDoc : public framework::Document
{
public:
    void SetProgramDocument(CS5Doc* program) { m_program = program; }
    CS5Doc* boundProgram() const { return m_program; }

private:
    CS5Doc* m_program = nullptr;
};
class CBelgDoc : public PlanDoc
{
};
class CPapDoc : public PlanDoc
{
};

class PlanGridWidget : public editor::LineGridWidget
{
    Q_OBJECT
public:
    using editor::LineGridWidget::LineGridWidget;
    std::function<bool(int key)> onKey; // true: taken

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

class PlanListView : public framework::View, public framework::FunctionKeyView
{
    Q_OBJECT
public:
    ~PlanListView() override;

    void OnInitialUpdate() override;
    QSize sizeHint() const override;

    ListViewCore& core() { return *m_core; }
    editor::LineGrid& grid() { return m_grid; }
    PlanGridWidget& gridWidget() { return *m_widget; }

    void CopySelection();
    void CloseWindow();
    // The print dialog, then the job on its printer.
    void OnFilePrint();
    // The lines (or the marked ones) on this printer.
    bool PrintTo(QPrinter& printer, bool selectionOnly);

    int functionKeyLevel(int currentLevel) const override;
    void onFunctionKeyAction(int level, int key) override;

protected:
    PlanListView(PlanDoc* document, uint32_t choiceTemplate, QWidget* parent);
    void setCore(std::unique_ptr<ListViewCore> core);
    ListWindowHost& host() { return *m_host; }
    // The view's own keys; true when taken.
    virtual bool onKey(int key) = 0;
    void goToLine(int line);

private:
    editor::RowView rowAt(int line) const;
    void addCommands();

    std::unique_ptr<ListWindowHost> m_host;
    std::unique_ptr<ListViewCore> m_core;
    editor::LineGrid m_grid;
    PlanGridWidget* m_widget = nullptr;
};

class CBelgView : public PlanListView
{
    Q_OBJECT
public:
    CBelgView(CBelgDoc* document, PlanSettings settings, QWidget* parent = nullptr);
    BelgViewCore& belg() { return static_cast<BelgViewCore&>(core()); }

protected:
    bool onKey(int key) override;
};

class CPapView : public PlanListView
{
    Q_OBJECT
public:
    CPapView(CPapDoc* document, StructureSettings settings, QWidget* parent = nullptr);

protected:
    bool onKey(int key) override;
};

} // namespace tarlon::lists
