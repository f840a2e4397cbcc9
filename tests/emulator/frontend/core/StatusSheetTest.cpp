// The status sheet: its texts, the operand parser, cell edits, rows in and
// out, and its reads and writes on the emulated PLC of the real engine.

#include "QuorlTestEngine.h"

#include "emulator/frontend/core/SheetTexts.h"
#include "emulator/frontend/core/StatusSheet.h"

#include <gtest/gtest.h>

#include <cstring>

namespace tarlon::quorl::test {
namespace {

// Checks the sheet first on its own and then against an engine. Rows are built by hand or typed
// through ParseOperand and WriteCell, and the tests compare the texts, values and row count that
// result. The StatusSheetOnEngine tests also hand the sheet a link: an operand entry then fetches
// the row's value, a value entry sends it out, and direct Quorl calls set up or read back the
// PLC's side. Rows past the area or block they name must leave the engine's memory alone, because
// the next area or block lies right behind.
StatusSheetRow makeRow(char area, char type, uint16_t address, uint8_t bit = 0, uint16_t db = 0, uint16_t value = 0)
{
    // The braces give the fields not set below, such as the comment and the change mark, a defined
    // start.
    StatusSheetRow row {};
    row.area = uint8_t(area);
    row.type = uint8_t(type);
    row.address = address;
    row.bit = bit;
    row.db = db;
    row.value = value;
    return row;
}

// One row and the four texts it must give: the operand, then the value as decimal (KF),
// hexadecimal (KH) and binary (KM).
struct FormatCase
{
    const char* name;
    StatusSheetRow row;
    const char* operand;
    const char* kf;
    const char* kh;
    const char* km;
};

TEST(StatusSheetTexts, operandAndValueTextsOfEveryKindOfRow)
{
    QuorlPack pack;
    // KF takes a word as signed and a byte as unsigned: 0x8000 shows as 32768 - 65536 = -32768,
    // but the byte 0xFF as 255. KH and KM pad to the width of the operand, so 10 in a byte is 0A
    // and 256 in a word 0100, while a bit is a single digit in all three.
    const FormatCase cases[] = {
        { "flag byte", makeRow('M', 'B', 10, 0, 0, 10), "MB 10", "10", "0A", "00001010" },
        { "input bit", makeRow('E', 'I', 0, 3, 0, 1), "E 0.3", "1", "1", "1" },
        { "output word, lowest value", makeRow('A', 'W', 4, 0, 0, 0x8000), "AW 4", "-32768", "8000",
            "10000000 00000000" },
        { "data word", makeRow('D', 'W', 3, 0, 5, 256), "DB 5 DW 3", "256", "0100", "00000001 00000000" },
        { "extended data word", makeRow('X', 'W', 0, 0, 2, 0x7FFF), "DX 2 DW 0", "32767", "7FFF",
            "01111111 11111111" },
        { "timer", makeRow('T', 'W', 12), "T  12", "0", "0000", "00000000 00000000" },
        { "counter", makeRow('Z', 'W', 7), "Z  7", "0", "0000", "00000000 00000000" },
        // Rows typed with the other mnemonics show the display letters.
        { "counter typed as C", makeRow('C', 'W', 7), "Z  7", "0", "0000", "00000000 00000000" },
        { "input typed as I", makeRow('I', 'B', 0, 0, 0, 0xFF), "EB 0", "255", "FF", "11111111" },
        { "output typed as Q", makeRow('Q', 'W', 4), "AW 4", "0", "0000", "00000000 00000000" },
        { "DB bit row", makeRow('D', 'I', 3, 1, 5, 1), "DB 5 D 3.1", "1", "1", "1" },
        { "empty row", StatusSheetRow {}, "", "", "", "" },
    };
    StatusSheet sheet;
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The whole row is replaced, so nothing of the previous case stays in the one sheet they
        // share.
        sheet.row(0) = c.row;
        EXPECT_EQ(sheet.AddressText(0), c.operand);
        EXPECT_EQ(sheet.KFText(0), c.kf);
        EXPECT_EQ(sheet.KHText(0), c.kh);
        EXPECT_EQ(sheet.KMText(0), c.km);
    }
}

TEST(StatusSheetTexts, commentWithoutTerminatorFromAFileStopsAtTwentyCharacters)
{
    StatusSheet sheet;
    // Each byte of the array is filled, so no zero ends the text and CommentText has to stop by
    // count.
    std::memset(sheet.row(0).comment, 'x', sizeof sheet.row(0).comment);
    EXPECT_EQ(sheet.CommentText(0), std::string(20, 'x'));
}

// One typed text and what the parser makes of it. The row keeps the letter as typed, while the
// operand text shows the display letter: IB0 stores 'I' and shows "EB 0".
struct ParseCase
{
    const char* text;
    bool accepted;
    const char* operand; // as shown when accepted
    char area; // the letter the row keeps
};

TEST(StatusSheetParse, operandTextsAcceptedAndRefused)
{
    QuorlPack pack;
    // The accepted limits stand next to the refused ones. Input bytes end at 127, flag bytes at
    // 255, timers at 127, bits at 7, and block and data word numbers at 255. A word needs two
    // bytes, so EW126 takes bytes 126 and 127 and is the last input word, as MW254 is the last
    // flag word.
    const ParseCase cases[] = {
        { "MB10", true, "MB 10", 'M' },
        { "M10.3", true, "M 10.3", 'M' },
        { "MW10", true, "MW 10", 'M' },
        { "EB0", true, "EB 0", 'E' },
        { "IB0", true, "EB 0", 'I' },
        { "QW4", true, "AW 4", 'Q' },
        { "T12", true, "T  12", 'T' },
        { "TW12", true, "T  12", 'T' },
        { "C3", true, "Z  3", 'C' },
        { "Z127", true, "Z  127", 'Z' },
        { "DB5DW3", true, "DB 5 DW 3", 'D' },
        { "DB5D3.1", true, "DB 5 D 3.1", 'D' },
        { "DB255DW255", true, "DB 255 DW 255", 'D' },
        { "DX2DW0", true, "DX 2 DW 0", 'X' },
        { "E127.7", true, "E 127.7", 'E' },
        { "MB255", true, "MB 255", 'M' },
        { "T127", true, "T  127", 'T' },
        { "EW126", true, "EW 126", 'E' },
        { "MW254", true, "MW 254", 'M' },
        { "MB+5", true, "MB 5", 'M' },
        { "M10", false, "", 0 }, // a bit without '.'
        { "MB300", false, "", 0 },
        { "E0.8", false, "", 0 },
        { "E128.0", false, "", 0 },
        { "T128", false, "", 0 },
        { "DB5DB3", false, "", 0 }, // no bytes of a DB
        { "DB300DW1", false, "", 0 },
        { "DB-1DW1", false, "", 0 },
        { "DB5", false, "", 0 },
        // A word of a byte area takes the next byte too: the last byte
        // starts none, else it would reach into the next area.
        { "MW255", false, "", 0 },
        { "EW127", false, "", 0 },
        // No number at all is no address 0.
        { "MB", false, "", 0 },
        { "M10.", false, "", 0 },
        { "DBDW1", false, "", 0 },
        // The area letter must lead the text.
        { "1B5M", false, "", 0 },
        { "XB1E", false, "", 0 },
        // Timers and counters are words.
        { "TB5", false, "", 0 },
        { "X5", false, "", 0 },
        { "B5", false, "", 0 },
        { "MX5", false, "", 0 },
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.text);
        StatusSheet sheet;
        // The comment and the 77 are marks. An accepted operand sets the value back to 0, since
        // the old one belonged to another address, and a refused one leaves the 77. The comment
        // survives both.
        std::strcpy(sheet.row(4).comment, "kept");
        sheet.row(4).value = 77;
        EXPECT_EQ(sheet.ParseOperand(c.text, 4), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(sheet.AddressText(4), c.operand);
            EXPECT_EQ(sheet.row(4).area, c.area);
            EXPECT_EQ(sheet.row(4).value, 0);
        } else {
            EXPECT_EQ(sheet.row(4).area, 0); // unchanged
            EXPECT_EQ(sheet.row(4).value, 77);
        }
        EXPECT_EQ(sheet.CommentText(4), "kept");
    }
}

