#include "blocks/BlockNames.h"
#include "blocks/BlockTypes.h"
#include "platform/ByteOrder.h"
#include "services/BlockStack.h"
#include "support/fakeplc/FakePlc.h"

#include "ShellTestApp.h"

#include <gtest/gtest.h>

using namespace tarlon;
using namespace tarlon::shell;
using test::FakePlc;
using test::FakePlcAccess;
using test::ShellTestApp;

namespace {

std::string nameOf(uint8_t type, uint16_t number)
{
    BlockKey key;
    key.type = type;
    key.number = number;
    return FormatBlockName(key);
}

// An application connected to the scripted S5 PLC, with the PLC's system
// data in its record as the connection's test puts them there.
struct ConnectedApp
{
    FakePlc plc { FakePlc::Family::S5 };
    FakePlcAccess access;
    ShellTestApp app;

    ConnectedApp()
    {
        plc.bind(access.api);
        access.bound = true;
        app.setPlcAccess(&access);
        app.AG.Code = kCallerCode;
        EXPECT_EQ(access.api.S5Init(&app.AG, 0), 1);
    }
    uint16_t addressOf(int driverIndex, uint16_t number)
    {
        S7BST header {};
        uint16_t address = 0;
        EXPECT_EQ(access.api.S5BstInfo(&app.AG, &header, driverIndex, number, &address), 1);
        return address;
    }
};

} // namespace

// The S5 stack's bare addresses resolve to the blocks that hold them: a
// level without a caller, one called from OB 1, and one whose address lies
// in no block (no line). The connection the dialog found open stays open.
TEST(BlockStack, S5AddressesResolveToTheirBlocks)
{
    ConnectedApp c;
    c.plc.putS5Block(BlockType::OB, 1, std::vector<uint8_t>(20, 0x70));
    c.plc.putS5Block(BlockType::PB, 3, std::vector<uint8_t>(12, 0x70));
    const uint16_t ob1 = c.addressOf(4, 1);
    const uint16_t pb3 = c.addressOf(2, 3);
    c.plc.setBlockStack({ 0, uint16_t(ob1 + 4), uint16_t(ob1 + 6), uint16_t(pb3 + 2), 0, 0xFFF0 });
    std::vector<std::string> lines;
    ASSERT_TRUE(ReadBlockStack(c.app, lines));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind(nameOf(BlockType::OB, 1) + "\t", 0), 0u) << lines[0];
    EXPECT_EQ(lines[0].find(nameOf(BlockType::PB, 3)), std::string::npos) << "no caller";
    EXPECT_EQ(lines[1].rfind(nameOf(BlockType::PB, 3) + "\t", 0), 0u) << lines[1];
    EXPECT_NE(lines[1].find(nameOf(BlockType::OB, 1)), std::string::npos) << "called from OB 1";
    EXPECT_EQ(c.app.IsBusy(), 0) << "the busy flag is left";
    EXPECT_EQ(c.app.AG.AGIstInitialisiert, 1);
    EXPECT_TRUE(c.app.boxes.empty());
}

// The failures of the S5 stack job by their status word, and a busy
// connection, end the dialog; each leaves the busy flag as it found it.
TEST(BlockStack, S5FailuresEndTheDialog)
{
    const struct {
        uint16_t status;
        bool empty;
        uint32_t message;
    } cases[] = { { 0x4003, false, 5576 }, { 0x0001, false, 5637 }, { 0, true, 5577 } };
    for (const auto& k : cases) {
        ConnectedApp c;
        if (k.empty)
            c.plc.setBlockStack({});
        else
            c.plc.failNext("S5BStack", k.status);
        std::vector<std::string> lines;
        EXPECT_FALSE(ReadBlockStack(c.app, lines));
        EXPECT_EQ(c.app.shownIds(), std::vector<uint32_t> { k.message }) << k.status;
        EXPECT_EQ(c.app.IsBusy(), 0);
    }
    ConnectedApp busy;
    busy.app.TryEnterBusy();
    std::vector<std::string> lines;
    EXPECT_FALSE(ReadBlockStack(busy.app, lines));
    EXPECT_TRUE(busy.app.boxes.empty());
    EXPECT_EQ(busy.plc.callCount("S5BStack"), 0);
    EXPECT_EQ(busy.app.IsBusy(), 2) << "another job's flag stays";
}

// The S7 answer names its levels itself: from the last entry to the first,
// an absent data block a tab.
TEST(BlockStack, S7LinesFromTheLastEntry)
{
    std::vector<uint8_t> answer(12 + 2 * 16, 0);
    storeBe16(&answer[6], uint16_t(answer.size()));
    const auto entry = [&](size_t n, uint16_t mc7Type, uint16_t number, uint16_t position, uint8_t db1, uint16_t db1Number) {
        uint8_t* e = &answer[12 + n * 16];
        storeBe16(e, mc7Type);
        storeBe16(e + 2, number);
        storeBe16(e + 4, position);
        e[6] = db1;
        storeBe16(e + 8, db1Number);
    };
    entry(0, 0x08, 1, 10, 0, 0); // OB 1
    entry(1, 0x0C, 7, 42, 0x0A, 5); // FC 7 with DB 5 open
    test::ShellTestApp app;
    const std::vector<std::string> lines = S7BlockStackLines(answer);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind(nameOf(BlockType::FC, 7) + "\t", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("42"), std::string::npos);
    EXPECT_NE(lines[0].find(nameOf(BlockType::DB, 5)), std::string::npos);
    EXPECT_EQ(lines[1].rfind(nameOf(BlockType::OB, 1) + "\t", 0), 0u) << lines[1];
    EXPECT_NE(lines[1].find("\t\t\t\t"), std::string::npos) << "no data blocks: a tab each";
    // A length that announces more entries than the answer holds gives the
    // ones that are there.
    storeBe16(&answer[6], 12 + 5 * 16);
    EXPECT_EQ(S7BlockStackLines(answer).size(), 2u);
    storeBe16(&answer[6], 27);
    EXPECT_TRUE(S7BlockStackLines(answer).empty());
}
