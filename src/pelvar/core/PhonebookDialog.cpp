/*
 * Carries the state of the phone-book window through an opening. Open resets the dial state and
 * loads the settings, book and modems; commands then edit or replace the book, and StartDial hands
 * out a number whose result comes back through DialEnded. Edits set the changed flag, and a
 * successful save, new book or opened book clears it. The ways to end the window go through
 * closeProcedure, which asks about unsaved changes and saves the settings. Location and line
 * configuration are read from the settings file at each use.
 */
#include "pelvar/core/PhonebookDialog.h"

#include "common/PelvarApi.h"
#include "platform/Codepage.h"
#include "platform/Folders.h"

namespace tarlon::pelvar {

// Reports the first problem found, in the order empty name, length, area format. An empty area
// code passes; "+49" passes too, while "049" gives AreaFormat.
EntryProblem checkEntry(const PhonebookRecord& entry)
{
    if (entry.name.empty())
        return EntryProblem::EmptyName;
    for (const std::string* field : { &entry.name, &entry.company, &entry.areaCode, &entry.number })
        if (!fitsField(*field))
            return EntryProblem::TooLong;
    if (!entry.areaCode.empty() && entry.areaCode.front() != '+')
        return EntryProblem::AreaFormat;
    return EntryProblem::None;
}

std::optional<std::string> toFieldText(std::string_view utf8)
{
    if (utf8.find('\0') != std::string_view::npos || !platform::isValidUtf8(utf8))
        return std::nullopt;
    // The zero byte stands in for characters that Windows-1252 lacks, so finding one in the result
    // means a failed conversion. Input with a zero byte of its own was turned away above, as it
    // would look the same.
    std::string text = platform::utf8ToCp1252(utf8, '\0');
    if (text.find('\0') != std::string::npos)
        return std::nullopt;
    return text;
}

namespace {

// The caller's language decides, else the one saved, else German.
char chosenLanguage(int32_t caller, const std::string& saved)
{
    if (caller >= 1 && caller <= 3)
        return char('0' + caller);
    if (!saved.empty() && saved[0] >= '1' && saved[0] <= '3')
        return saved[0];
    return '1';
}

} // namespace

PhonebookDialog::PhonebookDialog(std::filesystem::path settingsFile)
    : m_settingsFile(std::move(settingsFile))
{
}

void PhonebookDialog::Open(int32_t port, int32_t callerLanguage, PhonebookUi& ui)
{
    m_port = port;
    // A window closed without a dial answers "cancelled", never the result
    // of an earlier dial of this load.
    m_result = 0;
    // Left set from an earlier opening, this flag would make endWith answer Ok where Back or
    // Escape should answer Cancel.
    m_dialled = false;
    m_dialling = false;
    m_status = Status::Hidden;
    m_stop = false;
    m_book.clear();
    const PelvarSettings settings = loadSettings(m_settingsFile);
    m_language.assign(1, chosenLanguage(callerLanguage, settings.language));
    if (!settings.last.empty()) {
        m_lastPath = settings.last;
        if (!readBook(m_lastPath)) {
            ui.ShowMessage(texts().openError, addedText(texts(), added::kFileCaption), {});
            // With no path, a later save asks for a file instead of writing over the one that
            // could not be read.
            m_lastPath.clear();
        }
    }
    m_modems = listModems();
    m_selectedModem = defaultModem(m_modems);
    // A missing setting counts as entry 0, and a saved -1 keeps "no modem". An index past the
    // list, such as 3 with two modems, leaves the choice of defaultModem. The cast below keeps the
    // comparison signed; against a size_t, -1 would turn into a huge value and be refused.
    const long long saved = settings.modem.value_or(0);
    if (saved >= -1 && saved < (long long)m_modems.size())
        m_selectedModem = int(saved);
}

void PhonebookDialog::SelectModem(int index)
{
    m_selectedModem = index >= 0 && index < int(m_modems.size()) ? index : -1;
}

// 0 stands for no modem, so callers test for a number above 0 before they use a modem's section.
int PhonebookDialog::selectedCom() const
{
    return m_selectedModem >= 0 ? m_modems[size_t(m_selectedModem)].com : 0;
}

bool PhonebookDialog::readBook(const std::filesystem::path& path)
{
    auto records = readPhonebook(path);
    if (!records.ok())
        return false;
    // The rows are replaced only once the file was read, so a failed read leaves the book as it
    // was.
    m_book.assign(std::move(*records));
    return true;
}

platform::WriteResult PhonebookDialog::writeBook()
{
    // The changed flag goes once the book is in its file.
    platform::WriteResult written = writePhonebook(m_lastPath, m_book.rowsInOrder());
    if (written)
        m_changed = false;
    return written;
}

bool PhonebookDialog::askToSaveChanges(PhonebookUi& ui)
{
    // Answering No leaves the flag set: if the file choice that follows is cancelled, the book
    // still counts as changed and the question comes again.
    if (!m_changed || !ui.AskYesNo(texts().saveQuestion, addedText(texts(), added::kInfoCaption)))
        return true;
    SaveBook(ui);
    // SaveBook returns nothing, so the flag tells the outcome: it is still set when the write
    // failed or the file choice was cancelled.
    return !m_changed;
}

void PhonebookDialog::NewBook(PhonebookUi& ui)
{
    if (!askToSaveChanges(ui))
        return;
    const auto path = ui.ChooseFile(PhonebookUi::FileChoice::New);
    if (!path)
        return;
    // The empty file is written before the current book is dropped, so a file that cannot be
    // created leaves the rows in place.
    if (const platform::WriteResult written = writePhonebook(*path, {}); !written) {
        ui.ShowMessage(texts().createError, addedText(texts(), added::kFileCaption), written.error);
        m_lastPath.clear();
        return;
    }
    m_lastPath = *path;
    m_book.clear();
    m_changed = false;
}

void PhonebookDialog::OpenBook(PhonebookUi& ui)
{
    if (!askToSaveChanges(ui))
        return;
    const auto path = ui.ChooseFile(PhonebookUi::FileChoice::Open);
    if (!path)
        return;
    if (!readBook(*path)) {
        ui.ShowMessage(texts().openError, addedText(texts(), added::kFileCaption), {});
        // The old rows stay but no longer belong to a file, so SaveBook will ask for one.
        m_lastPath.clear();
        return;
    }
    m_lastPath = *path;
    m_changed = false;
}

void PhonebookDialog::SaveBook(PhonebookUi& ui)
{
    if (m_lastPath.empty()) {
        SaveBookAs(ui);
        return;
    }
    // A book that cannot be written to its file says why before the
    // person chooses another.
    if (const platform::WriteResult written = writeBook(); !written) {
        ui.ShowMessage(texts().createError, addedText(texts(), added::kFileCaption), written.error);
        SaveBookAs(ui);
    }
}

void PhonebookDialog::SaveBookAs(PhonebookUi& ui)
{
    const auto path = ui.ChooseFile(PhonebookUi::FileChoice::SaveAs);
    if (!path)
        return;
    // writeBook takes its target from this member, so the path has to be set before the call. A
    // failed write clears it and does not bring the earlier path back.
    m_lastPath = *path;
    if (const platform::WriteResult written = writeBook(); !written) {
        ui.ShowMessage(texts().createError, addedText(texts(), added::kFileCaption), written.error);
        m_lastPath.clear();
    }
}

void PhonebookDialog::AddEntry(PhonebookUi& ui)
{
    m_changed = true;
    if (auto entry = ui.EditEntry({}))
        m_book.add(std::move(*entry));
}

void PhonebookDialog::DeleteEntry()
{
    if (!m_book.hasSelection())
        return;
    m_changed = true;
    m_book.remove(m_book.selectedRow());
}

void PhonebookDialog::ChangeEntry(PhonebookUi& ui)
{
    m_changed = true;
    if (!m_book.hasSelection())
        return;
    const int row = m_book.selectedRow();
    const PhonebookRecord preset = m_book.row(row);
    // Cancel puts the unchanged record back through the same call, so the selection is dropped in
    // that case too.
    m_book.change(row, ui.EditEntry(preset).value_or(preset));
}

void PhonebookDialog::SetLanguage(char digit)
{
    if (digit >= '1' && digit <= '3')
        m_language.assign(1, digit);
}

std::filesystem::path PhonebookDialog::helpPath() const
{
    return platform::programFolder() / "pelvar.pack" / "help" / texts().helpFile;
}

DiallingLocation PhonebookDialog::location() const
{
    return loadSettings(m_settingsFile).location;
}

bool PhonebookDialog::SetLocation(const DiallingLocation& location)
{
    // An invalid location gives false before the file is touched, the same answer as a failed
    // write.
    return isValidLocation(location) && saveLocation(m_settingsFile, location);
}

LineConfiguration PhonebookDialog::lineConfiguration() const
{
    const int com = selectedCom();
    return com > 0 ? loadLineConfiguration(m_settingsFile, com) : LineConfiguration {};
}

bool PhonebookDialog::SetLineConfiguration(const LineConfiguration& configuration)
{
    const int com = selectedCom();
    return com > 0 && saveLineConfiguration(m_settingsFile, com, configuration);
}

DialTimings PhonebookDialog::dialTimings() const
{
    DialTimings timings;
    timings.guardMs = lineConfiguration().guardMs;
    return timings;
}

bool PhonebookDialog::lineConnected() const
{
    return m_dialled && m_result == modem_result::kConnected;
}

std::optional<std::string> PhonebookDialog::StartDial(PhonebookUi& ui)
{
    if (!dialEnabled())
        return std::nullopt;
    const PhonebookRecord& entry = m_book.row(m_book.selectedRow());
    // The two fields are joined without a separator, so "+4930" and "123" go into the translation
    // as "+4930123".
    const auto number = translateAddress(entry.areaCode + entry.number, location());
    if (!number) {
        ui.ShowMessage(addedText(texts(), added::kUntranslatable), addedText(texts(), added::kWarningCaption), {});
        return std::nullopt;
    }
    // The dial state changes only after the translation succeeded. The stop flag is cleared before
    // the caller gets the number, as a flag left from an earlier stop would still be set when the
    // new dial starts.
    m_dialling = true;
    m_status = Status::Dialling;
    m_stop = false;
    m_result = 0;
    return number;
}

// Only requests the stop. The dial counts as running until DialEnded, so the window cannot end in
// between.
void PhonebookDialog::Stop()
{
    if (!m_dialling)
        return;
    m_stop = true;
    m_status = Status::Stopping;
}

// The result's value does not decide the ending: a failed dial closes the window just as a
// connected one does, and the caller reads the value from result().
PhonebookDialog::Ending PhonebookDialog::DialEnded(int32_t result, PhonebookUi& ui)
{
    m_result = result;
    m_dialling = false;
    m_status = Status::Hidden;
    m_dialled = true;
    return closeProcedure(ui) ? Ending::Ok : Ending::None;
}

PhonebookDialog::Ending PhonebookDialog::Back(PhonebookUi& ui)
{
    return endWith(Ending::Cancel, ui);
}

PhonebookDialog::Ending PhonebookDialog::CloseBox(PhonebookUi& ui)
{
    return endWith(Ending::Ok, ui);
}

PhonebookDialog::Ending PhonebookDialog::Escape(PhonebookUi& ui)
{
    return endWith(Ending::Cancel, ui);
}

PhonebookDialog::Ending PhonebookDialog::endWith(Ending ending, PhonebookUi& ui)
{
    // The running dial is tested first, so that closing during a dial neither asks the save
    // question nor writes the settings.
    if (m_dialling || !closeProcedure(ui))
        return Ending::None;
    // A window that a dial's end left open answers that dial however it
    // is closed: Tarlon takes a "cancelled" for no connection, and the
    // modem's line would stay as the dial left it.
    return m_dialled ? Ending::Ok : ending;
}

bool PhonebookDialog::closeProcedure(PhonebookUi& ui)
{
    const bool kept = askToSaveChanges(ui);
    // This comes after the question because saving may have changed the book's path. The settings
    // are written even when the window then stays open.
    saveSettings(m_settingsFile, m_lastPath.string(), m_language, m_selectedModem);
    return kept;
}

std::string PhonebookDialog::title(std::string_view prefix) const
{
    if (!m_lastPath.empty())
        return std::string(prefix) + m_lastPath.string();
    // For "Option Drevon - " the last character that is neither blank nor dash is at index 12, so
    // 13 characters stay. A prefix of nothing else gives an empty title.
    const size_t end = prefix.find_last_not_of(" -");
    return std::string(prefix.substr(0, end == std::string_view::npos ? 0 : end + 1));
}

} // namespace tarlon::pelvar