TEST(StatusSheetParse, englishLettersShowAndAcceptBothMnemonics)
{
    QuorlPack pack("Quorl32ENG.DLL");
    StatusSheet sheet;
    // Each of the two areas adds 32 rows, so the inputs start at row 0 and the counters at row 32.
    sheet.AddArea(sheet.areaLetter(1));
    sheet.AddArea(sheet.areaLetter(6));
    EXPECT_EQ(sheet.AddressText(0), "IB 0");
    EXPECT_EQ(sheet.AddressText(32), "C  0");
    // The German letter is still understood with the English texts, but the row is shown with the
    // English one: E becomes I, M becomes F and Z becomes C.
    ASSERT_TRUE(sheet.ParseOperand("EB3", 0));
    EXPECT_EQ(sheet.AddressText(0), "IB 3");
    ASSERT_TRUE(sheet.ParseOperand("MW10", 1));
    EXPECT_EQ(sheet.AddressText(1), "FW 10");
    ASSERT_TRUE(sheet.ParseOperand("Z3", 2));
    EXPECT_EQ(sheet.AddressText(2), "C  3");
}

TEST(StatusSheetCells, valueTextsAreCheckedAndReducedTo16Bits)
{
    QuorlPack pack;
    struct ValueCase
    {
        char column;
        const char* text;
        int answer;
        uint16_t value;
    };
    // A decimal number beyond 16 bits keeps its low 16: 70000 - 65536 = 4464, and -1 becomes
    // 0xFFFF. Blanks between binary digits are skipped, so "1 0000 0001" is nine digits and gives
    // 0x0101. A character foreign to the column refuses the whole entry, even after valid digits.
    const ValueCase cases[] = {
        { 'F', "70000", 1, 4464 },
        { 'F', "-1", 1, 0xFFFF },
        { 'F', "+12", 1, 12 },
        { 'F', "12-3", 1, 12 }, // the number stops at the first non-digit
        { 'F', "1x", 0, 99 },
        { 'H', "ff", 1, 0x00FF },
        { 'H', "8000", 1, 0x8000 },
        { 'H', "12G", 0, 99 },
        { 'M', "1 0000 0001", 1, 0x0101 },
        { 'M', "00000001 00000000", 1, 0x0100 },
        { 'M', "2", 0, 99 },
        // An entry of blanks only changes nothing.
        { 'F', "   ", 1, 99 },
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(std::string(1, c.column) + " " + c.text);
        StatusSheet sheet;
        ASSERT_TRUE(sheet.ParseOperand("MW10", 0));
        // 99 is a result that no entry here produces, so finding it afterwards proves that the row
        // was not touched.
        sheet.row(0).value = 99;
        uint32_t message = 0;
        EXPECT_EQ(sheet.WriteCell(c.text, c.column, 0, &message), c.answer);
        EXPECT_EQ(sheet.row(0).value, c.value);
        // The message id is set only when the entry is refused; otherwise it keeps the 0 it
        // started with.
        EXPECT_EQ(message, c.answer ? 0u : text::BadCharacter);
    }
}

