#include "platform/StoredPath.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace tarlon::platform;
using tarlon::test::TempDir;

TEST(StoredPath, SplitAndJoin)
{
    EXPECT_EQ(splitStoredPath("C:\\S7PROJ\\\\ANLAGE/ombstx"),
        (std::vector<std::string> { "C:", "S7PROJ", "ANLAGE", "ombstx" }));
    EXPECT_EQ(joinStoredPath({ "SDB", "00000001", "0000000A.PG" }), "SDB\\00000001\\0000000A.PG");
}

TEST(StoredPath, PartsLikeTheRuntimeSplitter)
{
    const auto p = splitStoredPathParts("C:\\PRG\\ANLAGE.S5D");
    EXPECT_EQ(p.drive, "C:");
    EXPECT_EQ(p.dir, "\\PRG\\");
    EXPECT_EQ(p.name, "ANLAGE");
    EXPECT_EQ(p.ext, ".S5D");
    EXPECT_EQ(makeStoredPath(p), "C:\\PRG\\ANLAGE.S5D");
    EXPECT_EQ(replaceExtension("C:\\PRG\\ANLAGE.S5D", ".INI"), "C:\\PRG\\ANLAGE.INI");
    EXPECT_EQ(replaceExtension("NONAME", ".SEQ"), "NONAME.SEQ");
    EXPECT_EQ(splitStoredPathParts("a.b\\c").ext, "");
}

TEST(StoredPath, ResolvesComponentsCaseInsensitively)
{
    TempDir dir;
    std::filesystem::create_directories(dir / "Proj/OMBSTX/YDBs");
    tarlon::test::writeFile(dir / "Proj/OMBSTX/YDBs/SymList.dbf", "x");
    EXPECT_EQ(resolveStoredPath("proj\\ombstx\\ydbs\\SYMLIST.DBF", dir.path()),
        dir / "Proj/OMBSTX/YDBs/SymList.dbf");
    // What does not exist is kept as written below the last existing folder.
    EXPECT_EQ(resolveStoredPath("PROJ\\New\\File.txt", dir.path()), dir / "Proj/New/File.txt");
}
