#pragma once

// The dialogs of the cross-reference window: the options of a new list
// (151), the choice between the list file and a new list (152) and the
// order of the list (153). Each shows the values of its core class by
// control id (the widgets' object names) and hands every click to it.

#include "lists/xref/core/ShowViewCore.h"
#include "lists/xref/core/XrefOptions.h"
#include "lists/xref/core/XrefOrder.h"

#include <QDialog>

#include <map>

class QCheckBox;
class QLineEdit;
class QRadioButton;
class QButtonGroup;

namespace tarlon::framework {
class Workspace;
}

namespace tarlon::lists {

class CListOptionsDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kTemplate = 151;
    CListOptionsDlg(XrefOptions& options, QWidget* parent = nullptr);

    void accept() override;

private:
    void take();
    void refresh(bool values);

    XrefOptions& m_options;
    std::map<int, QCheckBox*> m_boxes;
    QLineEdit* m_search = nullptr;
};

// 1 load the list file, 25 build the list anew, 2 close the window.
class CShowFileDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kTemplate = 152;
    static constexpr int kBuildAnew = 25;
    explicit CShowFileDlg(QWidget* parent = nullptr);
};

class CXrefFilterDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kTemplate = 153;
    CXrefFilterDlg(XrefOrder& order, QWidget* parent = nullptr);

    void accept() override;

private:
    void showTicks();

    XrefOrder& m_order;
    std::map<int, QCheckBox*> m_boxes;
    QButtonGroup* m_operand = nullptr;
    QButtonGroup* m_bit = nullptr;
};

// The window's answers: the dialogs above, the application's busy mark,
// progress and messages.
class WindowShowHost : public ShowHost
{
public:
    WindowShowHost(QWidget* parent, framework::Workspace* workspace);
    int askFileChoice() override;
    bool askOptions(XrefOptions& options) override;
    bool tryEnterBusy() override;
    void leaveBusy() override;
    bool programStillOpen(const CS5Doc* program) override;
    void showProgressText(const std::string& text) override;
    void endProgress() override;
    void updateClock() override;
    bool escapePressed() override;
    void message(uint32_t id, const std::string& argument) override;

private:
    QWidget* m_parent;
    framework::Workspace* m_workspace;
};

} // namespace tarlon::lists
