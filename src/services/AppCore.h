#pragma once

// The application object's core: what the main program shares (the PLC
// connection record AG with its busy flag, the mode word, the stored S7
// password, the modem and status flags, the editor mode, the symbol list
// used without a document) and the services every other part of the
// program calls on it: the central error display, the mode and busy tests,
// the symbol display options, INI access to explicit files, the interface
// file of a program, the help, the S7 password, and the driver choice.
//
// What these services need of the windows (message boxes and dialogs, the
// status bar, the Esc test of long jobs, the PLC connection's opening and
// closing) is asked through virtual functions; the Qt application object
// derives from this class and answers them, tests derive their own.
//
// InstallServices hands the program's services to the libraries that reach
// the application through interfaces of their own: the block store's
// AppContext, the statement engine's UI and settings, the STEP 7 project
// store and the document's file-name convention.

#include "blocks/AppContext.h"
#include "common/DriverApi.h"
#include "common/SharedTypes.h"
#include "settings/SettingsHost.h"
#include "stl/BlockSource.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarlon {
class CS5Doc;
}

namespace tarlon::shell {

class PlcAccess;
struct ProjectSettingsRecord;
struct EditorKey;

// A message box or question as the message-box helpers show it: the one
// request the libraries hand the application.
using BoxRequest = MessageRequest;

class TarlonAppCore : public BasicSettingsHost
{
public:
    TarlonAppCore();
    ~TarlonAppCore() override;
    TarlonAppCore(const TarlonAppCore&) = delete;
    TarlonAppCore& operator=(const TarlonAppCore&) = delete;

    // ---- members that other parts read and write ----
    S7 AG {};
    std::array<uint8_t, 8> m_plcPassword {}; // encoded; all zero = none known
    int32_t m_bStatusRunning = 0;
    uint8_t m_editorMode = 0; // 0 statement list, 1 FBD, 2 LAD
    int32_t m_bHelpAllowed = 1;
    int32_t m_bModemMode = 0; // connections go through the modem
    uint8_t m_bModemOpen = 0; // a modem line is open
    std::string m_globalSymbolFile;
    symbols::SymbolTable m_globalSymbols; // the symbol table without a document
    // Switches of the command line that the statement engine reads.
    bool m_noParam = false; // "-NOPARAM"
    bool m_noS7Call = false; // "-NOS7CALL"
    bool m_projectEdit = false; // "-PRJEDIT": the project settings take input

    // Opening and saving by source: set while a PLC or emulator target is
    // opened or chosen (the program document's load reads it).
    int32_t m_bTransferLoad = 0;
    // The restart a command asked for: started at the very end of the exit.
    int32_t m_bExitForRestart = 0;
    int32_t m_bRestart = 0;
    int16_t m_restartKind = 0;
    std::string m_restartArg;

    // ---- mode, busy flag, options ----
    int IsS7Mode() const { return isS7Mode() ? 1 : 0; }
    // 1 when a job already holds the PLC connection (nothing changed);
    // otherwise the flag is set and the answer is 0.
    int TryEnterBusy();
    void LeaveBusy();
    // 2 while the flag is set, else 0.
    int IsBusy() const;
    int32_t IsStatusRunning() const { return m_bStatusRunning; }
    int IsSymbolicDisplay() const { return symbolicDisplay() == 1 ? 1 : 0; }
    int32_t IsSymbolComment() const;
    int32_t IsSymbolAbsOperand() const;
    // The new state of a symbol display option switched from current.
    int ToggleSymbolOption(int current, CS5Doc* document);

    // The settings record's messages go through the error display.
    void reportMessage(uint32_t id) override;

    // ---- central error display ----
    // id: a message id, or 0 (the connection's last error), 1 (a status/force
    // table job), 2 (a data-logger table job), 3 (the given text).
    void ReportError(int32_t id, const ReportArg& arg = {});
    // The same on a connection record other than AG (the station scan's).
    void ReportErrorOf(const S7& record, int32_t id, const ReportArg& arg = {});
    // A command of the PLC menu failed on AG: the command's message (what
    // could not be done), why and what the person can do (see
    // DecideCommandFailure; refused: the command's own refusal message).
    void ReportCommandFailure(uint32_t command, uint32_t refused = 0);

    // ---- INI access to an explicit file ----
    static std::string GetFileProfileString(
        std::string_view section, std::string_view key, std::string_view def, const std::filesystem::path& file);
    static int GetFileProfileInt(
        std::string_view section, std::string_view key, int def, const std::filesystem::path& file);
    static int WriteFileProfileInt(
        std::string_view section, std::string_view key, int value, const std::filesystem::path& file);
    static int WriteFileProfileString(
        std::string_view section, std::string_view key, std::string_view text, const std::filesystem::path& file);

