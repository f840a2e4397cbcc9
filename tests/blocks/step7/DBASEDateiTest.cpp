#include "blocks/step7/DBASEDatei.h"

#include "DbaseTestSupport.h"
#include "support/ChildReport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <tuple>

namespace tarlon::step7 {
namespace {

using test::fileBytes;
using test::TempDir;
using test::writeBytes;

std::vector<uint8_t> bytesOf(std::string_view s)
{
    return std::vector<uint8_t>(s.begin(), s.end());
}

// A table of three fields: "ID" numeric 11, "NAME" char 8, "CODE" memo 10.
void defineSample(CDBASEDatei& t)
{
    t.DBASEDefineFeld(0, "ID", 'N', 11);
    t.DBASEDefineFeld(1, "NAME", 'C', 8);
    t.DBASEDefineFeld(2, "CODE", 'M', 10);
}

TEST(DBASEDatei, CreatedHeaderWithAndWithoutMemoAndIndex)
{
    TempDir dir;
    struct Case
    {
        unsigned flags;
        uint8_t type;
        uint8_t indexFlag;
        bool memoFile;
        bool indexFile;
    };
    for (const Case c : { Case { CDBASEDatei::kWithIndex | CDBASEDatei::kWithMemo, 0x8B, 1, true, true },
             Case { 0, 0x03, 0, false, false }, Case { CDBASEDatei::kWithMemo, 0x8B, 0, true, false } }) {
        SCOPED_TRACE(c.flags);
        CDBASEDatei t;
        defineSample(t);
        const auto path = dir / ("T" + std::to_string(c.flags) + ".DBF");
        ASSERT_EQ(t.DBASEInit(path, c.flags), 1);
        if (c.flags & CDBASEDatei::kWithIndex) {
            ASSERT_EQ(t.MDXInit(path), 1);
        }
        EXPECT_EQ(t.DBASEClose(), 1);

        const auto b = fileBytes(path);
        ASSERT_EQ(b.size(), 32u * 4 + 1 + 1); // header, 3 descriptors, 0x0D, end byte
        EXPECT_EQ(b[0], c.type);
        EXPECT_EQ(loadLe32(&b[4]), 0u);
        EXPECT_EQ(loadLe16(&b[8]), 32 * 3 + 33);
        EXPECT_EQ(loadLe16(&b[10]), 1 + 11 + 8 + 10);
        EXPECT_EQ(b[28], c.indexFlag);
        // Descriptor of "ID": name, type, length, and the index mark in byte 31.
        EXPECT_EQ(std::memcmp(&b[32], "ID\0\0\0\0\0\0\0\0\0", 11), 0);
        EXPECT_EQ(b[32 + 11], 'N');
        EXPECT_EQ(loadLe16(&b[32 + 16]), 11);
        EXPECT_EQ(b[32 + 31], 1);
        EXPECT_EQ(b[64 + 31], 0);
        EXPECT_EQ(b[32 * 4], 0x0D);
        EXPECT_EQ(b.back(), 0x1A);
        EXPECT_EQ(std::filesystem::exists(CDBASEDatei::memoPathOf(path)), c.memoFile);
        EXPECT_EQ(std::filesystem::exists(CDBASEDatei::indexPathOf(path)), c.indexFile);
    }
}

TEST(DBASEDatei, LongFieldNamesAreCutAndTerminated)
{
    // A name of 11 characters or more used to fill all 11 name bytes
    // without a terminating zero.
    TempDir dir;
    CDBASEDatei t;
    t.DBASEDefineFeld(0, "ABCDEFGHIJKLM", 'C', 4);
    ASSERT_EQ(t.DBASEInit(dir / "N.DBF", 0), 1);
    t.DBASEClose();
    const auto b = fileBytes(dir / "N.DBF");
    EXPECT_EQ(std::memcmp(&b[32], "ABCDEFGHIJ\0", 11), 0);
    ASSERT_EQ(t.DBASEOpen(dir / "N.DBF"), 1);
    EXPECT_EQ(t.DBASEGetFeldName(0), "ABCDEFGHIJ");
}

TEST(DBASEDatei, RecordsCursorAndDeletedRecords)
{
    TempDir dir;
    const auto path = dir / "R.DBF";
    {
        CDBASEDatei t;
        defineSample(t);
        ASSERT_EQ(t.DBASEInit(path, 0), 1);
        for (int i = 1; i <= 4; ++i) {
            ASSERT_EQ(t.DBASEAddData(), 1);
            EXPECT_EQ(t.GetAktDSNr(), uint32_t(i - 1));
            char id[12];
            std::snprintf(id, sizeof id, "%11d", i * 10);
            EXPECT_EQ(t.DBASESetData(id, 0), 1);
            EXPECT_EQ(t.DBASESetData("N" + std::to_string(i), 1), 1); // padded with blanks
        }
        ASSERT_EQ(t.setCurrent(0), 1);
        EXPECT_EQ(t.DBASEDeleteData(), 1);
        ASSERT_EQ(t.setCurrent(2), 1);
        EXPECT_EQ(t.DBASEDeleteData(), 1);
        EXPECT_EQ(t.DBASESetData("x", 9), 0); // no such field
        t.DBASEClose();
    }
    CDBASEDatei t;
    ASSERT_EQ(t.DBASEOpen(path), 1);
    EXPECT_EQ(t.GetAnzDS(), 4u);
    EXPECT_EQ(t.DBASEGetFeldNummer("NAME"), 1);
    EXPECT_EQ(t.DBASEGetFeldNummer("CODEX"), 2); // the first field whose name begins the text
    EXPECT_EQ(t.DBASEGetFeldNummer("XYZ"), CDBASEDatei::kNoField);
    EXPECT_EQ(t.DBASEGetFeldSize(1), 8);
    EXPECT_EQ(t.DBASEGetFeldSize(3), 0);

    std::string v;
    ASSERT_EQ(t.DBASEGetFirstData(v, 1), 1); // record 0 is deleted
    EXPECT_EQ(v, "N2      ");
    EXPECT_EQ(t.GetAktDSNr(), 1u);
    ASSERT_EQ(t.DBASEGetNextData(v, 0, 0), 1); // stays
    EXPECT_EQ(v, "         20");
    ASSERT_EQ(t.DBASEGetNextData(v, 1, 1), 1); // skips deleted record 2
    EXPECT_EQ(v, "N4      ");
    EXPECT_EQ(t.DBASEGetNextData(v, 1, 1), 0);
    EXPECT_EQ(t.DBASEGetFirstData(v, 7), 0);

    EXPECT_EQ(t.DBASESearch("N4", 1), 1);
    EXPECT_EQ(t.GetAktDSNr(), 3u);
    EXPECT_EQ(t.DBASESearch("N1", 1), 0); // deleted
}

TEST(DBASEDatei, EndByteOnlyWhenChanged)
{
    TempDir dir;
    const auto path = dir / "E.DBF";
    CDBASEDatei t;
    defineSample(t);
    ASSERT_EQ(t.DBASEInit(path, 0), 1);
    t.DBASEAddData();
    t.DBASEClose();
    const auto once = fileBytes(path);
    EXPECT_EQ(once.back(), 0x1A);
    EXPECT_EQ(once.size(), 32u * 4 + 1 + 30 + 1);
    ASSERT_EQ(t.DBASEOpen(path), 1);
    t.DBASEClose();
    EXPECT_EQ(fileBytes(path), once);
    // A record appended to a sealed table goes where the end byte was.
    ASSERT_EQ(t.DBASEOpen(path), 1);
    t.DBASEAddData();
    t.DBASEClose();
    EXPECT_EQ(fileBytes(path).size(), once.size() + 30);
}

// dBASE dates a table by its last update: a table another writer dated
// 17 May 2003 keeps its date (and every byte) when it is read, and takes
// the day's when a record is written, deleted or appended; nothing else of
// it changes but the record and the count of an appended one.
TEST(DBASEDatei, AChangedTableIsDatedTheDayOfItsChange)
{
    struct Case
    {
        const char* name;
        void (*change)(CDBASEDatei&);
        size_t record;      // the record changed
        uint32_t count;     // records after the change
        const char* bytes;  // the record's 20 bytes after it
    };
    const Case cases[] = {
        {"field written", [](CDBASEDatei& t) { t.setCurrent(1); t.DBASESetData("        214", 0); }, 1, 2,
            "         214BETA    "},
        {"record deleted", [](CDBASEDatei& t) { t.setCurrent(0); t.DBASEDeleteData(); }, 0, 2, "*          1ALPHA   "},
        {"record appended", [](CDBASEDatei& t) { t.DBASEAddData(); t.DBASESetData("          3", 0); }, 2, 3,
            "           3\0\0\0\0\0\0\0\0"},
    };
    const std::time_t now = std::time(nullptr);
    std::tm today{};
    localtime_r(&now, &today);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const auto path = dir / "T.DBF";
        std::vector<uint8_t> table(32, 0);
        table[0] = 0x03, table[1] = 103, table[2] = 5, table[3] = 17, table[4] = 2;
        table[8] = 32 * 3 + 1, table[10] = 1 + 11 + 8;
        for (const auto& [name, type, length] : {std::tuple{"ID", 'N', 11}, {"NAME", 'C', 8}}) {
            std::vector<uint8_t> d(32, 0);
            std::memcpy(d.data(), name, std::strlen(name));
            d[11] = uint8_t(type), d[16] = uint8_t(length);
            table.insert(table.end(), d.begin(), d.end());
        }
        table.push_back(0x0D);
        for (const char* row : {"           1ALPHA   ", "           2BETA    "})
            table.insert(table.end(), row, row + 20);
        table.push_back(0x1A);
        writeBytes(path, table);
        CDBASEDatei t;
        ASSERT_EQ(t.DBASEOpen(path), 1);
        t.DBASEClose();
        EXPECT_EQ(fileBytes(path), table) << "read alone, nothing changes";
        // A save that writes a field with the bytes it holds changes
        // nothing either: an unchanged project stays byte for byte.
        ASSERT_EQ(t.DBASEOpen(path), 1);
        t.setCurrent(0);
        ASSERT_EQ(t.DBASESetData("          1", 0), 1);
        ASSERT_EQ(t.DBASESetFields({ { 1, "ALPHA" } }), 1);
        ASSERT_EQ(t.DBASEClose(), 1);
        EXPECT_EQ(fileBytes(path), table) << "written with its own bytes, nothing changes";

        ASSERT_EQ(t.DBASEOpen(path), 1);
        c.change(t);
        ASSERT_EQ(t.DBASEClose(), 1);
        std::vector<uint8_t> wanted = table;
        wanted[1] = uint8_t(today.tm_year), wanted[2] = uint8_t(today.tm_mon + 1), wanted[3] = uint8_t(today.tm_mday);
        wanted[4] = uint8_t(c.count);
        const std::string record(c.bytes, 20); // the flag byte and the fields
        wanted.resize(97 + 20 * std::max<size_t>(2, c.record + 1));
        std::copy(record.begin(), record.end(), wanted.begin() + std::ptrdiff_t(97 + 20 * c.record));
        wanted.push_back(0x1A);
        EXPECT_EQ(fileBytes(path), wanted);
    }
}

TEST(DBASEDatei, MemoBlocksAndHeader)
{
    TempDir dir;
    const auto path = dir / "M.DBF";
    CDBASEDatei t;
    defineSample(t);
    ASSERT_EQ(t.DBASEInit(path, CDBASEDatei::kWithMemo), 1);
    struct Case
    {
        size_t length;
        uint32_t firstBlock;
    };
    // 100 bytes take one block, 504 (= 512 - 8) one block and the next
    // number, 512 two blocks with 512 zero bytes behind, 1000 two blocks.
    const Case cases[] = { { 100, 1 }, { 504, 2 }, { 512, 4 }, { 1000, 6 }, { 3, 8 } };
    std::vector<std::vector<uint8_t>> data;
    for (const Case& c : cases) {
        std::vector<uint8_t> d(c.length);
        for (size_t i = 0; i < d.size(); ++i)
            d[i] = uint8_t(i * 7 + c.length);
        EXPECT_EQ(t.MemoAddDataB(d), c.firstBlock) << c.length;
        data.push_back(d);
    }
    EXPECT_EQ(t.MemoAddDataB({}), 0u);
    t.DBASEClose();

    const auto memo = fileBytes(CDBASEDatei::memoPathOf(path));
    EXPECT_EQ(loadLe32(&memo[0]), 9u); // next free block
    EXPECT_EQ(std::memcmp(&memo[8], "M\0\0\0\0\0\0\0", 8), 0);
    const uint8_t version[] = { 0, 0, 2, 1 };
    EXPECT_EQ(std::memcmp(&memo[16], version, 4), 0);
    EXPECT_EQ(loadLe32(&memo[20]), 512u);
    const uint8_t marker[] = { 0xFF, 0xFF, 0x08, 0x00 };
    EXPECT_EQ(std::memcmp(&memo[512], marker, 4), 0);
    EXPECT_EQ(loadLe32(&memo[516]), 108u);

    ASSERT_EQ(t.DBASEOpen(path), 1);
    ASSERT_TRUE(t.memoOpen());
    for (size_t i = 0; i < data.size(); ++i) {
        std::vector<uint8_t> out;
        EXPECT_EQ(t.MemoGetSize(cases[i].firstBlock), data[i].size());
        EXPECT_EQ(t.MemoCopyData(out, cases[i].firstBlock), data[i].size());
        EXPECT_EQ(out, data[i]);
    }
    std::vector<uint8_t> out;
    // A block inside a memo has no marker: that is told, not read as an
    // empty memo; block 0 is no memo at all.
    EXPECT_EQ(t.MemoCopyData(out, 3), 0u);
    EXPECT_EQ(t.lastMessage().id, StoreMessageId::MemoNotAtStart);
    t.clearMessage();
    EXPECT_EQ(t.MemoCopyData(out, 0), 0u);
    EXPECT_TRUE(t.lastMessage().empty());
}

TEST(DBASEDatei, NumericKeys)
{
    struct Case
    {
        const char* text;
        std::vector<uint8_t> start;
    };
    const Case cases[] = {
        { "        120", { 0x37, 9, 0x12, 0x00 } },
        { "          1", { 0x35, 5, 0x10 } },
        { "         10", { 0x36, 5, 0x10 } },
        { "   12345678", { 0x3C, 33, 0x12, 0x34, 0x56, 0x78 } },
        { "        512", { 0x37, 13, 0x51, 0x20 } },
        { " 1000000000", { 0x3E, 5, 0x10, 0x00 } },
        { "          0", { 0x34, 1, 0x00 } },
        { "         -5", { 0x35, 0x85, 0x50 } },
        { "           ", { 0x34, 1, 0x00 } },
    };
    for (const Case& c : cases) {
        const auto key = CDBASEDatei::numericKey(c.text);
        ASSERT_EQ(key.size(), 12u);
        EXPECT_EQ(std::vector<uint8_t>(key.begin(), key.begin() + long(c.start.size())), c.start) << c.text;
        for (size_t i = c.start.size(); i < 12; ++i)
            EXPECT_EQ(key[i], 0) << c.text;
    }
}

// A table of n records whose "ID" counts down from n, with one tag on "ID"
// and one on "NAME".
std::filesystem::path indexedTable(const TempDir& dir, int n)
{
    const auto path = dir / "X.DBF";
    CDBASEDatei t;
    defineSample(t);
    EXPECT_EQ(t.DBASEInit(path, CDBASEDatei::kWithIndex | CDBASEDatei::kWithMemo), 1);
    EXPECT_EQ(t.MDXInit(path), 1);
    EXPECT_EQ(t.MDXAdd("ID_TAG", 'N', false, "ID", 12), 1);
    EXPECT_EQ(t.MDXAdd("NAME_TAG", 'C', true, "UPPER(NAME)", 8), 1);
    for (int i = 0; i < n; ++i) {
        t.DBASEAddData();
        char text[16];
        std::snprintf(text, sizeof text, "%11d", n - i);
        t.DBASESetData(text, 0);
        std::snprintf(text, sizeof text, "n%07d", i);
        t.DBASESetData(text, 1);
    }
    EXPECT_EQ(t.DBASEClose(), 1);
    return path;
}

TEST(DBASEDatei, IndexHeaderAndTagDirectory)
{
    TempDir dir;
    const auto mdx = fileBytes(CDBASEDatei::indexPathOf(indexedTable(dir, 3)));
    ASSERT_GE(mdx.size(), 4096u);
    EXPECT_EQ(mdx[0], 2);
    EXPECT_EQ(std::memcmp(&mdx[4], "X.MDX\0\0\0", 8), 0);
    const uint8_t blocks[] = { 0x02, 0x00, 0x00, 0x04, 0x01, 0x30, 0x20, 0x00 };
    EXPECT_EQ(std::memcmp(&mdx[20], blocks, 8), 0);
    EXPECT_EQ(loadLe32(&mdx[28]), 2u); // tags in use
    EXPECT_EQ(mdx[48 + 481], 1);
    // Tag entries: blocks 4 and 8, chained both ways.
    EXPECT_EQ(loadLe32(&mdx[544]), 4u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&mdx[548])), "ID_TAG");
    EXPECT_EQ(mdx[544 + 15], 0x10);
    EXPECT_EQ(mdx[544 + 17], 2); // next
    EXPECT_EQ(mdx[544 + 18], 0); // previous
    EXPECT_EQ(mdx[544 + 19], 2);
    EXPECT_EQ(mdx[544 + 20], 'N');
    EXPECT_EQ(loadLe32(&mdx[576]), 8u);
    EXPECT_EQ(mdx[576 + 17], 0);
    EXPECT_EQ(mdx[576 + 18], 1);
    // Tag headers: root page, unique flags, key and entry lengths.
    const uint8_t* head = &mdx[4 * 512];
    EXPECT_EQ(loadLe32(head), 6u);
    EXPECT_EQ(head[8], 0x10);
    EXPECT_EQ(loadLe16(head + 12), 12);
    EXPECT_EQ(loadLe16(head + 14), 63);
    EXPECT_EQ(loadLe16(head + 18), 16);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(head + 24)), "ID");
    EXPECT_EQ(std::memcmp(head + 762, ".NOT. DELETED()", 15), 0);
    const uint8_t* second = &mdx[8 * 512];
    EXPECT_EQ(second[8], 0x50);
    EXPECT_EQ(second[23], 0x40);
    EXPECT_EQ(loadLe16(second + 20), 11);
}

