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

#include "blocks/ProgramFile.h"
#include "framework/CommandTable.h"
#include "framework/Document.h"
#include "platform/ResourcePack.h"
#include "services/AppCore.h"
#include "services/CommandLine.h"
#include "shell/core/IdleRules.h"
#include "shell/core/KeptLibraries.h"
#include "shell/core/StartUp.h"

#include <QPointer>

class QDialog;
class QObject;
class QPrinter;
class QTimer;
class QWidget;

#include <memory>

namespace tarlon::directory {
class ProgramDoc;
}

namespace tarlon::framework {
class DocTemplate;
class LongJob;
class Workspace;
}

namespace tarlon::lists {
class PlanWindows;
class ShowWindows;
}

namespace tarlon::status {
class StatusTables;
}

namespace tarlon::shell {

class CMainFrame;
class EditorRegistry;
class ShellConnection;
class SingleInstance;

class ControlHost;

class CTarlonApp : public TarlonAppCore, public framework::DocumentHost
{
public:
    CTarlonApp();
    ~CTarlonApp() override;

    // 1 when the start completed and the program runs; 0 ends the program.
    int InitInstance(const std::vector<std::string>& arguments = {});
    // The end of the program; the exit code.
    int ExitInstance(int exitCode = 0);

    // The main frame is going with its workspace: the windows' services
    // that hold the workspace (the cross-reference windows, the status
    // tables, the editor registry) go first.
    void ReleaseWorkspaceServices();
    CMainFrame* mainFrame() const;
    framework::Workspace* workspace() const;
    EditorRegistry* editorRegistry() const { return m_registry.get(); }
    status::StatusTables* statusTables() const { return m_statusTables.get(); }
    framework::DocTemplate* programTemplate(bool s7) const { return s7 ? m_pS7Template : m_pS5Template; }
    // The application's commands, last in the chain.
    framework::CommandTable& commands() { return m_commands; }
    // The default program of the mode, used as reference program.
    ProgramFile& referenceProgram() { return m_referenceProgram; }
    // The restart started at the end of the exit, when one was asked for.
    std::optional<RestartCommand> restartCommand() const;
    // The process the last restart started (-1: none).
    int restartedProcess() const { return m_restartPid; }
    // How often a later start brought this one to the front.
    int activations() const { return m_activations; }
    // The libraries kept loaded for the run.
    const KeptLibraries& keptLibraries() const { return m_keptLibraries; }
    // The About box shown as the start's splash, while it shows.
    QDialog* splash() const;
    // Ends the splash; its timer calls it two seconds after the start.
    void EndSplash();

    // ---- idle pass and message filter ----
    // The idle pass (count 0: the first after input): a floating window of
    // the main window gives the activation back, and the commands' states
    // are asked again. False: no more idle passes wanted.
    bool OnIdle(int count);
    // Before a key, command, menu or mouse button reaches its window.
    void PreTranslateMessage(FilteredInput input, const QObject* target);
    // The bars that hide their tips or close their group bars on input.
    InputObservers& inputObservers() { return m_inputObservers; }

    // ---- commands of the application ----
    void OnFilePrintSetup();
    // The block stack dialog of the connected PLC.
    void OnPlcStatus();

    // ---- the mode switch (the main frame's) ----
    // Loads the instruction-set library of mode and checks its instruction
    // table, leaving the current ones alone; false after its message.
    bool PrepareInstructionSet(uint16_t mode);
    // The current mode's library (prepared before) becomes the statement
    // engine's.
    void CommitInstructionSet();
    void ReloadReferenceProgram() { LoadReferenceProgram(); }

    // ---- application commands ----
    void OnAppAbout();
    void OnWindowList();
    void OnFileNew();
    int OnRecentProgram(int id);
    // The save check before the program ends: false cancels.
    bool SaveAllModified();

    // ---- opening and saving by source: the windows' part ----
    CS5Doc* OpenDocumentFile(const std::string& path) override;
    int ChooseSource(bool saving) override;
    std::optional<std::string> ChooseProgramPath(int kind, bool saving) override;
    std::vector<CS5Doc*> ProgramDocuments(bool s7Kind) const override;
    void SetDocumentPath(CS5Doc& document, const std::string& path) override;
    std::string DocumentTitle(CS5Doc& document) override;
    void RestoreDocumentPath(CS5Doc& document, const std::string& path, const std::string& title) override;
    int SaveBlock(CS5Doc& document, const EditorKey& key, int option) override;
    int OpenBlockDocumentation(const EditorKey& key, int network) override;
    int TransferBlockToPlc(const EditorKey& key) override;
    // The active window shows the emulated PLC's program or one of its
    // blocks: the connection goes through DornakE.
    bool IsActiveDocSimulator() const override;
    // The document of the main program that holds a program.
    directory::ProgramDoc* ProgramDocOf(const CS5Doc& program) const;
    void PostExit() override;

