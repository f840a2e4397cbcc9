/*
 * Turns a library name into a folder of UTF-8 text files and serves their contents as Windows-1252
 * strings. A load finds the folder, empties the tables and runs the strings, dialogs and menus
 * files through one line parser, which decodes escapes and hands each text to a small callback
 * that fills the right map. Look-ups then read those maps, which hold entries only after a load
 * that succeeded. Named texts are not kept in memory: each request goes back to the pack's text
 * folder. Apart from the packs, two process-wide values are kept: the pointer to the current pack
 * and the counter that numbers loads.
 */
#include "platform/ResourcePack.h"

#include "platform/AtomicFile.h"
#include "platform/Codepage.h"
#include "platform/Folders.h"
#include "platform/StoredPath.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <system_error>

namespace tarlon::platform {

namespace fs = std::filesystem;

namespace {
// A plain pointer without ownership: the pack it names has to outlive the time it is set here.
const ResourcePack* g_current = nullptr;
// Atomic, so that packs loaded on different threads still draw different numbers.
std::atomic<uint64_t> g_loads { 0 };

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
} // namespace

const ResourcePack* currentResourcePack()
{
    return g_current;
}

void setCurrentResourcePack(const ResourcePack* pack)
{
    g_current = pack;
}

// Works on the lower-cased name in three cuts: "Lib\TarlonGER.DLL" becomes "lib\tarlonger.dll",
// then "tarlonger.dll", then "tarlonger", and ends as "tarlonger.pack".
std::string ResourcePack::packFolderName(std::string_view libraryName)
{
    std::string name = cp1252ToLower(libraryName);
    const size_t cut = name.find_last_of("/\\");
    if (cut != std::string::npos)
        name = name.substr(cut + 1);
    // The name has to be longer than the extension, so a bare ".dll" is kept and does not shrink
    // to nothing.
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".dll") == 0)
        name.resize(name.size() - 4);
    // A name that already ends in ".pack" passes unchanged, so a folder name can be given in place
    // of a library name.
    if (name.size() < 5 || name.compare(name.size() - 5, 5, ".pack") != 0)
        name += ".pack";
    return name;
}

bool ResourcePack::exists(std::string_view libraryName)
{
    std::error_code ec;
    // With the error code overload a folder that cannot be examined counts as absent instead of
    // throwing.
    return fs::is_directory(resolveComponent(programFolder(), packFolderName(libraryName)), ec);
}

ResourcePack::Status ResourcePack::load(std::string_view libraryName)
{
    return loadFolder(resolveComponent(programFolder(), packFolderName(libraryName)));
}

// Collects plain text up to the next escape, converts that run, then appends the escape's byte as
// it is. On false, out may already hold the runs decoded before the bad place.
bool ResourcePack::unescape(std::string_view utf8, std::string& out)
{
    out.clear();
    std::string plain;
    // Escapes are decoded first into a byte string in which \xHH bytes are
    // already Windows-1252; the rest is UTF-8 and converted piecewise.
    size_t i = 0;
    while (i < utf8.size()) {
        const char c = utf8[i];
        if (c != '\\') {
            plain.push_back(c);
            ++i;
            continue;
        }
        if (i + 1 >= utf8.size())
            return false;
        const char e = utf8[i + 1];
        char decoded = 0;
        size_t len = 2;
        switch (e) {
        case 'n': decoded = '\n'; break;
        case 'r': decoded = '\r'; break;
        case 't': decoded = '\t'; break;
        case '\\': decoded = '\\'; break;
        case 'x': {
            // Both hex digits must lie inside the text: for "\x41" at i = 0 the last index read is
            // 3, so the size has to be at least 4.
            if (i + 3 >= utf8.size())
                return false;
            const int hi = hexDigit(utf8[i + 2]);
            const int lo = hexDigit(utf8[i + 3]);
            if (hi < 0 || lo < 0)
                return false;
            // "\x41" gives 4 * 16 + 1 = 65, the letter A.
            decoded = char(hi * 16 + lo);
            len = 4;
            break;
        }
        default:
            return false;
        }
        // Each run is checked by itself, so a multi-byte UTF-8 character cannot be split by an
        // escape. The check also has to come before the conversion below.
        if (!isValidUtf8(plain))
            return false;
        out += utf8ToCp1252(plain);
        plain.clear();
        // Goes straight to the output: a byte such as \xE4 is already Windows-1252 and would not
        // be valid UTF-8 within the run.
        out.push_back(decoded);
        i += len;
    }
    if (!isValidUtf8(plain))
        return false;
    out += utf8ToCp1252(plain);
    return true;
}

