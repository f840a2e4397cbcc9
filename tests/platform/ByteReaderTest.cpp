/*
 * Exercises bounds-checked reading and writing of byte buffers: each case lays out a small array,
 * walks a reader over it and compares the values, the position and the error state. A failed read
 * marks the reader for good, so callers can read a whole record and ask ok() once at the end. A
 * sub-reader fails on its own without touching its parent, unless the parent could not supply the
 * bytes asked for.
 */
#include "platform/ByteReader.h"

#include <gtest/gtest.h>

using tarlon::ByteReader;
using tarlon::ByteWriter;

TEST(ByteReader, ReadsInBothOrders)
{
    const uint8_t data[] = { 0x70, 0x70, 0x12, 0x34, 0x56, 0x78, 'A', 'B', 0, 'C' };
    ByteReader r(data, sizeof data);
    EXPECT_EQ(r.be16(), 0x7070);
    EXPECT_EQ(r.le16(), 0x3412);
    EXPECT_EQ(r.be16(), 0x5678);
    // The text stops at the zero byte, but all four bytes are consumed, 'C' included; otherwise
    // atEnd() would not hold.
    EXPECT_EQ(r.text(4), "AB");
    EXPECT_TRUE(r.ok());
    EXPECT_TRUE(r.atEnd());
}

TEST(ByteReader, ReadPastTheEndIsStickyAndYieldsZero)
{
    const uint8_t data[] = { 1, 2, 3 };
    ByteReader r(data, sizeof data);
    // Four bytes are wanted and three exist; the failed read consumes nothing, so the position
    // stays 0.
    EXPECT_EQ(r.be32(), 0u);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.u8(), 0); // even though one byte would remain
    EXPECT_EQ(r.position(), 0u);
}

TEST(ByteReader, SubReaderIsCutToItsLength)
{
    const uint8_t data[] = { 0, 2, 0xAA, 0xBB, 0xCC };
    ByteReader r(data, sizeof data);
    const uint16_t n = r.be16();
    ByteReader sub = r.sub(n);
    EXPECT_EQ(sub.u8(), 0xAA);
    EXPECT_EQ(sub.u8(), 0xBB);
    EXPECT_EQ(sub.u8(), 0);
    EXPECT_FALSE(sub.ok());
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.u8(), 0xCC);
    // All five bytes are used up by now, so this cut fails the parent as well as the new reader.
    ByteReader tooLong = r.sub(1);
    EXPECT_FALSE(tooLong.ok());
    EXPECT_FALSE(r.ok());
}

TEST(ByteReader, FailureNamesItsOffsetInTheWholeInput)
{
    // A reader's error names where the input broke: the first failed read
    // counts, and a sub-reader counts from the start of the whole input.
    const uint8_t data[] = { 1, 2, 3, 4, 5, 6 };
    ByteReader r(data, sizeof data);
    r.skip(2);
    ByteReader record = r.sub(3);
    EXPECT_EQ(record.offset(), 2u);
    record.be16();
    record.be16(); // needs bytes 4 and 5, only byte 4 is in the record
    EXPECT_FALSE(record.ok());
    EXPECT_EQ(record.failedAt(), 4u);
    record.u8();
    EXPECT_EQ(record.failedAt(), 4u) << "later reads keep the first failure";
    EXPECT_TRUE(r.ok());
    // The parent stands at 2 + 3 = 5 with one byte left.
    r.be32();
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.failedAt(), 5u);
    ByteReader seeking(data, sizeof data);
    // A failed seek records the offset asked for, not the place where the reader stood.
    EXPECT_FALSE(seeking.seek(9));
    EXPECT_EQ(seeking.failedAt(), 9u);
    ByteReader cut = seeking.sub(1);
    EXPECT_EQ(cut.failedAt(), 9u) << "a sub-reader of a failed reader carries its failure";
}

TEST(ByteWriter, WritesWhatTheReaderReads)
{
    ByteWriter w;
    w.be16(0x7070);
    w.le32(0x01020304);
    w.text("NAME", 8, ' ');
    ByteReader r(w.buffer().data(), w.size());
    EXPECT_EQ(r.be16(), 0x7070);
    EXPECT_EQ(r.le32(), 0x01020304u);
    EXPECT_EQ(r.text(8), "NAME    ");
    EXPECT_TRUE(r.atEnd());
}
