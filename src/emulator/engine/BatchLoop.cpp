// The batch loop behind QuorlRunZyklus and QuorlRunSteps: steps as EmuStep
// takes them, many to one call.
//
// While nothing but instructions is due (no mode change, a block to run, no
// block status armed, the cycle watch not reached), plain steps run with
// the registers in locals (LocalRegisters) and the instructions that need
// nothing else inlined into the loop. Everything else goes to the opcode
// table's handler with the registers stored into the section before and
// loaded after. The registers are stored back, and the cycle
// watch's count brought up to date, wherever the state becomes visible: a
// handler of the table, a run-time error, a cycle end and the end of the
// batch. The step count is kept as one down counter, so a plain step pays
// one test for the end of the batch and the cycle watch together.

#include "emulator/engine/EngineProcess.h"
#include "emulator/engine/Execution.h"
#include "emulator/engine/Memory.h"
#include "emulator/engine/OpcodeTable.h"
#include "emulator/engine/RegisterInstructions.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace tarlon::emulator {

namespace {

// Whether the next step needs the whole of EmuStep: mode handling due, no
// block, or block status armed.
inline bool needsFullStep(const EngineShared& e)
{
    const EmuCpuState& c = e.cpu;
    return (c.BSWorte[bs::zustand] & 0xC000u) != 0
        || (steuerbits(c) & (control::stopRequest | control::transferError)) != 0
        || (e.VorherZustand & (mode::STOP | mode::HALT)) != 0 || (c.BstTyp == 0 && c.BstNr == 0)
        || e.status.StatusBstAktiv != 0 || e.status.StatusBstLaeuft != 0;
}

// The instruction word at an even address: the host-order word of the
// image. Plain steps run only from an even SAZ, and none of the inlined
// instructions changes its parity (jumps and two-word instructions move it
// by whole words); a handler of the table that leaves it odd ends the run,
// and EmuStep takes that step.
TARLON_ALWAYS_INLINE uint16_t evenWord(const EmuCpuState& c, uint16_t at)
{
    uint16_t w;
    std::memcpy(&w, &c.Speicher[at], 2);
    return w;
}

// Plain steps until a handler reports something, the batch (done reaching
// end) or the cycle watch ends them, or a handler of the table leaves what
// is due changed. Within a batch only an instruction can change what is
// due, and one that does not report it changes the mode (a substituted
// instruction that stopped the PLC) or leaves no block (the return of an
// OB 13 that interrupted a PLC without OB 1); only handlers of the table
// can do either, so only they are followed by those tests.
//
// Dispatch is threaded: every inlined instruction ends with the fetch and
// the jump to the next one (GNU labels as values, which GCC and clang
// have), so a plain step takes one indirect jump and no other taken branch.
int plainSteps(EngineShared& e, uint64_t end, uint64_t& done)
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
    static const void* const dispatch[256] = {
        &&op00, &&op01, &&op02, &&op03, &&cold, &&cold, &&cold, &&cold, &&cold, &&op09, &&op0A, &&op0B, &&op0C, &&op0D, &&cold, &&cold,
        &&op10, &&op11, &&op12, &&op13, &&cold, &&op15, &&cold, &&cold, &&cold, &&op19, &&cold, &&cold, &&cold, &&cold, &&cold, &&cold,
        &&op20, &&op21, &&op22, &&op23, &&cold, &&op25, &&cold, &&cold, &&op28, &&cold, &&op2A, &&op2B, &&cold, &&op2D, &&cold, &&cold,
        &&op30, &&cold, &&op32, &&op33, &&cold, &&op35, &&cold, &&cold, &&cold, &&cold, &&cold, &&cold, &&cold, &&cold, &&cold, &&cold,
        &&op40, &&op41, &&op42, &&cold, &&cold, &&op45, &&cold, &&cold, &&op48, &&op49, &&op4A, &&op4B, &&op4C, &&cold, &&cold, &&cold,
        &&op50, &&op51, &&op52, &&op53, &&cold, &&cold, &&cold, &&cold, &&op58, &&op59, &&cold, &&cold, &&cold, &&cold, &&cold, &&cold,
        &&cold, &&op61, &&op62, &&op63, &&cold, &&cold, &&cold, &&cold, &&cold, &&op69, &&cold, &&cold, &&cold, &&cold, &&cold, &&cold,
        &&op70, &&cold, &&op72, &&op73, &&cold, &&cold, &&cold, &&cold, &&cold, &&op79, &&op7A, &&op7B, &&cold, &&cold, &&cold, &&cold,
        &&op80, &&op81, &&op82, &&op83, &&op84, &&op85, &&op86, &&op87, &&op88, &&op89, &&op8A, &&op8B, &&op8C, &&op8D, &&op8E, &&op8F,
        &&op90, &&op91, &&op92, &&op93, &&op94, &&op95, &&op96, &&op97, &&op98, &&op99, &&op9A, &&op9B, &&op9C, &&op9D, &&op9E, &&op9F,
        &&opA0, &&opA1, &&opA2, &&opA3, &&opA4, &&opA5, &&opA6, &&opA7, &&opA8, &&opA9, &&opAA, &&opAB, &&opAC, &&opAD, &&opAE, &&opAF,
        &&opB0, &&opB1, &&opB2, &&opB3, &&opB4, &&opB5, &&opB6, &&opB7, &&cold, &&cold, &&opBA, &&opBB, &&cold, &&cold, &&cold, &&opBF,
        &&opC0, &&opC1, &&opC2, &&opC3, &&opC4, &&opC5, &&opC6, &&opC7, &&opC8, &&opC9, &&opCA, &&opCB, &&opCC, &&opCD, &&opCE, &&opCF,
        &&opD0, &&opD1, &&opD2, &&opD3, &&opD4, &&opD5, &&opD6, &&opD7, &&opD8, &&opD9, &&opDA, &&opDB, &&opDC, &&opDD, &&opDE, &&opDF,
        &&opE0, &&opE1, &&opE2, &&opE3, &&opE4, &&opE5, &&opE6, &&opE7, &&opE8, &&opE9, &&opEA, &&opEB, &&opEC, &&opED, &&opEE, &&opEF,
        &&opF0, &&opF1, &&opF2, &&opF3, &&opF4, &&opF5, &&opF6, &&opF7, &&cold, &&cold, &&opFA, &&opFB, &&cold, &&cold, &&cold, &&opFF,
    };