    // ---- the documents' questions ----
    int askSaveChanges(const framework::Document& document) override;
    std::optional<std::string> choosePathToSave(const framework::Document& document) override;
    void reportFileError(const framework::Document& document, const std::string& path, bool saving,
        const std::string& reason) override;
    bool started() const { return m_bStarted; }
    const SettingsLocation& settingsLocation() const { return m_location; }
    const CommandLine& commandLine() const { return m_commandLine; }

    // Settings host: the questions of the first start.
    bool chooseLanguage(int& uiLanguage, int& mnemonicLanguage) override;
    void chooseDefaultSet(ProfileSettings& settings) override;

    // The windows' answers.
    int ShowBox(const BoxRequest& request) override;
    int LoadSymbolTable(CS5Doc& document, bool force) override;
    void SymbolEntryStored(CS5Doc& document, const symbols::SymbolEntry& entry, bool added) override;
    bool AskPlcPassword(std::string& password) override;
    int ChooseS7Program(const std::vector<std::string>& paths) override;
    bool ShowProjectSettings(const ProjectSettingsRecord& record) override;
    int32_t ChooseStation(const std::vector<std::string>& lines, int& selected) override;
    // Dialog 230 over the settings now in force (after a program's interface
    // file was read, and command 15516).
    void ShowExtendedInterfaceDialog() override;
    void SetStatusText(const std::string& text) override;
    void ShowProgress(uint32_t stringId, int maximum, int position) override;
    void ShowProgressText(const std::string& text, int maximum, int position) override;
    void EndProgress() override;
    bool IsShowingProgress() const override;
    bool PumpMessages() override;
    // The main frame's function-key bar is shown (never in S7 mode).
    bool IsFunctionKeyBarVisible() const override;
    bool TakeEscapePressed() override;
    void ClearEscapeState() override;

private:
    bool CheckSettingsFiles();
    bool LoadInstructionSetLibrary();
    void CreateTemplates();
    void AddCommands();
    // Archiving, restoring and the packer settings (40037-40039).
    void AddArchiveCommands();
    // The project-control add-on, bound at start and let go at the end.
    void BindControlAddOn();
    void ReleaseControlAddOn();
    void LoadReferenceProgram();
    void RunCommandLine();
    void ShowSplash();
    void InstallEventHandling();
    void RemoveEventHandling();
    void Restart();

    std::unique_ptr<SingleInstance> m_single;
    platform::ResourcePack m_instrSetPack;
    platform::ResourcePack m_stagedInstrSetPack; // the mode switch's, checked before it is taken
    framework::DocTemplate* m_pS5Template = nullptr;
    framework::DocTemplate* m_pS7Template = nullptr;
    std::unique_ptr<EditorRegistry> m_registry;
    // The status tables and logger charts.
    std::unique_ptr<status::StatusTables> m_statusTables;
    // The cross-reference windows of the programs.
    std::unique_ptr<lists::ShowWindows> m_showWindows;
    // The assignment plans and program structures of the programs.
    std::unique_ptr<lists::PlanWindows> m_planWindows;
    framework::CommandTable m_commands;
    ProgramFile m_referenceProgram;
    int m_restartPid = -1;
    int m_activations = 0;
    KeptLibraries m_keptLibraries;
    std::unique_ptr<ControlHost> m_controlHost;
    QPointer<QDialog> m_splash;
    std::unique_ptr<QTimer> m_splashTimer;
    class InputFilter;
    std::unique_ptr<QObject> m_inputFilter; // an InputFilter
    // The floating window the idle pass last gave the activation back from,
    // while it stays the active window.
    QPointer<QWidget> m_activationAskedFrom;
    QMetaObject::Connection m_idleConnection;
    InputObservers m_inputObservers;
    // The printer of the print setup, which the prints use.
    std::unique_ptr<QPrinter> m_printer;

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
    // No settings file was there: the answers of this start are written as
    // soon as it has ended.
    bool m_firstStart = false;
};

} // namespace tarlon::shell
