// The production index (MDX) of CDBASEDatei: creating the file, adding tags
// and rebuilding every tag's B-tree pages from the records.

#include "blocks/step7/DBASEDatei.h"


#include "platform/Codepage.h"
#include "platform/StoredPath.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <ctime>
#include <optional>

namespace tarlon::step7 {

namespace fs = std::filesystem;

namespace {

void stampToday(uint8_t& year, uint8_t& month, uint8_t& day)
{
    // tm_year counts from 1900, so 2025 is stored as 125; tm_mon starts at 0, hence the added one.
    const std::time_t now = std::time(nullptr);
    std::tm tm {};
    localtime_r(&now, &tm);
    year = uint8_t(tm.tm_year);
    month = uint8_t(tm.tm_mon + 1);
    day = uint8_t(tm.tm_mday);
}

// Entry length of a tag: the key rounded up to whole 4-byte words, then the
// 4-byte pointer (12 -> 16, 10 -> 16, 24 -> 28).
uint16_t entryLength(uint16_t keyLength)
{
    return uint16_t((keyLength + 3) / 4 * 4 + 4);
}

// A small evaluator for the character key expressions of the project's
// tables: field names joined by "+", inside UPPER, LOWER, TRIM, RTRIM,
// LTRIM and ALLTRIM.
class KeyExpression
{
public:
    KeyExpression(std::string_view text, const CDBASEDatei& table, uint32_t record)
        : m_text(text)
        , m_table(table)
        , m_record(record)
    {
    }

    std::optional<std::string> evaluate()
    {
        auto value = expression();
        skipBlanks();
        // Text left over, as in "A B", fails the whole expression instead of giving a key made
        // from its first part.
        if (!value || m_pos != m_text.size())
            return std::nullopt;
        return value;
    }

private:
    void skipBlanks()
    {
        while (m_pos < m_text.size() && m_text[m_pos] == ' ')
            ++m_pos;
    }

    // expression() and term() call each other for an argument in brackets. They share the reading
    // position m_pos, and a nullopt from either ends the evaluation.
    std::optional<std::string> expression()
    {
        auto value = term();
        for (;;) {
            if (!value)
                return value;
            skipBlanks();
            if (m_pos >= m_text.size() || m_text[m_pos] != '+')
                return value;
            ++m_pos;
            auto next = term();
            if (!next)
                return next;
            *value += *next;
        }
    }

    // A word followed by "(" is a function, any other must name a field. A term that begins with
    // something else, such as a quoted string, gives nullopt.
    std::optional<std::string> term()
    {
        skipBlanks();
        const size_t start = m_pos;
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos];
            if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
                break;
            ++m_pos;
        }
        const std::string_view word = m_text.substr(start, m_pos - start);
        if (word.empty())
            return std::nullopt;
        skipBlanks();
        if (m_pos < m_text.size() && m_text[m_pos] == '(') {
            ++m_pos;
            auto inner = expression();
            skipBlanks();
            if (!inner || m_pos >= m_text.size() || m_text[m_pos] != ')')
                return std::nullopt;
            ++m_pos;
            return apply(word, *inner);
        }
        for (unsigned i = 0; i < m_table.fieldCount(); ++i) {
            if (platform::equalsNoCase(m_table.DBASEGetFeldName(i), word))
                return m_table.fieldOf(m_record, i);
        }
        return std::nullopt;
    }

    static std::optional<std::string> apply(std::string_view function, std::string value)
    {
        auto rtrim = [](std::string& s) {
            while (!s.empty() && s.back() == ' ')
                s.pop_back();
        };
        // A value of blanks only has no first other character and is erased whole.
        auto ltrim = [](std::string& s) { s.erase(0, s.find_first_not_of(' ') == std::string::npos ? s.size() : s.find_first_not_of(' ')); };
        if (platform::equalsNoCase(function, "UPPER"))
            return platform::cp1252ToUpper(value);
        if (platform::equalsNoCase(function, "LOWER"))
            return platform::cp1252ToLower(value);
        if (platform::equalsNoCase(function, "TRIM") || platform::equalsNoCase(function, "RTRIM")) {
            rtrim(value);
            return value;
        }
        if (platform::equalsNoCase(function, "LTRIM")) {
            ltrim(value);
            return value;
        }
        if (platform::equalsNoCase(function, "ALLTRIM")) {
            rtrim(value);
            ltrim(value);
            return value;
        }
        // An unknown function must fail: passing the value through would give the tag keys that do
        // not match its expression.
        return std::nullopt;
    }