TEST(StatusSheetCells, operandCommentAndUnknownColumns)
{
    QuorlPack pack;
    StatusSheet sheet;
    // Small letters and blanks are accepted in an operand, and an entry behind the rows in use
    // raises the count, here from 0 to 1.
    EXPECT_EQ(sheet.WriteCell("mb 10", 'A', 0), 1);
    EXPECT_EQ(sheet.AddressText(0), "MB 10");
    EXPECT_EQ(sheet.rowCount(), 1);

    EXPECT_EQ(sheet.WriteCell("M10", 'A', 0), 0);
    EXPECT_EQ(sheet.AddressText(0), "MB 10");

    // The comment is cut after 20 characters, and the blank behind "thirty" is the twentieth.
    EXPECT_EQ(sheet.WriteCell("a comment of thirty characters", 'K', 0), 1);
    EXPECT_EQ(sheet.CommentText(0), "a comment of thirty ");
    // An empty comment is answered with 1 like a success, yet the old comment stays.
    EXPECT_EQ(sheet.WriteCell("", 'K', 0), 1);
    EXPECT_EQ(sheet.CommentText(0), "a comment of thirty ");

    // 'Q' is no column, and the rows run from 0 to 255, so both entries are refused with 0.
    EXPECT_EQ(sheet.WriteCell("x", 'Q', 0), 0);
    EXPECT_EQ(sheet.WriteCell("MB1", 'A', 256), 0);
}

