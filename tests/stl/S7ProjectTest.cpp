// An S7 block compiled into a program, written to a STEP 7 project by the
// project store and read back, lists the same lines.

#include "S7TestSupport.h"

#include "support/TestEnvironment.h"

#include "blocks/step7/ProjectExport.h"
#include "blocks/step7/ProjectImport.h"

#include <gtest/gtest.h>

using namespace tarlon;
using namespace tarlon::stl;
using namespace tarlon::stl::test;

namespace {

// Keeps the text of each reported message, so that a failed write can print the first one as its
// reason.
class Messages : public step7::ProjectObserver
{
public:
    void report(const step7::StoreMessage& m) override { texts.push_back(m.text()); }
    std::vector<std::string> texts;
};

} // namespace

TEST(S7Project, ABlockThroughAStep7ProjectListsTheSameLines)
{
    S7Engine engine;
    S7Program program;
    const BlockKey key = keyOf(8, 3);
    LineList lines = buildList(key,
        { { 'D', "IN", "start", "BOOL", "TRUE", "starts the motor" }, { 'D', "OUT", "speed", "INT", "", "" },
            { 'D', "STAT", "name", "STRING[8]", "'pump'", "" }, { 'D', "TEMP", "t", "WORD", "", "" },
            { 'N', "the motor" }, { 'S', "", "U    E 1.0", "the switch" }, { 'S', "", "=    A 4.0", "" },
            { 'C', "then the speed" }, { 'S', "", "L    MW 10", "" }, { 'S', "", "T    MW 12", "" }, { 'S', "", "BE", "" } },
        &program);
    ASSERT_EQ(LinesToBlock(lines, &program, key), 1);
    // Listed from memory before the export, as the reference for the comparison at the end.
    LineListPtr before = BlockToLines(*std::make_unique<BlockKey>(key), &program, false);
    ASSERT_TRUE(before);

    step7::ProjectProgram project;
    // The compile leaves three blocks under number 3: the code block (8), its declaration text
    // (13) and its comments (65). The names and comments stand outside the code block, so the
    // listing needs all three.
    for (uint8_t type : { uint8_t(8), uint8_t(13), uint8_t(65) }) {
        const std::vector<uint8_t>* image = program.get(type, 3);
        ASSERT_NE(image, nullptr) << int(type);
        project.insertSorted(type, step7::ProjectBlock { 3, *image, type == 8 ? "MOTOR" : "" });
    }
    tarlon::test::TempDir dir;
    Messages messages;
    step7::forgetProjectStates();
    ASSERT_EQ(step7::WriteS7Project(dir / "Anlage.S7P", project, {}, messages), 1)
        << (messages.texts.empty() ? "" : messages.texts[0]);
    // Dropped again between write and read, so that the import starts from the files on disk.
    step7::forgetProjectStates();
    step7::ProjectProgram back;
    // The write was given Anlage.S7P directly in dir; the project lies one level down, in a folder
    // with the base name in capitals.
    ASSERT_EQ(step7::ImportS7Project(dir / "ANLAGE" / "Anlage.S7P", back, messages), 1);

    S7Program reopened;
    // put() takes the images as they are, whereas storeBlock() would build an MC7 header on them
    // again.
    for (const step7::ProjectBlockList& blocks : back.lists)
        for (const step7::ProjectBlock& b : blocks.blocks)
            reopened.put(blocks.type, b.number, b.image);
    BlockKey again = key;
    LineListPtr after = BlockToLines(again, &reopened, false);
    ASSERT_TRUE(after);
    // Compares the listed texts, not the bytes of the images.
    EXPECT_EQ(texts(*after), texts(*before));
}
