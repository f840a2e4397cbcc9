#include "platform/Profile.h"

#include "platform/Codepage.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <iterator>

namespace tarlon::platform {

namespace fs = std::filesystem;

namespace {

constexpr size_t npos = std::string::npos;

std::string_view trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// Where the first line break of a text stands, npos when it has none: two
// scans of the library's memchr instead of a test of every character
// against both breaks (thousands of keys and values are set at a time).
size_t lineBreakAt(std::string_view s)
{
    return std::min(s.find('\r'), s.find('\n'));
}

// The line of an entry, made with one allocation.
std::string entryLine(std::string_view key, std::string_view value)
{
    std::string line;
    line.reserve(key.size() + 1 + value.size());
    line += key;
    line += '=';
    line += value;
    return line;
}

// What an entry's text after its '=' reads as: trimmed, and without the
// double quotes around it.
std::string_view entryValue(std::string_view text)
{
    std::string_view v = trim(text);
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"')
        v = v.substr(1, v.size() - 2);
    return v;
}

} // namespace

IniFile::Line IniFile::parseLine(std::string raw, std::string_view eol)
{
    Line line;
    line.raw = std::move(raw);
    line.eol = eol;
    const std::string_view t = trim(line.raw);
    // A line longer than the positions hold is a comment of sorts.
    if (t.empty() || t.front() == ';' || line.raw.size() > UINT32_MAX)
        return line;
    const auto place = [&line](std::string_view part, uint32_t& at, uint32_t& length) {
        at = uint32_t(part.data() - line.raw.data());
        length = uint32_t(part.size());
    };
    if (t.front() == '[') {
        const size_t close = t.find(']');
        if (close != std::string_view::npos) {
            line.kind = LineKind::Section;
            place(trim(t.substr(1, close - 1)), line.nameAt, line.nameLength);
        }
        return line;
    }
    const size_t eq = t.find('=');
    if (eq == std::string_view::npos)
        return line;
    line.kind = LineKind::Entry;
    place(trim(t.substr(0, eq)), line.nameAt, line.nameLength);
    place(entryValue(t.substr(eq + 1)), line.valueAt, line.valueLength);
    return line;
}

bool IniFile::readsBackAs(const Line& line, std::string_view key)
{
    return line.kind == LineKind::Entry && line.name() == trim(key);
}

IniFile::IniFile(const IniFile& other)
    : m_path(other.m_path)
    , m_modified(other.m_modified)
{
    m_lines.reserve(other.m_lines.size());
    for (const Line* line : other.m_lines)
        m_lines.push_back(newLine(*line));
}

IniFile& IniFile::operator=(const IniFile& other)
{
    if (this != &other)
        *this = IniFile(other);
    return *this;
}

IniFile::Line* IniFile::newLine(Line line)
{
    if (m_blocks.empty() || m_blockUsed == m_blockSize) {
        // Blocks grow with the file, from a few lines to a thousand.
        m_blockSize = std::clamp<size_t>(m_lines.size(), 16, 1024);
        m_blocks.push_back(std::make_unique<Line[]>(m_blockSize));
        m_blockUsed = 0;
    }
    Line* made = &m_blocks.back()[m_blockUsed++];
    *made = std::move(line);
    return made;
}

void IniFile::clearLines()
{
    dropIndex();
    m_lines.clear();
    m_blocks.clear();
    m_blockSize = m_blockUsed = 0;
}

void IniFile::parse(std::string_view text)
{
    clearLines();
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = pos;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r')
            ++end;
        std::string_view eol;
        if (end < text.size()) {
            if (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')
                eol = "\r\n";
            else
                eol = text[end] == '\r' ? "\r" : "\n";
        }
        m_lines.push_back(newLine(parseLine(std::string(text.substr(pos, end - pos)), eol)));
        pos = end + eol.size();
    }
    m_modified = false;
}

bool IniFile::load(const fs::path& path)
{
    m_path = path;
    std::string bytes;
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        clearLines();
        m_modified = false;
        return true;
    }
    if (!readWholeFile(path, bytes))
        return false;
    parse(bytes);
    return true;
}

std::string IniFile::text() const
{
    std::string out;
    for (const auto& each : m_lines) {
        const Line& l = *each;
        out += l.raw;
        out += l.eol;
    }
    return out;
}

WriteResult IniFile::save(bool force)
{
    if (!m_modified && !force)
        return WriteResult { true, {} };
    WriteResult r = writeFileAtomically(m_path, text());
    if (r.ok)
        m_modified = false;
    return r;
}

