#pragma once

// The line-type table: for every line type the layout of its 255 columns,
// the fields the caret may enter, the checks of a typed character, of a left
// field and of a committed line, and the handlers that insert and delete a
// line of the type. Editors, formatter, listings and compilers take every
// column from here.

#include "stl/TextLine.h"

#include <array>
#include <cstdint>
#include <vector>

namespace tarlon::stl {

class BlockSource;

enum LineTypeFlag : uint16_t {
    RowChecksTypedChar = 0x004,
    RowChecksLeftField = 0x008,
    RowShowsAddress = 0x010,
    RowAddressPrefix = 0x020,
    RowToClipboard = 0x080,
    RowAcceptsPaste = 0x100,
};

enum FieldFlag : uint16_t {
    FieldEditable = 0x1,
    FieldFreeLength = 0x2,
    FieldPasteTarget = 0x4,
};

constexpr uint8_t kListEnd = 0xFF;

struct LineTypeRow
{
    uint16_t flags = 0;
    std::array<uint8_t, 17> tabStops {}; // ascending, ended by 0xFF
    std::array<uint8_t, 17> fieldStarts {}; // ascending, the last is the line width, then 0xFF
    std::array<uint16_t, 16> fieldFlags {};
    std::array<int32_t, 16> fieldChecks {};
    std::array<int32_t, 16> lineChecks {}; // code 1 ends the list
    int32_t insertKind = 0;
    int32_t deleteKind = 0;
};

constexpr int kLineTypeCount = 47; // rows 0..46

// The row of a line type; row 0 (empty) for types outside 0..46.
const LineTypeRow& GetLineTypeRow(int type);

// Field start n of a line type's row; 0 when the row has none.
int FieldStart(int type, int n);

// Column accessors (0 for types outside 1..45 where the table says so).
int GetLabelCol(int type);
int GetColonCol(int type);
int GetOpCol(int type);
int GetOperandCol(int type);
int GetStatementEndCol(int type);
int GetParamNameCol(int type);
int GetCommentCol(int type);
int GetCommentPrefixCol(int type);
int GetLineEndCol(int type);
int GetCaretStartCol(int type);
int GetPrintTextCol(int type, bool s7Mode, bool wide);
int GetPrintTextWidth(int type, bool s7Mode, bool wide);

// The display lists, which follow the symbol display settings of the
// engine and, for the tab stops, the line's flags 0x80 and 0x20.
std::vector<int> GetLineTabStops(const TextLine& line);
std::vector<int> GetLineFieldStarts(int type);
std::array<uint8_t, 16> GetLineFieldKinds(const TextLine& line);

// The line checks of codes other than 1 (end) and 3 (no check), and the
// character checks, are the engine's own S5 checks (S5Checks.h) unless a part
// of the engine installed one into the context's hooks
// (EngineHooks::setLineCheck, setCharacterCheck), which then decides; a code
// without a check does nothing.

constexpr int kKeyEnter = 13;
constexpr int kKeyBackspace = 8;
constexpr int kKeyDelete = 127;

// A typed character in a field (row flag 0x004): the field check of that
// field decides; codes without a character check accept. For Backspace and
// Delete, codes 4, 5, 9 and 10 accept at once. 1 accepted, 0 refused.
int CheckFieldCharacter(TextLine& line, int field, int character);
// Leaving a field (row flag 0x008): its field check with the meaning of a
// line check, for codes 2, 4, 5, 6 and 7 to 14; other codes pass (1).
int CheckLeftField(BlockSource* document, LineList& list, TextLine& edited, TextLine& stored, int field);

// Runs the line checks of the edited line's type when the line is committed.
int CheckLine(BlockSource* document, LineList& list, TextLine& edited, TextLine& stored, int key);

} // namespace tarlon::stl
