#pragma once

// The state of the one emulated S5 CPU. It lives in a section of memory that
// every process using the engine maps (SharedSection.h): the status
// variables, the programming-device link's receive buffer, the CPU record
// EmuCpuState with the 64 KB memory image, and the engine's shared globals.
//
// The memory image is kept word-swapped: the PLC byte at address A is image
// byte A XOR 1, so the PLC word at an even address is a host-order 16-bit
// value at that image offset. All PLC addresses are 16-bit, so every access
// through Memory.h stays inside the image.

#include "common/SharedTypes.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace tarlon::emulator {

// Status byte bits.
namespace status {
constexpr uint8_t ER = 1; // first check pending
constexpr uint8_t VKE = 2; // result of logic operation
constexpr uint8_t STA = 4; // status of the operand scanned last
constexpr uint8_t OR = 8; // OR memory
constexpr uint8_t OV = 32; // overflow
constexpr uint8_t ANZ0 = 64;
constexpr uint8_t ANZ1 = 128;
constexpr uint8_t conditionMask = OV | ANZ0 | ANZ1;
} // namespace status

// Betriebszustand bits.
namespace mode {
constexpr uint8_t STOP = 128;
constexpr uint8_t HALT = 64;
constexpr uint8_t ANLAUF = 32;
} // namespace mode

// Steuerbits.
namespace control {
constexpr uint8_t stackOverflow = 2;
constexpr uint8_t stopInstruction = 4;
constexpr uint8_t runtimeError = 8;
constexpr uint8_t transferError = 16;
constexpr uint8_t stopRequest = 128;
} // namespace control

// Block type codes (the AS511 codes), and the order of the seven lists.
namespace blocktype {
constexpr uint8_t DB = 1;
constexpr uint8_t SB = 2;
constexpr uint8_t PB = 4;
constexpr uint8_t FX = 5;
constexpr uint8_t FB = 8;
constexpr uint8_t DX = 12;
constexpr uint8_t OB = 16;
constexpr uint8_t listOrder[7] = { DB, SB, PB, FB, OB, FX, DX };
// The list slot of a type code, -1 for a code that is none of the seven.
constexpr int listIndex(unsigned type)
{
    for (int i = 0; i < 7; ++i)
        if (listOrder[i] == type)
            return i;
    return -1;
}
} // namespace blocktype

// Header flags in the type byte.
constexpr uint8_t kFlagValid = 0x40;
constexpr uint8_t kFlagFixed = 0xC0;
constexpr uint16_t kSyncWord = 0x7070;

// Fixed words of BSWorte.
namespace bs {
constexpr int zustand = 6; // low byte AlarmFreigabe, high byte Betriebszustand
constexpr int ursache = 7; // low byte Ursache
constexpr int freiZeiger = 33;
constexpr int anwAnfang = 36;
constexpr int anwEnde = 37;
constexpr int word96 = 96;
constexpr int ob13Raster = 97;
constexpr int word121 = 121;
constexpr int word122 = 122;
constexpr int word123 = 123;
constexpr int akku1 = 203;
constexpr int akku2 = 204;
constexpr int befehl = 205;
constexpr int saz = 206;
constexpr int bstackZeiger = 207;
constexpr int dbAdr = 208;
constexpr int kleTiefe = 209;
constexpr int kleStack = 210; // 6 bytes in words 210-212, low byte first
constexpr int status = 213; // low byte Status
constexpr int fehlerbits = 214; // low byte Fehlerbits, high byte Steuerbits
constexpr int last = 215;
} // namespace bs

constexpr uint8_t kAlarmOB13 = 4; // AlarmFreigabe: OB 13 allowed
constexpr uint8_t kUrsacheNoStartBlock = 32;
constexpr uint8_t kUrsacheNoUserMemory = 128;
constexpr uint8_t kFehlerbitsCycleTime = 16;

constexpr int kMaxFrames = 15; // block-stack frames in use at most
constexpr int kKleMax = 6; // bracket depth
constexpr int kTimerCount = 128;
constexpr int kStatusVarMax = 64;
constexpr int kStatusBstMax = 64;
constexpr int kPgReceiveSize = 4096;
constexpr uint16_t kNoPort = 65535;

#pragma pack(push, 1)

// One frame of the block stack.
struct BstRahmenEintrag
{
    uint8_t DBNr;
    uint8_t Status;
    uint16_t Akku1;
    uint16_t Akku2;
    uint8_t BstTyp;
    uint8_t BstNr;
    uint16_t DBLaenge;
};
static_assert(sizeof(BstRahmenEintrag) == 10);