TEST(DBASEDatei, IndexPagesHoldEveryRecordInKeyOrder)
{
    // With one tag the rebuilt pages used to start on the tag's root page;
    // now no page overlaps a tag header or root page, and the tree holds
    // every record in key order, over one, two and three levels.
    for (int n : { 0, 5, 62, 63, 200, 4100 }) {
        SCOPED_TRACE(n);
        TempDir dir;
        const auto mdx = fileBytes(CDBASEDatei::indexPathOf(indexedTable(dir, n)));
        for (int tag = 0; tag < 2; ++tag) {
            std::vector<test::MdxEntry> entries;
            std::vector<uint32_t> pages;
            ASSERT_TRUE(test::walkMdxTag(mdx, tag, entries, &pages));
            ASSERT_EQ(entries.size(), size_t(n));
            for (size_t i = 0; i < entries.size(); ++i) {
                // ID counts down, so key order reverses the records; names
                // count up.
                const uint32_t record = tag == 0 ? uint32_t(n - i) : uint32_t(i + 1);
                EXPECT_EQ(entries[i].record, record);
            }
            for (uint32_t p : pages) {
                for (uint32_t reserved : { 0u, 2u, 4u, 6u, 8u, 10u }) {
                    if (p != (tag == 0 ? 6u : 10u)) {
                        EXPECT_NE(p, reserved);
                    }
                }
            }
            std::sort(pages.begin(), pages.end());
            EXPECT_EQ(std::adjacent_find(pages.begin(), pages.end()), pages.end());
        }
        if (n > 0) {
            std::vector<test::MdxEntry> entries;
            test::walkMdxTag(mdx, 1, entries);
            EXPECT_EQ(std::string(entries[0].key.begin(), entries[0].key.end()), "N0000000");
        }
    }
}

