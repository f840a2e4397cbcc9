#include "tessik/model/StationProject.h"

#include "blocks/step7/DBASEDatei.h"
#include "blocks/step7/ProjectExport.h"
#include "blocks/step7/ProjectImport.h"
#include "platform/ByteOrder.h"
#include "platform/StoredPath.h"
#include "tessik/model/SdbImage.h"

#include "support/RealStations.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <iterator>

namespace tarlon::tessik {
namespace {

namespace fs = std::filesystem;
using step7::CDBASEDatei;
using Codes = std::array<uint32_t, StationSlots>;

constexpr uint32_t Ps307 = 0x141000;
constexpr uint32_t Cpu315DP = 0x141383; // folder S7HK31AX
constexpr uint32_t Dio16 = 0x14101B; // an I/O module, folder S7HK31AX

Codes station()
{
    Codes codes{};
    codes[0] = Ps307;
    codes[1] = Cpu315DP;
    codes[3] = Dio16;
    return codes;
}

std::vector<uint8_t> fileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint32_t records(const fs::path& path)
{
    CDBASEDatei t;
    if (t.DBASEOpen(path) != 1)
        return 0;
    uint32_t n = 0;
    for (uint32_t r = 0; r < t.GetAnzDS(); ++r)
        n += t.isDeleted(r) ? 0 : 1;
    return n;
}

// A table of numbered fields F0.. (N when the type says so) with its rows;
// a row's text "@memo" in a field stores the memo and its block number.
void makeTable(const fs::path& path, std::string_view types, const std::vector<std::vector<std::string>>& rows,
    const std::vector<uint8_t>& memo = {})
{
    fs::create_directories(path.parent_path());
    CDBASEDatei t;
    for (size_t f = 0; f < types.size(); ++f)
        t.DBASEDefineFeld(unsigned(f), "F" + std::to_string(f), types[f], types[f] == 'N' ? 11 : 24);
    ASSERT_EQ(t.DBASEInit(path, CDBASEDatei::kWithMemo), 1);
    for (const auto& row : rows) {
        ASSERT_EQ(t.DBASEAddData(), 1);
        for (size_t f = 0; f < row.size(); ++f)
            t.DBASESetData(row[f] == "@memo" ? std::to_string(t.MemoAddDataB(memo)) : row[f], unsigned(f));
    }
    t.DBASEClose();
}

// A HOBJECT1 row: object, code, designation, slot.
std::vector<std::string> object(uint32_t id, uint32_t code, std::string designation, int slot)
{
    std::vector<std::string> row(15);
    row[0] = std::to_string(id);
    row[1] = std::to_string(code);
    row[4] = std::move(designation);
    row[13] = std::to_string(slot);
    row[14] = "0";
    return row;
}
constexpr std::string_view ObjectTypes = "NNCCCNNNNNNNNNN";

// A set I/O range of slot index i: its first byte and length.
HWEADef ioRange(size_t index, uint16_t start, uint16_t length, bool output)
{
    HWEADef d;
    storeBe16(&d.bytes[0], start);
    storeLe16(&d.bytes[2], HWEADef::SetMarker);
    d.bytes[4] = uint8_t((index + 1) | 0x20);
    storeBe16(&d.bytes[5], length);
    d.bytes[7] = output ? 0x80 : 0x00;
    return d;
}

TEST(StationProject, SavedStationComesBackFromItsImage)
{
    test::TempDir dir;
    TessikCPU cpu = sTessikCPUDefault();
    cpu.bytes[cpu::MpiStationsnummer] = 5;
    const Codes codes = station();
    ASSERT_TRUE(HWWriteS7P(dir / "Anlage.s7p", cpu, codes));

    const fs::path folder = dir / "ANLAGE";
    const std::vector<uint8_t> project = fileBytes(folder / "Anlage.s7p");
    ASSERT_EQ(project.size(), 105u);
    EXPECT_EQ(project[4], 6);
    EXPECT_EQ(std::string(project.begin() + 5, project.begin() + 11), "Anlage");
    const std::vector<uint8_t> image = HWSDB0Define(cpu, codes, SdbForm::File);
    EXPECT_EQ(fileBytes(folder / "SDB/00000001/00000001.PG"), image);
    EXPECT_EQ(CopySDBBst(folder, 1), image);
    EXPECT_EQ(CopySDBBst(folder, 2), std::nullopt);

    // Saved from the records, the I/O ranges go along as SDB 1.
    CToolBoxReadAndSave saved;
    saved.m_ulHWCode = codes;
    saved.m_sTessikCPU = cpu;
    saved.m_sHWEADef[3] = {ioRange(3, 0, 2, false), ioRange(3, 0, 2, true)};
    saved.SerializeDatei(1, dir / "Anlage.s7p");
    ASSERT_EQ(CopySDBImages(folder, 1).size(), 2u);

    CToolBoxReadAndSave loaded;
    loaded.SerializeDatei(0, folder / "Anlage.s7p");
    EXPECT_EQ(loaded.m_ulHWCode, codes);
    EXPECT_EQ(loaded.m_sHWEADef, saved.m_sHWEADef);
    TessikCPU fromImage = sTessikCPUDefault();
    ASSERT_TRUE(HWSDBGetCPUInfo(image, fromImage, SdbForm::File));
    EXPECT_EQ(loaded.m_sTessikCPU, fromImage);
    EXPECT_EQ(loaded.m_sTessikCPU.bytes[cpu::MpiStationsnummer], 5);
    EXPECT_EQ(loaded.m_sTessikBez[1], HWKatGetName(Cpu315DP));
    EXPECT_EQ(loaded.m_sTessikKom[1], "");
    EXPECT_EQ(loaded.m_sTessikEA[3].word(TessikEA::AnfAdr), 16); // slot 4, unknown to the tables
    EXPECT_EQ(loaded.m_sTessikEA[3].word(TessikEA::EndAdr), 17);
    EXPECT_EQ(loaded.m_sTessikEA[2], TessikEA{}); // empty slot untouched
}

// A project saved again keeps its folder and changes only the station's
// system data: the online program table and the system data's link table
// had got another record with every save, and the block container and the
// project file were written anew.
TEST(StationProject, SavingAgainReusesTheFolderAndItsRecords)
{
    test::TempDir dir;
    HWEADefTable ranges{};
    ranges[3][0] = ioRange(3, 0, 2, false);
    ASSERT_TRUE(HWWriteS7P(dir / "ANLAGE.S7P", sTessikCPUDefault(), station(), ranges));
    const fs::path folder = dir / "ANLAGE";
    ASSERT_TRUE(fs::exists(folder / "SDB/00000001/00000002.PG"));
    std::map<fs::path, std::vector<uint8_t>> before;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file())
            before[entry.path()] = fileBytes(entry.path());
    }
    ASSERT_TRUE(HWWriteS7P(folder / "ANLAGE.S7P", sTessikCPUDefault(), station())); // no ranges now
    EXPECT_FALSE(fs::exists(folder / "ANLAGE"));
    for (const auto& entry : fs::recursive_directory_iterator(folder)) // every save put in place
        EXPECT_EQ(entry.path().filename().string().find("tarlon-save"), std::string::npos) << entry.path();
    struct Case { const char* table; uint32_t records; };
    const Case cases[] = {
        {"OMBSTX/OFFLINE/00000001/BAUSTEIN.DBF", 1}, {"OMBSTX/OFFLINE/00000001/SUBBLK.DBF", 1},
        {"HRS/S7RESOFF.DBF", 1}, {"HRS/S7RESONL.DBF", 1}, {"OMBSTX/OFFLINE/BSTCNTOF.DBF", 1},
        {"SDB/S0112001.DBF", 1}, {"SDB/00000001/LIST/00000001.DBF", 2}, {"SDB/00000001/LINK/00000001.DBF", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(records(folder / c.table), c.records) << c.table;
    // SDB 1 lost its I/O range (and its list record its size); nothing
    // else changed.
    const std::set<fs::path> changed = {folder / "SDB/00000001/00000002.PG", folder / "SDB/00000001/LIST/00000001.DBF",
        folder / "SDB/00000001/LIST/00000001.MDX"};
    for (const auto& [path, bytes] : before) {
        if (!changed.count(path)) {
            EXPECT_EQ(fileBytes(path), bytes) << path;
        }
    }
    HWEADefTable back{};
    ASSERT_TRUE(HWSDBGetEAInfo(fileBytes(folder / "SDB/00000001/00000002.PG"), back, SdbForm::File));
    EXPECT_EQ(back, HWEADefTable{});

    CDBASEDatei blk;
    ASSERT_EQ(blk.DBASEOpen(folder / "OMBSTX/OFFLINE/00000001/SUBBLK.DBF"), 1);
    std::vector<uint8_t> code;
    blk.MemoCopyData(code, uint32_t(step7::AtoL(blk.fieldOf(0, blk.DBASEGetFeldNummer("MC5CODE")))));
    EXPECT_EQ(code, (std::vector<uint8_t>{0x65, 0x00}));
    EXPECT_EQ(blk.fieldOf(0, blk.DBASEGetFeldNummer("BLKNUMMER")), "00001");
}

TEST(StationProject, StationWithoutCpuHasNoImage)
{
    test::TempDir dir;
    Codes codes{};
    codes[0] = Ps307;
    HWWriteS7P(dir / "LEER.S7P", sTessikCPUDefault(), codes);
    EXPECT_FALSE(fs::exists(dir / "LEER/SDB/00000001/00000001.PG"));
    EXPECT_EQ(records(dir / "LEER/SDB/00000001/LIST/00000001.DBF"), 0u);
    EXPECT_EQ(records(dir / "LEER/SDB/00000001/LINK/00000001.DBF"), 1u);
    EXPECT_EQ(CopySDBBst(dir / "LEER", 1), std::nullopt);

    CToolBoxReadAndSave loaded;
    loaded.SerializeDatei(0, dir / "LEER/LEER.S7P");
    EXPECT_EQ(loaded.m_ulHWCode, Codes{}); // neither tables nor image name a slot
    EXPECT_EQ(loaded.m_sTessikCPU, sTessikCPUDefault());
}

TEST(StationProject, HardwareTablesGoOverTheImage)
{
    test::TempDir dir;
    TessikCPU saved = sTessikCPUDefault();
    saved.bytes[cpu::MpiStationsnummer] = 5;
    HWWriteS7P(dir / "P.S7P", saved, station());
    const fs::path folder = dir / "P";
    const fs::path hw = folder / "HOMSAVE7";
    makeTable(hw / "S7HK30AX/HOBJECT1.DBF", ObjectTypes, {object(7, Ps307, "Netzteil", 1)});
    makeTable(hw / "S7HK31AX/HOBJECT1.DBF", ObjectTypes,
        {object(9, 0x141001, "z", 1), object(10, Cpu315DP, "CPU 315-2 DP", 2), object(11, Dio16, "Ventile", 4)});
    makeTable(hw / "S7HK31AX/HATTRIB1.DBF", "NNCCC", {{"10", "4101", "", "", "nicht"}, {"10", "4102", "", "", "Presse 3"}});
    // Blocks with codes 1, 9 and 20: start-up and operating mode are taken.
    std::vector<uint8_t> params(10 + 6 + 18, 0xA5);
    params[0] = 10, params[1] = 1, params[10] = 6, params[11] = 9, params[16] = 18, params[17] = 20;
    // The CPU's parameters and the DIO's address record (attribute 110983),
    // each of its own object.
    makeTable(hw / "S7HK31AX/HATTRME1.DBF", "NNNN",
        {{"9", std::to_string(0x1B07D), "", ""}, {"10", std::to_string(0x1B07D), "", "@memo"}, {"11", "110983", "", "@memo"}},
        params);

    EXPECT_EQ(HWKatGetRackHWCode(folder, 1, 0), Ps307); // S7HK30AX is searched first
    EXPECT_EQ(HWKatGetRackHWCode(folder, 3, 0), 0u);
    EXPECT_EQ(HWKatGetBezeichnung(Cpu315DP, folder, 6, 0), HWKatGetName(Cpu315DP));
    EXPECT_EQ(HWKatGetKommentar(Cpu315DP, folder, 6, 0), "");
    TessikEA unknown;
    HWKatGetEAInfo(folder, 5, 0, unknown);
    EXPECT_EQ(unknown.word(TessikEA::AnfAdr), 20);
    EXPECT_EQ(unknown.word(TessikEA::Len), 2);
    EXPECT_EQ(unknown.word(TessikEA::EndAdr), 21);
    EXPECT_EQ(unknown.bytes[7], sTessikEADefault().bytes[7]);

    CToolBoxReadAndSave loaded;
    loaded.SerializeDatei(0, folder / "P.S7P");
    EXPECT_EQ(loaded.m_ulHWCode, station());
    EXPECT_EQ(loaded.m_sTessikBez[0], "Netzteil                ");
    EXPECT_EQ(loaded.m_sTessikBez[1], "CPU 315-2 DP            "); // full field width
    EXPECT_EQ(loaded.m_sTessikKom[1], "Presse 3                ");
    TessikCPU expected = sTessikCPUDefault();
    ASSERT_TRUE(HWSDBGetCPUInfo(HWSDB0Define(saved, station(), SdbForm::File), expected, SdbForm::File));
    std::copy_n(params.begin(), 10, expected.block(*FindCpuBlock(1)).begin());
    std::copy_n(params.begin() + 16, 18, expected.block(*FindCpuBlock(20)).begin());
    EXPECT_EQ(loaded.m_sTessikCPU, expected);
    EXPECT_EQ(loaded.m_sTessikCPU.bytes[cpu::MpiStationsnummer], 5);
    // The module's address record: the I/O record takes its bytes as far as
    // they reach.
    EXPECT_TRUE(std::equal(params.begin(), params.end(), loaded.m_sTessikEA[3].bytes.begin()));
}

TEST(StationProject, HardwareTablesInMemoryReadAsFromTheFolder)
{
    test::TempDir dir;
    const fs::path hw = dir / "P" / "HOMSAVE7";
    makeTable(hw / "S7HK30AX/HOBJECT1.DBF", ObjectTypes, {object(7, Ps307, "Netzteil", 1)});
    makeTable(hw / "S7HK31AX/HOBJECT1.DBF", ObjectTypes,
        {object(10, Cpu315DP, "CPU 315-2 DP", 2), object(11, Dio16, "Ventile", 4)});
    makeTable(hw / "S7HK31AX/HATTRIB1.DBF", "NNCCC", {{"11", "4102", "", "", "Presse 3"}});
    std::vector<uint8_t> params(10 + 6, 0x5A);
    params[0] = 10, params[1] = 1, params[10] = 6, params[11] = 9;
    makeTable(hw / "S7HK31AX/HATTRME1.DBF", "NNNN",
        {{"10", std::to_string(0x1B07D), "", "@memo"}, {"11", "110983", "", "@memo"}}, params);
    HardwareTableImages images;
    for (const auto& [folder, table] : {std::pair{"S7HK30AX", "HOBJECT1"}, {"S7HK31AX", "HOBJECT1"},
             {"S7HK31AX", "HATTRIB1"}, {"S7HK31AX", "HATTRME1"}}) {
        const fs::path file = hw / folder / (std::string(table) + ".DBF");
        images[{folder, table}] = {fileBytes(file), fileBytes(fs::path(file).replace_extension(".DBT"))};
    }

    CToolBoxReadAndSave fromFolder;
    fromFolder.SerializeDatei(0, dir / "P" / "P.S7P");
    CToolBoxReadAndSave fromMemory;
    fromMemory.ReadHardwareTables(images);
    EXPECT_EQ(fromMemory.m_ulHWCode, fromFolder.m_ulHWCode);
    EXPECT_EQ(fromMemory.m_ulHWCode[3], Dio16);
    EXPECT_EQ(fromMemory.m_sTessikBez, fromFolder.m_sTessikBez);
    EXPECT_EQ(fromMemory.m_sTessikKom[3], "Presse 3                ");
    EXPECT_EQ(fromMemory.m_sTessikKom, fromFolder.m_sTessikKom);
    EXPECT_EQ(fromMemory.m_sTessikCPU, fromFolder.m_sTessikCPU);
    EXPECT_EQ(fromMemory.m_sTessikEA, fromFolder.m_sTessikEA);
    EXPECT_EQ(fromMemory.m_sTessikEA[3].bytes[0], 10);
    TessikCPU cpu = sTessikCPUDefault();
    HWKatGetCPUInfo(images, Cpu315DP, cpu);
    EXPECT_EQ(cpu, fromFolder.m_sTessikCPU);
    TessikEA ea;
    HWKatGetEAInfo(images, 4, 0, ea);
    EXPECT_EQ(ea, fromFolder.m_sTessikEA[3]);

    // A table held in memory is read, never written.
    CDBASEDatei table;
    const HardwareTableImage& objects = images.at({"S7HK31AX", "HOBJECT1"});
    ASSERT_EQ(table.DBASEOpenImage("HOBJECT1.DBF", objects.table, objects.memo), 1);
    EXPECT_TRUE(table.readOnly());
    EXPECT_EQ(table.GetAnzDS(), 2u);
    EXPECT_NE(table.DBASEAddData(), 1);
    EXPECT_EQ(table.DBASEOpenImage("HOBJECT1.DBF", std::vector<uint8_t>(objects.table.begin(), objects.table.begin() + 40)),
        0);
}

// The records of a real station: each module from the folder of its kind,
// its address record the one of its own object, read as 32-bit words low
// byte first (two DO16 had got the same record, read as 16-bit big-endian
// words: 4096 / 512 / 4352), the system data of the program its CPU holds.
TEST(StationProject, RealStationRecordsAreThoseOfItsOwnObjects)
{
    test::TempDir dir;
    real::Project project(dir.path());
    real::analogStation(project);
    // DI32 and DO32 where real projects keep them, beside a CPU whose
    // parameter record (in the CPU's folder) a wrong folder had given them.
    project.object("s7hk32ax", 20, 0x14100A, "DI32xDC24V", 2, real::Rail, 10);
    project.object("s7hk32bx", 21, 0x141011, "DO32xDC24V/0.5A", 2, real::Rail, 11);
    project.memo("s7hk31ax", 4, 0x1B07D, std::string(reinterpret_cast<const char*>(real::cpuBlocks(3).data()), 28));
    project.memo("s7hk32ax", 20, real::Project::AddressAttribute, real::addressRecord(24, 4));
    project.memo("s7hk32bx", 21, real::Project::AddressAttribute, real::addressRecord(24, 4));
    project.write();
    CToolBoxReadAndSave records;
    const StationLoad load = ReadStation(records, dir.path());
    EXPECT_TRUE(load.problems.empty());
    EXPECT_TRUE(load.modules);
    EXPECT_EQ(records.m_ulRackCode, real::Rail);
    EXPECT_EQ(records.m_ulHWCode, (Codes{real::Ps307, real::Cpu315, 0, real::Ai8, real::Ao4, real::Di16, real::Di16Real,
                                      real::Do16, real::Do16, 0x14100A, 0x141011}));
    EXPECT_EQ(records.m_sTessikBez[7], "Ventile links" + std::string(11, ' '));
    EXPECT_EQ(records.m_sTessikKom[5], "Presse 3                ");
    struct Record { size_t index; uint32_t first, length, last; };
    for (const Record& r : {Record{7, 16, 2, 17}, Record{8, 20, 2, 21}, Record{9, 24, 4, 27}, Record{10, 24, 4, 27}}) {
        EXPECT_TRUE(records.m_bTessikEARead[r.index]) << r.index;
        EXPECT_EQ(records.m_sTessikEA[r.index].word(TessikEA::AnfAdr), r.first) << r.index;
        EXPECT_EQ(records.m_sTessikEA[r.index].word(TessikEA::Len), r.length) << r.index;
        EXPECT_EQ(records.m_sTessikEA[r.index].word(TessikEA::EndAdr), r.last) << r.index;
    }
    EXPECT_EQ(records.m_sTessikCPU.bytes[cpu::MpiStationsnummer], 3);
    const std::vector<std::vector<uint8_t>> images = CopySDBImages(dir.path(), 1);
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(records.m_sdb0, images[0]);
    EXPECT_EQ(records.m_sHWEADef[3][0].wAnfAdr(), 256);
}

// The system data of a station whose CPU names no program: program 1's
// where the project has that one station, none (and told) where it has
// several.
TEST(StationProject, StationsWithoutLinkedProgram)
{
    for (const bool two : {false, true}) {
        SCOPED_TRACE(two ? "two stations" : "one station");
        test::TempDir dir;
        real::Project project(dir.path());
        real::rail(project, 1, "Linie 1", 2);
        project.object("s7hk31ax", 3, real::Cpu315, "CPU", 2, real::Rail, 2);
        if (two)
            real::rail(project, 4, "Linie 2", 5);
        project.program(1, "S7-Programm(1)", 1);
        project.systemData(1, 1, {{0, real::sdb0(real::cpuBlocks(8), real::S7300, real::cpuEntries(2, real::Cpu315), 0x03465231)}});
        project.write();
        CToolBoxReadAndSave records;
        const ProjectStation first{1, StationS7300, "Linie 1"};
        const StationLoad load = ReadStation(records, dir.path(), &first);
        EXPECT_EQ(records.m_ulHWCode[1], real::Cpu315);
        EXPECT_EQ(records.m_sTessikCPU.bytes[cpu::MpiStationsnummer], two ? sTessikCPUDefault().bytes[cpu::MpiStationsnummer] : 8);
        const std::vector<StationProblem> told = two ? std::vector<StationProblem>{{load_text::kNoSystemData, {"Linie 1"}}}
                                                     : std::vector<StationProblem>{};
        EXPECT_EQ(load.problems, told);
    }
}

// The table engine's faults reach the user: a module table cut short is
// named, and the station is read from what remains.
TEST(StationProject, TablesThatCannotBeReadAreTold)
{
    test::TempDir dir;
    real::Project project(dir.path());
    real::analogStation(project);
    project.write();
    const fs::path table = platform::resolveStoredPath("hOmSave7/s7hk32bx/HOBJECT1.DBF", dir.path());
    fs::resize_file(table, fs::file_size(table) - 50);
    CToolBoxReadAndSave records;
    const StationLoad load = ReadStation(records, dir.path());
    ASSERT_EQ(load.problems.size(), 1u);
    EXPECT_EQ(load.problems[0].id, uint32_t(step7::StoreMessageId::TableRecordsMissing));
    EXPECT_EQ(load.problems[0].args.at(0), platform::toStoredPath(table));
    EXPECT_EQ(records.m_ulHWCode[7], real::Do16) << "from the rack entries of SDB 1";
    EXPECT_EQ(records.m_sTessikBez[7], HWKatGetName(real::Do16));
}

// A station whose CPU holds program 2 is saved into the system data of
// program 2: every save had written SDB 0 into "SDB\00000001" as entry 1,
// over the system data of program 1. A program without system data gets a
// container of its own; a station whose project does not tell its program
// is not saved.
TEST(StationProject, SystemDataAreSavedWhereTheStationsProgramKeepsThem)
{
    for (const bool withContainer : {true, false}) {
        SCOPED_TRACE(withContainer ? "program 2 has system data" : "program 2 has none");
        test::TempDir dir;
        real::Project project(dir.path());
        real::rail(project, 1, "Linie 3", 2);
        project.object("s7hk31ax", 4, real::Cpu315, "CPU 315-2 DP", 2, real::Rail, 2);
        project.holdsProgram("s7hk31ax", 4, real::Cpu315, 7);
        project.program(5, "Alt", 1);
        project.program(7, "S7-Programm(2)", 2);
        const real::Bytes other = real::sdb0(real::cpuBlocks(9), real::S7300, real::cpuEntries(2, 0x141380), 0x01454131);
        project.systemData(1, 1, {{0, other}});
        if (withContainer)
            project.systemData(2, 2, {{0, real::sdb0(real::cpuBlocks(5), real::S7300, real::cpuEntries(2, real::Cpu315), 0x03465231)}});
        project.write();
        std::map<fs::path, std::vector<uint8_t>> program1;
        for (const auto& e : fs::recursive_directory_iterator(dir / "SDB/00000001")) {
            if (e.is_regular_file())
                program1[e.path()] = fileBytes(e.path());
        }

        CToolBoxReadAndSave records;
        ReadStation(records, dir.path());
        EXPECT_EQ(records.m_ulProgram, 2u);
        records.m_ulHWCode[3] = real::Di16;
        records.m_sTessikCPU.bytes[cpu::MpiStationsnummer] = 6;
        ASSERT_TRUE(HWWriteS7P(project.file(), records));
        for (const auto& [path, bytes] : program1)
            EXPECT_EQ(fileBytes(path), bytes) << path;
        EXPECT_EQ(CopySDBImages(dir.path(), 1), std::vector<std::vector<uint8_t>>{other});
        const std::vector<std::vector<uint8_t>> images = CopySDBImages(dir.path(), 2);
        ASSERT_EQ(images.size(), 2u);
        EXPECT_EQ(images[0], HWSDB0Define(records.m_sTessikCPU, records.m_ulHWCode, SdbForm::File, records.m_sdb0));
        EXPECT_EQ(SdbNumber(images[1], SdbForm::File), 1);
        EXPECT_TRUE(fs::exists(dir / "SDB/00000002/00000002.PG"));
        CDBASEDatei header;
        ASSERT_EQ(header.DBASEOpen(platform::resolveStoredPath("SDB/S0112001.DBF", dir.path())), 1);
        ASSERT_EQ(header.GetAnzDS(), 2u);
        EXPECT_EQ(step7::AtoL(header.fieldOf(1, 0)), 2);
        EXPECT_EQ(step7::AtoL(header.fieldOf(1, header.DBASEGetFeldNummer("LASTID"))), 2);
        header.DBASEClose();
        CToolBoxReadAndSave back;
        ReadStation(back, dir.path());
        EXPECT_EQ(back.m_ulHWCode[3], real::Di16);
        EXPECT_EQ(back.m_sTessikCPU.bytes[cpu::MpiStationsnummer], 6);

        const auto files = [&] {
            std::map<fs::path, std::vector<uint8_t>> all;
            for (const auto& e : fs::recursive_directory_iterator(dir.path()))
                all[e.path()] = e.is_regular_file() ? fileBytes(e.path()) : std::vector<uint8_t>{};
            return all;
        };
        const auto saved = files();
        records.m_ulProgram = 0;
        EXPECT_FALSE(HWWriteS7P(project.file(), records));
        EXPECT_EQ(files(), saved);
    }
}

// What a save cannot keep: a module the project's tables hold keeps the
// texts that fit its fields (a comment where it has a comment record); any
// other only its catalogue name and no comment.
TEST(StationProject, TextsTheProjectCannotKeepAreNamedBeforeTheSave)
{
    const std::string name(HWKatGetName(Cpu315DP));
    const TableObject none;
    const TableObject withoutComment{"S7HK31AX", 4, Cpu315DP, 24, 0};
    const TableObject withComment{"S7HK31AX", 4, Cpu315DP, 24, 24};
    const TableObject ofAnother{"S7HK31AX", 4, 0x141380, 24, 24};
    struct Case { size_t index; TableObject object; std::string designation; std::string comment; std::vector<LostText> lost; };
    const Case cases[] = {
        {1, none, name + "   ", "", {}}, // as read back
        {1, none, "", "  ", {}},
        {1, none, "Presse 3", "", {{2, false, "Presse 3"}}},
        {1, none, "", "Halle 2  ", {{2, true, "Halle 2"}}},
        {2, none, "Presse 3", "Halle 2", {}}, // an empty slot's texts are not saved
        {1, withoutComment, "CPU der Presse 3", "", {}},
        {1, withoutComment, "", "Halle 2", {{2, true, "Halle 2"}}},
        {1, withComment, std::string(25, 'x'), "Halle 2", {{2, false, std::string(25, 'x')}}},
        {1, withComment, "", std::string(24, 'y') + "  ", {}},
        {1, ofAnother, "Presse 3", "", {{2, false, "Presse 3"}}}, // the slot holds another module now
    };
    for (const Case& c : cases) {
        CToolBoxReadAndSave records;
        records.m_ulHWCode = station();
        records.m_objects[c.index] = c.object;
        records.m_sTessikBez[c.index] = c.designation;
        records.m_sTessikKom[c.index] = c.comment;
        EXPECT_EQ(SaveLosesTexts(records), c.lost) << c.designation << "|" << c.comment;
    }
}

// Designations and comments changed go into the records of the modules'
// objects in the hardware tables, and nothing else of the tables changes.
TEST(StationProject, DesignationsAndCommentsGoWhereTheProjectKeepsThem)
{
    test::TempDir dir;
    real::Project project(dir.path());
    real::analogStation(project);
    project.write();
    CToolBoxReadAndSave records;
    ReadStation(records, dir.path());
    ASSERT_EQ(records.m_objects[5], (TableObject{"S7HK32AX", 8, real::Di16, 24, 24}));
    EXPECT_EQ(records.m_objects[7], (TableObject{"S7HK32BX", 10, real::Do16, 24, 0}));
    const fs::path others = platform::resolveStoredPath("hOmSave7/s7hk32bx/HOBJECT1.DBF", dir.path());
    const std::vector<uint8_t> before = fileBytes(others);
    records.m_sTessikBez[5] = "Endlagen Presse 4";
    records.m_sTessikKom[5] = "Presse 4";
    records.m_sTessikBez[6] = "DI16xDC24V             "; // as read
    ASSERT_TRUE(HWWriteS7P(project.file(), records));
    EXPECT_TRUE(SaveLosesTexts(records).empty());
    EXPECT_EQ(fileBytes(others), before);
    CToolBoxReadAndSave back;
    ReadStation(back, dir.path());
    EXPECT_EQ(back.m_sTessikBez[5], "Endlagen Presse 4" + std::string(7, ' '));
    EXPECT_EQ(back.m_sTessikKom[5], "Presse 4" + std::string(16, ' '));
    EXPECT_EQ(back.m_sTessikBez[7], records.m_sTessikBez[7]);
}

// A module removed from a station of the tables takes its records with it,
// and those of the sub-modules of its slot in the station's rack (the
// CPU's interface in the CPU's slot, a sub-module of another rack stay).
// The CPU, to which the project links the station's program, cannot go:
// a save that would take it out is refused and writes nothing.
TEST(StationProject, RemovedModulesLeaveTheTablesWithTheSubModulesOfTheirSlot)
{
    test::TempDir dir;
    real::Project project(dir.path());
    real::analogStation(project);
    // Sub-modules in slot 9 (their kind is made up: real files show those
    // of CPUs), one in the station's rail, one in another rack.
    project.object("s7hk31ax", 12, 0x1412F8, "Teil", 2, real::Rail, 9, 1);
    project.object("s7hk32bx", 13, real::Do16, "anderswo", 99, real::Rail, 9, 1);
    project.write();
    const auto objects = [&](const char* folder) {
        CDBASEDatei t;
        std::set<uint32_t> ids;
        EXPECT_EQ(t.DBASEOpen(platform::resolveStoredPath(std::string("hOmSave7/") + folder + "/HOBJECT1.DBF", dir.path())), 1);
        for (uint32_t r = 0; r < t.GetAnzDS(); ++r) {
            if (!t.isDeleted(r))
                ids.insert(uint32_t(step7::AtoL(t.fieldOf(r, 0))));
        }
        return ids;
    };
    CToolBoxReadAndSave records;
    ReadStation(records, dir.path());
    EXPECT_EQ(records.m_rackObject, (TableObject{"S7HSS30X", 2, real::Rail}));
    EXPECT_TRUE(records.m_objects[1].holdsProgram);
    EXPECT_FALSE(records.m_objects[8].holdsProgram);
    records.m_ulHWCode[8] = 0;
    EXPECT_EQ(RemovedModules(records), std::vector<size_t>{8});
    ASSERT_TRUE(HWWriteS7P(project.file(), records));
    EXPECT_EQ(objects("s7hk31ax"), (std::set<uint32_t>{4, 5}));
    EXPECT_EQ(objects("s7hk32bx"), (std::set<uint32_t>{10, 13}));
    CToolBoxReadAndSave back;
    ReadStation(back, dir.path());
    EXPECT_EQ(back.m_ulHWCode[8], 0u);
    EXPECT_EQ(back.m_ulHWCode[7], real::Do16);

    back.m_ulHWCode[1] = 0x141380;
    EXPECT_EQ(RemovedProgramHolder(back), 1u);
    const std::vector<uint8_t> cpus = fileBytes(platform::resolveStoredPath("hOmSave7/s7hk31ax/HOBJECT1.DBF", dir.path()));
    const platform::WriteResult refused = HWWriteS7P(project.file(), back);
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.error, (StationProblem{load_text::kProgramHolderRemoved, {"2"}}.text()));
    EXPECT_EQ(fileBytes(platform::resolveStoredPath("hOmSave7/s7hk31ax/HOBJECT1.DBF", dir.path())), cpus);
}

TEST(StationProject, MainProgramAndStationReadEachOthersProjects)
{
    step7::forgetProjectStates();
    test::TempDir dir;
    HWEADefTable ranges{};
    ranges[3][1] = ioRange(3, 4, 2, true);
    ASSERT_TRUE(HWWriteS7P(dir / "ANLAGE.S7P", sTessikCPUDefault(), station(), ranges));
    const fs::path folder = dir / "ANLAGE";
    const std::vector<std::vector<uint8_t>> written = CopySDBImages(folder, 1);
    ASSERT_EQ(written.size(), 2u);

    struct Observer : step7::ProjectObserver
    {
        std::vector<step7::StoreMessage> messages;
        void report(const step7::StoreMessage& m) override { messages.push_back(m); }
    } observer;
    step7::ProjectProgram program;
    ASSERT_EQ(step7::ImportS7Project(folder / "ANLAGE.S7P", program, observer), 1);
    for (const auto& m : observer.messages)
        ADD_FAILURE() << m.text();
    const step7::ProjectBlockList* ob = program.find(16);
    const step7::ProjectBlockList* sdb = program.find(247);
    ASSERT_TRUE(ob && sdb);
    ASSERT_EQ(ob->blocks.size(), 1u);
    EXPECT_EQ(ob->blocks[0].number, 1);
    EXPECT_EQ(sdb->blocks.size(), 2u);

    // Saved again by the main program, here and into a new project, the
    // station reads the same.
    ASSERT_EQ(step7::WriteS7Project(folder / "ANLAGE.S7P", program, {}, observer), 1);
    test::TempDir other;
    ASSERT_EQ(step7::WriteS7Project(other / "Neu.S7P", program, {}, observer), 1);
    EXPECT_TRUE(observer.messages.empty());
    for (const fs::path& project : {folder / "ANLAGE.S7P", other / "NEU" / "Neu.S7P"}) {
        CToolBoxReadAndSave loaded;
        loaded.SerializeDatei(0, project);
        EXPECT_EQ(loaded.m_ulHWCode, station()) << project;
        EXPECT_EQ(loaded.m_sHWEADef, ranges) << project;
        EXPECT_EQ(CopySDBBst(project.parent_path(), 1), written[0]) << project;
    }
}

} // namespace
} // namespace tarlon::tessik