    // A view of the caller's text, like the table reference below: both must outlive the object.
    std::string_view m_text;
    const CDBASEDatei& m_table;
    uint32_t m_record;
    size_t m_pos = 0;
};

// The value of a numeric field for ordering its keys.
double numericValue(std::string_view text)
{
    // from_chars accepts neither leading blanks nor a "+". Text without a number leaves the value
    // at 0.
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// One record's key while sorting: bytes go into the page, number orders the numeric types, and
// record counts from 0.
struct SortKey
{
    std::vector<uint8_t> bytes;
    double number = 0;
    uint32_t record = 0;
};

// What the level above needs to know of a written page: where it is, its greatest key, and whether
// it holds as many entries as a page is given.
struct PageNode
{
    uint32_t block = 0;
    std::vector<uint8_t> lastKey;
    bool full = false;
};

} // namespace

// Builds a 12-byte decimal key: the exponent added to 0x34, a byte with sign and digit count, then
// two digits per byte. "12.50" has the digits 125 and exponent 2, which gives 36 0D 12 50 in hex,
// followed by zeros.
std::vector<uint8_t> CDBASEDatei::numericKey(std::string_view text)
{
    std::vector<uint8_t> key(12, 0);
    size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    std::string whole;
    std::string fraction;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        whole.push_back(text[i]);
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
            fraction.push_back(text[i]);
    }
    // Leading zeros must not raise the exponent: "007" becomes "7" with exponent 1. The min()
    // turns "nothing found" into the full length, so a whole part of zeros becomes empty.
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
    int exponent = int(whole.size());
    std::string digits = whole + fraction;
    // Below 1 the exponent counts down the zeros behind the point: "0.05" gives -1 and the digit
    // 5, so the first byte is 0x33.
    if (whole.empty()) {
        const size_t zeros = std::min(fraction.find_first_not_of('0'), fraction.size());
        exponent = -int(zeros);
        digits = fraction.substr(zeros);
    }
    while (!digits.empty() && digits.back() == '0')
        digits.pop_back();
    // The ten bytes behind the first two have room for 20 digits; further ones are cut off, not
    // rounded.
    if (digits.size() > 20)
        digits.resize(20);
    // Zero has no digits left. Its sign is dropped, so "-0" and "0" get the same key.
    if (digits.empty()) {
        key[0] = 0x34;
        key[1] = 0x01;
        return key;
    }
    key[0] = uint8_t(0x34 + exponent);
    // With 20 digits the count part is 4 * 20 + 1 = 81, still below 0x80, so the sign bit stays
    // free.
    key[1] = uint8_t((4 * digits.size() + 1) | (negative ? 0x80 : 0));
    for (size_t d = 0; d < digits.size(); ++d) {
        const uint8_t nibble = uint8_t(digits[d] - '0');
        key[2 + d / 2] |= (d % 2 == 0) ? uint8_t(nibble << 4) : nibble;
    }
    return key;
}

