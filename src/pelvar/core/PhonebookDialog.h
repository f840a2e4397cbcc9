#pragma once

// The rules of the phone-book window, without a display: what it shows
// (rows, title, language, modems, which buttons work, the status line),
// what each command does, the dial's start and end and the close
// procedure. The window asks its questions and file choices through
// PhonebookUi and runs the dial on a thread of its own with the number and
// timings it gets here; everything else runs on the window's thread.
//
// One PhonebookDialog lives while the library is loaded: the changed flag
// and the phone book's path carry from one opening to the next.

#include "pelvar/core/Dialler.h"
#include "pelvar/core/ModemList.h"
#include "pelvar/core/NumberTranslation.h"
#include "pelvar/core/PelvarSettings.h"
#include "pelvar/core/PelvarTexts.h"
#include "pelvar/core/Phonebook.h"

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>

namespace tarlon::pelvar {

class PhonebookUi
{
public:
    enum class FileChoice { Open, New, SaveAs };

    virtual ~PhonebookUi() = default;
    virtual bool AskYesNo(uint32_t text, uint32_t caption) = 0;
    // The cause, when given (the file and the system's text), stands below
    // the text.
    virtual void ShowMessage(uint32_t text, uint32_t caption, const std::string& cause) = 0;
    // A file of the open or save dialog; none when the person cancelled.
    // New and SaveAs ask before an existing file is replaced.
    virtual std::optional<std::filesystem::path> ChooseFile(FileChoice choice) = 0;
    // The entry dialog with the fields preset; none on Cancel. What it
    // gives back passed checkEntry.
    virtual std::optional<PhonebookRecord> EditEntry(const PhonebookRecord& preset) = 0;
};

// The one check of an entry's fields, in Windows-1252.
enum class EntryProblem { None, EmptyName, TooLong, AreaFormat };
EntryProblem checkEntry(const PhonebookRecord& entry);
// A field typed in UTF-8 as the file keeps it; none when Windows-1252
// cannot hold one of its characters.
std::optional<std::string> toFieldText(std::string_view utf8);

class PhonebookDialog
{
public:
    enum class Status { Hidden, Dialling, Stopping };
    enum class Ending { None, Ok, Cancel };

    explicit PhonebookDialog(std::filesystem::path settingsFile = settingsPath());

    // Opening the window at a ShowPhonebook call: clears the last result,
    // reads the settings, the phone book named there and the modem list.
    void Open(int32_t port, int32_t callerLanguage, PhonebookUi& ui);

    const Phonebook& book() const { return m_book; }
    const std::string& language() const { return m_language; }
    const LanguageTexts& texts() const { return textsFor(m_language); }
    const std::filesystem::path& lastPath() const { return m_lastPath; }
    // The window's title from the language's prefix ("Option Drevon - "):
    // the prefix and the phone book's path, or without a phone book the
    // prefix without its dash.
    std::string title(std::string_view prefix) const;
    bool changed() const { return m_changed; }
    int32_t port() const { return m_port; }
    int32_t result() const { return m_result; }

    const std::vector<ModemDevice>& modems() const { return m_modems; }
    int selectedModem() const { return m_selectedModem; }
    void SelectModem(int index);
    void SelectRow(int row) { m_book.select(row); }

    bool dialling() const { return m_dialling; }
    // A dial of this opening connected: the line stays so until Tarlon
    // hangs up, after the window.
    bool lineConnected() const;
    // Only a free line takes a call.
    bool dialEnabled() const { return m_book.hasSelection() && !m_dialling && !lineConnected(); }
    bool stopEnabled() const { return m_dialling && m_status == Status::Dialling; }
    bool backEnabled() const { return !m_dialling; }
    Status status() const { return m_status; }

    // Commands.
    void NewBook(PhonebookUi& ui);
    void OpenBook(PhonebookUi& ui);
    void SaveBook(PhonebookUi& ui);
    void SaveBookAs(PhonebookUi& ui);
    void AddEntry(PhonebookUi& ui);
    void DeleteEntry();
    void ChangeEntry(PhonebookUi& ui);
    void SetLanguage(char digit);
    std::filesystem::path helpPath() const;

    // The dialling location and the selected modem's line configuration.
    DiallingLocation location() const;
    bool SetLocation(const DiallingLocation& location);
    LineConfiguration lineConfiguration() const;
    bool SetLineConfiguration(const LineConfiguration& configuration);
    DialTimings dialTimings() const;

    // The dial command: the dialable string of the selected row, with the
    // dial marked as running; none (and a message) when there is nothing to
    // dial.
    std::optional<std::string> StartDial(PhonebookUi& ui);
    std::atomic<bool>& stopFlag() { return m_stop; }
    void Stop();
    // The dial's end, on the window's thread: the close procedure, then the
    // window ends with OK, unless the book was to be saved and was not.
    Ending DialEnded(int32_t result, PhonebookUi& ui);

    // The ways the window ends, each through the close procedure (Esc too,
    // so that a changed book is never dropped without its question); None
    // while a dial runs, and after a save question answered Yes whose save
    // did not happen. After a dial's end every way ends with OK.
    Ending Back(PhonebookUi& ui);
    Ending CloseBox(PhonebookUi& ui);
    Ending Escape(PhonebookUi& ui);

private:
    bool readBook(const std::filesystem::path& path);
    platform::WriteResult writeBook();
    // The save question of a changed book; false when the person wanted it
    // saved and it was not (the save failed or its choice was cancelled):
    // what replaces or closes the book then stops, and the edit stays.
    bool askToSaveChanges(PhonebookUi& ui);
    bool closeProcedure(PhonebookUi& ui);
    Ending endWith(Ending ending, PhonebookUi& ui);
    int selectedCom() const;

    std::filesystem::path m_settingsFile;
    Phonebook m_book;
    std::string m_language = "1";
    std::filesystem::path m_lastPath;
    bool m_changed = false;
    int32_t m_port = -1;
    int32_t m_result = 0;
    bool m_dialled = false; // a dial of this opening ended
    std::vector<ModemDevice> m_modems;
    int m_selectedModem = -1;
    bool m_dialling = false;
    Status m_status = Status::Hidden;
    std::atomic<bool> m_stop { false };
};

} // namespace tarlon::pelvar
