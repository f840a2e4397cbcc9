// The German S5 instruction table against the MC5 instruction set of the
// emulated CPU. The legal set below is written down here from the CPU's
// opcode map and the rules of its instruction families, independently of the
// emulator's code, so that the two are checked against each other.

#include "StlTestSupport.h"

#include "stl/InstrTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace tarlon::stl;

namespace {

// The 31 opcodes the emulated CPU treats as illegal whatever the low byte.
const std::set<int> kIllegal = { 0x18, 0x1A, 0x1B, 0x29, 0x31, 0x38, 0x39, 0x3A, 0x3B, 0x43, 0x47, 0x4F, 0x56, 0x57,
    0x5A, 0x5B, 0x5E, 0x5F, 0x60, 0x64, 0x67, 0x68, 0x6A, 0x6B, 0x6F, 0x71, 0x74, 0x77, 0x7F, 0xBE, 0xFE };

// Of those, the rows that the larger S5 CPUs use and the table therefore
// carries as well.
const std::set<int> kLargerCpuRows = { 0x1A, 0x1B, 0x29, 0x31, 0x38, 0x39, 0x3A, 0x3B, 0x57, 0x5A, 0x5B, 0x5F, 0x60,
    0x64, 0x68, 0x71, 0x74, 0x77, 0x7F };

// Rows whose low byte is an operand of any value: byte, word, timer, counter
// or block numbers, bit addresses, constants, displacements.
const std::set<int> kParameterRows = { 0x02, 0x03, 0x04, 0x0A, 0x0B, 0x0C, 0x0D, 0x10, 0x11, 0x12, 0x13, 0x14,
    0x15, 0x19, 0x1C, 0x1D, 0x20, 0x22, 0x23, 0x24, 0x25, 0x28, 0x2A, 0x2B, 0x2C, 0x2D, 0x32, 0x33, 0x34, 0x35,
    0x3C, 0x3D, 0x42, 0x44, 0x45, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x50, 0x52, 0x53, 0x54, 0x55, 0x5C, 0x5D, 0x62,
    0x63, 0x6C, 0x6D, 0x6E, 0x72, 0x73, 0x75, 0x7A, 0x7B, 0x7C, 0x7D, 0xB8, 0xB9, 0xBC, 0xBD, 0xF8, 0xF9, 0xFA,
    0xFC, 0xFD };

// Formal operands: the low byte numbers an actual parameter, the first is 1.
const std::set<int> kFormalRows = { 0x06, 0x07, 0x0E, 0x0F, 0x16, 0x17, 0x1E, 0x1F, 0x26, 0x27, 0x2E, 0x2F, 0x36,
    0x37, 0x3E, 0x3F, 0x46, 0x66, 0x76 };

bool isBitRow(int op)
{
    return (op >= 0x80 && op <= 0xB7) || (op >= 0xC0 && op <= 0xF7);
}

bool isBcdCount(uint16_t w)
{
    return (w & 0xF000) == 0 && (w & 0xF) <= 9 && ((w >> 4) & 0xF) <= 9 && ((w >> 8) & 0xF) <= 9;
}

// One-word statements of the emulated CPU: the instruction word.
bool legalOneWord(uint16_t word)
{
    const int op = word >> 8;
    const int low = word & 0xFF;
    if (kIllegal.count(op))
        return false;
    if (kParameterRows.count(op) || isBitRow(op))
        return true;
    if (kFormalRows.count(op))
        return low >= 1;
    switch (op) {
    case 0x00: return low == 0x00; // NOP 0
    case 0xFF: return low == 0xFF; // NOP 1
    case 0x01: // one's complement
    case 0x09: // two's complement: any other low byte is an unknown sub-code
    case 0x05: // conditional block end
    case 0x41:
    case 0x49:
    case 0x51: // word logic
    case 0x59:
    case 0x79: // fixed-point subtract and add
    case 0xBA:
    case 0xBB:
    case 0xBF: // brackets
    case 0xFB: // OR of AND groups
    case 0x7E: // formal processing, parameter number in accumulator 1
        return low == 0x00;
    case 0x65: return low == 0x00 || low == 0x01; // block end, unconditional block end
    case 0x08: return low == 0x00 || low == 0x80; // timed interrupt off and on
    case 0x21: // comparison: the kind is the high nibble
        return (low & 0x0F) == 0 && (low == 0x20 || low == 0x40 || low == 0x60 || low == 0x80 || low == 0xA0 || low == 0xC0);
    case 0x40:
    case 0x48: return low == 0x00 || low == 0x02; // indirect via accumulator 1 or 2
    case 0x61:
    case 0x69: return low <= 15; // shifts of a word by 0..15 places
    case 0x70: return low == 0x00 || low == 0x02 || low == 0x03; // stops, accumulator swap
    default: return false;
    }
}

// Two-word statements: the first word and which second words it takes.
struct TwoWordForm
{
    uint16_t first;
    bool (*takes)(uint16_t second);
};

bool anyWord(uint16_t)
{
    return true;
}

bool wordBitFunction(uint16_t w)
{
    const int f = w >> 12;
    return f == 0x0 || f == 0x4 || f == 0x8 || f == 0xC;
}

const TwoWordForm kTwoWordForms[] = {
    { 0x3001, [](uint16_t w) { return isBcdCount(w); } }, // L KZ
    { 0x3002, [](uint16_t w) { return (w & 0xC000) == 0 && isBcdCount(w & 0x0FFF); } }, // L KT
    { 0x3004, anyWord }, // L KF
    { 0x3010, anyWord }, // L KC
    { 0x3020, anyWord }, // L KY
    { 0x3040, anyWord }, // L KH
    { 0x3080, anyWord }, // L KM
    { 0x5800, anyWord }, // ADD KF
    { 0x700B, anyWord }, // long relative jump
    { 0x7015, wordBitFunction }, // bit operations on counter words
    { 0x7025, wordBitFunction }, // timer words
    { 0x7046, wordBitFunction }, // data words
    { 0x7057, wordBitFunction }, // system data words
    { 0x7805, [](uint16_t w) { return (w & 0xFF00) == 0; } }, // generate data block
    { 0x783F, [](uint16_t w) { return (w >> 12) <= 6; } }, // data-word bit operations
};

bool isTwoWordFirst(uint16_t word)
{
    return std::any_of(std::begin(kTwoWordForms), std::end(kTwoWordForms),
        [&](const TwoWordForm& f) { return f.first == word; });
}

// Second words that exercise every bit position and both ends.
std::vector<uint16_t> sampleSecondWords()
{
    std::vector<uint16_t> words = { 0x0000, 0xFFFF, 0x8000, 0x7FFF, 0x0001, 0x00FF, 0xFF00, 0x0999, 0x3999 };
    for (int bit = 0; bit < 16; ++bit)
        words.push_back(uint16_t(1u << bit));
    uint32_t x = 0x12345678;
    for (int i = 0; i < 2000; ++i) {
        x = x * 1664525u + 1013904223u;
        words.push_back(uint16_t(x >> 16));
    }
    return words;
}

struct RoundTrip
{
    int length = 0;
    std::string text;
    int assembled = 0;
    std::vector<uint8_t> code;
};

RoundTrip roundTrip(std::vector<uint8_t> bytes)
{
    RoundTrip r;
    uint16_t flags = 0;
    uint32_t cls = 0;
    r.length = DisassembleInstruction(bytes, r.text, flags, cls);
    if (r.length == 0)
        return r;
    std::string text = r.text;
    r.assembled = Assemble(text, r.code, flags, cls);
    return r;
}

std::string hex(const std::vector<uint8_t>& bytes)
{
    std::string s;
    char buf[4];
    for (uint8_t b : bytes) {
        std::snprintf(buf, sizeof buf, "%02X ", b);
        s += buf;
    }
    return s;
}

} // namespace

