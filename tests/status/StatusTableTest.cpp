// The table file: 92-byte records without a header, rows read back marked
// changed, a force table keeping only its outputs.

#include "StatusTestSupport.h"

#include "support/ChildReport.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <fstream>

namespace tarlon::status::test {
namespace {

// Checks that rows survive being written to bytes or a file and read back by another table, and
// what happens to cut-off input and to a failed save. Rows are typed through addRows, which needs
// the fixture's language pack in force to read the operands. Each round trip sets the mode on both
// tables before their rows are typed or loaded.
class StatusTableFile : public testing::Test
{
protected:
    PackScope pack;
    tarlon::test::TempDir dir;
};

TEST_F(StatusTableFile, RowsRoundTripThroughTheFile)
{
    StatusTable table;
    table.SetS7Mode(false);
    addRows(table, { { "DX 7" }, { "MW 10", "KF", "-5" }, { "E 1.3" } });
    table.Row(1).comment = "Drehzahl";
    const std::filesystem::path file = dir.path() / "TAB.BLT";
    std::string error;
    ASSERT_TRUE(table.Save(file, error)) << error;
    EXPECT_EQ(std::filesystem::file_size(file), 3 * 92u);

    StatusTable back;
    back.SetS7Mode(false);
    ASSERT_TRUE(back.Load(file, error)) << error;
    ASSERT_EQ(back.RowCount(), 3u);
    EXPECT_EQ(back.Row(0).Area(), area::kDxSelect);
    EXPECT_EQ(back.Row(0).dxFlag, 1u) << "a DX select row is known by its area code";
    EXPECT_EQ(back.Row(0).dbNumber, 7);
    EXPECT_EQ(back.Row(1).ValueToText(), "-00005");
    // A comment comes back filled up to 80 characters, so only its first 8 can be compared with
    // the typed word.
    EXPECT_EQ(back.Row(1).comment.substr(0, 8), "Drehzahl");
    EXPECT_EQ(back.Row(1).comment.size(), 80u);
    EXPECT_EQ(back.Row(2).OperandText(), "E    1.3");
    for (size_t i = 0; i < back.RowCount(); ++i) {
        EXPECT_EQ(back.Row(i).changed, 1) << "rows read from a file carry the changed mark";
        EXPECT_EQ(back.Row(i).redrawMask, 15);
    }
}

TEST_F(StatusTableFile, ShortAndPartialFilesAndTheForceTable)
{
    StatusTable source;
    source.SetS7Mode(false);
    addRows(source, { { "EW 2" }, { "AB 9", "KH", "56" }, { "DB 3" } });
    std::vector<uint8_t> bytes = source.Serialize();

    StatusTable logger;
    logger.Deserialize({});
    EXPECT_EQ(logger.RowCount(), 0u);
    // 100 bytes: one record and a partial one that is dropped.
    logger.Deserialize(std::span(bytes.data(), 100));
    EXPECT_EQ(logger.RowCount(), 1u);

    StatusTable force;
    force.SetKind(kind::kForce);
    force.Deserialize(bytes);
    // Of the three records only "AB 9" addresses an output; "EW 2" and "DB 3" are dropped while
    // reading. Its value was typed in KH, so the text "56" is hexadecimal 0x56.
    ASSERT_EQ(force.RowCount(), 1u);
    EXPECT_EQ(force.Row(0).Area(), area::kOutputByte);
    EXPECT_EQ(force.Row(0).value, 0x56u);
}

TEST_F(StatusTableFile, AFailedSaveKeepsTheOldFile)
{
    StatusTable table;
    addRows(table, { { "EW 2" } });
    const std::filesystem::path file = dir.path() / "OLD.BLT";
    {
        std::ofstream out(file, std::ios::binary);
        out << "old";
    }
    // Without the write permission no new file can be made in the folder, while the execute
    // permission still lets the old file be reached.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const std::string report = tarlon::test::inReadOnlyFolder(dir.path(), [&]() -> std::string {
        std::string error;
        if (table.Save(file, error))
            return "saved into a read-only folder";
        return error.empty() ? "the failure has no reason" : "OK";
    });
    // Restored before the skip below can leave the test, so the folder is never left read-only.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);
    if (report.rfind("SKIP", 0) == 0)
        GTEST_SKIP() << report;
    EXPECT_EQ(report, "OK");
    EXPECT_EQ(tarlon::test::readFile(file), "old");
    EXPECT_EQ(std::filesystem::file_size(file), 3u);
}

} // namespace
} // namespace tarlon::status::test
