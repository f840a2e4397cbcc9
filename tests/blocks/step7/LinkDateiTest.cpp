#include "blocks/step7/LinkDatei.h"

#include "DbaseTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace tarlon::step7 {
namespace {

using test::fileBytes;
using test::TempDir;

DataElem elem(uint32_t a, uint32_t b, uint32_t c, uint32_t e, uint32_t f)
{
    DataElem d;
    d.Data = { a, b, c, 0, e, f };
    return d;
}

// Adds an entry and, when it was added, puts it behind the expected ones.
bool added(CLinkDatei& link, DataElem e, uint32_t id, std::vector<DataElem>& expected)
{
    if (link.LINKSetData(e, id) != 1)
        return false;
    e.Data[3] = id;
    expected.push_back(e);
    return true;
}

// A file refused when it is opened: the message names the byte, nothing
// can be added, and the file stays as it was.
void expectRefused(const std::filesystem::path& path, const std::vector<uint8_t>& bytes, StoreMessageId told,
    const char* offset)
{
    test::writeBytes(path, bytes);
    CLinkDatei link;
    EXPECT_EQ(link.LINKOpen(path), 0);
    EXPECT_EQ(link.lastMessage().id, told);
    ASSERT_EQ(link.lastMessage().args.size(), 2u);
    EXPECT_EQ(link.lastMessage().args[1], offset);
    EXPECT_EQ(link.LINKSetData(elem(0, 0, 1, 2, 3), 4), 0);
    EXPECT_EQ(link.LINKClose(), 0);
    EXPECT_EQ(fileBytes(path), bytes);
}

TEST(LinkDatei, NewFileWithThreeEntries)
{
    TempDir dir;
    const auto path = dir / "LINK.LNK";
    CLinkDatei link;
    ASSERT_EQ(link.LINKOpen(path), 1);
    EXPECT_EQ(link.LINKSetData(elem(0, 0, 0x144101, 4, 2), 1), 1);
    EXPECT_EQ(link.LINKSetData(elem(0, 0, 0x144103, 4, 2), 1), 1);
    EXPECT_EQ(link.LINKSetData(elem(0, 0, 0x119001, 0x4E, 2), 1), 1);
    EXPECT_EQ(link.LINKSetData(elem(0, 0, 0x144103, 4, 2), 1), 0); // already there
    ASSERT_EQ(link.LINKClose(), 1);

    const auto b = fileBytes(path);
    ASSERT_EQ(b.size(), 1024u);
    const uint8_t magic[] = { 0x4B, 0x4E, 0x49, 0x4C };
    EXPECT_EQ(std::memcmp(b.data(), magic, 4), 0);
    EXPECT_EQ(loadLe32(&b[4]), 1u);
    EXPECT_EQ(loadLe32(&b[8]), 512u);
    EXPECT_EQ(loadLe32(&b[16]), 1024u);
    EXPECT_EQ(loadLe32(&b[512]), 512u);
    EXPECT_EQ(loadLe32(&b[520]), 3u);
    EXPECT_EQ(loadLe32(&b[524]), 0u);
    EXPECT_EQ(loadLe32(&b[528 + 8]), 0x144101u);
    EXPECT_EQ(loadLe32(&b[528 + 12]), 1u);
    EXPECT_EQ(loadLe32(&b[528 + 48 + 16]), 0x4Eu);

    // Reopened: the entries are found and nothing changes.
    ASSERT_EQ(link.LINKOpen(path), 1);
    EXPECT_EQ(link.entries().size(), 3u);
    EXPECT_EQ(link.LINKSetData(elem(0, 0, 0x119001, 0x4E, 2), 1), 0);
    ASSERT_EQ(link.LINKClose(), 1);
    EXPECT_EQ(fileBytes(path), b);
}

TEST(LinkDatei, NewFileWithoutEntriesIsItsHeader)
{
    TempDir dir;
    CLinkDatei link;
    ASSERT_EQ(link.LINKOpen(dir / "E.LNK"), 1);
    ASSERT_EQ(link.LINKClose(), 1);
    EXPECT_EQ(fileBytes(dir / "E.LNK").size(), 512u);
    EXPECT_EQ(link.LINKClose(), 0); // not open
}

TEST(LinkDatei, EntriesBeyondOnePageAreChainedAndKept)
{
    // Entries past the first page used to be written over one another and
    // the further pages were never written back.
    TempDir dir;
    const auto path = dir / "L.LNK";
    CLinkDatei link;
    ASSERT_EQ(link.LINKOpen(path), 1);
    for (uint32_t i = 0; i < 30; ++i)
        ASSERT_EQ(link.LINKSetData(elem(0, 0, 0x113001, i, 2), i + 1), 1);
    ASSERT_EQ(link.LINKClose(), 1);
    ASSERT_EQ(link.LINKOpen(path), 1);
    for (uint32_t i = 30; i < 45; ++i)
        ASSERT_EQ(link.LINKSetData(elem(0, 0, 0x113001, i, 2), i + 1), 1);
    ASSERT_EQ(link.LINKClose(), 1);

    const auto b = fileBytes(path);
    ASSERT_EQ(b.size(), 512u * 4);
    EXPECT_EQ(loadLe32(&b[16]), 2048u); // end of the pages
    EXPECT_EQ(loadLe32(&b[512 + 8]), 20u);
    EXPECT_EQ(loadLe32(&b[512 + 12]), 1024u);
    EXPECT_EQ(loadLe32(&b[1024 + 8]), 20u);
    EXPECT_EQ(loadLe32(&b[1024 + 12]), 1536u);
    EXPECT_EQ(loadLe32(&b[1536 + 8]), 5u);
    EXPECT_EQ(loadLe32(&b[1536 + 12]), 0u);
    // Every page is headed by its own offset, as STEP 7 writes it (512 on
    // every page made the later pages unreadable to it and to us).
    for (uint32_t page : { 512u, 1024u, 1536u })
        EXPECT_EQ(loadLe32(&b[page]), page);

    ASSERT_EQ(link.LINKOpen(path), 1);
    const auto all = link.entries();
    ASSERT_EQ(all.size(), 45u);
    for (uint32_t i = 0; i < 45; ++i) {
        EXPECT_EQ(all[i].Data[3], i + 1);
        EXPECT_EQ(all[i].Data[4], i);
    }
    EXPECT_EQ(link.LINKSetData(elem(0, 0, 0x113001, 44, 2), 45), 0);
}

TEST(LinkDatei, PagesOfOtherWriters)
{
    TempDir dir;
    const auto path = dir / "F.LNK";
    // Two pages one behind the other without a chain, the first counting
    // all 23 entries; and a page of another chain at 1536.
    std::vector<uint8_t> b(2048, 0);
    storeLe32(&b[0], CLinkDatei::kKennung);
    storeLe32(&b[4], 1);
    storeLe32(&b[8], 512);
    storeLe32(&b[16], 1536);
    for (uint32_t page : { 512u, 1024u, 1536u })
        storeLe32(&b[page], 512);
    storeLe32(&b[512 + 8], 23);
    for (uint32_t i = 0; i < 23; ++i) {
        const uint32_t at = (i < 20 ? 512 : 1024) + 16 + (i % 20) * 24;
        storeLe32(&b[at + 8], 0x116001);
        storeLe32(&b[at + 12], i + 1);
    }
    storeLe32(&b[1536 + 8], 1);
    storeLe32(&b[1536 + 16 + 8], 0x999999);
    test::writeBytes(path, b);

    CLinkDatei link;
    ASSERT_EQ(link.LINKOpen(path), 1);
    EXPECT_EQ(link.entries().size(), 23u);
    EXPECT_EQ(link.allEntries().size(), 20u + 1u); // per page, as each page counts
    EXPECT_EQ(link.pageEntries(1536).size(), 1u);
    EXPECT_TRUE(link.pageEntries(100).empty());
    ASSERT_EQ(link.LINKSetData(elem(0, 0, 0x116001, 0, 0), 99), 1);
    ASSERT_EQ(link.LINKClose(), 1);
    const auto after = fileBytes(path);
    EXPECT_EQ(std::vector<uint8_t>(after.begin() + 1536, after.end()), std::vector<uint8_t>(b.begin() + 1536, b.end()));
    ASSERT_EQ(link.LINKOpen(path), 1);
    const auto all = link.entries();
    ASSERT_EQ(all.size(), 24u);
    EXPECT_EQ(all.back().Data[3], 99u);

    uint8_t head[8];
    ASSERT_EQ(link.Seek(1536 + 16), 1);
    ASSERT_EQ(link.Read(head, 8), 1);
    ASSERT_EQ(link.Seek(uint32_t(after.size()) - 4), 1);
    EXPECT_EQ(link.Read(head, 8), 0); // ends first
    EXPECT_EQ(link.Read(head, 0), 1);
}

// Two full pages one behind the other without a chain, the first counting
// all 40 entries: an entry added goes on a new page that hangs on the last
// of them, and it is there when the file is read again, as is the next one.
TEST(LinkDatei, AnEntryBehindFullPagesWithoutAChainReadsBack)
{
    TempDir dir;
    const auto path = dir / "F.LNK";
    std::vector<uint8_t> b(1536, 0);
    storeLe32(&b[0], CLinkDatei::kKennung);
    storeLe32(&b[4], 1);
    storeLe32(&b[8], 512);
    storeLe32(&b[16], 1536);
    for (uint32_t page : { 512u, 1024u })
        storeLe32(&b[page], 512);
    storeLe32(&b[512 + 8], 40);
    for (uint32_t i = 0; i < 40; ++i) {
        const uint32_t at = (i < 20 ? 512 : 1024) + 16 + (i % 20) * 24;
        storeLe32(&b[at + 8], 0x116001);
        storeLe32(&b[at + 12], i + 1);
    }
    test::writeBytes(path, b);

    CLinkDatei link;
    for (uint32_t id : { 100u, 101u }) {
        ASSERT_EQ(link.LINKOpen(path), 1);
        const size_t before = link.entries().size();
        ASSERT_EQ(link.LINKSetData(elem(0, 0, 0x116001, 0, 0), id), 1);
        ASSERT_EQ(link.LINKClose(), 1);
        ASSERT_EQ(link.LINKOpen(path), 1) << id;
        const auto all = link.entries();
        ASSERT_EQ(all.size(), before + 1) << id;
        EXPECT_EQ(all.back().Data[3], id);
        EXPECT_EQ(all.front().Data[3], 1u);
        ASSERT_EQ(link.LINKClose(), 1);
    }
}

TEST(LinkDatei, DamagedFilesAreRefused)
{
    TempDir dir;
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        StoreMessageId told;
        const char* offset; // the byte the message names
    };
    std::vector<uint8_t> wrongMagic(1024, 0);
    storeLe32(wrongMagic.data(), 0x12345678);
    std::vector<uint8_t> shortFile(100, 0);
    storeLe32(shortFile.data(), CLinkDatei::kKennung);
    // A file that ends inside a page, and one whose chain leads past its
    // end, were read as far as they went without a word; they are cut
    // short. A first page that is none is damaged, not cut short.
    std::vector<uint8_t> page(1024, 0);
    storeLe32(page.data(), CLinkDatei::kKennung);
    storeLe32(&page[8], 512);
    storeLe32(&page[512], 512);
    std::vector<uint8_t> insidePage(page.begin(), page.begin() + 700);
    std::vector<uint8_t> chainOut = page;
    storeLe32(&chainOut[512 + 12], 1024);
    std::vector<uint8_t> garbagePage = page;
    storeLe32(&garbagePage[512], 0x41414141);
    const Case cases[] = {
        { "wrong identifier", wrongMagic, StoreMessageId::LinkFileDamaged, "0" },
        { "short", shortFile, StoreMessageId::LinkFileDamaged, "100" },
        { "ends inside a page", insidePage, StoreMessageId::LinkFileTruncated, "512" },
        { "chain leads out", chainOut, StoreMessageId::LinkFileTruncated, "1024" },
        { "first page of garbage", garbagePage, StoreMessageId::LinkPageMissing, "512" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectRefused(dir / "D.LNK", c.bytes, c.told, c.offset);
    }

    // A page count far beyond a page reads as the page's 20 entries.
    std::vector<uint8_t> counted = page;
    storeLe32(&counted[16], 1024);
    storeLe32(&counted[520], 0xFFFFFFFF);
    test::writeBytes(dir / "COUNT.LNK", counted);
    CLinkDatei link;
    ASSERT_EQ(link.LINKOpen(dir / "COUNT.LNK"), 1);
    EXPECT_EQ(link.entries().size(), 20u);
}

// A file whose chain cannot be followed whole is refused when it is read;
// it had been read as far as a guess went and then damaged by the next
// entry. The fuzzed file: its first page counts all entries, its end of
// pages lies far beyond the file, and its second page leads back to a page
// before the first; read as 60 entries, it held 41 in its chain after one
// was added (the new page came behind the second, whose successor the next
// reading never followed).
TEST(LinkDatei, AChainThatCannotBeFollowedIsRefused)
{
    TempDir dir;
    std::vector<uint8_t> page(1024, 0);
    storeLe32(page.data(), CLinkDatei::kKennung);
    storeLe32(&page[8], 512);
    storeLe32(&page[512], 512);
    std::vector<uint8_t> loop = page;
    storeLe32(&loop[524], 512);
    // Pages one behind the other up to slot 1: beyond the file, or a page
    // of the run that leads elsewhere than to the page after it.
    std::vector<uint8_t> runBeyond = page;
    runBeyond.resize(1536, 0);
    storeLe32(&runBeyond[16], 2048);
    storeLe32(&runBeyond[1024], 1024);
    std::vector<uint8_t> runElsewhere = runBeyond;
    runElsewhere.resize(2048, 0);
    storeLe32(&runElsewhere[1536], 1536);
    storeLe32(&runElsewhere[1024 + 12], 512);
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        StoreMessageId told;
        const char* offset;
    } cases[] = {
        { "the fuzzed file", fileBytes(std::filesystem::path(TARLON_LINK_FIXTURES) / "link-chain-loses-entries.lnk"),
            StoreMessageId::LinkEndBeyondFile, "16" },
        { "a page that leads to itself", loop, StoreMessageId::LinkPageLoop, "512" },
        { "a run of pages beyond the file", runBeyond, StoreMessageId::LinkEndBeyondFile, "16" },
        { "a run whose page leads elsewhere", runElsewhere, StoreMessageId::LinkRunBroken, "1024" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectRefused(dir / "D.LNK", c.bytes, c.told, c.offset);
    }
}

// STEP 7's own "HRS\LINKHRS.LNK": pages one behind the other up to the last
// page, which the header's bytes 16-19 name, each page counting its own
// entries without a successor; pages it no longer needs stand on a chain of
// free pages from the header's bytes 12-15, in any order, with the stale
// bytes of what stood there. Such files were refused as cut short.
std::vector<uint8_t> linkFixture(const char* name)
{
    return fileBytes(std::filesystem::path(TARLON_LINK_FIXTURES) / name);
}

struct Step7File
{
    const char* name;
    std::vector<uint32_t> counts; // entries of each page in use, in file order
    std::vector<uint32_t> freePages;
};

const Step7File kStep7Files[] = {
    { "step7-free-pages.lnk", { 3, 5, 3, 3, 2, 3, 3, 3 }, { 0x1200, 0x1400, 0x1600, 0x1800, 0x1A00, 0x1C00 } },
    { "step7-two-pages.lnk", { 3, 2 }, {} },
};

TEST(LinkDatei, Step7FilesWithFreePagesAreReadWhole)
{
    TempDir dir;
    for (const Step7File& f : kStep7Files) {
        SCOPED_TRACE(f.name);
        const auto bytes = linkFixture(f.name);
        test::writeBytes(dir / "LINKHRS.LNK", bytes);
        CLinkDatei link;
        ASSERT_EQ(link.LINKOpen(dir / "LINKHRS.LNK"), 1) << link.lastMessage().text();
        const auto pages = link.allPages();
        ASSERT_EQ(pages.size(), f.counts.size());
        size_t total = 0;
        for (size_t p = 0; p < pages.size(); ++p) {
            EXPECT_EQ(pages[p].size(), f.counts[p]) << p;
            // Each page is a program's: its first entry names the program.
            EXPECT_EQ(pages[p].front().Data[2], 0x116001u);
            EXPECT_EQ(pages[p].front().Data[3], p + 1);
            EXPECT_EQ(link.pageOf(0x116001, uint32_t(p + 1)), 512u * (p + 1));
            total += f.counts[p];
        }
        EXPECT_EQ(link.entries().size(), total);
        EXPECT_EQ(link.allEntries(), link.entries());
        // The stale entries of a free page are no entries.
        for (uint32_t free : f.freePages)
            EXPECT_TRUE(link.pageEntries(free).empty()) << free;
        EXPECT_FALSE(link.pageOf(0x144107, 5));
        // Nothing added: nothing written.
        EXPECT_EQ(link.LINKSetData(pages.back().back(), pages.back().back().Data[3]), 0);
        ASSERT_EQ(link.LINKClose(), 1);
        EXPECT_EQ(fileBytes(dir / "LINKHRS.LNK"), bytes);
    }
}

// An entry added to the last page changes that page alone; a page added
// (a new program's, or behind a full page) goes behind the last page of the
// file and becomes the last page the header names, without a successor, as
// STEP 7's pages stand; the chain of free pages and their bytes stay as
// they were. Read again, every entry is there in its order.
TEST(LinkDatei, Step7FilesKeepTheirFreePagesWhenEntriesAreAdded)
{
    TempDir dir;
    for (const Step7File& f : kStep7Files) {
        SCOPED_TRACE(f.name);
        const auto bytes = linkFixture(f.name);
        const auto path = dir / "LINKHRS.LNK";
        test::writeBytes(path, bytes);
        const uint32_t lastPage = 512u * uint32_t(f.counts.size());

        CLinkDatei link;
        ASSERT_EQ(link.LINKOpen(path), 1);
        std::vector<DataElem> expected = link.entries();
        ASSERT_TRUE(added(link, elem(0, 0, 0x112001, 9, 1), 0, expected));
        ASSERT_EQ(link.LINKClose(), 1);
        auto after = fileBytes(path);
        ASSERT_EQ(after.size(), bytes.size());
        for (size_t i = 0; i < bytes.size(); ++i) {
            if (after[i] != bytes[i]) {
                ASSERT_TRUE(i >= lastPage && i < lastPage + 512u) << i;
            }
        }
        EXPECT_EQ(loadLe32(&after[lastPage + 8]), f.counts.back() + 1);

        // A new program's page, then entries until it runs over.
        ASSERT_EQ(link.LINKOpen(path), 1);
        link.LINKStartPage();
        for (uint32_t i = 0; i < 21; ++i)
            ASSERT_TRUE(added(link, elem(0, 0, i == 0 ? 0x116001 : 0x113001, 0x1E, 2), 100 + i, expected)) << i;
        ASSERT_EQ(link.LINKClose(), 1);
        after = fileBytes(path);
        const uint32_t first = uint32_t(bytes.size());
        ASSERT_EQ(after.size(), bytes.size() + 1024u);
        EXPECT_EQ(std::vector<uint8_t>(after.begin(), after.begin() + 8), std::vector<uint8_t>(bytes.begin(), bytes.begin() + 8));
        EXPECT_EQ(loadLe32(&after[8]), 512u);
        EXPECT_EQ(loadLe32(&after[12]), loadLe32(&bytes[12])); // the first free page
        EXPECT_EQ(loadLe32(&after[16]), first + 512u); // the last page
        for (uint32_t page : { first, first + 512u }) {
            EXPECT_EQ(loadLe32(&after[page]), page);
            EXPECT_EQ(loadLe32(&after[page + 12]), 0u);
        }
        EXPECT_EQ(loadLe32(&after[first + 8]), 20u);
        EXPECT_EQ(loadLe32(&after[first + 512 + 8]), 1u);
        for (uint32_t free : f.freePages) {
            EXPECT_EQ(std::vector<uint8_t>(after.begin() + free, after.begin() + free + 512),
                std::vector<uint8_t>(bytes.begin() + free, bytes.begin() + free + 512))
                << free;
        }

        ASSERT_EQ(link.LINKOpen(path), 1);
        EXPECT_EQ(link.entries(), expected);
        EXPECT_EQ(link.allEntries(), expected);
        EXPECT_EQ(link.pageOf(0x116001, 100), first);
        link.Init();
    }
}

// The chain of free pages is checked as the chain of pages is: a loop, a
// page it leads to that the file lacks or that is none, each named by its
// byte; a file cut inside a page is told as cut short. The good file of the
// same shape is read whole beside them.
TEST(LinkDatei, Step7FilesWithABrokenFreeChainAreRefused)
{
    TempDir dir;
    const auto good = linkFixture("step7-free-pages.lnk");
    const auto with = [&](uint32_t offset, uint32_t value) {
        auto b = good;
        storeLe32(&b[offset], value);
        return b;
    };
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        StoreMessageId told;
        const char* offset;
    } cases[] = {
        { "the good file", good, StoreMessageId::None, "" },
        { "free chain in a loop", with(0x1400 + 12, 0x1800), StoreMessageId::LinkPageLoop, "6144" },
        { "free chain beyond the file", with(0x1400 + 12, 0x2000), StoreMessageId::LinkFileTruncated, "8192" },
        { "free chain between pages", with(0x1400 + 12, 0x1234), StoreMessageId::LinkPageMissing, "4660" },
        { "free chain into the header", with(12, 0x100), StoreMessageId::LinkPageMissing, "256" },
        { "free page of garbage", with(0x1A00, 0x41414141), StoreMessageId::LinkPageMissing, "6656" },
        { "cut inside a page", std::vector<uint8_t>(good.begin(), good.begin() + 7000), StoreMessageId::LinkFileTruncated,
            "6656" },
        { "first page on the free chain", with(0x1400 + 12, 0x200), StoreMessageId::LinkPageMissing, "512" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.told != StoreMessageId::None) {
            expectRefused(dir / "D.LNK", c.bytes, c.told, c.offset);
            continue;
        }
        test::writeBytes(dir / "D.LNK", c.bytes);
        CLinkDatei link;
        ASSERT_EQ(link.LINKOpen(dir / "D.LNK"), 1);
        EXPECT_EQ(link.entries().size(), 25u);
    }
}

// Every link file of the fuzz corpus that opens keeps its chain when an
// entry is added: read again, it holds the entries it had and the new one.
TEST(LinkDatei, AnAddedEntryKeepsTheChain)
{
    TempDir dir;
    for (const auto& file : std::filesystem::directory_iterator(TARLON_LINK_FIXTURES)) {
        SCOPED_TRACE(file.path().filename().string());
        std::filesystem::copy_file(file.path(), dir / "F.LNK", std::filesystem::copy_options::overwrite_existing);
        CLinkDatei link;
        if (!link.LINKOpen(dir / "F.LNK"))
            continue;
        std::vector<DataElem> expected = link.entries();
        ASSERT_TRUE(added(link, elem(1, 2, 3, 0, 5), 4, expected));
        ASSERT_EQ(link.LINKClose(), 1);
        ASSERT_EQ(link.LINKOpen(dir / "F.LNK"), 1);
        EXPECT_EQ(link.entries(), expected);
        link.Init();
    }
}

} // namespace
} // namespace tarlon::step7
