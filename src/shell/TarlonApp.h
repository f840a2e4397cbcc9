#pragma once

// The main program's application object: it owns what the whole program
// shares (the mode word, the address-output mode and the symbolic display,
// the language pack, the recent-file lists) and runs the start and the end
// of the program. The steps that exist so far: the settings location and
// the missing-files check, the language choice of the first start, the
// language pack, the settings, the main frame; at the end the settings are
// saved when the start completed.

#include "platform/ResourcePack.h"
#include "shell/SettingsHost.h"
#include "shell/StartUp.h"

#include <QPointer>

namespace tarlon::shell {

class CMainFrame;

class CTarlonApp : public BasicSettingsHost
{
public:
    CTarlonApp();
    ~CTarlonApp() override;
    CTarlonApp(const CTarlonApp&) = delete;
    CTarlonApp& operator=(const CTarlonApp&) = delete;

    // 1 when the start completed and the program runs; 0 ends the program.
    int InitInstance();
    // The end of the program; the exit code.
    int ExitInstance(int exitCode = 0);

    CMainFrame* mainFrame() const;
    bool started() const { return m_bStarted; }
    const SettingsLocation& settingsLocation() const { return m_location; }
    int IsS7Mode() const { return isS7Mode() ? 1 : 0; }

    // Settings host: the questions of the first start and the message of
    // the central error display.
    bool chooseLanguage(int& uiLanguage, int& mnemonicLanguage) override;
    void chooseDefaultSet(ProfileSettings& settings) override;
    void reportMessage(uint32_t id) override;

private:
    bool CheckSettingsFiles();

    SettingsLocation m_location;
    platform::ResourcePack m_languagePack;
    QPointer<CMainFrame> m_mainFrame;
    bool m_bStarted = false;
};

} // namespace tarlon::shell
