#pragma once

// The windows of the PLC commands: the system data and block lists of the
// PLC information, the diagnostic buffer and the restart choice. Each list
// window shows the lines the commands' core made, one per row.

#include "shell/frame/core/PlcCommands.h"

#include <QString>

class QWidget;

namespace tarlon::shell {

class PlcWindows : public PlcCommandHost
{
public:
    explicit PlcWindows(QWidget* parent)
        : m_parent(parent)
    {
    }

    void showS5Info(const S5PlcInfo& info) override;
    void showS7Info(const S7PlcInfo& info) override;
    void showDiagnosticBuffer(const std::vector<std::string>& lines) override;
    int askRestartKind() override;

    // The rows of the two information windows (label TAB value), also for
    // tests.
    static std::vector<std::string> S5InfoLines(const S5PlcInfo& info);
    static std::vector<std::string> S7InfoLines(const S7PlcInfo& info);
    // A row as the window shows it: its tab as blanks up to the value
    // column, one past the longest label of the rows (the list's own tab
    // stops put the values in two columns, by the label's length). The
    // rows keep their tabs for printing, which lays tab fields in columns.
    static int valueColumn(const std::vector<std::string>& lines);
    static QString shownRow(const QString& line, int valueColumn);

private:
    void showLines(uint32_t titleId, const std::vector<std::string>& lines);

    QWidget* m_parent;
};

} // namespace tarlon::shell