TEST(Mc5Table, EveryLegalOneWordStatementRoundTrips)
{
    test::S5Engine engine;
    int legal = 0;
    for (uint32_t w = 0; w <= 0xFFFF; ++w) {
        const uint16_t word = uint16_t(w);
        const std::vector<uint8_t> bytes = { uint8_t(word >> 8), uint8_t(word) };
        if (isTwoWordFirst(word))
            continue;
        const RoundTrip r = roundTrip(bytes);
        const int op = word >> 8;
        if (legalOneWord(word)) {
            ++legal;
            ASSERT_EQ(r.length, 2) << hex(bytes) << "does not disassemble";
            ASSERT_EQ(r.assembled, -1) << hex(bytes) << "'" << r.text << "' does not assemble";
            ASSERT_EQ(r.code, bytes) << "'" << r.text << "' assembles to " << hex(r.code);
        } else if (kIllegal.count(op) && !kLargerCpuRows.count(op)) {
            ASSERT_EQ(r.length, 0) << hex(bytes) << "is illegal but reads as '" << r.text << "'";
        } else if (r.length != 0 && r.assembled == -1) {
            // Anything else the table reads must give its own bytes back.
            ASSERT_EQ(r.code, std::vector<uint8_t>(bytes.begin(), bytes.begin() + r.length))
                << "'" << r.text << "' of " << hex(bytes);
        }
    }
    EXPECT_GT(legal, 20000);
}

TEST(Mc5Table, EveryLegalTwoWordStatementRoundTrips)
{
    test::S5Engine engine;
    const std::vector<uint16_t> seconds = sampleSecondWords();
    for (const TwoWordForm& form : kTwoWordForms) {
        int taken = 0;
        for (uint16_t second : seconds) {
            const std::vector<uint8_t> bytes = { uint8_t(form.first >> 8), uint8_t(form.first), uint8_t(second >> 8),
                uint8_t(second) };
            const RoundTrip r = roundTrip(bytes);
            if (!form.takes(second)) {
                if (r.length != 0 && r.assembled == -1) {
                    ASSERT_EQ(r.code, std::vector<uint8_t>(bytes.begin(), bytes.begin() + r.length)) << r.text;
                }
                continue;
            }
            ++taken;
            ASSERT_EQ(r.length, 4) << hex(bytes) << "reads as '" << r.text << "'";
            ASSERT_EQ(r.assembled, -1) << hex(bytes) << "'" << r.text << "' does not assemble";
            ASSERT_EQ(r.code, bytes) << "'" << r.text << "' assembles to " << hex(r.code);
        }
        EXPECT_GT(taken, 0) << std::hex << form.first;
    }
}

