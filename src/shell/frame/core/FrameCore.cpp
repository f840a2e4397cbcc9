/*
 * Turns presses of the function-key bar into level changes and posted commands, and keeps the
 * bar's holds, the command states and the tool-bar mode. ReadFKeyTable fills the table in which
 * captions, enabling and presses are then looked up at the current level. A press goes from
 * OnFKeyCommand to OnFKey, where resolveFunctionKey chooses the kind of action and the level is
 * switched or a command posted to the host. Setting a level or a hold notifies the host through
 * fkeyBarChanged, a changed command state through commandStatesChanged.
 */
#include "shell/frame/core/FrameCore.h"

#include "framework/CommandIds.h"
#include "shell/core/AppCommands.h"
#include "services/ResourceTextFile.h"
#include "shell/frame/core/FrameCommandIds.h"

namespace tarlon::shell {

namespace {

namespace fw = framework;

constexpr const char* kFKeyTableName = "FKTDEF.TXT";
constexpr size_t kLineLength = 255;

int keyOf(int commandId)
{
    return commandId - fw::command::kFunctionKeyFirst;
}

bool isKeyCommand(int commandId)
{
    return commandId >= fw::command::kFunctionKeyFirst && commandId <= fw::command::kFunctionKeyLast;
}

} // namespace

FrameCore::FrameCore(FrameHost& host)
    : m_host(host)
{
}

int FrameCore::ReadFKeyTable()
{
    // Cleared before the file is opened, so a failed open leaves no entries of an earlier table
    // behind. The host is not notified here.
    m_table.clear();
    ResourceTextFile file;
    if (!file.Open(kFKeyTableName))
        return 0;
    // The extra byte leaves room for the terminating zero that the assignment to line relies on.
    char buffer[kLineLength + 1];
    const int count = m_table.read([&](std::string& line) {
        if (!file.ReadLine(buffer, kLineLength))
            return false;
        line = buffer;
        return true;
    });
    file.Close();
    return count;
}

bool FrameCore::IsFKeyBarVisible() const
{
    return m_shown && !m_host.isS7Mode();
}

void FrameCore::SetFKeyLevel(int level)
{
    m_level = level;
    m_host.fkeyBarChanged();
}

std::string FrameCore::caption(int key) const
{
    return m_table.entry(m_level, key).captionText();
}

bool FrameCore::IsFKeyEnabled(int commandId) const
{
    // The range test must come first: keyOf of any other id would index outside m_held.
    if (!isKeyCommand(commandId) || m_held[size_t(keyOf(commandId))])
        return false;
    return fw::isFunctionKeyEnabled(m_table.entry(m_level, keyOf(commandId)), m_host.isStatusRunning());
}

void FrameCore::DisableAllFKeys()
{
    // Holds belong to the key and not to the level, so they outlast SetFKeyLevel until they are
    // lifted.
    m_held.fill(true);
    m_host.fkeyBarChanged();
}

void FrameCore::EnableAllFKeys()
{
    m_held.fill(false);
    m_host.fkeyBarChanged();
}

void FrameCore::DisableFKeyButton(int commandId)
{
    if (!isKeyCommand(commandId))
        return;
    m_held[size_t(keyOf(commandId))] = true;
    m_host.fkeyBarChanged();
}

void FrameCore::EnableFKeyButton(int commandId)
{
    if (!isKeyCommand(commandId))
        return;
    m_held[size_t(keyOf(commandId))] = false;
    m_host.fkeyBarChanged();
}

std::pair<int, int> FrameCore::FrameKeyCommand(int level, int key)
{
    namespace app = app_command;
    namespace fc = frame_command;
    // Level and key are folded into one number, eight keys to a level: case 13 is key 5 at level
    // 1, case 21 the same key at level 2, and case 66 is key 2 at level 8, which gives two
    // commands.
    switch (level * fw::FunctionKeyTable::kKeys + key) {
    case 6:
        return { fw::command::kAppAbout, 0 };
    case 13:
    case 21:
        return { fc::kOpenProgramFiles, 0 };
    case 15:
        return { app::kStartDialog, 0 };
    case 24:
        return { app::kMemoryContents, 0 };
    case 25:
        return { app::kMemoryAreas, 0 };
    case 26:
        return { app::kPlcInfo, 0 };
    case 27:
        return { app::kPlcStatus, 0 };
    case 28:
        return { app::kPlcControl, 0 };
    case 32:
        return { app::kPlcStart, 0 };
    case 33:
        return { app::kPlcStop, 0 };
    case 34:
        return { app::kCompress, 0 };
    case 37:
        return { app::kDataLogger, 0 };
    case 66:
        return { fc::kOpenOnlineBlock, fc::kStartStatus };
    default:
        return { 0, 0 };
    }
}

void FrameCore::OnFKey(int key)
{
    if (!IsFKeyBarVisible())
        return;
    const fw::FunctionKeyPress press = fw::resolveFunctionKey(*this, key);
    switch (press.kind) {
    case fw::FunctionKeyPress::Kind::Nothing:
        return;
    case fw::FunctionKeyPress::Kind::SwitchLevel:
        SetFKeyLevel(press.level);
        return;
    case fw::FunctionKeyPress::Kind::Exit:
        m_host.postCommand(fw::command::kAppExit);
        return;
    case fw::FunctionKeyPress::Kind::Action: {
        const auto [first, second] = FrameKeyCommand(press.level, key);
        if (first)
            m_host.postCommand(first);
        if (second)
            m_host.postCommand(second);
        return;
    }
    }
}

void FrameCore::OnFKeyCommand(int commandId)
{
    if (!isKeyCommand(commandId))
        return;
    const int key = keyOf(commandId);
    if (key == 0) {
        if (!IsFKeyBarVisible()) {
            m_host.showHelp(0, 3);
            return;
        }
        // F1 has a meaning of its own while the bar is visible, so the help request of the same
        // press is dropped before the key acts.
        m_host.swallowHelpRequest();
    }
    OnFKey(key);
}

void FrameCore::EnableFKeyLevel(int row, int flag)
{
    if (m_state.EnableFKeyLevel(row, flag))
        m_host.commandStatesChanged();
}

void FrameCore::SetCommandState(int row, int slot, int flag)
{
    if (m_state.SetCommandState(row, slot, flag))
        m_host.commandStatesChanged();
}

bool FrameCore::SetBarMode(int mode)
{
    mode &= 0xFF;
    // m_barMode starts at -1, which no masked value from 0 to 255 equals, so the first call always
    // reports a change. Modes 0x105 and 5 count as the same.
    if (mode == m_barMode)
        return false;
    m_barMode = mode;
    return true;
}

bool FrameCore::UpdateBarMode(const void* child, int viewMode)
{
    // Only the last child is remembered, and null does not erase it: A, none, A sets the mode
    // once, while A, B, A asks for it three times.
    if (!child || child == m_lastChild)
        return false;
    m_lastChild = child;
    return SetBarMode(viewMode);
}

} // namespace tarlon::shell