TEST(DBASEDatei, TablesAndMemosBeyondSixteenBitsComeBackWhole)
{
    // 70,000 records with an index, a memo of 300,000 bytes and one
    // replaced by 400,000: every record, key and byte is read back.
    TempDir dir;
    const int n = 70000;
    const auto path = indexedTable(dir, n);
    std::vector<uint8_t> big(300000);
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = uint8_t(i * 13 + i / 251);
    uint32_t block = 0;
    {
        CDBASEDatei t;
        ASSERT_EQ(t.DBASEOpen(path), 1);
        block = t.MemoAddDataB(big);
        ASSERT_NE(block, 0u);
        ASSERT_EQ(t.DBASEClose(), 1);
    }
    CDBASEDatei t;
    ASSERT_EQ(t.DBASEOpen(path), 1);
    ASSERT_EQ(t.GetAnzDS(), uint32_t(n));
    EXPECT_EQ(t.fieldOf(n - 1, 1), "n0069999");
    EXPECT_EQ(AtoL(t.fieldOf(n - 1, 0)), 1);
    std::vector<uint8_t> out;
    EXPECT_EQ(t.MemoCopyData(out, block), big.size());
    EXPECT_TRUE(out == big);
    big.resize(400000, 0x5A);
    const uint32_t moved = t.MemoReplaceDataB(block, big);
    ASSERT_NE(moved, 0u);
    ASSERT_EQ(t.DBASEClose(), 1);
    std::vector<test::MdxEntry> entries;
    ASSERT_TRUE(test::walkMdxTag(fileBytes(CDBASEDatei::indexPathOf(path)), 0, entries));
    EXPECT_EQ(entries.size(), size_t(n));
    ASSERT_EQ(t.DBASEOpen(path), 1);
    EXPECT_EQ(t.MemoCopyData(out, moved), big.size());
    EXPECT_TRUE(out == big);
}

