// Type to find, the selection's length and the length panes.

#include "directory/core/DirectorySearch.h"

#include "blocks/BlockNames.h"
#include "directory/core/DirectoryRows.h"
#include "document/CS5Doc.h"
#include "support/fakeplc/FakeAppContext.h"

#include "ProgramFixture.h"

#include <gtest/gtest.h>

using namespace tarlon;
using namespace tarlon::directory;
using namespace tarlon::test;

TEST(DirectorySearch, TypedNamesFindTheirRowWhateverTheirBlanksAndCase)
{
    GermanPack pack;
    FakeAppContext app;
    CS5Doc doc;
    ProgramFile& program = doc.GetProgramFile();
    putBlock(program, keyOf(1, 2), 20);
    putBlock(program, keyOf(4, 1), 20);
    putBlock(program, keyOf(4, 12), 20);
    putBlock(program, namedKey("DOKU"), 20);
    doc.RebuildKeyLists();
    DirectoryRows rows(doc, 0xFFFF);
    rows.RebuildRowList();
    auto nameOf = [&](std::optional<size_t> row) {
        return row ? FormatBlockName(*rows.GetRowKey(*row)) : std::string("none");
    };
    struct Case
    {
        const char* typed;
        const char* found;
    } cases[] = {
        { "pb 1", "PB   001" }, // the padded form "PB     1"
        { "PB12", "PB   012" },
        { "p b 0 1 2", "PB   012" },
        { "pb0", "PB   001" },
        { "doku", "DOKU" },
        { "PB012   X", "PB   012" }, // only the first 8 characters count
        { "SB", "none" },
    };
    EXPECT_EQ(FindTypedRow(rows, ""), 0u); // an empty text matches the first row
    for (const Case& c : cases) {
        std::string found = nameOf(FindTypedRow(rows, c.typed));
        while (!found.empty() && found.back() == ' ')
            found.pop_back();
        EXPECT_EQ(found, c.found) << c.typed;
    }
    // The length of the marked rows in words, as the directory counts
    // (it was put into the search edit in bytes).
    EXPECT_EQ(SelectionLengthText(rows), "Es ist kein Baustein markiert.");
    rows.toggleSelection(0);
    rows.toggleSelection(2);
    EXPECT_EQ(SelectionLengthText(rows), "Markierte Bausteine: 2, zusammen 20 W.");
}

TEST(DirectorySearch, LengthPanesInWordsOrKilowords)
{
    auto keysOf = [](std::initializer_list<std::pair<uint8_t, uint32_t>> groups) {
        std::vector<BlockKey> keys;
        for (auto [type, words] : groups)
            while (words > 0) {
                const uint32_t part = std::min<uint32_t>(words, 32767);
                BlockKey key = keyOf(type, uint16_t(keys.size()));
                key.length = uint16_t(part * 2);
                keys.push_back(key);
                words -= part;
            }
        return keys;
    };
    EXPECT_EQ(LengthPaneText(cmd::kPaneAllLength, {}, false), " ");
    EXPECT_EQ(LengthPaneText(cmd::kPaneAllLength, keysOf({ { 1, 999999 } }), false), "999999W");
    EXPECT_EQ(LengthPaneText(cmd::kPaneAllLength, keysOf({ { 1, 1000000 } }), false), "976kW");
    EXPECT_EQ(LengthPaneText(cmd::kPanePlcLength, keysOf({ { 1, 99999 } }), false), "99999W");
    EXPECT_EQ(LengthPaneText(cmd::kPanePlcLength, keysOf({ { 4, 100000 } }), false), "97kW");
    // Only PLC types, only selected keys.
    std::vector<BlockKey> keys = keysOf({ { 1, 10 }, { 33, 7 } });
    EXPECT_EQ(LengthPaneText(cmd::kPanePlcLength, keys, false), "10W");
    EXPECT_EQ(LengthPaneText(cmd::kPaneSelectedLength, keys, false), " ");
    keys[1].selected = 1;
    EXPECT_EQ(LengthPaneText(cmd::kPaneSelectedLength, keys, false), "7W");
    // Odd byte lengths count their whole words.
    keys[1].length = 15;
    EXPECT_EQ(LengthPaneText(cmd::kPaneAllLength, keys, false), "17W");
}

// The status bar's panes while the directory is active: no line and no
// column (an empty pane, not the frame's text), the insert mode, the
// lengths; the frame's own panes stay the frame's.
TEST(DirectorySearch, StatusPanesOfTheDirectory)
{
    std::vector<BlockKey> keys { keyOf(1, 1) };
    keys[0].length = 20;
    const struct
    {
        int pane;
        std::optional<std::string> text;
    } rows[] = {
        { cmd::kPaneInsert, std::string("INS") },
        { cmd::kPaneLine, std::string() },
        { cmd::kPaneColumn, std::string() },
        { cmd::kPaneAllLength, std::string("10W") },
        { cmd::kPanePlcLength, std::string("10W") },
        { cmd::kPaneSelectedLength, std::string(" ") },
        { 15199, std::nullopt }, // the clock
        { 59137, std::nullopt }, // caps lock
    };
    for (const auto& row : rows)
        EXPECT_EQ(DirectoryPaneText(row.pane, keys, false, "INS"), row.text) << row.pane;
}
