#pragma once

// INI files with the semantics the settings code relies on:
// - sections and keys compare case-insensitively (Windows-1252 letters,
//   umlauts included); a key is everything before the first '=', so keys
//   with blanks, '/', '&', ',' and umlauts work;
// - values are raw 8-bit text, trimmed of surrounding blanks; a value in
//   matching double quotes is handed out without them;
// - a rewrite keeps the order of sections and keys, comments, unknown keys
//   and the bytes of every line that did not change; a changed key keeps its
//   spelling and place, a new key goes to the end of its section, a new
//   section to the end of the file;
// - a save goes through a temporary file and a rename.

#include "platform/AtomicFile.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tarlon::platform {

class IniFile
{
public:
    IniFile() = default;
    IniFile(const IniFile& other);
    IniFile& operator=(const IniFile& other);
    IniFile(IniFile&& other) noexcept;
    IniFile& operator=(IniFile&& other) noexcept;

    // Reads the file; a missing file gives an empty profile and true, an
    // unreadable one false.
    bool load(const std::filesystem::path& path);
    // Parses text as the content of a file.
    void parse(std::string_view text);

    // Writes the profile to its file when it was changed since it was
    // loaded or saved; always writes with force.
    WriteResult save(bool force = false);

    const std::filesystem::path& path() const { return m_path; }
    void setPath(const std::filesystem::path& path) { m_path = path; }
    bool isModified() const { return m_modified; }

    // The file's bytes as they would be written.
    std::string text() const;

    std::optional<std::string> value(std::string_view section, std::string_view key) const;
    std::string getString(std::string_view section, std::string_view key, std::string_view def = {}) const;
    // The decimal integer at the start of the value ('-' allowed), 0 when the
    // value does not start with one, def when the key is missing or empty.
    long long getInt(std::string_view section, std::string_view key, long long def = 0) const;

    // Sets a value; no change (and no modified mark) when it reads back the
    // same as the value there, blanks around it aside. A value is stored up
    // to its first line break; a section or key name with a line break is
    // refused (nothing is written), and so is a key or value that would not
    // read back as that key: a key "[A]" (or "[A" with a value "x]") would
    // write a section head, and the keys behind it would fall into that
    // section when the file is read again.
    void setString(std::string_view section, std::string_view key, std::string_view value);
    void setInt(std::string_view section, std::string_view key, long long value);
    // Sets many keys of one section, as setString does one after the other,
    // but with the keys that are new put in together: a section of hundreds
    // of new keys in the middle of a file moves the lines behind it once.
    void setStrings(std::string_view section, const std::vector<std::pair<std::string, std::string>>& entries);
    void setStrings(std::string_view section, std::span<const std::pair<std::string_view, std::string_view>> entries);
    void removeKey(std::string_view section, std::string_view key);
    void removeSection(std::string_view section);

    bool hasSection(std::string_view section) const;
    bool hasKey(std::string_view section, std::string_view key) const;
    std::vector<std::string> sectionNames() const;
    std::vector<std::string> keys(std::string_view section) const;
    // The whole section as key and value pairs, in file order.
    std::vector<std::pair<std::string, std::string>> section(std::string_view section) const;

private:
    enum class LineKind { Other, Section, Entry };
    struct Line
    {
        LineKind kind = LineKind::Other;
        // The line without its line end, in the profile's store of texts.
        const char* text = nullptr;
        size_t size = 0;
        // "\r\n", "\n", "\r" or "" for a last line; always one of these
        // literals, so that a line holds no second string of its own.
        std::string_view eol;
        // The section name or key, trimmed, and the entry's value, trimmed
        // and unquoted: where they stand in the line.
        uint32_t nameAt = 0;
        uint32_t nameLength = 0;
        uint32_t valueAt = 0;
        uint32_t valueLength = 0;
        // The positions were taken from the line itself when it was read.
        std::string_view raw() const { return std::string_view(text, size); }
        std::string_view name() const { return std::string_view(text + nameAt, nameLength); }
        std::string_view value() const { return std::string_view(text + valueAt, valueLength); }
    };

