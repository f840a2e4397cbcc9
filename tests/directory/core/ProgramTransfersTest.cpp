// A program file stored into the emulated PLC and back, and the transfer
// commands' targets, against the emulated PLC through DornakE.

#include "program/ProgramTransfers.h"

#include "blocks/BlockNames.h"
#include "connection/EmulatorTestSupport.h"
#include "connection/PlcConnection.h"
#include "connection/PlcConnectionContext.h"
#include "directory/core/DirectoryCommands.h"
#include "program/ProgramDoc.h"
#include "program/ReferenceProgram.h"

#include "ProgramFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tarlon::directory {
namespace {

using connection::test::EmulatedPlc;
using tarlon::test::keyOf;

class Context : public connection::PlcConnectionContext
{
public:
    using PlcConnectionContext::PlcConnectionContext;
    BlockStoreSettings settings;
    BlockStoreSettings Settings() const override { return settings; }
    std::vector<int32_t> messages;
    int Message(const MessageRequest& request) override
    {
        messages.push_back(request.id);
        return 2;
    }
};

struct Host : TransferHost
{
    std::string chosenFile;
    int choice = 2;
    int emulatorLoads = 0;
    int defaultLoads = 0;
    std::vector<ProgramDoc*> open;
    int chooseTarget() override { return choice; }
    std::optional<std::string> chooseProgram(bool, bool, const std::string&) override
    {
        return chosenFile.empty() ? std::nullopt : std::optional<std::string>(chosenFile);
    }
    ProgramDoc* openProgram(const std::string& path) override
    {
        for (ProgramDoc* doc : open)
            if (doc->GetPathName() == path)
                return doc;
        return nullptr;
    }
    bool loadEmulatorDriver() override { return ++emulatorLoads, true; }
    bool loadDefaultDriver() override { return ++defaultLoads, true; }
};

class Transfers : public EmulatedPlc
{
protected:
    void SetUp() override
    {
        EmulatedPlc::SetUp();
        host.settings.interfaceType = 2;
        context.settings.quickBlockInfo = true;
        context.Connection().Code = ::kCallerCode;
    }
    void TearDown() override
    {
        for (const auto& r : host.reports)
            ADD_FAILURE() << "report " << r.id << " " << r.text << " " << r.number;
        EmulatedPlc::TearDown();
    }

    // A program file with an OB, two PBs, an SB, an FB and a DB.
    std::string writeProgram()
    {
        ProgramFile program;
        const std::string path = (dir / "ANLAGEST.S5D").string();
        program.SetPath(path);
        putS5(program, 16, 1, { 0x7001, 0x6500 });
        putS5(program, 4, 3, { 0x3000, 0x0007, 0x6500 });
        putS5(program, 4, 4, { 0x3000, 0x0009, 0x3000, 0x0002, 0x6500 });
        putS5(program, 2, 5, { 0x6500 });
        putS5(program, 8, 12, { 0x700B, 0x0000, 0x6500 });
        putS5(program, 1, 2, { 0x0001, 0x0002, 0x0003 });
        putS5(program, 81, 1, { 0x0100, 0x8341, 0x4243 }); // OB 1's comment block
        program.BuildKeyList();
        EXPECT_EQ(program.Save(), 1);
        return path;
    }
    void putS5(ProgramFile& program, uint8_t type, uint8_t number, std::vector<uint16_t> body)
    {
        std::vector<uint8_t> image(10, 0);
        for (uint16_t word : body) {
            image.push_back(uint8_t(word >> 8));
            image.push_back(uint8_t(word));
        }
        BlockKey key = keyOf(type, number);
        SetFormattedKeyName(key);
        key.length = uint16_t(image.size());
        key.libFlags = 0;
        Block* block = program.GetOrCreateBlock(key);
        ASSERT_TRUE(block);
        block->SetData(image, key);
        block->BuildHeader(type, HeaderForm::S5);
    }
    // The images of a program's blocks; the emulated CPU's integrated
    // function blocks (FB 240 on) are left out.
    static std::map<std::pair<int, int>, std::vector<uint8_t>> imagesOf(ProgramFile& program)
    {
        std::map<std::pair<int, int>, std::vector<uint8_t>> out;
        program.BuildKeyList();
        for (const BlockKey& key : program.keyList())
            if (Block* block = program.FindBlock(key); block && !(key.type == 8 && key.number >= 240))
                if (const auto data = block->GetData())
                    out[{ key.type, key.number }] = std::vector<uint8_t>(data->begin(), data->end());
        return out;
    }

