#include "shell/TarlonApp.h"

#include "framework/MessageBoxes.h"
#include "platform/Folders.h"
#include "shell/FirstStartDialogs.h"
#include "shell/MainFrame.h"
#include "shell/ProfileSettings.h"

#include <cstdlib>

namespace tarlon::shell {

CTarlonApp::CTarlonApp()
{
    setSettingsHost(this);
}

CTarlonApp::~CTarlonApp()
{
    if (platform::currentResourcePack() == &m_languagePack)
        platform::setCurrentResourcePack(nullptr);
    if (settingsHost() == this)
        setSettingsHost(nullptr);
}

CMainFrame* CTarlonApp::mainFrame() const
{
    return m_mainFrame.data();
}

bool CTarlonApp::chooseLanguage(int& uiLanguage, int& mnemonicLanguage)
{
    CLanguageDlg dialog(isS7Mode());
    dialog.m_interfaceLanguage = uiLanguage;
    dialog.m_instructionSet = mnemonicLanguage;
    if (dialog.DoModal() != 1)
        return false;
    uiLanguage = dialog.m_interfaceLanguage;
    mnemonicLanguage = dialog.m_instructionSet;
    return true;
}

void CTarlonApp::chooseDefaultSet(ProfileSettings& settings)
{
    CDefaultSettingsDlg dialog(settings);
    dialog.DoModal();
}

void CTarlonApp::reportMessage(uint32_t id)
{
    framework::ShowMessageId(id);
}

bool CTarlonApp::CheckSettingsFiles()
{
    std::string failed;
    switch (checkSettingsFiles(m_location)) {
    case SettingsFilesCheck::Complete:
        return true;
    case SettingsFilesCheck::FirstStart:
        // The files a new installation brings along; the settings file
        // itself is written at the end of the run.
        createMissingSettingsFiles(m_location, failed);
        return true;
    case SettingsFilesCheck::Ask:
        break;
    }
    const std::string text = missingFilesMessage(theSettings.language, missingSettingsFiles(m_location),
        platform::windowsFolder().string());
    if (framework::AskOkCancelText(text) != 2)
        return false;
    if (!createMissingSettingsFiles(m_location, failed))
        framework::ShowMessageText("Could not create " + failed);
    return true;
}

int CTarlonApp::InitInstance()
{
    m_location = SetProfileLocation();
    setSettingsFile(m_location.profile);

    if (!theSettings.LoadLanguageOptions())
        return 0;
    std::string message;
    if (!LoadLanguageLibrary(theSettings.language, m_languagePack, message)) {
        framework::ShowMessageText(message);
        return 0;
    }
    if (!CheckSettingsFiles()) {
        // Cancel at the missing-files question ends the program at once.
        std::exit(0);
    }
    theSettings.LoadSettings();

    m_mainFrame = new CMainFrame;
    m_mainFrame->ShowMainWindow(WindowPlacement::kShowNormal);
    m_bStarted = true;
    return 1;
}

int CTarlonApp::ExitInstance(int exitCode)
{
    if (m_mainFrame)
        delete m_mainFrame.data();
    if (m_bStarted)
        theSettings.SaveSettings();
    return exitCode;
}

} // namespace tarlon::shell
