// The ".sim" file: 8706 bytes read and written byte for byte; short and
// damaged files refused with the byte they fail at.

#include "QuorlTestEngine.h"

#include "emulator/frontend/core/SimFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <span>
#include <sys/stat.h>
#include <unistd.h>

namespace tarlon::quorl::test {
namespace {

std::span<const uint8_t> bytesOf(const std::string& s)
{
    return { reinterpret_cast<const uint8_t*>(s.data()), s.size() };
}

TEST(SimFile, flagSheetHas8706BytesEndingInItsCount)
{
    QuorlPack pack;
    StatusSheet sheet;
    sheet.AddArea('M');
    sheet.AddArea('X');
    SimImage image;
    image.rows = sheet.rows();
    image.count = sheet.rowCount();
    const std::string bytes = encodeSimFile(image);
    ASSERT_EQ(bytes.size(), 8706u);
    EXPECT_EQ(uint8_t(bytes[8704]), 0x00);
    EXPECT_EQ(uint8_t(bytes[8705]), 0x01);
    // Row 10: 'M', 'B', address 10 little-endian, then zeros.
    const char row10[] = { 'M', 'B', 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 };
    EXPECT_EQ(bytes.substr(34 * 10, sizeof row10), std::string(row10, sizeof row10));
    EXPECT_EQ(bytes.substr(34 * 32, 34), std::string(34, '\0'));
}

TEST(SimFile, everyByteOfAFileComesBackUnchanged)
{
    // Any bytes at all, also comments without a terminator and bytes after
    // one, with a count of 256 or below.
    std::mt19937 random(7);
    std::string bytes(kSimFileSize, '\0');
    for (char& c : bytes)
        c = char(random());
    bytes[8704] = char(200);
    bytes[8705] = 0;
    const SimReadResult read = decodeSimFile(bytesOf(bytes), "any.sim");
    ASSERT_TRUE(read.ok()) << read.message();
    ASSERT_TRUE(read->has_value());
    EXPECT_EQ((*read)->count, 200);
    EXPECT_EQ(encodeSimFile(**read), bytes);
}

TEST(SimFile, shortOrDamagedFilesAreRefusedWithTheirByte)
{
    QuorlPack pack;
    const std::string full(kSimFileSize, '\0');

    const SimReadResult shortFile = decodeSimFile(bytesOf(full.substr(0, 8705)), "short.sim");
    ASSERT_FALSE(shortFile.ok());
    EXPECT_EQ(shortFile.message(), "Unerwartetes Dateiformat. Die Datei hat 8705 Bytes; ein Statusblatt hat 8706 Bytes.");
    EXPECT_EQ(shortFile.where().offset, 8705u);

    std::string tooMany = full;
    tooMany[8704] = 1;
    tooMany[8705] = 1; // 257 rows in use
    const SimReadResult count = decodeSimFile(bytesOf(tooMany), "count.sim");
    ASSERT_FALSE(count.ok());
    EXPECT_NE(count.message().find("257"), std::string::npos) << count.message();
    EXPECT_EQ(count.where().offset, 8704u);

    // An empty file holds no sheet; a longer one is read up to its 8706th
    // byte.
    const SimReadResult empty = decodeSimFile({}, "empty.sim");
    ASSERT_TRUE(empty.ok());
    EXPECT_FALSE(empty->has_value());
    const SimReadResult longer = decodeSimFile(bytesOf(full + "tail"), "long.sim");
    ASSERT_TRUE(longer.ok());
    EXPECT_TRUE(longer->has_value());
}

TEST(SimFile, aSaveThatCannotFinishLeavesTheOldFile)
{
    tarlon::test::TempDir dir;
    const auto path = dir / "sheet.sim";
    SimImage image;
    image.count = 3;
    ASSERT_TRUE(writeSimFile(path, image).ok);
    ASSERT_EQ(std::filesystem::file_size(path), kSimFileSize);
    const std::string before = tarlon::test::readFile(path);

    // A folder that may not be written: the new file cannot be made.
    ::chmod(dir.path().c_str(), 0500);
    image.count = 9;
    const platform::WriteResult failed = writeSimFile(path, image);
    ::chmod(dir.path().c_str(), 0700);
    if (::geteuid() != 0) {
        EXPECT_FALSE(failed.ok);
        EXPECT_FALSE(failed.error.empty());
    }
    if (!failed.ok) {
        EXPECT_EQ(tarlon::test::readFile(path), before);
    }

    const SimReadResult missing = readSimFile(dir / "none.sim");
    EXPECT_FALSE(missing.ok());
    EXPECT_FALSE(missing.message().empty());
}

} // namespace
} // namespace tarlon::quorl::test
