/*
 * Carries out requests from outside the PLC program on the PLC state: changing the operating
 * state, tracking connected clients, accessing operands, and copying out blocks, directories and
 * stacks. The operand routines all resolve area letter, block and address through
 * EmuOperandAdresse and then read or write PLC memory. Area B works on a mirror of the system
 * data, refreshed before the access and copied back after a write. Routines return 1 on success
 * and 0 on failure, but not every failure sets Fehler.
 */
#include "emulator/engine/Interface.h"

#include "emulator/engine/Blocks.h"
#include "emulator/engine/Execution.h"
#include "emulator/engine/Memory.h"

#include <cstring>

namespace tarlon::emulator {

namespace {

// The header occupies the 10 bytes before the first body word. Its length word is stored high byte
// first and is turned round here: 22 words, 00 16 in PLC memory, become 16 00.
void copyHeader(const EmuCpuState& c, uint16_t firstBodyWord, uint8_t* header)
{
    const uint16_t at = uint16_t(firstBodyWord - 10);
    for (int i = 0; i < 8; ++i)
        header[i] = rdByte(c, uint16_t(at + i));
    const uint16_t length = rdWord(c, uint16_t(at + 8));
    header[8] = uint8_t(length);
    header[9] = uint8_t(length >> 8);
}

} // namespace

void openState(EngineShared& e)
{
    // The program is loaded last, since the restart clears the memory it goes into.
    EmuNeustart(e, 0, true);
    EmuProgrammLaden(e);
}

// Takes the values getStatus returns: 0 for run, 2 for stop. The stop request is withdrawn before
// the restart; a stop only sets the request. Other values change no control bit, but EmuZustand
// still runs.
void setStatus(EngineShared& e, int state)
{
    EmuCpuState& c = e.cpu;
    if (state == 0) {
        setSteuerbits(c, steuerbits(c) & ~control::stopRequest);
        EmuWiederanlauf(e);
    } else if (state == 2) {
        setSteuerbits(c, steuerbits(c) | control::stopRequest);
    }
    EmuZustand(e);
}

int getStatus(const EngineShared& e)
{
    return isRunning(e.cpu) ? 0 : 2;
}

// Clients holds one bit per kind of client. DllTaktAktiv is on only while bit 2 stands alone: if
// bit 1 joins, Clients becomes 3 and it goes off.
void connectionStart(EngineShared& e, uint16_t bit)
{
    EmuCpuState& c = e.cpu;
    c.Clients = uint16_t(c.Clients | bit);
    if (c.Clients == 2) {
        e.globals.DllTaktAktiv = 1;
        e.globals.ZeitbasisFreigabe = 1;
    } else {
        e.globals.DllTaktAktiv = 0;
    }
}

void connectionStop(EngineShared& e, uint16_t bit)
{
    EmuCpuState& c = e.cpu;
    c.Clients = uint16_t(c.Clients & ~bit);
    if (bit == 2)
        e.globals.DllTaktAktiv = 0;
    // Once the other clients have left and only bit 2 remains, for example 3 becoming 2, the state
    // connectionStart gives a lone client 2 is restored.
    if (c.Clients == 2) {
        e.globals.DllTaktAktiv = 1;
        e.globals.ZeitbasisFreigabe = 1;
    }
}

// Addresses in areas A, E and M count bytes, in B, D, T, X and Z words, and in S they are the PLC
// address itself. Block numbers are cut to their low byte.
bool EmuOperandAdresse(EmuCpuState& c, int area, unsigned block, uint16_t address, uint16_t* plc)
{
    const S7SYSDATEN& s = c.Sys;
    switch (area) {
    case 'A': *plc = uint16_t(s.AdrPAA + address); return true;
    case 'B':
        // The refresh also comes before a write, so that the write lands in a mirror with current
        // values.
        refreshBsMirror(c);
        *plc = uint16_t(s.AdrBS + 2 * address);
        return true;
    case 'D': {
        const uint16_t entry = EmuBstAdresse(c, blocktype::DB, block & 0xFF, false);
        if (entry == 0)
            return false;
        *plc = uint16_t(entry + 2 * address);
        return true;
    }
    case 'E': *plc = uint16_t(s.AdrPAE + address); return true;
    case 'M': *plc = uint16_t(s.AdrM + address); return true;
    case 'S': *plc = address; return true;
    case 'T': *plc = uint16_t(s.AdrT + 2 * address); return true;
    case 'X': {
        // Reads the list entry directly instead of calling EmuBstAdresse; an entry of 0 means
        // there is no such block.
        const uint16_t list = c.BstListeAdr[6];
        const uint16_t entry = list != 0 ? rdWord(c, uint16_t(list + 2 * (block & 0xFF)))
                                         : rdWord(c, uint16_t(2 * (block & 0xFF)));
        if (entry == 0)
            return false;
        *plc = uint16_t(entry + 2 * address);
        return true;
    }
    case 'Z': *plc = uint16_t(s.AdrZ + 2 * address); return true;
    default: return false;
    }
}

// A write to area B has changed only the mirror in the memory image; without the copy back the
// system data would keep its old value.
static void afterWrite(EmuCpuState& c, int area)
{
    if (area == 'B')
        copyBackBsMirror(c);
}

// In the areas addressed by words this yields the high-order byte of the word. Area D always means
// DB 0 here, as no block number is passed.
int readByte(EngineShared& e, int area, uint16_t address, uint8_t* out)
{
    uint16_t a = 0;
    if (!out || !EmuOperandAdresse(e.cpu, area, 0, address, &a))
        return 0;
    *out = rdByte(e.cpu, a);
    return 1;
}

int writeByte(EngineShared& e, int area, uint16_t address, uint8_t value)
{
    uint16_t a = 0;
    if (!EmuOperandAdresse(e.cpu, area, 0, address, &a))
        return 0;
    wrByte(e.cpu, a, value);
    afterWrite(e.cpu, area);
    return 1;
}

int readBit(EngineShared& e, int area, unsigned block, uint16_t address, unsigned bit, uint8_t* out)
{
    uint16_t a = 0;
    if (!out || !EmuOperandAdresse(e.cpu, area, block, address, &a))
        return 0;
    // A block number other than 0 selects access by word with bits 0 to 15, block 0 access by byte
    // with bits 0 to 7. Bit 10 is therefore 0x0400 of a word in the first case, but bit 2 of a
    // byte in the second.
    if (block != 0)
        *out = (rdWord(e.cpu, a) >> (bit & 15)) & 1;
    else
        *out = (rdByte(e.cpu, a) >> (bit & 7)) & 1;
    return 1;
}

// Must choose between word and byte exactly as readBit does, or a bit written would be read back
// from another place.
int writeBit(EngineShared& e, int area, unsigned block, uint16_t address, unsigned bit, uint16_t value)
{
    EmuCpuState& c = e.cpu;
    uint16_t a = 0;
    if (!EmuOperandAdresse(c, area, block, address, &a))
        return 0;
    if (block != 0) {
        const uint16_t mask = uint16_t(1u << (bit & 15));
        const uint16_t w = rdWord(c, a);
        wrWord(c, a, value ? uint16_t(w | mask) : uint16_t(w & ~mask));
    } else {
        const uint8_t mask = uint8_t(1u << (bit & 7));
        const uint8_t b = rdByte(c, a);
        wrByte(c, a, value ? uint8_t(b | mask) : uint8_t(b & ~mask));
    }
    afterWrite(c, area);
    return 1;
}

int readWord(EngineShared& e, int area, unsigned block, uint16_t address, uint16_t* out)
{
    uint16_t a = 0;
    if (!out || !EmuOperandAdresse(e.cpu, area, block, address, &a))
        return 0;
    *out = rdWord(e.cpu, a);
    return 1;
}

int writeWord(EngineShared& e, int area, unsigned block, uint16_t address, uint16_t value)
{
    uint16_t a = 0;
    if (!EmuOperandAdresse(e.cpu, area, block, address, &a))
        return 0;
    wrWord(e.cpu, a, value);
    afterWrite(e.cpu, area);
    return 1;
}

// Refused while the PLC runs; only this refusal sets Fehler.
int setOutputByte(EngineShared& e, uint16_t address, uint8_t value)
{
    if (isRunning(e.cpu)) {
        e.cpu.Fehler = fehler::setOutputInRun;
        return 0;
    }
    return writeByte(e, 'A', address, value);
}

int getAgInfo(EngineShared& e, uint8_t* out44)
{
    if (!out44)
        return 0;
    // Copies the structure as it lies in host memory, so the caller's buffer must hold
    // sizeof(S7SYSDATEN) bytes.
    std::memcpy(out44, &e.cpu.Sys, sizeof(S7SYSDATEN));
    e.cpu.Fehler = 0;
    return 1;
}

int getMemoryUse(EngineShared& e, uint16_t* start, uint16_t* free)
{
    if (start)
        *start = e.cpu.BSWorte[bs::anwAnfang];
    if (free)
        *free = freiZeiger(e.cpu);
    e.cpu.Fehler = 0;
    return 1;
}

int readDirectory(EngineShared& e, unsigned type, uint16_t* out)
{
    EmuCpuState& c = e.cpu;
    const int index = blocktype::listIndex(type);
    if (index < 0) {
        c.Fehler = fehler::badTypeOrRun;
        return 0;
    }
    const uint16_t list = c.BstListeAdr[index];
    if (list == 0) {
        c.Fehler = fehler::noList;
        return 0;
    }
    // A null buffer fails without setting Fehler, unlike a bad type or a missing list.
    if (!out)
        return 0;
    const int entries = type == blocktype::OB ? 48 : 256;
    for (int i = 0; i < entries; ++i)
        out[i] = rdWord(c, uint16_t(list + 2 * i));
    return 1;
}

// Header and body are both optional. A first call without body delivers the length, from which the
// caller can size the body: a length of 22 words means 17 body words, or 34 bytes.
int readBlock(EngineShared& e, unsigned type, unsigned number, uint8_t* header, uint8_t* body)
{
    EmuCpuState& c = e.cpu;
    const uint16_t entry = EmuBstAdresse(c, type, number, false);
    if (entry == 0) {
        c.Fehler = fehler::blockAbsent;
        return 0;
    }
    if (header)
        copyHeader(c, entry, header);
    if (body) {
        const uint32_t bytes = 2u * dataWordsAt(c, entry);
        for (uint32_t i = 0; i < bytes; ++i)
            body[i] = rdByte(c, uint16_t(entry + i));
    }
    return 1;
}

int blockInfo(EngineShared& e, unsigned type, unsigned number, uint8_t* header, uint16_t* address)
{
    EmuCpuState& c = e.cpu;
    const uint16_t entry = EmuBstAdresse(c, type, number, false);
    if (entry == 0) {
        c.Fehler = fehler::blockAbsent;
        return 0;
    }
    if (header)
        copyHeader(c, entry, header);
    if (address)
        *address = entry;
    c.Fehler = 0;
    return 1;
}

int interruptStack(EngineShared& e, uint16_t* out)
{
    EmuCpuState& c = e.cpu;
    if (isRunning(c)) {
        c.Fehler = fehler::badTypeOrRun;
        return 0;
    }
    c.Fehler = 0;
    if (!out)
        return 0;
    // Copies from the last system data word downwards: out[3] gets BSWorte[last], out[15] gets
    // BSWorte[last - 12].
    for (int k = 0; k <= 12; ++k)
        out[3 + k] = c.BSWorte[bs::last - k];
    return 1;
}

int blockStack(EngineShared& e, uint16_t* out, uint16_t* count)
{
    EmuCpuState& c = e.cpu;
    if (isRunning(c)) {
        c.Fehler = fehler::badTypeOrRun;
        return 0;
    }
    const uint32_t base = uint32_t(c.Sys.AdrBS) + 0x104;
    // The stack pointer addresses the last byte in use, so the newest word starts one below it.
    // The newest return address, at pointer - 3, thus becomes out[1].
    const uint32_t top = uint32_t(c.BSWorte[bs::bstackZeiger]) - 1;
    uint16_t n = 0;
    // From the newest record down to the first; never more words than
    // the frames can hold.
    for (uint32_t a = top; a >= base && a <= 0xFFFF && n < kBlockStackWords; a -= 2) {
        if (out)
            out[n] = rdWord(c, uint16_t(a));
        ++n;
    }
    if (count)
        *count = n;
    return 1;
}

} // namespace tarlon::emulator
