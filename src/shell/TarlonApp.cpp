#include "shell/TarlonApp.h"

#include "shell/ConnectionDialogs.h"
#include "status/StatusTables.h"

#include "editor/OptionDialogs.h"
#include "framework/CommandIds.h"
#include "framework/LongJob.h"
#include "framework/MessageBoxes.h"
#include "framework/ProgramLook.h"
#include "framework/QuestionDlg.h"
#include "framework/Texts.h"
#include "framework/Workspace.h"
#include "platform/Folders.h"
#include "platform/ResourceStrings.h"
#include "lists/plans/PlanWindows.h"
#include "lists/xref/ShowWindows.h"
#include "shell/EditorRegistry.h"
#include "shell/ExtendedInterfaceDialog.h"
#include "shell/InterfaceDialog.h"
#include "shell/FirstStartDialogs.h"
#include "shell/SingleInstance.h"
#include "shell/MainFrame.h"
#include "shell/ShellDialogs.h"
#include "shell/connection/ShellConnection.h"
#include "shell/core/AppCommands.h"
#include "services/AccessLock.h"
#include "services/ControlBinding.h"
#include "services/PelvarBinding.h"
#include "settings/ProfileSettings.h"
#include "stl/Engine.h"

#include <QApplication>
#include <QDialog>
#include <QPrinter>
#include <QTimer>

#include <cstdlib>

