// The status sheet document: a new sheet through dialog 106, the .sim file
// opened and saved, the refresh at most once per tenth of a second, cell
// edits and the Insert and Delete keys.

#include "QuorlTestEngine.h"

#include "emulator/frontend/core/Quorl32Doc.h"
#include "emulator/frontend/core/SheetTexts.h"
#include "emulator/frontend/core/SimFile.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace tarlon::quorl::test {
namespace {

// One object plays both hosts. It registers itself as the global document host for as long as it
// lives, so two at once would take the place from each other. Questions are answered from the
// script, and messages and errors are collected for the test to check.
class ScriptedHost : public Quorl32DocHost, public framework::DocumentHost
{
public:
    ScriptedHost() { framework::setDocumentHost(this); }
    ~ScriptedHost() override { framework::setDocumentHost(nullptr); }

    std::optional<NewSheetChoice> askNewSheet() override
    {
        ++asked;
        // An empty choice stands for a cancelled dialog; a choice with no box ticked is a
        // confirmed one that asks for an empty sheet.
        return choice;
    }
    void showMessage(uint32_t id) override { messages.push_back(id); }
    int askSaveChanges(const framework::Document&) override { return 1; }
    std::optional<std::string> choosePathToSave(const framework::Document&) override { return std::nullopt; }
    void reportFileError(const framework::Document&, const std::string& path, bool saving,
        const std::string& reason) override
    {
        errors.push_back((saving ? "save " : "open ") + path + ": " + reason);
    }

    std::optional<NewSheetChoice> choice;
    int asked = 0;
    std::vector<uint32_t> messages;
    std::vector<std::string> errors;
};

// A view that notes what it saw when it was told.
class Observer : public framework::DocumentObserver
{
public:
    explicit Observer(const CQuorl32Doc& doc)
        : m_doc(doc)
    {
    }
    void documentUpdated(framework::DocumentObserver*, int) override
    {
        ++updates;
        // The mark is copied during the call because the document clears it once the views have
        // been told; a test that looked later would see 0.
        marks = m_doc.sheet().row(0).changeMark;
    }
    int updates = 0;
    uint32_t marks = 0;

private:
    const CQuorl32Doc& m_doc;
};

// Boxes are set by index, so the order in which they are listed is lost. An empty list gives a
// choice with nothing ticked.
NewSheetChoice choose(std::initializer_list<NewSheetChoice::Box> boxes)
{
    NewSheetChoice choice;
    for (NewSheetChoice::Box box : boxes)
        choice.ticked[size_t(box)] = true;
    return choice;
}

class Quorl32DocTest : public QuorlEngineTest
{
protected:
    // The base SetUp must come first: it opens the engine and sets h, which link() copies. The
    // clock reads the now member on each call, so a test moves time by assigning to it.
    void SetUp() override
    {
        QuorlEngineTest::SetUp();
        doc.setHost(&host);
        doc.setEngine(link());
        doc.setClock([this] { return now; });
        doc.addObserver(&observer);
        q().QuorlSetStatus(h, 2);
    }
    void TearDown() override
    {
        // The observer is taken off the document before the engine connection is closed.
        doc.removeObserver(&observer);
        QuorlEngineTest::TearDown();
    }

