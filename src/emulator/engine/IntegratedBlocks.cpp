/*
 * Runs a few function blocks natively and also writes them into PLC memory as ordinary blocks with
 * a name and a parameter list. One constant table feeds both: EmuIntBstAufbauen turns its entries
 * into memory blocks, integratedFb hands out their handlers. A handler reaches its operands by
 * index through EmuFBParameter, which reads kinds and types from the block in PLC memory, not from
 * the table, and the operands from the words behind the call. This works only while BstNr names
 * that block and its return record is the newest. Handlers return 0 as soon as an operand cannot
 * be resolved.
 */
#include "emulator/engine/IntegratedBlocks.h"

#include "emulator/engine/Blocks.h"
#include "emulator/engine/Instructions.h"

namespace tarlon::emulator {

namespace {

constexpr uint8_t kE = 2;
constexpr uint8_t kD = 4;
constexpr uint8_t kT = 5;
constexpr uint8_t kZ = 6;
constexpr uint8_t kConst = 7;
constexpr uint8_t kA = 8;
constexpr uint8_t BI = 0x80;
constexpr uint8_t BY = 0x40;
constexpr uint8_t W = 0x20;

// Index 40 is FB 240; indexes not assigned here keep a null handler and count as absent. The order
// within a parameter list matters: handlers address their operands by position, and a call
// supplies its operand words in the same order.
constexpr std::array<IntFbEntry, 56> buildTable()
{
    std::array<IntFbEntry, 56> t {};
    t[40] = { EmuCodB4, "COD:B4", { { kE, W, "BCD" }, { kE, BI, "SBCD" }, { kA, W, "DUAL" } } };
    t[41] = { EmuCod16, "COD:16", { { kE, W, "DUAL" }, { kA, BI, "SBCD" }, { kA, BY, "BCD2" }, { kA, W, "BCD1" } } };
    t[42] = { EmuMul16, "MUL:16",
        { { kE, W, "Z1" }, { kE, W, "Z2" }, { kA, BI, "Z3=0" }, { kA, W, "Z32" }, { kA, W, "Z31" } } };
    t[43] = { EmuDiv16, "DIV:16",
        { { kE, W, "Z1" }, { kE, W, "Z2" }, { kA, BI, "OV" }, { kA, BI, "FEH" }, { kA, BI, "Z3=0" },
            { kA, BI, "Z4=0" }, { kA, W, "Z3" }, { kA, W, "Z4" } } };
    t[50] = { EmuPrint1, "PRINT1",
        { { kE, BI, "MB21" }, { kE, BI, "EB21" }, { kA, BI, "AB21" }, { kE, BY, "MB2" }, { kA, BY, "EB2" },
            { kE, BY, "AB2" }, { kA, W, "MW2" }, { kA, W, "EW2" }, { kA, W, "AW2" }, { kT, 0, "TW2" },
            { kZ, 0, "ZW2" }, { kD, 0x40, "KH" } } };
    return t;
}

// A list that fills all 16 places has no entry of kind 0 to end it, hence the bound.
int parameterCount(const IntFbEntry& entry)
{
    int n = 0;
    while (n < 16 && entry.parameters[n].kind != 0)
        ++n;
    return n;
}

// Four or eight characters of a name as PLC words in reading order, zero
// characters as blanks.
void writeName(EmuCpuState& c, uint16_t at, const char* name, int length)
{
    bool ended = false;
    for (int i = 0; i < length; ++i) {
        // The flag stays set after the first zero, so COD:B4 becomes six characters and two
        // blanks. The lengths used, 8 and 4, stay inside the name arrays of 9 and 5 characters.
        if (!name[i])
            ended = true;
        wrByte(c, uint16_t(at + i), ended ? ' ' : uint8_t(name[i]));
    }
}

bool readByteOperand(EmuCpuState& c, uint16_t address, uint32_t* value, bool write)
{
    if (write)
        wrByte(c, address, uint8_t(*value));
    else
        *value = rdByte(c, address);
    return true;
}

bool readWordOperand(EmuCpuState& c, uint16_t address, uint32_t* value, bool write)
{
    if (write)
        wrWord(c, address, uint16_t(*value));
    else
        *value = rdWord(c, address);
    return true;
}

} // namespace

// Built at compile time, so the table is complete before any dynamic initialisation runs.
constinit const std::array<IntFbEntry, 56> IntFBTabelle = buildTable();

IntFbHandler integratedFb(unsigned number)
{
    if (number < 200 || number > 255)
        return nullptr;
    return IntFBTabelle[number - 200].handler;
}

void EmuIntBstAufbauen(EmuCpuState& c)
{
    uint32_t at = c.IntBstAdr;
    const uint32_t end = uint32_t(c.IntBstAdr) + c.IntBstLaenge;
    for (size_t i = 0; i < IntFBTabelle.size(); ++i) {
        const IntFbEntry& entry = IntFBTabelle[i];
        if (!entry.handler)
            continue;
        const int np = parameterCount(entry);
        // Header 5 words, jump 1, name 4 and closing instructions 3, plus 3 for each parameter:
        // COD:B4 with 3 parameters takes 22 words.
        const uint32_t words = 3u * np + 13u;
        // The first block that does not fit ends the build, so no later one is written either. The
        // sum is kept in 32 bits so that it cannot wrap at the end of the address space.
        if (at + 2 * words > end)
            break;
        const uint16_t a = uint16_t(at);
        wrWord(c, a, kSyncWord);
        wrWord(c, uint16_t(a + 2), uint16_t(0xC800 | (200 + i)));
        wrWord(c, uint16_t(a + 4), 0x8C00);
        wrWord(c, uint16_t(a + 6), 0x0000);
        wrWord(c, uint16_t(a + 8), uint16_t(words));
        // The displacement leads over the name and the parameters to the word after them: 1 + 4 +
        // 9 = 14 for 3 parameters. EmuFBParameter computes the count back from this low byte, so
        // both formulas must change together.
        wrWord(c, uint16_t(a + 10), uint16_t(0x2D00 + 3 * np + 5));
        writeName(c, uint16_t(a + 12), entry.name, 8);
        uint16_t p = uint16_t(a + 20);
        for (int k = 0; k < np; ++k) {
            wrWord(c, p, uint16_t((entry.parameters[k].kind << 8) | entry.parameters[k].type));
            writeName(c, uint16_t(p + 2), entry.parameters[k].name, 4);
            p = uint16_t(p + 6);
        }
        // hGroup78 skips the second word of this instruction and does nothing else.
        wrWord(c, p, 0x7808);
        wrWord(c, uint16_t(p + 2), 0x0000);
        wrWord(c, uint16_t(p + 4), 0x6500);
        at += 2 * words;
    }
}

// Walks the declaration list up to the index, adding up the sizes of the operand words passed on
// the way, then decodes the operand word into a PLC address. E and A do not restrict the
// direction: either kind can be read or written.
int EmuFBParameter(EngineShared& e, unsigned index, uint32_t* value, bool write)
{
    EmuCpuState& c = e.cpu;
    const uint16_t fb = EmuBstAdresse(c, blocktype::FB, c.BstNr, false);
    if (fb == 0)
        return 0;
    // Inverse of the displacement written by EmuIntBstAufbauen: 14 gives (14 - 5) / 3 = 3
    // parameters, and a value below 5 gives none.
    const int jump = rdByte(c, uint16_t(fb + 1));
    const int np = jump >= 5 ? (jump - 5) / 3 : 0;
    if (int(index) >= np)
        return 0;
    unsigned offset = 0;
    uint8_t kind = 0;
    uint8_t type = 0;
    for (unsigned i = 0; i <= index; ++i) {
        // The entries start 10 bytes into the body, behind the jump word and the 8 name bytes.
        // Each takes 6 bytes: kind, type and four characters.
        const uint16_t d = uint16_t(fb + 10 + 6 * i);
        kind = rdByte(c, d);
        type = rdByte(c, uint16_t(d + 1));
        if (kind != kE && kind != kD && kind != kT && kind != kZ && kind != kConst && kind != kA)
            return 0;
        // A double word constant occupies two words behind the call, everything else one, so the
        // position depends on all parameters before it.
        if (i < index)
            offset += (kind == kD && type == 8) ? 4 : 2;
    }
    // The word at the return address itself is not a parameter; the first operand follows it.
    const uint16_t at = uint16_t(newestReturnAddress(c) + 2 + offset);
    const uint16_t w = rdWord(c, at);
    const uint8_t high = uint8_t(w >> 8);
    const uint8_t low = uint8_t(w);
    // A low byte of 0x05 is input byte 5, 0x85 is output byte 5.
    auto ioByte = [&c, w] {
        return (w & 0x80) ? uint16_t(c.Sys.AdrPAA + (w & 0x7F)) : uint16_t(c.Sys.AdrPAE + (w & 0xFF));
    };
    auto dataWord = [&c, low](uint16_t* address) {
        const uint16_t db = EmuBstAdresse(c, blocktype::DB, c.DBNr, true);
        if (db == 0)
            return false;
        *address = uint16_t(db + 2 * low);
        return true;
    };

    switch (kind) {
    case kE:
    case kA:
        // The high byte holds area and bit, the low byte the byte address: 0x830A is bit 3 of flag
        // byte 10.
        if (type == BI) {
            uint16_t address = 0;
            if ((high & 0xF0) == 0x80)
                address = uint16_t(c.Sys.AdrM + low);
            else if ((high & 0xF0) == 0xC0)
                address = ioByte();
            else
                return 0;
            const uint8_t mask = uint8_t(1u << (high & 7));
            const uint8_t b = rdByte(c, address);
            if (write)
                wrByte(c, address, *value ? uint8_t(b | mask) : uint8_t(b & ~mask));
            else
                *value = (b & mask) ? 1 : 0;
            return 1;
        }
        if (type == W) {
            uint16_t address = 0;
            if (high == 0x12)
                address = uint16_t(c.Sys.AdrM + low);
            else if (high == 0x32) {
                if (!dataWord(&address))
                    return 0;
            } else if (high == 0x52)
                address = ioByte();
            else
                return 0;
            return readWordOperand(c, address, value, write);
        }
        if (type == BY) {
            uint16_t address = 0;
            if (high == 0x0A)
                address = uint16_t(c.Sys.AdrM + low);
            else if (high == 0x22 || high == 0x2A) {
                if (!dataWord(&address))
                    return 0;
                // The high-order byte of a data word comes first, so the low-order one lies one
                // address further.
                if (high == 0x2A)
                    address = uint16_t(address + 1);
            } else if (high == 0x4A)
                address = ioByte();
            else
                return 0;
            return readByteOperand(c, address, value, write);
        }
        return 0;
    case kD:
    case kConst:
        // Constants of kind 7 are read-only. A D parameter can be written, which changes the
        // operand word behind the call itself.
        if (write && kind == kConst)
            return 0;
        // High word first: 0x12345678 is stored as 0x1234 and then 0x5678.
        if (type == 8 && kind == kD) {
            if (write) {
                wrWord(c, at, uint16_t(*value >> 16));
                wrWord(c, uint16_t(at + 2), uint16_t(*value));
            } else {
                *value = (uint32_t(w) << 16) | rdWord(c, uint16_t(at + 2));
            }
            return 1;
        }
        return readWordOperand(c, at, value, write);
    default: // T and Z
        // The high byte of the operand word, not the declared kind, decides between timer and
        // counter.
        if (high == 0x02)
            return readWordOperand(c, uint16_t(c.Sys.AdrT + 2 * low), value, write);
        if (high == 0x42)
            return readWordOperand(c, uint16_t(c.Sys.AdrZ + 2 * low), value, write);
        return 0;
    }
}

int EmuFBParameterLesen(EngineShared& e, unsigned index, uint32_t* value)
{
    return EmuFBParameter(e, index, value, false);
}

int EmuFBParameterSchreiben(EngineShared& e, unsigned index, uint32_t* value)
{
    return EmuFBParameter(e, index, value, true);
}

namespace {

bool in(EngineShared& e, unsigned index, uint32_t* value)
{
    return EmuFBParameterLesen(e, index, value) != 0;
}

bool out(EngineShared& e, unsigned index, uint32_t value)
{
    return EmuFBParameterSchreiben(e, index, &value) != 0;
}

// 1234 becomes 0x1234. Digits above the thousands are dropped, so 12345 gives 0x2345.
uint16_t toBcd4(uint32_t v)
{
    return uint16_t((v % 10) | ((v / 10 % 10) << 4) | ((v / 100 % 10) << 8) | ((v / 1000 % 10) << 12));
}

} // namespace

// 0x1234 with the sign set gives -1234, stored as 0xFB2E. Nibbles above 9 count with their value;
// even 0xFFFF gives only 16665, which fits the result word.
int EmuCodB4(EngineShared& e)
{
    uint32_t bcd = 0;
    uint32_t sign = 0;
    if (!in(e, 0, &bcd) || !in(e, 1, &sign))
        return 0;
    int32_t v = int32_t((bcd & 0xF) + 10 * ((bcd >> 4) & 0xF) + 100 * ((bcd >> 8) & 0xF) + 1000 * ((bcd >> 12) & 0xF));
    if (sign)
        v = -v;
    return out(e, 2, uint16_t(v));
}

// Splits the amount over two operands: -12345 gives sign 1, BCD2 = 1 and BCD1 = 0x2345.
int EmuCod16(EngineShared& e)
{
    uint32_t dual = 0;
    if (!in(e, 0, &dual))
        return 0;
    int32_t v = int16_t(uint16_t(dual));
    const bool negative = v < 0;
    if (negative)
        v = -v; // -32768 gives 32768: its ten-thousands digit is 3
    if (!out(e, 1, negative ? 1 : 0))
        return 0;
    if (!out(e, 2, uint32_t(v / 10000)))
        return 0;
    return out(e, 3, toBcd4(uint32_t(v)));
}

// The operands are sign-extended first, and their product always fits 32 bits. 300 * -200 = -60000
// is 0xFFFF15A0, so Z32 gets 0xFFFF and Z31 0x15A0.
int EmuMul16(EngineShared& e)
{
    uint32_t z1 = 0;
    uint32_t z2 = 0;
    if (!in(e, 0, &z1) || !in(e, 1, &z2))
        return 0;
    const int32_t product = int32_t(int16_t(uint16_t(z1))) * int32_t(int16_t(uint16_t(z2)));
    const uint32_t p = uint32_t(product);
    return out(e, 2, product == 0 ? 1 : 0) && out(e, 3, p >> 16) && out(e, 4, p & 0xFFFF);
}

int EmuDiv16(EngineShared& e)
{
    uint32_t z1 = 0;
    uint32_t z2 = 0;
    if (!in(e, 0, &z1) || !in(e, 1, &z2))
        return 0;
    const int32_t dividend = int16_t(uint16_t(z1));
    const int32_t divisor = int16_t(uint16_t(z2));
    if (divisor == 0) {
        // Division by zero: FEH, and the results keep their old values.
        return out(e, 2, 0) && out(e, 3, 1) && out(e, 4, 0) && out(e, 5, 0);
    }
    // Computed in 32 bits: -32768 / -1 gives 32768, which does not fit a
    // 16-bit result; that one case reports OV.
    const int32_t quotient = dividend / divisor;
    // Division truncates toward zero and the remainder takes the dividend's sign: -7 / 2 gives -3
    // and -1.
    const int32_t remainder = dividend % divisor;
    const bool overflow = quotient > 32767;
    return out(e, 2, overflow ? 1 : 0) && out(e, 3, 0) && out(e, 4, quotient == 0 ? 1 : 0)
        && out(e, 5, remainder == 0 ? 1 : 0) && out(e, 6, uint16_t(quotient)) && out(e, 7, uint16_t(remainder));
}

// Reads all twelve operands before the only write, so an unresolvable one leaves everything
// unchanged. AW2 then counts up by one and wraps from 65535 to 0.
int EmuPrint1(EngineShared& e)
{
    uint32_t values[12] = {};
    for (unsigned i = 0; i < 12; ++i)
        if (!in(e, i, &values[i]))
            return 0;
    return out(e, 8, uint16_t(values[8] + 1));
}

} // namespace tarlon::emulator
