#include "emulator/engine/OpcodeTable.h"

#include "emulator/engine/BitInstructions.h"
#include "emulator/engine/Instructions.h"

#include <utility>

namespace tarlon::emulator {

namespace {

using Table = std::array<Mc5OpcodeEntry, 256>;

constexpr Mc5OpcodeEntry row(const char* name, Mc5Handler handler, uint8_t opClass)
{
    Mc5OpcodeEntry e {};
    int i = 0;
    for (; name[i] && i < 9; ++i)
        e.mnemonic[i] = name[i];
    for (; i < 9; ++i)
        e.mnemonic[i] = ' ';
    e.mnemonic[9] = 0;
    e.handler = handler;
    e.opClass = opClass;
    return e;
}

struct NamedRow
{
    uint8_t opcode;
    const char* name;
    Mc5Handler handler;
};

// Every assigned row outside the bit families, with its stored name.
constexpr NamedRow kRows[] = {
    { 0x00, "NOP 0    ", hNop },
    { 0x01, "KEW      ", hComplement },
    { 0x02, "L     T  ", hLoadTimerCounter },
    { 0x03, "TNB   x  ", hBlockTransfer },
    { 0x04, "FRT   T  ", hTimer },
    { 0x05, "BEB      ", hConditionalBlockEnd },
    { 0x06, "FRX      ", hFormalTimerCounter },
    { 0x07, "UX       ", hFormal },
    { 0x08, "AS/AF    ", hInterruptSwitch },
    { 0x09, "KZW      ", hComplement },
    { 0x0A, "L     MB ", hLoadFlagByte },
    { 0x0B, "T     MB ", hTransfer },
    { 0x0C, "LC    T  ", hLoadTimerCounter },
    { 0x0D, "SPO   =  ", hJump },
    { 0x0E, "LCX      ", hFormal },
    { 0x0F, "OX       ", hFormal },
    { 0x10, "BLD      ", hNop },
    { 0x11, "I        ", hByteArithmetic },
    { 0x12, "L     MW ", hLoadFlagWord },
    { 0x13, "T     MW ", hTransfer },
    { 0x14, "SAT   T  ", hTimer },
    { 0x15, "SPP   =  ", hJump },
    { 0x16, "SARX     ", hFormalTimerCounter },
    { 0x17, "SX       ", hFormal },
    { 0x19, "D        ", hByteArithmetic },
    { 0x1C, "SVT   T  ", hTimer },
    { 0x1D, "SPB   FB ", hCall },
    { 0x1E, "SVZX     ", hFormalTimerCounter },
    { 0x1F, "=X       ", hFormal },
    { 0x20, "A     DB ", hOpenDataBlock },
    { 0x21, "xF       ", hCompare },
    { 0x22, "L     DL ", hLoadDataLeft },
    { 0x23, "T     DL ", hTransfer },
    { 0x24, "SET   T  ", hTimer },
    { 0x25, "SPM   =  ", hJump },
    { 0x26, "SEX      ", hFormalTimerCounter },
    { 0x27, "UNX      ", hFormal },
    { 0x28, "L     KB ", hLoadByteConstant },
    { 0x2A, "L     DR ", hLoadDataRight },
    { 0x2B, "T     DR ", hTransfer },
    { 0x2C, "SST   T  ", hTimer },
    { 0x2D, "SPA =    ", hJump },
    { 0x2E, "SSVX     ", hFormalTimerCounter },
    { 0x2F, "ONX      ", hFormal },
    { 0x30, "L     Kx ", hLoadConstant },
    { 0x32, "L     DW ", hLoadDataWord },
    { 0x33, "T     DW ", hTransfer },
    { 0x34, "SIT   T  ", hTimer },
    { 0x35, "SPN   =  ", hJump },
    { 0x36, "SIX      ", hFormalTimerCounter },
    { 0x37, "RBX      ", hFormal },
    { 0x3C, "RT    T  ", hTimer },
    { 0x3D, "SPA   FB ", hCall },
    { 0x3E, "RDX      ", hFormalTimerCounter },
    { 0x3F, "LWX      ", hLoadParameterWord },
    { 0x40, "LIR   x  ", hLoadIndirect },
    { 0x41, "UW       ", hWordLogic },
    { 0x42, "L     Z  ", hLoadTimerCounter },
    { 0x44, "FR    Z  ", hCounter },
    { 0x45, "SPZ   =  ", hJump },
    { 0x46, "LX       ", hFormal },
    { 0x48, "TIR   x  ", hTransferIndirect },
    { 0x49, "OW       ", hWordLogic },
    { 0x4A, "L   E/AB ", hLoadIoByte },
    { 0x4B, "T   E/AB ", hTransfer },
    { 0x4C, "LC    Z  ", hLoadTimerCounter },
    { 0x4D, "SPB   OB ", hCall },
    { 0x4E, "BMW      ", hProcessWord },
    { 0x50, "ADD   BF ", hByteArithmetic },
    { 0x51, "XOW      ", hWordLogic },
    { 0x52, "L   E/AW ", hLoadIoWord },
    { 0x53, "T   E/AW ", hTransfer },
    { 0x54, "ZR    Z  ", hCounter },
    { 0x55, "SPB   PB ", hCall },
    { 0x58, "ADD   KF ", hAddConstant },
    { 0x59, "-F       ", hSubtract },
    { 0x5C, "S     Z  ", hCounter },
    { 0x5D, "SPB   SB ", hCall },
    { 0x61, "SLW      ", hShift },
    { 0x62, "L     BS ", hLoadSystemWord },
    { 0x63, "T     BS ", hTransfer },
    { 0x65, "BEA      ", hBlockEnd },
    { 0x66, "TX    xB ", hFormal },
    { 0x69, "SRW      ", hShift },
    { 0x6C, "ZV    Z  ", hCounter },
    { 0x6D, "SPA   OB ", hCall },
    { 0x6E, "BDW      ", hProcessWord },
    { 0x70, "STS/STP  ", hGroup70 },
    { 0x72, "L     PB ", hLoadTimerCounter },
    { 0x73, "T     PB ", hTransfer },
    { 0x75, "SPA   PB ", hCall },
    { 0x76, "BX       ", hFormal },
    { 0x78, "E     DB ", hGroup78 },
    { 0x79, "+F       ", hAdd },
    { 0x7A, "L     PW ", hLoadTimerCounter },
    { 0x7B, "T     PW ", hTransfer },
    { 0x7C, "R     Z  ", hCounter },
    { 0x7D, "SPA   SB ", hCall },
    { 0x7E, "BIX      ", hFormal },
    { 0xB8, "U     Z  ", hTimerCounterScan },
    { 0xB9, "O     Z  ", hTimerCounterScan },
    { 0xBA, "U(       ", hBracketOpen },
    { 0xBB, "O(       ", hBracketOpen },
    { 0xBC, "UN    Z  ", hTimerCounterScan },
    { 0xBD, "ON    Z  ", hTimerCounterScan },
    { 0xBF, ")        ", hBracketClose },
    { 0xF8, "U     T  ", hTimerCounterScan },
    { 0xF9, "O     T  ", hTimerCounterScan },
    { 0xFA, "SPB  =   ", hJump },
    { 0xFB, "O        ", hOrGroups },
    { 0xFC, "UN    T  ", hTimerCounterScan },
    { 0xFD, "ON    T  ", hTimerCounterScan },
    { 0xFF, "NOP 1    ", hNop },
};

// The bit families by opcode bits 7..3; the stored name ends in the bit.
constexpr const char* bitFamilyName(uint8_t op)
{
    switch (op & 0xF8) {
    case 0x80: return "U     M.";
    case 0x88: return "O     M.";
    case 0x90: return "S     M.";
    case 0x98: return "=     M.";
    case 0xA0: return "UN    M.";
    case 0xA8: return "ON    M.";
    case 0xB0: return "R     M.";
    case 0xC0: return "U    EA.";
    case 0xC8: return "O    EA.";
    case 0xD0: return "S    EA.";
    case 0xD8: return "=    EA.";
    case 0xE0: return "UN   EA.";
    case 0xE8: return "ON   EA.";
    case 0xF0: return "R    EA.";
    default: return nullptr;
    }
}

template <size_t... I>
constexpr void fillBitRows(Table& t, std::index_sequence<I...>)
{
    ((t[0x80 + I] = [] {
        constexpr uint8_t op = uint8_t(0x80 + I);
        Mc5OpcodeEntry e = row("", bitInstruction<op>, 1);
        const char* family = bitFamilyName(op);
        if (family) {
            for (int k = 0; k < 8; ++k)
                e.mnemonic[k] = family[k];
            e.mnemonic[8] = char('0' + (op & 7));
        }
        return e;
    }()),
        ...);
}

constexpr Table buildTable()
{
    Table t {};
    for (auto& e : t)
        e = row("ILLEGALOP", hIllegal, 0);
    fillBitRows(t, std::make_index_sequence<128>());
    for (const NamedRow& r : kRows) {
        const bool twoWordClass = r.opcode == 0x30 || r.opcode == 0x58 || r.opcode == 0x78;
        t[r.opcode] = row(r.name, r.handler, twoWordClass ? 3 : 1);
    }
    for (uint8_t op : kIllegalOpcodes)
        t[op] = row("ILLEGALOP", hIllegal, 0);
    return t;
}

constexpr int countIllegal(const Table& t)
{
    int n = 0;
    for (const auto& e : t)
        n += e.opClass == 0;
    return n;
}

} // namespace

static_assert(countIllegal(buildTable()) == 31, "exactly the 31 unassigned opcodes are illegal");

constinit const std::array<Mc5OpcodeEntry, 256> Mc5OpcodeTable = buildTable();

} // namespace tarlon::emulator