    ScriptedHost host;
    CQuorl32Doc doc;
    // Declared after doc, so the reference it keeps is to a document already built and is not
    // outlived by the observer.
    Observer observer { doc };
    uint32_t now = 1000;
};

// The size is 256 rows of 34 bytes, 8704 in all, plus a two-byte count. The count of 256 is
// 0x0100, stored low byte first as 0x00, 0x01.
TEST_F(Quorl32DocTest, newFlagSheetSavesAs8706BytesEndingInItsCount)
{
    host.choice = choose({ NewSheetChoice::Flags });
    ASSERT_TRUE(doc.OnNewDocument());
    ASSERT_EQ(doc.sheet().rowCount(), 256);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(doc.sheet().AddressText(i), "MB " + std::to_string(i));
    for (int i = 32; i < 256; ++i)
        EXPECT_EQ(doc.sheet().row(i).area, 0);

    const auto path = (dir / "flags.sim").string();
    ASSERT_TRUE(doc.OnSaveDocument(path));
    const std::string bytes = tarlon::test::readFile(path);
    ASSERT_EQ(bytes.size(), 8706u);
    EXPECT_EQ(uint8_t(bytes[8704]), 0x00);
    EXPECT_EQ(uint8_t(bytes[8705]), 0x01);
}

TEST_F(Quorl32DocTest, allFiveAreasInTheirFixedOrder)
{
    // Ticked in a mixed order on purpose. Each area takes 32 rows, so the five start at rows 0,
    // 32, 64, 96 and 128 and end at row 159, whatever order they were ticked in.
    host.choice = choose({ NewSheetChoice::Counters, NewSheetChoice::Inputs, NewSheetChoice::Timers,
        NewSheetChoice::Outputs, NewSheetChoice::Flags });
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(doc.sheet().AddressText(0), "EB 0");
    EXPECT_EQ(doc.sheet().AddressText(32), "AB 0");
    EXPECT_EQ(doc.sheet().AddressText(64), "MB 0");
    EXPECT_EQ(doc.sheet().AddressText(96), "T  0");
    EXPECT_EQ(doc.sheet().AddressText(128), "Z  0");
    EXPECT_EQ(doc.sheet().AddressText(159), "Z  31");
    EXPECT_EQ(doc.sheet().row(160).area, 0);
}

TEST_F(Quorl32DocTest, cancellingDialog106LeavesTheDocumentAsItWas)
{
    host.choice = choose({ NewSheetChoice::Inputs });
    ASSERT_TRUE(doc.OnNewDocument());
    // Path and title are set after the sheet was made, so a cancelled dialog that still reset
    // either of them would show.
    doc.SetPathName((dir / "kept.sim").string());
    doc.SetTitle("kept.sim");
    host.choice.reset();
    EXPECT_FALSE(doc.OnNewDocument());
    EXPECT_EQ(host.asked, 2);
    EXPECT_EQ(doc.sheet().AddressText(0), "EB 0");
    EXPECT_EQ(doc.GetPathName(), (dir / "kept.sim").string());
    EXPECT_EQ(doc.GetTitle(), "kept.sim");
}

TEST_F(Quorl32DocTest, savedFileOpensAndSavesAgainByteIdentical)
{
    host.choice = choose({ NewSheetChoice::Inputs, NewSheetChoice::Timers });
    ASSERT_TRUE(doc.OnNewDocument());
    // Two areas fill rows 0 to 63, so row 70 is an empty one. The operand is typed without blanks
    // and comes back as "DB 5 DW 3".
    doc.EndCellEdit(70, 0, "DB5DW3");
    doc.EndCellEdit(70, 4, "Sollwert");
    const auto first = (dir / "first.sim").string();
    const auto second = (dir / "second.sim").string();
    ASSERT_TRUE(doc.OnSaveDocument(first));

    // This document gets no engine and no sheet host: opening and saving work on the file alone.
    CQuorl32Doc other;
    ASSERT_TRUE(other.OnOpenDocument(first));
    EXPECT_EQ(other.sheet().AddressText(70), "DB 5 DW 3");
    EXPECT_EQ(other.sheet().CommentText(70), "Sollwert");
    ASSERT_TRUE(other.OnSaveDocument(second));
    EXPECT_EQ(tarlon::test::readFile(first), tarlon::test::readFile(second));
}

TEST_F(Quorl32DocTest, aShortFileIsReportedAndTheSheetStays)
{
    host.choice = choose({ NewSheetChoice::Outputs });
    ASSERT_TRUE(doc.OnNewDocument());
    const auto before = doc.sheet().rows();
    const auto path = dir / "short.sim";
    // The rows of a sheet of inputs, cut one byte short of the count.
    std::string bytes(kSimFileSize - 1, '\0');
    // The file would show "EB 0" in its first row where the sheet has "AB 0", so even a partly
    // loaded file changes the comparison below.
    bytes[0] = 'E';
    bytes[1] = 'B';
    tarlon::test::writeFile(path, bytes);

    EXPECT_FALSE(doc.OnOpenDocument(path.string()));
    ASSERT_EQ(host.errors.size(), 1u);
    EXPECT_NE(host.errors[0].find("Unerwartetes Dateiformat."), std::string::npos) << host.errors[0];
    // sizeof covers all rows only because rows() gives a fixed-size array; with a vector it would
    // measure the vector object instead.
    EXPECT_EQ(std::memcmp(before.data(), doc.sheet().rows().data(), sizeof before), 0);
    EXPECT_EQ(doc.sheet().rowCount(), 256);
    EXPECT_EQ(host.asked, 1); // no new sheet is asked for
}

TEST_F(Quorl32DocTest, anEmptyFileKeepsTheRows)
{
    host.choice = choose({ NewSheetChoice::Outputs });
    ASSERT_TRUE(doc.OnNewDocument());
    tarlon::test::writeFile(dir / "empty.sim", "");
    // An empty file counts as opened, without an error, but there are no rows in it to replace the
    // present ones.
    EXPECT_TRUE(doc.OnOpenDocument((dir / "empty.sim").string()));
    EXPECT_EQ(doc.sheet().AddressText(0), "AB 0");
    EXPECT_TRUE(host.errors.empty());
}

TEST_F(Quorl32DocTest, aFileWithCount100ShowsAndReadsOnly100Rows)
{
    SimImage image;
    for (int i = 0; i < 256; ++i) {
        image.rows[size_t(i)].area = 'M';
        image.rows[size_t(i)].type = 'B';
        image.rows[size_t(i)].address = uint16_t(i);
        // A preset value that the PLC is not given anywhere, so a row that was not read can be
        // told from one that was.
        image.rows[size_t(i)].value = 0xEE;
    }
    image.count = 100;
    ASSERT_TRUE(writeSimFile(dir / "hundred.sim", image).ok);
    ASSERT_TRUE(doc.OnOpenDocument((dir / "hundred.sim").string()));
    EXPECT_EQ(doc.sheet().rowCount(), 100);
    // Both sides of the limit are written: row 99 is the last of 100 and takes 0x11, while row 100
    // is outside the count and keeps 0xEE.
    q().QuorlWrB(h, 'M', 99, 0x11);
    q().QuorlWrB(h, 'M', 100, 0x22);
    ASSERT_TRUE(doc.OnRefresh());
    EXPECT_EQ(doc.sheet().row(99).value, 0x11);
    EXPECT_EQ(doc.sheet().row(100).value, 0xEE);
}

TEST_F(Quorl32DocTest, refreshRunsAtMostOncePerTenthOfASecond)
{
    host.choice = choose({ NewSheetChoice::Flags });
    ASSERT_TRUE(doc.OnNewDocument());
    const int updates = observer.updates;
    q().QuorlWrB(h, 'M', 0, 0x42);

    // Well past the starting time of 1000, so this refresh is due whatever happened before it.
    now = 5000;
    EXPECT_TRUE(doc.OnRefresh());
    EXPECT_EQ(observer.updates, updates + 1);
    // The views saw the change mark; it is cleared after them.
    EXPECT_EQ(observer.marks, 1u);
    EXPECT_EQ(doc.sheet().row(0).changeMark, 0u);
    EXPECT_EQ(doc.sheet().row(0).value, 0x42);

    q().QuorlWrB(h, 'M', 0, 0x43);
    // 99 ms after the last refresh is too early, and the old value stays; exactly 100 ms, at 5100,
    // is enough. The second one goes through the command, which must obey the same clock.
    now = 5099;
    EXPECT_FALSE(doc.OnRefresh());
    EXPECT_EQ(doc.sheet().row(0).value, 0x42);
    now = 5100;
    EXPECT_TRUE(doc.commands().onCommand(kCmdRefreshSheet));
    EXPECT_EQ(doc.sheet().row(0).value, 0x43);
    EXPECT_EQ(observer.updates, updates + 2);
}

TEST_F(Quorl32DocTest, editsOfOperandAndCommentChangeTheDocumentValuesGoToThePlc)
{
    host.choice = choose({});
    ASSERT_TRUE(doc.OnNewDocument());
    // A new sheet starts unmodified, so the flag set next can only come from the edit.
    EXPECT_FALSE(doc.IsModified());

    EXPECT_EQ(doc.EndCellEdit(0, 0, "mw 20"), 1);
    EXPECT_TRUE(doc.IsModified());
    doc.SetModifiedFlag(false);

    // Column 2 takes hexadecimal text. The value goes to the PLC and is not part of what the user
    // has to save, so the modified flag stays clear.
    EXPECT_EQ(doc.EndCellEdit(0, 2, "1234"), 1);
    EXPECT_FALSE(doc.IsModified());
    uint16_t word = 0;
    ASSERT_EQ(q().QuorlRdW(h, 'M', 0, 20, &word), 1);
    EXPECT_EQ(word, 0x1234);

    // A bad character gives 0 and one message, and neither the sheet nor the PLC value is touched.
    EXPECT_EQ(doc.EndCellEdit(0, 1, "12a"), 0);
    EXPECT_EQ(host.messages, std::vector<uint32_t> { text::BadCharacter });
    EXPECT_EQ(doc.sheet().row(0).value, 0x1234);

    // A cancelled edit and the blank column change nothing.
    EXPECT_EQ(doc.EndCellEdit(0, 0, ""), 1);
    EXPECT_EQ(doc.EndCellEdit(0, 5, "x"), 0);
    EXPECT_EQ(doc.sheet().AddressText(0), "MW 20");
    EXPECT_FALSE(doc.IsModified());

    EXPECT_EQ(doc.EndCellEdit(0, 4, "Drehzahl"), 1);
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(Quorl32DocTest, insertKeyOnAFullSheetLosesTheLastRow)
{
    host.choice = choose({ NewSheetChoice::Flags });
    ASSERT_TRUE(doc.OnNewDocument());
    // Fills the empty rows with copies of the first 32, whose addresses run from 0 to 31. Address
    // 99 in the last row is therefore unique and shows whether that row survived.
    for (int i = 32; i < 256; ++i)
        doc.sheet().row(i) = doc.sheet().row(i % 32);
    doc.sheet().row(255).address = 99;
    const auto before = doc.sheet().rows();

    doc.OnInsertKey(3);
    EXPECT_EQ(doc.sheet().rowCount(), 256);
    EXPECT_EQ(doc.sheet().row(3).area, 0);
    // Old rows 3 to 254 must each sit one lower; old row 255 has no place left and drops out.
    for (int i = 3; i < 255; ++i)
        EXPECT_EQ(std::memcmp(&doc.sheet().row(i + 1), &before[size_t(i)], sizeof(StatusSheetRow)), 0) << i;
    for (int i = 0; i < 256; ++i)
        EXPECT_NE(doc.sheet().row(i).address, 99) << i;
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(Quorl32DocTest, deleteKeyRemovesTheSelectedRow)
{
    host.choice = choose({ NewSheetChoice::Flags });
    ASSERT_TRUE(doc.OnNewDocument());
    // On a full sheet the count falls from 256 to 255. The rows move up, so MB 31 goes from row 31
    // to row 30 and row 31 becomes empty.
    doc.OnDeleteKey(0);
    EXPECT_EQ(doc.sheet().rowCount(), 255);
    EXPECT_EQ(doc.sheet().AddressText(0), "MB 1");
    EXPECT_EQ(doc.sheet().AddressText(30), "MB 31");
    EXPECT_EQ(doc.sheet().row(31).area, 0);

    // Below a full sheet the count stays: an empty row follows at the end.
    doc.OnDeleteKey(0);
    EXPECT_EQ(doc.sheet().rowCount(), 255);
    EXPECT_EQ(doc.sheet().AddressText(0), "MB 2");
}

} // namespace
} // namespace tarlon::quorl::test
