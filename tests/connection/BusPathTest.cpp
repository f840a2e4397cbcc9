// The bus path rows of the extended interface dialog, from the settings and
// from bus path files, over the constant tree of hop kinds.

#include "connection/BusPath.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

namespace {

using namespace tarlon::connection;
using tarlon::BusPathEntry;
using Record = std::array<uint8_t, kPathRecordSize>;

std::string texts(uint32_t id)
{
    static const std::map<uint32_t, std::string> t = {
        { bustext::StationAddressFormat, "%02X.%02X.%02X.%02X.%02X.%02X" },
        { bustext::StationFormat, "%d" },
        { bustext::SelectorFormat, "%c%c%c%c%c%c%c%c" },
        { bustext::PathNameFormat, "%s" },
        { bustext::DefaultStation, "0" },
        { bustext::DefaultStationAddress, "00.00.00.00.00.00" },
        { bustext::DefaultSelector, "........" },
    };
    if (id >= bustext::FirstKind && id < bustext::FirstKind + 10)
        return "kind" + std::to_string(id - bustext::FirstKind);
    if (id >= bustext::StationAddressCaption && id <= bustext::StationCaption13)
        return "caption" + std::to_string(id);
    const auto it = t.find(id);
    return it == t.end() ? std::string() : it->second;
}

TEST(BusPathTree, IsSoundAndEveryPathCodeEndsAtItsNode)
{
    EXPECT_EQ(checkBusPathTree(), std::vector<std::string>());
}

TEST(BusPathTree, EveryPathOfAFileRecordDisplays)
{
    for (int n = 0; n < kBusPathNodes; ++n) {
        const BusPathNode& node = busPathNode(n);
        if (n == 0)
            continue;
        BusPathRows rows(texts);
        Record record {};
        record[1] = node.code;
        for (size_t i = 0x8B; i <= 0xDF; ++i)
            record[i] = uint8_t(i);
        rows.parsePathRecord(record);
        EXPECT_EQ(rows.currentNode(), n) << "code " << int(node.code);
        const int depth = node.level >= 0 ? node.level : -node.level;
        for (int k = 1; k <= depth; ++k)
            EXPECT_TRUE(rows.row(k).comboVisible && rows.row(k).selected >= 0) << "code " << int(node.code) << " level " << k;
        for (int k = depth + 2; k <= kBusPathLevels; ++k)
            EXPECT_FALSE(rows.row(k).comboVisible) << "code " << int(node.code) << " level " << k;
    }
}

TEST(BusPathRows, TheSettingsPathShowsLevelByLevel)
{
    BusPathRows rows(texts);
    std::array<BusPathEntry, kBusPathLevels> entries {};
    rows.showFromSettings(entries, 0);
    EXPECT_TRUE(rows.row(1).comboVisible);
    EXPECT_EQ(rows.row(1).items, std::vector<std::string>({ "kind1", "kind2", "kind3" }));
    EXPECT_EQ(rows.row(1).selected, -1);
    EXPECT_FALSE(rows.row(2).comboVisible);

    // Level 1 kind 2 (0x0004 at the root), then kind 32 with station address
    // and selector, then kind 4 with a station byte.
    entries[0].type = 0x0004;
    entries[1].type = 0x1820;
    entries[1].address = { 0x08, 0x00, 0x06, 0x01, 0x02, 0x03 };
    entries[1].parameters = { 'S', '5', 'P', 'G', 'C', 'O', 'N', 'N' };
    entries[2].type = 0x8010;
    entries[2].address = { 7, 9, 9, 9, 9, 9 };
    rows.showFromSettings(entries, 25); // the settings name the node reached
    EXPECT_EQ(rows.row(1).selected, 1);
    EXPECT_EQ(rows.row(2).selected, 1);
    EXPECT_TRUE(rows.row(2).addressVisible);
    EXPECT_EQ(rows.row(2).addressText, "08.00.06.01.02.03");
    EXPECT_EQ(rows.row(2).addressCaption, "caption21100");
    EXPECT_EQ(rows.row(2).selectorText, "S5PGCONN");
    EXPECT_EQ(rows.row(3).selected, 1);
    EXPECT_EQ(rows.row(3).addressText, "7");
    EXPECT_FALSE(rows.row(3).selectorVisible);
    EXPECT_EQ(rows.currentNode(), 25);
    EXPECT_TRUE(rows.row(4).comboVisible); // what may follow node 25
    EXPECT_EQ(rows.row(4).items.size(), 3u);
}

TEST(BusPathRows, HostileSettingsStayInsideTheTree)
{
    BusPathRows rows(texts);
    std::array<BusPathEntry, kBusPathLevels> entries {};
    // "PG-Bus Zustand" past the tree counts as the root.
    rows.showFromSettings(entries, 60000);
    EXPECT_EQ(rows.currentNode(), 0);
    EXPECT_EQ(rows.row(1).items.size(), 3u);
    // A kind word no option takes ends the display at its level.
    entries[0].type = 0x0002;
    entries[1].type = 0x0400;
    rows.showFromSettings(entries, 1);
    EXPECT_EQ(rows.row(1).selected, 0);
    EXPECT_EQ(rows.row(2).selected, -1);
    EXPECT_EQ(rows.currentNode(), 1);
    // Eight hops all of kind 1: the path ends where the tree ends.
    for (auto& e : entries)
        e.type = 0x0002;
    rows.showFromSettings(entries, 0);
    EXPECT_EQ(rows.currentNode(), 1);
}

TEST(BusPathRows, PathRecordsPlaceTheirFieldsByCode)
{
    BusPathRows rows(texts);
    Record record {};
    for (size_t i = 0x8B; i <= 0xDF; ++i)
        record[i] = uint8_t(i);
    // The H1 hop of type 38 at offset 136: the station address at 155, the
    // TSAP at 173 (where saving puts them; an older reading took 174).
    record[1] = 38;
    std::memcpy(record.data() + 173, "TSAP0001", 8);
    rows.parsePathRecord(record);
    EXPECT_EQ(rows.row(1).selected, 1);
    EXPECT_EQ(rows.row(2).selected, 1);
    EXPECT_EQ(rows.row(2).addressText, "9B.9C.9D.9E.9F.A0");
    EXPECT_EQ(rows.row(2).selectorText, "TSAP0001");
    EXPECT_TRUE(rows.row(3).comboVisible);
    EXPECT_EQ(rows.row(3).items, std::vector<std::string>({ "kind0", "kind4", "kind8", "kind6", "kind7" }));
    // Type 9 stores nothing of its H1 hop: the fields show empty.
    record[1] = 9;
    rows.parsePathRecord(record);
    EXPECT_EQ(rows.row(2).selected, 1);
    EXPECT_TRUE(rows.row(2).addressVisible);
    EXPECT_EQ(rows.row(2).addressText, "");
    EXPECT_EQ(rows.row(2).selectorText, "");
    EXPECT_EQ(rows.row(3).items, std::vector<std::string>({ "kind2", "kind5" }));

    record[1] = 20;
    record[0xBC] = 0x85;
    rows.parsePathRecord(record);
    EXPECT_EQ(rows.row(4).addressText, "5"); // the top bit cleared

    record[1] = 95;
    rows.parsePathRecord(record);
    EXPECT_EQ(rows.row(8).selected, 0);
    EXPECT_TRUE(rows.row(4).addressText.empty());
    for (int k : { 2, 3, 5, 6, 7 })
        EXPECT_FALSE(rows.row(k).addressText.empty()) << k;

    // An unknown code leaves the rows reset.
    record[1] = 200;
    rows.parsePathRecord(record);
    EXPECT_EQ(rows.currentNode(), 0);
    EXPECT_FALSE(rows.row(2).comboVisible);
    EXPECT_TRUE(rows.row(2).addressText.empty());
}

TEST(BusPathRows, ByteFormatsTakeOnlyTheirValues)
{
    EXPECT_EQ(formatByteValues("%02X-%3d|%x", { 0xAB, 7, 0xFF }), "AB-  7|ff");
    EXPECT_EQ(formatByteValues("%d %d %d", { 1 }), "1  "); // more conversions than values
    EXPECT_EQ(formatByteValues("%s %n 100%%", { 1, 2 }), "%s %n 100%"); // nothing else is a conversion
    EXPECT_EQ(formatByteValues("%c%c%c", { 'S', 0x07, '5' }), "S.5");
    EXPECT_EQ(formatByteValues("%c%c%c%c", { 'T', '1', 0, 0 }), "T1"); // the padding of a short TSAP
    EXPECT_EQ(formatByteValues("%0000000000000000099d", { 1 }).size() < 64, true);
}

class PathFile : public testing::Test
{
protected:
    std::string write(const std::vector<Record>& records, size_t cut = 0)
    {
        const std::string path = (m_dir / "PFAD.DAT").string();
        std::ofstream out(path, std::ios::binary);
        for (const Record& r : records)
            out.write(reinterpret_cast<const char*>(r.data()), r.size());
        out.close();
        if (cut)
            std::filesystem::resize_file(path, std::filesystem::file_size(path) - cut);
        return path;
    }
    static Record named(const std::string& name, uint8_t code)
    {
        Record r {};
        r[1] = code;
        std::memset(r.data() + 3, ' ', 30);
        std::memcpy(r.data() + 3, name.data(), std::min<size_t>(name.size(), 30));
        return r;
    }

private:
    tarlon::test::TempDir m_dir;

protected:
    const std::string m_missing = (m_dir / "NONE.DAT").string();
};

TEST_F(PathFile, ListsItsPathsAndChoosesByPrefix)
{
    std::vector<Record> records = { named("Presse", 6), named("Ofen", 9), named("Paletten", 20) };
    records[0][0] = 3;
    const std::string file = write(records);
    std::string name = "pa";
    PathFileList list = loadPathFile(file, name, texts);
    EXPECT_EQ(list.names, std::vector<std::string>({ "Presse", "Ofen", "Paletten" }));
    EXPECT_EQ(list.selected, 2);
    EXPECT_EQ(name, "Paletten");
    name.clear();
    EXPECT_EQ(loadPathFile(file, name, texts).selected, 0);
    EXPECT_EQ(name, "Presse");
    name = "xy";
    EXPECT_EQ(loadPathFile(file, name, texts).selected, 255); // none begins with it
    const auto second = readPathRecord(file, 1);
    ASSERT_TRUE(second);
    EXPECT_EQ((*second)[1], 9);
    EXPECT_FALSE(readPathRecord(file, 3));
}

TEST_F(PathFile, CountsAndLengthsFromTheFileAreNotTrusted)
{
    std::vector<Record> records = { named("Erster", 6), named("Zweiter", 9) };
    std::string name;
    records[0][0] = 1;
    EXPECT_EQ(loadPathFile(write(records), name, texts).names.size(), 1u);
    records[0][0] = 0;
    EXPECT_EQ(loadPathFile(write(records), name, texts).names.size(), 1u);
    // Record 0 counts 200, the file holds one and a half records.
    records[0][0] = 200;
    EXPECT_EQ(loadPathFile(write(records, 128), name, texts).names, std::vector<std::string>({ "Erster" }));
    // Thirty name characters without a zero byte: the name ends there.
    Record full = named(std::string(30, 'N'), 6);
    full[33] = 'X';
    EXPECT_EQ(pathRecordName(full), std::string(30, 'N'));
    name = "q";
    const PathFileList missing = loadPathFile(m_missing, name, texts);
    EXPECT_FALSE(missing.opened);
    EXPECT_EQ(missing.selected, 0);
    EXPECT_TRUE(name.empty());
}

} // namespace