namespace {

// Names in upper case through a table: a look-up turns every name it is
// asked for, thousands for a settings file.
// Handed out as a plain pointer: every index is a byte, so it cannot run
// past the table, while the sanitizer build checks each subscript of an
// array against its size, a comparison for every character of every name.
const char* upperTable()
{
    static const std::array<char, 256> table = [] {
        std::array<char, 256> t {};
        for (size_t i = 0; i < t.size(); ++i)
            t[i] = cp1252ToUpper(char(i));
        return t;
    }();
    return table.data();
}

void appendUpper(std::string& out, std::string_view name)
{
    const char* const table = upperTable();
    const size_t at = out.size();
    out.resize(at + name.size());
    for (size_t i = 0; i < name.size(); ++i)
        out[at + i] = table[uint8_t(name[i])];
}

std::string upperName(std::string_view name)
{
    std::string out;
    appendUpper(out, name);
    return out;
}

bool sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    // Most names are looked for as the file spells them: one memcmp.
    if (a == b)
        return true;
    const char* const table = upperTable();
    for (size_t i = 0; i < a.size(); ++i) {
        if (table[uint8_t(a[i])] != table[uint8_t(b[i])])
            return false;
    }
    return true;
}

// FNV-1a over the names in upper case, the section's, a line break (which
// no name holds) and the key's.
uint64_t entryHash(std::string_view section, std::string_view key)
{
    const char* const table = upperTable();
    uint64_t h = 14695981039346656037ull;
    const auto add = [&](char c) { h = (h ^ uint8_t(c)) * 1099511628211ull; };
    for (const char c : section)
        add(table[uint8_t(c)]);
    add('\n');
    for (const char c : key)
        add(table[uint8_t(c)]);
    return h;
}

} // namespace

void IniFile::indexEntry(const Line* header, Line* line) const
{
    // A section name that does not read back as itself (one with a ']' in
    // it) has no head to hold its keys by.
    if (!header)
        return;
    const uint64_t hash = entryHash(header->name(), line->name());
    // The first of two entries with one name is the one read.
    if (!findSlot(hash, header->name(), line->name()))
        addEntry(header, line, hash);
}

void IniFile::addEntry(const Line* header, Line* line, uint64_t hash) const
{
    if ((m_entryCount + 1) * 2 > m_entrySlots.size()) {
        std::vector<EntrySlot> old(std::max<size_t>(64, m_entrySlots.size() * 2));
        old.swap(m_entrySlots);
        m_entryCount = 0;
        for (const EntrySlot& slot : old) {
            if (slot.line)
                placeEntry(slot);
        }
    }
    placeEntry({ hash, header, line });
}

void IniFile::placeEntry(const EntrySlot& slot) const
{
    const size_t mask = m_entrySlots.size() - 1;
    size_t at = size_t(slot.hash) & mask;
    while (m_entrySlots[at].line)
        at = (at + 1) & mask;
    m_entrySlots[at] = slot;
    ++m_entryCount;
}

IniFile::Line* IniFile::findSlot(uint64_t hash, std::string_view section, std::string_view key) const
{
    if (m_entrySlots.empty())
        return nullptr;
    const size_t mask = m_entrySlots.size() - 1;
    for (size_t at = size_t(hash) & mask; m_entrySlots[at].line; at = (at + 1) & mask) {
        const EntrySlot& slot = m_entrySlots[at];
        if (slot.hash == hash && sameName(slot.line->name(), key) && sameName(slot.header->name(), section))
            return slot.line;
    }
    return nullptr;
}

void IniFile::buildIndex() const
{
    m_sectionIndex.clear();
    m_headerLines.clear();
    m_entrySlots.clear();
    m_entryCount = 0;
    m_lastHeader = nullptr;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        Line& l = *m_lines[i];
        if (l.kind == LineKind::Section) {
            m_headerLines.push_back(i);
            m_lastHeader = m_sectionIndex.emplace(upperName(l.name()), i).second ? &l : nullptr;
        } else if (l.kind == LineKind::Entry && m_lastHeader) {
            indexEntry(m_lastHeader, &l);
        }
    }
    m_indexed = true;
}

// The last line of the file was appended: its look-up joins the index.
void IniFile::indexAppended() const
{
    if (!m_indexed)
        return;
    const size_t i = m_lines.size() - 1;
    Line& l = *m_lines[i];
    if (l.kind == LineKind::Section) {
        m_headerLines.push_back(i);
        m_lastHeader = m_sectionIndex.emplace(upperName(l.name()), i).second ? &l : nullptr;
    } else if (l.kind == LineKind::Entry && m_lastHeader) {
        indexEntry(m_lastHeader, &l);
    }
}

void IniFile::indexInserted(size_t at, size_t count) const
{
    if (!m_indexed)
        return;
    for (auto& entry : m_sectionIndex) {
        if (entry.second >= at)
            entry.second += count;
    }
    for (auto h = std::lower_bound(m_headerLines.begin(), m_headerLines.end(), at); h != m_headerLines.end(); ++h)
        *h += count;
}

