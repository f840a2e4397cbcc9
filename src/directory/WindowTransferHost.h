#pragma once

// The transfers' questions as the windows answer them when the application
// installs no host of its own: the target choice with its six buttons, the
// file dialogs of S5 and S7 programs and the open program of a path (so
// that a transfer into the PLC shows in the PLC's open windows). The
// emulated PLC needs the application's driver binding of the directory's
// environment; without it the emulated PLC is refused with its message.

#include "program/ProgramTransfers.h"

class QWidget;

namespace tarlon::directory {

class WindowTransferHost : public TransferHost
{
public:
    explicit WindowTransferHost(QWidget* parent)
        : m_parent(parent)
    {
    }
    int chooseTarget() override;
    std::optional<std::string> chooseProgram(bool s7, bool saving, const std::string& preset) override;
    ProgramDoc* openProgram(const std::string& path) override;
    bool loadEmulatorDriver() override;
    bool loadDefaultDriver() override;

private:
    QWidget* m_parent;
};

} // namespace tarlon::directory