TEST(DBASEDatei, IndexLeavesDeletedRecordsOut)
{
    TempDir dir;
    const auto path = indexedTable(dir, 10);
    CDBASEDatei t;
    ASSERT_EQ(t.DBASEOpen(path), 1);
    ASSERT_TRUE(t.indexOpen());
    t.setCurrent(4);
    t.DBASEDeleteData();
    t.DBASEClose();
    std::vector<test::MdxEntry> entries;
    ASSERT_TRUE(test::walkMdxTag(fileBytes(CDBASEDatei::indexPathOf(path)), 0, entries));
    ASSERT_EQ(entries.size(), 9u);
    for (const auto& e : entries)
        EXPECT_NE(e.record, 5u);
}

// A table as another program writes it: lower-case names, a record offset
// behind a gap after the field list, a record length with spare bytes, a
// numeric field with decimals and a memo block length of 64.
std::filesystem::path foreignTable(const TempDir& dir)
{
    std::vector<uint8_t> b(32, 0);
    b[0] = 0x8B;
    storeLe32(&b[4], 2);
    const uint16_t posData = 32 * 3 + 33 + 20;
    storeLe16(&b[8], posData);
    storeLe16(&b[10], 1 + 6 + 7 + 10 + 3);
    auto field = [&](const char* name, char type, uint8_t len, uint8_t dec) {
        std::vector<uint8_t> f(32, 0);
        std::memcpy(f.data(), name, std::strlen(name));
        f[11] = uint8_t(type);
        f[16] = len;
        f[17] = dec;
        b.insert(b.end(), f.begin(), f.end());
    };
    field("NAME", 'C', 6, 0);
    field("VALUE", 'N', 7, 2);
    field("TEXT", 'M', 10, 0);
    b.push_back(0x0D);
    b.resize(posData, 0);
    for (const char* rec : { " ALPHA    1.50         1   ", "*BETA     2.00         0   ", " GAMMA   -3.25         2   " })
        b.insert(b.end(), rec, rec + 27);
    // Header says two records: the third one is beyond the count.
    writeBytes(dir / "foreign.dbf", b);

    std::vector<uint8_t> memo(64 * 3, 0);
    storeLe32(&memo[0], 3);
    storeLe16(&memo[20], 64);
    const uint8_t head[] = { 0xFF, 0xFF, 0x08, 0x00 };
    std::memcpy(&memo[64], head, 4);
    storeLe32(&memo[68], 8 + 70);
    for (int i = 0; i < 70; ++i)
        memo[72 + i] = uint8_t('a' + i % 26);
    writeBytes(dir / "foreign.dbt", memo);
    return dir / "FOREIGN.DBF";
}