    EmuCpuState& c = e.cpu;
    const uint32_t limit = engineProcess().cycleStepLimit;
    LocalRegisters r(c);
    // Steps left in this run of plain steps; one below zero ends it.
    uint64_t budget = std::min<uint64_t>(end - done, limit - e.globals.cycleSteps);
    uint64_t left = budget;
    uint16_t h = 0;

// The steps taken since the last count into the cycle watch and done.
#define TARLON_COUNT()                                                                                       \
    do {                                                                                                     \
        e.globals.cycleSteps += uint32_t(budget - left);                                                     \
        done += budget - left;                                                                               \
        budget = left;                                                                                       \
    } while (0)
#define TARLON_NEXT()                                                                                        \
    do {                                                                                                     \
        if (__builtin_sub_overflow(left, 1, &left))                                                          \
            goto batchEnd;                                                                                   \
        const uint16_t at = r.saz();                                                                         \
        const unsigned fetched = evenWord(c, at);                                                            \
        r.setBefehl(uint16_t(fetched));                                                                      \
        r.setSaz(uint16_t(at + 2));                                                                          \
        goto* dispatch[fetched >> 8];                                                                        \
    } while (0)
#define TARLON_RUN(label, body)                                                                              \
    label:                                                                                                   \
    h = body;                                                                                                \
    if (h != 0)                                                                                              \
        goto reported;                                                                                       \
    TARLON_NEXT();
#define TARLON_BIT(hi, lo) TARLON_RUN(op##hi##lo, (ops::bitOperation<0x##hi##lo, LocalRegisters>(r)))
#define TARLON_BITS_LOW(hi)                                                                                  \
    TARLON_BIT(hi, 0) TARLON_BIT(hi, 1) TARLON_BIT(hi, 2) TARLON_BIT(hi, 3) TARLON_BIT(hi, 4) TARLON_BIT(hi, 5) \
        TARLON_BIT(hi, 6) TARLON_BIT(hi, 7)
#define TARLON_BITS_HIGH(hi)                                                                                 \
    TARLON_BIT(hi, 8) TARLON_BIT(hi, 9) TARLON_BIT(hi, A) TARLON_BIT(hi, B) TARLON_BIT(hi, C) TARLON_BIT(hi, D) \
        TARLON_BIT(hi, E) TARLON_BIT(hi, F)