namespace tarlon::shell {

namespace {
const char* const kPelvarLibrary = "Pelvar.DLL";
} // namespace

CTarlonApp::CTarlonApp()
    : m_connection(std::make_unique<ShellConnection>(*this))
{
    setPlcAccess(m_connection.get());
}

CTarlonApp::~CTarlonApp()
{
    RemoveEventHandling();
    m_job.reset();
    setPlcAccess(nullptr);
    m_connection.reset();
    if (platform::currentResourcePack() == &m_languagePack)
        platform::setCurrentResourcePack(nullptr);
    if (stl::engine().instructionSetPack == &m_instrSetPack)
        stl::engine().instructionSetPack = nullptr;
}

void CTarlonApp::ReleaseWorkspaceServices()
{
    m_showWindows.reset();
    m_statusTables.reset();
    m_registry.reset();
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

bool CTarlonApp::CheckSettingsFiles()
{
    std::string failed;
    switch (checkSettingsFiles(m_location)) {
    case SettingsFilesCheck::Complete:
        return true;
    case SettingsFilesCheck::FirstStart:
        // The files a new installation brings along; the settings file
        // itself is written when the first start has ended.
        m_firstStart = true;
        createMissingSettingsFiles(m_location, failed);
        return true;
    case SettingsFilesCheck::Ask:
        break;
    }
    // A question: OK creates the files, Cancel ends the program.
    const std::string text = missingFilesMessage(missingSettingsFiles(m_location));
    if (framework::MapMsgBoxResult(framework::showMessageBox(
            text, framework::style::kOkCancel | framework::style::kIconQuestion))
        != 2)
        return false;
    if (!createMissingSettingsFiles(m_location, failed))
        framework::ShowMessageText(settingsFileNotCreated(failed));
    return true;
}

int CTarlonApp::InitInstance(const std::vector<std::string>& arguments)
{
    m_commandLine = ParseCommandLine(arguments);
    m_noParam = m_commandLine.noParam;
    m_noS7Call = m_commandLine.noS7Call;
    m_projectEdit = m_commandLine.projectEdit;

    m_location = SetProfileLocation();
    setSettingsFile(m_location.profile);

    // One program per user: a later start brings the running one to the
    // front and ends; "-WAIT" (the restart after a language change) waits
    // for the ending one to let go first.
    m_single = std::make_unique<SingleInstance>(m_location.folder);
    if (!m_single->acquire(m_commandLine.wait))
        return 0;
    m_single->setActivate([this] {
        if (CMainFrame* frame = mainFrame()) {
            if (frame->isMinimized())
                frame->showNormal();
            frame->raise();
            frame->activateWindow();
            ++m_activations;
        }
    });

    if (!theSettings.LoadLanguageOptions())
        return 0;
    std::string message;
    if (!LoadLanguageLibrary(theSettings.language, m_languagePack, message)) {
        framework::ShowMessageText(message);
        return 0;
    }
    // Qt's own dialogs speak the language too, where the system has their
    // translations; every window carries the program's icon.
    framework::installQtTranslations(theSettings.language);
    framework::setProgramIcon(framework::programIcon(QLatin1Char('T'), QColor(0x1F, 0x4E, 0x8C)));
    // Cancel at the missing-files question ends the program; nothing is
    // saved, since the start did not complete.
    if (!CheckSettingsFiles())
        return 0;
    m_keptLibraries.load();
    BindPelvar(kPelvarLibrary);
    theSettings.LoadSettings();
    // An earlier version's scrambled password is kept as a hash from now on.
    theSettings.password = UpgradeStoredPassword(theSettings.password);
    InstallServices();
    editor::InstallEditorDialogs();

    m_mainFrame = new CMainFrame;
    m_mainFrame->setAppCore(this);
    framework::setDocumentHost(this);
    m_mainFrame->setSaveCheck([this] { return SaveAllModified(); });
    m_mainFrame->ShowMainWindow(WindowPlacement::kShowNormal);
    m_mainFrame->EndProgress();
    InstallEventHandling();
    ShowSplash();
    CreateTemplates();
    BindControlAddOn();
    AddCommands();

    // The statement engine: the instruction table of the mode.
    if (IsS7Mode())
        theSettings.library = 1;
    if (!LoadInstructionSetLibrary())
        return 0;
    // In S5 mode with the function-key bar the start dialog greets the user,
    // unless the command line starts the work itself.
    const bool workGiven = m_commandLine.dataLog || m_commandLine.tessik || !m_commandLine.documentPath.empty();
    if (m_mainFrame->IsFKeyBarVisible() && !IsS7Mode() && !workGiven)
        m_mainFrame->postCommand(app_command::kStartDialog);
    SelectDriver(1, 0);
    LoadReferenceProgram();
    m_bStarted = true;
    // The answers of a first start are kept at once: a program that ends
    // without its clean exit does not ask them again.
    if (m_firstStart) {
        m_mainFrame->StoreFrameSettings();
        theSettings.SaveSettings();
    }
    RunCommandLine();
    return 1;
}

int CTarlonApp::ExitInstance(int exitCode)
{
    // The reference program, the editors and their templates, the
    // documents and the windows.
    m_referenceProgram.Clear();
    EndSplash();
    RemoveEventHandling();
    if (m_mainFrame) {
        m_mainFrame->workspace().CloseAllDocuments();
        // The tables hand the program's editors back before the registry goes.
        m_statusTables.reset();
        m_registry.reset();
        delete m_mainFrame.data();
    }
    framework::setDocumentHost(nullptr);
    if (m_bStarted)
        theSettings.SaveSettings();
    ReleaseControlAddOn();
    // Hang-up, connection closed, driver, emulator engine and Pelvar
    // released.
    ReleaseConnectionAtExit();
    RemoveServices();
    if (platform::currentResourcePack() == &m_instrSetPack)
        platform::setCurrentResourcePack(&m_languagePack);
    m_keptLibraries.release();
    // The lock goes before the restart, so that the new program finds it
    // free.
    if (m_single)
        m_single->release();
    if (m_bRestart == 1)
        Restart();
    return exitCode;
}

// ---- the windows' answers ----

int CTarlonApp::ShowBox(const BoxRequest& r)
{
    using Kind = BoxRequest::Kind;
    namespace fw = framework;
    switch (r.kind) {
    case Kind::ShowMessageId:
        return fw::ShowMessageId(r.id);
    case Kind::ShowMessageText:
        return fw::ShowMessageText(r.text);
    case Kind::ShowMessageIdStr:
        return fw::ShowMessageIdStr(r.id, r.text);
    case Kind::ShowMessageIdNum:
        return fw::ShowMessageIdNum(r.id, int(r.number));
    case Kind::AskYesNoId:
        return fw::AskYesNoId(r.id);
    case Kind::AskYesNoIdStr:
        return fw::AskYesNoIdStr(r.id, r.text);
    case Kind::AskOkCancelId:
        return fw::AskOkCancelId(r.id);
    case Kind::AskOkCancelIdFlags:
        return fw::AskOkCancelIdFlags(r.id, r.flags);
    case Kind::AskOkCancelIdStr:
        return fw::AskOkCancelIdStr(r.id, r.text);
    case Kind::AskOkCancelIdNum:
        return fw::AskOkCancelIdNum(r.id, int(r.number));
    case Kind::AskYesNoCancelIdStr:
        return fw::AskYesNoCancelIdStr(r.id, r.text);
    case Kind::QuestionDialog: {
        fw::CQuestionDlg dialog(QApplication::activeWindow());
        dialog.m_text = r.text;
        return dialog.DoModal();
    }
    case Kind::TransferAskDialog: {
        CTransferAskDlg dialog(QApplication::activeWindow());
        dialog.m_text = r.text;
        return dialog.DoModal();
    }
    case Kind::SystemModalMessageId:
        return fw::MapMsgBoxResult(fw::showMessageBox(fw::loadString(r.id), fw::style::kOk | fw::style::kIconExclamation));
    case Kind::RetryCancelMessageId: {
        const int answer = fw::showMessageBox(fw::loadString(r.id), fw::style::kRetryCancel | fw::style::kIconStop);
        return answer == fw::answer::kRetry ? 2 : 0;
    }
    }
    return 0;
}

bool CTarlonApp::AskPlcPassword(std::string& password)
{
    CPasswordDlg dialog(QApplication::activeWindow());
    if (dialog.DoModal() != 1)
        return false;
    password = dialog.m_password;
    dialog.m_password.assign(dialog.m_password.size(), '\0');
    return true;
}

int CTarlonApp::ChooseS7Program(const std::vector<std::string>& lines)
{
    if (lines.size() <= 1)
        return lines.empty() ? -1 : 0;
    CS7ProgramSelectDlg dialog(QApplication::activeWindow());
    dialog.m_lines = lines;
    return dialog.DoModal();
}

void CTarlonApp::ShowExtendedInterfaceDialog()
{
    ExtendedInterfaceDriver driver;
    if (const DriverApi* api = m_connection ? m_connection->Driver() : nullptr) {
        driver.timeout = api->S5SetTimeOut;
        driver.blockPause = api->S5SetBlockPause;
        driver.repeat = api->S5SetRepeat;
        driver.setAdapterName = api->S5SetAdapterName;
    }
    const InterfaceEnvironment system = systemInterfaceEnvironment({});
    ExtendedInterfaceEnvironment env;
    env.text = system.text;
    env.comPortOpens = system.comPortOpens;
    env.adapterNames = system.adapterNames;
    env.adapterDescriptions = system.adapterDescriptions;
    runExtendedInterfaceDialog(QApplication::activeWindow(), theSettings, IsS7Mode() != 0, driver, env);
}

int32_t CTarlonApp::ChooseStation(const std::vector<std::string>& lines, int& selected)
{
    return runStationChoice(QApplication::activeWindow(), lines, selected);
}

bool CTarlonApp::IsFunctionKeyBarVisible() const
{
    return m_mainFrame && m_mainFrame->IsFKeyBarVisible();
}

void CTarlonApp::SetStatusText(const std::string& text)
{
    if (m_mainFrame)
        m_mainFrame->SetStatusText(framework::toQString(text));
}

void CTarlonApp::ShowProgress(uint32_t stringId, int maximum, int position)
{
    if (!m_mainFrame)
        return;
    if (stringId == 0)
        m_mainFrame->ShowProgressBar(maximum, position);
    else
        m_mainFrame->ShowProgressText(framework::loadQString(stringId), maximum, position);
}

void CTarlonApp::ShowProgressText(const std::string& text, int maximum, int position)
{
    if (m_mainFrame)
        m_mainFrame->ShowProgressText(framework::toQString(text), maximum, position);
}

bool CTarlonApp::IsShowingProgress() const
{
    return m_mainFrame && m_mainFrame->IsShowingProgress();
}

void CTarlonApp::EndProgress()
{
    if (m_mainFrame)
        m_mainFrame->EndProgress();
    // The job that showed the progress has ended.
    m_job.reset();
}

bool CTarlonApp::PumpMessages()
{
    if (!m_job)
        m_job = std::make_unique<framework::LongJob>();
    m_job->pump();
    return !m_job->quitRequested();
}

bool CTarlonApp::TakeEscapePressed()
{
    return m_job && m_job->takeEsc();
}

void CTarlonApp::ClearEscapeState()
{
    if (m_job)
        m_job->takeEsc();
}

} // namespace tarlon::shell