TEST(DBASEDatei, ReadsTablesOfOtherWriters)
{
    TempDir dir;
    CDBASEDatei t;
    ASSERT_EQ(t.DBASEOpen(foreignTable(dir)), 1) << t.lastMessage().text();
    EXPECT_EQ(t.fieldCount(), 3u);
    EXPECT_EQ(t.DBASEGetFeldSize(1), 7); // not 7 + 256 * 2
    EXPECT_EQ(t.recordLength(), 27u);
    EXPECT_EQ(t.GetAnzDS(), 2u);
    std::string v;
    ASSERT_EQ(t.DBASEGetFirstData(v, 0), 1);
    EXPECT_EQ(v, "ALPHA ");
    ASSERT_EQ(t.DBASEGetNextData(v, 1, 0), 1);
    EXPECT_EQ(v, "   1.50");
    ASSERT_EQ(t.DBASEGetNextData(v, 2, 0), 1);
    ASSERT_TRUE(t.memoOpen());
    std::vector<uint8_t> memo;
    EXPECT_EQ(t.MemoCopyData(memo, uint32_t(AtoL(v))), 70u);
    EXPECT_EQ(memo[69], 'a' + 69 % 26);
    EXPECT_EQ(t.DBASEGetNextData(v, 0, 1), 0); // record 1 deleted, record 2 beyond the count

    // A new memo goes behind the ones there, in the file's block length.
    t.DBASEAddData();
    EXPECT_EQ(t.MemoAddDataB(bytesOf("xyz")), 3u);
    EXPECT_EQ(t.GetAnzDS(), 3u);
    EXPECT_EQ(t.DBASEClose(), 1);
    ASSERT_EQ(t.DBASEOpen(dir / "foreign.dbf"), 1);
    EXPECT_EQ(t.MemoCopyData(memo, 3), 3u);
    EXPECT_EQ(t.MemoCopyData(memo, 1), 70u);
}