    // The interface file of a program (section "Schnittstelle"), while
    // "FileSaveInterface" is on and the path names neither the PLC nor the
    // emulator.
    void SaveProjectInterface(std::string_view programPath);
    void LoadProjectInterface(std::string_view programPath);

    // ---- help ----
    void WinHelp(uint32_t context, int command);
    void ShowHelp(uint32_t context, int command);
    // The help file and context of a request: the add-on's help for its
    // contexts, else the program's help by language; in the current folder.
    static std::filesystem::path HelpFileFor(uint32_t context, int language, const std::filesystem::path& folder);

    // ---- S7 password ----
    // Sends the stored password (asking for one when none is stored); 0 when
    // the CPU refused it (reported, and the password forgotten).
    int SendS7Password();

    // ---- driver ----
    // Chooses, loads and configures the driver of the mode and interface
    // type (at start: 1; report a changed baud rate: 1).
    void SelectDriver(int atStart, int reportBaudRate);
    // A channel to the configured LAN adapter, or the port given.
    int32_t OpenLanCom(int32_t port);
    // The PLC connection subsystem; none: no driver, no connection.
    void setPlcAccess(PlcAccess* access) { m_plcAccess = access; }
    PlcAccess* plcAccess() const { return m_plcAccess; }
    // The bound driver's entries; an empty table while none is bound.
    const DriverApi& Driver() const;
    // The end of the program: an open modem line is hung up (opening the
    // line first when the record is not connected), the connection is
    // closed with the keep-open setting off, the busy flag cleared, the
    // driver, the emulator engine and Pelvar released.
    void ReleaseConnectionAtExit();
    // Hangs up the open modem line through Pelvar (command 40042): the line
    // is opened first when the driver lends no handle for the port; hung
    // up, the modem counts as closed, otherwise the record's status word is
    // 0x9000 + Pelvar's answer. The line is closed after.
    void OnHangup();

    // ---- the services of the other libraries ----
    void InstallServices();
    void RemoveServices();
    // The statement engine's copy of the mode and the display options.
    void UpdateEngineSettings();

    // ---- opening and saving programs by source ----
    // Opens a program from a source: id 15470-15475 names it, any other
    // asks with the source choice.
    void OnOpenProgram(int id);
    // A target for a document without one: a button id of the source
    // choice (or 1 for a file) when the document now has its target, 2 when
    // the choice was cancelled, refused or gave no path.
    int ChooseSaveTarget(CS5Doc& document, int preset);
    // Saves an editor's block into its program: 1 saved, 0 not saved (the
    // target choice was cancelled or refused, or the save failed); an
    // editor that closes goes on only after 1.
    int SaveEditorBlock(const EditorKey& key, int option);
    int SaveEditorBlockAs(const EditorKey& key, int option, int preset);
    // Whether a path may be opened now: one of the other mode only while no
    // program of this mode and no online program is open.
    bool OtherModeOpenAllowed(const std::string& path) const;
    // A command that ends the program asks for a restart of that kind.
    void RequestRestart(int kind, std::string argument);
    // The access password's lock of an access class: non-zero refuses.
    // The access password's lock (0 allowed, 1 refused); class 128 asks for
    // the password.
    virtual int IsAccessLocked(int accessClass) const;

