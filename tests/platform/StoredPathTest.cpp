/*
 * Checks how paths written with backslashes are taken apart, rebuilt and matched to real folders
 * whose names may differ in letter case. The first two tests work on text alone, the others on a
 * temporary directory. The last one records what plain lookups answer and then requires the same
 * answers while a FolderNamesOnce object is alive.
 */
#include "platform/StoredPath.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace tarlon::platform;
using tarlon::test::TempDir;

TEST(StoredPath, SplitAndJoin)
{
    // A doubled backslash and a forward slash each count as one separator, so no empty part
    // appears.
    EXPECT_EQ(splitStoredPath("C:\\S7PROJ\\\\ANLAGE/ombstx"),
        (std::vector<std::string> { "C:", "S7PROJ", "ANLAGE", "ombstx" }));
    EXPECT_EQ(joinStoredPath({ "SDB", "00000001", "0000000A.PG" }), "SDB\\00000001\\0000000A.PG");
}

TEST(StoredPath, PartsLikeTheRuntimeSplitter)
{
    // The separators stay with dir and the dot with ext, so the four parts put end to end give the
    // path again.
    const auto p = splitStoredPathParts("C:\\PRG\\ANLAGE.S5D");
    EXPECT_EQ(p.drive, "C:");
    EXPECT_EQ(p.dir, "\\PRG\\");
    EXPECT_EQ(p.name, "ANLAGE");
    EXPECT_EQ(p.ext, ".S5D");
    EXPECT_EQ(makeStoredPath(p), "C:\\PRG\\ANLAGE.S5D");
    EXPECT_EQ(replaceExtension("C:\\PRG\\ANLAGE.S5D", ".INI"), "C:\\PRG\\ANLAGE.INI");
    EXPECT_EQ(replaceExtension("NONAME", ".SEQ"), "NONAME.SEQ");
    // The dot belongs to the folder a.b. Only a dot behind the last separator starts an extension.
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

// Within a scope that reads each folder's names once, a component resolves
// and an entry exists as without it, in any letter case and in folders that
// do not exist; an inner scope keeps what the outer one read.
TEST(StoredPath, FolderNamesReadOnceResolveAsTheFileSystemDoes)
{
    TempDir dir;
    std::filesystem::create_directories(dir / "Proj/OMBSTX");
    tarlon::test::writeFile(dir / "Proj/SymList.dbf", "x");
    tarlon::test::writeFile(dir / "Proj/symlist.DBT", "x");
    const std::filesystem::path proj = dir / "Proj";
    // The checks below pick entries 1, 2 and 4 by position, so new lookups belong at the end.
    const std::pair<std::filesystem::path, const char*> lookups[] = {
        { proj, "SymList.dbf" },
        { proj, "SYMLIST.DBF" },
        { proj, "symlist.dbt" },
        { proj, "ombstx" },
        { proj, "SYMLIST.MDX" },
        { proj / "missing", "X.DBF" },
        { dir / "Proj/OMBSTX", "OFFLINE" },
    };
    std::vector<std::pair<std::filesystem::path, bool>> direct;
    for (const auto& [folder, name] : lookups) {
        const std::filesystem::path p = resolveComponent(folder, name);
        direct.push_back({ p, entryExists(p) });
    }
    EXPECT_EQ(direct[1].first, proj / "SymList.dbf");
    EXPECT_TRUE(direct[2].second);
    EXPECT_FALSE(direct[4].second);
    // Without a scope the answer is nullopt, meaning not known, which differs from false. This has
    // to run before outer is made.
    EXPECT_EQ(knownEntry(direct[0].first), std::nullopt);

    // It lives to the end of the test, while inner is made and destroyed once per pass. The second
    // pass therefore shows that the end of an inner scope does no harm to the outer one.
    const FolderNamesOnce outer;
    for (int pass = 0; pass < 2; ++pass) {
        const FolderNamesOnce inner;
        for (size_t i = 0; i < std::size(lookups); ++i) {
            SCOPED_TRACE(lookups[i].second);
            const std::filesystem::path p = resolveComponent(lookups[i].first, lookups[i].second);
            EXPECT_EQ(p, direct[i].first);
            EXPECT_EQ(entryExists(p), direct[i].second);
            // Inside the scope the answer must be a definite true or false. A nullopt would fail
            // here even for a missing entry, since it does not compare equal to false.
            EXPECT_EQ(knownEntry(p), direct[i].second);
        }
    }
}
