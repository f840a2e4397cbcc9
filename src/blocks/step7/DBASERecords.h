#pragma once

// The on-disk records of dBASE IV tables as STEP 7 project folders hold
// them: the table header and field descriptors of a DBF, the header of its
// DBT memo file, and the header, tag directory, tag headers and pages of its
// MDX production index. All integers are little-endian.

#include "platform/ByteOrder.h"

#include <cstdint>

namespace tarlon::step7 {

#pragma pack(push, 1)

struct DBASEKopf
{
    uint8_t Typ; // 0x8B with memo file, 0x03 without
    uint8_t Jahr; // year - 1900
    uint8_t Monat;
    uint8_t Tag;
    Le32 AnzRec;
    Le16 PosData; // offset of the first record
    Le16 LenData; // record length, flag byte included
    uint8_t Res1[16];
    uint8_t Flags; // 1: production index
    uint8_t CPMark;
    Le16 Res2;
};
static_assert(sizeof(DBASEKopf) == 32);

struct DBASEFeld
{
    char Name[11]; // zero-filled; at most 10 characters are written
    char Typ; // C, N, M, L, D ...
    Le32 Disp;
    Le16 Len; // low byte the length; character fields of 256 and more use both
    uint8_t Flags;
    uint8_t Fill[13]; // last byte: 1 on the field a production index tag is built on
};
static_assert(sizeof(DBASEFeld) == 32);

struct DBASEMemoKopf
{
    Le32 MEMONext; // next free block
    Le32 Res1;
    char DateiName[8];
    uint8_t Version[4]; // 0x00 0x00 0x02 0x01
    Le32 BlockLen; // 512; readers take the low 16 bits
    uint8_t Res2[488];
};
static_assert(sizeof(DBASEMemoKopf) == 512);

struct MDXKopf
{
    uint8_t Typ; // 2
    uint8_t Jahr;
    uint8_t Monat;
    uint8_t Tag;
    char DBASEName[8];
    uint8_t Res1[8];
    Le16 BlockFaktor; // index blocks of this many 512-byte blocks
    Le16 BlockLen; // the same in bytes
    uint8_t Produktion; // 1
    uint8_t AnzVerz; // 48 tag entries
    uint8_t LenVerz; // of 32 bytes
    uint8_t Res1b;
    Le32 AnzIndex; // tags in use
    Le32 AnzBlock; // next free 512-byte block
    uint8_t Res2[8];
    uint8_t CRJahr;
    uint8_t CRMonat;
    uint8_t CRTag;
    uint8_t Res3;
    uint8_t Res4[496];
};
static_assert(sizeof(MDXKopf) == 544);

struct MDXVerz
{
    Le32 Pos; // block of the tag header
    char Name[11];
    uint8_t AnzByte; // 0x10
    uint8_t Links;
    uint8_t Rechts; // 1-based number of the next tag, 0 for the last
    uint8_t Vorg; // 1-based number of the previous tag, 0 for the first
    uint8_t Code; // 2
    char Typ; // key type
    uint8_t Res[11];
};
static_assert(sizeof(MDXVerz) == 32);

struct MDXSKopf
{
    Le32 Pos; // block of the root page
    Le32 Res1;
    uint8_t Dup; // 0x50 unique, 0x10 otherwise
    char Typ;
    uint8_t Res2[2];
    Le16 KeyLen;
    Le16 KeyAnz; // keys per page
    uint8_t Res3[2];
    Le16 RecLen; // entry length: key rounded up to 4 bytes, plus the 4-byte pointer
    Le16 Res4; // 11 unique, 3 otherwise
    uint8_t Res5;
    uint8_t Dup2; // 0x40 unique, 0 otherwise
    char Key[221]; // key expression
    uint8_t Res6; // 1
    uint8_t KeyData;
    uint8_t Res7[515];
    char NDel[15]; // ".NOT. DELETED()"
    uint8_t Res8[245];
};
static_assert(sizeof(MDXSKopf) == 1022);

#pragma pack(pop)

constexpr int kMdxTagEntries = 47; // entries written and read of the 48 in the directory
constexpr uint32_t kMemoBlockLength = 512;
constexpr uint32_t kMdxPageLength = 1024;

} // namespace tarlon::step7
