#pragma once

// The windows of the PLC commands: the PLC data (the S5 system data, 106;
// the S7 CPU data with its block lists, 30724), the diagnostic buffer (220)
// and the restart choice. Each data window shows a PlcDataDialog of the
// core: its fields by control id, read-only, and its lists in marking list
// boxes.

#include "shell/frame/core/PlcCommands.h"

class QWidget;

namespace tarlon::shell {

class PlcDataDialog;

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

private:
    void show(const PlcDataDialog& dialog);

    QWidget* m_parent;
};

} // namespace tarlon::shell