    TARLON_NEXT();

    TARLON_BITS_LOW(8)
    TARLON_BITS_HIGH(8)
    TARLON_BITS_LOW(9)
    TARLON_BITS_HIGH(9)
    TARLON_BITS_LOW(A)
    TARLON_BITS_HIGH(A)
    TARLON_BITS_LOW(B)
    TARLON_BITS_LOW(C)
    TARLON_BITS_HIGH(C)
    TARLON_BITS_LOW(D)
    TARLON_BITS_HIGH(D)
    TARLON_BITS_LOW(E)
    TARLON_BITS_HIGH(E)
    TARLON_BITS_LOW(F)
    TARLON_RUN(op00, ops::nop(r))
    TARLON_RUN(op01, (ops::complement<0x01, LocalRegisters>(r)))
    TARLON_RUN(op02, (ops::loadTimerCounter<0x02, LocalRegisters>(r)))
    TARLON_RUN(op03, ops::blockTransfer(r))
    TARLON_RUN(op09, (ops::complement<0x09, LocalRegisters>(r)))
    TARLON_RUN(op0A, ops::loadFlagByte(r))
    TARLON_RUN(op0B, (ops::transfer<0x0B, LocalRegisters>(r)))
    TARLON_RUN(op0C, (ops::loadTimerCounter<0x0C, LocalRegisters>(r)))
    TARLON_RUN(op0D, (ops::jump<0x0D, LocalRegisters>(r)))
    TARLON_RUN(op10, ops::nop(r))
    TARLON_RUN(op11, (ops::byteArithmetic<0x11, LocalRegisters>(r)))
    TARLON_RUN(op12, ops::loadFlagWord(r))
    TARLON_RUN(op13, (ops::transfer<0x13, LocalRegisters>(r)))
    TARLON_RUN(op15, (ops::jump<0x15, LocalRegisters>(r)))
    TARLON_RUN(op19, (ops::byteArithmetic<0x19, LocalRegisters>(r)))
    TARLON_RUN(op20, ops::openDataBlock(r))
    TARLON_RUN(op21, ops::compare(r))
    TARLON_RUN(op22, (ops::loadData<0x22, LocalRegisters>(r)))
    TARLON_RUN(op23, (ops::transfer<0x23, LocalRegisters>(r)))
    TARLON_RUN(op25, (ops::jump<0x25, LocalRegisters>(r)))
    TARLON_RUN(op28, ops::loadByteConstant(r))
    TARLON_RUN(op2A, (ops::loadData<0x2A, LocalRegisters>(r)))
    TARLON_RUN(op2B, (ops::transfer<0x2B, LocalRegisters>(r)))
    TARLON_RUN(op2D, (ops::jump<0x2D, LocalRegisters>(r)))
    TARLON_RUN(op30, ops::loadConstant(r))
    TARLON_RUN(op32, (ops::loadData<0x32, LocalRegisters>(r)))
    TARLON_RUN(op33, (ops::transfer<0x33, LocalRegisters>(r)))
    TARLON_RUN(op35, (ops::jump<0x35, LocalRegisters>(r)))
    TARLON_RUN(op40, ops::loadIndirect(r))
    TARLON_RUN(op41, (ops::wordLogic<0x41, LocalRegisters>(r)))
    TARLON_RUN(op42, (ops::loadTimerCounter<0x42, LocalRegisters>(r)))
    TARLON_RUN(op45, (ops::jump<0x45, LocalRegisters>(r)))
    TARLON_RUN(op48, ops::transferIndirect(r))
    TARLON_RUN(op49, (ops::wordLogic<0x49, LocalRegisters>(r)))
    TARLON_RUN(op4A, ops::loadIoByte(r))
    TARLON_RUN(op4B, (ops::transfer<0x4B, LocalRegisters>(r)))
    TARLON_RUN(op4C, (ops::loadTimerCounter<0x4C, LocalRegisters>(r)))
    TARLON_RUN(op50, (ops::byteArithmetic<0x50, LocalRegisters>(r)))
    TARLON_RUN(op51, (ops::wordLogic<0x51, LocalRegisters>(r)))
    TARLON_RUN(op52, ops::loadIoWord(r))
    TARLON_RUN(op53, (ops::transfer<0x53, LocalRegisters>(r)))
    TARLON_RUN(op58, ops::addConstant(r))
    TARLON_RUN(op59, ops::subtract(r))
    TARLON_RUN(op61, (ops::shift<0x61, LocalRegisters>(r)))
    TARLON_RUN(op62, ops::loadSystemWord(r))
    TARLON_RUN(op63, (ops::transfer<0x63, LocalRegisters>(r)))
    TARLON_RUN(op69, (ops::shift<0x69, LocalRegisters>(r)))
    TARLON_RUN(op72, (ops::loadTimerCounter<0x72, LocalRegisters>(r)))
    TARLON_RUN(op73, (ops::transfer<0x73, LocalRegisters>(r)))
    TARLON_RUN(op79, ops::add(r))
    TARLON_RUN(op7A, (ops::loadTimerCounter<0x7A, LocalRegisters>(r)))
    TARLON_RUN(op7B, (ops::transfer<0x7B, LocalRegisters>(r)))
    TARLON_RUN(opBA, (ops::bracketOpen<0xBA, LocalRegisters>(r)))
    TARLON_RUN(opBB, (ops::bracketOpen<0xBB, LocalRegisters>(r)))
    TARLON_RUN(opBF, ops::bracketClose(r))
    TARLON_RUN(opFA, (ops::jump<0xFA, LocalRegisters>(r)))
    TARLON_RUN(opFB, ops::orGroups(r))
    TARLON_RUN(opFF, ops::nop(r))

op70: // TAK; the rest of the group goes to its handler
    if (r.befehl() == 0x7002) {
        ops::swapAccumulators(r);
        TARLON_NEXT();
    }
    goto cold;

cold:
    TARLON_COUNT();
    r.store();
    h = Mc5Handlers[r.befehl() >> 8](e);
    if (h != 0)
        return stepResult(e, h);
    if ((c.BSWorte[bs::zustand] & 0xC000u) != 0 || (c.BstTyp | c.BstNr) == 0 || e.globals.cycleSteps >= limit
        || done >= end || (saz(c) & 1) != 0)
        return kStepDone;
    r.reload();
    budget = left = std::min<uint64_t>(end - done, limit - e.globals.cycleSteps);
    TARLON_NEXT();

reported:
    TARLON_COUNT();
    r.store();
    return stepResult(e, h);

batchEnd:
    left = 0; // the test that ended the run took one too many
    TARLON_COUNT();
    r.store();
    return kStepDone;

#undef TARLON_BITS_HIGH
#undef TARLON_BITS_LOW
#undef TARLON_BIT
#undef TARLON_RUN
#undef TARLON_NEXT
#undef TARLON_COUNT
#pragma GCC diagnostic pop
}

} // namespace

int runSteps(EngineShared& e, uint32_t& cyclesLeft, uint64_t maxSteps)
{
    const uint32_t limit = engineProcess().cycleStepLimit;
    const uint64_t end = maxSteps ? maxSteps : UINT64_MAX;
    uint64_t done = 0;
    while (done < end) {
        int r = kStepDone;
        if (needsFullStep(e) || e.globals.cycleSteps >= limit || (saz(e.cpu) & 1) != 0) {
            r = EmuStep(e);
            ++done;
        } else {
            r = plainSteps(e, end, done);
        }
        if (r == kStepStopped)
            return kStepStopped;
        if (r == kStepCycleEnd && --cyclesLeft == 0)
            return kStepCycleEnd;
    }
    return kStepDone;
}

} // namespace tarlon::emulator
