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

IniFile::Line IniFile::parseLine(std::string_view raw, std::string_view eol)
{
    Line line;
    line.text = raw.data();
    line.size = raw.size();
    line.eol = eol;
    const std::string_view t = trim(raw);
    // A line longer than the positions hold is a comment of sorts.
    if (t.empty() || t.front() == ';' || raw.size() > UINT32_MAX)
        return line;
    const auto place = [&line](std::string_view part, uint32_t& at, uint32_t& length) {
        at = uint32_t(part.data() - line.text);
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
    // The lines' texts go into one block of the copy's own.
    size_t bytes = 0;
    for (const Line* line : other.m_lines)
        bytes += line->size;
    char* to = bytes ? storeText(bytes) : nullptr;
    m_lines.reserve(other.m_lines.size());
    for (const Line* line : other.m_lines) {
        Line copy = *line;
        copy.text = to;
        if (line->size) {
            std::copy_n(line->text, line->size, to);
            to += line->size;
        }
        m_lines.push_back(newLine(copy));
    }
}

IniFile::IniFile(IniFile&& other) noexcept
{
    *this = std::move(other);
}

IniFile& IniFile::operator=(IniFile&& other) noexcept
{
    if (this == &other)
        return *this;
    // The lines and their texts change hands; the look-up is made again
    // when it is first asked, and the profile left behind is empty.
    m_path = std::move(other.m_path);
    m_lines = std::move(other.m_lines);
    m_blocks = std::move(other.m_blocks);
    m_blockSize = other.m_blockSize;
    m_blockUsed = other.m_blockUsed;
    m_texts = std::move(other.m_texts);
    m_textFree = other.m_textFree;
    m_textRoom = other.m_textRoom;
    m_textStored = other.m_textStored;
    m_textDropped = other.m_textDropped;
    m_modified = other.m_modified;
    dropIndex();
    other.clearLines();
    other.m_modified = false;
    return *this;
}

IniFile& IniFile::operator=(const IniFile& other)
{
    if (this != &other)
        *this = IniFile(other);
    return *this;
}

IniFile::Line* IniFile::newLine(const Line& line)
{
    if (m_blocks.empty() || m_blockUsed == m_blockSize) {
        // Blocks grow with the file, and double with the lines put in, from a
        // few lines to a thousand.
        m_blockSize = std::clamp<size_t>(std::max(m_lines.size(), m_blockSize * 2), 16, 1024);
        m_blocks.push_back(std::make_unique<Line[]>(m_blockSize));
        m_blockUsed = 0;
    }
    Line* made = &m_blocks.back()[m_blockUsed++];
    *made = line;
    return made;
}

char* IniFile::storeText(size_t size)
{
    if (size > m_textRoom) {
        // Blocks of a few kilobytes, or one of the size asked for a long text.
        const size_t block = std::max<size_t>(size, 16 * 1024);
        m_texts.push_back(std::make_unique_for_overwrite<char[]>(block));
        m_textFree = m_texts.back().get();
        m_textRoom = block;
    }
    char* at = m_textFree;
    m_textFree += size;
    m_textRoom -= size;
    m_textStored += size;
    return at;
}

IniFile::Line IniFile::makeLine(std::string_view a, std::string_view b, std::string_view c, std::string_view eol)
{
    char* at = storeText(a.size() + b.size() + c.size());
    std::copy(c.begin(), c.end(), std::copy(b.begin(), b.end(), std::copy(a.begin(), a.end(), at)));
    return parseLine(std::string_view(at, a.size() + b.size() + c.size()), eol);
}

void IniFile::dropText(const Line& line)
{
    m_textDropped += line.size;
}

void IniFile::compactTexts()
{
    // Texts of lines that were changed or removed are left where they were;
    // once they outweigh the texts in use, the lines in use move into one
    // block of their own.
    if (m_textDropped < 64 * 1024 || m_textDropped < m_textStored / 2)
        return;
    IniFile compact(*this);
    *this = std::move(compact);
}

void IniFile::clearLines()
{
    dropIndex();
    m_lines.clear();
    m_blocks.clear();
    m_blockSize = m_blockUsed = 0;
    m_texts.clear();
    m_textFree = nullptr;
    m_textRoom = m_textStored = m_textDropped = 0;
}

void IniFile::parse(std::string_view input)
{
    clearLines();
    // The lines are read from a copy of the text they stand in.
    char* const copy = input.empty() ? nullptr : storeText(input.size());
    std::copy(input.begin(), input.end(), copy);
    const std::string_view text(copy, input.size());
    // The next carriage return and line feed are each found by the library's
    // memchr and kept until the line that ends there is read: a text of
    // thousands of lines is scanned once for each, not character by character.
    size_t pos = 0;
    size_t nextCr = text.find('\r');
    size_t nextLf = text.find('\n');
    while (pos < text.size()) {
        if (nextCr < pos)
            nextCr = text.find('\r', pos);
        if (nextLf < pos)
            nextLf = text.find('\n', pos);
        const size_t end = std::min({ nextCr, nextLf, text.size() });
        std::string_view eol;
        if (end < text.size()) {
            if (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')
                eol = "\r\n";
            else
                eol = text[end] == '\r' ? "\r" : "\n";
        }
        m_lines.push_back(newLine(parseLine(text.substr(pos, end - pos), eol)));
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
    size_t bytes = 0;
    for (const Line* line : m_lines)
        bytes += line->size + line->eol.size();
    std::string out;
    out.reserve(bytes);
    for (const Line* line : m_lines) {
        out += line->raw();
        out += line->eol;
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
    char* to = out.data() + at;
    const char* from = name.data();
    size_t n = name.size();
    // Four to a step, as the hash does eight.
    for (; n >= 4; from += 4, to += 4, n -= 4) {
        to[0] = table[uint8_t(from[0])];
        to[1] = table[uint8_t(from[1])];
        to[2] = table[uint8_t(from[2])];
        to[3] = table[uint8_t(from[3])];
    }
    for (; n > 0; ++from, ++to, --n)
        *to = table[uint8_t(*from)];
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

// FNV-1a over a name in upper case, eight characters to a step where it
// has them: a look-up hashes every key it is asked for, and the loop's test
// is the one branch in it (the fuzzing build traces every comparison).
void addUpperName(uint64_t& h, std::string_view name)
{
    const char* const table = upperTable();
    const auto add = [&h, table](char c) { h = (h ^ uint8_t(table[uint8_t(c)])) * 1099511628211ull; };
    const char* p = name.data();
    size_t n = name.size();
    for (; n >= 8; p += 8, n -= 8) {
        add(p[0]);
        add(p[1]);
        add(p[2]);
        add(p[3]);
        add(p[4]);
        add(p[5]);
        add(p[6]);
        add(p[7]);
    }
    for (; n > 0; ++p, --n)
        add(*p);
}

// The section's name, a line break (which no name holds) and the key's.
uint64_t entryHash(std::string_view section, std::string_view key)
{
    uint64_t h = 14695981039346656037ull;
    addUpperName(h, section);
    h = (h ^ uint8_t('\n')) * 1099511628211ull;
    addUpperName(h, key);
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

void IniFile::reserveEntries(size_t more) const
{
    if ((m_entryCount + more) * 2 <= m_entrySlots.size())
        return;
    size_t size = std::max<size_t>(64, m_entrySlots.size() * 2);
    while ((m_entryCount + more) * 2 > size)
        size *= 2;
    std::vector<EntrySlot> old(size);
    old.swap(m_entrySlots);
    m_entryCount = 0;
    for (const EntrySlot& slot : old) {
        if (slot.line)
            placeEntry(slot);
    }
}

void IniFile::addEntry(const Line* header, Line* line, uint64_t hash) const
{
    reserveEntries(1);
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
        m_lines.push_back(newLine(makeLine("[", section, "]", eol)));
        indexAppended();
        first = last = m_lines.size();
    }
    // A new key goes behind the section's last entry, before any blank lines
    // that separate it from the next section.
    size_t at = last;
    while (at > first && m_lines[at - 1]->kind == LineKind::Other && trim(m_lines[at - 1]->raw()).empty())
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
    compactTexts();
    if (Line* found = findLine(section, key)) {
        changeValue(*found, value);
        return;
    }
    const std::string_view eol = newLineEnd();
    Line made = makeLine(key, "=", value, eol);
    if (!readsBackAs(made, key)) {
        dropText(made);
        return;
    }
    const size_t at = newKeyPosition(section, eol);
    const bool appended = at == m_lines.size();
    m_lines.insert(m_lines.begin() + long(at), newLine(made));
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

void IniFile::changeValue(Line& l, std::string_view value)
{
    // A value that reads back the same as the line's (blanks around it do
    // not count) leaves the line's bytes alone.
    if (entryValue(value) == l.value())
        return;
    Line changed = makeLine(l.name(), "=", value, l.eol);
    if (!readsBackAs(changed, l.name())) {
        dropText(changed);
        return;
    }
    dropText(l);
    l = changed;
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
    compactTexts();
    const std::string_view eol = newLineEnd();
    // The new keys in their order, put in together at the end. Each joins
    // the look-up as it is made, so that a key named twice takes its last
    // value as it would one by one.
    std::vector<Line*> added;
    size_t at = npos;
    const Line* header = nullptr;
    if (!m_indexed)
        buildIndex();
    // Room for all of them in the look-up at once.
    reserveEntries(entries.size());
    for (const auto& [key, text] : entries) {
        if (lineBreakAt(key) != npos)
            continue;
        const std::string_view value = text.substr(0, lineBreakAt(text));
        // Hashed once: the look-up of a key that is not there yet tells where
        // it goes in.
        const uint64_t hash = entryHash(section, key);
        if (Line* found = findSlot(hash, section, key)) {
            changeValue(*found, value);
            continue;
        }
        Line made = makeLine(key, "=", value, eol);
        if (!readsBackAs(made, key)) {
            dropText(made);
            continue;
        }
        if (at == npos) {
            at = newKeyPosition(section, eol);
            header = sectionHeader(section);
        }
        Line* line = newLine(made);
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
    dropText(*line);
    m_lines.erase(std::find(m_lines.begin(), m_lines.end(), line));
    dropIndex();
    m_modified = true;
}

void IniFile::removeSection(std::string_view section)
{
    const auto [first, last] = sectionRange(section);
    if (first == npos)
        return;
    for (size_t i = first - 1; i < last; ++i)
        dropText(*m_lines[i]);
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
