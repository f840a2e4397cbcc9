#pragma once

// The main program's application object: it owns what the whole program
// shares (TarlonAppCore: the connection record, the mode word, the flags and
// the services every part calls) and runs the start and the end of the
// program. The steps that exist so far: the settings location and the
// missing-files check, the language choice of the first start, the language
// pack, the settings, the services of the block store, the statement engine
// and the project store, Pelvar, the main frame, the driver when a binding
// is installed; at the end the settings are saved when the start completed.
//
// The windows' answers to the core's questions (message boxes, dialogs,
// the status bar and the Esc test of long jobs) are given here.

#include "platform/ResourcePack.h"
#include "shell/core/AppCore.h"
#include "shell/core/CommandLine.h"
#include "shell/core/StartUp.h"

#include <QPointer>

#include <memory>

namespace tarlon::framework {
class LongJob;
}

namespace tarlon::shell {

class CMainFrame;
class ShellConnection;

class CTarlonApp : public TarlonAppCore
{
public:
    CTarlonApp();
    ~CTarlonApp() override;

    // 1 when the start completed and the program runs; 0 ends the program.
    int InitInstance(const std::vector<std::string>& arguments = {});
    // The end of the program; the exit code.
    int ExitInstance(int exitCode = 0);

    CMainFrame* mainFrame() const;
    bool started() const { return m_bStarted; }
    const SettingsLocation& settingsLocation() const { return m_location; }
    const CommandLine& commandLine() const { return m_commandLine; }

    // Settings host: the questions of the first start.
    bool chooseLanguage(int& uiLanguage, int& mnemonicLanguage) override;
    void chooseDefaultSet(ProfileSettings& settings) override;

    // The windows' answers.
    int ShowBox(const BoxRequest& request) override;
    bool AskPlcPassword(std::string& password) override;
    int ChooseS7Program(const std::vector<std::string>& paths) override;
    void SetStatusText(const std::string& text) override;
    void ShowProgress(uint32_t stringId, int maximum, int position) override;
    void ShowProgressText(const std::string& text, int maximum, int position) override;
    void EndProgress() override;
    bool PumpMessages() override;
    bool TakeEscapePressed() override;
    void ClearEscapeState() override;

private:
    bool CheckSettingsFiles();

    SettingsLocation m_location;
    CommandLine m_commandLine;
    platform::ResourcePack m_languagePack;
    QPointer<CMainFrame> m_mainFrame;
    // The PLC connection: driver binding and connection jobs.
    std::unique_ptr<ShellConnection> m_connection;
    // The long job whose events are taken while a job pumps them; it ends
    // with the job's progress display.
    std::unique_ptr<framework::LongJob> m_job;
    bool m_bStarted = false;
};

} // namespace tarlon::shell
