/*
 * Pins down the byte layouts shared with the PLC and the driver: the block key, the S5 and S7
 * block headers and the table of driver entries. Headers are read from numbered byte images,
 * compared field by field and written back, so a shifted field or a swapped byte order shows up at
 * once. Target buffers are larger than the header and filled with 0xEE to show where writing
 * stops. Images one byte too short cover the cut case, which the two header kinds handle
 * differently on writing.
 */
#include "common/DriverApi.h"
#include "common/Mc7Header.h"
#include "common/S5Header.h"
#include "common/SharedTypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

TEST(SharedTypes, NewBlockKeyIsZeroButItsLibraryFlags)
{
    BlockKey key;
    uint8_t bytes[sizeof key];
    std::memcpy(bytes, &key, sizeof key);
    // Looks at the raw bytes rather than the fields, so padding or a new field that is not zero
    // fails as well.
    for (size_t i = 0; i < sizeof key; ++i)
        EXPECT_EQ(bytes[i], i == offsetof(BlockKey, libFlags) ? 0x80 : 0) << i;
}

TEST(SharedTypes, BlockHeadersAreBigEndian)
{
    S5BstKopf head {};
    head.LaengeMitKopf.set(0x0123);
    uint8_t bytes[sizeof head];
    std::memcpy(bytes, &head, sizeof head);
    EXPECT_EQ(bytes[8], 0x01);
    EXPECT_EQ(bytes[9], 0x23);

    S7BSTKopf mc7 {};
    mc7.GesLen.set(0x00010203);
    // The total length sits at offset 8 of the S7 header; its four bytes are copied over the start
    // of the buffer used above.
    std::memcpy(bytes, reinterpret_cast<uint8_t*>(&mc7) + 8, 4);
    EXPECT_EQ(bytes[0], 0x00);
    EXPECT_EQ(bytes[3], 0x03);
}

TEST(SharedTypes, DriverTableHasEveryEntryInBindingOrder)
{
    EXPECT_STREQ(tarlon::kDriverEntryNames[0], "S5Init");
    EXPECT_STREQ(tarlon::kDriverEntryNames[12], "S5Compress");
    EXPECT_STREQ(tarlon::kDriverEntryNames[51], "S5Ustack");
    EXPECT_STREQ(tarlon::kDriverEntryNames[95], "NewZorbetCom");
    tarlon::DriverApi api;
    EXPECT_EQ(api.S5RdBst, nullptr);
    // The table must be 96 pointers and nothing else, matching the names by position, with S5Init
    // at 0 and NewZorbetCom at 95.
    static_assert(sizeof(tarlon::DriverApi) == 96 * sizeof(void*));
}

TEST(Mc7Header, FieldsSitAtTheirOffsetsBothWays)
{
    // Every field named, at the offset the PLC and STEP 7 put it.
    std::vector<uint8_t> image(40, 0);
    // Each byte holds its offset plus one, so a value tells where it was read: Typ 6 comes from
    // offset 5, and Nr 0x0708 from offsets 6 and 7, high byte first.
    for (size_t i = 0; i < 36; ++i)
        image[i] = uint8_t(i + 1);
    const auto h = tarlon::ReadMc7Header(image);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->Typ, 6);
    EXPECT_EQ(h->Nr.value(), 0x0708);
    EXPECT_EQ(h->GesLen.value(), 0x090A0B0Cu);
    EXPECT_EQ(h->ErzDatum[0], 17);
    EXPECT_EQ(h->AendDatum[0], 23);
    EXPECT_EQ(h->SSBLen.value(), 0x1D1E);
    EXPECT_EQ(h->ADDLen.value(), 0x1F20);
    EXPECT_EQ(h->NameLen.value(), 0x2122) << "offset 32: the local data length";
    EXPECT_EQ(h->MC7Len.value(), 0x2324);
    std::vector<uint8_t> back(40, 0xEE);
    ASSERT_TRUE(tarlon::WriteMc7Header(back, *h));
    EXPECT_TRUE(std::equal(image.begin(), image.begin() + 36, back.begin()));
    EXPECT_EQ(back[36], 0xEE) << "nothing behind the header is touched";

    // A cut image has no header, and none is written into it.
    std::vector<uint8_t> cut(35, 0);
    EXPECT_FALSE(tarlon::ReadMc7Header(cut));
    EXPECT_FALSE(tarlon::WriteMc7Header(cut, *h));
    EXPECT_FALSE(tarlon::HasMc7Signature(cut));
    const S7BSTKopf fresh = tarlon::MakeMc7Header(0x0C, 3, 120);
    // The buffer is replaced inside the call by one of exactly header size, filled with 0xFF, so
    // the zero dates below must have been written.
    ASSERT_TRUE(tarlon::WriteMc7Header(cut = std::vector<uint8_t>(36, 0xFF), fresh));
    EXPECT_TRUE(tarlon::HasMc7Signature(cut));
    EXPECT_EQ(cut[5], 0x0C);
    // The lowest byte of the big-endian total length at offsets 8 to 11.
    EXPECT_EQ(cut[11], 120);
    EXPECT_EQ(cut[20], 0) << "dates of a fresh header are zero";
}

TEST(S5Header, FieldsSitAtTheirOffsetsAndReachTheTransferRecord)
{
    // Ten header bytes, then one byte that does not belong to the header. The length 0x002A is 42.
    const std::vector<uint8_t> image { 0x70, 0x70, 0x48, 0x0C, 0x84, 0x01, 0x02, 0x03, 0x00, 0x2A, 0xAA };
    const auto h = tarlon::ReadS5Header(image);
    ASSERT_TRUE(h);
    // The type byte 0x48 has bit 6 set; the mask leaves 0x08.
    EXPECT_EQ(h->Kennung & tarlon::kS5TypeMask, 0x08) << "the PLC's bits 6 and 7 masked";
    EXPECT_EQ(h->Nummer, 12);
    EXPECT_EQ(h->PGKennung, 0x84);
    EXPECT_EQ(h->BibNr[2], 0x03);
    EXPECT_EQ(h->LaengeMitKopf.value(), 42);

    // The transfer record holds the length in host order and comes back to
    // the same bytes.
    const S7BST record = tarlon::TransferRecordOf(*h);
    EXPECT_EQ(record.LaengeMitKopf, 42);
    EXPECT_EQ(record.Buffer, nullptr);
    std::vector<uint8_t> back(11, 0xEE);
    tarlon::WriteS5Header(back, tarlon::S5HeaderOf(record));
    EXPECT_TRUE(std::equal(image.begin(), image.begin() + 10, back.begin()));
    EXPECT_EQ(back[10], 0xEE) << "nothing behind the header is touched";

    // A cut image has no header; writing into one puts only what fits.
    std::vector<uint8_t> cut(9, 0);
    EXPECT_FALSE(tarlon::ReadS5Header(cut));
    // Unlike the S7 writer, which refuses a short buffer, this one fills the nine bytes there are
    // and drops the tenth.
    tarlon::WriteS5Header(cut, *h);
    EXPECT_TRUE(std::equal(cut.begin(), cut.end(), image.begin()));
}
