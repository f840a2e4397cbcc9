#pragma once

// The status sheet of Quorl32: a fixed table of 256 rows, each naming one
// operand of the emulated PLC (an input, output or flag byte, word or bit, a
// data word of a DB or DX, a timer or a counter) with its last value and a
// comment. The sheet builds the rows of a new sheet, turns typed operand
// texts into rows, formats a row's operand and value for the list, reads
// the values from the engine and writes an edited value back.
//
// Area letters: a string of 14 letters (text 1000 of the language pack,
// "EAMDTZXIQFDTCX" when the pack has none). Positions 1 to 7 are the display
// letters of inputs, outputs, flags, DB, timers, counters and DX; positions
// 8 to 14 the alternates a row may also hold (an operand typed with the
// other mnemonics keeps its typed letter). DB rows are known by position 4
// only, DX rows by position 7 only, timer rows by position 5 only. The
// engine is always called with its own fixed letter of the area.

#include "emulator/frontend/core/EngineLink.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tarlon::quorl {

// One row as it stands in memory and, byte for byte, in the ".sim" file;
// numbers little-endian.
#pragma pack(push, 1)
struct StatusSheetRow
{
    uint8_t area; // area letter; 0: an empty row
    uint8_t type; // 'B' byte, 'W' word, 'I' bit; 0 in empty rows
    uint16_t address; // byte address; data word number (DB, DX); timer or counter number
    uint8_t bit; // 0..7 of a bit row
    uint16_t db; // number of the DB or DX
    uint16_t value; // last value read or written; bytes and bits in the low byte
    uint32_t changeMark; // 1: the last read found another value
    char comment[21]; // zero-terminated, at most 20 characters
};
#pragma pack(pop)
static_assert(sizeof(StatusSheetRow) == 34, "a sheet row is 34 bytes in the .sim file");

constexpr int kSheetRows = 256;
constexpr int kCommentLength = 20;

// The operand areas a row can name.
enum class SheetArea { None, Inputs, Outputs, Flags, DataBlock, Timers, Counters, ExtDataBlock };

class StatusSheet
{
public:
    // The program's own area letters.
    static constexpr std::string_view kOwnAreaLetters = "EAMDTZXIQFDTCX";

    StatusSheet();

    // The engine the values are read from and written to; without one,
    // ReadAll and WriteRow do nothing.
    void setEngine(const EngineLink& engine) { m_engine = engine; }
    const EngineLink& engine() const { return m_engine; }

    // All rows zero, row count 0, area letters loaded again (text 1000).
    void Clear();
    // Appends the 32 rows of one area to a new sheet (inputs, outputs and
    // flags as bytes 0 to 31, timers and counters as words 0 to 31); 'X'
    // appends empty rows up to 256.
    void AddArea(char letter);

    // Reads the value of every row below the row count; a read the engine
    // refuses leaves the row's value and change mark.
    void ReadAll();
    // Writes one row's value to the engine.
    void WriteRow(int row);

    // The texts of a row for the list; all empty for an empty row.
    std::string AddressText(int row) const;
    std::string KFText(int row) const;
    std::string KHText(int row) const;
    std::string KMText(int row) const;
    std::string CommentText(int row) const;

    // Turns an operand text (blanks removed) into the row, keeping its
    // comment; false leaves the row unchanged.
    bool ParseOperand(std::string_view text, int row);
    // Applies an edited cell of column 'A' (operand), 'F' (KF), 'H' (KH),
    // 'M' (KM) or 'K' (comment): 1 taken, 0 refused. A value text with a
    // wrong character names message 1001 in message.
    int WriteCell(std::string_view text, char column, int row, uint32_t* message = nullptr);

    // Inserts an empty row (nothing when all 256 are in use); 1.
    int InsertRow(int row);
    // Removes a row; the rows after it move up.
    void DeleteRow(int row);
    // Zeroes one row: 1, or 0 for an index outside 0..255.
    int ClearRow(int row);
    void ClearChangeMarks(uint32_t value);

    // Rows below the count are in use.
    uint16_t rowCount() const { return m_count; }
    void setRowCount(uint16_t count);
    const StatusSheetRow& row(int index) const { return m_rows[size_t(index)]; }
    StatusSheetRow& row(int index) { return m_rows[size_t(index)]; }
    const std::array<StatusSheetRow, kSheetRows>& rows() const { return m_rows; }
    std::array<StatusSheetRow, kSheetRows>& rows() { return m_rows; }

    // The letter at a position of the area letters (1 to 14).
    char areaLetter(int position) const { return m_letters[size_t(position - 1)]; }
    SheetArea areaOf(uint8_t letter) const;

private:
    void loadAreaLetters();
    bool readRow(StatusSheetRow& row) const;
    bool inRange(const StatusSheetRow& row) const;
    bool blockHoldsWord(SheetArea area, const StatusSheetRow& row) const;

    std::array<StatusSheetRow, kSheetRows> m_rows {};
    uint16_t m_count = 0;
    std::array<char, 14> m_letters {};
    EngineLink m_engine;
};

// The number that starts a text: blanks and tabs skipped, one sign, then
// decimal digits up to the first other character. digits tells whether
// there was any; the number saturates far beyond 16 bits.
long ParseInt(std::string_view text, size_t* used = nullptr, bool* digits = nullptr);
// Removes every control character and every blank.
void StripBlanks(std::string& text);

} // namespace tarlon::quorl
