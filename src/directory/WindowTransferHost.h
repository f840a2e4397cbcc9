#pragma once

// The transfers' questions as the windows answer them when the application
// installs no host of its own: the target choice with its six buttons and
// the file dialogs of S5 and S7 programs. The emulated PLC needs the
// application's driver binding, so without the application's host it is
// refused with its message.

#include "directory/core/ProgramTransfers.h"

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

private:
    QWidget* m_parent;
};

} // namespace tarlon::directory