    // The line of a text already in the store.
    static Line parseLine(std::string_view raw, std::string_view eol);
    // A line of the three pieces one behind the other, put into the store.
    Line makeLine(std::string_view a, std::string_view b, std::string_view c, std::string_view eol);
    // The entry's line with a new value, as setString sets it.
    void changeValue(Line& line, std::string_view value);
    // Whether a line made for the key reads back as an entry of that name.
    static bool readsBackAs(const Line& line, std::string_view key);
    // Index range [first, last) of a section's lines after its header;
    // npos pair when the section is missing.
    std::pair<size_t, size_t> sectionRange(std::string_view section) const;
    std::string_view newLineEnd() const;
    // Where a new key of the section goes (the section is added at the end
    // when it is missing); the line before it gets a line end.
    size_t newKeyPosition(std::string_view section, std::string_view eol);
    // The look-up of sections and keys: the first header of each section
    // name by its line number, and the entries of that first section by
    // their lines, by names in upper case; built when first asked after a
    // change that removed lines. A line put in moves the headers behind it,
    // not the entries: an entry is held by its line, which does not move.
    void buildIndex() const;
    void indexAppended() const;
    // count lines were put in at line at.
    void indexInserted(size_t at, size_t count) const;
    void indexEntry(const Line* header, Line* line) const;
    // Room in the look-up for more entries without a rebuild on the way.
    void reserveEntries(size_t more) const;
    // An entry known not to be in the look-up yet, by its hash.
    void addEntry(const Line* header, Line* line, uint64_t hash) const;
    // The line of the section's first head, npos when it has none.
    size_t headerLine(std::string_view section) const;
    const Line* sectionHeader(std::string_view section) const;
    Line* findLine(std::string_view section, std::string_view key) const;
    // The entries' look-up is a table of its own, open and probed in a row:
    // a file of thousands of keys makes a few tables, not an allocation for
    // each key.
    struct EntrySlot
    {
        uint64_t hash = 0;
        const Line* header = nullptr;
        Line* line = nullptr;
    };
    void placeEntry(const EntrySlot& slot) const;
    Line* findSlot(uint64_t hash, std::string_view section, std::string_view key) const;
    void dropIndex() { m_indexed = false; }

    // A line of its own that stays where it is until the file is read
    // again or the profile ends.
    Line* newLine(const Line& line);
    void clearLines();
    // Room for a text in the store; it stays where it is until the file is
    // read again, the profile ends, or the store is compacted.
    char* storeText(size_t size);
    // A line's text is no longer in use.
    void dropText(const Line& line);
    // Moves the texts in use together when the store holds more dropped
    // text than text in use; called only where no line is held outside
    // the file's lines.
    void compactTexts();

    std::filesystem::path m_path;
    // The lines in file order. Each stays where it was made, so that a key
    // put into a long file moves pointers, not lines, and the look-up can
    // hold it; lines are made in blocks of many, so that a file of thousands
    // of lines is read into a few blocks, not an allocation for each line.
    std::vector<Line*> m_lines;
    std::vector<std::unique_ptr<Line[]>> m_blocks;
    size_t m_blockSize = 0;
    size_t m_blockUsed = 0;
    // The lines' texts: the file's text as it was read, and the lines made
    // since, one behind the other in blocks, so that a line needs no
    // allocation of its own.
    std::vector<std::unique_ptr<char[]>> m_texts;
    char* m_textFree = nullptr;
    size_t m_textRoom = 0;
    size_t m_textStored = 0;
    size_t m_textDropped = 0;
    bool m_modified = false;
    mutable bool m_indexed = false;
    mutable std::unordered_map<std::string, size_t> m_sectionIndex;
    // The lines of every section head, in file order.
    mutable std::vector<size_t> m_headerLines;
    mutable std::vector<EntrySlot> m_entrySlots;
    mutable size_t m_entryCount = 0;
    // The head of the file's last section while that section is the first
    // of its name: the entries appended behind it join the look-up.
    mutable const Line* m_lastHeader = nullptr;
    // The upper-case name of the last section look-up, kept so that a
    // look-up needs no memory of its own.
    mutable std::string m_lookup;
};

// Single calls on a file, for code that reads or writes one key at a time.
// Each call reads the file; each write rewrites it through a rename.
std::string profileString(const std::filesystem::path& file, std::string_view section, std::string_view key,
    std::string_view def = {});
long long profileInt(const std::filesystem::path& file, std::string_view section, std::string_view key,
    long long def = 0);
// value nullopt removes the key.
bool writeProfileString(const std::filesystem::path& file, std::string_view section, std::string_view key,
    std::optional<std::string_view> value);
bool removeProfileSection(const std::filesystem::path& file, std::string_view section);
std::vector<std::pair<std::string, std::string>> profileSection(const std::filesystem::path& file,
    std::string_view section);

} // namespace tarlon::platform