size_t IniFile::headerLine(std::string_view section) const
{
    if (!m_indexed)
        buildIndex();
    m_lookup.clear();
    appendUpper(m_lookup, section);
    const auto found = m_sectionIndex.find(m_lookup);
    return found == m_sectionIndex.end() ? npos : found->second;
}

const IniFile::Line* IniFile::sectionHeader(std::string_view section) const
{
    const size_t header = headerLine(section);
    return header == npos ? nullptr : m_lines[header];
}

std::pair<size_t, size_t> IniFile::sectionRange(std::string_view section) const
{
    const size_t header = headerLine(section);
    if (header == npos)
        return { npos, npos };
    // The section ends at the next head: found among the heads, not by a
    // walk over the section's lines, which setting key after key in a long
    // section would repeat for each.
    const auto next = std::upper_bound(m_headerLines.begin(), m_headerLines.end(), header);
    return { header + 1, next == m_headerLines.end() ? m_lines.size() : *next };
}

IniFile::Line* IniFile::findLine(std::string_view section, std::string_view key) const
{
    if (!m_indexed)
        buildIndex();
    return findSlot(entryHash(section, key), section, key);
}

std::string_view IniFile::newLineEnd() const
{
    for (const auto& each : m_lines) {
        const Line& l = *each;
        if (!l.eol.empty())
            return l.eol;
    }
    return "\r\n";
}

std::optional<std::string> IniFile::value(std::string_view section, std::string_view key) const
{
    const Line* line = findLine(section, key);
    if (!line)
        return std::nullopt;
    return std::string(line->value());
}

std::string IniFile::getString(std::string_view section, std::string_view key, std::string_view def) const
{
    const Line* line = findLine(section, key);
    return std::string(line ? line->value() : def);
}

long long IniFile::getInt(std::string_view section, std::string_view key, long long def) const
{
    const Line* line = findLine(section, key);
    if (!line || line->value().empty())
        return def;
    // Decimal, or hexadecimal after "0x", with an optional sign; parsing
    // stops at the first character that does not belong to the number.
    std::string_view s = line->value();
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    int base = 10;
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    }
    unsigned long long magnitude = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), magnitude, base);
    if (r.ec != std::errc())
        return 0;
    // Negated in unsigned arithmetic, which wraps as the 64-bit value always
    // did; negating the smallest long long itself would be undefined.
    return static_cast<long long>(negative ? 0ull - magnitude : magnitude);
}

size_t IniFile::newKeyPosition(std::string_view section, std::string_view eol)
{
    auto [first, last] = sectionRange(section);
    if (first == npos) {
        if (!m_lines.empty() && m_lines.back()->eol.empty())
            m_lines.back()->eol = eol;
        m_lines.push_back(newLine(parseLine("[" + std::string(section) + "]", eol)));
        indexAppended();
        first = last = m_lines.size();
    }
    // A new key goes behind the section's last entry, before any blank lines
    // that separate it from the next section.
    size_t at = last;
    while (at > first && m_lines[at - 1]->kind == LineKind::Other && trim(m_lines[at - 1]->raw).empty())
        --at;
    if (at > 0 && m_lines[at - 1]->eol.empty())
        m_lines[at - 1]->eol = eol;
    return at;
}

void IniFile::setString(std::string_view section, std::string_view key, std::string_view value)
{
    // A value is one line: what follows a line break in it (a file name may
    // hold one) would otherwise become keys and sections of their own.
    value = value.substr(0, lineBreakAt(value));
    // A section or key name with a line break in it would write a line of
    // its own, a new section even; such a name is refused.
    if (lineBreakAt(section) != npos || lineBreakAt(key) != npos)
        return;
    if (Line* found = findLine(section, key)) {
        Line& l = *found;
        // A value that reads back the same as the line's (blanks around it
        // do not count) leaves the line's bytes alone.
        if (entryValue(value) == l.value())
            return;
        Line changed = parseLine(entryLine(l.name(), value), l.eol);
        if (!readsBackAs(changed, l.name()))
            return;
        l = std::move(changed);
        m_modified = true;
        return;
    }
    const std::string_view eol = newLineEnd();
    Line made = parseLine(entryLine(key, value), eol);
    if (!readsBackAs(made, key))
        return;
    const size_t at = newKeyPosition(section, eol);
    const bool appended = at == m_lines.size();
    m_lines.insert(m_lines.begin() + long(at), newLine(std::move(made)));
    if (appended) {
        indexAppended();
    } else if (m_indexed) {
        // The headers behind it moved down by one; the section is the first
        // of its name (it was found through the index).
        indexInserted(at, 1);
        indexEntry(sectionHeader(section), m_lines[at]);
    }
    m_modified = true;
}

