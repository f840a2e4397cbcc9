#pragma once

// The memory windows of an S5 PLC: the memory information (159), the
// memory display options (126) and the memory display (160), each a thin
// window over its core in MemoryCommands.h.

#include "moduleinfo/MemoryCommands.h"

#include <QDialog>

class QButtonGroup;
class QLineEdit;
class QListWidget;
class QScrollBar;

namespace tarlon::moduleinfo {

class MemoryOptionsDialog : public QDialog {
    Q_OBJECT
public:
    MemoryOptionsDialog(MemoryOptions& options, QWidget* parent = nullptr);
    void accept() override;

private:
    void takeValues();
    void showValues();

    MemoryOptions& m_options;
    QButtonGroup* m_address;
    QButtonGroup* m_left;
    QButtonGroup* m_right;
    QButtonGroup* m_grouping;
    QLineEdit* m_start;
};

class MemoryDisplayDialog : public QDialog {
    Q_OBJECT
public:
    MemoryDisplayDialog(PlcMemoryView& view, QWidget* parent = nullptr);

private:
    void onAction(int action);
    void showPage();

    PlcMemoryView& m_view;
    QListWidget* m_addresses;
    QListWidget* m_data;
    QScrollBar* m_scroll;
};

class WindowMemoryHost : public MemoryHost {
public:
    explicit WindowMemoryHost(QWidget* parent)
        : m_parent(parent)
    {
    }
    void ShowMemoryInfo(const std::vector<std::string>& lines) override;
    bool AskMemoryOptions(MemoryOptions& options) override;
    void ShowMemoryDisplay(PlcMemoryView& view) override;

private:
    QWidget* m_parent;
};

// Tabs expanded to stops every `stop` characters, for a fixed-pitch list.
std::string ExpandTabs(const std::string& text, size_t stop);

} // namespace tarlon::moduleinfo
