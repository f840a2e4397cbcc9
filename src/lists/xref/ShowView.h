#pragma once

// The cross-reference window of a program: CShowDoc binds the window to its
// program (and keeps the window open while the list is being built), and
// CShowView shows the list in a read-only character grid that paints only
// the lines it shows, each formatted from its record when it is drawn. The
// rules are ShowViewCore's; the view forwards keys, clicks and commands.

#include "linegrid/LineGridWidget.h"
#include "linegrid/LineGrid.h"
#include "framework/Document.h"
#include "framework/FunctionKeys.h"
#include "framework/View.h"
#include "lists/xref/core/ShowViewCore.h"

#include <functional>
#include <memory>

class QPrinter;

namespace tarlon::framework {
class Workspace;
}

namespace tarlon::lists {

class CShowDoc : public framework::Document
{
public:
    void SetProgramDocument(CS5Doc* program) { m_program = program; }
    CS5Doc* boundProgram() const { return m_program; }
    // False (message 5174) while the list is being built: the window stays.
    bool SaveModified() override;
    bool building = false;

private:
    CS5Doc* m_program = nullptr;
};

// What the window needs of the program around it.
struct ShowEnvironment
{
    XrefSettings settings;
    // The user's answers and the application's services; the window's own
    // dialogs when null.
    ShowHost* host = nullptr;
    framework::Workspace* workspace = nullptr;
    // Opens a block's editor with the caret on a line (0-based).
    std::function<void(CS5Doc&, const BlockKey&, int line)> openBlockAt;
    // The order dialog stored new settings.
    std::function<void(const XrefSettings&)> orderChanged;
};

// The grid of the list: read-only, the caret moves over the lines.
class ShowGrid : public editor::LineGrid
{
public:
    ShowGrid();
};

class ShowGridWidget : public editor::LineGridWidget
{
    Q_OBJECT
public:
    using editor::LineGridWidget::LineGridWidget;
    std::function<bool(int key, const QString& text)> onKey; // true: taken
    std::function<void()> onDoubleClick;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

class CShowView : public framework::View, public framework::FunctionKeyView
{
    Q_OBJECT
public:
    CShowView(CShowDoc* document, const ShowEnvironment& environment, QWidget* parent = nullptr);
    ~CShowView() override;

    // Before the first update: the window lists one operand.
    void SetSearchOperand(std::string_view operand) { m_core->SetSearchOperand(operand); }

    void OnInitialUpdate() override;
    QSize sizeHint() const override;

    ShowViewCore& core() { return *m_core; }
    ShowGrid& grid() { return m_grid; }
    ShowGridWidget& gridWidget() { return *m_widget; }
    // The line the caret stands on.
    int caretLine() const { return m_grid.caretLine(); }

    // ---- commands ----
    void OpenReference();
    void JumpToArea(int area);
    void CopySelection();
    void FindOperand();
    void ChangeOrder();
    void CloseWindow();
    // The print dialog (the selection offered), then the list on its printer.
    void OnFilePrint();
    // The lines (or the marked ones) on this printer.
    bool PrintTo(QPrinter& printer, bool selectionOnly);

    int functionKeyLevel(int currentLevel) const override;
    void onFunctionKeyAction(int level, int key) override;

private:
    editor::RowView rowAt(int line) const;
    void addCommands();
    void refresh();
    CShowDoc& showDoc() const;

    ShowEnvironment m_environment;
    std::unique_ptr<ShowHost> m_ownHost;
    std::unique_ptr<ShowViewCore> m_core;
    ShowGrid m_grid;
    ShowGridWidget* m_widget = nullptr;
};

} // namespace tarlon::lists
