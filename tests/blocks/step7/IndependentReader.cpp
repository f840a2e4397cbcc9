/*
 * Turns dBASE tables into one line-based text form twice, once by running a Python script as a
 * child process and once through CDBASEDatei, so that equal tables give equal strings. The
 * engine's side has to copy the reader's habits, above all for memos, because the strings are
 * compared byte by byte. The raw functions work apart from both: they load or build a whole file
 * in a string and address it by offset through the little-endian helpers. Nothing is kept between
 * calls but the cached answer whether the reader is there.
 */
#include "IndependentReader.h"

#include "blocks/step7/DBASEDatei.h"
#include "platform/Process.h"
#include "support/TestEnvironment.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <set>

namespace tarlon::test {

namespace fs = std::filesystem;

bool independentReaderAvailable()
{
    // The probe starts a process, so its answer is kept for the whole run; without the interpreter
    // the import is not tried at all.
    static const bool available = fs::exists("/usr/bin/python3")
        && platform::runProgram("/usr/bin/python3", { "-c", "import dbfread" }) == 0;
    return available;
}

std::string dumpWithIndependentReader(const std::vector<fs::path>& tables, std::string& error)
{
    TempDir dir;
    const fs::path out = dir / "dump.txt";
    std::vector<std::string> args = { TARLON_DBF_DUMP_SCRIPT, out.string() };
    for (const fs::path& t : tables)
        args.push_back(t.string());
    const int rc = platform::runProgram("/usr/bin/python3", args);
    // `error` is written only on failure, so a caller that tests it must pass it in empty.
    if (rc != 0) {
        error = "dbfread ended with " + std::to_string(rc);
        return {};
    }
    return readFile(out);
}

static std::string hex(std::string_view bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    // The loop variable has to be unsigned: byte 0xE4 as a negative char would index in front of
    // `digits`, while here it gives "e4".
    for (unsigned char c : bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

static std::string trimmed(std::string s, const char* chars)
{
    // For a text made only of `chars`, find_last_not_of gives npos and everything is erased; the
    // second search then runs on an empty string and erases nothing.
    const size_t end = s.find_last_not_of(chars);
    s.erase(end == std::string::npos ? 0 : end + 1);
    const size_t start = s.find_first_not_of(chars);
    s.erase(0, start == std::string::npos ? s.size() : start);
    return s;
}

std::string dumpWithEngine(const std::vector<fs::path>& tables)
{
    std::string out;
    for (const fs::path& path : tables) {
        step7::CDBASEDatei t;
        // The message replaces the whole dump, tables already done included, so a comparison fails
        // and shows the path.
        if (!t.DBASEOpen(path))
            return "cannot open " + path.string();
        out += "TABLE " + std::to_string(t.fieldCount()) + "\n";
        for (uint32_t r = 0; r < t.GetAnzDS(); ++r) {
            if (t.isDeleted(r))
                continue;
            out += "REC\n";
            for (unsigned f = 0; f < t.fieldCount(); ++f) {
                std::string v = t.fieldOf(r, f);
                std::string shown;
                switch (t.fieldType(f)) {
                case 'N': {
                    // Asterisks go as well as blanks, so a field filled with them counts as empty.
                    // "         -5" becomes I:-5; "12.50" stops the parser at the point and
                    // becomes F:12.50, as does any number too large for a long, with its text
                    // kept.
                    const std::string n = trimmed(v, " \t\r\n*");
                    long value = 0;
                    auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), value);
                    if (n.empty())
                        shown = "N";
                    else if (ec == std::errc() && end == n.data() + n.size())
                        shown = "I:" + std::to_string(value);
                    else
                        shown = "F:" + n;
                    break;
                }
                case 'L': {
                    // A blank, '?' or other character is neither true nor false and is shown as N,
                    // like an empty number.
                    const char c = v.empty() ? ' ' : v[0];
                    shown = (c == 'T' || c == 't' || c == 'Y' || c == 'y') ? "L:1"
                        : (c == 'F' || c == 'f' || c == 'N' || c == 'n') ? "L:0"
                                                                          : "N";
                    break;
                }
                case 'M': {
                    const long block = step7::AtoL(v);
                    std::vector<uint8_t> data;
                    if (block <= 0)
                        shown = "N";
                    else {
                        // The reader takes the length word of a memo block as
                        // the length of its data (it counts the 8 bytes of the
                        // block's own head as well), and ends a memo at its
                        // first byte 0x1F; its dump shows what it reads.
                        t.MemoCopyData(data, uint32_t(block));
                        const std::string memo = readFile(step7::CDBASEDatei::memoPathOf(path));
                        // First byte behind the data the engine returned: a memo of 100 bytes in
                        // block 1 gives 512 + 8 + 100 = 620. The 8 bytes from there are what the
                        // reader takes too many; at the end of the file there may be fewer or
                        // none.
                        const size_t behind = size_t(block) * 512 + 8 + data.size();
                        std::string seen(data.begin(), data.end());
                        if (behind < memo.size())
                            seen += memo.substr(behind, 8);
                        seen = seen.substr(0, seen.find('\x1f'));
                        shown = "S:" + hex(seen);
                    }
                    break;
                }
                default: {
                    // Only the end is trimmed; leading blanks and zero bytes inside the text stay,
                    // which matters for fields holding binary data.
                    size_t end = v.size();
                    while (end > 0 && (v[end - 1] == ' ' || v[end - 1] == '\0'))
                        --end;
                    shown = "S:" + hex(std::string_view(v).substr(0, end));
                }
                }
                out += t.DBASEGetFeldName(f) + "=" + shown + "\n";
            }
        }
    }
    return out;
}

namespace {

uint32_t le32(const std::string& b, size_t at)
{
    // Reading past the end gives 0 instead of failing, which callers see as an empty count or the
    // end of a chain.
    if (at + 4 > b.size())
        return 0;
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16
        | uint32_t(uint8_t(b[at + 3])) << 24;
}

uint16_t le16(const std::string& b, size_t at)
{
    return at + 2 > b.size() ? 0 : uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}

void putLe(std::string& b, size_t at, uint32_t value, size_t bytes)
{
    // Lowest byte first; bits above `bytes` are dropped, and the string must already reach to at +
    // bytes. 0x0141 in 2 bytes is stored as 41 01.
    for (size_t i = 0; i < bytes; ++i)
        b[at + i] = char((value >> (8 * i)) & 0xFF);
}

} // namespace

std::string RawTable::field(size_t record, std::string_view name) const
{
    // `record` counts the kept records, not the positions in the file, since deleted ones are left
    // out of `records`.
    const auto at = std::find(names.begin(), names.end(), name);
    if (record >= records.size() || at == names.end())
        return {};
    return records[record][size_t(at - names.begin())];
}

RawTable readRawTable(const fs::path& path)
{
    RawTable t;
    const std::string b = readFile(path);
    if (b.size() < 32)
        return t;
    const uint32_t count = le32(b, 4);
    const size_t headerLength = le16(b, 8);
    const size_t recordLength = le16(b, 10);
    std::vector<size_t> lengths;
    // Descriptors end at 0x0D or where the header length says, whichever comes first.
    for (size_t at = 32; at + 32 <= headerLength && at < b.size() && b[at] != '\x0d'; at += 32) {
        const std::string name = b.substr(at, 11);
        t.names.push_back(name.substr(0, name.find('\0')));
        lengths.push_back(uint8_t(b[at + 16]));
    }
    for (uint32_t r = 0; r < count; ++r) {
        const size_t at = headerLength + size_t(r) * recordLength;
        // The length is tested before the flag byte is read, so a header that counts more records
        // than the file holds just yields fewer.
        if (at + recordLength > b.size() || b[at] == '*')
            continue;
        std::vector<std::string> fields;
        size_t offset = at + 1;
        for (size_t length : lengths) {
            fields.push_back(b.substr(offset, length));
            offset += length;
        }
        t.records.push_back(std::move(fields));
    }
    return t;
}

void writeRawTable(const fs::path& path, const std::vector<RawField>& fields, const std::vector<RawRecord>& records)
{
    // The 1 is the deletion flag in front of the fields; readRawTable skips the same byte.
    size_t recordLength = 1;
    for (const RawField& f : fields)
        recordLength += f.length;
    // 32 bytes of header, 32 for each field and one for the closing 0x0D: two fields give 97.
    const size_t headerLength = 32 * fields.size() + 33;
    std::string b(headerLength, '\0');
    b[0] = 0x03;
    b[1] = char(99); // last update 1999-01-01
    b[2] = 1;
    b[3] = 1;
    putLe(b, 4, uint32_t(records.size()), 4);
    putLe(b, 8, uint32_t(headerLength), 2);
    putLe(b, 10, uint32_t(recordLength), 2);
    for (size_t i = 0; i < fields.size(); ++i) {
        const size_t at = 32 + 32 * i;
        // Copying at most 10 characters leaves the eleventh byte zero, which ends the name for a
        // reader.
        std::copy_n(fields[i].name.begin(), std::min<size_t>(fields[i].name.size(), 10), b.begin() + long(at));
        b[at + 11] = fields[i].type;
        b[at + 16] = char(fields[i].length);
    }
    b[headerLength - 1] = '\x0d';
    for (const RawRecord& r : records) {
        b.push_back(' ');
        for (const RawField& f : fields) {
            const auto value = r.find(f.name);
            std::string text = value == r.end() ? std::string() : value->second;
            // Padding goes on the right for numbers too, so a caller wanting them right-aligned
            // supplies the leading blanks.
            text.resize(f.length, ' ');
            b += text;
        }
    }
    b.push_back('\x1a');
    writeFile(path, b);
}

std::vector<std::vector<RawLinkEntry>> readRawLinkPages(const fs::path& path)
{
    // Every page of the file in file order, but the free ones: those on the
    // chain that starts at the header's bytes 12-15.
    std::vector<std::vector<RawLinkEntry>> pages;
    const std::string b = readFile(path);
    if (b.size() < 512)
        return pages;
    std::set<uint32_t> free;
    // The insert fails on a page already seen, which ends a looping chain. Offset 12 holds the
    // next page both in the header and in a free page.
    for (uint32_t at = le32(b, 12); at != 0 && at + 512 <= b.size() && free.insert(at).second; at = le32(b, at + 12)) { }
    for (uint32_t at = 512; at + 512 <= b.size(); at += 512) {
        if (free.contains(at))
            continue;
        std::vector<RawLinkEntry> page;
        // 20 entries end at 16 + 20 * 24 = 496; a 21st would reach into the next page, so a larger
        // count is cut.
        const uint32_t count = std::min<uint32_t>(le32(b, at + 8), 20);
        for (uint32_t e = 0; e < count; ++e) {
            RawLinkEntry entry {};
            for (size_t w = 0; w < 6; ++w)
                entry[w] = le32(b, at + 16 + 24 * e + 4 * w);
            page.push_back(entry);
        }
        // A page without entries is still added, so an index here matches the position among the
        // pages in use.
        pages.push_back(std::move(page));
    }
    return pages;
}

} // namespace tarlon::test