namespace {

// The lines of a strings or dialogs file: idCount decimal ids, each followed
// by one TAB or blank, then the text. store takes the ids and the decoded
// text and answers false when the ids were given before.
template <typename Store>
bool parseTextLines(std::string_view utf8, int idCount, const std::string& fileName, std::string& error, Store store)
{
    size_t pos = 0;
    int lineNo = 0;
    while (pos < utf8.size()) {
        size_t end = utf8.find('\n', pos);
        if (end == std::string_view::npos)
            end = utf8.size();
        std::string_view line = utf8.substr(pos, end - pos);
        // For a last line without a line feed this is one past the size, which ends the loop.
        pos = end + 1;
        ++lineNo;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#')
            continue;
        const std::string where = fileName + ":" + std::to_string(lineNo) + ": ";
        uint32_t ids[2] = {};
        std::string_view rest = line;
        for (int k = 0; k < idCount; ++k) {
            const auto r = std::from_chars(rest.data(), rest.data() + rest.size(), ids[k]);
            const size_t digits = size_t(r.ptr - rest.data());
            // An unsigned from_chars takes neither a sign nor leading blanks and reports a number
            // beyond 32 bits as an error. The test against rest.size() comes before rest[digits]
            // is read, so a line of digits alone is refused, while "12 " is accepted with an empty
            // text.
            if (r.ec != std::errc() || digits == 0 || digits >= rest.size()
                || (rest[digits] != '\t' && rest[digits] != ' ')) {
                error = where + (idCount == 1 ? "expected an id, a separator and a text"
                                              : "expected a dialog id, a control id, a separator and a text");
                return false;
            }
            // Exactly one separator is removed; in "12  abc" the second blank belongs to the text.
            rest.remove_prefix(digits + 1);
        }
        std::string text;
        if (!ResourcePack::unescape(rest, text)) {
            error = where + "malformed escape or text";
            return false;
        }
        // With one id per line, ids[1] stays 0 and the callbacks ignore it.
        if (!store(ids[0], ids[1], std::move(text))) {
            error = where + "id " + std::to_string(ids[0]) + (idCount == 2 ? " " + std::to_string(ids[1]) : "")
                + " given twice";
            return false;
        }
    }
    return true;
}

// The files of a pack whose names start with stem and end in ".txt", in name
// order.
std::vector<fs::path> packFiles(const fs::path& folder, std::string_view stem)
{
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string file = cp1252ToLower(it->path().filename().string());
        // The length test keeps stem and extension from overlapping: "strings.txt" has 11
        // characters, just 7 + 4.
        if (it->is_regular_file(ec) && file.rfind(stem, 0) == 0 && file.size() >= stem.size() + 4
            && file.compare(file.size() - 4, 4, ".txt") == 0)
            files.push_back(it->path());
    }
    // Directory order is unspecified. Sorting makes the order of menu lines spread over several
    // files repeatable, and also which error is met first.
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

bool ResourcePack::parseStrings(std::string_view utf8, std::map<uint32_t, std::string>& out, std::string& error,
    const std::string& fileName)
{
    return parseTextLines(utf8, 1, fileName, error, [&out](uint32_t id, uint32_t, std::string text) {
        // emplace leaves an existing entry alone and returns false in second, which the parser
        // reports as a duplicate. As out is not cleared here, ids from files parsed earlier into
        // the same map count too.
        return out.emplace(id, std::move(text)).second;
    });
}

bool ResourcePack::parseDialogTexts(std::string_view utf8, std::map<uint64_t, std::string>& out,
    std::string& error, const std::string& fileName)
{
    return parseTextLines(utf8, 2, fileName, error, [&out](uint32_t dialog, uint32_t control, std::string text) {
        // Widened before the shift, since shifting a 32-bit value by 32 is undefined. Dialog 1,
        // control 2 gives 4294967296 + 2 = 4294967298.
        return out.emplace(uint64_t(dialog) << 32 | control, std::move(text)).second;
    });
}

bool ResourcePack::parseMenuLines(std::string_view utf8, std::map<uint32_t, std::vector<std::string>>& out,
    std::string& error, const std::string& fileName)
{
    return parseTextLines(utf8, 1, fileName, error, [&out](uint32_t id, uint32_t, std::string text) {
        out[id].push_back(std::move(text));
        // Repeated ids are normal here, so no line is refused as a duplicate.
        return true;
    });
}

ResourcePack::Status ResourcePack::loadFolder(const fs::path& folder)
{
    // Taken before anything can fail: a failed load empties the tables as well, so copies made
    // from the old texts must see a new number.
    m_loadSerial = ++g_loads;
    m_strings.clear();
    m_dialogTexts.clear();
    m_menus.clear();
    m_error.clear();
    m_folder = folder;
    m_name = folder.filename().string();
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        m_status = Status::Missing;
        m_error = folder.string() + ": no such resource pack";
        return m_status;
    }
    // Every "strings*.txt", "dialogs*.txt" and "menus*.txt" of the pack, in
    // name order, so that each part of the system can keep its texts in
    // files of its own; a string or dialog id may stand in one of them only.
    auto readFiles = [this, &folder](std::string_view stem, const auto& parse) {
        for (const fs::path& file : packFiles(folder, stem)) {
            std::string bytes;
            if (!readWholeFile(file, bytes)) {
                m_error = file.string() + ": cannot be read";
                return false;
            }
            if (!parse(bytes, file.string()))
                return false;
        }
        return true;
    };
    // The && chain stops at the first failing group, so m_error keeps the message of that failure.
    const bool read = readFiles("strings",
                          [this](std::string_view bytes, const std::string& name) {
                              return parseStrings(bytes, m_strings, m_error, name);
                          })
        && readFiles("dialogs",
            [this](std::string_view bytes, const std::string& name) {
                return parseDialogTexts(bytes, m_dialogTexts, m_error, name);
            })
        && readFiles("menus", [this](std::string_view bytes, const std::string& name) {
               return parseMenuLines(bytes, m_menus, m_error, name);
           });
    if (!read) {
        // Entries read before the failure are dropped, so a malformed pack serves no part of its
        // texts.
        m_strings.clear();
        m_dialogTexts.clear();
        m_menus.clear();
        m_status = Status::Malformed;
        return m_status;
    }
    m_status = Status::Loaded;
    return m_status;
}

