/*
 * Writes 40 records through the engine, with an index and a memo file, closes the table and
 * requires the Python reader's dump to equal the engine's own.
 */
#include "blocks/step7/DBASEDatei.h"

#include "IndependentReader.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace tarlon::step7 {
namespace {

TEST(IndependentReader, ReadsEveryFieldTheEngineWrote)
{
    if (!test::independentReaderAvailable())
        GTEST_SKIP() << "python3-dbfread is not installed";
    test::TempDir dir;
    const auto path = dir / "ALL.DBF";
    CDBASEDatei t;
    t.DBASEDefineFeld(0, "ID", 'N', 11);
    t.DBASEDefineFeld(1, "NAME", 'C', 24);
    t.DBASEDefineFeld(2, "STAMP", 'C', 6);
    t.DBASEDefineFeld(3, "CODE", 'M', 10);
    t.DBASEDefineFeld(4, "SAVED", 'L', 1);
    t.DBASEDefineFeld(5, "LONGTEXT", 'C', 255);
    ASSERT_EQ(t.DBASEInit(path, CDBASEDatei::kWithIndex | CDBASEDatei::kWithMemo), 1);
    ASSERT_EQ(t.MDXInit(path), 1);
    ASSERT_EQ(t.MDXAdd("ID_TAG", 'N', false, "ID", 12), 1);
    // The length is given because the first byte is zero and would otherwise end the string.
    const std::string stamp("\x00\x01\x0e\x45\x7f\xfe", 6);
    for (int i = 0; i < 40; ++i) {
        t.DBASEAddData();
        char text[16];
        std::snprintf(text, sizeof text, "%11d", i * 37 - 5);
        t.DBASESetData(text, 0);
        t.DBASESetData("Name \xe4\xf6\xfc " + std::to_string(i), 1);
        t.DBASESetData(stamp, 2);
        // Memos of every length class: inside one block, 504, 512 and more.
        const size_t length = std::vector<size_t> { 0, 1, 100, 504, 512, 1030 }[i % 6];
        // With the 8 bytes of its head a memo of 504 fills a block of 512 exactly.
        std::vector<uint8_t> memo(length);
        // 13 is odd, so 256 bytes in a row take every value; the long memos therefore contain
        // 0x1F, where the reader stops.
        for (size_t k = 0; k < length; ++k)
            memo[k] = uint8_t(k * 13 + i);
        char block[16];
        std::snprintf(block, sizeof block, "%10u", t.MemoAddDataB(memo));
        t.DBASESetData(block, 3);
        t.DBASESetData(i % 3 == 0 ? "T" : i % 3 == 1 ? "F" : " ", 4);
        t.DBASESetData(std::string(250, char('a' + i % 26)), 5);
        // Records 3, 10, 17, 24, 31 and 38 are deleted, and both dumps must omit them.
        if (i % 7 == 3)
            t.DBASEDeleteData();
    }
    // The table is closed first because another process reads the files.
    ASSERT_EQ(t.DBASEClose(), 1);

    std::string error;
    const std::string theirs = test::dumpWithIndependentReader({ path }, error);
    ASSERT_TRUE(error.empty()) << error;
    EXPECT_EQ(theirs, test::dumpWithEngine({ path }));
    // Dumps without any records could be equal too; this shows that field values came through.
    EXPECT_NE(theirs.find("SAVED=L:1"), std::string::npos);
}

} // namespace
} // namespace tarlon::step7