TEST(StatusSheetRows, newSheetOfInputsAndCounters)
{
    QuorlPack pack;
    StatusSheet sheet;
    sheet.Clear();
    sheet.AddArea('E');
    sheet.AddArea('Z');
    // 'X' fills what is left with empty rows: 32 inputs and 32 counters leave 192, which brings
    // the count to 256.
    sheet.AddArea('X');
    ASSERT_EQ(sheet.rowCount(), 256);
    for (int i = 0; i < 32; ++i) {
        EXPECT_EQ(sheet.AddressText(i), "EB " + std::to_string(i));
        EXPECT_EQ(sheet.AddressText(32 + i), "Z  " + std::to_string(i));
    }
    for (int i = 64; i < 256; ++i)
        EXPECT_EQ(sheet.row(i).area, 0) << i;
    // Adding more areas never grows the sheet past 256 rows.
    sheet.AddArea('M');
    EXPECT_EQ(sheet.rowCount(), 256);
}

TEST(StatusSheetRows, insertAndDeleteMoveTheRowsInUse)
{
    QuorlPack pack;
    StatusSheet sheet;
    for (int i = 0; i < 5; ++i)
        sheet.WriteCell("MB" + std::to_string(i), 'A', i);
    ASSERT_EQ(sheet.rowCount(), 5);

    // Rows 1 to 4 move down to 2 to 5, row 1 becomes empty and the count goes from 5 to 6.
    EXPECT_EQ(sheet.InsertRow(1), 1);
    EXPECT_EQ(sheet.rowCount(), 6);
    EXPECT_EQ(sheet.row(1).area, 0);
    EXPECT_EQ(sheet.AddressText(2), "MB 1");
    EXPECT_EQ(sheet.AddressText(5), "MB 4");

    // The rows behind move up by one, so the empty row inserted above lands in row 0 and MB 1 in
    // row 1. Row 5, now out of use, must be empty and not a second copy of MB 4.
    sheet.DeleteRow(0);
    EXPECT_EQ(sheet.rowCount(), 5);
    EXPECT_EQ(sheet.row(0).area, 0);
    EXPECT_EQ(sheet.AddressText(1), "MB 1");
    EXPECT_EQ(sheet.row(5).area, 0);

    // Beyond the rows in use a delete only clears the row.
    sheet.row(200) = makeRow('M', 'B', 9);
    sheet.DeleteRow(200);
    EXPECT_EQ(sheet.rowCount(), 5);
    EXPECT_EQ(sheet.row(200).area, 0);

    // Row 256 does not exist and is answered with 0; an existing row gives 1.
    EXPECT_EQ(sheet.ClearRow(256), 0);
    EXPECT_EQ(sheet.ClearRow(1), 1);
}

TEST(StatusSheetRows, insertIntoAFullSheetChangesNothing)
{
    QuorlPack pack;
    StatusSheet sheet;
    sheet.AddArea('M');
    sheet.AddArea('X');
    const auto before = sheet.rows();
    // The answer is 1 although nothing moves, so a caller cannot tell from it that the sheet was
    // full. Only the count and the rows show it.
    EXPECT_EQ(sheet.InsertRow(3), 1);
    EXPECT_EQ(sheet.rowCount(), 256);
    EXPECT_EQ(std::memcmp(before.data(), sheet.rows().data(), sizeof before), 0);
}

// Gives each test a new sheet that is linked to the engine. The base SetUp runs before link() is
// asked for.
class StatusSheetOnEngine : public QuorlEngineTest
{
protected:
    void SetUp() override
    {
        QuorlEngineTest::SetUp();
        sheet.setEngine(link());
    }
    StatusSheet sheet;
};

