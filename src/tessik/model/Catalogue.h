#pragma once

// The built-in module catalogue: one row per HW code that the hardware
// configuration knows, with its names, order number, descriptions, the
// STEP 7 catalogue folder of its further data, its type word and, for CPUs,
// the identification and the two masks of system data block 0. The lookups
// scan the rows in order and take the first match, so a code that stands
// in several rows is found in its first row only.

#include <cstdint>
#include <span>
#include <string_view>

namespace tarlon::tessik {

// Bits of the type word.
enum : uint32_t {
    HwTypePowerSupply = 0x00000001,
    HwTypeRack = 0x00000002,
    HwTypeCpu = 0x00000004,
    HwTypeSignal = 0x00000008,
    HwTypeAnalog = 0x00000010,
    HwTypeInputs = 0x00000020,
    HwTypeOutputs = 0x00000040,
    HwTypeKindMask = 0x0000007F,
    HwTypeUnsupported = 0x80000000,
};

// Texts are Windows-1252, the system's own character set, as the resource
// packs hand theirs out.
struct HWKatZQ
{
    uint32_t ulHWCode;
    std::string_view ucName;
    std::string_view ucSerNum;
    std::string_view ucGerBeschreibung;
    std::string_view ucEngBeschreibung;
    std::string_view ucFraBeschreibung;
    std::string_view ucVerzeichnis;
    uint32_t ulDataID;
    uint32_t ulTyp;
    uint32_t ulCPUKennung;
    uint32_t ulDefaultSDB0;
    uint32_t ulSDB0;
};

constexpr size_t HWKatRowCount = 384; // rows 375 to 383 are all zero
constexpr size_t HWKatFilledRows = 375;
constexpr size_t StationSlots = 18;

// The whole table in index order.
std::span<const HWKatZQ> sHWKatZQ();

const HWKatZQ* HWKatGetHWKat(uint32_t code);
std::string_view HWKatGetName(uint32_t code);
// The designation of a module that no table names: its catalogue name;
// none for a code the catalogue lacks (whose stand-by name is the
// catalogue's own, no module's).
std::string_view DefaultDesignation(uint32_t code);
std::string_view HWKatGetSerNum(uint32_t code);
// language: 0 German, 1 English, 2 French; any other value is German.
std::string_view HWKatGetBeschreibung(uint32_t code, int language);
std::string_view HWKatGetVerzeichnis(uint32_t code);
uint32_t HWKatGetTyp(uint32_t code);
int IsCPU(uint32_t code);
int IsRACK(uint32_t code);
int IsHWCodeKnown(uint32_t code);
// Whether a module kind (type word & 0x7F) is one of the signal modules'.
bool IsSignalKind(uint32_t kind);
// The record of the first slot code (slot order) whose kind is `kind`.
const HWKatZQ* HWKatGetCPU(std::span<const uint32_t, StationSlots> codes, uint32_t kind);
// The code of the first row whose order number is a prefix of `orderNumber`.
uint32_t HWKatGetHWCode(std::string_view orderNumber);

} // namespace tarlon::tessik