// Makes the key of one record, and the number that orders it. Types N and F take a single field
// name, type C an expression for KeyExpression; other types return false. On false MDXSort()
// leaves the whole tag as it is.
bool CDBASEDatei::buildKey(uint32_t record, std::string_view expression, char keyType, uint16_t keyLength,
    std::vector<uint8_t>& key, double& number) const
{
    if (keyType == 'N' || keyType == 'F') {
        std::string_view name = expression;
        while (!name.empty() && name.front() == ' ')
            name.remove_prefix(1);
        while (!name.empty() && name.back() == ' ')
            name.remove_suffix(1);
        for (unsigned i = 0; i < fieldCount(); ++i) {
            if (platform::equalsNoCase(DBASEGetFeldName(i), name)) {
                const std::string text = fieldOf(record, i);
                key = numericKey(text);
                number = numericValue(text);
                key.resize(std::max<size_t>(keyLength, 12), 0);
                return true;
            }
        }
        return false;
    }
    if (keyType != 'C')
        return false;
    KeyExpression parser(expression, *this, record);
    auto value = parser.evaluate();
    if (!value)
        return false;
    // Padded with blanks or cut, so that the keys of a tag are equally long; the memcmp in
    // MDXSort() relies on it.
    value->resize(keyLength, ' ');
    key.assign(value->begin(), value->end());
    number = 0;
    return true;
}

// Creates the index file unless one is open, then sets up a header without tags. Called on an open
// index it starts over: the tag count and the directory are cleared. Returns 1 on success and 0 on
// failure.
int CDBASEDatei::MDXInit(const fs::path& tablePath)
{
    if (!MDXOpen) {
        if (!MDXFile) {
            m_indexPath = platform::resolveComponent(tablePath.parent_path().empty() ? fs::path(".") : tablePath.parent_path(),
                indexPathOf(tablePath).filename().string());
            MDXFile = createFile(m_indexPath);
            attach(MDXFile);
        }
        if (!MDXFile) {
            fail(StoreMessageId::TableNotCreated, { platform::toStoredPath(m_indexPath) });
            return 0;
        }
        MDXOpen = true;
        m_indexReadOnly = false;
    }
    MKopf = {};
    MKopf.Typ = 2;
    stampToday(MKopf.Jahr, MKopf.Monat, MKopf.Tag);
    const std::string name = m_indexPath.filename().string();
    std::memcpy(MKopf.DBASEName, name.data(), std::min<size_t>(name.size(), 8));
    // Positions in the index count blocks of 512 bytes; a page spans BlockFaktor of them.
    MKopf.BlockFaktor.set(kMdxPageLength / 512);
    MKopf.BlockLen.set(kMdxPageLength);
    MKopf.Produktion = 1;
    MKopf.AnzVerz = 0x30;
    MKopf.LenVerz = 0x20;
    MKopf.AnzIndex.set(0);
    // Blocks 0 to 3 hold the header and the tag directory.
    MKopf.AnzBlock.set(4);
    MKopf.CRJahr = MKopf.Jahr;
    MKopf.CRMonat = MKopf.Monat;
    MKopf.CRTag = MKopf.Tag;
    MKopf.Res4[481] = 1;
    std::memset(MVerz, 0, sizeof(MVerz));
    IsChanged = true;
    return writeIndexHeader() ? 1 : 0;
}