TEST_F(StatusSheetOnEngine, readsEveryAreaThroughTheEngineLetters)
{
    ASSERT_TRUE(createDataBlock(1, 5, { 0x1111, 0x2222, 0x3333, 0xBEEF }));
    q().QuorlSetStatus(h, 2);
    q().QuorlWrB(h, 'E', 0, 0x81);
    // A word has its high byte at the lower address: 0x12 in byte 4 and 0x34 in byte 5 make AW 4
    // read 0x1234.
    q().QuorlWrB(h, 'A', 4, 0x12);
    q().QuorlWrB(h, 'A', 5, 0x34);
    // 0x08 has only bit 3 set, so M 10.3 reads 1; in the same way 0x81 in input byte 0 makes E 0.0
    // read 1.
    q().QuorlWrB(h, 'M', 10, 0x08);
    q().QuorlWrW(h, 'T', 0, 12, 0x2050);
    q().QuorlWrW(h, 'Z', 0, 7, 0x0042);

    // The operands use I, Q and C while the engine was filled under E, A and Z, so the values
    // arrive only if the sheet translates the letters.
    const char* operands[] = { "IB0", "QW4", "M10.3", "DB5DW3", "T12", "C7", "E0.0" };
    for (int i = 0; i < 7; ++i)
        ASSERT_EQ(sheet.WriteCell(operands[i], 'A', i), 1) << operands[i];
    ASSERT_EQ(sheet.rowCount(), 7);
    // The operand entry read the row at once.
    EXPECT_EQ(sheet.row(0).value, 0x81);
    EXPECT_EQ(sheet.row(1).value, 0x1234);
    EXPECT_EQ(sheet.row(2).value, 1);
    EXPECT_EQ(sheet.row(3).value, 0xBEEF);
    EXPECT_EQ(sheet.row(4).value, 0x2050);
    EXPECT_EQ(sheet.row(5).value, 0x0042);
    EXPECT_EQ(sheet.row(6).value, 1);
    // The first read changed the value from 0 to 0x81, which sets the mark.
    EXPECT_EQ(sheet.row(0).changeMark, 1u);

    sheet.ClearChangeMarks(0);
    // Only this byte changes between the two reads, so row 2 gets its mark again while row 0, read
    // with the same value, stays unmarked.
    q().QuorlWrB(h, 'M', 10, 0x00);
    sheet.ReadAll();
    EXPECT_EQ(sheet.row(2).value, 0);
    EXPECT_EQ(sheet.row(2).changeMark, 1u);
    EXPECT_EQ(sheet.row(0).changeMark, 0u);
}

TEST_F(StatusSheetOnEngine, editedValuesReachThePlc)
{
    ASSERT_TRUE(createDataBlock(1, 5, { 0, 0, 0, 0 }));
    q().QuorlSetStatus(h, 2);
    ASSERT_EQ(sheet.WriteCell("MB10", 'A', 0), 1);
    ASSERT_EQ(sheet.WriteCell("A4.2", 'A', 1), 1);
    ASSERT_EQ(sheet.WriteCell("DB5DW2", 'A', 2), 1);
    ASSERT_EQ(sheet.WriteCell("T3", 'A', 3), 1);

    // 300 is 0x12C; a byte takes the low eight bits, 0x2C or 44.
    EXPECT_EQ(sheet.WriteCell("300", 'F', 0), 1);
    EXPECT_EQ(sheet.WriteCell("1", 'M', 1), 1);
    EXPECT_EQ(sheet.WriteCell("ABCD", 'H', 2), 1);
    EXPECT_EQ(sheet.WriteCell("-2", 'F', 3), 1);

    // The values are read back from the engine itself, because the sheet's own rows would show the
    // entries even if nothing had been sent.
    uint8_t byte = 0;
    uint16_t word = 0;
    ASSERT_EQ(q().QuorlRdB(h, 'M', 10, &byte), 1);
    EXPECT_EQ(byte, 300 & 0xFF);
    ASSERT_EQ(q().QuorlRdBi(h, 'A', 0, 4, 2, &byte), 1);
    EXPECT_EQ(byte, 1);
    ASSERT_EQ(q().QuorlRdW(h, 'D', 5, 2, &word), 1);
    EXPECT_EQ(word, 0xABCD);
    ASSERT_EQ(q().QuorlRdW(h, 'T', 0, 3, &word), 1);
    EXPECT_EQ(word, 0xFFFE);
}

