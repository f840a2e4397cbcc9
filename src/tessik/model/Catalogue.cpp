/*
 * Answers questions about a module by its HW code: name, order number, description, folder, type
 * word and the yes/no tests built on that word. Nearly all of them go through HWKatGetHWKat, which
 * turns a code into a table row or null, and each caller then picks its own answer for null: a
 * fixed text, an empty view or 0. HWKatGetHWCode goes the other way, from an order number to a
 * code, and scans the table itself. Nothing is cached or changed here, so the calls may come in
 * any order, and each lookup is a linear scan.
 */
#include "tessik/model/Catalogue.h"

namespace tarlon::tessik {

namespace {

// Returned by HWKatGetName for a code without a row. DefaultDesignation returns an empty view in
// the same case, so a caller that must tell a real name from none should use that one.
constexpr std::string_view UnknownName = "Hardware-Katalog";
constexpr std::string_view UnknownOrderNumber = "6ES7 ??? - ????? - ????";

} // namespace

// Returns a pointer into the static table, so it stays valid for the whole run and must not be
// freed. Null means that the code is 0 or stands in no row.
const HWKatZQ* HWKatGetHWKat(uint32_t code)
{
    // The unused rows at the end of the table have code 0. Without this test a lookup of 0 would
    // return the first of them instead of null.
    if (code == 0)
        return nullptr;
    // Order decides between rows that share a code: 0x00141089 stands in row 210 with type
    // 0x80000048 and again in row 229 with type 0x00000048, and row 210 is the one returned.
    for (const HWKatZQ& row : sHWKatZQ()) {
        if (row.ulHWCode == code)
            return &row;
    }
    return nullptr;
}

std::string_view HWKatGetName(uint32_t code)
{
    const HWKatZQ* row = HWKatGetHWKat(code);
    return row ? row->ucName : UnknownName;
}

// Differs from HWKatGetName only for a missing row, where the result is empty and not the stand-by
// name.
std::string_view DefaultDesignation(uint32_t code)
{
    const HWKatZQ* row = HWKatGetHWKat(code);
    return row ? row->ucName : std::string_view();
}

// Some rows are module groups whose order number holds pattern characters such as '?', and these
// are handed out as they stand. A missing row gives a text of the same style, so the result is not
// sure to be a complete order number.
std::string_view HWKatGetSerNum(uint32_t code)
{
    const HWKatZQ* row = HWKatGetHWKat(code);
    return row ? row->ucSerNum : UnknownOrderNumber;
}

// An unknown code gives an empty view in every language; the language is looked at only once a row
// is found.
std::string_view HWKatGetBeschreibung(uint32_t code, int language)
{
    const HWKatZQ* row = HWKatGetHWKat(code);
    if (!row)
        return {};
    switch (language) {
    case 1:
        return row->ucEngBeschreibung;
    case 2:
        return row->ucFraBeschreibung;
    // Takes 0 as well as values outside the known range, so a bad language setting still yields a
    // text.
    default:
        return row->ucGerBeschreibung;
    }
}

std::string_view HWKatGetVerzeichnis(uint32_t code)
{
    const HWKatZQ* row = HWKatGetHWKat(code);
    return row ? row->ucVerzeichnis : std::string_view();
}

// Yields 0 for an unknown code. As no type bit is then set, IsCPU and IsRACK answer 0 for it
// without a null test of their own.
uint32_t HWKatGetTyp(uint32_t code)
{
    const HWKatZQ* row = HWKatGetHWKat(code);
    return row ? row->ulTyp : 0;
}

// Tests one bit and ignores the others, so type 0x00001F04 counts as a CPU just like 0x00000004.
// The CPU part of a compact unit, such as 0xF01411B1 with type 0x80000000, does not.
int IsCPU(uint32_t code)
{
    return (HWKatGetTyp(code) & HwTypeCpu) ? 1 : 0;
}

// Does not look at HwTypeUnsupported: the group row 0x001410A4 has type 0x80000002 and gives 1
// here, while IsHWCodeKnown gives 0 for it.
int IsRACK(uint32_t code)
{
    return (HWKatGetTyp(code) & HwTypeRack) ? 1 : 0;
}

// Expects a type word already masked with HwTypeKindMask; an unmasked 0x80000030 would give false.
bool IsSignalKind(uint32_t kind)
{
    // Each value is HwTypeSignal (8) or HwTypeAnalog (16) plus a direction, inputs (32), outputs
    // (64) or both (96): 40, 72 and 104 are the HwTypeSignal kinds, 48, 80 and 112 the
    // HwTypeAnalog ones. A type with no direction bit, such as 8 alone, is not accepted.
    return kind == 40 || kind == 48 || kind == 72 || kind == 80 || kind == 104 || kind == 112;
}

// Stricter than finding a row: 0x001410EB has a row and a name, but its type 0x80000030 carries
// HwTypeUnsupported, so the result is 0.
int IsHWCodeKnown(uint32_t code)
{
    const HWKatZQ* row = HWKatGetHWKat(code);
    // The conditional operator binds more loosely than &&, so the whole test picks 1 or 0, and the
    // null check comes before the row is read.
    return row && !(row->ulTyp & HwTypeUnsupported) ? 1 : 0;
}

// Works for other kinds than CPUs too, since the caller passes the kind. The span has a fixed
// extent, so a caller has to supply exactly StationSlots codes; slots with code 0 or an unknown
// code are passed over.
const HWKatZQ* HWKatGetCPU(std::span<const uint32_t, StationSlots> codes, uint32_t kind)
{
    for (uint32_t code : codes) {
        const HWKatZQ* row = HWKatGetHWKat(code);
        // Compares the whole masked kind and does not test a single bit. The mask drops the higher
        // bits, so type 0x00004F04 matches kind 4, and it also drops HwTypeUnsupported, so a row
        // marked with it can be returned. Kind 0 would match rows whose type is just 0x80000000.
        if (row && (row->ulTyp & HwTypeKindMask) == kind)
            return row;
    }
    return nullptr;
}

// Several rows can share an order number, and the first one wins: "6ES7 312-5AC82-0AB0" gives
// 0x001413F0 from row 155, never 0x00141476 from row 156. In the same way a compact unit is found
// before its parts, because its row stands ahead of theirs. The pattern characters '?' and '~' in
// group rows are compared literally and do not act as wildcards.
uint32_t HWKatGetHWCode(std::string_view orderNumber)
{
    // The all-zero rows have an empty order number, a prefix of anything:
    // they end the search with code 0.
    for (const HWKatZQ& row : sHWKatZQ()) {
        // The input is cut to the length of the row's number, so text after the number does no
        // harm: "6ES7 307-1BA00-0AA0 X" still gives 0x00141000. An input shorter than the row's
        // number cannot equal it, and substr from position 0 does not throw even for an empty
        // input.
        if (orderNumber.substr(0, row.ucSerNum.size()) == row.ucSerNum)
            return row.ulHWCode;
    }
    // Reached only if the table has no row with an empty order number, for instance once all its
    // rows are filled; the result for a number not found is then still 0.
    return 0;
}

} // namespace tarlon::tessik
