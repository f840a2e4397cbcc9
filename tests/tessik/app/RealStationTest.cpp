// Stations of real STEP 7 projects opened as a person opens them: every
// module in its slot with its name and addresses, whatever folder of the
// project holds it, whichever station of the project is chosen, whatever
// the catalogue lacks; a damaged station file is told, never shown as
// another station; a module the catalogue lacks stays through a save.

#include "tessik/app/Placement.h"
#include "tessik/app/TessikDoc.h"
#include "tessik/app/TessikIds.h"

#include "framework/Document.h"
#include "platform/ResourcePack.h"
#include "platform/StoredPath.h"
#include "tessik/model/KatalogTree.h"
#include "tessik/model/RecordMapping.h"
#include "tessik/model/SdbImage.h"

#include "support/RealStations.h"
#include "support/StationPerson.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace tarlon::tessik {
namespace {

namespace fs = std::filesystem;

struct Slot
{
    int slot;
    uint32_t code;
    const char* name;
    const char* inputs;
    const char* outputs;
    bool supported = true;
};

struct Kind
{
    const char* name;
    void (*build)(real::Project&);
    const char* station; // the one chosen where the project offers several
    uint32_t rack;
    int mpi;         // the CPU's MPI address
    const char* shown; // as its row shows it
    int cpuSlot;
    std::vector<Slot> slots;
};

TEST(RealStations, EachKindShowsItsModulesAsItsProjectHoldsThem)
{
    using namespace real;
    const Kind kinds[] = {
        {"S7-300 with analog modules", analogStation, nullptr, Rail, 3, "3", 2,
            {{1, Ps307, "PS 307 5A", "", ""}, {2, Cpu315, "CPU 315 2 DP AF03 V1.0", "", ""},
                {4, Ai8, "AI8x12Bit", "256 .. 271", "", false}, {5, Ao4, "AO4x12Bit", "", "272 .. 279", false},
                {6, Di16, "DI16xDC24V", "8 .. 9", ""}, {7, Di16Real, "DI16xDC24V", "12 .. 13", "", false},
                {8, Do16, "DO16xDC24V/0.5A", "", "16 .. 17"}, {9, Do16, "DO16xDC24V/0.5A", "", "20 .. 21"}}},
        {"S7-400", s7400Station, nullptr, Ur1, 5, "5", 3,
            {{1, Ps407, "PS 407 10A", "", ""}, {3, Cpu416, "CPU 416-2 DP 2XK00", "", ""},
                {5, Di32S7400, "DI32xDC 24V", "0 .. 3", ""}, {6, Do16S7400, "DO16xDC 24V/2A", "", "4 .. 5"}}},
        {"a station with a DP slave", dpSlaveStation, nullptr, Rail, 6, "", 2,
            {{2, Cpu315Real, "CPU 315-2 DP", "", "", false}, {4, Di16Real, "DI16xDC24V", "0 .. 1", "", false}}},
        // Their SDB 0 had been refused as damaged (5540): the CPU had no
        // parameters from it.
        {"an SDB 0 whose rack part ends with bytes of its own", sdb0TailStation, nullptr, Rail, 3, "", 2,
            {{2, Cpu315Real, "CPU 315-2 DP", "", "", false}, {4, Di16, "DI16xDC24V", "0 .. 1", ""}}},
        {"an S7-400 SDB 0 without a rack part, SDB 1 with a longer preamble", s7400PreambleStation, nullptr, Ur1, 5, "5", 3,
            {{1, Ps407, "PS 407 10A", "", ""}, {3, Cpu416, "CPU 416-2 DP 2XK00", "", ""},
                {5, Di32S7400, "DI32xDC 24V", "0 .. 3", ""}, {6, Do16S7400, "DO16xDC 24V/2A", "", "4 .. 5"}}},
        {"the second of two stations", twoStations, "Halle 2", Rail, 4, "4", 2,
            {{1, 0x141000, "PS 307 2A", "", ""}, {2, 0x141380, "CPU 314 AE04", "", ""},
                {4, Do16, "DO16xDC24V/0.5A", "", "0 .. 1"}, {5, Do16, "DO16xDC24V/0.5A", "", "4 .. 5"}}},
        {"the first of two stations", twoStations, "Presse", Rail, 2, "2", 2,
            {{1, Ps307, "PS 307 5A", "", ""}, {2, Cpu315, "CPU 315 2 DP AF03 V1.0", "", ""},
                {4, Di16, "DI16xDC24V", "0 .. 1", ""}}},
        {"a station of program 2", program2Station, nullptr, Rail, 5, "5", 2,
            {{1, Ps307, "PS 307 5A", "", ""}, {2, Cpu315, "CPU 315 2 DP AF03 V1.0", "", ""},
                {4, Di16, "DI16xDC24V", "0 .. 1", ""}}},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        test::TempDir dir;
        Project project(dir.path());
        kind.build(project);
        project.write();
        StationPerson person;
        if (kind.station)
            person.station = kind.station;
        CTessikDoc doc(&stationCatalogue());
        ASSERT_TRUE(doc.OnOpenDocument(project.file().string()));
        for (const auto& [id, text] : person.told)
            ADD_FAILURE() << id << " " << text;
        ASSERT_EQ(doc.racks().size(), 1u);
        const CHWActRackEntry& rack = *doc.rack(0);
        EXPECT_EQ(rack.pEntry->m_zqdbEntry.m_ulHardwareCode, kind.rack);
        std::vector<int> occupied;
        for (int slot = 1; slot <= int(rack.cptrarrSlotEntries.size()); ++slot) {
            if (rack.module(slot))
                occupied.push_back(slot);
        }
        std::vector<int> expected;
        for (const Slot& s : kind.slots) {
            SCOPED_TRACE(testing::Message() << "slot " << s.slot);
            expected.push_back(s.slot);
            const CHWKatalogEntry* module = rack.module(s.slot);
            ASSERT_TRUE(module);
            EXPECT_EQ(module->m_zqdbEntry.m_ulHardwareCode, s.code);
            const SlotRow row = RowOf(rack, s.slot);
            EXPECT_EQ(row.name, s.name);
            EXPECT_EQ(row.inputs, s.inputs);
            EXPECT_EQ(row.outputs, s.outputs);
            EXPECT_EQ(row.supported, s.supported);
            EXPECT_EQ(module->m_bAsRead, !s.supported);
            if (s.slot == kind.cpuSlot) {
                EXPECT_EQ(row.mpi, kind.shown);
            }
        }
        EXPECT_EQ(occupied, expected) << "no module the station does not hold";
        EXPECT_EQ(doc.m_ToolBoxReadAndSave.m_sTessikCPU.bytes[cpu::MpiStationsnummer], kind.mpi);
    }
}

TEST(RealStations, AProjectOfSeveralStationsOffersThemAll)
{
    test::TempDir dir;
    real::Project project(dir.path());
    real::twoStations(project);
    project.write();
    EXPECT_EQ(ProjectStations(dir.path()), (std::vector<ProjectStation>{{1, StationS7300, "Presse"}, {2, StationS7300, "Halle 2"}}));

    // Cancelling the choice opens nothing and tells nothing.
    StationPerson person;
    CTessikDoc doc(&stationCatalogue());
    EXPECT_FALSE(doc.OnOpenDocument(project.file().string()));
    EXPECT_EQ(person.offered, (std::vector<std::string>{"Presse", "Halle 2"}));
    EXPECT_TRUE(person.failures.empty());
    EXPECT_TRUE(person.told.empty());
    person.station = "Halle 2";
    ASSERT_TRUE(doc.OnOpenDocument(project.file().string()));
    ASSERT_TRUE(doc.projectStation());
    EXPECT_EQ(doc.projectStation()->id, 2u);
}

// Modules whose codes the catalogue lacks are named as the project names
// them: the designation of their table record, the class of its folder
// (a folder STEP 7 keeps beside the known ones is searched too), the CPU's
// order number from its system-data container; the catalogue's
// placeholder only where the tables hold none, "Hardware-Katalog" never.
// They stay red and read-only.
TEST(RealStations, ModulesTheCatalogueLacksAreNamedAsTheProjectNamesThem)
{
    using namespace real;
    platform::ResourcePack english;
    ASSERT_EQ(english.load("tessikeng.dll"), platform::ResourcePack::Status::Loaded);
    const platform::ScopedResourcePack texts(&english);
    const std::string placeholder(HWKatGetSerNum(0));
    const struct
    {
        int slot;
        uint32_t code;
        const char* name;
        const char* description;
        std::string orderNumber;
        uint16_t type;
    } slots[] = {
        {1, Ps307Real, "PS 307 10A", "Power supply, not in the catalogue", placeholder, BgPowerSupply},
        {2, Cpu315Real, "CPU 315-2 DP", "CPU, not in the catalogue", "6ES7 315-2AG10-0AB0", 0},
        {4, Di16Real, "DI16xDC24V", "Digital input, not in the catalogue", placeholder, BgDigitalInput},
        {5, Cp3425Real, "CP 342-5", "CP, not in the catalogue", placeholder, 0},
        {6, Ao2Real, "AO2x12Bit", "Analog output, not in the catalogue", placeholder, BgAnalogOutput},
        {7, Fm3501Real, "FM 350-1", "Not in the catalogue", placeholder, 0},
    };
    test::TempDir dir;
    Project project(dir.path() / "Anlage");
    catalogueLacksStation(project);
    project.write();
    StationPerson person;
    CTessikDoc doc(&stationCatalogue());
    ASSERT_TRUE(doc.OnOpenDocument(project.file().string()));
    EXPECT_TRUE(person.told.empty());
    const CHWActRackEntry& rack = *doc.rack(0);
    for (const auto& s : slots) {
        SCOPED_TRACE(testing::Message() << "slot " << s.slot);
        ASSERT_EQ(HWKatGetHWKat(s.code), nullptr) << "a code the catalogue lacks";
        const CHWKatalogEntry* module = rack.module(s.slot);
        ASSERT_TRUE(module);
        const SlotRow row = RowOf(rack, s.slot);
        EXPECT_EQ(row.name, s.name);
        EXPECT_NE(row.name, HWKatGetName(0));
        EXPECT_EQ(row.description, s.description);
        EXPECT_FALSE(row.supported) << "red";
        EXPECT_EQ(module->m_zqdbEntry.m_cstrSerNum, s.orderNumber);
        EXPECT_EQ(module->m_zqdbEntry.m_usBGTyp, s.type);
        EXPECT_EQ(module->m_zqdbEntry.m_bDisableAllControls, 1) << "read-only";
        ASSERT_TRUE(module->m_Properties.m_peinstAllgemein);
        EXPECT_EQ(module->m_Properties.m_peinstAllgemein->m_cstrBestNr, s.orderNumber);
    }
}

// A station that the catalogue cannot fully describe is saved with all its
// modules: they had been dropped from the save without a word.
TEST(RealStations, ModulesTheCatalogueLacksAreKeptThroughASave)
{
    test::TempDir dir;
    real::Project project(dir.path() / "PROJEKT");
    real::dpSlaveStation(project);
    project.write();
    StationPerson person;
    CTessikDoc doc(&stationCatalogue());
    ASSERT_TRUE(doc.OnOpenDocument(project.file().string()));
    const CHWKatalogEntry* cpu = doc.rack(0)->module(2);
    ASSERT_TRUE(cpu);
    EXPECT_EQ(cpu->m_zqdbEntry.m_cstrBeschreibung, PrintText(kNotInCatalogue));
    EXPECT_EQ(cpu->m_zqdbEntry.m_bDisableAllControls, 1);
    ASSERT_TRUE(doc.OnSaveDocument(project.file().string()));
    EXPECT_TRUE(person.told.empty()) << "nothing dropped, no 5018";
    CToolBoxReadAndSave back;
    ReadStation(back, project.folder());
    EXPECT_EQ(back.m_ulHWCode[1], real::Cpu315Real);
    EXPECT_EQ(back.m_ulHWCode[3], real::Di16Real);
    EXPECT_EQ(back.m_sdb0, doc.m_ToolBoxReadAndSave.m_sdb0) << "SDB 0 saved as it was read";

    // A module the user placed that is not supported goes, and is told.
    doc.rack(0)->cptrarrSlotEntries[5] = stationCatalogue().FindKatalogHWCode(real::Ai8)->Clone();
    ASSERT_TRUE(doc.OnSaveDocument(project.file().string()));
    EXPECT_EQ(person.told, (std::vector<std::pair<uint32_t, std::string>>{{text::kUnsupportedDropped, ""}}));
}

// Damaged station files: each is refused with a message naming the file,
// or opens with a message saying what could not be read; none opens as
// another station (an empty rack, a rack without its CPU).
TEST(RealStations, DamagedStationFilesAreToldNeverShownAsAnother)
{
    struct Case
    {
        const char* name;
        const char* file; // under the project folder
        void (*damage)(real::Bytes&);
        bool opens; // with a message; else refused
    };
    const Case cases[] = {
        {"SDB 0 emptied", "SDB/00000001/00000001.PG", [](real::Bytes& b) { b.clear(); }, false},
        {"SDB 0 halved", "SDB/00000001/00000001.PG", [](real::Bytes& b) { b.resize(b.size() / 2); }, false},
        {"SDB 0 number flipped", "SDB/00000001/00000001.PG", [](real::Bytes& b) { b[4] ^= 0x01; }, false},
        {"SDB 0 length flipped", "SDB/00000001/00000001.PG", [](real::Bytes& b) { b[8] ^= 0x40; }, false},
        {"SDB 0 block length flipped", "SDB/00000001/00000001.PG", [](real::Bytes& b) { b[78] ^= 0x02; }, false},
        {"SDB 0 rack count flipped", "SDB/00000001/00000001.PG", [](real::Bytes& b) { b[78 + 36] ^= 0x80; }, false},
        {"SDB 0 entry flipped", "SDB/00000001/00000001.PG", [](real::Bytes& b) { b[78 + 36 + 2 + 26] ^= 0x01; }, false},
        {"SDB 0 CPU code flipped", "SDB/00000001/00000001.PG", [](real::Bytes& b) { b[78 + 36 + 2 + 26 + 8] ^= 0x01; }, false},
        {"SDB table cut", "SDB/S0112001.DBF", [](real::Bytes& b) { b.resize(40); }, false},
        {"LINK table cut", "SDB/00000001/LINK/00000001.DBF", [](real::Bytes& b) { b.resize(b.size() - 40); }, false},
        {"LIST table cut", "SDB/00000001/LIST/00000001.DBF", [](real::Bytes& b) { b.resize(b.size() - 30); }, false},
    };
    // A project of this program's own writer keeps its station in SDB 0
    // alone; a real one has its tables beside it.
    for (const bool withTables : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (withTables ? " with tables" : ""));
            test::TempDir dir;
            real::Project project(dir.path());
            if (withTables) {
                real::analogStation(project);
            } else {
                project.program(1, "S7-Programm(1)", 1);
                project.systemData(1, 1, {{0, real::sdb0(real::cpuBlocks(3), real::S7300, real::cpuEntries(2, real::Cpu315), 0x03465231)}});
            }
            project.write();
            const fs::path damaged = platform::resolveStoredPath(c.file, dir.path());
            std::ifstream in(damaged, std::ios::binary);
            real::Bytes bytes{std::istreambuf_iterator<char>(in), {}};
            in.close();
            c.damage(bytes);
            real::writeBytes(damaged, bytes);

            StationPerson person;
            CTessikDoc doc(&stationCatalogue());
            const bool opened = doc.OnOpenDocument(project.file().string());
            EXPECT_EQ(opened, withTables || c.opens);
            const std::string said = opened ? (person.told.empty() ? "" : person.told.front().second)
                                             : (person.failures.empty() ? "" : person.failures.front());
            EXPECT_NE(said.find(platform::toStoredPath(damaged)), std::string::npos) << said;
            if (opened) {
                ASSERT_EQ(person.told.size(), 1u);
                EXPECT_EQ(person.told.front().first, text::kOpenedIncomplete);
                EXPECT_EQ(doc.rack(0)->module(2)->m_zqdbEntry.m_ulHardwareCode, real::Cpu315) << "the CPU from the tables";
            }
        }
    }
}

} // namespace
} // namespace tarlon::tessik
