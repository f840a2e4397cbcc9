// Operand rewiring by a table: the lines changed, each block compiled back
// with nothing else changed, the questions, the refusals and the log.

#include "lists/compare/Rewire.h"
#include "lists/compare/SymbolRewire.h"

#include "CompareFixture.h"

#include "settings/ProfileSettings.h"
#include "stl/FrontDoor.h"
#include "support/TestEnvironment.h"
#include "symbols/SymbolFile.h"
#include "stl/LineSearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

using namespace tarlon;
using namespace tarlon::compare;
using namespace tarlon::compare::test;

namespace {

// Drives operand rewiring from one program into another, or into itself, by a typed table and by a
// new symbol file. Blocks are stored and selected in the source, RewireProgram or
// RewireProgramWithSymbols runs, and the code in the target is compared byte by byte. A result of
// 1 means the run ended normally, 0 that it was refused or not started. The log is shared between
// runs, so the fixture clears it before each test.
class Rewiring : public TwoPrograms
{
protected:
    void SetUp() override
    {
        TwoPrograms::SetUp();
        RewireLog().clear();
    }
    // Fills the table from slot 0 and leaves the other slots empty. The pairs must not outnumber
    // the table's slots.
    RewireTable table(std::initializer_list<std::pair<const char*, const char*>> pairs)
    {
        RewireTable t;
        size_t i = 0;
        for (const auto& [from, to] : pairs) {
            t.oldOperands[i] = from;
            t.newOperands[i] = to;
            ++i;
        }
        return t;
    }
    // Cuts off the ten header bytes and returns the code alone. A block that is not there gives an
    // empty result, which the tests use to show that nothing was written.
    std::vector<uint8_t> body(CS5Doc& doc, const BlockKey& key)
    {
        const std::vector<uint8_t> image = imageOf(doc, key);
        return image.size() < 10 ? image : std::vector<uint8_t>(image.begin() + 10, image.end());
    }
    bool logHas(const std::string& text)
    {
        return std::any_of(RewireLog().begin(), RewireLog().end(),
            [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }
};

TEST_F(Rewiring, ReplacesOperandsAndTheBlockCompilesToTheSameCodeOtherwise)
{
    const BlockKey pb1 = store(source, BlockType::PB, 1, kAnd11);
    const BlockKey pb2 = store(source, BlockType::PB, 2, kAnd00);
    selectAll(source);
    // The old operand is written as the user types it.
    RewireTable t = table({ { "e 1.1", "E 2.1" }, { "e0.0", "E 0.3" } });
    ASSERT_EQ(RewireProgram(source, target, t), 1);
    // The run writes the operands back into the table in their normal form: "e 1.1" has become
    // "E1.1".
    EXPECT_EQ(t.oldOperands[0], "E1.1");
    // Only the operand byte of the first statement changed.
    EXPECT_EQ(body(target, pb1), (std::vector<uint8_t> { 0xC1, 0x02, 0xC9, 0x04, 0x65, 0x00 }));
    // The bit sits in the low three bits of the first byte, so E 0.0 to E 0.3 turns 0xC0 into
    // 0xC3. O E 4.0 is not in the table and stays.
    EXPECT_EQ(body(target, pb2), (std::vector<uint8_t> { 0xC3, 0x00, 0xC8, 0x04, 0x65, 0x00 }));
    // The source stays as it was.
    EXPECT_EQ(body(source, pb1), kAnd11);
    EXPECT_TRUE(logHas("E1.1"));
    // One replacement in each of the two blocks.
    EXPECT_TRUE(logHas("Insgesamt 2 Operanden"));
}

TEST_F(Rewiring, RewiresIntoItsOwnProgram)
{
    const BlockKey pb1 = store(source, BlockType::PB, 1, kAnd11);
    selectAll(source);
    RewireTable t = table({ { "e4.1", "E 4.2" } });
    // Source and target are the same document here, so the block read is also the one replaced. E
    // 4.1 to E 4.2 turns 0xC9 into 0xCA.
    ASSERT_EQ(RewireProgram(source, source, t), 1);
    EXPECT_EQ(body(source, pb1), (std::vector<uint8_t> { 0xC1, 0x01, 0xCA, 0x04, 0x65, 0x00 }));
}

// A line that gets a operand its statement does not take stops the run;
// the block rewired before it must not stay changed in the target either.
TEST_F(Rewiring, RefusedLineStopsTheRunAndTheTargetKeepsItsBlocks)
{
    const BlockKey pb1 = store(source, BlockType::PB, 1, kAnd00);
    const BlockKey pb2 = store(source, BlockType::PB, 2, kAnd11);
    // This code differs from the source's PB 1 and from its rewired form, so the check below can
    // tell that the old block is back.
    store(target, BlockType::PB, 1, kAnd01);
    selectAll(source);
    // The first pair fits PB 1 and the second fails in PB 2, since a bit number ends at 7. The
    // refusal thus comes after a block has already been rewired.
    RewireTable t = table({ { "E0.0", "E0.2" }, { "E1.1", "E1.9" } });
    EXPECT_EQ(RewireProgram(source, target, t), 0);
    EXPECT_EQ(app.asked(rewire_text::kLineRefused), 1);
    EXPECT_EQ(body(target, pb1), kAnd01) << "the block rewired before the refusal is put back";
    // PB 2 was not in the target before, so it must not be there after the refusal either.
    EXPECT_TRUE(body(target, pb2).empty());
    EXPECT_TRUE(logHas("E1.9")) << "the changed line is in the log";
}

TEST_F(Rewiring, NoAtTheOverwriteQuestionLeavesTheBlockOutAndCancelEndsTheRun)
{
    const BlockKey pb1 = store(source, BlockType::PB, 1, kAnd00);
    const BlockKey pb2 = store(source, BlockType::PB, 2, kAnd00);
    store(target, BlockType::PB, 1, kAnd01);
    store(target, BlockType::PB, 2, kAnd01);
    selectAll(source);
    // One answer is prepared, and it meets the question for PB 1, the first block. PB 2 is in the
    // target as well and is still overwritten.
    app.answerDialog(MessageKind::TransferAskDialog, 15088);
    RewireTable t = table({ { "E0.0", "E0.2" } });
    ASSERT_EQ(RewireProgram(source, target, t), 1);
    EXPECT_EQ(body(target, pb1), kAnd01);
    EXPECT_EQ(body(target, pb2), (std::vector<uint8_t> { 0xC2, 0x00, 0xC8, 0x04, 0x65, 0x00 }));
    EXPECT_FALSE(logHas(FormatBlockName(pb1))) << "a block left out is not logged";
    EXPECT_TRUE(logHas(FormatBlockName(pb2)));

    // The log is emptied between the runs because it would otherwise still hold the lines of the
    // first one.
    RewireLog().clear();
    app.answerDialog(MessageKind::TransferAskDialog, 2);
    RewireTable again = table({ { "E0.2", "E0.3" } });
    EXPECT_EQ(RewireProgram(source, target, again), 1) << "Cancel ends the run normally";
    EXPECT_EQ(body(target, pb1), kAnd01);
}

TEST_F(Rewiring, DataBlocksAreToldOnceAndLeftAlone)
{
    const BlockKey db1 = store(source, BlockType::DB, 1, { 0x00, 0x01, 0x00, 0x02 });
    const BlockKey db2 = store(source, BlockType::DB, 2, { 0x00, 0x01 });
    store(source, BlockType::PB, 1, kAnd00);
    selectAll(source);
    RewireTable t = table({ { "E0.0", "E0.1" } });
    ASSERT_EQ(RewireProgram(source, target, t), 1);
    // Two data blocks are selected but the message comes once for the run, and PB 1 is still
    // rewired.
    EXPECT_EQ(app.asked(rewire_text::kDataBlocksSkipped), 1);
    EXPECT_FALSE(target.FindBlock(db1));
    EXPECT_FALSE(target.FindBlock(db2));
}

TEST(RewireTablePreparation, NormalisesAndNeverRewiresBlocks)
{
    // This test has no fixture, so it sets up the engine and the application context itself and
    // clears the log by hand.
    stl::test::S5Engine engine;
    tarlon::test::FakeAppContext app;
    RewireLog().clear();
    RewireTable t;
    // Slot 0 is a plain pair. Slots 1 and 2 name blocks, one in capitals and one in small letters,
    // and both old operands are emptied so that they match nothing. Slot 3 has no old operand, and
    // slot 4 is brought into normal form although its new operand is empty.
    t.oldOperands = { "e 1.1", "FB 10", "fx2", "", "mw 10" };
    t.newOperands = { "a 2.0", "FB 11", "", "MW12", "" };
    PrepareRewireOperands(t);
    EXPECT_EQ(t.oldOperands[0], "E1.1");
    EXPECT_EQ(t.newOperands[0], "A2.0");
    EXPECT_EQ(t.oldOperands[1], "") << "block operands are never rewired";
    EXPECT_EQ(t.newOperands[1], "FB11") << "the pair is still logged";
    EXPECT_EQ(t.oldOperands[2], "");
    EXPECT_EQ(t.oldOperands[4], "MW10");
    const std::vector<std::string> log = TakeRewireLog();
    EXPECT_EQ(log.front(), "Operandentabelle:");
    EXPECT_NE(std::find(log.begin(), log.end(), "  neu: FB11"), log.end());
    // Taking the log hands over its lines and leaves it empty.
    EXPECT_TRUE(RewireLog().empty());
}

TEST(RewireDialogRules, OperandCheckAndStoredTexts)
{
    stl::test::S5Engine engine;
    tarlon::test::FakeAppContext app;
    // The settings are shared by the whole program, so they are emptied first to make the test
    // independent of earlier ones.
    shell::theSettings.rewireOld = {};
    shell::theSettings.rewireNew = {};
    shell::theSettings.rewireOld[0] = "E1.1";
    {
        // The dialog takes its texts from the settings when it is created. It ends with this inner
        // scope, and the settings are checked after that.
        RewireDialogCore dialog;
        EXPECT_EQ(dialog.text(0), "E1.1");
        // An empty text is valid because it stands for an unused slot.
        for (const auto& [text, valid] : std::initializer_list<std::pair<const char*, bool>> {
                 { "", true }, { "E 1.1", true }, { "mw10", true }, { "XYZ", false } })
            EXPECT_EQ(RewireDialogCore::isValidOperand(text), valid) << text;
        // Old and new operands alternate in the index: 3 is the new operand of the second pair,
        // found below as rewireNew[1].
        dialog.text(3) = "XYZ";
        EXPECT_EQ(dialog.firstRefused(), 3u);
        dialog.text(3) = "A 4.0";
        EXPECT_FALSE(dialog.firstRefused());
    }
    EXPECT_EQ(shell::theSettings.rewireNew[1], "A 4.0") << "the texts are kept for the next run";
    {
        RewireDialogCore dialog;
        dialog.clearAll();
    }
    EXPECT_EQ(shell::theSettings.rewireOld[0], "");
}

// The symbol file choices of a run: the new file's path, once.
struct SymbolFiles : SymbolRewireHost
{
    std::vector<int32_t> asked;
    // Left empty, it plays a cancelled choice.
    std::optional<std::string> next;
    std::optional<std::string> chooseSymbolFile(int32_t caption) override
    {
        asked.push_back(caption);
        return next;
    }
};

class SymbolRewiring : public Rewiring
{
protected:
    // Writes a symbol file into the temporary folder and returns its path. Binary mode keeps the
    // formatted text byte for byte, and the unnamed stream is closed at the end of its statement,
    // so the file is complete before a test uses it.
    std::string writeSymbols(const char* name, std::initializer_list<std::pair<const char*, const char*>> entries)
    {
        symbols::SymbolList list;
        for (const auto& [operand, symbol] : entries)
            list.push_back(std::make_unique<symbols::SymbolEntry>(symbols::MakeSymbolEntry(operand, symbol, "")));
        const std::filesystem::path path = folder.path() / name;
        std::ofstream(path, std::ios::binary) << symbols::FormatSymbolText(list);
        return path.string();
    }
    tarlon::test::TempDir folder;
};

TEST_F(SymbolRewiring, SymbolsKeepTheirNamesAndTakeTheNewOperands)
{
    source.SetSymbols({ symbols::MakeSymbolEntry("E0.0", "TASTER", ""), symbols::MakeSymbolEntry("E4.0", "LAMPE", "") });
    // The source's symbols are set by hand together with this flag; the run is then expected to
    // ask for the new file alone.
    source.symbolsLoaded = true;
    const BlockKey pb1 = store(source, BlockType::PB, 1, kAnd00);
    selectAll(source);
    SymbolFiles files;
    // TASTER moves to E 0.5; LAMPE becomes a word, which no bit statement takes.
    files.next = writeSymbols("NEUZ0.SEQ", { { "E0.5", "TASTER" }, { "MW10", "LAMPE" } });
    ASSERT_EQ(RewireProgramWithSymbols(source, target, files), 1);
    EXPECT_EQ(files.asked, (std::vector<int32_t> { rewire_text::kNewSymbolsCaption }));
    // The symbol is matched by name: TASTER goes from E 0.0 to E 0.5, so 0xC0 becomes 0xC5. LAMPE
    // cannot take MW10 in a bit statement, so O E 4.0 keeps its operand.
    EXPECT_EQ(body(target, pb1), (std::vector<uint8_t> { 0xC5, 0x00, 0xC8, 0x04, 0x65, 0x00 }));
    EXPECT_TRUE(logHas("TASTER"));
    // The symbols that do not fit stand at the head, after the four paths.
    const std::vector<std::string>& log = RewireLog();
    // Guards the fixed indexes below, which go up to 5.
    ASSERT_GT(log.size(), 6u);
    EXPECT_NE(log[0].find("/w/QUELLEST.S5D"), std::string::npos);
    EXPECT_NE(log[3].find("NEUZ0.SEQ"), std::string::npos);
    EXPECT_NE(log[5].find("MW10"), std::string::npos);
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& l) { return l.find("LAMPE") != std::string::npos; }));
}

TEST_F(SymbolRewiring, ASymbolTheNewFileLacksStopsTheRun)
{
    source.SetSymbols({ symbols::MakeSymbolEntry("E0.0", "TASTER", "") });
    source.symbolsLoaded = true;
    const BlockKey pb1 = store(source, BlockType::PB, 1, kAnd00);
    store(target, BlockType::PB, 1, kAnd01);
    selectAll(source);
    SymbolFiles files;
    // The new file has a symbol, but under another name, so TASTER finds no new operand.
    files.next = writeSymbols("NEUZ0.SEQ", { { "E0.5", "ANDERS" } });
    EXPECT_EQ(RewireProgramWithSymbols(source, target, files), 0);
    // The stopped run leaves the target's block as it was.
    EXPECT_EQ(body(target, pb1), kAnd01);
    // A symbol file that is not there stops at once.
    files.next = (folder.path() / "FEHLTZ0.SEQ").string();
    EXPECT_EQ(RewireProgramWithSymbols(source, target, files), 0);
    EXPECT_EQ(app.asked(rewire_text::kNotSymbolFile), 1);
    files.next.reset();
    EXPECT_EQ(RewireProgramWithSymbols(source, target, files), 0) << "a cancelled choice";
}

} // namespace
