#pragma once

// The comparison and rewiring commands' windows over a parent window: the
// modeless result window, the operand table and the log.

#include "lists/compare/CompareCommands.h"

class QWidget;

namespace tarlon::compare {

class WindowCompareHost : public CompareCommandHost
{
public:
    explicit WindowCompareHost(QWidget* parent)
        : m_parent(parent)
    {
    }

    void showResult(directory::ProgramDoc& source, CompareResult result) override;
    bool runRewireDialog(RewireDialogCore& core) override;
    void showRewireLog() override;
    std::optional<std::string> chooseSymbolFile(int32_t caption) override;

private:
    QWidget* m_parent;
};

// Installs the comparison and rewiring as the block directory's commands,
// with these windows over the directory's.
void InstallCompareCommand();

} // namespace tarlon::compare
