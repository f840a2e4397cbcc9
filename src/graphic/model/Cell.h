#pragma once

// The cells of a ladder or function block network: a network grid and every
// layer are matrices of CellSlots; a slot holds its NetCell or nothing. A
// cell carries its kind, its flags, the element it shows and five operand
// slots (the main operand and four parameter pins of a box row).
//
// Cells and operand slots have a text form, upper-case hexadecimal without
// separators, that the layer text (undo snapshots, the clipboard) carries:
//
//   operand slot, 34 characters: kind, bit (4 each), value, data block (8
//   each, FFFFFFFF for none), pin, direction (4 each), CR LF
//   cell: kind, flags (4 each); an empty cell (kind 0) ends there (8
//   characters); every other cell goes on with element code, layer number
//   (4 each), status value (8), input number, output mark (4 each), CR LF,
//   the main slot and the four parameter slots: 204 characters
//
// Cells come from one program-wide pool of free cells (UI thread only).

#include "stl/TextLine.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tarlon::stl {
class BlockSource;
}

namespace tarlon::graphic {

struct BoxTemplate;

// The statement lines of a block call box, shared by all rows of the box.
using CallLines = std::shared_ptr<stl::LineList>;

enum CellKind : int32_t {
    CellEmpty = 0, // "NOP "
    CellOperand = 1, // "Opd "
    CellBox = 2, // "SYM "
    CellInsertedBox = 3, // "sym ": a row added inside an existing box
    CellLine = 4, // "----"
    CellRlo = 5, // "VKE ": a row carrying the result of logic
};

enum CellFlag : uint16_t {
    FlagBoxHead = 0x0001,
    FlagBoxFoot = 0x0002,
    FlagLinkDown = 0x0004,
    FlagEndsLinkWalk = 0x0008,
    FlagBit4 = 0x0010,
    FlagMainSlot = 0x0020,
    FlagBit6 = 0x0040,
    FlagSlot1 = 0x0100,
    FlagSlot2 = 0x0200,
    FlagSlot3 = 0x0400,
    FlagSlot4 = 0x0800,
    FlagStatusNegated = 0x2000,
    FlagStatusShown = 0x4000,
    FlagNegated = 0x8000,
};

constexpr uint8_t kNoInput = 255;
constexpr uint8_t kNoOutputMark = 255;
constexpr uint8_t kOutputMark = 98; // 'b'
constexpr uint8_t kPinDirectionOutput = 8;

constexpr size_t kSlotTextLength = 34;
constexpr size_t kEmptyCellTextLength = 8;
constexpr size_t kCellTextLength = 204;
constexpr size_t kOperandTextSize = 32; // the operand text's buffer, with its terminator

// Four-character tag of a cell kind ("NOP ", "Opd " ...); "????" for others.
std::string_view CellKindTag(int kind);

// True for a kind a cell can have (0..5).
bool IsValidCellKind(int kind);

struct OperandSlot
{
    uint8_t kind = 0; // group (high four bits) and size (low four bits); 0 none
    uint8_t bit = 0;
    int32_t value = 0;
    int32_t dataBlock = -1;
    uint8_t pin = 0;
    uint8_t direction = 0; // 8 an output pin
    stl::TextLine* line = nullptr; // the line the operand was read from, not owned

    void Clear() { *this = OperandSlot(); }
    bool IsEmpty() const { return kind == 0; }
    void SetMarkA() { kind = 0x95; }
    void SetMarkB() { kind = 0x96; }
    static void Assign(OperandSlot& destination, const OperandSlot& source) { destination = source; }
    void SetLine(stl::TextLine* l) { line = l; }
    stl::TextLine* GetLine() const { return line; }

    // The operand text (at most 31 characters).
    std::string GetText() const;
    // The text a cell shows: the operand text, or the symbol marker and the
    // symbol while symbolic display is on.
    std::string GetDisplayText(stl::BlockSource* symbols) const;
    // The slot from an operand text; the kind is 0 for an empty or
    // unreadable text.
    void Parse(stl::BlockSource* symbols, std::string_view text);
    // The text of a constant (group 0xA).
    std::string FormatConstant() const;

    void SaveText(std::string& text) const;
    // Reads the slot from the start of the text; the rest of the text, or
    // nullopt (the slot unchanged) when the text is short or not hexadecimal.
    std::optional<std::string_view> LoadText(std::string_view text);

