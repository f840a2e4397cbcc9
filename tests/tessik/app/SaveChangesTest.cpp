// A station saved into its STEP 7 project writes only what changed, and
// writes it as dBASE and STEP 7 write it.

#include "tessik/app/TessikDoc.h"

#include "support/ProjectFiles.h"
#include "support/RealStations.h"
#include "support/StationPerson.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <map>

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

} // namespace
} // namespace tarlon::tessik
