// A station saved into a STEP 7 project that holds programs changes the
// station's own system data and nothing else. Before, every save wrote the
// project anew as a project of one station: OB 1 (214 bytes) came back as
// an empty one of 108, the block container "Blocks" was renamed
// "Bausteine", the project file was replaced, and SDB 0 and SDB 1 went to
// the system data of program 1 whatever program the station's CPU holds.

#include "tessik/app/Placement.h"
#include "tessik/app/TessikDoc.h"
#include "tessik/app/TessikIds.h"

#include "blocks/step7/ProjectImport.h"
#include "blocks/step7/SymbolTable.h"
#include "tessik/model/SdbImage.h"
#include "platform/ResourcePack.h"
#include "tessik/model/PrintFile.h"
#include "tessik/model/StationProject.h"
#include "tessik/model/StationTables.h"

#include "blocks/step7/IndependentReader.h"
#include "blocks/step7/RealProject.h"
#include "support/ProjectFiles.h"
#include "support/RealStations.h"
#include "support/StationPerson.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <map>
#include <set>
#include <tuple>

namespace tarlon::tessik {
namespace {

namespace fs = std::filesystem;
// The memo of a block of a dBASE IV memo file, read from its bytes: the
// block size at byte 20, at the block 0xFFFF0800 and the length with the
// 8 bytes of its head.
std::vector<uint8_t> rawMemo(const fs::path& dbt, std::string_view blockText)
{
    const std::vector<uint8_t> b = test::fileBytes(dbt);
    const long block = std::atol(std::string(blockText).c_str());
    if (block <= 0 || b.size() < 22)
        return {};
    const size_t at = size_t(block) * loadLe16(&b[20]);
    if (at + 8 > b.size() || loadLe32(&b[at]) != 0x0008FFFF)
        return {};
    const size_t length = loadLe32(&b[at + 4]) - 8;
    if (at + 8 + length > b.size())
        return {};
    return {b.begin() + std::ptrdiff_t(at + 8), b.begin() + std::ptrdiff_t(at + 8 + length)};
}

// The blocks of a container read from the bytes of its tables, with no
// engine of ours: each sub-block by type and number, its code, interface
// and additional part; the block list's records as stored.
std::map<std::string, std::vector<uint8_t>> rawBlocks(const fs::path& container)
{
    std::map<std::string, std::vector<uint8_t>> blocks;
    const fs::path subblk = platform::resolveComponent(container, "SUBBLK.DBF");
    const test::RawTable t = test::readRawTable(subblk);
    const std::string number = t.field(0, "BLKNUMBER").empty() ? "BLKNUMMER" : "BLKNUMBER";
    for (size_t r = 0; r < t.records.size(); ++r) {
        std::vector<uint8_t> parts;
        for (const char* memo : {"MC5CODE", "SSBPART", "ADDINFO"}) {
            const std::vector<uint8_t> part = rawMemo(fs::path(subblk).replace_extension(".DBT"), t.field(r, memo));
            parts.insert(parts.end(), part.begin(), part.end());
        }
        blocks[t.field(r, "SUBBLKTYP") + " " + t.field(r, number)] = std::move(parts);
    }
    const test::RawTable list = test::readRawTable(platform::resolveComponent(container, "BAUSTEIN.DBF"));
    for (size_t r = 0; r < list.records.size(); ++r) {
        std::string record;
        for (const std::string& f : list.records[r])
            record += f + "|";
        blocks["list " + std::to_string(r)] = std::vector<uint8_t>(record.begin(), record.end());
    }
    return blocks;
}

// What the project holds besides the station, read through the store and
// through the tables' bytes: every program's blocks (its system data
// apart from those of `station`), the programs as the store offers them
// (station, CPU, program, container name), their symbols; the containers'
// names, blocks and symbol tables as stored.
struct Held
{
    std::vector<std::string> offered;
    std::vector<step7::ProjectProgram> programs;
    std::vector<std::vector<step7::SymbolRow>> symbols;
    std::vector<std::string> containerNames;
    std::vector<std::map<std::string, std::vector<uint8_t>>> blocks;
    std::vector<std::vector<std::vector<std::string>>> symbolTables;
};

Held heldBesides(const test::RealProject& p, uint16_t stationProgram)
{
    Held held;
    for (int n = 0; n < int(p.programs.size()); ++n) {
        step7::forgetProjectStates();
        test::RecordingObserver observer;
        observer.choice = n;
        step7::ProjectProgram program;
        EXPECT_EQ(step7::ImportS7Project(p.file, program, observer), 1);
        for (const auto& m : observer.messages)
            ADD_FAILURE() << m.text();
        if (p.programs[size_t(n)].container == stationProgram) {
            for (step7::ProjectBlockList& list : program.lists) {
                if (list.type == 247)
                    list.blocks.clear();
            }
        }
        held.offered = observer.offered;
        held.programs.push_back(std::move(program));
        std::vector<step7::SymbolRow> rows;
        EXPECT_EQ(step7::ReadS7SymbolList(p.file, rows, observer), step7::SymbolReadResult::Read);
        held.symbols.push_back(std::move(rows));
        held.blocks.push_back(rawBlocks(p.container(p.programs[size_t(n)].container)));
        held.symbolTables.push_back(
            test::readRawTable(p.root / "YDBs" / p.programs[size_t(n)].symbolFolder / "SYMLIST.DBF").records);
    }
    const test::RawTable containers = test::readRawTable(p.root / "ombstx" / "offline" / "BSTCNTOF.DBF");
    for (size_t r = 0; r < containers.records.size(); ++r)
        held.containerNames.push_back(containers.field(r, "NAME"));
    return held;
}

void expectSame(const Held& a, const Held& b)
{
    EXPECT_EQ(a.offered, b.offered);
    ASSERT_EQ(a.programs.size(), b.programs.size());
    for (size_t n = 0; n < a.programs.size(); ++n) {
        SCOPED_TRACE(n);
        test::expectSamePrograms(a.programs[n], b.programs[n]);
        ASSERT_EQ(a.symbols[n].size(), b.symbols[n].size());
        for (size_t i = 0; i < a.symbols[n].size(); ++i) {
            EXPECT_EQ(a.symbols[n][i].operand, b.symbols[n][i].operand);
            EXPECT_EQ(a.symbols[n][i].symbol, b.symbols[n][i].symbol);
            EXPECT_EQ(a.symbols[n][i].dataType, b.symbols[n][i].dataType);
            EXPECT_EQ(a.symbols[n][i].comment, b.symbols[n][i].comment);
        }
        EXPECT_EQ(a.blocks[n], b.blocks[n]);
        EXPECT_EQ(a.symbolTables[n], b.symbolTables[n]);
    }
    EXPECT_EQ(a.containerNames, b.containerNames);
}

TEST(StationSave, IntoAProjectWithProgramsOnlyTheStationsSystemDataChange)
{
    using namespace real;
    // Two programs with blocks and symbols; the station's CPU holds the
    // first, whose system data lie in container 2 (container 1 is the
    // second program's). The first block container is named "Blocks".
    test::RealProject p;
    const fs::path containers = p.root / "ombstx" / "offline" / "BSTCNTOF.DBF";
    std::vector<uint8_t> table = test::fileBytes(containers);
    const std::string german = "Bausteine";
    const auto at = std::search(table.begin(), table.end(), german.begin(), german.end());
    ASSERT_NE(at, table.end());
    std::copy_n("Blocks   ", 9, at);
    test::writeBytes(containers, table);
    fs::remove_all(p.root / "homsave7");
    Project hw(p.root);
    rail(hw, 1, "SIMATIC 300(1)", 2);
    hw.object("s7hk30ax", 3, Ps307, "PS 307 5A", 2, Rail, 1);
    hw.object("s7hk31ax", 4, Cpu315, "CPU 315-2 DP", 2, Rail, 2);
    hw.object("s7hk32ax", 5, Di16, "Endlagen", 2, Rail, 4);
    hw.object("s7hk32bx", 6, Do16, "Ventile", 2, Rail, 5);
    hw.memo("s7hk32bx", 6, Project::AddressAttribute, addressRecord(4, 2));
    hw.holdsProgram("s7hk31ax", 4, Cpu315, 1);
    hw.writeHardware();
    const uint32_t cpuId = 0x03465231;
    const Bytes sdb0 = real::sdb0(cpuBlocks(2), S7300, cpuEntries(2, Cpu315), cpuId);
    const Bytes sdb1 = real::sdb1(joined({ioEntry(0x7FFF, 2, 0, false, 0x00C0), ioEntry(0, 4, 2, false, 0x9FC2),
                                      ioEntry(4, 5, 2, true, 0xAFD0)}),
        joined({rackEntry(0x52, 0, Rail), rackEntry(0x156, 0, 0), rackEntry(0x4D, 1, Ps307), rackEntry(0x4D, 2, Cpu315),
            rackEntry(0x4D, 4, Di16), rackEntry(0x4D, 5, Do16)}),
        cpuId);
    const fs::path system = p.sdbFolder(2);
    test::writeBytes(system / "00000001.PG", sdb0);
    test::writeBytes(system / "00000002.PG", sdb1);
    const Held before = heldBesides(p, 1);
    const Files unsaved = filesOf(p.root);

    StationPerson person;
    CTessikDoc doc(&stationCatalogue());
    ASSERT_TRUE(doc.OnOpenDocument(p.file.string())) << testing::PrintToString(person.failures);
    EXPECT_TRUE(person.told.empty()) << testing::PrintToString(person.told);
    EXPECT_EQ(doc.m_ToolBoxReadAndSave.m_ulProgram, 1u);
    ASSERT_TRUE(doc.rack(0)->module(5));

    // Saved as it was read: not a byte of the project changes, its system
    // data included.
    ASSERT_TRUE(doc.OnSaveDocument(p.file.string())) << testing::PrintToString(person.failures);
    for (const auto& [path, bytes] : filesOf(p.root))
        EXPECT_TRUE(bytes == (unsaved.count(path) ? unsaved.at(path) : std::vector<uint8_t>{})) << path;
    EXPECT_EQ(filesOf(p.root).size(), unsaved.size());

    // A module added: SDB 1 of the station's own program gets its rack entry
    // and its addresses; SDB 0 (STEP 7's, listing the CPU) stays; the rest
    // of the project does not change.
    StationEditor editor(doc, person, [] { return nullptr; });
    ASSERT_EQ(editor.PlaceInSlot(0, 6, *stationCatalogue().FindKatalogHWCode(Di16)), 1);
    ASSERT_TRUE(doc.OnSaveDocument(p.file.string())) << testing::PrintToString(person.failures);
    const std::set<fs::path> changing = {system / "00000002.PG", system / "LIST" / "00000002.DBF",
        system / "LIST" / "00000002.MDX"};
    const Files saved = filesOf(p.root);
    EXPECT_EQ(saved.size(), unsaved.size());
    for (const auto& [path, bytes] : saved) {
        if (!changing.count(path)) {
            EXPECT_TRUE(bytes == (unsaved.count(path) ? unsaved.at(path) : std::vector<uint8_t>{})) << path;
        }
    }
    expectSame(heldBesides(p, 1), before);
    EXPECT_NE(saved.at(system / "00000002.PG"), sdb1);
    const std::vector<uint8_t>& written = saved.at(system / "00000002.PG");
    EXPECT_EQ(HWSDBGetRackHWCode(written, 6, 0, SdbForm::File), Di16);
    EXPECT_EQ(HWSDBGetRackHWCode(sdb0, 6, 0, SdbForm::File), 0u);
    HWEADefTable ranges{};
    ASSERT_TRUE(HWSDBGetEAInfo(written, ranges, SdbForm::File));
    EXPECT_EQ(ranges[5][0].wAnfAdr(), 8);
    EXPECT_EQ(ranges[5][0].wAnzEA(), 2);

    // Read again, the station has it; the other program's system data are
    // as they were.
    CTessikDoc again(&stationCatalogue());
    ASSERT_TRUE(again.OnOpenDocument(p.file.string()));
    ASSERT_TRUE(again.rack(0)->module(6));
    EXPECT_EQ(again.rack(0)->module(6)->m_zqdbEntry.m_ulHardwareCode, Di16);
    EXPECT_EQ(RowOf(*again.rack(0), 6).inputs, "8 .. 9");
}

// A station of a project of several whose links name no program for it
// has no system data of its own to be saved into: the save is refused and
// says why (it would have gone over another station's); saved into another
// project it is that project's program 1's.
TEST(StationSave, AStationWithoutProgramIsNotSavedIntoItsProject)
{
    test::TempDir dir;
    real::Project project(dir.path() / "ZWEI");
    real::rail(project, 1, "Linie 1", 2);
    project.object("s7hk31ax", 3, real::Cpu315, "CPU", 2, real::Rail, 2);
    real::rail(project, 4, "Linie 2", 5);
    project.program(1, "S7-Programm(1)", 1);
    const real::Bytes other = real::sdb0(real::cpuBlocks(8), real::S7300, real::cpuEntries(2, real::Cpu315), 0x03465231);
    project.systemData(1, 1, {{0, other}});
    project.write();
    const Files unsaved = filesOf(project.folder());

    StationPerson person;
    person.station = "Linie 1";
    CTessikDoc doc(&stationCatalogue());
    ASSERT_TRUE(doc.OnOpenDocument(project.file().string()));
    ASSERT_EQ(person.told.size(), 1u);
    EXPECT_EQ(person.told[0].first, text::kOpenedIncomplete);
    EXPECT_FALSE(doc.OnSaveDocument(project.file().string()));
    ASSERT_EQ(person.failures.size(), 1u);
    EXPECT_NE(person.failures[0].find(StationProblem{load_text::kNoSystemData, {"Linie 1"}}.text()), std::string::npos)
        << person.failures[0];
    EXPECT_TRUE(filesOf(project.folder()) == unsaved);

    const fs::path elsewhere = dir.path() / "Neu.S7P";
    ASSERT_TRUE(doc.OnSaveDocument(elsewhere.string()));
    EXPECT_EQ(CopySDBImages(dir.path() / "NEU", 1).size(), 2u);
}

// What a project cannot keep is asked before the save: a designation or
// comment of a module its hardware tables do not hold (or of one they hold
// without a comment record), the parameters set on a signal module's pages.
// Cancel saves nothing; OK saves the rest. (The records had lost them
// without a word.)
TEST(StationSave, WhatTheProjectCannotKeepIsAskedBeforeTheSave)
{
    platform::ResourcePack english;
    ASSERT_EQ(english.load("tessikeng.dll"), platform::ResourcePack::Status::Loaded);
    const platform::ScopedResourcePack texts(&english);
    test::TempDir dir;
    StationPerson person;
    CTessikDoc doc(&stationCatalogue());
    doc.BuildFromRecords();
    StationEditor editor(doc, person, [] { return nullptr; });
    constexpr uint32_t Di16WithRecord = 0x14100D;
    for (const auto& [slot, code] : {std::pair{1, real::Ps307}, {2, uint32_t(0x141380)}, {4, Di16WithRecord}})
        ASSERT_EQ(editor.PlaceInSlot(0, slot, *stationCatalogue().FindKatalogHWCode(code)), 1) << slot;
    ASSERT_TRUE(doc.OnSaveDocument((dir / "Anlage.S7P").string()));
    EXPECT_TRUE(person.asked.empty()) << "a station as the catalogue gives it is kept whole";
    const fs::path file = dir / "ANLAGE" / "Anlage.S7P";

    CHWKatalogEntry& di = *doc.rack(0)->module(4);
    di.m_Properties.m_peinstAllgemein->m_cstrName = "Endlagen";
    di.m_Properties.m_peinstAllgemein->m_cstrKommentar = "Presse 3";
    di.m_Properties.m_peinstDIEingaenge->m_bDiagnoseAlarm = 1;
    const Files unsaved = filesOf(dir / "ANLAGE");
    person.answer = false;
    EXPECT_FALSE(doc.OnSaveDocument(file.string()));
    const std::string module = di.m_zqdbEntry.m_cstrName;
    const std::string lines = PrintFormat(text::kLosesDesignation, {"4", module, "Endlagen"}) + "\n"
        + PrintFormat(text::kLosesComment, {"4", module, "Presse 3"}) + "\n"
        + PrintFormat(text::kLosesParameters, {"4", module});
    EXPECT_EQ(person.asked, (std::vector<std::pair<uint32_t, std::string>>{{text::kSaveLoses, lines}}));
    EXPECT_EQ(lines.substr(0, 39), "Slot 4 (DI16xDC24V, Alarm): the designa");
    EXPECT_TRUE(person.failures.empty());
    EXPECT_TRUE(filesOf(dir / "ANLAGE") == unsaved);
    person.answer = true;
    EXPECT_TRUE(doc.OnSaveDocument(file.string()));
    EXPECT_EQ(person.asked.size(), 2u);

    // A real station keeps a comment where its module has a comment record.
    real::Project project(dir.path() / "REAL");
    real::analogStation(project);
    project.write();
    CTessikDoc station(&stationCatalogue());
    ASSERT_TRUE(station.OnOpenDocument(project.file().string()));
    station.rack(0)->module(6)->m_Properties.m_peinstAllgemein->m_cstrKommentar = "Presse 4";
    person.asked.clear();
    ASSERT_TRUE(station.OnSaveDocument(project.file().string()));
    EXPECT_TRUE(person.asked.empty());
    station.rack(0)->module(8)->m_Properties.m_peinstAllgemein->m_cstrKommentar = "links";
    ASSERT_TRUE(station.OnSaveDocument(project.file().string()));
    ASSERT_EQ(person.asked.size(), 1u);
    EXPECT_EQ(person.asked[0].second,
        PrintFormat(text::kLosesComment, {"8", station.rack(0)->module(8)->m_zqdbEntry.m_cstrName, "links"}));
    CToolBoxReadAndSave back;
    ReadStation(back, project.folder());
    EXPECT_EQ(project::fieldText(back.m_sTessikKom[5]), "Presse 4");
}

// The bytes of a table with the records the test picks (fields as stored)
// marked deleted, as dBASE marks them, and the header's date of the last
// update today's when it picks any; the table holds no deleted record.
std::vector<uint8_t> withDeleted(const fs::path& table, const std::function<bool(const test::RawTable&, size_t)>& pick)
{
    std::vector<uint8_t> b = test::fileBytes(table);
    const test::RawTable t = test::readRawTable(table);
    EXPECT_EQ(t.records.size(), loadLe32(&b[4])) << table;
    for (size_t r = 0; r < t.records.size(); ++r) {
        if (pick(t, r)) {
            b[loadLe16(&b[8]) + r * loadLe16(&b[10])] = '*';
            const std::time_t now = std::time(nullptr);
            std::tm today{};
            localtime_r(&now, &today);
            b[1] = uint8_t(today.tm_year), b[2] = uint8_t(today.tm_mon + 1), b[3] = uint8_t(today.tm_mday);
        }
    }
    return b;
}

// A module removed from a real station came back at the next open: the
// project's hardware tables, which win over the system data, still held
// it, and the save said nothing. One added reached the system data alone,
// without a word. Now the removed module's records are marked deleted
// (nothing else of the tables changes), and the save asks before it puts
// an added one into the system data alone; the next open shows the station
// as it was saved.
TEST(StationSave, AModuleRemovedFromARealStationLeavesItsTablesAndOneAddedIsAskedFor)
{
    using namespace real;
    platform::ResourcePack english;
    ASSERT_EQ(english.load("tessikeng.dll"), platform::ResourcePack::Status::Loaded);
    const platform::ScopedResourcePack texts(&english);
    test::TempDir dir;
    Project project(dir.path() / "REAL");
    analogStation(project);
    // The DO16 of slot 9 (object 11, its address record in HATTRME1) with a
    // comment and relations, one of its own and one of the rail to it, as
    // the rail has to the DO16 of slot 8 (the kind of a signal module's
    // relations is not known from real files; these stand for any).
    project.comment("s7hk32bx", 11, "Ventile rechts");
    constexpr uint32_t Kind = 1315838;
    project.relation("s7hk32bx", 11, Do16, Kind, 2, Rail);
    project.relation("s7hss30x", 2, Rail, Kind, 10, Do16);
    project.relation("s7hss30x", 2, Rail, Kind, 11, Do16);
    project.write();
    const Files unsaved = filesOf(project.folder());
    // What the tables are to hold: the same bytes, the DO16's records
    // marked deleted.
    const fs::path hw = project.folder() / "hOmSave7";
    const auto itsOwn = [](const char* field, uint32_t code = 0) {
        return [field, code](const test::RawTable& t, size_t r) {
            return std::atol(t.field(r, field).c_str()) == 11
                && (!code || std::atol(t.field(r, "TOBJTYP").c_str()) == long(code));
        };
    };
    Files expected;
    for (const auto& [table, pick] : std::vector<std::pair<fs::path, std::function<bool(const test::RawTable&, size_t)>>>{
             {hw / "s7hk32bx" / "HOBJECT1.DBF", itsOwn("ID")},
             {hw / "s7hk32bx" / "HATTRIB1.DBF", itsOwn("IDM")},
             {hw / "s7hk32bx" / "HATTRME1.DBF", itsOwn("IDM")},
             {hw / "s7hk32bx" / "HRELATI1.DBF", itsOwn("SOBJID")},
             {hw / "s7hss30x" / "HRELATI1.DBF", itsOwn("TOBJID", Do16)},
         })
        expected[table] = withDeleted(table, pick);

    StationPerson person;
    CTessikDoc doc(&stationCatalogue());
    ASSERT_TRUE(doc.OnOpenDocument(project.file().string()));
    StationEditor editor(doc, person, [] { return nullptr; });
    ASSERT_TRUE(editor.DeleteModule(0, 9));
    ASSERT_EQ(editor.PlaceInSlot(0, 10, *stationCatalogue().FindKatalogHWCode(Di16)), 1);
    const std::string added = doc.rack(0)->module(10)->m_zqdbEntry.m_cstrName;
    const std::vector<std::pair<uint32_t, std::string>> question
        = {{text::kSaveLoses, PrintFormat(text::kLosesTableRecords, {"10", added})}};

    // Asked before anything is written: Cancel leaves the project as it was.
    person.answer = false;
    EXPECT_FALSE(doc.OnSaveDocument(project.file().string()));
    EXPECT_EQ(person.asked, question);
    EXPECT_TRUE(filesOf(project.folder()) == unsaved);
    person.answer = true;
    ASSERT_TRUE(doc.OnSaveDocument(project.file().string())) << testing::PrintToString(person.failures);
    EXPECT_EQ(person.asked.size(), 2u);

    // Read from the tables' bytes: the DO16's records are gone, the other
    // objects' stay byte for byte; outside the station's system data nothing
    // else changed.
    const fs::path system = project.folder() / "SDB" / "00000001";
    const Files saved = filesOf(project.folder());
    EXPECT_EQ(saved.size(), unsaved.size());
    for (const auto& [path, bytes] : saved) {
        if (path.parent_path() == system || path.parent_path() == system / "LIST")
            continue;
        const std::vector<uint8_t>& wanted = expected.count(path) ? expected.at(path) : unsaved.at(path);
        EXPECT_TRUE(bytes == wanted) << path;
    }
    for (const char* table : {"HOBJECT1", "HATTRIB1", "HATTRME1", "HRELATI1"}) {
        const test::RawTable t = test::readRawTable(hw / "s7hk32bx" / (std::string(table) + ".DBF"));
        for (size_t r = 0; r < t.records.size(); ++r)
            EXPECT_NE(std::atol(t.records[r][0].c_str()), 11) << table;
    }

    // Opened again, the rack is the one saved: the DO16 gone, the DI16 read
    // from the system data with its addresses; a save of it asks nothing
    // and changes nothing.
    CTessikDoc again(&stationCatalogue());
    ASSERT_TRUE(again.OnOpenDocument(project.file().string()));
    for (int slot = 1; slot <= 11; ++slot) {
        SCOPED_TRACE(slot);
        const CHWKatalogEntry* was = doc.rack(0)->module(slot);
        const CHWKatalogEntry* is = again.rack(0)->module(slot);
        ASSERT_EQ(was != nullptr, is != nullptr);
        if (!was)
            continue;
        EXPECT_EQ(is->m_zqdbEntry.m_ulHardwareCode, was->m_zqdbEntry.m_ulHardwareCode);
        const SlotRow a = RowOf(*again.rack(0), slot);
        const SlotRow b = RowOf(*doc.rack(0), slot);
        EXPECT_EQ(std::tie(a.name, a.inputs, a.outputs), std::tie(b.name, b.inputs, b.outputs));
    }
    EXPECT_FALSE(again.rack(0)->module(9));
    EXPECT_EQ(RowOf(*again.rack(0), 10).inputs, "24 .. 25");
    ASSERT_TRUE(again.OnSaveDocument(project.file().string()));
    ASSERT_TRUE(doc.OnSaveDocument(project.file().string()));
    EXPECT_EQ(person.asked.size(), 2u);
    EXPECT_TRUE(filesOf(project.folder()) == saved);
    // A DO16 placed in slot 9 again is a new module: the tables no longer
    // hold the old one's records.
    ASSERT_EQ(editor.PlaceInSlot(0, 9, *stationCatalogue().FindKatalogHWCode(Do16)), 1);
    ASSERT_TRUE(doc.OnSaveDocument(project.file().string()));
    ASSERT_EQ(person.asked.size(), 3u);
    EXPECT_EQ(person.asked[2].second,
        PrintFormat(text::kLosesTableRecords, {"9", doc.rack(0)->module(9)->m_zqdbEntry.m_cstrName}));
    EXPECT_TRUE(person.failures.empty()) << testing::PrintToString(person.failures);
}

// A real station's CPU, to which the project links the station's program,
// cannot leave the project's tables: replaced, the save is refused and
// says why (its records would have gone with the link). A station emptied
// of every module, its CPU too, is refused as well: no system data can be
// built without a CPU, and those the project holds would bring the modules
// back.
TEST(StationSave, AStationWhoseCpuGoesIsNotSavedIntoItsProject)
{
    test::TempDir dir;
    real::Project project(dir.path() / "REAL");
    real::analogStation(project);
    project.write();
    const Files unsaved = filesOf(project.folder());
    StationPerson person;
    CTessikDoc doc(&stationCatalogue());
    ASSERT_TRUE(doc.OnOpenDocument(project.file().string()));
    StationEditor editor(doc, person, [] { return nullptr; });
    ASSERT_EQ(editor.PlaceInSlot(0, 2, *stationCatalogue().FindKatalogHWCode(0x141380)), 1);
    const auto refused = [&](const std::string& why) {
        EXPECT_FALSE(doc.OnSaveDocument(project.file().string()));
        ASSERT_FALSE(person.failures.empty());
        EXPECT_NE(person.failures.back().find(why), std::string::npos) << person.failures.back();
        EXPECT_TRUE(filesOf(project.folder()) == unsaved);
    };
    refused(StationProblem{load_text::kProgramHolderRemoved, {"2"}}.text());
    for (int slot = 1; slot <= 11; ++slot)
        editor.DeleteModule(0, slot);
    refused(PrintText(text::kNoCpuToEmpty));
    EXPECT_EQ(person.failures.size(), 2u);
    EXPECT_TRUE(person.asked.empty());
    // Into another project it goes as an empty station.
    EXPECT_TRUE(doc.OnSaveDocument((dir.path() / "Leer.S7P").string()));
}

// Stations whose system data are laid out as real ones are (SDB 0's rack
// part ending with bytes of its own, an S7-400's SDB 0 without a rack part,
// an SDB 1 with a longer preamble and an entry not understood), opened and
// saved unchanged: every file of the project stays byte for byte (SDB 0 had
// been refused, built anew or left out, SDB 1's entries dropped).
TEST(StationSave, RealSystemDataSavedUnchangedStayByteForByte)
{
    struct Case { const char* name; void (*build)(real::Project&); };
    for (const Case& c : {Case{"rack part ending with bytes of its own", real::sdb0TailStation},
             Case{"S7-400 without a rack part", real::s7400PreambleStation}}) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        real::Project project(dir.path() / "ANLAGE");
        c.build(project);
        project.write();
        const Files unsaved = filesOf(project.folder());
        StationPerson person;
        CTessikDoc doc(&stationCatalogue());
        ASSERT_TRUE(doc.OnOpenDocument(project.file().string()));
        EXPECT_TRUE(person.told.empty()) << testing::PrintToString(person.told);
        ASSERT_TRUE(doc.OnSaveDocument(project.file().string())) << testing::PrintToString(person.failures);
        const Files saved = filesOf(project.folder());
        for (const auto& [path, bytes] : saved)
            EXPECT_TRUE(bytes == (unsaved.count(path) ? unsaved.at(path) : std::vector<uint8_t>{})) << path;
        EXPECT_EQ(saved.size(), unsaved.size());
    }
}

} // namespace
} // namespace tarlon::tessik