    tarlon::test::TempDir dir;
    tarlon::test::GermanPack pack;
    connection::PlcConnection connection { host, binding };
    Context context { connection };
    ScopedAppContext installed { &context };
    Host transfers;
};

TEST_F(Transfers, AProgramFileIntoTheEmulatedPlcAndBackIsByteIdentical)
{
    const std::string path = writeProgram();
    ProgramDoc file;
    ASSERT_TRUE(file.OnOpenDocument(path));
    std::map<std::pair<int, int>, std::vector<uint8_t>> original = imagesOf(file.program().GetProgramFile());
    ASSERT_EQ(original.size(), 7u);
    const std::vector<uint8_t> comment = original.at({ 81, 1 });
    original.erase({ 81, 1 }); // the PLC holds no comment blocks

    // The comment block goes into the reference program.
    struct Reference : ReferenceHost
    {
        std::string file;
        ReferenceSettings referenceSettings() override { return { true, file, false }; }
        std::optional<std::string> chooseReferenceFile() override { return std::nullopt; }
        void stopUsingReference() override { }
    } reference;
    reference.file = (dir / "REFERENZ.S5D").string();
    programEnvironment().referenceHost = [&reference] { return &reference; };

    // Into the emulator: every block, the document named after it, the
    // configured driver back afterwards, and no file "SIMUL" anywhere.
    ASSERT_TRUE(SaveProgramTo(file, target::kEmulator, transfers)) << testing::PrintToString(context.messages);
    EXPECT_EQ(file.GetPathName(), "SIMUL");
    EXPECT_FALSE(file.IsModified());
    EXPECT_EQ(transfers.emulatorLoads, 1);
    EXPECT_EQ(transfers.defaultLoads, 1);
    EXPECT_FALSE(std::filesystem::exists("SIMUL"));
    EXPECT_FALSE(std::filesystem::exists(dir / "SIMUL"));
    programEnvironment().referenceHost = nullptr;
    ProgramFile kept;
    kept.SetPath(reference.file);
    ASSERT_EQ(kept.Load(), 1);
    EXPECT_EQ(imagesOf(kept), (std::map<std::pair<int, int>, std::vector<uint8_t>> { { { 81, 1 }, comment } }));

    // Back: the PLC opened as a program and stored into a new file.
    ProgramDoc plc;
    ASSERT_TRUE(plc.OnOpenDocument("SIMUL"));
    transfers.chosenFile = (dir / "ZURUECST.S5D").string();
    ASSERT_TRUE(SaveProgramTo(plc, target::kFile, transfers));
    EXPECT_EQ(plc.GetPathName(), transfers.chosenFile);
    ProgramFile back;
    back.SetPath(transfers.chosenFile);
    ASSERT_EQ(back.Load(), 1);
    EXPECT_EQ(imagesOf(back), original);
}

TEST_F(Transfers, SelectedBlocksIntoTheEmulatorAndRefusals)
{
    const std::string path = writeProgram();
    ProgramDoc file;
    ASSERT_TRUE(file.OnOpenDocument(path));
    const auto original = imagesOf(file.program().GetProgramFile());

    // Nothing selected.
    EXPECT_FALSE(TransferBlocks(file, cmd::kTransferTo + 2, transfers, {}, nullptr));
    EXPECT_EQ(context.messages.back(), msg::kNoSelection);

    file.program().FindKey(keyOf(4, 3))->selected = 1;
    file.program().FindKey(keyOf(1, 2))->selected = 1;
    // The target answered by the choice: the emulator.
    transfers.choice = target::kEmulator;
    ASSERT_TRUE(TransferBlocks(file, cmd::kTransferAsk, transfers, {}, nullptr));
    ProgramDoc plc;
    ASSERT_TRUE(plc.OnOpenDocument("SIMUL"));
    const auto inPlc = imagesOf(plc.program().GetProgramFile());
    EXPECT_EQ(inPlc.size(), 2u);
    // The PLC marks its blocks valid in the type byte of the header.
    for (auto key : { std::pair<int, int> { 4, 3 }, { 1, 2 } }) {
        std::vector<uint8_t> image = inPlc.at(key);
        ASSERT_GT(image.size(), 2u);
        image[2] &= 0x3F;
        EXPECT_EQ(image, original.at(key));
    }

    // The emulated PLC's blocks copied into the emulated PLC (or a file's
    // into that file): refused, the blocks stay where they are.
    plc.program().FindKey(keyOf(4, 3))->selected = 1;
    EXPECT_FALSE(TransferBlocks(plc, cmd::kTransferTo + 2, transfers, {}, nullptr));
    EXPECT_EQ(context.messages.back(), msg::kSameProgram);
    transfers.chosenFile = path;
    file.program().FindKey(keyOf(4, 3))->selected = 1;
    EXPECT_FALSE(TransferBlocks(file, cmd::kTransferTo, transfers, {}, nullptr));
    EXPECT_EQ(context.messages.back(), msg::kSameProgram);
    ProgramDoc after;
    ASSERT_TRUE(after.OnOpenDocument("SIMUL"));
    EXPECT_EQ(imagesOf(after.program().GetProgramFile()), inPlc);
    EXPECT_EQ(imagesOf(file.program().GetProgramFile()), original);

    // The PLC open in another window: storing the program there is refused.
    ProgramDoc shown;
    shown.SetPathName("SIMUL");
    transfers.open.push_back(&shown);
    EXPECT_FALSE(SaveProgramTo(file, target::kEmulator, transfers));
    EXPECT_EQ(context.messages.back(), msg::kTargetOpen);
    EXPECT_EQ(file.GetPathName(), path);

    // The same program as its own target.
    transfers.open.clear();
    transfers.chosenFile = path;
    file.program().FindKey(keyOf(4, 3))->selected = 1;
    SecondProgram same;
    same.target = target::kFile;
    same.refuseSame = true;
    EXPECT_EQ(RunWithSecondProgram(file, same, transfers, nullptr), 0);
    EXPECT_EQ(context.messages.back(), msg::kSameProgram);

    // The STEP 5 project's answer targets the project's program file, which
    // here is not chosen: nothing happens, the source is untouched.
    same.target = target::kProject;
    EXPECT_EQ(RunWithSecondProgram(file, same, transfers, nullptr), 0);
    EXPECT_EQ(imagesOf(file.program().GetProgramFile()), original);
}

TEST_F(Transfers, BlocksIntoANewFileAndTheEpromProgrammerMissing)
{
    const std::string path = writeProgram();
    ProgramDoc file;
    ASSERT_TRUE(file.OnOpenDocument(path));
    file.program().FindKey(keyOf(8, 12))->selected = 1;
    transfers.chosenFile = (dir / "NEUST.S5D").string();
    ASSERT_TRUE(TransferBlocks(file, cmd::kTransferTo, transfers, {}, nullptr));
    ProgramFile written;
    written.SetPath(transfers.chosenFile);
    ASSERT_EQ(written.Load(), 1);
    EXPECT_EQ(imagesOf(written).size(), 1u);

    EXPECT_FALSE(SaveProgramTo(file, target::kEprom, transfers));
    EXPECT_EQ(context.messages.back(), msg::kEpromMissing);
}

} // namespace
} // namespace tarlon::directory
