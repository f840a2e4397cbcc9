/*
 * Builds at compile time the table that maps the high byte of an instruction word to a name, a
 * handler and a class. buildTable lays the rows down in layers, a later one overwriting an
 * earlier: illegal entries everywhere, generated bit operations from 0x80 up, the named rows, and
 * last the opcodes listed as illegal. The full table and the handler-only copy both come from that
 * function, so they cannot disagree. A count of the class 0 rows breaks the build when the layers
 * no longer add up.
 */
#include "emulator/engine/OpcodeTable.h"

#include "emulator/engine/Instructions.h"
#include "emulator/engine/RegisterInstructions.h"

#include <utility>

namespace tarlon::emulator {

namespace {

using ops::onSection;
using R = SectionRegisters;

using Table = std::array<Mc5OpcodeEntry, 256>;

// Copies at most nine characters, pads with blanks and ends with a zero. "ILLEGALOP" fills the
// field exactly; an empty name gives nine blanks, which fillBitRows then writes over.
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

// Carries no class: buildTable derives it from the opcode when it turns the row into a table
// entry.
struct NamedRow
{
    uint8_t opcode;
    const char* name;
    Mc5Handler handler;
};

// Every assigned row outside the bit families, with its stored name.
constexpr NamedRow kRows[] = {
    { 0x00, "NOP 0    ", onSection<ops::nop<R>> },
    { 0x01, "KEW      ", onSection<ops::complement<0x01, R>> },
    { 0x02, "L     T  ", onSection<ops::loadTimerCounter<0x02, R>> },
    { 0x03, "TNB   x  ", onSection<ops::blockTransfer<R>> },
    { 0x04, "FRT   T  ", hTimer },
    { 0x05, "BEB      ", hConditionalBlockEnd },
    { 0x06, "FRX      ", hFormalTimerCounter },
    { 0x07, "UX       ", hFormal },
    { 0x08, "AS/AF    ", hInterruptSwitch },
    { 0x09, "KZW      ", onSection<ops::complement<0x09, R>> },
    { 0x0A, "L     MB ", onSection<ops::loadFlagByte<R>> },
    { 0x0B, "T     MB ", onSection<ops::transfer<0x0B, R>> },
    { 0x0C, "LC    T  ", onSection<ops::loadTimerCounter<0x0C, R>> },
    { 0x0D, "SPO   =  ", onSection<ops::jump<0x0D, R>> },
    { 0x0E, "LCX      ", hFormal },
    { 0x0F, "OX       ", hFormal },
    { 0x10, "BLD      ", onSection<ops::nop<R>> },
    { 0x11, "I        ", onSection<ops::byteArithmetic<0x11, R>> },
    { 0x12, "L     MW ", onSection<ops::loadFlagWord<R>> },
    { 0x13, "T     MW ", onSection<ops::transfer<0x13, R>> },
    { 0x14, "SAT   T  ", hTimer },
    { 0x15, "SPP   =  ", onSection<ops::jump<0x15, R>> },
    { 0x16, "SARX     ", hFormalTimerCounter },
    { 0x17, "SX       ", hFormal },
    { 0x19, "D        ", onSection<ops::byteArithmetic<0x19, R>> },
    { 0x1C, "SVT   T  ", hTimer },
    { 0x1D, "SPB   FB ", hCall },
    { 0x1E, "SVZX     ", hFormalTimerCounter },
    { 0x1F, "=X       ", hFormal },
    { 0x20, "A     DB ", onSection<ops::openDataBlock<R>> },
    { 0x21, "xF       ", onSection<ops::compare<R>> },
    { 0x22, "L     DL ", onSection<ops::loadData<0x22, R>> },
    { 0x23, "T     DL ", onSection<ops::transfer<0x23, R>> },
    { 0x24, "SET   T  ", hTimer },
    { 0x25, "SPM   =  ", onSection<ops::jump<0x25, R>> },
    { 0x26, "SEX      ", hFormalTimerCounter },
    { 0x27, "UNX      ", hFormal },
    { 0x28, "L     KB ", onSection<ops::loadByteConstant<R>> },
    { 0x2A, "L     DR ", onSection<ops::loadData<0x2A, R>> },
    { 0x2B, "T     DR ", onSection<ops::transfer<0x2B, R>> },
    { 0x2C, "SST   T  ", hTimer },
    { 0x2D, "SPA =    ", onSection<ops::jump<0x2D, R>> },
    { 0x2E, "SSVX     ", hFormalTimerCounter },
    { 0x2F, "ONX      ", hFormal },
    { 0x30, "L     Kx ", onSection<ops::loadConstant<R>> },
    { 0x32, "L     DW ", onSection<ops::loadData<0x32, R>> },
    { 0x33, "T     DW ", onSection<ops::transfer<0x33, R>> },
    { 0x34, "SIT   T  ", hTimer },
    { 0x35, "SPN   =  ", onSection<ops::jump<0x35, R>> },
    { 0x36, "SIX      ", hFormalTimerCounter },
    { 0x37, "RBX      ", hFormal },
    { 0x3C, "RT    T  ", hTimer },
    { 0x3D, "SPA   FB ", hCall },
    { 0x3E, "RDX      ", hFormalTimerCounter },
    { 0x3F, "LWX      ", hLoadParameterWord },
    { 0x40, "LIR   x  ", onSection<ops::loadIndirect<R>> },
    { 0x41, "UW       ", onSection<ops::wordLogic<0x41, R>> },
    { 0x42, "L     Z  ", onSection<ops::loadTimerCounter<0x42, R>> },
    { 0x44, "FR    Z  ", hCounter },
    { 0x45, "SPZ   =  ", onSection<ops::jump<0x45, R>> },
    { 0x46, "LX       ", hFormal },
    { 0x48, "TIR   x  ", onSection<ops::transferIndirect<R>> },
    { 0x49, "OW       ", onSection<ops::wordLogic<0x49, R>> },
    { 0x4A, "L   E/AB ", onSection<ops::loadIoByte<R>> },
    { 0x4B, "T   E/AB ", onSection<ops::transfer<0x4B, R>> },
    { 0x4C, "LC    Z  ", onSection<ops::loadTimerCounter<0x4C, R>> },
    { 0x4D, "SPB   OB ", hCall },
    { 0x4E, "BMW      ", hProcessWord },
    { 0x50, "ADD   BF ", onSection<ops::byteArithmetic<0x50, R>> },
    { 0x51, "XOW      ", onSection<ops::wordLogic<0x51, R>> },
    { 0x52, "L   E/AW ", onSection<ops::loadIoWord<R>> },
    { 0x53, "T   E/AW ", onSection<ops::transfer<0x53, R>> },
    { 0x54, "ZR    Z  ", hCounter },
    { 0x55, "SPB   PB ", hCall },
    { 0x58, "ADD   KF ", onSection<ops::addConstant<R>> },
    { 0x59, "-F       ", onSection<ops::subtract<R>> },
    { 0x5C, "S     Z  ", hCounter },
    { 0x5D, "SPB   SB ", hCall },
    { 0x61, "SLW      ", onSection<ops::shift<0x61, R>> },
    { 0x62, "L     BS ", onSection<ops::loadSystemWord<R>> },
    { 0x63, "T     BS ", onSection<ops::transfer<0x63, R>> },
    { 0x65, "BEA      ", hBlockEnd },
    { 0x66, "TX    xB ", hFormal },
    { 0x69, "SRW      ", onSection<ops::shift<0x69, R>> },
    { 0x6C, "ZV    Z  ", hCounter },
    { 0x6D, "SPA   OB ", hCall },
    { 0x6E, "BDW      ", hProcessWord },
    { 0x70, "STS/STP  ", hGroup70 },
    { 0x72, "L     PB ", onSection<ops::loadTimerCounter<0x72, R>> },
    { 0x73, "T     PB ", onSection<ops::transfer<0x73, R>> },
    { 0x75, "SPA   PB ", hCall },
    { 0x76, "BX       ", hFormal },
    { 0x78, "E     DB ", hGroup78 },
    { 0x79, "+F       ", onSection<ops::add<R>> },
    { 0x7A, "L     PW ", onSection<ops::loadTimerCounter<0x7A, R>> },
    { 0x7B, "T     PW ", onSection<ops::transfer<0x7B, R>> },
    { 0x7C, "R     Z  ", hCounter },
    { 0x7D, "SPA   SB ", hCall },
    { 0x7E, "BIX      ", hFormal },
    { 0xB8, "U     Z  ", hTimerCounterScan },
    { 0xB9, "O     Z  ", hTimerCounterScan },
    { 0xBA, "U(       ", onSection<ops::bracketOpen<0xBA, R>> },
    { 0xBB, "O(       ", onSection<ops::bracketOpen<0xBB, R>> },
    { 0xBC, "UN    Z  ", hTimerCounterScan },
    { 0xBD, "ON    Z  ", hTimerCounterScan },
    { 0xBF, ")        ", onSection<ops::bracketClose<R>> },
    { 0xF8, "U     T  ", hTimerCounterScan },
    { 0xF9, "O     T  ", hTimerCounterScan },
    { 0xFA, "SPB  =   ", onSection<ops::jump<0xFA, R>> },
    { 0xFB, "O        ", onSection<ops::orGroups<R>> },
    { 0xFC, "UN    T  ", hTimerCounterScan },
    { 0xFD, "ON    T  ", hTimerCounterScan },
    { 0xFF, "NOP 1    ", onSection<ops::nop<R>> },
};

// The bit families by opcode bits 7..3; the stored name ends in the bit.
constexpr const char* bitFamilyName(uint8_t op)
{
    // The mask drops the bit number, so the eight opcodes of a family share one case: 0x8B & 0xF8
    // is 0x88, which gives "O     M.".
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
    // Reached for 0xB8 to 0xBF and 0xF8 to 0xFF, which hold no bit operations, and for opcodes
    // below 0x80.
    default: return nullptr;
    }
}

// The pack expansion makes a separate lambda for each I. That keeps the opcode a constant
// expression, which bitOperation needs as its template argument; the variable of an ordinary loop
// would not do.
template <size_t... I>
constexpr void fillBitRows(Table& t, std::index_sequence<I...>)
{
    ((t[0x80 + I] = [] {
        // For I = 0x0B the opcode is 0x8B: bits 5..3 are 001, so it gets a bit operation, and its
        // name becomes "O     M.3".
        constexpr uint8_t op = uint8_t(0x80 + I);
        // Bits 5..3 all set is no bit operation: those rows are the
        // scans of timers and counters, the brackets and illegal rows below.
        Mc5Handler handler = hIllegal;
        // With if constexpr, bitOperation is not even instantiated for the opcodes that are
        // excluded here.
        if constexpr ((op & 0x38) != 0x38)
            handler = onSection<ops::bitOperation<op, R>>;
        // Class 1 is also given to the sixteen rows that keep hIllegal. buildTable replaces all of
        // those afterwards, fourteen from kRows and 0xBE and 0xFE from kIllegalOpcodes.
        Mc5OpcodeEntry e = row("", handler, 1);
        const char* family = bitFamilyName(op);
        if (family) {
            for (int k = 0; k < 8; ++k)
                e.mnemonic[k] = family[k];
            // The digit takes the ninth place; the terminating zero behind it stays as row set it.
            e.mnemonic[8] = char('0' + (op & 7));
        }
        return e;
    }()),
        ...);
}

// The order of the steps matters, because each one overwrites what the steps before it left in the
// same rows.
constexpr Table buildTable()
{
    Table t {};
    // Zero-initialised entries would hold null handlers. This pass gives every opcode one that can
    // be called, whatever the later steps leave out.
    for (auto& e : t)
        e = row("ILLEGALOP", hIllegal, 0);
    fillBitRows(t, std::make_index_sequence<128>());
    for (const NamedRow& r : kRows) {
        // These three opcodes get class 3, the other named rows class 1; class 0 is left to
        // illegal rows, which countIllegal relies on.
        const bool twoWordClass = r.opcode == 0x30 || r.opcode == 0x58 || r.opcode == 0x78;
        t[r.opcode] = row(r.name, r.handler, twoWordClass ? 3 : 1);
    }
    // Has to come after fillBitRows, which gave 0xBE and 0xFE class 1. Without this loop those two
    // would not be counted and the total would be 29 instead of 31.
    for (uint8_t op : kIllegalOpcodes)
        t[op] = row("ILLEGALOP", hIllegal, 0);
    return t;
}

// Goes by the class, not the handler, so a row that has hIllegal but class 1 is not counted.
constexpr int countIllegal(const Table& t)
{
    int n = 0;
    for (const auto& e : t)
        n += e.opClass == 0;
    return n;
}

} // namespace

// Dropping a named row below 0x80 raises the count to 32. An opcode that gets a new row must also
// leave kIllegalOpcodes, or the list overwrites the row and the count stays the same; the number
// here and the array size then go down with it.
static_assert(countIllegal(buildTable()) == 31, "exactly the 31 unassigned opcodes are illegal");

// constinit guarantees that the table is filled before any code runs, so initialisers in other
// source files can already use it.
constinit const std::array<Mc5OpcodeEntry, 256> Mc5OpcodeTable = buildTable();

namespace {
// Copies index by index, so entry i is the handler of Mc5OpcodeTable[i].
constexpr std::array<Mc5Handler, 256> buildHandlers()
{
    const Table t = buildTable();
    std::array<Mc5Handler, 256> h {};
    for (size_t i = 0; i < t.size(); ++i)
        h[i] = t[i].handler;
    return h;
}
} // namespace

constinit const std::array<Mc5Handler, 256> Mc5Handlers = buildHandlers();

} // namespace tarlon::emulator