TEST(DBASEDatei, MemosOfDbase3Tables)
{
    TempDir dir;
    const auto path = dir / "D3.DBF";
    {
        CDBASEDatei t;
        t.DBASEDefineFeld(0, "TEXT", 'M', 10);
        ASSERT_EQ(t.DBASEInit(path, CDBASEDatei::kWithMemo), 1);
        t.DBASEAddData();
        t.DBASESetData("         1", 0);
        t.DBASEClose();
    }
    auto table = fileBytes(path);
    table[0] = 0x83;
    test::writeBytes(path, table);
    std::vector<uint8_t> memo(512 * 3, 0);
    storeLe32(&memo[0], 3);
    const std::string text = "Zwei Zeilen\r\nText";
    std::copy(text.begin(), text.end(), memo.begin() + 512);
    memo[512 + text.size()] = 0x1A;
    memo[512 + text.size() + 1] = 0x1A;
    std::vector<uint8_t> unterminated = memo;
    test::writeBytes(CDBASEDatei::memoPathOf(path), memo);
    CDBASEDatei t;
    ASSERT_EQ(t.DBASEOpen(path), 1);
    std::vector<uint8_t> out;
    EXPECT_EQ(t.MemoCopyData(out, 1), text.size());
    EXPECT_EQ(std::string(out.begin(), out.end()), text);
    t.DBASEClose();
    // Without its end bytes the memo runs to the end of the file: refused.
    unterminated[512 + text.size()] = 'x';
    unterminated[512 + text.size() + 1] = 'y';
    test::writeBytes(CDBASEDatei::memoPathOf(path), unterminated);
    ASSERT_EQ(t.DBASEOpen(path), 1);
    EXPECT_EQ(t.MemoCopyData(out, 1), 0u);
    EXPECT_EQ(t.lastMessage().id, StoreMessageId::MemoPastEnd);
}

