// A station saved into its STEP 7 project writes only what changed, and
// writes it as dBASE and STEP 7 write it.

#include "tessik/app/Placement.h"
#include "tessik/app/TessikDoc.h"

#include "common/S7TimeStamp.h"
#include "platform/ByteOrder.h"
#include "platform/ResourcePack.h"
#include "platform/StoredPath.h"
#include "tessik/model/KatalogTree.h"
#include "tessik/model/SdbImage.h"
#include "tessik/model/StationProject.h"

#include "support/ProjectFiles.h"
#include "support/RealStations.h"
#include "support/StationPerson.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <map>
#include <set>

namespace tarlon::tessik {
namespace {

namespace fs = std::filesystem;
TEST(SaveChanges, EveryKindOfRealStationSavedUnchangedLeavesItsProjectByteForByte)
{
    using namespace real;
    const struct
    {
        const char* name;
        void (*build)(Project&);
        const char* station;
    } kinds[] = {
        {"S7-300 with analog modules", analogStation, nullptr},
        {"S7-400 without SDB 1", s7400Station, nullptr},
        {"a station with a DP slave", dpSlaveStation, nullptr},
        {"a module only the system data name", systemDataOnlyModuleStation, nullptr},
        {"the first of two stations", twoStations, "Presse"},
        {"the second of two stations", twoStations, "Halle 2"},
        {"a station of program 2", program2Station, nullptr},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        test::TempDir dir;
        Project project(dir.path() / "REAL");
        kind.build(project);
        project.write();
        const Files unsaved = filesOf(project.folder());
        StationPerson person;
        if (kind.station)
            person.station = kind.station;
        CTessikDoc doc(&stationCatalogue());
        ASSERT_TRUE(doc.OnOpenDocument(project.file().string()));
        ASSERT_TRUE(doc.OnSaveDocument(project.file().string())) << testing::PrintToString(person.failures);
        const Files saved = filesOf(project.folder());
        for (const auto& [path, bytes] : saved)
            EXPECT_TRUE(unsaved.count(path) && bytes == unsaved.at(path)) << path;
        EXPECT_EQ(saved.size(), unsaved.size());
        EXPECT_TRUE(person.asked.empty()) << testing::PrintToString(person.asked);
    }
}

// The offset of a field of a record in a dBASE table's bytes.
size_t fieldAt(const std::vector<uint8_t>& table, size_t record, std::string_view name)
{
    size_t offset = 1;
    for (size_t d = 32; d + 32 <= table.size() && table[d] != 0x0D; d += 32) {
        if (std::string_view(reinterpret_cast<const char*>(&table[d])) == name)
            return loadLe16(&table[8]) + record * loadLe16(&table[10]) + offset;
        offset += table[d + 16];
    }
    ADD_FAILURE() << "no field " << name;
    return 0;
}

// S7 days since 1984 and milliseconds since midnight of a stamp.
std::pair<uint16_t, uint32_t> dayAndTime(const uint8_t* stamp)
{
    return {loadBe16(stamp + 4), loadBe32(stamp)};
}

// A station of a real project (its CPU and a DI16 the catalogue lacks, its
// SDB 0 the real one of 170 bytes with the tail of its rack part, its SDB 1, the list of both as STEP 7 keeps it):
// saved unchanged, not a byte of the project changes; with a module added,
// SDB 1 and its record change and nothing else: the record's size
// right-aligned with blanks, its change stamp the save's time, its creation
// stamp kept, the list's header dated today with its count as it was.
TEST(SaveChanges, ARealStationSavedUnchangedKeepsEveryByteAndChangedOnlyWhatItMust)
{
    using namespace real;
    test::TempDir dir;
    Project project(dir.path() / "REAL");
    rail(project, 1, "SIMATIC 300(1)", 2);
    project.object("s7hk30ax", 3, Ps307, "PS 307 5A", 2, Rail, 1);
    project.object("s7hk31ax", 4, Cpu315Real, "CPU 315-2 DP", 2, Rail, 2);
    project.object("s7hk32ax", 5, Di16Real, "DI16xDC24V", 2, Rail, 4);
    project.object("s7hk32bx", 6, Do16, "Ventile", 2, Rail, 5);
    project.memo("s7hk32bx", 6, Project::AddressAttribute, addressRecord(4, 2));
    project.holdsProgram("s7hk31ax", 4, Cpu315Real, 1);
    project.program(1, "S7-Programm(1)", 1);
    const uint32_t cpuId = 0x0B525231;
    const Bytes sdb0 = real::sdb0(mpiBlock(3), S7300, joined({RealRackPartEntry, RealCpuEntry}), cpuId, 0x12, RealTail);
    ASSERT_EQ(sdb0.size(), 170u);
    const Bytes sdb1 = real::sdb1(joined({ioEntry(0x7FFF, 2, 0, false, 0x00C0), ioEntry(0, 4, 2, false, 0x9FC2),
                                      ioEntry(4, 5, 2, true, 0xAFD0)}),
        joined({rackEntry(0x52, 0, Rail), rackEntry(0x156, 0, 0), rackEntry(0x4D, 1, Ps307),
            rackEntry(0x4D, 2, Cpu315Real), rackEntry(0x4D, 4, Di16Real), rackEntry(0x4D, 5, Do16)}),
        cpuId);
    project.systemData(1, 1, {{0, sdb0}, {1, sdb1}}, true);
    project.write();
    const Files unsaved = filesOf(project.folder());

    StationPerson person;
    CTessikDoc doc(&stationCatalogue());
    ASSERT_TRUE(doc.OnOpenDocument(project.file().string()));
    EXPECT_TRUE(person.told.empty()) << testing::PrintToString(person.told);
    ASSERT_TRUE(doc.rack(0)->module(4));
    ASSERT_TRUE(doc.OnSaveDocument(project.file().string())) << testing::PrintToString(person.failures);
    EXPECT_TRUE(filesOf(project.folder()) == unsaved);

    StationEditor editor(doc, person, [] { return nullptr; });
    ASSERT_EQ(editor.PlaceInSlot(0, 6, *stationCatalogue().FindKatalogHWCode(Do16)), 1);
    const S7Stamp before = S7StampNow();
    ASSERT_TRUE(doc.OnSaveDocument(project.file().string())) << testing::PrintToString(person.failures);
    const S7Stamp after = S7StampNow();
    const fs::path system = project.folder() / "SDB" / "00000001";
    const fs::path list = system / "LIST" / "00000001.DBF";
    const Files saved = filesOf(project.folder());
    EXPECT_EQ(saved.size(), unsaved.size());
    for (const auto& [path, bytes] : saved) {
        if (path != list && path != system / "00000002.PG") {
            EXPECT_TRUE(unsaved.count(path) && bytes == unsaved.at(path)) << path;
        }
    }
    const std::vector<uint8_t>& written = saved.at(system / "00000002.PG");
    EXPECT_EQ(HWSDBGetRackHWCode(written, 6, 0, SdbForm::File), Do16);

    // The list: the date and SDB 1's size and change stamp, nothing else.
    const std::vector<uint8_t>& was = unsaved.at(list);
    const std::vector<uint8_t>& is = saved.at(list);
    ASSERT_EQ(is.size(), was.size());
    std::vector<uint8_t> wanted = was;
    const std::time_t now = std::time(nullptr);
    std::tm today{};
    localtime_r(&now, &today);
    wanted[1] = uint8_t(today.tm_year), wanted[2] = uint8_t(today.tm_mon + 1), wanted[3] = uint8_t(today.tm_mday);
    char size[12];
    std::snprintf(size, sizeof size, "%11zu", written.size());
    std::memcpy(&wanted[fieldAt(was, 1, "SIZE")], size, 11);
    const size_t changed = fieldAt(was, 1, "TS1");
    std::copy_n(&is[changed], 6, &wanted[changed]);
    EXPECT_EQ(is, wanted);
    EXPECT_EQ(is[fieldAt(was, 1, "SIZE")], ' ') << "blank-padded, not zero-filled";
    const auto stamp = dayAndTime(&is[changed]);
    EXPECT_GE(stamp, dayAndTime(before.data()));
    EXPECT_LE(stamp, dayAndTime(after.data()));
    EXPECT_TRUE(std::equal(&is[fieldAt(was, 1, "TS2")], &is[fieldAt(was, 1, "TS2")] + 6, sdb1.begin() + 32))
        << "the creation stamp stays";
}

// A real station whose program holds no system data yet: saved unchanged,
// the project gets the program's system-data container (SDB 0 and SDB 1,
// its list and its link to the program) and nothing else changes.
TEST(SaveChanges, IntoAProjectWithoutSystemDataOnlyTheContainerIsAdded)
{
    using namespace real;
    test::TempDir dir;
    Project project(dir.path() / "REAL");
    rail(project, 1, "SIMATIC 300(1)", 2);
    project.object("s7hk30ax", 3, Ps307, "PS 307 5A", 2, Rail, 1);
    project.object("s7hk31ax", 4, Cpu315, "CPU 315-2 DP", 2, Rail, 2);
    project.object("s7hk32ax", 5, Di16, "Endlagen", 2, Rail, 4);
    project.holdsProgram("s7hk31ax", 4, Cpu315, 7);
    project.program(7, "S7-Programm(1)", 3);
    project.write();
    const Files unsaved = filesOf(project.folder());

    StationPerson person;
    CTessikDoc doc(&stationCatalogue());
    ASSERT_TRUE(doc.OnOpenDocument(project.file().string()));
    ASSERT_TRUE(doc.OnSaveDocument(project.file().string())) << testing::PrintToString(person.failures);
    const Files saved = filesOf(project.folder());
    for (const auto& [path, bytes] : unsaved)
        EXPECT_TRUE(saved.count(path) && saved.at(path) == bytes) << path;
    const fs::path sdb = project.folder() / "SDB";
    for (const auto& [path, bytes] : saved) {
        if (!unsaved.count(path)) {
            EXPECT_EQ(std::mismatch(sdb.begin(), sdb.end(), path.begin()).first, sdb.end()) << path;
        }
    }
    const std::vector<std::vector<uint8_t>> images = CopySDBImages(project.folder(), 3);
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(SdbNumber(images[0], SdbForm::File), 0);
    EXPECT_EQ(SdbNumber(images[1], SdbForm::File), 1);
    EXPECT_EQ(HWSDBGetRackHWCode(images[1], 4, 0, SdbForm::File), Di16);

    // Saved again unchanged, nothing more is written.
    ASSERT_TRUE(doc.OnSaveDocument(project.file().string()));
    EXPECT_TRUE(filesOf(project.folder()) == saved);
}

// The system data go to the station's own program: where the project does
// not hold it, or another project holds several programs and none is the
// station's, the save says so in the person's language and writes nothing.
// Beside each, the same station saved where its program is found.
TEST(SaveChanges, ASaveFindsTheStationsProgramOrWritesNothing)
{
    using namespace real;
    // One station whose CPU names no program (the read takes program 1),
    // its project holding program `held` and its system data.
    const auto station = [](Project& p, uint32_t held) {
        rail(p, 1, "Linie", 2);
        p.object("s7hk30ax", 3, Ps307, "PS 307 5A", 2, Rail, 1);
        p.object("s7hk31ax", 4, Cpu315, "CPU 315-2 DP", 2, Rail, 2);
        p.program(held, "S7-Programm", held);
        p.systemData(held, held, {{0, sdb0(cpuBlocks(2), S7300, cpuEntries(2, Cpu315), 0x03465231)}});
    };
    for (const char* language : {"tessikger.dll", "tessikeng.dll", "tessikfra.dll"}) {
        SCOPED_TRACE(language);
        platform::ResourcePack pack;
        ASSERT_EQ(pack.load(language), platform::ResourcePack::Status::Loaded);
        const platform::ScopedResourcePack texts(&pack);
        test::TempDir dir;
        Project found(dir.path() / "EINS");
        station(found, 1);
        found.write();
        Project lacking(dir.path() / "ZWEI");
        station(lacking, 2);
        lacking.write();
        Project several(dir.path() / "MEHR");
        several.program(1, "S7-Programm(1)", 1);
        several.program(2, "S7-Programm(2)", 2);
        several.write();
        Project single(dir.path() / "DREI");
        single.program(3, "S7-Programm(3)", 3);
        single.write();

        StationPerson person;
        CTessikDoc doc(&stationCatalogue());
        ASSERT_TRUE(doc.OnOpenDocument(found.file().string()));
        const Files unchanged = filesOf(found.folder());
        EXPECT_TRUE(doc.OnSaveDocument(found.file().string()));
        EXPECT_TRUE(filesOf(found.folder()) == unchanged);

        for (Project* refusing : {&lacking, &several}) {
            SCOPED_TRACE(refusing->folder().filename().string());
            CTessikDoc other(&stationCatalogue());
            ASSERT_TRUE(other.OnOpenDocument((refusing == &lacking ? lacking : found).file().string()));
            const Files before = filesOf(refusing->folder());
            person.failures.clear();
            EXPECT_FALSE(other.OnSaveDocument(refusing->file().string()));
            ASSERT_EQ(person.failures.size(), 1u);
            const std::string said = StationProblem{load_text::kProgramNotFound,
                {platform::toStoredPath(refusing->file())}}.text();
            EXPECT_NE(said.find(platform::toStoredPath(refusing->file())), std::string::npos) << said;
            EXPECT_EQ(said.rfind("5560 ", 0), std::string::npos) << "a text of the pack: " << said;
            EXPECT_NE(person.failures[0].find(said), std::string::npos) << person.failures[0];
            EXPECT_TRUE(filesOf(refusing->folder()) == before);
        }
        // Into a project of one program the station goes as that program's
        // system data, in a container linked to it; none to program 1.
        ASSERT_TRUE(doc.OnSaveDocument(single.file().string())) << testing::PrintToString(person.failures);
        EXPECT_EQ(CopySDBImages(single.folder(), 3).size(), 2u);
        EXPECT_TRUE(CopySDBImages(single.folder(), 1).empty());
    }
}

} // namespace
} // namespace tarlon::tessik
