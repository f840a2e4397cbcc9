#pragma once

// The registers an instruction works on (SAZ, Befehl, the accumulators and
// the status byte), in two views with one interface, so that the
// instructions are written once over either:
//
// - SectionRegisters reads and writes them in BSWorte, where every process
//   sees them: a single step and the handlers of the opcode table use it.
// - LocalRegisters holds them in locals for the length of a batch of plain
//   steps; the batch loop loads them when it starts and stores them back
//   at every point where another routine or the caller can look at them
//   (a handler of the table, a run-time error, a cycle end, the batch end).
//
// Nothing else is cached: the memory image, the system data and every other
// field are reached through the CPU record in both views.

#include "emulator/engine/EngineState.h"
#include "emulator/engine/Memory.h"

#include <cstdint>

namespace tarlon::emulator {

// The status-bit helpers both views share.
template <typename Self> struct RegisterOps
{
    [[gnu::always_inline]] bool statusBit(uint8_t bit) const { return (self().status() & bit) != 0; }
    // Sets the bits of mask when on, clears them otherwise.
    [[gnu::always_inline]] void setStatusBit(uint8_t mask, bool on)
    {
        const unsigned s = self().status();
        self().setStatus(on ? (s | mask) : (s & ~unsigned(mask)));
    }
    [[gnu::always_inline]] void setBits(uint8_t set, uint8_t clear)
    {
        self().setStatus((self().status() & ~unsigned(clear)) | set);
    }
    // The condition codes: zero (OV, ANZ0 and ANZ1 cleared), positive,
    // negative.
    [[gnu::always_inline]] void conditionZero() { setBits(0, status::OV | status::ANZ0 | status::ANZ1); }
    [[gnu::always_inline]] void conditionPositive() { setBits(status::ANZ1, status::ANZ0); }
    [[gnu::always_inline]] void conditionNegative() { setBits(status::ANZ0, status::ANZ1); }
    // A load: accumulator 1 moves into accumulator 2.
    [[gnu::always_inline]] void load(uint16_t v)
    {
        self().setAkku2(self().akku1());
        self().setAkku1(v);
    }
    [[gnu::always_inline]] uint8_t parameter() const { return uint8_t(self().befehl()); }
    // The word at SAZ, the second word of a two-word instruction; SAZ moves
    // past it.
    [[gnu::always_inline]] uint16_t nextWord()
    {
        const uint16_t w = rdWord(self().c, self().saz());
        self().setSaz(uint16_t(self().saz() + 2));
        return w;
    }

private:
    [[gnu::always_inline]] Self& self() { return static_cast<Self&>(*this); }
    [[gnu::always_inline]] const Self& self() const { return static_cast<const Self&>(*this); }
};

struct SectionRegisters : RegisterOps<SectionRegisters>
{
    explicit SectionRegisters(EmuCpuState& cpu)
        : c(cpu)
    {
    }
    [[gnu::always_inline]] uint16_t akku1() const { return c.BSWorte[bs::akku1]; }
    [[gnu::always_inline]] uint16_t akku2() const { return c.BSWorte[bs::akku2]; }
    [[gnu::always_inline]] uint16_t saz() const { return c.BSWorte[bs::saz]; }
    [[gnu::always_inline]] uint16_t befehl() const { return c.BSWorte[bs::befehl]; }
    // The status byte; a write sets the whole word, as setStatusByte does.
    [[gnu::always_inline]] unsigned status() const { return c.BSWorte[bs::status] & 0xFFu; }
    [[gnu::always_inline]] void setAkku1(uint16_t v) { c.BSWorte[bs::akku1] = v; }
    [[gnu::always_inline]] void setAkku2(uint16_t v) { c.BSWorte[bs::akku2] = v; }
    [[gnu::always_inline]] void setSaz(uint16_t v) { c.BSWorte[bs::saz] = v; }
    [[gnu::always_inline]] void setStatus(unsigned v) { c.BSWorte[bs::status] = uint16_t(v & 0xFFu); }

    EmuCpuState& c;
};

struct LocalRegisters : RegisterOps<LocalRegisters>
{
    explicit LocalRegisters(EmuCpuState& cpu)
        : c(cpu)
    {
        reload();
    }
    // From the section, after a routine that works on it.
    [[gnu::always_inline]] void reload()
    {
        m_akku1 = c.BSWorte[bs::akku1];
        m_akku2 = c.BSWorte[bs::akku2];
        m_saz = c.BSWorte[bs::saz];
        m_befehl = c.BSWorte[bs::befehl];
        m_status = c.BSWorte[bs::status] & 0xFFu;
        m_statusHigh = c.BSWorte[bs::status] & 0xFF00u;
    }
    // Into the section, where every routine and process sees them.
    [[gnu::always_inline]] void store() const
    {
        c.BSWorte[bs::akku1] = uint16_t(m_akku1);
        c.BSWorte[bs::akku2] = uint16_t(m_akku2);
        c.BSWorte[bs::saz] = uint16_t(m_saz);
        c.BSWorte[bs::befehl] = uint16_t(m_befehl);
        c.BSWorte[bs::status] = uint16_t(m_statusHigh | m_status);
    }

    [[gnu::always_inline]] uint16_t akku1() const { return uint16_t(m_akku1); }
    [[gnu::always_inline]] uint16_t akku2() const { return uint16_t(m_akku2); }
    [[gnu::always_inline]] uint16_t saz() const { return uint16_t(m_saz); }
    [[gnu::always_inline]] uint16_t befehl() const { return uint16_t(m_befehl); }
    // The status byte, kept below 256 so that it needs no widening.
    [[gnu::always_inline]] unsigned status() const { return m_status; }
    [[gnu::always_inline]] void setAkku1(uint16_t v) { m_akku1 = v; }
    [[gnu::always_inline]] void setAkku2(uint16_t v) { m_akku2 = v; }
    [[gnu::always_inline]] void setSaz(uint16_t v) { m_saz = v; }
    [[gnu::always_inline]] void setBefehl(uint16_t v) { m_befehl = v; }
    [[gnu::always_inline]] void setStatus(unsigned v)
    {
        m_status = v & 0xFFu;
        m_statusHigh = 0;
    }

    EmuCpuState& c;

private:
    // Held in full registers, which the compiler keeps apart; the low 16
    // bits count.
    uint32_t m_akku1 = 0;
    uint32_t m_akku2 = 0;
    uint32_t m_saz = 0;
    uint32_t m_befehl = 0;
    uint32_t m_status = 0;
    uint32_t m_statusHigh = 0; // the word's high byte until a status write clears it
};

} // namespace tarlon::emulator
