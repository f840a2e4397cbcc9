#pragma once

// The windows of a program comparison: the result window (modeless, one
// line per compared block, those that differ marked) and the detail of one
// block (modal, both blocks side by side, the differing lines marked). They
// show what CompareResultCore and CompareDetail say; a click only moves the
// current line, the marks stay the program's.

#include "lists/compare/CompareDialogs.h"

#include <QDialog>

#include <functional>
#include <memory>

class QCheckBox;
class QLineEdit;
class QListWidget;

namespace tarlon::compare {

// Prints the lines of a list window with its title lines; the application
// installs its list printer, without one nothing is printed.
struct ListPrintRequest
{
    QListWidget* list = nullptr;
    QWidget* owner = nullptr;
    std::vector<std::string> titles;
    int lineWidth = 80;
    // A second pass from this column on (0: none).
    int secondColumn = 0;
};
using ListPrinter = std::function<void(const ListPrintRequest&)>;
void SetListPrinter(ListPrinter printer);
void PrintList(const ListPrintRequest& request);

class CompareDetailDialog : public QDialog
{
    Q_OBJECT
public:
    CompareDetailDialog(CompareDetail& detail, QWidget* parent = nullptr);
    QListWidget& list() { return *m_list; }
    // Ends with this code after "open in editor".
    static constexpr int kOpenedEditor = control::kOpenInEditor;

private:
    void showCaret();
    void step(bool forward);

    CompareDetail& m_detail;
    QListWidget* m_list;
};

class CompareResultDialog : public QDialog
{
    Q_OBJECT
public:
    CompareResultDialog(std::unique_ptr<CompareResultCore> core, QWidget* parent = nullptr);
    ~CompareResultDialog() override;

    CompareResultCore& core() { return *m_core; }
    QListWidget& list() { return *m_list; }
    QCheckBox& onlyDifferences() { return *m_only; }
    QLineEdit& titles() { return *m_titles; }
    // The detail of the current line (double click, command 2438).
    void openDetail();

    // Result windows that are open now.
    static int openCount();

private:
    std::unique_ptr<CompareResultCore> m_core;
    QLineEdit* m_titles;
    QListWidget* m_list;
    QCheckBox* m_only;
};

// Shows the result of a comparison in a new modeless window over the
// parent; the window deletes itself when it closes.
CompareResultDialog* ShowCompareResult(directory::ProgramDoc& source, CompareResult result, QWidget* parent);

} // namespace tarlon::compare