// Appends a tag: its directory entry, its header and an empty root page right behind that. It
// reads no records; MDXSort() fills the tree afterwards. With pages of 1024 bytes the first tag
// has its header at block 4 and its root at block 6, and AnzBlock becomes 8.
int CDBASEDatei::MDXAdd(std::string_view tagName, char keyType, bool unique, std::string_view keyExpression,
    uint16_t keyLength)
{
    const uint32_t n = MKopf.AnzIndex.value();
    if (!MDXOpen || m_indexReadOnly || n >= uint32_t(kMdxTagEntries) || keyLength == 0 || keyLength > 100)
        return 0;
    const uint32_t pageBlocks = std::max<uint32_t>(MKopf.BlockLen.value() / 512, 1);
    const uint32_t fileBlocks = uint32_t(std::min<uint64_t>((sizeOf(MDXFile) + 511) / 512, 0xFFFFFFF0u));
    // A block count beyond the end of the file is drawn back to that end. The file counts as at
    // least 4 blocks here, so a shorter one does not pull the tag into the header and directory.
    const uint32_t pos = std::min(MKopf.AnzBlock.value(), std::max(fileBlocks, 4u));
    MDXVerz& entry = MVerz[n];
    entry = {};
    entry.Pos.set(pos);
    std::memcpy(entry.Name, tagName.data(), std::min<size_t>(tagName.size(), 10));
    entry.AnzByte = 0x10;
    // The links number tags from 1, and 0 means none: for the second tag n is 1, so its Vorg is 1
    // and the first tag's Rechts becomes 2.
    entry.Vorg = uint8_t(n);
    entry.Code = 2;
    entry.Typ = keyType;
    if (n > 0)
        MVerz[n - 1].Rechts = uint8_t(n + 1);

    MDXSKopf head {};
    head.Pos.set(pos + pageBlocks);
    head.Dup = unique ? 0x50 : 0x10;
    head.Typ = keyType;
    head.KeyLen.set(keyLength);
    const uint16_t entryLen = entryLength(keyLength);
    head.RecLen.set(entryLen);
    // The first 8 bytes of a page are not for entries: 1024 bytes and entries of 16 give (1024 -
    // 8) / 16 = 63.
    head.KeyAnz.set(uint16_t((MKopf.BlockLen.value() - 8) / entryLen));
    head.Res4.set(unique ? 11 : 3);
    head.Dup2 = unique ? 0x40 : 0;
    // One byte less than the field, so that the zero from the initialisation still ends the text.
    // A longer expression is cut.
    std::memcpy(head.Key, keyExpression.data(), std::min<size_t>(keyExpression.size(), sizeof head.Key - 1));
    head.Res6 = 1;
    std::memcpy(head.NDel, ".NOT. DELETED()", 15);
    // Two pages, for header and root. The root stays all zeros, which reads as a page with a count
    // of 0.
    std::vector<uint8_t> tagPages(size_t(pageBlocks) * 512 * 2, 0);
    std::memcpy(tagPages.data(), &head, sizeof head);
    if (!writeAt(MDXFile, uint64_t(pos) * 512, tagPages.data(), tagPages.size(), m_indexPath))
        return 0;
    // Raised only once the pages are written, so the header does not count a tag that has none.
    MKopf.AnzIndex.set(n + 1);
    MKopf.AnzBlock.set(pos + 2 * pageBlocks);
    IsChanged = true;
    return writeIndexHeader() ? 1 : 0;
}

