#pragma once

// The cross-reference windows of the programs: OpenShowWindow and
// OpenShowWindowForOperand make a window (document kind 16) for a program,
// titled after the program, and refuse a second one while a list of the
// program is being made (message 5645). The application installs one
// ShowWindows as the program's list windows (shell::setListWindows).

#include "lists/xref/ShowView.h"
#include "services/ListWindows.h"

#include <optional>
#include <string>

namespace tarlon::framework {
class DocTemplate;
class Workspace;
} // namespace tarlon::framework

namespace tarlon::shell {
class ProfileSettings;
}

namespace tarlon::lists {

// The list's settings from the program's settings, and the order the order
// dialog chose back into them.
XrefSettings XrefSettingsOf(const shell::ProfileSettings& settings, bool s7Mode, bool symbolicDisplay);
void StoreXrefOrder(const XrefSettings& order, shell::ProfileSettings& settings);

class ShowWindows : public shell::ListWindows
{
public:
    static constexpr uint32_t kResourceId = 16;

    // settings gives the list's settings when a window opens.
    ShowWindows(framework::Workspace& workspace, std::function<XrefSettings()> settings);
    ~ShowWindows() override;

    // Tests answer the window's questions themselves.
    void setHost(ShowHost* host) { m_host = host; }
    void setOpenBlockAt(std::function<void(CS5Doc&, const BlockKey&, int)> open) { m_openBlockAt = std::move(open); }
    void setOrderChanged(std::function<void(const XrefSettings&)> changed) { m_orderChanged = std::move(changed); }

    bool OpenShowWindow(CS5Doc& program) override;
    bool OpenShowWindowForOperand(CS5Doc& program, std::string_view operand) override;
    bool IsShowWindowOpen(const CS5Doc& program) const override;

    // The windows open now.
    std::vector<CShowView*> views() const;

private:
    bool open(CS5Doc& program, std::optional<std::string> operand);
    framework::DocTemplate& kind();

    framework::Workspace& m_workspace;
    std::function<XrefSettings()> m_settings;
    framework::DocTemplate* m_kind = nullptr;
    ShowHost* m_host = nullptr;
    std::function<void(CS5Doc&, const BlockKey&, int)> m_openBlockAt;
    std::function<void(const XrefSettings&)> m_orderChanged;
};

} // namespace tarlon::lists