TEST(DBASEDatei, DamagedTablesGiveMessages)
{
    TempDir dir;
    const auto good = [&] {
        const auto path = dir / "G.DBF";
        CDBASEDatei t;
        defineSample(t);
        t.DBASEInit(path, CDBASEDatei::kWithMemo);
        for (int i = 0; i < 3; ++i) {
            t.DBASEAddData();
            t.DBASESetData("       1", 2);
        }
        t.MemoAddDataB(bytesOf("hello"));
        t.DBASEClose();
        return fileBytes(path);
    }();
    struct Case
    {
        const char* name;
        size_t cut; // bytes kept, 0 = unchanged
        size_t patchAt;
        uint8_t patch;
        StoreMessageId expected;
    };
    const Case cases[] = {
        { "cut inside the header", 20, 0, 0, StoreMessageId::TableTooShort },
        { "cut inside the field list", 70, 0, 0, StoreMessageId::TableTooShort },
        { "cut inside the records", 32 * 4 + 1 + 45, 0, 0, StoreMessageId::TableRecordsMissing },
        { "record count too high", 0, 4, 200, StoreMessageId::TableRecordsMissing },
        { "record length below the fields", 0, 10, 5, StoreMessageId::TableFieldsDamaged },
        { "dBASE 7 table", 0, 0, 0x04, StoreMessageId::TableVersionUnknown },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto b = good;
        if (c.cut)
            b.resize(c.cut);
        else
            b[c.patchAt] = c.patch;
        writeBytes(dir / "D.DBF", b);
        CDBASEDatei t;
        EXPECT_EQ(t.DBASEOpen(dir / "D.DBF"), 0);
        EXPECT_EQ(t.lastMessage().id, c.expected);
        EXPECT_FALSE(t.fileMissing());
        EXPECT_FALSE(t.isOpen());
        std::string v;
        EXPECT_EQ(t.DBASEGetFirstData(v, 0), 0);
        EXPECT_EQ(t.DBASEAddData(), 0);
    }
    CDBASEDatei t;
    EXPECT_EQ(t.DBASEOpen(dir / "NONE.DBF"), 0);
    EXPECT_TRUE(t.fileMissing());
    EXPECT_TRUE(t.lastMessage().empty());
}

TEST(DBASEDatei, MemoPointerPastTheEnd)
{
    TempDir dir;
    const auto path = dir / "P.DBF";
    CDBASEDatei t;
    defineSample(t);
    t.DBASEInit(path, CDBASEDatei::kWithMemo);
    t.MemoAddDataB(std::vector<uint8_t>(600, 0x55));
    t.DBASEClose();
    auto memo = fileBytes(CDBASEDatei::memoPathOf(path));
    storeLe32(&memo[516], 100000); // the memo claims more than the file holds
    writeBytes(CDBASEDatei::memoPathOf(path), memo);
    ASSERT_EQ(t.DBASEOpen(path), 1);
    std::vector<uint8_t> out;
    EXPECT_EQ(t.MemoCopyData(out, 1), 0u);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(t.lastMessage().id, StoreMessageId::MemoPastEnd);
    EXPECT_EQ(t.MemoCopyData(out, 4000000), 0u); // block far behind the file
    EXPECT_EQ(t.MemoGetSize(4000000), 0u);
}

TEST(DBASEDatei, DamagedHeadersDoNotSendWritesFarBehindTheFile)
{
    // A next free block far behind the end of the memo file, and an index
    // whose next free block and root page lie there, used to send the new
    // memo and the rebuilt pages terabytes behind the end of the files. A
    // root page at the top of the 32-bit block range, where the page's end
    // wraps round to a small block, must be refused as well.
    for (uint32_t root : { 0x40000000u, 0xFFFFFFFEu, 0xFFFFFFFFu }) {
        SCOPED_TRACE(root);
        TempDir dir;
        const auto path = indexedTable(dir, 20);
        auto memo = fileBytes(CDBASEDatei::memoPathOf(path));
        storeLe32(&memo[0], 0xFFFFFF00);
        test::writeBytes(CDBASEDatei::memoPathOf(path), memo);
        auto mdx = fileBytes(CDBASEDatei::indexPathOf(path));
        storeLe32(&mdx[32], 0x7FFFFFF0);
        storeLe32(&mdx[8 * 512], root); // root page of the second tag
        test::writeBytes(CDBASEDatei::indexPathOf(path), mdx);

        CDBASEDatei t;
        ASSERT_EQ(t.DBASEOpen(path), 1);
        const uint32_t block = t.MemoAddDataB(bytesOf("abc"));
        EXPECT_EQ(block, 1u);
        t.DBASEAddData();
        t.DBASESetData("         99", 0);
        EXPECT_EQ(t.DBASEClose(), 1);
        EXPECT_LT(std::filesystem::file_size(CDBASEDatei::memoPathOf(path)), 4096u);
        ASSERT_LT(std::filesystem::file_size(CDBASEDatei::indexPathOf(path)), 64u * 1024);
        std::vector<test::MdxEntry> entries;
        ASSERT_TRUE(test::walkMdxTag(fileBytes(CDBASEDatei::indexPathOf(path)), 0, entries));
        EXPECT_EQ(entries.size(), 21u);
    }
}

