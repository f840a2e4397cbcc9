#pragma once

// Access to the emulated PLC's memory image and registers. Every PLC address
// is a 16-bit value, so no access can leave the 64 KB image: a word at the
// last address takes its low byte from address 0.

#include "emulator/engine/EngineState.h"

#include <cstring>

// The accessors and instructions that the batch loop inlines however large
// the loop grows: a call would take its registers out of the locals.
#define TARLON_ALWAYS_INLINE [[gnu::always_inline]] inline

namespace tarlon::emulator {

TARLON_ALWAYS_INLINE uint8_t rdByte(const EmuCpuState& c, uint16_t a)
{
    return c.Speicher[a ^ 1u];
}

TARLON_ALWAYS_INLINE void wrByte(EmuCpuState& c, uint16_t a, uint8_t v)
{
    c.Speicher[a ^ 1u] = v;
}

TARLON_ALWAYS_INLINE uint16_t rdWord(const EmuCpuState& c, uint16_t a)
{
    if ((a & 1u) == 0) {
        uint16_t v;
        std::memcpy(&v, &c.Speicher[a], 2);
        return v;
    }
    return uint16_t((rdByte(c, a) << 8) | rdByte(c, uint16_t(a + 1)));
}

TARLON_ALWAYS_INLINE void wrWord(EmuCpuState& c, uint16_t a, uint16_t v)
{
    if ((a & 1u) == 0) {
        std::memcpy(&c.Speicher[a], &v, 2);
        return;
    }
    wrByte(c, a, uint8_t(v >> 8));
    wrByte(c, uint16_t(a + 1), uint8_t(v));
}

// Registers kept in BSWorte.
inline uint16_t akku1(const EmuCpuState& c) { return c.BSWorte[bs::akku1]; }
inline uint16_t akku2(const EmuCpuState& c) { return c.BSWorte[bs::akku2]; }
inline void setAkku1(EmuCpuState& c, uint16_t v) { c.BSWorte[bs::akku1] = v; }
inline void setAkku2(EmuCpuState& c, uint16_t v) { c.BSWorte[bs::akku2] = v; }
inline uint16_t befehl(const EmuCpuState& c) { return c.BSWorte[bs::befehl]; }
inline uint16_t saz(const EmuCpuState& c) { return c.BSWorte[bs::saz]; }
inline void setSaz(EmuCpuState& c, uint16_t v) { c.BSWorte[bs::saz] = v; }
TARLON_ALWAYS_INLINE uint16_t dbAdr(const EmuCpuState& c) { return c.BSWorte[bs::dbAdr]; }
TARLON_ALWAYS_INLINE void setDbAdr(EmuCpuState& c, uint16_t v) { c.BSWorte[bs::dbAdr] = v; }
inline uint8_t statusByte(const EmuCpuState& c) { return uint8_t(c.BSWorte[bs::status]); }
inline void setStatusByte(EmuCpuState& c, uint8_t v) { c.BSWorte[bs::status] = v; }
inline bool statusBit(const EmuCpuState& c, uint8_t bit) { return (c.BSWorte[bs::status] & bit) != 0; }
// Sets the bits of mask in the status byte when on, clears them otherwise.
inline void EmuStatusBitSetzen(EmuCpuState& c, uint8_t mask, bool on)
{
    const uint8_t s = statusByte(c);
    setStatusByte(c, on ? uint8_t(s | mask) : uint8_t(s & ~mask));
}

inline uint8_t lowByte(const EmuCpuState& c, int word) { return uint8_t(c.BSWorte[word]); }
inline uint8_t highByte(const EmuCpuState& c, int word) { return uint8_t(c.BSWorte[word] >> 8); }
inline void setLowByte(EmuCpuState& c, int word, uint8_t v)
{
    c.BSWorte[word] = uint16_t((c.BSWorte[word] & 0xFF00u) | v);
}
inline void setHighByte(EmuCpuState& c, int word, uint8_t v)
{
    c.BSWorte[word] = uint16_t((c.BSWorte[word] & 0x00FFu) | (v << 8));
}

inline uint8_t betriebszustand(const EmuCpuState& c) { return highByte(c, bs::zustand); }
inline void setBetriebszustand(EmuCpuState& c, uint8_t v) { setHighByte(c, bs::zustand, v); }
inline uint8_t alarmFreigabe(const EmuCpuState& c) { return lowByte(c, bs::zustand); }
inline void setAlarmFreigabe(EmuCpuState& c, uint8_t v) { setLowByte(c, bs::zustand, v); }
inline uint8_t steuerbits(const EmuCpuState& c) { return highByte(c, bs::fehlerbits); }
inline void setSteuerbits(EmuCpuState& c, uint8_t v) { setHighByte(c, bs::fehlerbits, v); }
inline uint8_t fehlerbits(const EmuCpuState& c) { return lowByte(c, bs::fehlerbits); }
inline void setFehlerbits(EmuCpuState& c, uint8_t v) { setLowByte(c, bs::fehlerbits, v); }
inline uint8_t ursache(const EmuCpuState& c) { return lowByte(c, bs::ursache); }
inline void setUrsache(EmuCpuState& c, uint8_t v) { setLowByte(c, bs::ursache, v); }
inline uint16_t freiZeiger(const EmuCpuState& c) { return c.BSWorte[bs::freiZeiger]; }
inline void setFreiZeiger(EmuCpuState& c, uint16_t v) { c.BSWorte[bs::freiZeiger] = v; }

inline bool isRunning(const EmuCpuState& c)
{
    return (betriebszustand(c) & (mode::STOP | mode::HALT)) == 0;
}

// The bracket stack: six bytes in words 210 to 212, low byte first.
TARLON_ALWAYS_INLINE uint8_t kleByte(const EmuCpuState& c, int i)
{
    const uint16_t w = c.BSWorte[bs::kleStack + i / 2];
    return uint8_t((i & 1) ? (w >> 8) : w);
}
TARLON_ALWAYS_INLINE void setKleByte(EmuCpuState& c, int i, uint8_t v)
{
    if (i & 1)
        setHighByte(c, bs::kleStack + i / 2, v);
    else
        setLowByte(c, bs::kleStack + i / 2, v);
}

// The image's BS area mirrors BSWorte 0 to 127.
inline void refreshBsMirror(EmuCpuState& c)
{
    for (int i = 0; i < 128; ++i)
        wrWord(c, uint16_t(c.Sys.AdrBS + 2 * i), c.BSWorte[i]);
}
inline void copyBackBsMirror(EmuCpuState& c)
{
    for (int i = 0; i < 128; ++i)
        c.BSWorte[i] = rdWord(c, uint16_t(c.Sys.AdrBS + 2 * i));
}

} // namespace tarlon::emulator
