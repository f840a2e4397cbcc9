#pragma once

// The instruction table: every statement form of the machine code (MC5 for
// S5, MC7 for S7) is one line of the text resource "ADEF.TXT" of the
// instruction-set pack of the current mode (in S5 mode the language pack
// itself). Nothing else in the engine knows an opcode of a statement that it
// lists or assembles.
//
// Format of ADEF.TXT (8-bit text; lines of at most 255 characters, longer
// ones are read in runs of 255; a last line without line end is not read;
// everything from the first ';' is a comment; empty lines are skipped):
//
//   key|pattern|ranges|template|flags|class
//
//   key       the statement's leading characters, upper case, no blanks
//             (at most 16); the assembler finds candidate lines by it
//   pattern   the statement text as printed, one placeholder per operand:
//             '@', the operand letter A..D, '[', kind characters, ']'
//             (at most 32 characters; see OperandKind for the characters)
//   ranges    per operand in letter order a list "n" / "n-m" joined by ',',
//             each list ended by one blank; a list without its blank gives
//             the operand no ranges (every value is then refused)
//   template  one entry per code bit, most significant bit of the first
//             byte first: '0', '1', or the operand letter; other characters
//             are separators; whole bytes, at most 80 entries
//   flags     hexadecimal (statement flags, below)
//   class     hexadecimal (instruction class: 0x2 the operand names a block
//             parameter, 0x4 a relative jump)
//
// Statement forms that share a first code byte must stand next to each
// other with equal first-byte templates; a form whose first byte carries
// operand bits is written as one line per first-byte value.
//
// Use:
//
//   InstrTable table;
//   if (table.loadText(adefBytes) != 0) ... table.lastError() says where
//   std::string text;  uint16_t flags;  uint32_t cls;
//   int bytes = table.disassemble(code, available, text, flags, cls);
//   std::string stmt = "l kb 5";  std::vector<uint8_t> out;
//   int r = table.assemble(stmt, out, flags, cls);  // -1: done, stmt is
//                                                   // now "L    KB 5"
//
// The engine's own table (engine().instructions, see Engine.h) is loaded
// with LoadInstrTable("ADEF.TXT") from the current resource pack.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tarlon::stl {

// Statement flags (field 5).
enum StatementFlag : uint16_t {
    StmtFbOnly = 0x0001,
    StmtJump = 0x0004,
    StmtNetworkEnd = 0x0010,
    StmtCallByte1 = 0x0020,
    StmtOpensBracket = 0x0040,
    StmtClosesBracket = 0x0080,
    StmtBlockEnd = 0x0100,
    StmtCallByte3 = 0x0200,
    StmtInlineData = 0x0400,
};

// Instruction class bits (field 6) that the engine tests.
enum InstrClassBit : uint32_t {
    ClassBlockParameter = 0x2,
    ClassRelativeJump = 0x4,
};

// Operand kinds and their characters in a placeholder.
enum OperandKind : uint8_t {
    KindNone = 0,
    KindHex4 = 1, // h
    KindHex2 = 2, // 2
    KindHex3 = 3, // 3
    KindHex5 = 4, // i
    KindHex8 = 5, // w
    KindSigned8 = 6, // e
    KindSigned16 = 7, // v
    KindDecimal16 = 8, // d, and a placeholder without brackets
    KindSigned32 = 9, // V
    KindDecimal32 = 10, // D
    KindBinary16 = 11, // b
    KindBinary32 = 12, // B
    KindChars2 = 13, // a
    KindChars4 = 14, // A
    KindFloat = 15, // f
    KindKG = 16, // g
    KindS5Time = 17, // t
    KindTime = 18, // T
    KindDate = 19, // x
    KindTimeOfDay = 20, // X
    KindBlockType = 21, // s
    KindUnsigned8 = 22, // c
};

struct ValueRange
{
    uint32_t from = 0;
    uint32_t to = 0;
};

struct OperandDesc
{
    uint8_t kind = KindNone;
    uint8_t rangeCount = 0;
    ValueRange ranges[4];
};

constexpr int kMaxOperands = 4;
constexpr int kMaxTemplateBits = 80;
constexpr int kMaxCodeBytes = kMaxTemplateBits / 8;

// Template entries.
constexpr uint8_t kBitZero = 0x00;
constexpr uint8_t kBitOne = 0xFF;

struct InstrDef
{
    char key[16] = {}; // key text, a zero byte when shorter, the rest blanks
    char pattern[32] = {}; // zero-terminated when shorter
    uint8_t operandCount = 0;
    OperandDesc operands[kMaxOperands];
    uint8_t codeLength = 0; // bytes
    uint8_t bits[kMaxTemplateBits] = {}; // kBitZero, kBitOne or a letter 1..26
    uint16_t flags = 0;
    uint32_t instrClass = 0;
    // Per code byte the bits the template fixes and their values, made from
    // the template when the table is loaded (the disassembler's match).
    uint8_t fixedMask[kMaxTemplateBits / 8] = {};
    uint8_t fixedValue[kMaxTemplateBits / 8] = {};

