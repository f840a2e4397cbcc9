#pragma once

// Statement lines: every block that an editor shows is an ordered list of
// fixed-size line records. A record is stored, copied and compared as a
// whole, byte for byte (the editors keep their edit buffer as one, the
// project-control add-on receives it as it is); the list owns its lines and
// keeps their identity while lines are inserted and removed around them.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <list>
#include <string>
#include <string_view>

namespace tarlon::stl {

#pragma pack(push, 1)
struct TextLine
{
    char text[255]; // blank-filled, no terminator; columns of the line type
    int32_t lineType; // 1..46, 0 = not yet set
    uint16_t address; // statement word offset, data word, declaration address, line number
    uint8_t dataFormat; // format code of an S5 data block line
    uint8_t flags; // LineFlag
    uint8_t code[32]; // code bytes of the statement (or of a recognised call sequence)
    uint8_t codeLength; // in 16-bit words
    uint8_t textLength; // end-mark column of a documentation line; value text length of a DB line
    uint8_t libFlags; // library flags of the block's head line (0x80 after clearing)
    uint8_t libNumber[3]; // library number of the head line; byte 0 also the duplicate-label mark
    uint16_t network; // network number; section number of a section line
    int8_t depth; // bracket depth of a statement line
    uint8_t kind; // FB parameter kind; S7 declaration section and flags
    uint8_t paramType; // FB parameter type; S7 data type code
    char label[4]; // jump label; a first byte of 0 is none
    uint8_t reserved1;
    uint16_t stmtFlags; // statement flags from the instruction table
    uint8_t graphicMark; // 0, 'Z', 'K' or 'F'
    uint8_t reserved2;
    char savedComment[32]; // the line's own comment while flag 0x20 shows the symbol comment
    uint32_t instrClass; // instruction class from the instruction table
};
#pragma pack(pop)
static_assert(sizeof(TextLine) == 351);
static_assert(offsetof(TextLine, lineType) == 255);
static_assert(offsetof(TextLine, code) == 263);
static_assert(offsetof(TextLine, libFlags) == 297);
static_assert(offsetof(TextLine, network) == 301);
static_assert(offsetof(TextLine, label) == 306);
static_assert(offsetof(TextLine, stmtFlags) == 311);
static_assert(offsetof(TextLine, savedComment) == 315);
static_assert(offsetof(TextLine, instrClass) == 347);

constexpr int kLineWidth = 255;

enum LineFlag : uint8_t {
    LineFirstFlag = 0x01, // numbering from 0; call parameter without actual operand; set by inserts
    LineDbFlag2 = 0x02, // S5 data block lines; jump target of an FB line
    LineDbFlag4 = 0x04,
    LineShifted = 0x10, // comment area 11 columns further right (symbol and absolute operand)
    LineSymbolComment = 0x20, // the symbol's comment is shown, the own one is kept in savedComment
    LineUndecodable = 0x40, // the code could not be decoded
    LineSymbolic = 0x80, // the operand is shown as a symbol
};

constexpr uint8_t LineJumpTarget = LineDbFlag2;

// Line types.
enum LineType : int32_t {
    LtDbHead = 1,
    LtDbLine = 2,
    LtDbChars = 3,
    LtFbNetwork = 4,
    LtFbName = 5,
    LtFbParamEA = 6,
    LtFbParamD = 7,
    LtFbParamBTZ = 8,
    LtFbCall = 9,
    LtFbCallName = 10,
    LtFbCallParam = 11,
    LtFbStatement = 12,
    LtFbJump = 13,
    LtFbParamOperand = 14,
    LtObNetwork = 15,
    LtObCall = 16,
    LtObCallName = 17,
    LtObCallParam = 18,
    LtObStatement = 19,
    LtPbNetwork = 20,
    LtPbStatement = 24,
    LtSbNetwork = 25,
    LtSbStatement = 29,
    LtDocText = 30,
    LtSymbol = 31,
    LtSymbolComment = 32,
    LtNumbered = 33,
    LtSection = 34,
    LtS7Statement = 35,
    LtS7Comment = 36,
    LtS7HeadObDb = 37,
    LtS7HeadFb = 38,
    LtS7DeclObDb = 39,
    LtS7DeclFb = 40,
    LtS7DeclOperand = 41,
    LtS7Call = 42,
    LtS7CallParam = 43,
    LtS7BlockCall = 44,
    LtS7BlockCallParam = 45,
    LtUndecodable = 46,
};

// A line list; an iterator is a list position.
using LineList = std::list<TextLine>;
using LinePos = LineList::iterator;

void ClearTextLine(TextLine& line);
TextLine NewClearedLine();

// Length of a fixed-width text without its trailing blanks.
size_t RTrimLength(const char* text, size_t width);
void MakeUpperN(char* buffer, size_t n);
// Copies a fixed-width text into a blank-filled buffer of the same width,
// leaving out every blank.
void CompressBlanks(const char* text, char* buffer, size_t width);

// Text of the line from a column on, n characters (clipped to the line).
std::string_view LineText(const TextLine& line, int column, int n);
// Writes text at a column, clipped to the line width.
void PutText(TextLine& line, int column, std::string_view text);
// Writes at most n characters of text at a column.
void PutTextN(TextLine& line, int column, std::string_view text, int n);
// Blanks the columns [from, to).
void BlankColumns(TextLine& line, int from, int to);

// List operations; the new line is cleared. Position variants take a list
// position; the line variants find the line by identity. Null when the
// reference line is not in the list.
TextLine* InsertNewLineBefore(LineList& list, LinePos position);
TextLine* InsertNewLineAfter(LineList& list, LinePos position);
TextLine* InsertNewLineBeforeLine(LineList& list, const TextLine* line);
TextLine* InsertNewLineAfterLine(LineList& list, const TextLine* line);
TextLine* AddNewLineHead(LineList& list);
TextLine* AddNewLineTail(LineList& list);
// The position of a line (found by identity), or end().
LinePos FindLine(LineList& list, const TextLine* line);
TextLine* GetNextLine(LineList& list, const TextLine* line);
TextLine* GetPrevLine(LineList& list, const TextLine* line);
TextLine* GetNextLineAt(LineList& list, LinePos position);
// Copies of the lines from `from` (the head when it is end()) up to, not
// including, `end` (to the list's end when end()).
LineList CopyLineRange(LineList& list, LinePos from, LinePos end);
void FreeLineList(LineList& list);

// Classes of line types.
bool IsNetworkLineType(int type);
bool IsHeaderOrNetworkLineType(int type);
bool IsCallLineType(int type);
bool IsCallNameLineType(int type);
bool IsCallParamLineType(int type);
bool IsStatementLineType(int type);
bool IsCodeAreaLineType(int type);
bool IsInstructionLineType(int type);
bool IsFbInstructionLineType(int type);
bool IsFbParamDeclLineType(int type);
bool IsFbNameLineType(int type);
bool IsFbLineType(int type);

// Moves between the groups (FB 4-14, OB 15-19, PB 20-24, SB 25-29, S7).
int GetBaseLineType(int type);
int GetNetworkLineType(int type);
int GetCallLineType(int type);
int GetCallNameLineType(int type);
int GetCallParamLineType(int type);

} // namespace tarlon::stl