struct EmuCpuState
{
    char KennungText[12]; // "ZQ-EMU \r123\r"
    S7SYSDATEN Sys; // host order
    uint16_t BstListeAdr[7]; // DB, SB, PB, FB, OB, FX, DX; 0 = no list
    uint8_t reserved1; // 1
    uint16_t OB13Zaehler;
    uint16_t reserved2[3];
    uint16_t FestBstEnde; // 0xB000
    uint16_t FestBstLaenge; // 0x4000
    uint16_t AnwSpeicherAdr; // 0x8000
    uint16_t AnwSpeicherLaenge; // 0x5800
    uint16_t IntBstAdr; // 0xD800
    uint16_t IntBstLaenge; // 0x0300
    uint32_t Initialisiert;
    uint16_t ZeitArt[kTimerCount];
    BstRahmenEintrag BstRahmen[16];
    uint8_t Speicher[65536];
    uint16_t BSWorte[256];
    uint32_t KomprimierenAnstehend;
    uint32_t reserved3;
    uint32_t BearbeiteAktiv;
    uint8_t DBNr;
    uint8_t BstTyp;
    uint8_t BstNr;
    uint16_t DBLaenge;
    uint8_t BStackTiefe;
    uint16_t Fehler;
    uint16_t Clients;
};

// Variable status: one armed operand.
struct StatusVarEintrag
{
    uint8_t kind;
    uint16_t address;
};
static_assert(sizeof(StatusVarEintrag) == 3);

// Block status: one trace record.
struct StatusBstSatz
{
    uint8_t kind; // 1 to 13
    uint16_t address; // operand address, or operand number for kinds 8 and 9
    uint16_t saz;
    uint8_t status;
    uint8_t zero;
    uint16_t akku2;
    uint16_t akku1;
    uint8_t byteValue;
    uint16_t wordValue;
    uint32_t dwordValue; // first PLC word high
    uint16_t index; // records of one index are filled by the same step
};
static_assert(sizeof(StatusBstSatz) == 20);

struct StatusVariables
{
    uint32_t StatusVarAktiv;
    uint16_t varCount;
    StatusVarEintrag StatusVarListe[kStatusVarMax];
    uint32_t StatusBstAktiv;
    uint32_t StatusBstLaeuft;
    uint32_t StatusBstFertig;
    uint32_t StatusBstAnforderung;
    uint16_t trigger;
    uint16_t recordCount;
    uint16_t cursor;
    uint8_t watchedType;
    uint8_t watchedNumber;
    uint16_t startOffset;
    uint16_t capturedDBAdr;
    StatusBstSatz records[kStatusBstMax];
};

struct EngineGlobals
{
    uint32_t Sprache; // 0 German, other English
    uint32_t DllTaktAktiv; // the engine's own timer runs the PLC
    uint32_t TaktTeiler; // ticks counted towards the next timer pass
    uint32_t LetzterTick; // ms tick up to which time was counted; 0 = not started
    uint32_t elapsed; // 10 ms units of the last tick
    uint32_t ZeitbasisFreigabe; // the time bases advance
    uint16_t Zeitbasis[4]; // 10 ms, 100 ms, 1 s, 10 s units not yet applied
    uint32_t cycleSteps; // instructions since the cycle began (cycle watch)
};

// The record of the engine's serial port layer, shared for information; the
// device belongs to the process that opened it (ComPort.h).
struct EmuComPortRecord
{
    int32_t open;
    int32_t ownerPid;
    int32_t openCount;
    uint32_t baud;
    uint8_t dataBits;
    uint8_t parity; // 0 none, 1 odd, 2 even
    uint8_t stopBits; // 0 one, 2 two
};

#pragma pack(pop)

constexpr int kComPortCount = 8;

// The whole shared section.
struct EngineShared
{
    // Housekeeping of this build's section (not part of the PLC).
    uint32_t magic;
    uint32_t version;
    uint32_t size;
    uint32_t lockOwner; // the section lock: 0 free, else the holder's process (SectionLock)
    uint32_t TimFnAktiv; // one timer procedure at a time (used through std::atomic_ref)
    int32_t timFnOwner; // the process whose timer procedure runs

    StatusVariables status;
    uint8_t pgReceive[kPgReceiveSize];
    uint16_t PgPort;
    uint8_t VorherZustand;
    EmuCpuState cpu;
    EngineGlobals globals;
    EmuComPortRecord ports[kComPortCount];
};

constexpr uint32_t kSectionMagic = 0x51554F52; // "QUOR"
constexpr uint32_t kSectionVersion = 2; // 2: the section lock is one word

static_assert(std::atomic_ref<uint32_t>::is_always_lock_free,
    "the section lock and the timer guard are shared between processes");

} // namespace tarlon::emulator
