#include "common/DriverApi.h"
#include "common/SharedTypes.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(SharedTypes, NewBlockKeyIsZeroButItsLibraryFlags)
{
    BlockKey key;
    uint8_t bytes[sizeof key];
    std::memcpy(bytes, &key, sizeof key);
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
    static_assert(sizeof(tarlon::DriverApi) == 96 * sizeof(void*));
}
