#pragma once

// Quorl32's application object: the start-up (settings, language pack, the
// engine bound and told the language of its messages, the main frame
// attached to the emulated PLC, the first status sheet from the command line
// or a new one), the one document with its file commands and recent files,
// the About box with the logo, and the end (the language word stored).

#include "emulator/frontend/app/MainFrame.h"
#include "emulator/frontend/app/core/QuorlAppCore.h"
#include "emulator/frontend/app/core/SheetCommands.h"
#include "emulator/frontend/core/Quorl32Doc.h"
#include "emulator/frontend/sheet/SheetWindowsHost.h"

#include "emulator/engine/QuorlApi.h"
#include "framework/CommandTable.h"
#include "framework/Document.h"
#include "platform/DynamicLibrary.h"
#include "platform/LogoBitmap.h"
#include "platform/ResourcePack.h"

#include <QPointer>

#include <memory>
#include <string>
#include <vector>

namespace tarlon::quorl {

class CQuorl32App : private framework::DocumentHost
{
public:
    CQuorl32App();
    ~CQuorl32App() override;
    CQuorl32App(const CQuorl32App&) = delete;
    CQuorl32App& operator=(const CQuorl32App&) = delete;

    // The start; false when the program cannot start (no language pack, or
    // no first sheet: the new sheet cancelled, the named file unreadable).
    bool InitInstance(const std::vector<std::string>& arguments);
    // The end: the settings stored; answers the program's exit code.
    int ExitInstance(int code);

    QuorlAppCore& core() { return m_core; }
    CMainFrame* mainFrame() const { return m_frame; }
    CQuorl32Doc* document() const { return m_document; }
    // The engine's exports; null when "quorldll32.so" is missing or unusable.
    const emulator::QuorlApi* engine() const { return m_engineBound ? &m_engine : nullptr; }
    const platform::LogoBitmap& logo() const { return m_logo; }

    // The file commands of the one document.
    SheetCommands& sheetCommands() { return *m_sheetCommands; }
    // Command 57664: the About box.
    void OnAppAbout();

private:
    // DocumentHost
    int askSaveChanges(const framework::Document& document) override;
    std::optional<std::string> choosePathToSave(const framework::Document& document) override;
    void reportFileError(const framework::Document& document, const std::string& path, bool saving,
        const std::string& reason) override;

    void bindEngine();
    std::optional<std::string> chooseSheet(bool saving);

    QuorlAppCore m_core;
    platform::ResourcePack m_pack;
    platform::LogoBitmap m_logo;
    platform::DynamicLibrary m_engineLibrary;
    emulator::QuorlApi m_engine {};
    bool m_engineBound = false;
    framework::CommandTable m_commands;
    std::unique_ptr<framework::DocKind> m_kind;
    std::unique_ptr<SheetCommands> m_sheetCommands;
    CQuorl32Doc* m_document = nullptr;
    SheetWindowsHost m_sheetHost;
    QPointer<CMainFrame> m_frame;
};

} // namespace tarlon::quorl
