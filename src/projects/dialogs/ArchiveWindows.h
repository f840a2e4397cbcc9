#pragma once

// The archiving commands in the windows: the file dialogs, the packer
// choice and the folder browser answer the commands' questions; the
// application gives what only it knows.

#include "projects/Archiving.h"

#include <functional>
#include <string>

class QWidget;

namespace tarlon::projects {

struct ArchiveApplication
{
    std::function<bool()> s7Mode;
    std::function<std::string()> workFolder;
    std::function<void(int)> postFrameCommand;
    // The open-program command (15470) run after a restore.
    std::function<void()> openProgram;
};

class ArchiveWindowsHost : public ArchiveHost
{
public:
    ArchiveWindowsHost(QWidget* parent, ArchiveApplication application);

    std::optional<std::string> chooseProgram(bool s7) override;
    int choosePacker(const std::vector<PackerEntry>& packers, PackerMode mode) override;
    std::optional<std::string> chooseArchive(const PackerEntry& entry, const std::string& preset, bool packing) override;
    std::optional<std::string> chooseFolder() override;
    void postFrameCommand(int id) override;
    void openRestoredProgram(const std::string& folder) override;
    bool s7Mode() const override;

private:
    QWidget* m_parent;
    ArchiveApplication m_application;
};

} // namespace tarlon::projects
