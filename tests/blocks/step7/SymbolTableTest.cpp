#include "blocks/step7/SymbolTable.h"

#include "blocks/step7/LinkDatei.h"
#include "blocks/step7/ProjectExport.h"
#include "blocks/step7/ProjectImport.h"
#include "blocks/step7/ProjectTables.h"

#include "DbaseTestSupport.h"
#include "ProjectTestSupport.h"
#include "TableColumn.h"

#include <gtest/gtest.h>

namespace tarlon::step7 {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

TEST(SymbolTable, OperandForms)
{
    struct Case
    {
        const char* operand;
        const char* german;
        const char* iec;
        long area;
        long size;
        long number;
        long bit;
        const char* dataType;
    };
    const Case cases[] = {
        { "E1.5", "E       1.5 ", "I       1.5 ", 2, 1, 1, 5, "BOOL      " },
        { "E 1.5", "E       1.5 ", "I       1.5 ", 2, 1, 1, 5, "BOOL      " },
        { "MW100", "MW    100   ", "MW    100   ", 4, 3, 100, -1, "WORD      " },
        // The block's IEC form is its data type: FB, five blanks, 12, a blank.
        { "FB12", "FB     12   ", "FB     12   ", 13, 5, 12, -1, "FB     12 " },
        { "Z3", "Z       3   ", "C       3   ", 9, 3, 3, -1, "COUNTER   " },
        { "AB7", "AB      7   ", "QB      7   ", 3, 2, 7, -1, "BYTE      " },
        { "PEW256", "PEW   256   ", "PIW   256   ", 23, 3, 256, -1, "WORD      " },
        { "DBX4.0", "DBX     4.0 ", "DBX     4.0 ", 1, 1, 4, 0, "BOOL      " },
        { "VAT1", "VAT     1   ", "VAT     1   ", 17, 5, 1, -1, "          " },
        { "db5", "DB      5   ", "DB      5   ", 5, 5, 5, -1, "DB      5 " },
        // Leading zeros push the digits over the point columns.
        { "MW010", "MW     010  ", "MW     010  ", 4, 3, 10, -1, "WORD      " },
        // A long run of zeros stays inside the 12 columns.
        { "MW0000000000000100", "MW    000000", "MW    000000", 4, 3, 100, -1, "WORD      " },
        { "XY", "XY          ", "XY          ", -1, -1, -1, -1, "          " },
        { "XY12.3", "XY12.3      ", "XY12.3      ", -1, -1, 12, 3, "          " },
        { "", "            ", "            ", -1, -1, -1, -1, "          " },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operand);
        const OperandForms f = ToIecOperand(c.operand, test::germanPrefixes());
        EXPECT_EQ(f.german, std::string(c.german).substr(0, 12));
        EXPECT_EQ(f.iec, std::string(c.iec).substr(0, 12));
        EXPECT_EQ(f.areaCode, c.area);
        EXPECT_EQ(f.sizeCode, c.size);
        EXPECT_EQ(f.number, c.number);
        EXPECT_EQ(f.bit, c.bit);
        EXPECT_EQ(f.dataType, c.dataType);
        EXPECT_EQ(ToGermanOperand(c.operand, test::germanPrefixes()), f.german);
    }
    // With English prefixes the same rows come from the English letters.
    const OperandForms english = ToIecOperand("Q2.1", test::englishPrefixes());
    EXPECT_EQ(english.german, "A       2.1 ");
    EXPECT_EQ(english.iec, "Q       2.1 ");
    EXPECT_EQ(FromProjectOperand("A       2.1 "), "A2.1");
    EXPECT_EQ(splitOperandPrefixes("ED\nEW\r\nE\n"), (std::vector<std::string> { "ED", "EW", "E" }));
}

struct SymbolProject
{
    TempDir dir;
    fs::path file = dir / "Sym.S7P";
    fs::path root = dir / "SYM";
    test::RecordingObserver observer;

    int save(const std::vector<SymbolRow>& symbols)
    {
        ExportOptions options;
        options.symbols = &symbols;
        options.operandPrefixes = test::germanPrefixes();
        ProjectProgram program;
        program.insertSorted(16, test::block(1, test::mc7Image(0x08, 1, 4, 0, 0, 1)));
        return WriteS7Project(file, program, options, observer);
    }
};

size_t liveRecords(const fs::path& table)
{
    CDBASEDatei t;
    if (!t.DBASEOpen(table))
        return 0;
    size_t n = 0;
    for (uint32_t r = 0; r < t.GetAnzDS(); ++r)
        n += t.isDeleted(r) ? 0 : 1;
    return n;
}