std::optional<std::string> ResourcePack::string(uint32_t id) const
{
    const auto it = m_strings.find(id);
    if (it == m_strings.end())
        return std::nullopt;
    return it->second;
}

std::optional<std::string> ResourcePack::dialogText(uint32_t dialog, uint32_t control) const
{
    const auto it = m_dialogTexts.find(uint64_t(dialog) << 32 | control);
    if (it == m_dialogTexts.end())
        return std::nullopt;
    return it->second;
}

const std::vector<std::string>* ResourcePack::menuLines(uint32_t id) const
{
    const auto it = m_menus.find(id);
    // Points into the map and stays valid until the pack is loaded again or destroyed.
    return it == m_menus.end() ? nullptr : &it->second;
}

fs::path ResourcePack::textPath(std::string_view name) const
{
    // Does not check the name itself; the callers here go through hasText() first.
    return resolveComponent(resolveComponent(m_folder, "text"), name);
}

bool ResourcePack::hasText(std::string_view name) const
{
    // A resource name is a plain file name; anything that could lead out of
    // the pack's text folder is not one.
    if (!isLoaded() || name.empty() || name == "." || name == ".."
        || name.find_first_of("/\\") != std::string_view::npos)
        return false;
    std::error_code ec;
    return fs::is_regular_file(textPath(name), ec);
}

std::optional<std::string> ResourcePack::text(std::string_view name) const
{
    if (!hasText(name))
        return std::nullopt;
    std::string bytes;
    // The file is read anew after the check in hasText(), so it can still fail to open here.
    if (!readWholeFile(textPath(name), bytes) || !isValidUtf8(bytes))
        return std::nullopt;
    return utf8ToCp1252(bytes);
}

// Repeats the steps of text() in the same order and names the first that fails; an empty result
// means none did.
std::string ResourcePack::textError(std::string_view name) const
{
    if (!isLoaded())
        return m_error.empty() ? "no resource pack" : m_error;
    if (!hasText(name))
        return std::string(name) + ": no such text resource in " + m_name;
    std::string bytes;
    if (!readWholeFile(textPath(name), bytes))
        return textPath(name).string() + ": cannot be read";
    if (!isValidUtf8(bytes))
        return textPath(name).string() + ": not valid UTF-8";
    return {};
}

} // namespace tarlon::platform
