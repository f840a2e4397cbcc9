#pragma once

// The records that the main program, the block store, the statement engine,
// the drivers and the emulator engine pass to one another. They are binary
// interfaces between separately built libraries: packed, fixed in size, and
// in the byte order each comment gives. Fields keep the names the drivers
// and the PLC documentation use.

#include "platform/ByteOrder.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

static_assert(std::endian::native == std::endian::little,
    "the driver records are little-endian and are used in place");

#pragma pack(push, 1)

// The PLC's system data, as the S5 drivers' PLC test fills it: 22 words in
// host byte order.
struct S7SYSDATEN
{
    uint16_t AdrPE;
    uint16_t AdrPA;
    uint16_t AdrPAE;
    uint16_t AdrPAA;
    uint16_t AdrM;
    uint16_t AdrT;
    uint16_t AdrZ;
    uint16_t AdrBS;
    uint16_t AGSoftwareStand;
    uint16_t AdrProgEnd;
    uint16_t AdrSysMem;
    uint16_t LaengeDerBstListe[7]; // by driver type index: DB, SB, PB, FB, OB, FX, DX
    uint16_t LaengeDesDB0;
    uint16_t ZweiteCPUKennung; // low byte: CPU code byte, low nibble: CPU kind
    uint16_t BstKopfLaenge; // 5 on word-addressed CPUs, 10 on byte-addressed ones
    uint16_t CPUKennung;
};
static_assert(sizeof(S7SYSDATEN) == 44);

// Extension of the system data: the S-flag area address (S5 drivers only).
struct S7SYS_ERW
{
    uint16_t AdrS;
};
static_assert(sizeof(S7SYS_ERW) == 2);

// The connection record: one per program, passed to every driver entry.
struct S7
{
    int32_t AGIstInitialisiert; // 1 while connected
    uint8_t bD1; // caller's byte; value 2 is the caller's busy flag, 1 asks for the long block-status answer
    int32_t Com; // port: COM index, LAN ports 128-255, TELNET ports from 257
    uint8_t bD3;
    uint16_t FehlerZeichen; // error detail: the PLC's answer byte or the S7 error code
    uint8_t bLokNr; // own station address on the bus
    uint16_t Fehler; // status word of the last failure, 0 = none
    S7SYSDATEN Sys;
    S7SYS_ERW SysErw;
    uint8_t bD2; // recovery byte of the S5 drivers
    uint16_t PGNr; // partner station (0 = no bus)
    int32_t Code; // caller-identification value, kCallerCode
    uint8_t bMPIBaudrate;
    uint8_t bMPISlotImRack;
    int32_t LineMode; // serial S7 driver: 1 after a line-only S5Init
};
static_assert(sizeof(S7) == 74);
static_assert(offsetof(S7, Sys) == 15);
static_assert(offsetof(S7, PGNr) == 62);
static_assert(offsetof(S7, LineMode) == 70);

// The caller-identification value that every caller writes into S7::Code
// before the first S5Init and that the drivers compare with.
constexpr int32_t kCallerCode = 0x5A51A7C0;

// The 10-byte S5 block header at the start of every S5 block image, in PLC
// (big-endian) order.
struct S5BstKopf
{
    uint8_t SynchronMuster[2]; // 0x70 0x70
    uint8_t Kennung; // block-type code; the PLC sets bits 6-7, readers mask with 0x3F
    uint8_t Nummer; // low byte of the block number
    uint8_t PGKennung; // library flags
    uint8_t BibNr[3]; // library number
    tarlon::Be16 LaengeMitKopf; // length in words, header included, rounded up
};
static_assert(sizeof(S5BstKopf) == 10);

// The drivers' block transfer record: the S5 header fields, with the length
// in host order, followed by the body pointer. It only crosses calls inside
// one process, so the pointer has the host's width (the header part stays
// 10 bytes).
struct S7BST
{
    uint8_t SynchronMuster[2];
    uint8_t Kennung;
    uint8_t Nummer;
    uint8_t PGKennung;
    uint8_t BibNr[3];
    uint16_t LaengeMitKopf; // host order: words (S5 drivers) or bytes (S7 drivers)
    uint8_t* Buffer;
};
static_assert(offsetof(S7BST, Buffer) == 10);
static_assert(sizeof(S7BST) == 10 + sizeof(void*));