TEST(SymbolTable, WrittenAndReadBack)
{
    forgetProjectStates();
    SymbolProject p;
    const std::vector<SymbolRow> symbols = {
        { "E1.5", "Start", "Taster am Schrank", {} },
        { "MW100", "Zaehler \xe4", "", {} },
        // The block's IEC form is its data type: FB, five blanks, 12, a blank.
        { "FB12", "Motor", "Antrieb", {} },
    };
    ASSERT_EQ(p.save(symbols), 1);
    // On the first export the table is filed under id 1, before the link
    // file that names the container is written.
    EXPECT_EQ(liveRecords(p.root / "YDBs" / "1" / "SYMLIST.DBF"), 3u);
    EXPECT_TRUE(fs::exists(p.root / "YDBs" / "1" / "SYMLIST.MDX"));
    EXPECT_FALSE(fs::exists(p.root / "YDBs" / "1" / ".new-symlist"));

    std::vector<SymbolRow> rows;
    ASSERT_EQ(ReadS7SymbolList(p.root / "Sym.S7P", rows, p.observer), SymbolReadResult::Read);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].operand, "E1.5");
    EXPECT_EQ(rows[0].operandIec, "I1.5");
    EXPECT_EQ(rows[0].symbol, paddedText("Start", 24));
    EXPECT_EQ(rows[0].comment, paddedText("Taster am Schrank", 80));
    EXPECT_EQ(rows[1].symbol, paddedText("Zaehler \xe4", 24));

    // A second export replaces the table and keeps the directory records.
    ASSERT_EQ(p.save({ symbols[2] }), 1);
    EXPECT_EQ(liveRecords(p.root / "YDBs" / "1" / "SYMLIST.DBF"), 1u);
    EXPECT_EQ(liveRecords(p.root / "YDBs" / "SYMLISTS.DBF"), 1u);
    EXPECT_EQ(liveRecords(p.root / "YDBs" / "YLNKLIST.DBF"), 1u);
    ASSERT_EQ(ReadS7SymbolList(p.root / "Sym.S7P", rows, p.observer), SymbolReadResult::Read);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].operand, "FB12");
    EXPECT_TRUE(p.observer.messages.empty());
}

TEST(SymbolTable, EveryContainerKeepsItsOwnTable)
{
    // The table id came from the first container entry of the program links,
    // so saving a second program of the project replaced the symbol table
    // of the first one and linked both containers to it.
    forgetProjectStates();
    SymbolProject p;
    ASSERT_EQ(p.save({ { "E1.0", "Erster", "", {} } }), 1);
    ProjectState& state = projectStateFor(p.file);
    state.OfflineContainerName = "00000002";
    state.ContainerId = 2;
    ASSERT_EQ(p.save({ { "A2.0", "Zweiter", "", {} }, { "M3.0", "Dritter", "", {} } }), 1);
    EXPECT_EQ(liveRecords(p.root / "YDBs" / "1" / "SYMLIST.DBF"), 1u);
    EXPECT_EQ(liveRecords(p.root / "YDBs" / "2" / "SYMLIST.DBF"), 2u);
    EXPECT_EQ(test::column(p.root / "YDBs" / "YLNKLIST.DBF", "SOI"),
        (std::vector<std::string> { rightAligned(1, 11), rightAligned(2, 11) }));
    EXPECT_EQ(test::column(p.root / "YDBs" / "SYMLISTS.DBF", "_ID"),
        (std::vector<std::string> { rightAligned(1, 10), rightAligned(2, 10) }));
    // Saved again, each program finds its own table; so does the reader of
    // the program that the import chose.
    ASSERT_EQ(p.save({ { "A2.1", "Zweiter", "", {} } }), 1);
    EXPECT_EQ(liveRecords(p.root / "YDBs" / "1" / "SYMLIST.DBF"), 1u);
    EXPECT_EQ(liveRecords(p.root / "YDBs" / "2" / "SYMLIST.DBF"), 1u);
    forgetProjectStates();
    ProjectProgram chosen;
    p.observer.choice = 1;
    ASSERT_EQ(ImportS7Project(p.root / "Sym.S7P", chosen, p.observer), 1);
    ASSERT_EQ(p.observer.offered.size(), 2u);
    std::vector<SymbolRow> rows;
    ASSERT_EQ(ReadS7SymbolList(p.root / "Sym.S7P", rows, p.observer), SymbolReadResult::Read);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].operand, "A2.1");
    EXPECT_EQ(SymbolTableIdFor(p.root, 1), 1u);
    EXPECT_EQ(SymbolTableIdFor(p.root, 2), 2u);
}

