#pragma once

// Quorl32's application object: the start-up (settings, language pack, the
// engine bound and told the language of its messages, the main frame
// attached to the emulated PLC), the About box with the logo, and the end
// (the language word stored).

#include "emulator/frontend/app/MainFrame.h"
#include "emulator/frontend/app/core/QuorlAppCore.h"

#include "emulator/engine/QuorlApi.h"
#include "framework/CommandTable.h"
#include "platform/DynamicLibrary.h"
#include "platform/LogoBitmap.h"
#include "platform/ResourcePack.h"

#include <QPointer>

#include <string>
#include <vector>

namespace tarlon::quorl {

class CQuorl32App
{
public:
    CQuorl32App();
    ~CQuorl32App();
    CQuorl32App(const CQuorl32App&) = delete;
    CQuorl32App& operator=(const CQuorl32App&) = delete;

    // The start; false when the program cannot start (no language pack).
    bool InitInstance(const std::vector<std::string>& arguments);
    // The end: the settings stored; answers the program's exit code.
    int ExitInstance(int code);

    QuorlAppCore& core() { return m_core; }
    CMainFrame* mainFrame() const { return m_frame; }
    // The engine's exports; null when "quorldll32.so" is missing or unusable.
    const emulator::QuorlApi* engine() const { return m_engineBound ? &m_engine : nullptr; }
    const platform::LogoBitmap& logo() const { return m_logo; }

    // Command 57664: the About box.
    void OnAppAbout();

private:
    void bindEngine();

    QuorlAppCore m_core;
    platform::ResourcePack m_pack;
    platform::LogoBitmap m_logo;
    platform::DynamicLibrary m_engineLibrary;
    emulator::QuorlApi m_engine {};
    bool m_engineBound = false;
    framework::CommandTable m_commands;
    QPointer<CMainFrame> m_frame;
};

} // namespace tarlon::quorl
