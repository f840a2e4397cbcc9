#pragma once

// One line of the cross-reference list: a use of an operand (the block,
// network and line of the statement, how it uses the operand) or a line of
// the list's own (area header, end, symbol comment). The same 140 bytes,
// little-endian, are the records of the ".QVL" list file; encode and decode
// write and read them field by field.
//
// In the compact form one record gathers up to seven uses of an operand in
// one block: the statement's first 22 characters and then seven 8-character
// references (network "% 3u/" and three characters of the operation), with
// seven line and network slots.

#include <array>
#include <cstdint>
#include <span>

namespace tarlon::lists {

struct QvlRecord
{
    uint16_t kind = 0; // bits 4-7 the area (1-10), bits 0-3 the width code; 0, 240, 241 below
    uint8_t access = 0; // 0 other, 1 read, 2 written, 4 block-call parameter
    uint8_t refCount = 0; // compact form: references held (1-7)
    uint16_t operandNumber = 0;
    uint16_t bitNumber = 0;
    uint8_t reserved = 0;
    uint8_t blockType = 0;
    uint16_t blockNumber = 0;
    std::array<char, 100> text {}; // record bytes 12-111
    std::array<uint16_t, 7> line {}; // 1-based statement line; normal form only slot 0
    std::array<uint16_t, 7> network {};

    int area() const { return kind >> 4; }
    int widthCode() const { return kind & 0x0F; }
    bool isHeader() const { return kind == kKindHeader; }
    bool isEnd() const { return kind == kKindEnd; }
    bool isSymbolComment() const { return kind == kKindSymbolComment; }
    // A record of an area (a use of an operand), not a line of the list's own.
    bool isUse() const { return kind != kKindHeader && kind != kKindEnd && kind != kKindSymbolComment; }

    static constexpr uint16_t kKindHeader = 0;
    static constexpr uint16_t kKindEnd = 240;
    static constexpr uint16_t kKindSymbolComment = 241;
    static constexpr size_t kSize = 140;
    // Record offsets of the compact form's parts.
    static constexpr int kCompactStatementLength = 22;
    static constexpr int kReferenceOffset = 34 - 12; // in text
    static constexpr int kReferenceWidth = 8;
    static constexpr int kMaxReferences = 7;

    void encode(std::span<uint8_t, kSize> out) const;
    static QvlRecord decode(std::span<const uint8_t, kSize> in);
};

// The 32-byte head of a list file: -1, -1, version 256, the compact flag.
struct QvlHeader
{
    static constexpr size_t kSize = 32;
    static constexpr uint16_t kVersion = 256;
    static std::array<uint8_t, kSize> make(bool compact);
};

} // namespace tarlon::lists