// The 36-byte MC7 header of S7 blocks, big-endian; read and written through
// common/Mc7Header.h.
struct S7BSTKopf
{
    uint8_t Kennung[2]; // 0x70 0x70
    uint8_t Flag[3];
    uint8_t Typ; // MC7 type code
    tarlon::Be16 Nr;
    tarlon::Be32 GesLen;
    tarlon::Be32 Res1;
    uint8_t ErzDatum[6];
    uint8_t AendDatum[6];
    tarlon::Be16 SSBLen; // interface part
    tarlon::Be16 ADDLen; // additional part
    // What the block store names the name part's length holds, in every
    // image the PLC and STEP 7 write, the local data (L stack) length; the
    // project export writes it as "LOCDATALEN" and the ".PG" file at 14.
    tarlon::Be16 NameLen;
    tarlon::Be16 MC7Len; // code
};
static_assert(sizeof(S7BSTKopf) == 36);
static_assert(offsetof(S7BSTKopf, SSBLen) == 28);
static_assert(offsetof(S7BSTKopf, NameLen) == 32);

// The key by which every part of the main program names a block; copied,
// compared and stored as raw bytes. Multi-byte fields in host order.
//
// Its length tells an image of up to 65,535 bytes; a longer one (an S7
// block of a STEP 7 project: its code, interface and additional part are of
// up to 65,535 bytes each) has 65,535 there, and the block holds its whole
// image (KeyLengthOf).
struct BlockKey
{
    uint8_t type = 0; // block-type code; 32 = named object
    uint16_t number = 0;
    uint16_t length = 0; // image length in bytes, header included; 65,535 for a longer one
    uint8_t libNumber[3] = { 0, 0, 0 };
    uint8_t libFlags = 0x80; // the header's PG identification byte
    char name[9] = {}; // named block's name, or the formatted block name
    char secondName[9] = {};
    uint8_t selected = 0;
};
static_assert(sizeof(BlockKey) == 28);

// The length field of a key (and of a block) for an image of `bytes`.
constexpr uint16_t KeyLengthOf(size_t bytes)
{
    return bytes > 0xFFFF ? uint16_t(0xFFFF) : uint16_t(bytes);
}

// The longest image an S7 block can have: the 36-byte header, code,
// interface and additional part of up to 65,535 bytes each, and the 36-byte
// trailer of an image the PLC gives.
constexpr size_t kMaxS7BlockImage = 36 + 3 * size_t(0xFFFF) + 36;

// One status item of the drivers' status entries; lists of 1 to 45 lie back
// to back. Multi-byte fields in host order.
struct StatusOperand
{
    uint8_t kind; // 0
    uint8_t area; // 1: S7 operand class, S5 the driver's job code
    uint8_t dbNumber; // 2
    uint16_t address; // 3: operand number or byte address
    uint16_t codeAddress; // 5
    uint16_t value; // 7
    uint16_t value2; // 9
    uint16_t statementAddress; // 11
    uint8_t statusS5; // 13
    uint8_t statusS7; // 14
    uint16_t accu1High; // 15
    uint16_t accu1Low; // 17
    uint16_t accu2High; // 19
    uint16_t accu2Low; // 21
    uint32_t ar1; // 23
    uint32_t ar2; // 27
    uint8_t dbOpen; // 31
    uint8_t diOpen; // 32
    uint16_t dbOpenNumber; // 33
    uint16_t diOpenNumber; // 35
};
static_assert(sizeof(StatusOperand) == 37);
static_assert(offsetof(StatusOperand, ar1) == 23);
static_assert(offsetof(StatusOperand, diOpenNumber) == 35);

constexpr int kMaxStatusOperands = 45;

#pragma pack(pop)
