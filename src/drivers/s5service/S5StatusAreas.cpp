/*
 * Translates the item kinds of variable and block status into the codes and addresses the
 * telegrams carry. Two constant tables, indexed by kind minus 1, name the base address field in
 * the system data, the addressing rules and the codes. A caller looks up the row first, takes the
 * base from statusAreaBase and lets statusAddress add the operand. Refusals leave BadItem in the
 * connection record.
 */
#include "drivers/s5service/S5StatusAreas.h"

#include "drivers/s5service/S5Service.h"

namespace tarlon::s5 {

bool statusCountValid(S7& ag, int32_t count)
{
    if (count >= 1 && count <= kMaxStatusOperands)
        return true;
    setStatus(ag, status::BadItem);
    return false;
}

void refuseStatusItem(S7& ag, int32_t index)
{
    setStatus(ag, status::BadItem);
    ag.FehlerZeichen = uint16_t(index);
}

uint32_t statusAreaBase(const S7& ag, uint16_t S7SYSDATEN::*base, bool sFlags)
{
    // S flags have their base in the extended system data, so this test comes before the member
    // pointer. A row with neither gives 0, and the caller supplies the block address or works with
    // a bare offset.
    if (sFlags)
        return ag.SysErw.AdrS;
    return base ? ag.Sys.*base : 0;
}

uint32_t statusAddress(const S7SYSDATEN& sys, uint32_t base, uint32_t operand, bool scaled, bool wide)
{
    const uint32_t offset = scaled ? operand * wordStep(sys) : operand;
    // Base 0x1000 and operand 10, scaled with a step of 2, give 0x10000 + 20 = 0x10014 on a wide
    // CPU and 0x1014 on the others, where the sum is cut to 16 bits.
    if (wide)
        return S5SegmentToLinear(base) + offset;
    return uint16_t(base + offset);
}

const VarStatusArea* varStatusArea(uint8_t kind)
{
    static constexpr VarStatusArea kAreas[17] = {
        { 0x30, &S7SYSDATEN::AdrPAE, false, false, false }, // 1 input byte
        { 0x31, &S7SYSDATEN::AdrPAA, false, false, false }, // 2 output byte
        { 0x32, &S7SYSDATEN::AdrM, false, false, false }, // 3 flag byte
        { 0x33, &S7SYSDATEN::AdrZ, true, false, false }, // 4 counter
        { 0x34, &S7SYSDATEN::AdrT, true, false, false }, // 5 timer
        { 0x00, nullptr, true, false, true }, // 6 data word
        { 0x34, &S7SYSDATEN::AdrPAE, false, false, false }, // 7 input word
        { 0x34, &S7SYSDATEN::AdrPAA, false, false, false }, // 8 output word
        { 0x34, &S7SYSDATEN::AdrM, false, false, false }, // 9 flag word
        { 0x32, nullptr, false, true, false }, // 10 S-flag byte
        { 0x34, nullptr, false, true, false }, // 11 S-flag word
        {}, {}, {}, {}, {}, // 12 to 16
        { 0x00, nullptr, true, false, true }, // 17 data word of a DX
    };
    // The empty rows 12 to 16 only keep kind 17 in its place, so they must be refused here and not
    // handed out as areas.
    if (kind < 1 || kind > 17 || (kind >= 12 && kind <= 16))
        return nullptr;
    return &kAreas[kind - 1];
}

uint8_t dataWordCode(const S7SYSDATEN& sys, bool wide)
{
    const bool wordCode = (sys.CPUKennung & 0x200) || (sys.ZweiteCPUKennung & 0xF) == 5;
    // Bit 0x100 overrules the word code unless the CPU is wide: CPUKennung 0x0202 gives 0x37,
    // 0x0302 gives 0x34.
    return wide || (wordCode && !(sys.CPUKennung & 0x100)) ? 0x37 : 0x34;
}

const BlockStatusArea* blockStatusArea(uint8_t kind)
{
    // The last two codes of a row apply inside a bracket and differ only for kinds 6 and 14. Rows
    // must stay in the order of the kinds.
    static constexpr BlockStatusArea kAreas[25] = {
        { &S7SYSDATEN::AdrPAE, false, false, false, 0x30, 0x11, 0x11 }, // 1
        { &S7SYSDATEN::AdrPAA, false, false, false, 0x31, 0x21, 0x21 }, // 2
        { &S7SYSDATEN::AdrM, false, false, false, 0x32, 0x41, 0x41 }, // 3
        { &S7SYSDATEN::AdrZ, false, true, false, 0x33, 0x90, 0x90 }, // 4
        { &S7SYSDATEN::AdrT, false, true, false, 0x34, 0x80, 0x80 }, // 5
        { nullptr, false, true, true, 0x34, 0x5A, 0x5D }, // 6
        { &S7SYSDATEN::AdrPAE, false, false, false, 0x34, 0x15, 0x15 }, // 7
        { &S7SYSDATEN::AdrPAA, false, false, false, 0x34, 0x25, 0x25 }, // 8
        { &S7SYSDATEN::AdrM, false, false, false, 0x34, 0x45, 0x45 }, // 9
        { nullptr, true, false, false, 0x32, 0x41, 0x41 }, // 10
        { nullptr, true, false, false, 0x34, 0x45, 0x45 }, // 11
        { &S7SYSDATEN::AdrPAE, false, false, false, 0x00, 0x17, 0x17 }, // 12
        { &S7SYSDATEN::AdrPAA, false, false, false, 0x00, 0x27, 0x27 }, // 13
        { nullptr, false, true, true, 0x34, 0x5B, 0x5F }, // 14
        { &S7SYSDATEN::AdrM, false, false, false, 0x00, 0x47, 0x47 }, // 15
        { nullptr, true, false, false, 0x00, 0x47, 0x47 }, // 16
        { nullptr, false, false, false, kStatusRefused, kStatusRefused, kStatusRefused }, // 17
        { &S7SYSDATEN::AdrPE, false, false, false, 0xC5, 0xC5, 0xC5 }, // 18
        { &S7SYSDATEN::AdrPA, false, false, false, 0xC1, 0xC1, 0xC1 }, // 19
        { nullptr, false, false, false, 0x36, 0x36, 0x36 }, // 20 accumulators
        { nullptr, false, false, false, 0x35, 0x35, 0x35 }, // 21
        { nullptr, false, false, false, kStatusRefused, 0xB0, 0xB0 }, // 22
        { nullptr, false, false, false, 0x39, 0x39, 0x39 }, // 23 opens the bracket
        { nullptr, false, false, false, 0x70, 0x70, 0x70 }, // 24
        { nullptr, false, false, false, 0xF0, 0xF0, 0xF0 }, // 25 closes the bracket
    };
    if (kind < 1 || kind > 25 || kind == 17)
        return nullptr;
    return &kAreas[kind - 1];
}

bool blockStatusFlag(const S7SYSDATEN& sys)
{
    return (sys.ZweiteCPUKennung & 0xF) == 7 || S5CpuKind(sys) == 4;
}

int blockStatusCode(const BlockStatusArea& area, bool inside, bool flag)
{
    // The flag matters only inside a bracket. Kind 22 has no code outside one and is refused there
    // with -1, which callers must test before narrowing the code to a byte.
    const uint16_t code = !inside ? area.outside : flag ? area.inside : area.insideUnflagged;
    return code == kStatusRefused ? -1 : int(code);
}

} // namespace tarlon::s5
