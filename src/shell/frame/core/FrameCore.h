#pragma once

// The main frame's rules without its window: the function-key bar (the
// table of levels from "FKTDEF.TXT", the current level, the eight buttons'
// captions and holds, what a key does at a level), the command-state table
// of the tool-bar modes and the tool-bar mode that follows the active
// view. The Qt frame shows what this class says and forwards the keys; a
// test drives it without a display.

#include "framework/FunctionKeys.h"
#include "services/CommandStateTable.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tarlon::shell {

// What the frame's rules ask of the application and the window.
class FrameHost
{
public:
    virtual ~FrameHost() = default;
    virtual bool isS7Mode() const = 0;
    virtual bool isStatusRunning() const = 0;
    virtual void showHelp(uint32_t context, int command) = 0;
    // The framework's help request of the same F1 press is not shown.
    virtual void swallowHelpRequest() = 0;
    // Posts a command to the frame (it runs after the current one).
    virtual void postCommand(int id) = 0;
    // The function-key bar's captions or holds changed.
    virtual void fkeyBarChanged() { }
    // The command-state table changed: the tool bar is repainted and every
    // command's state asked again.
    virtual void commandStatesChanged() { }
};

class FrameCore : public framework::FunctionKeyBar
{
public:
    // The levels the program sets itself.
    static constexpr int kLevelDialogs = 0; // while the start commands' dialogs are open
    static constexpr int kLevelMain = 1;
    static constexpr int kLevelStart = 50; // the start dialog
    static constexpr int kLevelStartWithoutPresentation = 53;

    explicit FrameCore(FrameHost& host);

    // Reads "FKTDEF.TXT" of the current resource pack; a missing table
    // leaves every key undefined. The number of entries read.
    int ReadFKeyTable();
    framework::FunctionKeyTable& table() { return m_table; }

    // ---- the bar ----
    // Whether the bar window is shown (the frame mirrors it).
    void setFKeyBarShown(bool shown) { m_shown = shown; }
    bool isFKeyBarShown() const { return m_shown; }
    bool IsFKeyBarVisible() const override;
    int GetFKeyLevel() const override { return m_level; }
    void SetFKeyLevel(int level) override;
    const framework::FKeyEntry& entry(int level, int key) const override { return m_table.entry(level, key); }
    bool IsFKeyEnabled(int commandId) const override;
    bool IsStatusRunning() const override { return m_host.isStatusRunning(); }
    void DisableAllFKeys();
    void EnableAllFKeys();
    void DisableFKeyButton(int commandId);
    void EnableFKeyButton(int commandId);
    // The caption of button key (0-7) at the current level.
    std::string caption(int key) const;

    // A key of the bar (0-7) at the current level.
    void OnFKey(int key);
    // The frame's commands 1803-1810: F1 is the help key while the bar is
    // hidden or in S7 mode.
    void OnFKeyCommand(int commandId);
    // The command the frame posts for a key with its own action at a level;
    // the second is posted after the first (0: none).
    static std::pair<int, int> FrameKeyCommand(int level, int key);

    // ---- the command-state table ----
    uint8_t GetFKeyState(int row, int slot) const override { return m_state.GetFKeyState(row, slot); }
    void EnableFKeyLevel(int row, int flag) override;
    void SetCommandState(int row, int slot, int flag) override;

    // ---- help and posting for the views ----
    void ShowKeyHelp() override { m_host.showHelp(0, 3); }
    void SwallowHelpRequest() override { m_host.swallowHelpRequest(); }
    void PostFrameCommand(int id) override { m_host.postCommand(id); }

    // ---- the tool-bar mode ----
    // Lays the bar out for mode (low byte) when it differs from the current
    // one; true when it did.
    bool SetBarMode(int mode);
    int barMode() const { return m_barMode; }
    // The active child window changed to child (an identity, null: none)
    // whose view asks for mode; the first sight of a child sets the mode.
    bool UpdateBarMode(const void* child, int viewMode);

    // ---- how work was started from the start dialog ----
    int startKind() const { return m_startKind; }
    void setStartKind(int kind) { m_startKind = kind; }

private:
    FrameHost& m_host;
    framework::FunctionKeyTable m_table;
    bool m_shown = false;
    int m_level = 0;
    std::array<bool, framework::FunctionKeyTable::kKeys> m_held {};
    CommandStateTable m_state;
    int m_barMode = -1;
    const void* m_lastChild = nullptr;
    int m_startKind = -1;
};

} // namespace tarlon::shell
