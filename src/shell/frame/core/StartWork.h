#pragma once

// Starting work in S5 mode: the start dialog offers three ways (a program
// with its presentation, a program alone, a symbol table); each way is a
// command that asks which files the work uses and opens them. Every cancel
// or refusal leads back to the start dialog, so the user ends either in a
// piece of work or by leaving the program from the start dialog. The rules
// live here; the windows, the file system and the documents are reached
// through StartWorkHost, the messages through the application's boxes.

#include <string>

namespace tarlon {
class CS5Doc;
}

namespace tarlon::shell {

class FrameCore;
class TarlonAppCore;

// What the program-files dialog shows and hands back.
struct ProjectFiles
{
    std::string program;
    std::string reference;
    std::string symbols;
    std::string footer;
    bool useSymbols = false;
    bool printFooter = false;
    int presentation = 0; // 0 statement list, 1 FBD, 2 LAD (with presentation only)
};

// What the symbol-table dialog shows and hands back.
struct SymbolFooterFiles
{
    std::string symbols;
    std::string footer;
    bool printFooter = false;
};

class StartWorkHost
{
public:
    virtual ~StartWorkHost() = default;
    // The start dialog: its end code (1 OK, 2 Cancel, 15104, 15154, or
    // another id) with the chosen line (0-2) on OK.
    virtual int runStartDialog(int& line) = 0;
    // The program-files dialog, with or without the presentation choice;
    // true on OK.
    virtual bool runProjectFilesDialog(ProjectFiles& files, bool withPresentation) = 0;
    virtual bool runSymbolFooterDialog(SymbolFooterFiles& files) = 0;
    // Posts a command to the frame: it runs after the current one.
    virtual void postCommand(int id) = 0;
    virtual void hideFKeyBar() = 0;
    virtual bool fileExists(const std::string& path) = 0;
    // A new program document under the path (File New, then the path with
    // the recent lists); saveNow: saved at once (File Save). Null when none
    // came.
    virtual CS5Doc* newProgram(const std::string& path, bool saveNow) = 0;
    // An empty program file of that name, created exclusively; false when
    // it could not be created (the reason was told).
    virtual bool createEmptyProgram(const std::string& path) = 0;
    // Opens a program (an open one is brought forward); null when nothing
    // was opened.
    virtual CS5Doc* openProgram(const std::string& path) = 0;
    // The document takes the symbol file and loads its symbols.
    virtual void loadSymbols(CS5Doc& document, const std::string& symbolFile) = 0;
    virtual void redrawViews(CS5Doc& document) = 0;
    // Reads the symbol file into the application's own table: 2 when the
    // file has another format.
    virtual int readGlobalSymbols(const std::string& path) = 0;
    // Shows the application's own symbol table.
    virtual void showGlobalSymbolTable() = 0;
};

namespace start_message {
inline constexpr unsigned kAskExit = 5051;
inline constexpr unsigned kAskCreateReference = 5101;
inline constexpr unsigned kSymbolFormat = 5539;
inline constexpr unsigned kReferenceOnline = 5619;
inline constexpr unsigned kDefaultProgramName = 20405;
} // namespace start_message

// The start dialog's end codes besides OK (1) and Cancel (2).
inline constexpr int kStartEndExit = 15104;
inline constexpr int kStartEndHideFKeyBar = 15154;

// The rules of the three dialogs.
namespace start_dialogs {

// A key pressed in the list of the start dialog or of the symbol-table
// dialog.
enum class ListKey { Up, Down, Insert, F1, F3, F4, F5, F6, F7, F8, Other };
enum class KeyAction {
    None, // the list's own handling
    Moved, // the selection changed
    EndOk, // the dialog ends with 1
    EndCancel, // the dialog ends with 2
    ShowAbout,
    PostInterfaceSettings,
    PostHelp,
};
// The start list: Up and Down move (not past either end), Insert and F1
// end with OK, F8 with Cancel, F4 shows the About box, F5 the interface
// settings.
KeyAction StartListKey(ListKey key, int& selection, int count);
// The lists of the files dialogs: Insert and F6 end with OK, F3 moves to
// the next entry (after the last: the first), F7 asks for help; upDown:
// Up and Down move as in the start list.
KeyAction FilesListKey(ListKey key, int& selection, int count, bool upDown);

// The reference file is asked for only while the program names the PLC,
// the emulator or an EPROM.
bool ReferenceShown(const std::string& program);
// Leaving the program field: an empty symbol or footer field whose choice
// is the first entry (with symbols, with footer) gets the conventional
// name of the program (or of the reference, for an online program).
void FillCompanions(ProjectFiles& files, int symbolChoice, int footerChoice);
// The conventional footer file of a program; never the program itself.
std::string FooterFileName(const std::string& program);

} // namespace start_dialogs

class StartWork
{
public:
    StartWork(TarlonAppCore& app, FrameCore& frame, StartWorkHost& host);

    // Command 15103.
    void OnStartDialog();
    // Commands 15021 (with the presentation choice) and 15118.
    void OnOpenProgramFiles(bool withPresentation);
    // Command 15196.
    void OnOpenSymbolTable();

    // A program name without an extension gets ".S5D"; the PLC and the
    // emulator ("AG", "SIMUL") are left as they are.
    static std::string AppendDefaultExtension(const std::string& path);

private:
    // The files of the dialog taken over; false when the command ended.
    void openProgramFiles(bool withPresentation);
    bool prepareReference(const ProjectFiles& files, int command);

    TarlonAppCore& m_app;
    FrameCore& m_frame;
    StartWorkHost& m_host;
};

} // namespace tarlon::shell
