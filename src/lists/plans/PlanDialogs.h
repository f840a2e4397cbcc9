#pragma once

// The dialogs of the plan and structure windows: the choice shown when the
// list file exists (templates 111 and 148: load, make anew, cancel), the
// start blocks of the program structure (template 147), and the window
// host that asks them and reaches the application.

#include "lists/plans/core/ListViewCore.h"

#include <QDialog>

#include <map>

class QCheckBox;
class QLineEdit;

namespace tarlon::lists {

class CListFileDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr uint32_t kPlanTemplate = 111;
    static constexpr uint32_t kStructureTemplate = 148;
    CListFileDlg(uint32_t dialogTemplate, QWidget* parent);
};

class CPapOptionsDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr uint32_t kTemplate = 147;
    static constexpr int kFirstOb = 1624;
    static constexpr int kPb1 = 1729;
    static constexpr int kNamed = 1826;
    static constexpr int kName = 1827;

    CPapOptionsDlg(StructureOptions& options, QWidget* parent);
    void accept() override;

private:
    void take();
    void showNameField();

    StructureOptions& m_options;
    std::map<int, QCheckBox*> m_boxes;
    QLineEdit* m_name;
};

class WindowListHost : public ListWindowHost
{
public:
    WindowListHost(QWidget* parent, uint32_t choiceTemplate);
    int askFileChoice() override;
    bool askStructureOptions(StructureOptions& options) override;
    bool tryEnterBusy() override;
    void leaveBusy() override;
    void showProgressText(const std::string& text) override;
    void endProgress() override;
    void message(uint32_t id, const std::string& argument) override;

private:
    QWidget* m_parent;
    uint32_t m_choiceTemplate;
};

} // namespace tarlon::lists
