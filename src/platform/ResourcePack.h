#pragma once

// Resource packs stand in for the language and instruction-set libraries.
// A library the system names "tarlonger.dll" is the folder
// "tarlonger.pack" in the program folder (matched without regard to case):
//
//   tarlonger.pack/strings.txt     strings by numeric id; every file
//                                  "strings*.txt" of the pack is read, so
//                                  that each subsystem keeps its own
//                                  ("strings-blocks.txt"); an id stands in
//                                  one file only
//   tarlonger.pack/dialogs*.txt    texts of dialog templates: caption and
//                                  control texts by dialog id and control
//                                  id (control 0 is the caption)
//   tarlonger.pack/text/ADEF.TXT   named text resources ("RC_DEFINES")
//
// Every file of a pack is UTF-8 on disk, so that it can be reviewed and
// edited as text; a pack hands its texts out in Windows-1252, the system's
// own character set.
//
// A strings file holds one string per line: the decimal id, one TAB or blank,
// then the text. Lines that are empty or start with '#' are skipped. In the
// text, \n, \r, \t and \\ stand for line feed, carriage return, tab and
// backslash, and \xHH for the Windows-1252 byte HH; a text that ends in a
// blank is written with \x20 at its end.
//
// A dialogs file holds one text per line: the dialog id, a blank, the
// control id, one TAB or blank, then the text, with the same escapes.
//
//   tarlonger.pack/menus*.txt      menus and their keys by resource id
//                                  (the frame or document kind they
//                                  belong to): one line per entry, the id,
//                                  one TAB or blank, then the entry with the
//                                  same escapes; the lines of one id are
//                                  kept in file order (the framework reads
//                                  their form, see framework/MenuResource.h)

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarlon::platform {

class ResourcePack
{
public:
    enum class Status { NotLoaded, Loaded, Missing, Malformed };

    // The pack's folder name for a library name: "TarlonGER.DLL" ->
    // "tarlonger.pack".
    static std::string packFolderName(std::string_view libraryName);
    static bool exists(std::string_view libraryName);

    // Loads a pack by its library name from the program folder, or from a
    // folder given as a path.
    Status load(std::string_view libraryName);
    Status loadFolder(const std::filesystem::path& folder);

    Status status() const { return m_status; }
    bool isLoaded() const { return m_status == Status::Loaded; }
    // What went wrong, with file and line, when the status says so.
    const std::string& error() const { return m_error; }
    const std::filesystem::path& folder() const { return m_folder; }
    const std::string& name() const { return m_name; }
    // A number no other load in this process had: a copy of texts read from
    // a pack compares it, not the pack's address (a pack loaded anew, or
    // another one standing where a freed one stood, has other texts).
    uint64_t loadSerial() const { return m_loadSerial; }

    // The string of an id; nullopt when the pack has none.
    std::optional<std::string> string(uint32_t id) const;
    bool hasString(uint32_t id) const { return m_strings.count(id) != 0; }
    const std::map<uint32_t, std::string>& strings() const { return m_strings; }

    // The text of a control of a dialog template (control 0: the caption);
    // nullopt when the pack has none.
    std::optional<std::string> dialogText(uint32_t dialog, uint32_t control) const;

    // The lines of a menu resource, in file order; null when the pack has
    // none of that id.
    const std::vector<std::string>* menuLines(uint32_t id) const;

    // A named text resource in Windows-1252 bytes; nullopt when the pack has
    // none or its file is not valid UTF-8 (textError() then says why).
    std::optional<std::string> text(std::string_view name) const;
    std::string textError(std::string_view name) const;
    bool hasText(std::string_view name) const;

    // Parses the content of a strings file; false with error set on the
    // first malformed line.
    static bool parseStrings(std::string_view utf8, std::map<uint32_t, std::string>& out, std::string& error,
        const std::string& fileName = "strings.txt");
    // Parses the content of a dialogs file, keyed dialog << 32 | control.
    static bool parseDialogTexts(std::string_view utf8, std::map<uint64_t, std::string>& out, std::string& error,
        const std::string& fileName = "dialogs.txt");
    // Parses the content of a menus file; the lines of an id are appended.
    static bool parseMenuLines(std::string_view utf8, std::map<uint32_t, std::vector<std::string>>& out,
        std::string& error, const std::string& fileName = "menus.txt");
    // Decodes the escapes of one string text (UTF-8 in, Windows-1252 out).
    static bool unescape(std::string_view utf8, std::string& out);

private:
    std::filesystem::path textPath(std::string_view name) const;

    Status m_status = Status::NotLoaded;
    uint64_t m_loadSerial = 0;
    std::string m_error;
    std::string m_name;
    std::filesystem::path m_folder;
    std::map<uint32_t, std::string> m_strings;
    std::map<uint64_t, std::string> m_dialogTexts;
    std::map<uint32_t, std::vector<std::string>> m_menus;
};

// The pack the framework reads resources from: the user-interface language
// pack, pointed elsewhere for the duration of a read (the instruction-set
// pack while the statement engine loads its tables).
const ResourcePack* currentResourcePack();
void setCurrentResourcePack(const ResourcePack* pack);

class ScopedResourcePack
{
public:
    explicit ScopedResourcePack(const ResourcePack* pack)
        : m_previous(currentResourcePack())
    {
        setCurrentResourcePack(pack);
    }
    ~ScopedResourcePack() { setCurrentResourcePack(m_previous); }
    ScopedResourcePack(const ScopedResourcePack&) = delete;
    ScopedResourcePack& operator=(const ScopedResourcePack&) = delete;

private:
    const ResourcePack* m_previous;
};

} // namespace tarlon::platform
