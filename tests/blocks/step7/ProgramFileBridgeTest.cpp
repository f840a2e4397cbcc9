/*
 * Takes programs through the S7 project store and back and checks that blocks, symbols and
 * messages arrive as expected. The tests that use files install the store and drop the remembered
 * project states before reading, so that a load starts from what is on disk. addBlock fills a
 * ProgramFile, Save turns it into a project folder named after the file in capitals, and another
 * ProgramFile loads that folder for comparison. One test skips the files and calls
 * addToProgramFile directly to reach the limits on block length.
 */
#include "blocks/step7/ProgramFileBridge.h"

#include "blocks/AppContext.h"
#include "blocks/ProgramDocument.h"
#include "blocks/ProgramFile.h"
#include "blocks/step7/ProjectExport.h"

#include "ProjectTestSupport.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace tarlon::step7 {
namespace {

namespace fs = std::filesystem;

class RecordingContext : public AppContext
{
public:
    bool IsS7Mode() const override { return true; }
    void ReportError(int32_t id, const ReportArg& arg) override
    {
        // Keeps just the texts reported under id 3; an error with another id or without a text
        // leaves no entry here.
        if (id == 3 && arg.text)
            reports.push_back(*arg.text);
    }
    void ShowProgressText(const std::string&, int maximum, int) override { maximum_ = std::max(maximum_, maximum); }
    std::vector<std::string> reports;
    int maximum_ = 0;
};

class Document : public ProgramDocument, public ProjectSymbolSource
{
public:
    bool IsS7Project() const override { return true; }
    bool IsOnline() const override { return false; }
    std::vector<SymbolRow> projectSymbols() const override { return symbols; }
    bool holdsProjectSymbols() const override { return held; }
    std::vector<std::string> operandPrefixes() const override { return test::germanPrefixes(); }
    std::vector<SymbolRow> symbols;
    // Tells an empty symbol list from one that was never read: with false, saving keeps the symbol
    // table already in the project.
    bool held = true;
};

// Puts a block with its own image into the list of its type, creating that list for the first
// block of the type. A name longer than secondName is cut to fit and stays terminated.
void addBlock(ProgramFile& program, uint8_t type, uint16_t number, std::vector<uint8_t> image, const char* name = "")
{
    auto block = std::make_unique<Block>(number);
    block->type = type;
    block->setImage(std::move(image));
    std::snprintf(block->secondName, sizeof block->secondName, "%s", name);
    program.GetOrCreateTypeList(type)->InsertSorted(std::move(block));
}

TEST(ProgramFileBridge, ProgramFileSavesAndLoadsAProject)
{
    RecordingContext context;
    // Declared after context, so it is destroyed first and context outlives its registration.
    ScopedAppContext scoped(&context);
    installS7ProjectStore();
    forgetProjectStates();
    test::TempDir dir;

    ProgramFile program;
    // The project does not end up at this path: Save makes the folder ANLAGE beside it and puts
    // Anlage.S7P inside, where the load below looks for it.
    program.SetPath((dir / "Anlage.s7p").string());
    ASSERT_EQ(program.kind(), ProgramKind::S7Project);
    addBlock(program, 16, 1, test::mc7Image(0x08, 1, 30, 0, 0, 1));
    addBlock(program, 8, 12, test::mc7Image(0x0E, 12, 80, 20, 6, 2), "VENTIL");
    addBlock(program, 1, 3, test::mc7Image(0x0A, 3, 0, 12, 0, 3));
    addBlock(program, 247, 0, test::sdbImage(0, 40, 4));
    Document document;
    document.symbols = { { "A4.0", "Ventil auf", "Ausgang", {} } };
    ASSERT_EQ(program.Save(&document), 1);
    // front() is evaluated only if the expectation fails, that is when there is at least one
    // report, so an empty list is not accessed.
    EXPECT_TRUE(context.reports.empty()) << context.reports.front();
    EXPECT_GT(context.maximum_, 0);

    forgetProjectStates();
    ProgramFile back;
    back.SetPath((dir / "ANLAGE" / "Anlage.S7P").string());
    ASSERT_EQ(back.Load(), 1);
    // Types 16, 8, 1 and 247 with one block each give four lists, so comparing block 0 of each
    // list covers the whole program.
    ASSERT_EQ(back.typeLists().size(), 4u);
    for (const auto& list : program.typeLists()) {
        const BlockList* other = back.FindTypeList(list->typeCode());
        ASSERT_NE(other, nullptr);
        ASSERT_EQ(other->count(), list->count());
        const Block& a = *list->blocks()[0];
        const Block& b = *other->blocks()[0];
        EXPECT_EQ(b.number, a.number);
        EXPECT_EQ(b.type, a.type);
        EXPECT_EQ(std::vector<uint8_t>(b.image().begin(), b.image().end()),
            std::vector<uint8_t>(a.image().begin(), a.image().end()));
        EXPECT_STREQ(b.secondName, a.secondName);
        EXPECT_EQ(b.length, a.length);
    }
    std::vector<SymbolRow> rows;
    test::RecordingObserver observer;
    ASSERT_EQ(ReadS7SymbolList(dir / "ANLAGE" / "Anlage.S7P", rows, observer), SymbolReadResult::Read);
    EXPECT_EQ(rows.at(0).operand, "A4.0");

    // A document whose symbols were never read (symbols not shown) saved
    // the project's table empty; it leaves the table as it is.
    Document unread;
    unread.held = false;
    ASSERT_EQ(back.Save(&unread), 1);
    ASSERT_EQ(ReadS7SymbolList(dir / "ANLAGE" / "Anlage.S7P", rows, observer), SymbolReadResult::Read);
    EXPECT_EQ(rows.size(), 1u);
}

// The blocks of two programs, list by list, with their numbers, images
// and lengths.
void expectSameBlocks(const ProgramFile& got, const ProgramFile& want)
{
    // A failed ASSERT returns from this helper only; the calling test goes on with its next
    // statement.
    ASSERT_EQ(got.typeLists().size(), want.typeLists().size());
    for (const auto& list : want.typeLists()) {
        SCOPED_TRACE(int(list->typeCode()));
        const BlockList* other = got.FindTypeList(list->typeCode());
        ASSERT_NE(other, nullptr);
        ASSERT_EQ(other->count(), list->count());
        for (size_t i = 0; i < list->count(); ++i) {
            const Block& a = *list->blocks()[i];
            const Block& b = *other->blocks()[i];
            EXPECT_EQ(b.number, a.number);
            EXPECT_EQ(b.length, a.length);
            EXPECT_TRUE(std::equal(a.image().begin(), a.image().end(), b.image().begin(), b.image().end()));
        }
    }
}

TEST(ProgramFileBridge, LargeBlocksAndKindsNotShownPassThroughTheProgramsStore)
{
    // The largest data block and SDB a program file holds, a data block of
    // 12,500 bytes, one of 65,600 (its data area and interface each within
    // their 16 bits, the whole beyond) and a UDT and a variable table: from
    // a project into the program, back into a new project and, but the one
    // of 65,600 bytes, into an S7 program file, whole.
    RecordingContext context;
    ScopedAppContext scoped(&context);
    installS7ProjectStore();
    forgetProjectStates();
    test::TempDir dir;
    ProgramFile program;
    program.SetPath((dir / "Gross.s7p").string());
    addBlock(program, 1, 3, test::mc7Image(0x0A, 3, 12500, 24, 0, 1));
    // 65,459 and 40 bytes plus the fixed 36 make exactly 65,535, the largest length that 16 bits
    // hold.
    addBlock(program, 1, 4, test::mc7Image(0x0A, 4, 65535 - 36 - 40, 40, 0, 2));
    addBlock(program, 1, 5, test::mc7Image(0x0A, 5, 65500, 64, 0, 6));
    // An SDB image has 72 bytes besides its data, so 65,463 + 72 again ends at 65,535.
    addBlock(program, 247, 3, test::sdbImage(3, 65535 - 72, 3));
    addBlock(program, 225, 1, test::mc7Image(0x01, 1, 300, 40, 0, 4));
    addBlock(program, 242, 2, test::mc7Image(0x1B, 2, 200, 0, 0, 5));
    Document document;
    ASSERT_EQ(program.Save(&document), 1);
    EXPECT_TRUE(context.reports.empty()) << context.reports.front();

    forgetProjectStates();
    ProgramFile back;
    back.SetPath((dir / "GROSS" / "Gross.S7P").string());
    ASSERT_EQ(back.Load(), 1);
    expectSameBlocks(back, program);
    back.SetPath((dir / "Zweite.s7p").string());
    ASSERT_EQ(back.Save(&document), 1);
    forgetProjectStates();
    ProgramFile again;
    again.SetPath((dir / "ZWEITE" / "Zweite.S7P").string());
    ASSERT_EQ(again.Load(), 1);
    // Compared with the original program rather than with back, so a loss on either trip shows.
    expectSameBlocks(again, program);

    std::vector<uint8_t> file;
    ProgramFile s7d;
    s7d.SetPath((dir / "gross.s7d").string());
    for (const auto& list : again.typeLists())
        for (const auto& b : list->blocks())
            if (b->image().size() <= 0xFFFF)
                addBlock(s7d, list->typeCode(), b->number, std::vector<uint8_t>(b->image().begin(), b->image().end()));
    ASSERT_EQ(s7d.SaveImage(file), 1);
    ProgramFile read;
    read.SetPath((dir / "gross.s7d").string());
    ASSERT_EQ(read.LoadImage(file), 1);
    // Data block 5 with its 65,600 bytes was not copied to the S7 program file, so it leaves the
    // expected side too. This has to wait until the project comparisons above, which need it, are
    // done.
    program.FindTypeList(1)->Remove(5);
    expectSameBlocks(read, program);
    EXPECT_TRUE(context.reports.empty()) << context.reports.front();
}

TEST(ProgramFileBridge, ABlockBeyond64KiBGoesInWholeOneBeyondAnS7BlockIsTold)
{
    // A data block of 65,600 bytes was cut to 65,535 as it went into the
    // program, then left out; it goes in whole, its length 65,535 as its
    // key tells it. An image longer than an S7 block can be is told by its
    // name and left out.
    RecordingContext context;
    ScopedAppContext scoped(&context);
    ProjectProgram read;
    const std::vector<uint8_t> big = test::mc7Image(0x0A, 5, 65500, 64, 0, 1);
    read.insertSorted(1, test::block(5, big));
    read.insertSorted(1, test::block(6, std::vector<uint8_t>(kMaxS7BlockImage + 1, 0x70)));
    ProgramFile program;
    test::RecordingObserver observer;
    addToProgramFile(read, program, observer);
    ASSERT_EQ(observer.messages.size(), 1u);
    EXPECT_EQ(observer.messages[0].id, StoreMessageId::BlockTooLong);
    EXPECT_EQ(observer.messages[0].args.at(0), projectBlockName(1, 6));
    ASSERT_EQ(program.typeLists().size(), 1u);
    ASSERT_EQ(program.typeLists()[0]->count(), 1u);
    const Block& in = *program.typeLists()[0]->blocks()[0];
    EXPECT_EQ(in.number, 5);
    // The length stops at 65,535; 65,600 simply cut to 16 bits would come out as 64.
    EXPECT_EQ(in.length, 0xFFFF);
    EXPECT_TRUE(std::equal(in.image().begin(), in.image().end(), big.begin(), big.end()));
}

TEST(ProgramFileBridge, ProgramChoiceAndMessagesGoThroughTheApplication)
{
    RecordingContext context;
    ScopedAppContext scoped(&context);
    std::vector<std::string> offered;
    int answer = 1;
    // offered and answer are captured by reference, so the test can read the choices after a load
    // and change the reply for the next one without installing the store again.
    installS7ProjectStore({ [&](const std::vector<std::string>& paths) {
                               offered = paths;
                               return answer;
                           },
        [] { return false; } });
    forgetProjectStates();
    test::TempDir dir;
    // Two containers in one project.
    test::RecordingObserver quiet;
    ProjectProgram one;
    one.insertSorted(16, test::block(1, test::mc7Image(0x08, 1, 4, 0, 0, 1)));
    ASSERT_EQ(WriteS7Project(dir / "Zwei.S7P", one, {}, quiet), 1);
    // Pointing the remembered state at container 2 makes the next write to the same path add a
    // second program beside the first. Name and number must agree: 00000002 and 2.
    ProjectState& state = projectStateFor(dir / "Zwei.S7P");
    state.OfflineContainerName = "00000002";
    state.ContainerId = 2;
    ProjectProgram two;
    two.insertSorted(1, test::block(0, test::mc7Image(0x0A, 0, 0, 4, 0, 2))); // DB 0: never held
    two.insertSorted(1, test::block(9, test::mc7Image(0x0A, 9, 0, 4, 0, 3)));
    ASSERT_EQ(WriteS7Project(dir / "Zwei.S7P", two, {}, quiet), 1);

    forgetProjectStates();
    ProgramFile program;
    program.SetPath((dir / "ZWEI" / "Zwei.S7P").string());
    // The answer counts from zero, so 1 picks the second program. Block 9 comes from there and
    // block 0 is dropped, which leaves one list with one block.
    ASSERT_EQ(program.Load(), 1);
    EXPECT_EQ(offered.size(), 2u);
    ASSERT_EQ(program.typeLists().size(), 1u);
    EXPECT_EQ(program.typeLists()[0]->count(), 1u);
    EXPECT_EQ(program.typeLists()[0]->blocks()[0]->number, 9);

    // A reply of -1 cancels the choice, and Load then returns 0.
    answer = -1;
    ProgramFile cancelled;
    cancelled.SetPath((dir / "ZWEI" / "Zwei.S7P").string());
    EXPECT_EQ(cancelled.Load(), 0);

    // A damaged table reaches the central display as a text.
    fs::resize_file(dir / "ZWEI" / "OMBSTX" / "OFFLINE" / "00000002" / "SUBBLK.DBF", 300);
    answer = 1;
    ProgramFile damaged;
    damaged.SetPath((dir / "ZWEI" / "Zwei.S7P").string());
    // Damage does not fail the load: it still returns 1, and the shortened table is made known
    // only through a report that holds its file name.
    EXPECT_EQ(damaged.Load(), 1);
    ASSERT_FALSE(context.reports.empty());
    EXPECT_NE(context.reports.back().find("SUBBLK.DBF"), std::string::npos);
}

} // namespace
} // namespace tarlon::step7