TEST(SymbolTable, ReadResults)
{
    forgetProjectStates();
    SymbolProject p;
    std::vector<SymbolRow> rows;
    EXPECT_EQ(ReadS7SymbolList({}, rows, p.observer), SymbolReadResult::TableNotOpened);
    EXPECT_EQ(ReadS7SymbolList(p.dir / "NONE.S7P", rows, p.observer), SymbolReadResult::ProjectFileMissing);
    ASSERT_EQ(p.save({}), 1);
    EXPECT_EQ(ReadS7SymbolList(p.root / "Sym.S7P", rows, p.observer), SymbolReadResult::TableEmpty);
    fs::remove(p.root / "YDBs" / "1" / "SYMLIST.DBF");
    EXPECT_EQ(ReadS7SymbolList(p.root / "Sym.S7P", rows, p.observer), SymbolReadResult::TableNotOpened);
    fs::remove(p.root / "YDBs" / "SYMLISTS.DBF");
    EXPECT_EQ(ReadS7SymbolList(p.root / "Sym.S7P", rows, p.observer), SymbolReadResult::DirectoryNotOpened);
}

TEST(SymbolTable, DirectoryEntryCannotLeadOutOfTheProject)
{
    // The folder named in "_DBPATH" used to become part of the path as it
    // stood, so "..\" or an absolute path read a table outside the project.
    forgetProjectStates();
    SymbolProject p;
    ASSERT_EQ(p.save({ { "M1.0", "Merker", "", {} } }), 1);
    fs::create_directories(p.dir / "outside");
    fs::copy_file(p.root / "YDBs" / "1" / "SYMLIST.DBF", p.dir / "outside" / "SYMLIST.DBF");
    // Sets the directory entry and reads; whether the entry was refused.
    auto readWith = [&](const std::string& entry) {
        {
            CDBASEDatei t;
            EXPECT_EQ(t.DBASEOpen(p.root / "YDBs" / "SYMLISTS.DBF"), 1);
            t.setCurrent(0);
            t.DBASESetData(entry, fieldNumber(t, "_DBPATH"));
            t.DBASEClose();
        }
        p.observer.messages.clear();
        std::vector<SymbolRow> rows;
        EXPECT_EQ(ReadS7SymbolList(p.root / "Sym.S7P", rows, p.observer), SymbolReadResult::Read);
        EXPECT_EQ(rows.size(), 1u);
        return p.observer.has(StoreMessageId::SymbolFolderRefused);
    };
    for (const char* entry : { "..\\..\\outside", "../../outside", "/tmp", "..", ".", "C:outside", "" }) {
        SCOPED_TRACE(entry);
        EXPECT_EQ(readWith(entry), *entry != 0);
    }
    // One folder name inside "YDBs" is taken, digits or the names of older
    // STEP 7 versions.
    std::string from = "1";
    for (const char* entry : { "77", "S7-PROGR.002" }) {
        SCOPED_TRACE(entry);
        fs::create_directories(p.root / "YDBs" / entry);
        fs::rename(p.root / "YDBs" / from / "SYMLIST.DBF", p.root / "YDBs" / entry / "SYMLIST.DBF");
        from = entry;
        EXPECT_FALSE(readWith(entry));
    }
}