void IniFile::setInt(std::string_view section, std::string_view key, long long value)
{
    setString(section, key, std::to_string(value));
}

void IniFile::setStrings(std::string_view section, const std::vector<std::pair<std::string, std::string>>& entries)
{
    std::vector<std::pair<std::string_view, std::string_view>> views(entries.begin(), entries.end());
    setStrings(section, views);
}

void IniFile::setStrings(std::string_view section, std::span<const std::pair<std::string_view, std::string_view>> entries)
{
    if (lineBreakAt(section) != npos)
        return;
    const std::string_view eol = newLineEnd();
    // The new keys in their order, put in together at the end. Each joins
    // the look-up as it is made, so that a key named twice takes its last
    // value as it would one by one.
    std::vector<Line*> added;
    size_t at = npos;
    const Line* header = nullptr;
    for (const auto& [key, text] : entries) {
        if (lineBreakAt(key) != npos)
            continue;
        const std::string_view value = text.substr(0, lineBreakAt(text));
        if (!m_indexed)
            buildIndex();
        // Hashed once: the look-up of a key that is not there yet tells where
        // it goes in.
        const uint64_t hash = entryHash(section, key);
        if (findSlot(hash, section, key)) {
            setString(section, key, value);
            continue;
        }
        Line made = parseLine(entryLine(key, value), eol);
        if (!readsBackAs(made, key))
            continue;
        if (at == npos) {
            at = newKeyPosition(section, eol);
            header = sectionHeader(section);
        }
        Line* line = newLine(std::move(made));
        // A key as the line reads it back (no blanks around it) is the name
        // just looked for, under the section's head.
        if (header && line->name() == key)
            addEntry(header, line, hash);
        else
            indexEntry(header, line);
        added.push_back(line);
    }
    if (added.empty())
        return;
    m_lines.insert(m_lines.begin() + long(at), added.begin(), added.end());
    indexInserted(at, added.size());
    m_modified = true;
}

void IniFile::removeKey(std::string_view section, std::string_view key)
{
    const Line* line = findLine(section, key);
    if (!line)
        return;
    m_lines.erase(std::find(m_lines.begin(), m_lines.end(), line));
    dropIndex();
    m_modified = true;
}

void IniFile::removeSection(std::string_view section)
{
    const auto [first, last] = sectionRange(section);
    if (first == npos)
        return;
    m_lines.erase(m_lines.begin() + long(first - 1), m_lines.begin() + long(last));
    dropIndex();
    m_modified = true;
}

bool IniFile::hasSection(std::string_view section) const
{
    return sectionRange(section).first != npos;
}

bool IniFile::hasKey(std::string_view section, std::string_view key) const
{
    return findLine(section, key) != nullptr;
}

std::vector<std::string> IniFile::sectionNames() const
{
    std::vector<std::string> names;
    for (const auto& each : m_lines) {
        const Line& l = *each;
        if (l.kind == LineKind::Section)
            names.emplace_back(l.name());
    }
    return names;
}

std::vector<std::string> IniFile::keys(std::string_view section) const
{
    std::vector<std::string> out;
    for (const auto& kv : this->section(section))
        out.push_back(kv.first);
    return out;
}

std::vector<std::pair<std::string, std::string>> IniFile::section(std::string_view section) const
{
    std::vector<std::pair<std::string, std::string>> out;
    const auto [first, last] = sectionRange(section);
    if (first == npos)
        return out;
    for (size_t i = first; i < last; ++i) {
        if (m_lines[i]->kind == LineKind::Entry)
            out.emplace_back(m_lines[i]->name(), m_lines[i]->value());
    }
    return out;
}

std::string profileString(const fs::path& file, std::string_view section, std::string_view key, std::string_view def)
{
    IniFile ini;
    ini.load(file);
    return ini.getString(section, key, def);
}

long long profileInt(const fs::path& file, std::string_view section, std::string_view key, long long def)
{
    IniFile ini;
    ini.load(file);
    return ini.getInt(section, key, def);
}

bool writeProfileString(const fs::path& file, std::string_view section, std::string_view key,
    std::optional<std::string_view> value)
{
    IniFile ini;
    if (!ini.load(file))
        return false;
    if (value)
        ini.setString(section, key, *value);
    else
        ini.removeKey(section, key);
    return ini.save().ok;
}

bool removeProfileSection(const fs::path& file, std::string_view section)
{
    IniFile ini;
    if (!ini.load(file))
        return false;
    ini.removeSection(section);
    return ini.save().ok;
}

std::vector<std::pair<std::string, std::string>> profileSection(const fs::path& file, std::string_view section)
{
    IniFile ini;
    ini.load(file);
    return ini.section(section);
}

} // namespace tarlon::platform