// Works in two passes. The first reads each tag header, checks it and builds the keys of all
// records, so that firstFree is known before any page is written. The second sorts each usable tag
// and writes its tree from the leaves up. Roots stay at the block their header names, while the
// other pages are laid out anew from firstFree. Returns 1 when there is no writable index, as
// there is nothing to do.
int CDBASEDatei::MDXSort()
{
    if (!MDXOpen || m_indexReadOnly)
        return 1;
    const uint32_t pageLength = MKopf.BlockLen.value();
    const uint32_t pageBlocks = pageLength / 512;
    const uint32_t tags = std::min<uint32_t>(MKopf.AnzIndex.value(), kMdxTagEntries);

    struct Tag
    {
        uint32_t headBlock = 0;
        MDXSKopf head {};
        std::vector<SortKey> keys;
        bool usable = false;
    };
    std::vector<Tag> list(tags);
    // The cap keeps the block numbers checked against it within 31 bits, so adding a page to a
    // root cannot wrap in 32 bits.
    const uint64_t indexSize = std::min<uint64_t>(sizeOf(MDXFile), uint64_t(0x7FFFFFFF) * 512);
    bool allUsable = true;
    uint32_t firstFree = 4;
    for (uint32_t t = 0; t < tags; ++t) {
        Tag& tag = list[t];
        tag.headBlock = MVerz[t].Pos.value();
        if (!readFile(MDXFile, uint64_t(tag.headBlock) * 512, &tag.head, sizeof tag.head)) {
            allUsable = false;
            continue;
        }
        const uint16_t keyLength = tag.head.KeyLen.value();
        const uint16_t entryLen = tag.head.RecLen.value();
        const std::string_view expression(tag.head.Key, strnlen(tag.head.Key, sizeof tag.head.Key));
        // The root page must lie inside the file, apart from the tag header
        // (block sums in 64 bits: a root at the top of the 32-bit range must
        // not wrap round to a small block).
        const uint64_t root = tag.head.Pos.value();
        // A page must hold two entries at least, or no level of the tree
        // would be shorter than the one below it; an entry is its key (of
        // at most 100 bytes) rounded up to whole words and its pointer.
        tag.usable = keyLength > 0 && keyLength <= 100 && entryLen >= keyLength + 4 && entryLen <= keyLength + 8
            && entryLen <= (pageLength - 8) / 2 && tag.headBlock >= 4
            && root >= 4 && (root >= uint64_t(tag.headBlock) + 2 || root + pageBlocks <= tag.headBlock)
            && (root + pageBlocks) * 512 <= indexSize;
        // Deleted records get no key. A single record whose key cannot be built ends the loop and
        // rules out the tag, since a tree without that record would hide it from searches.
        for (uint32_t r = 0; tag.usable && r < m_recordCount; ++r) {
            if (isDeleted(r))
                continue;
            SortKey k;
            k.record = r;
            if (!buildKey(r, expression, tag.head.Typ, keyLength, k.bytes, k.number))
                tag.usable = false;
            k.bytes.resize(keyLength, 0);
            tag.keys.push_back(std::move(k));
        }
        if (!tag.usable) {
            allUsable = false;
            continue;
        }
        // Only usable tags count here; the others are covered by moving behind the end of the file
        // below.
        firstFree = std::max({ firstFree, tag.headBlock + pageBlocks, tag.head.Pos.value() + pageBlocks });
    }
    // Rebuilt pages start behind every tag header and root page. When a tag
    // cannot be rebuilt its old pages stay where they are, so the new ones go
    // behind the end of the file.
    if (!allUsable)
        firstFree = std::max<uint32_t>(firstFree, uint32_t((indexSize + 511) / 512));
    // From here on the next free block, shared by all tags: each new page takes pageBlocks from
    // it.
    ulAnzZaehler = firstFree;

    bool ok = true;
    for (Tag& tag : list) {
        if (!tag.usable)
            continue;
        const char type = tag.head.Typ;
        // Keys were gathered in record order and the sort is stable, so equal keys stay in that
        // order. Numeric keys cannot be compared by bytes: -5 begins 35 85 and 5 begins 35 05,
        // which would put -5 last.
        std::stable_sort(tag.keys.begin(), tag.keys.end(), [type](const SortKey& a, const SortKey& b) {
            if (type == 'N' || type == 'F')
                return a.number < b.number;
            return std::memcmp(a.bytes.data(), b.bytes.data(), a.bytes.size()) < 0;
        });
        const uint16_t keyLength = tag.head.KeyLen.value();
        const uint16_t entryLen = tag.head.RecLen.value();
        const uint32_t maxEntries = (pageLength - 8) / entryLen;
        // The header's keys per page, unless it would make the pages far
        // emptier than they can be.
        uint32_t perPage = tag.head.KeyAnz.value();
        // With 1024-byte pages and 16-byte entries maxEntries is 63, so a header value from 31 to
        // 63 is used and any other becomes 63.
        if (perPage < std::max(2u, maxEntries / 2) || perPage > maxEntries)
            perPage = maxEntries;

        // Lays out a page: the count in the first 4 bytes, entries from byte 8, each a pointer
        // followed by its key. Unused bytes stay zero. The count is passed apart from the entries
        // because inner pages hold one entry more than they count.
        auto writePage = [&](uint32_t block, uint32_t count, const std::vector<std::pair<uint32_t, const std::vector<uint8_t>*>>& entries) {
            std::vector<uint8_t> page(pageLength, 0);
            storeLe32(page.data(), count);
            size_t at = 8;
            for (const auto& [pointer, key] : entries) {
                storeLe32(page.data() + at, pointer);
                if (key)
                    std::memcpy(page.data() + at + 4, key->data(), std::min<size_t>(key->size(), keyLength));
                at += entryLen;
            }
            // The write stands before "&& ok", so later pages are still written after one has
            // failed.
            ok = writeAt(MDXFile, uint64_t(block) * 512, page.data(), page.size(), m_indexPath) && ok;
        };
        const uint32_t root = tag.head.Pos.value();
        const size_t n = tag.keys.size();
        // Fewer keys than a page takes: the root is itself the only leaf. From perPage keys on,
        // the leaves get pages of their own below the root.
        if (n < perPage) {
            std::vector<std::pair<uint32_t, const std::vector<uint8_t>*>> entries;
            // Leaf pointers are record numbers counted from 1, hence the added one.
            for (const SortKey& k : tag.keys)
                entries.emplace_back(k.record + 1, &k.bytes);
            writePage(root, uint32_t(n), entries);
        } else {
            std::vector<PageNode> level;
            for (size_t start = 0; start < n; start += perPage) {
                const size_t end = std::min(n, start + perPage);
                std::vector<std::pair<uint32_t, const std::vector<uint8_t>*>> entries;
                for (size_t i = start; i < end; ++i)
                    entries.emplace_back(tag.keys[i].record + 1, &tag.keys[i].bytes);
                // The keys are sorted, so the last one in the page is its greatest. Only the last
                // page of a level can be less than full.
                PageNode node { ulAnzZaehler, tag.keys[end - 1].bytes, end - start == perPage };
                ulAnzZaehler += pageBlocks;
                writePage(node.block, uint32_t(end - start), entries);
                level.push_back(std::move(node));
            }
            const std::vector<uint8_t> zeroKey(keyLength, 0);
            // Entries of an inner page: the block of each child with its greatest key. The last
            // child of a level gets a zero key instead if it is not full. The entries point into
            // level and zeroKey, so both must stay unchanged until the page is written.
            auto innerEntries = [&](size_t start, size_t end, bool lastOfLevel) {
                std::vector<std::pair<uint32_t, const std::vector<uint8_t>*>> entries;
                for (size_t i = start; i < end; ++i) {
                    const bool zero = lastOfLevel && i + 1 == end && !level[i].full;
                    entries.emplace_back(level[i].block, zero ? &zeroKey : &level[i].lastKey);
                }
                return entries;
            };
            // Adds levels until the rest fits into the root. With 63 entries per page, 5000 keys
            // make 80 leaves, these make two parents of 63 and 17 entries, and the root holds 2.
            // As perPage is at least 2, every round shortens the level.
            while (level.size() > perPage) {
                std::vector<PageNode> parents;
                for (size_t start = 0; start < level.size(); start += perPage) {
                    const size_t end = std::min(level.size(), start + perPage);
                    PageNode node { ulAnzZaehler, level[end - 1].lastKey, end - start == perPage };
                    ulAnzZaehler += pageBlocks;
                    // The count leaves out the last child, although its entry is written: 63
                    // children give a count of 62.
                    writePage(node.block, uint32_t(end - start - 1), innerEntries(start, end, end == level.size()));
                    parents.push_back(std::move(node));
                }
                // Only now may the old level go, since the entries written above pointed to its
                // keys.
                level = std::move(parents);
            }
            writePage(root, uint32_t(level.size() - 1), innerEntries(0, level.size(), true));
        }
    }
    // The count is never lowered, so blocks counted before, such as those of a tag left as it was,
    // stay within it.
    MKopf.AnzBlock.set(std::max(MKopf.AnzBlock.value(), ulAnzZaehler));
    stampToday(MKopf.CRJahr, MKopf.CRMonat, MKopf.CRTag);
    // The header is written even if a page failed; the result still reports that failure.
    ok = writeIndexHeader() && ok;
    return ok ? 1 : 0;
}

} // namespace tarlon::step7