TEST(Mc5Table, TwoWordFormsNeedTheirSecondWord)
{
    // At the end of a block the second word is missing: the form does not
    // match, and the first word alone reads as nothing.
    test::S5Engine engine;
    for (const TwoWordForm& form : kTwoWordForms) {
        const std::vector<uint8_t> bytes = { uint8_t(form.first >> 8), uint8_t(form.first) };
        std::string text;
        uint16_t flags = 0;
        uint32_t cls = 0;
        EXPECT_EQ(DisassembleInstruction(bytes, text, flags, cls), 0) << std::hex << form.first << " " << text;
    }
}

TEST(Mc5Table, StatementsTheEngineWritesItself)
{
    test::S5Engine engine;
    struct Row
    {
        const char* text;
        std::vector<uint8_t> code;
        uint16_t flags;
    };
    const Row rows[] = {
        { "BLD 130", { 0x10, 0x82 }, 0 }, // the statement of a new OB, PB or SB
        { "***", { 0x10, 0xFF }, 0x0010 }, // network end
        { "BE", { 0x65, 0x00 }, 0x0100 },
        { "SPA 5", { 0x2D, 0x05 }, 0x0005 }, // the FB's jump over its parameters
        { "SPA FB 12", { 0x3D, 0x0C }, 0x0020 },
        { "BA FX 3", { 0x78, 0x01, 0x01, 0x03 }, 0x0200 },
        { "U(", { 0xBA, 0x00 }, 0x0040 },
        { ")", { 0xBF, 0x00 }, 0x0080 },
        { "U E 1.0", { 0xC0, 0x01 }, 0 },
        { "= A 127.7", { 0xDF, 0xFF }, 0 },
        { "U M 255.3", { 0x83, 0xFF }, 0 },
        { "L KF -1", { 0x30, 0x04, 0xFF, 0xFF }, 0 },
        { "L KT 123.2", { 0x30, 0x02, 0x21, 0x23 }, 0 },
        { "P D 10.3", { 0x70, 0x46, 0xC3, 0x0A }, 0 },
        { "= D 10.15", { 0x78, 0x3F, 0x6F, 0x0A }, 0 },
        { "UX 3", { 0x07, 0x03 }, 0x0001 },
        { "SPZ -3", { 0x45, 0xFD }, 0x0005 },
        { "SPB +000", { 0xFA, 0x00 }, 0x0005 }, // a jump to a label before the label is resolved
    };
    for (const Row& r : rows) {
        std::string text = r.text;
        std::vector<uint8_t> code;
        uint16_t flags = 0;
        uint32_t cls = 0;
        ASSERT_EQ(Assemble(text, code, flags, cls), -1) << r.text << ": " << GetAsmErrorText();
        EXPECT_EQ(code, r.code) << r.text;
        EXPECT_EQ(flags, r.flags) << r.text;
    }
    // BLD 255 is the network end and is written "***", so that the flag
    // cannot be lost by typing it as a plain BLD.
    std::string text = "BLD 255";
    std::vector<uint8_t> code;
    uint16_t flags = 0;
    uint32_t cls = 0;
    EXPECT_NE(Assemble(text, code, flags, cls), -1);
}

TEST(Mc5Table, ConversionsOfTheLargerCpusListAndAssemble)
{
    test::S5Engine engine;
    struct Row
    {
        std::vector<uint8_t> code;
        const char* text;
    };
    const Row rows[] = {
        { { 0x68, 0x02 }, "GFD" },
        { { 0x68, 0x06 }, "FDG" },
        { { 0x68, 0x07 }, "KZD" },
        { { 0x68, 0x08 }, "DUF" },
        { { 0x68, 0x0A }, "DUD" },
        { { 0x68, 0x0C }, "DEF" },
        { { 0x68, 0x0E }, "DED" },
        { { 0x68, 0x31 }, "SVW    3" },
        { { 0x68, 0xF1 }, "SVW   15" },
    };
    for (const Row& r : rows) {
        std::string text;
        uint16_t flags = 0;
        uint32_t cls = 0;
        ASSERT_EQ(DisassembleInstruction(r.code, text, flags, cls), 2) << r.text;
        EXPECT_EQ(text, r.text);
        std::vector<uint8_t> code;
        ASSERT_EQ(Assemble(text, code, flags, cls), -1) << r.text;
        EXPECT_EQ(code, r.code) << r.text;
    }
    // Words of the group that no form names stay undecodable.
    std::string text;
    uint16_t flags = 0;
    uint32_t cls = 0;
    EXPECT_EQ(DisassembleInstruction(std::vector<uint8_t> { 0x68, 0x03 }, text, flags, cls), 0) << text;
}