TEST(DBASEDatei, TagHeadersDoNotMakeTheRebuiltIndexHuge)
{
    // A tag header that allows one key per page (or an entry length that
    // leaves room for only one) made every level of the rebuilt tree as
    // long as the one below it: the rebuild never ended and filled the disk.
    // Two keys per page, or pages of 64 KB, made an index hundreds of times
    // the size its records need.
    struct Case
    {
        const char* name;
        uint16_t keysPerPage;
        uint16_t entryLength; // 0: as written
        bool rebuilt;
    };
    const Case cases[] = {
        { "one key per page", 1, 0, true },
        { "two keys per page", 2, 0, true },
        { "room for one entry", 0, 600, false },
        { "entry far longer than its key", 0, 200, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const auto path = indexedTable(dir, 300);
        auto mdx = fileBytes(CDBASEDatei::indexPathOf(path));
        uint8_t* head = &mdx[4 * 512];
        storeLe16(head + 14, c.keysPerPage);
        if (c.entryLength)
            storeLe16(head + 18, c.entryLength);
        test::writeBytes(CDBASEDatei::indexPathOf(path), mdx);

        CDBASEDatei t;
        ASSERT_EQ(t.DBASEOpen(path), 1);
        t.setCurrent(0);
        t.DBASESetData("         99", 0);
        t.DBASEClose();
        ASSERT_LT(std::filesystem::file_size(CDBASEDatei::indexPathOf(path)), 64u * 1024);
        if (c.rebuilt) {
            std::vector<test::MdxEntry> entries;
            ASSERT_TRUE(test::walkMdxTag(fileBytes(CDBASEDatei::indexPathOf(path)), 0, entries));
            EXPECT_EQ(entries.size(), 300u);
        }
    }
    // Pages of more than 16 KB are no dBASE IV index: left as they are.
    TempDir dir;
    const auto path = indexedTable(dir, 300);
    auto mdx = fileBytes(CDBASEDatei::indexPathOf(path));
    storeLe16(&mdx[20], 127);
    storeLe16(&mdx[22], 127 * 512);
    test::writeBytes(CDBASEDatei::indexPathOf(path), mdx);
    CDBASEDatei t;
    ASSERT_EQ(t.DBASEOpen(path), 1);
    EXPECT_FALSE(t.indexOpen());
    EXPECT_EQ(t.lastMessage().id, StoreMessageId::IndexDamaged);
    t.setCurrent(0);
    t.DBASESetData("         99", 0);
    t.DBASEClose();
    EXPECT_EQ(fileBytes(CDBASEDatei::indexPathOf(path)), mdx);
}

TEST(DBASEDatei, ReadOnlyTableRefusesWrites)
{
    TempDir dir;
    const auto path = dir / "RO.DBF";
    {
        CDBASEDatei t;
        defineSample(t);
        t.DBASEInit(path, CDBASEDatei::kWithMemo);
        t.DBASEAddData();
        t.DBASEClose();
    }
    const auto before = fileBytes(path);
    const auto memoBefore = fileBytes(CDBASEDatei::memoPathOf(path));
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    std::filesystem::permissions(CDBASEDatei::memoPathOf(path), std::filesystem::perms::owner_read);
    const std::string report = test::inReadOnlyFolder(dir.path(), [&]() -> std::string {
        CDBASEDatei t;
        if (t.DBASEOpen(path) != 1)
            return "the table does not open for reading";
        if (!t.readOnly())
            return "the table is not read-only";
        std::string v;
        if (t.DBASEGetFirstData(v, 1) != 1)
            return "the first record does not read";
        if (t.DBASEAddData() != 0 || t.DBASESetData("x", 1) != 0)
            return "a record was written";
        if (t.lastMessage().id != StoreMessageId::FileReadOnly)
            return "the refusal is not reported as a read-only file";
        if (t.MemoAddDataB(bytesOf("abc")) != 0u)
            return "a memo was written";
        t.DBASEClose();
        return "OK";
    });
    if (report.rfind("SKIP", 0) == 0)
        GTEST_SKIP() << report;
    EXPECT_EQ(report, "OK");
    EXPECT_EQ(fileBytes(CDBASEDatei::memoPathOf(path)), memoBefore);
    EXPECT_EQ(fileBytes(path), before);
}

} // namespace
} // namespace tarlon::step7