// The table of a program as its links name it. STEP 7 names the program's
// symbol-table object on the program's page of the program links and links
// that object (SOT 0x113001, SOI, the table's "_ID") to an object of type
// 0x144101 (TOT, TOI) in "YLNKLIST.DBF". The table was looked for through a
// link to the block container, and later the TOI of STEP 7's links was
// taken as the table's id: no table of a real project was found, or the
// table of another program.
TEST(SymbolTable, TableOfAProgramThroughItsLinks)
{
    using Page = std::vector<std::array<uint32_t, 2>>; // type, id
    using Link = std::array<long, 4>; // SOT, SOI, TOT, TOI
    struct Case
    {
        const char* name;
        std::vector<Page> pages;
        std::vector<Link> links;
        std::vector<long> listed; // "_ID"s of SYMLISTS.DBF
        std::vector<std::pair<uint32_t, uint32_t>> tables; // container, table id (0: none)
    };
    const long object = 0x113001;
    const long table = 0x144101;
    const long program = 0x144103;
    const Case cases[] = {
        { "STEP 7: the link's source is the table",
            { { { 0x116001, 1 }, { 0x113001, 5 } }, { { 0x116001, 2 }, { 0x113001, 6 } } },
            { { object, 6, table, 101 }, { object, 5, table, 100 } }, { 5, 6 }, { { 1, 5 }, { 2, 6 }, { 3, 0 } } },
        // The ids of the objects are those of other containers: only the
        // page tells which is whose.
        { "STEP 7: object ids like container ids",
            { { { 0x116001, 1 }, { 0x113001, 2 } }, { { 0x116001, 2 }, { 0x113001, 1 } } },
            { { object, 1, table, 1 }, { object, 2, table, 2 } }, { 1, 2 }, { { 1, 2 }, { 2, 1 } } },
        // The link's target is the id of another program's table.
        { "STEP 7: the target names another table", { { { 0x113001, 4 }, { 0x116001, 1 } } },
            { { object, 4, table, 9 } }, { 4, 9 }, { { 1, 4 } } },
        { "STEP 7: a target of another type", { { { 0x116001, 1 }, { 0x113001, 3 } } },
            { { object, 3, program, 1 } }, { 3 }, { { 1, 3 } } },
        { "earlier writers: from the table to the container", { { { 0x116001, 1 }, { 0x113001, 1 } } },
            { { table, 7, object, 1 } }, { 7 }, { { 1, 7 }, { 2, 0 } } },
        { "older writers: from the container to the table", { { { 0x116001, 1 }, { 0x113001, 1 } } },
            { { object, 1, table, 8 } }, { 8 }, { { 1, 8 } } },
        { "older writers, without program links", {}, { { object, 1, table, 8 } }, { 8 }, { { 1, 8 }, { 2, 0 } } },
        // A link between other objects names no table: without links the
        // table is the first one.
        { "links of other objects", {}, { { 0x112001, 3, 0x119001, 1 } }, {}, { { 1, 1 } } },
        // Our writers put the programs of a project on one page, each with
        // its container's id.
        { "two programs of ours on one page",
            { { { 0x116001, 1 }, { 0x113001, 1 }, { 0x116001, 2 }, { 0x113001, 2 } } },
            { { object, 2, table, 9 }, { object, 1, table, 8 } }, { 8, 9 }, { { 1, 8 }, { 2, 9 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        if (!c.pages.empty()) {
            fs::create_directories(dir / "HRS");
            CLinkDatei link;
            ASSERT_EQ(link.LINKOpen(dir / "HRS" / "LINKHRS.LNK"), 1);
            for (const Page& page : c.pages) {
                link.LINKStartPage();
                for (const auto& [type, id] : page) {
                    DataElem e;
                    e.Data = { 0, 0, type, 0, 0x18, 2 };
                    link.LINKSetData(e, id);
                }
            }
            ASSERT_EQ(link.LINKClose(), 1);
        }
        fs::create_directories(dir / "YDBs");
        CDBASEDatei t;
        ASSERT_EQ(createTable(t, dir / "YDBs" / "YLNKLIST.DBF", kYlnklistTable), 1);
        for (const Link& l : c.links) {
            ASSERT_EQ(t.DBASEAddData(), 1);
            ASSERT_TRUE(writeFields(t,
                { { "SOT", rightAligned(l[0], 11) }, { "SOI", rightAligned(l[1], 11) }, { "TUT", rightAligned(0, 11) },
                    { "TUI", rightAligned(0, 11) }, { "TOT", rightAligned(l[2], 11) }, { "TOI", rightAligned(l[3], 11) },
                    { "RID", rightAligned(25, 11) } }));
        }
        ASSERT_EQ(t.DBASEClose(), 1);
        ASSERT_EQ(createTable(t, dir / "YDBs" / "SYMLISTS.DBF", kSymlistsTable), 1);
        for (long id : c.listed) {
            ASSERT_EQ(t.DBASEAddData(), 1);
            ASSERT_TRUE(writeFields(t, { { "_ID", rightAligned(id, 10) } }));
        }
        ASSERT_EQ(t.DBASEClose(), 1);
        for (const auto& [container, id] : c.tables) {
            SCOPED_TRACE(container);
            EXPECT_EQ(SymbolTableIdFor(dir.path(), container), id);
        }
    }
}

TEST(SymbolTable, TableIdFromTheProgramLinks)
{
    TempDir dir;
    EXPECT_EQ(LookupHrsLink(dir.path(), 0x113001), 1u);
    fs::create_directories(dir / "HRS");
    CLinkDatei link;
    ASSERT_EQ(link.LINKOpen(dir / "HRS" / "LINKHRS.LNK"), 1);
    DataElem e;
    e.Data = { 0, 0, 0x116001, 0, 0x1E, 2 };
    link.LINKSetData(e, 1);
    e.Data = { 0, 0, 0x113001, 0, 0x18, 2 };
    link.LINKSetData(e, 9);
    ASSERT_EQ(link.LINKClose(), 1);
    EXPECT_EQ(LookupHrsLink(dir.path(), 0x113001), 9u);
    EXPECT_EQ(LookupHrsLink(dir.path(), 0x999999), 1u);
}

} // namespace
} // namespace tarlon::step7