    // ---- what the windows answer (defaults: no windows) ----
    // The source choice: a button id 15450-15455, anything else cancels.
    virtual int ChooseSource(bool saving);
    // The file dialogs of the sources: kind 0 S5 programs, 1 S7 programs
    // and projects, 2 STEP 5 projects; nullopt when cancelled.
    virtual std::optional<std::string> ChooseProgramPath(int kind, bool saving);
    // The framework's opening of a document by path (an open one is brought
    // forward); null when nothing was opened.
    virtual CS5Doc* OpenDocumentFile(const std::string& path);
    // The open program documents (of the S5 or the S7 kind).
    virtual std::vector<CS5Doc*> ProgramDocuments(bool s7Kind) const;
    // Gives a document its path with the recent-file lists.
    virtual void SetDocumentPath(CS5Doc& document, const std::string& path);
    // The title of a document's window, and the path and title it gets back
    // after a save to a new target that did not happen (the recent-file
    // lists untouched).
    virtual std::string DocumentTitle(CS5Doc& document);
    virtual void RestoreDocumentPath(CS5Doc& document, const std::string& path, const std::string& title);
    // Writes an editor's block into the document's program; 1 done.
    virtual int SaveBlock(CS5Doc& document, const EditorKey& key, int option);
    // Ends the program from the event queue (the frame's exit command).
    virtual void PostExit() { }
    virtual int ShowBox(const BoxRequest& request);
    // The password dialog: false when cancelled.
    virtual bool AskPlcPassword(std::string& password);
    virtual void ShowExtendedInterfaceDialog() { }
    virtual bool IsFunctionKeyBarVisible() const { return false; }
    // Opens a help file that exists with the desktop's viewer.
    virtual void OpenHelpFile(const std::filesystem::path& file, uint32_t context);
    // The symbol commands of the program document: choose a symbol file
    // (the new symbol state), whether its table is loaded, and load it.
    virtual int ChooseSymbolFile(CS5Doc& document);
    virtual bool IsSymbolTableLoaded(CS5Doc& document);
    virtual int LoadSymbolTable(CS5Doc& document, bool force);
    // An editor renamed a record of the document's symbol table (added
    // false) or appended one: an open symbol editor of the document shows
    // it, every editor of the document formats its lines again, and the
    // program counts as changed. Without windows nothing more happens.
    virtual void SymbolEntryStored(CS5Doc& document, const symbols::SymbolEntry& entry, bool added);
    // The project settings dialog over the record read: true for OK. The
    // default (no windows) answers Cancel.
    virtual bool ShowProjectSettings(const ProjectSettingsRecord& record);
    // Opens a STEP 5 project: its settings file chosen and confirmed, its
    // settings taken over, its program file opened with its symbols.
    void OpenStep5Project();
    // The program choice of a STEP 7 project: the index, -1 cancelled.
    virtual int ChooseS7Program(const std::vector<std::string>& paths);
    // Status bar and long jobs.
    virtual void SetStatusText(const std::string& text);
    // The progress bar with string stringId as its text; 0 keeps the text.
    virtual void ShowProgress(uint32_t stringId, int maximum, int position);
    virtual void ShowProgressText(const std::string& text, int maximum, int position);
    virtual void EndProgress() { }
    virtual void UpdateClock() { }
    virtual bool IsShowingProgress() const { return false; }
    virtual bool PumpMessages() { return true; }
    virtual bool TakeEscapePressed() { return false; }
    virtual void ClearEscapeState() { }
    virtual void Pause(int milliseconds);
    // The PLC connection, by the connection subsystem.
    virtual int OpenPlcConnection(S7& record, bool retry);
    virtual int ClosePlcConnection(S7& record);
    // What the editors ask of the windows of other documents: the
    // documentation file of a block opened at a network (1 opened), a
    // block transferred from its program into the PLC (1 transferred).
    virtual int OpenBlockDocumentation(const EditorKey& key, int network);
    virtual int TransferBlockToPlc(const EditorKey& key);
    // The program document of the active view works on the emulator.
    virtual bool IsActiveDocSimulator() const { return false; }
    // The station scan of an S7 connection: 1 with the station chosen, 2
    // cancelled, 5 no station found.
    virtual int32_t RunStationScan(int32_t& station);
    // The stations the scan found, for the user's choice: 1 with the chosen
    // line in selected (-1 takes the first), 2 cancelled. Without a window
    // the first station is taken.
    virtual int32_t ChooseStation(const std::vector<std::string>& lines, int& selected);

private:
    class Services;

    PlcAccess* m_plcAccess = nullptr;
    std::unique_ptr<Services> m_services;
};

// The application object, while one exists.
TarlonAppCore* tarlonApp();

// A save that begins with the choice of a target: what the choice changes
// before the save (the program's path with its window's title, the recent
// programs, the switches of an online target) goes back as it was when it
// ends without keep(), so that a save that was cancelled or failed leaves
// the program named and bound as before.
class SaveTargetChoice
{
public:
    SaveTargetChoice(TarlonAppCore& app, CS5Doc& document);
    ~SaveTargetChoice();
    SaveTargetChoice(const SaveTargetChoice&) = delete;
    SaveTargetChoice& operator=(const SaveTargetChoice&) = delete;
    void keep() { m_kept = true; }

private:
    TarlonAppCore& m_app;
    CS5Doc& m_document;
    std::string m_path;
    std::string m_title;
    RecentFileLists m_recent;
    int32_t m_transferLoad;
    int32_t m_modemMode;
    bool m_kept = false;
};

// The S7 CPU password in the form the CPU takes: the first 8 characters,
// blank-padded, each XOR 0x55 and from the third on also XOR the encoded
// character two places before; an empty password gives 8 zero bytes.
std::array<uint8_t, 8> EncodePlcPassword(std::string_view password);

} // namespace tarlon::shell