TEST_F(StatusSheetOnEngine, operandInTheLastRowGrowsTheCountAndIsReadAtOnce)
{
    q().QuorlSetStatus(h, 2);
    q().QuorlWrB(h, 'M', 7, 0x55);
    sheet.AddArea('M');
    // The count is set to 255 so that row 255 lies just behind the rows in use. No ReadAll
    // follows, so the 0x55 can only come from the entry itself.
    sheet.setRowCount(255);
    ASSERT_EQ(sheet.WriteCell("MB7", 'A', 255), 1);
    EXPECT_EQ(sheet.rowCount(), 256);
    EXPECT_EQ(sheet.row(255).value, 0x55);
}

TEST_F(StatusSheetOnEngine, dataWordsOutsideTheirBlockAreNeitherReadNorWritten)
{
    // DB 5 holds two data words; DW 2 would be the next block's first word.
    ASSERT_TRUE(createDataBlock(1, 5, { 0x1111, 0x2222 }));
    ASSERT_TRUE(createDataBlock(1, 6, { 0x6666 }));
    q().QuorlSetStatus(h, 2);
    // The parser checks number ranges and not which blocks exist, so all three operands are
    // accepted. Whether the word is there matters only when it is read or written.
    ASSERT_EQ(sheet.WriteCell("DB5DW1", 'A', 0), 1);
    ASSERT_EQ(sheet.WriteCell("DB5DW2", 'A', 1), 1);
    ASSERT_EQ(sheet.WriteCell("DB9DW0", 'A', 2), 1); // no DB 9
    // Values the engine does not hold at these places: a stray read would replace the 7 with the
    // 0x6666 of DB 6.
    sheet.row(1).value = 7;
    sheet.row(2).value = 8;
    sheet.ReadAll();
    EXPECT_EQ(sheet.row(0).value, 0x2222);
    EXPECT_EQ(sheet.row(1).value, 7);
    EXPECT_EQ(sheet.row(2).value, 8);

    // The entry is still answered with 1, because the row takes the value; only the way to the PLC
    // is barred.
    EXPECT_EQ(sheet.WriteCell("0", 'F', 1), 1);
    uint16_t word = 0;
    ASSERT_EQ(q().QuorlRdW(h, 'D', 6, 0, &word), 1);
    EXPECT_EQ(word, 0x6666);
}

TEST_F(StatusSheetOnEngine, rowsFromAFileBeyondTheirAreaAreNeitherReadNorWritten)
{
    q().QuorlSetStatus(h, 2);
    q().QuorlWrB(h, 'A', 72, 0x3C); // input byte 200 would be output byte 72
    // makeRow goes around the parser, which would refuse byte 200 and bit 9, so here reading and
    // writing have to check the address themselves.
    sheet.row(0) = makeRow('E', 'B', 200, 0, 0, 9);
    sheet.row(1) = makeRow('M', 'I', 1, 9, 0, 5);
    // Assigning through row() does not raise the count, so it is set by hand.
    sheet.setRowCount(2);
    sheet.ReadAll();
    EXPECT_EQ(sheet.row(0).value, 9);
    EXPECT_EQ(sheet.row(1).value, 5);
    // 0 differs from the 0x3C in output byte 72, so a write that strayed there would show.
    sheet.row(0).value = 0;
    sheet.WriteRow(0);
    uint8_t byte = 0;
    ASSERT_EQ(q().QuorlRdB(h, 'A', 72, &byte), 1);
    EXPECT_EQ(byte, 0x3C);
}

TEST(StatusSheetWithoutEngine, readsAndWritesNothing)
{
    QuorlPack pack;
    StatusSheet sheet;
    // No engine was set: ReadAll leaves the values as they are, and a value entry succeeds but
    // changes only the row.
    ASSERT_EQ(sheet.WriteCell("MB1", 'A', 0), 1);
    sheet.row(0).value = 5;
    sheet.ReadAll();
    EXPECT_EQ(sheet.row(0).value, 5);
    EXPECT_EQ(sheet.WriteCell("6", 'F', 0), 1);
    EXPECT_EQ(sheet.row(0).value, 6);
}

} // namespace
} // namespace tarlon::quorl::test