    void computeFixedBits();
    std::string_view keyText() const;
    std::string_view patternText() const;
    // The first byte of the packed template: a fixed bit as itself, an
    // operand position as the lowest bit of its letter number.
    uint8_t keyByte() const;
};

// Removes the line end and a ';' comment.
void StripLineComment(std::string& line);
// Field n (1-based) of a line, up to the next '|' or the end.
std::string GetInstrField(std::string_view line, int n);
// One line to a record; null when a field is missing, too long or
// malformed; reason receives why.
std::unique_ptr<InstrDef> ParseInstrDef(std::string_view line, std::string* reason = nullptr);

class InstrTable
{
public:
    InstrTable();

    // Reads a whole ADEF text (Windows-1252 bytes, as the resource holds
    // it). 0 when every line was read, -1 when a line is invalid: the
    // table is then empty and lastError() names the line.
    int loadText(std::string_view text);
    void FreeInstrTable();
    // Builds both lookups from the chain (loadText calls it).
    void BuildInstrMaps();

    bool empty() const { return m_chain.empty(); }
    size_t size() const { return m_chain.size(); }
    const InstrDef& at(size_t i) const { return *m_chain[i]; }
    const std::string& lastError() const { return m_error; }

    // The statement at code: its text, flags and class; the result is the
    // statement's length in bytes, 0 when no form matches. A form longer
    // than the bytes available never matches.
    int disassemble(std::span<const uint8_t> code, std::string& text, uint16_t& flags, uint32_t& instrClass) const;

    // Assembles a statement text. -1 when done: text is replaced by its
    // normalised form, code holds exactly the statement's bytes. Otherwise 0
    // when no key matched, or the position at which the text is wrong;
    // errorId() then holds the message id (0 when the failure set none and
    // the previous message stands). The text is upper-cased in any case.
    int assemble(std::string& text, std::vector<uint8_t>& code, uint16_t& flags, uint32_t& instrClass);
    uint32_t errorId() const { return m_errorId; }

    // Lookups, for tests and table checks.
    int firstOfByte(uint8_t byte) const { return m_byteMap[byte]; }

private:
    int tryInstrDef(const InstrDef& def, const std::string& text, std::string& normalised, uint8_t bits[kMaxTemplateBits]);
    int matchStatementPattern(const InstrDef& def, const std::string& text, std::string& normalised, uint8_t bits[kMaxTemplateBits]);
    bool encodeOperand(const InstrDef& def, const OperandDesc& desc, std::string_view operand, std::string& normalised,
        uint8_t letter, uint8_t bits[kMaxTemplateBits]);

    // The statements disassembled last, by their bytes: a listing formats
    // every statement again after it decoded it, and programs use the same
    // statements over and over. What the forms of a first byte make of a
    // statement depends on no more bytes than their longest form takes, so
    // those bytes (or all there are, when fewer) are the key; the bytes of
    // the statement alone are a second key, as the longest form that fits
    // them is the one that matched. Texts that name block types (from the
    // language texts) are not kept.
    struct Recent
    {
        const InstrDef* def = nullptr;
        bool s7Mode = false;
        uint8_t length = 0;
        uint8_t bytes[kMaxCodeBytes] = {};
        std::string text;
    };
    static constexpr int kRecentSlotBits = 9;
    static constexpr size_t kRecentSlots = size_t(1) << kRecentSlotBits;
    std::span<const uint8_t> recentKey(std::span<const uint8_t> code) const;
    static size_t recentSlot(std::span<const uint8_t> key);
    void keepRecent(std::span<const uint8_t> key, const InstrDef& def, const std::string& text) const;

    std::vector<std::unique_ptr<InstrDef>> m_chain;
    mutable std::vector<Recent> m_recent;
    // CInstrNameMap: key text -> the records of that key in file order.
    std::unordered_map<std::string, std::vector<size_t>> m_nameMap;
    // InstrByteMap: key byte -> the first record in file order, or -1.
    std::array<int, 256> m_byteMap;
    // Per first byte: the longest form among those that begin with it.
    std::array<uint8_t, 256> m_longestOfByte {};
    std::string m_error;
    uint32_t m_errorId = 0;
    const std::string* m_originalText = nullptr; // the text before upper-casing, while assembling
};

// The engine's table (Engine.h): loads "ADEF.TXT" (or the given resource)
// from the current resource pack. 0 done, -1 missing or invalid.
int LoadInstrTable(std::string_view resourceName = "ADEF.TXT");
void FreeInstrTable();

// The statement at code through the engine's table; 0 when undecodable.
int DisassembleInstruction(std::span<const uint8_t> code, std::string& text, uint16_t& flags, uint32_t& instrClass);
// CInstrNameMap::Assemble through the engine's table; sets the engine's
// assembler error text (GetAsmErrorText) from the message of a failure and
// empties it on success.
int Assemble(std::string& text, std::vector<uint8_t>& code, uint16_t& flags, uint32_t& instrClass);
const std::string& GetAsmErrorText();

// Reads the lines of a text resource in runs of n bytes, the way the system's resource
// line reader hands them out: up to n bytes, ending after a line feed; a last
// line without line feed is not handed out.
std::vector<std::string> SplitResourceLines(std::string_view text, size_t n = 255);

} // namespace tarlon::stl
