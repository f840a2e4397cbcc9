// Projects laid out as STEP 7 writes them (see RealProject.h): every program
// imports with its own blocks, system data and symbols, a save into such a
// project changes only what changed, and damage is told.
#include "blocks/step7/ProjectExport.h"
#include "blocks/step7/ProjectImport.h"
#include "blocks/step7/SymbolTable.h"
#include "platform/StoredPath.h"

#include "IndependentReader.h"
#include "RealProject.h"
#include "TableColumn.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace tarlon::step7 {
namespace {

namespace fs = std::filesystem;
using test::RealLinks;
using test::RealProject;
using test::rawRecords;

ProjectProgram importProgram(const RealProject& p, int choice, test::RecordingObserver& observer)
{
    forgetProjectStates();
    observer.choice = choice;
    ProjectProgram program;
    EXPECT_EQ(ImportS7Project(p.file, program, observer), 1);
    return program;
}

// What the program of the fixture must import as: its blocks by the store's
// type codes, its SDBs.
ProjectProgram expected(const test::RealProgram& p)
{
    ProjectProgram out;
    for (const test::RealBlock& b : p.blocks)
        out.insertSorted(SubBlockTypeMap(b.subType), { b.number, b.image, "Name    " });
    for (uint16_t n : p.sdbs)
        out.insertSorted(247, { n, test::sdbImage(n, uint16_t(40 + n), uint8_t(p.container * 16 + n)), {} });
    return out;
}

TEST(RealProject, EveryProgramImportsWithItsOwnBlocksSdbsAndSymbols)
{
    // Read with "BLKNUMMER", every block got number 0 and only the first of
    // each type was kept; the SDBs came from the container linked to program
    // 1, the symbols through the link read the wrong way round, and the
    // station of the second program stood on a page that was not read.
    // The symbol links of real projects: the table was looked for through
    // a link to the block container (TOI), which STEP 7 does not write, and
    // no symbol of a real project was read.
    for (RealLinks links : { RealLinks::Step7, RealLinks::Earlier, RealLinks::Older }) {
        SCOPED_TRACE(test::linksName(links));
        RealProject p(links);
        for (int n = 0; n < 2; ++n) {
            SCOPED_TRACE(n);
            test::RecordingObserver observer;
            const ProjectProgram program = importProgram(p, n, observer);
            EXPECT_TRUE(observer.messages.empty()) << observer.messages[0].text();
            EXPECT_EQ(observer.offered,
                (std::vector<std::string> { "SIMATIC 300(1)\\CPU 315-2 DP\\Prog A\\Bausteine\t(1)",
                    "SIMATIC 400(1)\\CPU 416-2\\Prog B\\Bausteine\t(2)" }));
            test::expectSamePrograms(program, expected(p.programs[size_t(n)]));

            std::vector<SymbolRow> rows;
            ASSERT_EQ(ReadS7SymbolList(p.file, rows, observer), SymbolReadResult::Read);
            const auto& symbols = p.programs[size_t(n)].symbols;
            ASSERT_EQ(rows.size(), symbols.size());
            for (size_t i = 0; i < rows.size(); ++i) {
                EXPECT_EQ(rows[i].operand, symbols[i].operand);
                EXPECT_EQ(rows[i].symbol.substr(0, symbols[i].symbol.size()), symbols[i].symbol);
                if (!symbols[i].dataType.empty()) {
                    EXPECT_EQ(rows[i].dataType, symbols[i].dataType);
                }
            }
        }
    }
}

std::string trimmed(std::string text)
{
    text.erase(std::min(text.size(), text.find_last_not_of(' ') + 1));
    text.erase(0, std::min(text.size(), text.find_first_not_of(' ')));
    return text;
}

// The symbol table of a program as STEP 7 finds it, read from the bytes of
// the files: the program's page of "HRS\LINKHRS.LNK" (the page with its
// block container's entry of type 0x116001) names its symbol-table object
// (type 0x113001); the link of "YDBs\YLNKLIST.DBF" from that object (SOT
// 0x113001, SOI) names the table's "_ID" in "YDBs\SYMLISTS.DBF", whose
// "_DBPATH" is the table's folder. Each symbol as operand ("_OPHIST"
// without blanks), symbol and comment; empty when the chain breaks.
std::vector<std::array<std::string, 3>> symbolsAsStep7FindsThem(const RealProject& p, uint32_t container)
{
    std::optional<uint32_t> object;
    for (const auto& page : test::readRawLinkPages(p.root / "HRS" / "LINKHRS.LNK")) {
        if (std::none_of(page.begin(), page.end(), [&](const auto& e) { return e[2] == 0x116001 && e[3] == container; }))
            continue;
        for (const auto& e : page) {
            if (e[2] == 0x113001)
                object = e[3];
        }
    }
    if (!object)
        return {};
    const test::RawTable links = test::readRawTable(p.root / "YDBs" / "YLNKLIST.DBF");
    std::string table;
    for (size_t r = 0; r < links.records.size(); ++r) {
        if (AtoL(links.field(r, "SOT")) == 0x113001 && AtoL(links.field(r, "SOI")) == long(*object))
            table = links.field(r, "SOI");
    }
    const test::RawTable lists = test::readRawTable(p.root / "YDBs" / "SYMLISTS.DBF");
    std::string folder;
    for (size_t r = 0; r < lists.records.size(); ++r) {
        if (!table.empty() && AtoL(lists.field(r, "_ID")) == AtoL(table))
            folder = trimmed(lists.field(r, "_DBPATH"));
    }
    if (folder.empty())
        return {};
    const test::RawTable symbols = test::readRawTable(p.root / "YDBs" / folder / "SYMLIST.DBF");
    std::vector<std::array<std::string, 3>> out;
    for (size_t r = 0; r < symbols.records.size(); ++r) {
        std::string operand = symbols.field(r, "_OPHIST");
        operand.erase(std::remove(operand.begin(), operand.end(), ' '), operand.end());
        out.push_back({ operand, trimmed(symbols.field(r, "_SKZ")), trimmed(symbols.field(r, "_COMMENT")) });
    }
    return out;
}

// Saving a program back into its own project rewrote the symbol tables of
// real programs empty (none had been read) or filed them anew beside the
// old one (a table "_ID" 1 in the folder "YDBs\1", and a second link
// record): STEP 7 went on reading the old table, and a symbol edited in the
// workbench was lost for it. Every program keeps its table and its one
// link; the symbols read again are those saved, and STEP 7's way through
// the links finds the edit.
TEST(RealProject, SymbolsSurviveASaveBackIntoTheirProject)
{
    RealProject p;
    const auto links = test::column(p.root / "YDBs" / "YLNKLIST.DBF", "SOI");
    for (int n : { 1, 0 }) {
        SCOPED_TRACE(n);
        const test::RealProgram& real = p.programs[size_t(n)];
        test::RecordingObserver observer;
        ProjectProgram program = importProgram(p, n, observer);
        std::vector<SymbolRow> symbols;
        ASSERT_EQ(ReadS7SymbolList(p.file, symbols, observer), SymbolReadResult::Read);
        ASSERT_EQ(symbols.size(), real.symbols.size());
        symbols[0].symbol = "Umbenannt";
        symbols[0].comment = "in der Werkbank bearbeitet";
        symbols.push_back({ "M99.7", "Neu", "neues Symbol", {}, {} });
        ExportOptions options;
        options.symbols = &symbols;
        options.operandPrefixes = test::germanPrefixes();
        ASSERT_EQ(WriteS7Project(p.file, program, options, observer), 1) << observer.messages[0].text();

        EXPECT_EQ(test::column(p.root / "YDBs" / "YLNKLIST.DBF", "SOI"), links);
        EXPECT_EQ(test::column(p.root / "YDBs" / "SYMLISTS.DBF", "_ID").size(), 2u);
        EXPECT_FALSE(fs::exists(p.root / "YDBs" / "1"));
        const auto found = symbolsAsStep7FindsThem(p, real.container);
        ASSERT_EQ(found.size(), symbols.size());
        EXPECT_EQ(found[0], (std::array<std::string, 3> { real.symbols[0].operand, "Umbenannt", "in der Werkbank bearbeitet" }));
        EXPECT_EQ(found.back(), (std::array<std::string, 3> { "M99.7", "Neu", "neues Symbol" }));

        importProgram(p, n, observer);
        std::vector<SymbolRow> again;
        ASSERT_EQ(ReadS7SymbolList(p.file, again, observer), SymbolReadResult::Read);
        ASSERT_EQ(again.size(), symbols.size());
        for (size_t i = 0; i < again.size(); ++i) {
            EXPECT_EQ(again[i].operand, symbols[i].operand);
            EXPECT_EQ(again[i].symbol, paddedText(symbols[i].symbol, 24));
            EXPECT_EQ(again[i].comment, paddedText(symbols[i].comment, 80));
        }
    }
    // The other program's table is untouched by the first one's save.
    test::RecordingObserver observer;
    importProgram(p, 1, observer);
    std::vector<SymbolRow> second;
    ASSERT_EQ(ReadS7SymbolList(p.file, second, observer), SymbolReadResult::Read);
    EXPECT_EQ(second.size(), p.programs[1].symbols.size() + 1);
    EXPECT_EQ(symbolsAsStep7FindsThem(p, p.programs[1].container).size(), second.size());
}

// A plant's project of 14 programs on 14 stations: the choice names each
// with its station and CPU, and each imports with its own blocks and
// symbols (the choice and the stations are read in one pass over the
// tables, not once per program).
TEST(RealProject, ProjectOfManyPrograms)
{
    RealProject p(RealLinks::Step7, 14);
    for (int n : { 0, 1, 7, 13 }) {
        SCOPED_TRACE(n);
        test::RecordingObserver observer;
        const ProjectProgram program = importProgram(p, n, observer);
        EXPECT_TRUE(observer.messages.empty());
        ASSERT_EQ(observer.offered.size(), 14u);
        EXPECT_EQ(observer.offered[13], "SIMATIC Station(14)\\CPU 14\\Prog 14\\Bausteine\t(14)");
        test::expectSamePrograms(program, expected(p.programs[size_t(n)]));
        std::vector<SymbolRow> rows;
        ASSERT_EQ(ReadS7SymbolList(p.file, rows, observer), SymbolReadResult::Read);
        ASSERT_EQ(rows.size(), p.programs[size_t(n)].symbols.size());
        EXPECT_EQ(rows[0].operand, p.programs[size_t(n)].symbols[0].operand);
    }
}

TEST(RealProject, ProgramChoiceLabelsWithoutStation)
{
    // Without the station tables the labels began with a stray "\".
    RealProject p;
    fs::remove_all(p.root / "homsave7");
    test::RecordingObserver observer;
    importProgram(p, 0, observer);
    EXPECT_EQ(observer.offered, (std::vector<std::string> { "Prog A\\Bausteine\t(1)", "Prog B\\Bausteine\t(2)" }));
}

TEST(RealProject, SavingChangesOnlyWhatChanged)
{
    // A save into a real project used to mark nearly every block record
    // deleted (the numbers read as 0) and rewrote every record it kept.
    for (RealLinks links : { RealLinks::Step7, RealLinks::Earlier, RealLinks::Older }) {
        SCOPED_TRACE(test::linksName(links));
        RealProject p(links);
        test::RecordingObserver observer;
        ProjectProgram program = importProgram(p, 0, observer);
        std::vector<SymbolRow> symbols;
        ASSERT_EQ(ReadS7SymbolList(p.file, symbols, observer), SymbolReadResult::Read);

        auto snapshot = [&](std::map<fs::path, std::vector<std::string>>& into) {
            for (const fs::path& t : p.tables())
                into[t] = rawRecords(t);
        };
        std::map<fs::path, std::vector<std::string>> before;
        snapshot(before);
        const auto otherProgram = test::fileBytes(p.container(2) / "SUBBLK.DBT");

        // FC 2 changes one byte of its code, the symbol "Level" its comment.
        symbols[1].comment = "Fuellstand";
        ProjectBlockList& fcs = program.getOrCreate(244);
        fcs.blocks[1].image[40] ^= 0x5A;
        ExportOptions options;
        options.symbols = &symbols;
        options.operandPrefixes = test::germanPrefixes();
        // The program has its page in the program links: it stays as it
        // was (entries of ours were added to the other program's page).
        const auto programLinks = test::fileBytes(p.root / "HRS" / "LINKHRS.LNK");
        ASSERT_EQ(WriteS7Project(p.file, program, options, observer), 1) << observer.messages[0].text();
        EXPECT_TRUE(observer.messages.empty()) << observer.messages[0].text();
        EXPECT_EQ(test::fileBytes(p.root / "HRS" / "LINKHRS.LNK"), programLinks);

        std::map<fs::path, std::vector<std::string>> after;
        snapshot(after);
        const fs::path subblk = p.container(1) / "SUBBLK.DBF";
        const uint32_t changed = p.subblkRecord(1, 12, 2);
        // Every table as it was (the symbol links too, in the form they
        // have), but for what changed.
        for (const auto& [table, records] : before) {
            SCOPED_TRACE(table.string());
            ASSERT_EQ(after[table].size(), records.size());
            for (size_t r = 0; r < records.size(); ++r) {
                // FC 2's record, "Level", and the counts of the program's
                // container.
                if ((table == subblk && r == changed) || (table.filename() == "BSTCNTOF.DBF" && r == 0)
                    || (table.parent_path().filename() == "8" && r == 1))
                    continue;
                EXPECT_EQ(after[table][r], records[r]) << "record " << r;
            }
        }
        // FC 2's record: only its code memo and the checksum of the old code.
        CDBASEDatei t;
        ASSERT_EQ(t.DBASEOpen(subblk), 1);
        EXPECT_FALSE(t.isDeleted(changed));
        EXPECT_EQ(t.fieldOf(changed, fieldNumber(t, "BLKLANG")), "00002");
        EXPECT_EQ(t.fieldOf(changed, fieldNumber(t, "CHECKSUM")), "    0");
        EXPECT_EQ(t.fieldOf(changed, blockNumberField(t)), "00002");
        EXPECT_EQ(std::string(t.DBASEGetFeldName(blockNumberField(t))), p.blockNumberName());
        t.DBASEClose();
        EXPECT_EQ(test::fileBytes(p.container(2) / "SUBBLK.DBT"), otherProgram);

        // The symbols keep their data types as stored.
        const auto types = test::column(p.root / "YDBs" / "8" / "SYMLIST.DBF", "_DATATYP");
        EXPECT_EQ(types, (std::vector<std::string> { "BOOL      ", "REAL      ", "FB      1 " }));
        EXPECT_EQ(test::column(p.root / "YDBs" / "8" / "SYMLIST.DBF", "_COMMENT")[1], paddedText("Fuellstand", 80));
        // And the program comes back as saved, the other one as it was.
        test::RecordingObserver again;
        test::expectSamePrograms(importProgram(p, 0, again), program);
        test::expectSamePrograms(importProgram(p, 1, again), expected(p.programs[1]));
    }
}

TEST(RealProject, DamageIsTold)
{
    struct Case
    {
        const char* what;
        void (*damage)(RealProject&);
        StoreMessageId told;
        size_t blocks; // lists of program 1 that still come in
    };
    const Case cases[] = {
        // The code of FC 1 spans two memo blocks; its record points at the
        // second. The code came in as zeros.
        { "memo pointer into a memo",
            [](RealProject& p) {
                CDBASEDatei t;
                ASSERT_EQ(t.DBASEOpen(p.container(1) / "SUBBLK.DBF"), 1);
                const uint32_t r = p.subblkRecord(1, 12, 1);
                const uint16_t f = fieldNumber(t, "MC5CODE");
                const long block = AtoL(t.fieldOf(r, f));
                t.setCurrent(r);
                ASSERT_EQ(t.DBASESetData(rightAligned(block + 1, 10), f), 1);
                ASSERT_EQ(t.DBASEClose(), 1);
            },
            StoreMessageId::MemoNotAtStart, 6 },
        // FC 2 declares more code than its memo holds; the rest came in as
        // zeros.
        { "part longer than its memo",
            [](RealProject& p) {
                CDBASEDatei t;
                ASSERT_EQ(t.DBASEOpen(p.container(1) / "SUBBLK.DBF"), 1);
                t.setCurrent(p.subblkRecord(1, 12, 2));
                ASSERT_EQ(t.DBASESetData(rightAligned(31, 11), fieldNumber(t, "MC5LEN")), 1);
                ASSERT_EQ(t.DBASEClose(), 1);
            },
            StoreMessageId::MemoShorterThanPart, 6 },
        // Without its folder the program came in empty, without a word.
        { "container folder missing", [](RealProject& p) { fs::remove_all(p.container(1)); },
            StoreMessageId::ContainerFolderMissing, 1 },
        { "link file cut short",
            [](RealProject& p) { fs::resize_file(p.root / "HRS" / "LINKHRS.LNK", 700); },
            StoreMessageId::LinkFileTruncated, 6 },
        { "link file chained past its end",
            [](RealProject& p) { fs::resize_file(p.root / "LINK.LNK", 1024); },
            StoreMessageId::LinkFileTruncated, 6 },
        { "link file of garbage", [](RealProject& p) { test::writeFile(p.root / "LINK.LNK", std::string(1536, 'x')); },
            StoreMessageId::LinkFileDamaged, 6 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RealProject p;
        c.damage(p);
        test::RecordingObserver observer;
        const ProjectProgram program = importProgram(p, 0, observer);
        EXPECT_TRUE(observer.has(c.told));
        EXPECT_EQ(program.lists.size(), c.blocks);
    }
}

// A SUBBLK record of the first container that the import refuses: its
// code length beyond every memo.
void makeUnreadable(const RealProject& p, uint32_t record)
{
    CDBASEDatei t;
    ASSERT_EQ(t.DBASEOpen(p.container(1) / "SUBBLK.DBF"), 1);
    t.setCurrent(record);
    ASSERT_EQ(t.DBASESetData(rightAligned(999999, 11), fieldNumber(t, "MC5LEN")), 1);
    ASSERT_EQ(t.DBASEClose(), 1);
}

TEST(RealProject, RecordsTheImportCouldNotReadSurviveTheSave)
{
    // A block the import refused is not the program's to remove: its record
    // stays as it is.
    RealProject p;
    const uint32_t r = p.subblkRecord(1, 12, 1);
    makeUnreadable(p, r);
    const auto before = rawRecords(p.container(1) / "SUBBLK.DBF");
    const auto blockRecords = rawRecords(p.container(1) / "BAUSTEIN.DBF");
    test::RecordingObserver observer;
    const ProjectProgram program = importProgram(p, 0, observer);
    EXPECT_TRUE(observer.has(StoreMessageId::SubblkLengths));
    ASSERT_EQ(WriteS7Project(p.file, program, {}, observer), 1);
    EXPECT_EQ(rawRecords(p.container(1) / "SUBBLK.DBF"), before);
    EXPECT_EQ(rawRecords(p.container(1) / "BAUSTEIN.DBF"), blockRecords);
}

TEST(RealProject, ASubBlockTheImportCouldNotReadStaysInItsBlocksList)
{
    // OB 1's comment cannot be read; a pre-header added to OB 1 rewrites the
    // list of its sub-blocks, which left the comment out (its record stayed
    // in the table, but STEP 7 no longer found it through its block).
    RealProject p;
    const uint32_t comment = p.subblkRecord(1, 17, 1);
    makeUnreadable(p, comment);
    test::RecordingObserver observer;
    ProjectProgram program = importProgram(p, 0, observer);
    program.insertSorted(243, { 1, test::mc7Image(0x03, 1, 6, 0, 0, 50), {} });
    ASSERT_EQ(WriteS7Project(p.file, program, {}, observer), 1);
    CDBASEDatei bst;
    ASSERT_EQ(bst.DBASEOpen(p.container(1) / "BAUSTEIN.DBF"), 1);
    std::vector<std::pair<uint32_t, uint32_t>> pairs;
    for (uint32_t r = 0; r < bst.GetAnzDS(); ++r) {
        if (bst.isDeleted(r) || bst.fieldOf(r, fieldNumber(bst, "TYP")) != "00008")
            continue;
        std::vector<uint8_t> memo;
        bst.MemoCopyData(memo, uint32_t(AtoL(bst.fieldOf(r, fieldNumber(bst, "SUBBLOCKS")))));
        for (size_t i = 0; i + 8 <= memo.size(); i += 8)
            pairs.emplace_back(loadLe32(&memo[i]), loadLe32(&memo[i + 4]));
    }
    ASSERT_EQ(pairs.size(), 3u);
    EXPECT_EQ(pairs[0].first, 3u);
    EXPECT_EQ(pairs[1], std::make_pair(17u, comment + 1));
    EXPECT_EQ(pairs[2], std::make_pair(8u, p.subblkRecord(1, 8, 1) + 1));
}

// The bytes of a SUBBLK record of the first container, for overwriting.
struct SubblkBytes
{
    fs::path path;
    std::vector<uint8_t> bytes;
    uint32_t records = 0;
    uint16_t headerLength = 0;
    uint16_t recordLength = 0;

    explicit SubblkBytes(const RealProject& p)
        : path(p.container(1) / "SUBBLK.DBF")
        , bytes(test::fileBytes(path))
        , records(loadLe32(&bytes[4]))
        , headerLength(loadLe16(&bytes[8]))
        , recordLength(loadLe16(&bytes[10]))
    {
    }
    uint8_t* record(uint32_t r) { return &bytes[headerLength + size_t(r) * recordLength]; }
    // The bytes of a field of a record, by its place in the field list.
    uint8_t* field(uint32_t r, size_t f)
    {
        size_t at = 1;
        for (size_t i = 0; i < f; ++i)
            at += bytes[32 + 32 * i + 16];
        return record(r) + at;
    }
};

// A real project's SUBBLK.DBF had its records after the first third
// overwritten with random bytes: 5 of 26 blocks came in, two of the damaged
// records were told as "OB 0" and the others dropped without a word. Every
// record that cannot be read is told by its number, the blocks of the
// records before it come in, and a save keeps the damaged records as they
// are. The good copy beside it is read whole.
TEST(RealProject, EveryOverwrittenSubblkRecordIsTold)
{
    {
        RealProject good;
        test::RecordingObserver observer;
        test::expectSamePrograms(importProgram(good, 0, observer), expected(good.programs[0]));
        EXPECT_TRUE(observer.messages.empty());
    }
    RealProject p;
    SubblkBytes t(p);
    const uint32_t kept = t.records / 3;
    ASSERT_GE(t.records - kept, 5u);
    std::mt19937 random(63);
    for (uint32_t r = kept; r < t.records; ++r) {
        for (uint16_t i = 0; i < t.recordLength; ++i)
            t.record(r)[i] = uint8_t(random());
    }
    test::writeBytes(t.path, t.bytes);

    test::RecordingObserver observer;
    const ProjectProgram program = importProgram(p, 0, observer);
    std::vector<std::string> told;
    for (const StoreMessage& m : observer.messages) {
        ASSERT_TRUE(m.id == StoreMessageId::RecordFlagDamaged || m.id == StoreMessageId::RecordFieldDamaged) << m.text();
        EXPECT_EQ(m.args[0], platform::toStoredPath(t.path));
        told.push_back(m.args[1]);
    }
    std::vector<std::string> damaged;
    for (uint32_t r = kept; r < t.records; ++r)
        damaged.push_back(std::to_string(r + 1));
    EXPECT_EQ(told, damaged);
    // The record of OB 1 stands before them (behind a sub-block of a type
    // the store does not take).
    ASSERT_EQ(p.subblkRecord(1, 8, 1), kept - 1);
    ProjectProgram ob1 = expected(p.programs[0]);
    std::erase_if(ob1.lists, [](const ProjectBlockList& l) { return l.type != SubBlockTypeMap(8) && l.type != 247; });
    test::expectSamePrograms(program, ob1);

    ASSERT_EQ(WriteS7Project(p.file, program, {}, observer), 1);
    const auto after = test::fileBytes(t.path);
    for (uint32_t r = kept; r < t.records; ++r) {
        const auto at = long(t.headerLength) + long(r) * t.recordLength;
        EXPECT_TRUE(std::equal(t.bytes.begin() + at, t.bytes.begin() + at + t.recordLength, after.begin() + at)) << r;
    }
}

// Each kind of damage to one record, told with the record's number and
// its block where that can still be read; the other blocks come in.
TEST(RealProject, ADamagedSubblkRecordIsToldWithWhatIsWrong)
{
    const struct {
        const char* what;
        size_t field; // 0: the record's flag, else the field's place + 1
        const char* bytes;
        StoreMessageId told;
        std::vector<std::string> args; // behind the table's name
    } cases[] = {
        { "flag", 0, "\x07", StoreMessageId::RecordFlagDamaged, { "3" } },
        { "type", 3, "0x0C0", StoreMessageId::RecordFieldDamaged, { "3", "SUBBLKTYP" } },
        { "number", 4, "\xFF\x31", StoreMessageId::RecordFieldDamaged, { "3", "BLKNUMBER" } },
        { "code length", 8, "   6OO", StoreMessageId::BlockFieldDamaged, { "FC 1", "3", "MC5LEN" } },
        { "memo", 23, "\x01\x02\x03\x04", StoreMessageId::BlockFieldDamaged, { "FC 1", "3", "MC5CODE" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RealProject p;
        SubblkBytes t(p);
        const uint32_t r = p.subblkRecord(1, 12, 1);
        ASSERT_EQ(r, 2u);
        uint8_t* at = c.field == 0 ? t.record(r) : t.field(r, c.field - 1);
        std::copy_n(c.bytes, std::strlen(c.bytes), at);
        test::writeBytes(t.path, t.bytes);
        test::RecordingObserver observer;
        ProjectProgram program = importProgram(p, 0, observer);
        ASSERT_EQ(observer.messages.size(), 1u);
        const StoreMessage& m = observer.messages[0];
        EXPECT_EQ(m.id, c.told);
        std::vector<std::string> args = m.args;
        args.erase(args.begin() + (c.told == StoreMessageId::BlockFieldDamaged ? 1 : 0));
        EXPECT_EQ(args, c.args);
        // The other blocks are there, FC 1 alone is not.
        ProjectProgram others = expected(p.programs[0]);
        auto& fcs = others.getOrCreate(SubBlockTypeMap(12)).blocks;
        fcs.erase(fcs.begin());
        test::expectSamePrograms(program, others);
    }
}

// The options of a save with symbols, their operands in German.
ExportOptions withSymbols(const std::vector<SymbolRow>& symbols)
{
    ExportOptions options;
    options.symbols = &symbols;
    options.operandPrefixes = test::germanPrefixes();
    return options;
}

// A third program with OB 1, to be saved into the project in the block
// container "00000003".
ProjectProgram thirdProgram(const RealProject& p)
{
    forgetProjectStates();
    ProjectState& state = projectStateFor(p.file);
    state.OfflineContainerName = "00000003";
    state.ContainerId = 3;
    ProjectProgram third;
    third.insertSorted(16, { 1, test::mc7Image(0x08, 1, 8, 0, 0, 40), {} });
    return third;
}

TEST(RealProject, NewProgramGetsContainersOfItsOwn)
{
    // A program saved into the project beside the others gets a system-data
    // container of its own and a symbol table of its own; the others keep
    // theirs.
    RealProject p;
    const auto sdb1 = test::fileBytes(p.sdbFolder(1) / "LIST" / "00000001.DBF");
    const auto sdb2 = test::fileBytes(p.sdbFolder(2) / "LIST" / "00000002.DBF");
    ProjectProgram third = thirdProgram(p);
    third.insertSorted(247, { 0, test::sdbImage(0, 30, 41), {} });
    const ProjectState& state = projectStateFor(p.file);
    const std::vector<SymbolRow> symbols = { { "M1.0", "Third", "", {}, {} } };
    test::RecordingObserver observer;
    ASSERT_EQ(WriteS7Project(p.file, third, withSymbols(symbols), observer), 1);
    EXPECT_EQ(state.SdbContainerName, "00000003");
    EXPECT_EQ(test::fileBytes(p.sdbFolder(1) / "LIST" / "00000001.DBF"), sdb1);
    EXPECT_EQ(test::fileBytes(p.sdbFolder(2) / "LIST" / "00000002.DBF"), sdb2);
    const uint32_t table = SymbolTableIdFor(p.root, 3);
    EXPECT_NE(table, 7u);
    EXPECT_NE(table, 8u);
    EXPECT_EQ(SymbolTableIdFor(p.root, 1), 8u);
    EXPECT_EQ(SymbolTableIdFor(p.root, 2), 7u);
    // The new link has STEP 7's form: the symbol-table object to the
    // project's object of type 0x144101.
    const fs::path ylnk = p.root / "YDBs" / "YLNKLIST.DBF";
    EXPECT_EQ(test::column(ylnk, "SOT").back(), rightAligned(kTypeOfflineContainer, 11));
    EXPECT_EQ(test::column(ylnk, "SOI").back(), rightAligned(table, 11));
    EXPECT_EQ(test::column(ylnk, "TOT").back(), rightAligned(kTypeSymbolTable, 11));
    EXPECT_EQ(test::column(ylnk, "TOI").back(), rightAligned(kSymbolRootId, 11));
    EXPECT_EQ(test::column(p.root / "YDBs" / std::to_string(table) / "SYMLIST.DBF", "_SKZ").size(), 1u);
    // The program's links name it and its own system-data container.
    CLinkDatei links;
    ASSERT_EQ(links.LINKOpen(p.container(3) / "LINKS.LNK"), 1);
    EXPECT_EQ(links.entries().at(0).Data[1], 3u);
    EXPECT_EQ(links.entries().at(0).Data[3], 3u);
    ASSERT_EQ(links.LINKOpen(p.root / "HRS" / "LINKHRS.LNK"), 1);
    const auto hrs = links.allEntries();
    EXPECT_TRUE(std::any_of(hrs.begin(), hrs.end(), [](const DataElem& e) { return e.Data[2] == kTypeProgram && e.Data[3] == 3; }));
    // On a page of its own: the pages of the other programs stay as they
    // were (its entries went onto the second program's page, which then
    // named two symbol-table objects).
    const auto pages = links.allPages();
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[1].size(), 2u);
    EXPECT_EQ(pages[2].at(0).Data[2], kTypeProgram);
    EXPECT_EQ(programPage(links, 2).symbolObject, std::optional<uint32_t>(7));
    EXPECT_EQ(programPage(links, 3).symbolObject, std::optional<uint32_t>(table));
    // Its resource record leads to that page.
    const uint32_t pageAt = links.pageOf(kTypeProgram, 3).value_or(0);
    EXPECT_EQ(pageAt, 1536u);
    EXPECT_EQ(test::column(p.root / "HRS" / "S7RESOFF.DBF", "ID").back(), rightAligned(3, 11));
    EXPECT_EQ(test::column(p.root / "HRS" / "S7RESOFF.DBF", "RSRVD4_L").back(), rightAligned(pageAt, 11));
    // The other programs still import as they were.
    test::RecordingObserver again;
    test::expectSamePrograms(importProgram(p, 0, again), expected(p.programs[0]));
    test::expectSamePrograms(importProgram(p, 1, again), expected(p.programs[1]));
}

// A new program's symbols, linked as STEP 7 links them, are read again,
// saved back with one more and read again whole; the save back adds no
// link and no directory record.
TEST(RealProject, NewProgramsSymbolsAreFoundAgainAfterASaveBack)
{
    RealProject p;
    const ProjectProgram third = thirdProgram(p);
    std::vector<SymbolRow> symbols = { { "M1.0", "Third", "drittes Programm", {}, {} }, { "EW4", "Level", "", {}, {} },
        { "FC7", "Mixer", "Mischer", {}, {} } };
    ExportOptions options;
    options.symbols = &symbols;
    options.operandPrefixes = test::germanPrefixes();
    test::RecordingObserver observer;
    ASSERT_EQ(WriteS7Project(p.file, third, options, observer), 1);
    const fs::path ylnk = p.root / "YDBs" / "YLNKLIST.DBF";
    const auto links = test::column(ylnk, "SOI");
    const auto tables = test::column(p.root / "YDBs" / "SYMLISTS.DBF", "_ID");
    ASSERT_EQ(links.size(), 3u);

    auto readBack = [&](const std::vector<SymbolRow>& want) {
        test::RecordingObserver reader;
        ProjectProgram program = importProgram(p, 2, reader);
        EXPECT_EQ(reader.offered.size(), 3u);
        std::vector<SymbolRow> rows;
        EXPECT_EQ(ReadS7SymbolList(p.file, rows, reader), SymbolReadResult::Read);
        EXPECT_EQ(rows.size(), want.size());
        for (size_t i = 0; i < std::min(rows.size(), want.size()); ++i) {
            EXPECT_EQ(rows[i].operand, want[i].operand);
            EXPECT_EQ(rows[i].symbol, paddedText(want[i].symbol, 24));
            EXPECT_EQ(rows[i].comment, paddedText(want[i].comment, 80));
        }
        return rows;
    };
    std::vector<SymbolRow> rows = readBack(symbols);
    rows.push_back({ "A2.1", "Valve", "Ventil", {}, {} });
    ProjectProgram program = importProgram(p, 2, observer);
    options.symbols = &rows;
    ASSERT_EQ(WriteS7Project(p.file, program, options, observer), 1);
    EXPECT_EQ(test::column(ylnk, "SOI"), links);
    EXPECT_EQ(test::column(p.root / "YDBs" / "SYMLISTS.DBF", "_ID"), tables);
    symbols.push_back(rows.back());
    readBack(symbols);
    // The programs of the project keep their own tables.
    test::RecordingObserver other;
    importProgram(p, 0, other);
    std::vector<SymbolRow> first;
    ASSERT_EQ(ReadS7SymbolList(p.file, first, other), SymbolReadResult::Read);
    EXPECT_EQ(first.size(), p.programs[0].symbols.size());
}

// Lays "HRS\LINKHRS.LNK" out as STEP 7 leaves it once programs were
// deleted: the programs' pages one behind the other without successors, the
// header's bytes 16-19 naming the last page of the file, and behind them
// free pages chained from bytes 12-15 out of order, still holding the
// entries of a program that stood there.
void withFreeLinkPages(const RealProject& p)
{
    const fs::path path = p.root / "HRS" / "LINKHRS.LNK";
    auto b = test::fileBytes(path);
    for (size_t at = 512; at < b.size(); at += 512)
        storeLe32(&b[at + 12], 0);
    const uint32_t end = uint32_t(b.size());
    b.resize(b.size() + 3 * 512, 0);
    const uint32_t chain[] = { end + 1024, end, end + 512 };
    for (size_t i = 0; i < 3; ++i) {
        const uint32_t at = chain[i];
        storeLe32(&b[at], at);
        storeLe32(&b[at + 12], i + 1 < 3 ? chain[i + 1] : 0);
        storeLe32(&b[at + 16 + 8], kTypeProgram);
        storeLe32(&b[at + 16 + 12], 90 + uint32_t(i));
        storeLe32(&b[at + 16 + 24 + 8], kTypeOfflineContainer);
        storeLe32(&b[at + 16 + 24 + 12], 90 + uint32_t(i));
    }
    storeLe32(&b[12], chain[0]);
    storeLe32(&b[16], uint32_t(b.size()) - 512);
    test::writeBytes(path, b);
}

// A project whose program links have free pages, as four of the real
// projects have: the link file was refused as cut short, so that no program
// found its symbol table, a save into the project was refused and the
// hardware configuration found no program for its stations. Every program
// is found again with its symbols, a save lands, and a new program gets a
// page of its own behind the last page, the free pages left as they were.
TEST(RealProject, ProgramLinksWithFreePages)
{
    RealProject p;
    withFreeLinkPages(p);
    const fs::path hrs = p.root / "HRS" / "LINKHRS.LNK";
    const auto before = test::fileBytes(hrs);

    // The way the hardware configuration goes: each resource record leads
    // to its program's page; the stale program entries of a free page lead
    // nowhere.
    const auto programOf = [&](uint32_t container) -> std::optional<uint32_t> {
        const auto ids = test::column(p.root / "HRS" / "S7RESOFF.DBF", "ID");
        const auto pages = test::column(p.root / "HRS" / "S7RESOFF.DBF", "RSRVD4_L");
        CLinkDatei links;
        EXPECT_TRUE(openProgramLinks(p.root, links)) << links.lastMessage().text();
        EXPECT_FALSE(links.pageOf(kTypeProgram, 90));
        for (size_t r = 0; r < ids.size(); ++r) {
            if (AtoL(ids[r]) != long(container))
                continue;
            for (const DataElem& e : links.pageEntries(uint64_t(AtoL(pages[r])))) {
                if (e.Data[2] == kTypeProgram)
                    return e.Data[3];
            }
        }
        return std::nullopt;
    };
    for (const test::RealProgram& real : p.programs)
        EXPECT_EQ(programOf(real.container), std::optional<uint32_t>(real.container));

    for (int n : { 0, 1 }) {
        SCOPED_TRACE(n);
        const test::RealProgram& real = p.programs[size_t(n)];
        test::RecordingObserver observer;
        ProjectProgram program = importProgram(p, n, observer);
        EXPECT_TRUE(observer.messages.empty()) << observer.messages[0].text();
        test::expectSamePrograms(program, expected(real));
        std::vector<SymbolRow> symbols;
        ASSERT_EQ(ReadS7SymbolList(p.file, symbols, observer), SymbolReadResult::Read);
        ASSERT_EQ(symbols.size(), real.symbols.size());
        symbols[0].symbol = "Umbenannt";
        ASSERT_EQ(WriteS7Project(p.file, program, withSymbols(symbols), observer), 1);
        EXPECT_TRUE(observer.messages.empty()) << observer.messages[0].text();
        const auto found = symbolsAsStep7FindsThem(p, real.container);
        ASSERT_EQ(found.size(), symbols.size());
        EXPECT_EQ(found[0][1], "Umbenannt");
    }
    EXPECT_EQ(test::fileBytes(hrs), before);

    ProjectProgram third = thirdProgram(p);
    const std::vector<SymbolRow> symbols = { { "M1.0", "Third", "", {}, {} } };
    test::RecordingObserver observer;
    ASSERT_EQ(WriteS7Project(p.file, third, withSymbols(symbols), observer), 1);
    EXPECT_TRUE(observer.messages.empty()) << observer.messages[0].text();
    const auto after = test::fileBytes(hrs);
    ASSERT_EQ(after.size(), before.size() + 512);
    EXPECT_EQ(std::vector<uint8_t>(after.begin(), after.begin() + 16), std::vector<uint8_t>(before.begin(), before.begin() + 16));
    EXPECT_EQ(loadLe32(&after[16]), uint32_t(before.size()));
    EXPECT_EQ(std::vector<uint8_t>(after.begin() + 512, after.begin() + long(before.size())),
        std::vector<uint8_t>(before.begin() + 512, before.end()));
    EXPECT_EQ(programOf(3), std::optional<uint32_t>(3));
    EXPECT_EQ(symbolsAsStep7FindsThem(p, 3).size(), 1u);
    for (int n : { 0, 1, 2 }) {
        test::RecordingObserver again;
        importProgram(p, n, again);
        EXPECT_TRUE(again.messages.empty()) << n;
        std::vector<SymbolRow> rows;
        ASSERT_EQ(ReadS7SymbolList(p.file, rows, again), SymbolReadResult::Read);
        EXPECT_EQ(rows.size(), n < 2 ? p.programs[size_t(n)].symbols.size() : 1u) << n;
    }
}

TEST(RealProject, IndependentReaderSeesTheFixtureAndOurSave)
{
    if (!test::independentReaderAvailable())
        GTEST_SKIP() << "python3-dbfread is not installed";
    RealProject p;
    std::string error;
    EXPECT_EQ(test::dumpWithIndependentReader(p.tables(), error), test::dumpWithEngine(p.tables()));
    ASSERT_TRUE(error.empty()) << error;
    test::RecordingObserver observer;
    ProjectProgram program = importProgram(p, 1, observer);
    program.getOrCreate(244).blocks[0].image[40] ^= 0x11;
    program.insertSorted(8, { 3, test::mc7Image(0x0E, 3, 20, 6, 0, 50), "NEW" });
    ASSERT_EQ(WriteS7Project(p.file, program, {}, observer), 1);
    EXPECT_EQ(test::dumpWithIndependentReader(p.tables(), error), test::dumpWithEngine(p.tables()));
    ASSERT_TRUE(error.empty()) << error;
    // The independent reader finds the new block by its number.
    const std::string dump = test::dumpWithIndependentReader({ p.container(2) / "SUBBLK.DBF" }, error);
    EXPECT_NE(dump.find("BLKNUMBER=S:" + std::string("3030303033")), std::string::npos);
}

} // namespace
} // namespace tarlon::step7
