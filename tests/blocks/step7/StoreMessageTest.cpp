/*
 * Checks that message texts load from the three language libraries and that arguments are put into
 * them correctly. The first test makes each library's pack current in turn, since a message takes
 * its text from the current pack; the second fills templates directly and then runs without a
 * pack.
 */
#include "blocks/step7/StoreMessage.h"

#include "platform/ResourcePack.h"

#include <gtest/gtest.h>

namespace tarlon::step7 {
namespace {

TEST(StoreMessage, EveryMessageHasItsTextInEveryLanguage)
{
    for (const char* library : { "tarlonger.dll", "tarloneng.dll", "tarlonfra.dll" }) {
        SCOPED_TRACE(library);
        platform::ResourcePack pack;
        ASSERT_EQ(pack.load(library), platform::ResourcePack::Status::Loaded) << pack.error();
        const std::pair<StoreMessageId, StoreMessageId> ranges[] = {
            { StoreMessageId::TableTooShort, StoreMessageId::FieldMissing },
            { StoreMessageId::LinkFileTruncated, StoreMessageId::BlockFieldDamaged },
        };
        // Ids are walked as numbers, so each value within a range needs a text containing %1.
        for (const auto& [first, last] : ranges) {
            for (uint32_t id = uint32_t(first); id <= uint32_t(last); ++id) {
                const auto text = pack.string(id);
                ASSERT_TRUE(text) << id;
                EXPECT_NE(text->find("%1"), std::string::npos) << id;
            }
        }
        platform::ScopedResourcePack current(&pack);
        const StoreMessage m { StoreMessageId::TableRecordsMissing, { "A.DBF", "9", "3" } };
        EXPECT_NE(m.text().find("A.DBF"), std::string::npos);
        EXPECT_NE(m.text().find('9'), std::string::npos);
    }
}

TEST(StoreMessage, Placeholders)
{
    // %% gives one percent sign, %3 has no argument and vanishes, and the lone % at the end stays.
    EXPECT_EQ(fillMessage("%2 vor %1, 100%%, %3%", { "a", "b" }), "b vor a, 100%, %");
    EXPECT_EQ(fillMessage("%1%1", { "x" }), "xx");
    // An argument is never read as a placeholder itself.
    EXPECT_EQ(fillMessage("[%1]", { "%2" }), "[%2]");
    // Without a pack the text falls back to the message number and its arguments.
    platform::ScopedResourcePack none(nullptr);
    EXPECT_EQ((StoreMessage { StoreMessageId::LinkFileDamaged, { "L.LNK" } }.text()), "27109 L.LNK");
}

} // namespace
} // namespace tarlon::step7