    bool operator==(const OperandSlot&) const = default;
};

struct NetCell
{
    int32_t kind = CellEmpty;
    OperandSlot main;
    uint16_t flags = 0;
    int32_t elementCode = 0;
    uint16_t layerNr = 0;
    const BoxTemplate* boxTemplate = nullptr; // not owned
    OperandSlot params[4]; // the parameter slots of a box row
    int32_t statusValue = 0;
    std::optional<stl::LinePos> firstSource;
    std::optional<stl::LinePos> lastSource;
    uint8_t inputNumber = kNoInput;
    uint8_t outputMark = kNoOutputMark;
    stl::TextLine* firstGenerated = nullptr;
    stl::TextLine* lastGenerated = nullptr;
    int32_t statusIndices = -1;
    CallLines callLines;

    void Init() { *this = NetCell(); }
    // Every field of source except the generated lines, which the
    // destination keeps; nothing when either is null.
    static void CopyFrom(NetCell* destination, const NetCell* source);

    bool IsEmpty() const { return kind == CellEmpty; }
    bool IsOperand() const { return kind == CellOperand; }
    bool IsBox() const { return kind == CellBox || kind == CellInsertedBox; }
    bool IsLine() const { return kind == CellLine; }
    bool IsRlo() const { return kind == CellRlo; }

    int HasFlag(uint16_t flag) const { return (flags & flag) ? 1 : 0; }
    int IsBoxHead() const { return HasFlag(FlagBoxHead); }
    int IsBoxFoot() const { return HasFlag(FlagBoxFoot); }
    int HasLinkDown() const { return HasFlag(FlagLinkDown); }
    int EndsLinkWalk() const { return HasFlag(FlagEndsLinkWalk); }
    int UsesMainSlot() const { return HasFlag(FlagMainSlot); }
    int UsesSlot1() const { return HasFlag(FlagSlot1); }
    int UsesSlot2() const { return HasFlag(FlagSlot2); }
    int UsesSlot3() const { return HasFlag(FlagSlot3); }
    int UsesSlot4() const { return HasFlag(FlagSlot4); }
    int IsStatusShown() const { return HasFlag(FlagStatusShown); }
    int IsNegated() const { return HasFlag(FlagNegated); }
    // Parameter slots in use, counted from bit 8 up to the first clear bit;
    // 4 when all four are set.
    int UsedSlotCount() const;

    void SaveText(std::string& text) const;
    // Reads the cell from the start of the text: the rest of the text, or
    // nullopt (the cell unchanged) when the text is short, not hexadecimal
    // or names no valid kind. Template, source and generated lines and call
    // lines are reset, status indices -1.
    std::optional<std::string_view> LoadText(std::string_view text);
};

// Cells of the pool.
NetCell* AllocCell();
void FreeCell(NetCell* cell);
// Frees every cell of the pool (at program exit).
void FreeCellPool();
// Number of free cells in the pool.
size_t CellPoolSize();

// One place of a cell matrix. A slot owns its cell and gives it back to the
// pool when it is released or destroyed.
class CellSlot
{
public:
    CellSlot() = default;
    CellSlot(const CellSlot&) = delete;
    CellSlot& operator=(const CellSlot&) = delete;
    CellSlot(CellSlot&& other) noexcept : m_cell(other.m_cell) { other.m_cell = nullptr; }
    CellSlot& operator=(CellSlot&& other) noexcept;
    ~CellSlot() { Release(); }

    NetCell* GetOrCreate();
    NetCell* Get() const { return m_cell; }
    void Release()
    {
        if (m_cell)
            releaseCell();
    }

private:
    void releaseCell();
    NetCell* m_cell = nullptr;
};

// Upper-cases the first n characters when upper is set; the length without
// trailing blanks and NULs.
int TrimLength(char* buffer, int n, bool upper);
// Upper-cases the first n characters in place; the length without trailing
// blanks and NULs.
int UpperTrimLength(char* buffer, int n);
// Upper-cases the first n characters, removes every blank and terminates
// the text: its new length.
int TrimOperand(char* buffer, int n);
std::string TrimOperand(std::string_view text, size_t n);

} // namespace tarlon::graphic
