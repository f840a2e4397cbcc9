/*
 * Checks a write buffer that holds back writes to a table file and must still behave as if each
 * had gone to the file at once. The random test runs the buffer beside a byte vector, comparing a
 * read after every write and the whole file after the flush; the others cover the joining of runs,
 * a failing flush, and a table object that moves on to another file. The buffer first learns the
 * file's size through reset, then takes writes and reads, and puts its bytes into the file in
 * flush.
 */
#include "blocks/step7/DBASEDateiBuffer.h"
#include "blocks/step7/DBASEDatei.h"

#include "DbaseTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>

namespace tarlon::step7 {
namespace {

using test::fileBytes;
using test::TempDir;
using test::writeBytes;

std::FILE* openForUpdate(const std::filesystem::path& p)
{
    return std::fopen(p.c_str(), "r+b");
}

// What the file holds when every write goes to it at once.
void writeInto(std::vector<uint8_t>& model, uint64_t offset, const std::vector<uint8_t>& data)
{
    if (model.size() < offset + data.size())
        model.resize(size_t(offset + data.size()), 0);
    std::copy(data.begin(), data.end(), model.begin() + std::ptrdiff_t(offset));
}

TEST(DBASEDateiBuffer, HeldWritesReadAndLandAsDirectWritesWould)
{
    // Writes over the file, at its end, behind it (a gap of zeros), joining
    // and swallowing runs; after each write every read through the buffer
    // matches the file written at once, and so does the file after flush.
    TempDir dir;
    std::mt19937 random(34);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        const auto path = dir / "B.DBF";
        std::vector<uint8_t> model(size_t(random() % 300));
        for (uint8_t& b : model)
            b = uint8_t(random());
        writeBytes(path, model);
        std::FILE* file = openForUpdate(path);
        ASSERT_NE(file, nullptr);
        WriteBuffer buffer;
        buffer.reset(model.size());
        for (int step = 0; step < 30; ++step) {
            // Adding 40 lets a write start up to 39 bytes behind the end, and keeps the divisor
            // from being zero when the file is empty.
            const uint64_t offset = random() % (model.size() + 40);
            std::vector<uint8_t> data(size_t(1 + random() % 50));
            for (uint8_t& b : data)
                b = uint8_t(random());
            buffer.write(offset, data.data(), data.size());
            writeInto(model, offset, data);
            ASSERT_EQ(buffer.size(), model.size());
            const uint64_t from = random() % model.size();
            // The extra 1 allows a read that runs exactly to the end. The model cannot be empty
            // here, as the write above put in at least one byte.
            const size_t length = size_t(random() % (model.size() - from + 1));
            std::vector<uint8_t> read(length);
            ASSERT_TRUE(buffer.read(file, from, read.data(), length));
            ASSERT_EQ(read, std::vector<uint8_t>(model.begin() + std::ptrdiff_t(from),
                                model.begin() + std::ptrdiff_t(from + length)));
        }
        uint8_t beyond = 0;
        EXPECT_FALSE(buffer.read(file, model.size(), &beyond, 1));
        ASSERT_TRUE(buffer.flush(file));
        EXPECT_TRUE(buffer.empty());
        EXPECT_EQ(buffer.size(), model.size());
        // The file is closed before it is compared by path, so that bytes still held by stdio
        // reach it.
        std::fclose(file);
        EXPECT_EQ(fileBytes(path), model);
    }
}

TEST(DBASEDateiBuffer, AdjacentWritesGatherIntoOneRun)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<uint64_t, size_t>> writes; // offset, length
        size_t runs;
    };
    // Runs join when they overlap or touch: the third case writes 20 to 110 over the runs 0 to 32
    // and 100 to 130, which leaves one run from 0 to 130.
    const Case cases[] = {
        { "records appended behind the header", { { 0, 161 }, { 161, 30 }, { 191, 30 }, { 0, 32 }, { 221, 30 } }, 1 },
        { "a gap keeps runs apart", { { 0, 32 }, { 100, 30 } }, 2 },
        { "a write that bridges the gap joins them", { { 0, 32 }, { 100, 30 }, { 20, 90 } }, 1 },
        { "a write before a run ending at its start", { { 50, 10 }, { 40, 10 } }, 1 },
        { "a write within a run", { { 0, 100 }, { 10, 5 } }, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBuffer buffer;
        buffer.reset(0);
        for (const auto& [offset, length] : c.writes) {
            const std::vector<uint8_t> data(length, 7);
            buffer.write(offset, data.data(), data.size());
        }
        EXPECT_EQ(buffer.runCount(), c.runs);
    }
}

TEST(DBASEDateiBuffer, FailedFlushIsReported)
{
    TempDir dir;
    const auto path = dir / "R.DBF";
    writeBytes(path, std::vector<uint8_t>(10, 1));
    // Opened for reading only, so the held bytes cannot be written; the buffer's write does not
    // touch the file, and the failure first shows in flush.
    std::FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    WriteBuffer buffer;
    buffer.reset(10);
    const uint8_t data[4] = { 1, 2, 3, 4 };
    buffer.write(2, data, sizeof data);
    EXPECT_FALSE(buffer.flush(file));
    // A failed flush drops the held bytes too, so calling it again would not retry them.
    EXPECT_TRUE(buffer.empty());
    std::fclose(file);
    EXPECT_EQ(fileBytes(path), std::vector<uint8_t>(10, 1));
}

TEST(DBASEDateiBuffer, TableLeftWithoutClosingKeepsItsRecords)
{
    // A table object opened on another table before it closed the first
    // one: the first keeps the records written to it, as when every write
    // went to the file at once.
    TempDir dir;
    CDBASEDatei t;
    t.DBASEDefineFeld(0, "NAME", 'C', 8);
    ASSERT_EQ(t.DBASEInit(dir / "A.DBF", 0), 1);
    for (const char* name : { "ONE", "TWO", "THREE" }) {
        ASSERT_EQ(t.DBASEAddData(), 1);
        ASSERT_EQ(t.DBASESetData(name, 0), 1);
    }
    // The field is defined anew for the second table, and DBASEInit then runs with A.DBF not yet
    // closed; the three records must still reach that file.
    t.DBASEDefineFeld(0, "NAME", 'C', 8);
    ASSERT_EQ(t.DBASEInit(dir / "B.DBF", 0), 1);
    t.DBASEClose();

    CDBASEDatei back;
    ASSERT_EQ(back.DBASEOpen(dir / "A.DBF"), 1);
    ASSERT_EQ(back.GetAnzDS(), 3u);
    EXPECT_EQ(back.fieldOf(2, 0), "THREE   ");
}

} // namespace
} // namespace tarlon::step7
