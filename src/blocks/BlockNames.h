#pragma once

// The names under which blocks are shown and typed: the name of a block
// type, the printable name of a key (type name and three-digit number, or
// the 8-character name of a named block) and the reading of such a text
// back into a key; and the small tables that turn a type code into the
// index of the type-name lists and of the communication drivers.
//
// The type names come from two strings of the user-interface language pack:
// 20400 (the eleven PLC block types, for progress texts) and 20401 (the 48
// type prefixes), each a list separated by line feeds. Without a current
// language pack the German names are used.

#include "common/SharedTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tarlon {

// Scheme 0: the position in string 20400 (-1 for codes not in it); any
// other scheme: the position in string 20401 (-1 for codes not in it, among
// them 32 and 0). Type 100 is 34 in S7 mode and 33 in S5 mode.
int BlockTypeIndex(int type, int scheme, bool s7Mode);
int BlockTypeIndex(int type, int scheme);

// The entry of string 20401 for the type; empty for codes without one.
std::string BlockTypeName(int type);
std::string BlockTypeName(int type, bool s7Mode);
// The entry of string 20400 for a PLC block type; empty for other codes.
std::string PlcBlockTypeName(int type);

// The block-type index the drivers take: DB 0, SB 1, PB 2, FB 3, OB 4,
// FX 5, DX 6; the S7 types FC 5, SDB 1, SFC 2, SFB 6; 255 for every other
// code.
uint8_t BlockTypeSlot(int type);

// The printable name of a key into a buffer of outSize bytes (at least 11
// for every name): type 32 gives the 8 name characters blank-padded; every
// other type its type name, three blanks, and from the sixth character on
// the number ("%03u", or "%3u" with padded set), so that numbers up to 999
// give 8 characters and S7 numbers from 1000 on 9 or 10. The text is cut to
// fit the buffer; the buffer always ends with a zero.
char* FormatBlockName(const BlockKey& key, char* out, size_t outSize, bool padded);
std::string FormatBlockName(const BlockKey& key, bool padded = false);

// The formatted name as the 9-byte name field of a key holds it: numbers
// from 1000 on, which make the text longer than 8 characters, close up the
// blanks between type name and number (down to none) before anything is
// cut, so the field still names the block.
void SetFormattedKeyName(BlockKey& key);

// Any number in S7 mode; 0..255 in S5 mode.
bool IsValidBlockNumber(int number, bool s7Mode);
bool IsValidBlockNumber(int number);

// Reads a block name typed by the user (at most 255 characters; blanks and
// letter case do not matter) into type and number, or the name of a named
// object after its one-character prefix. 1 when the text names a block
// with an acceptable number; 0 otherwise. A text that begins with no type
// prefix leaves the key untouched.
int ParseBlockName(std::string_view text, BlockKey& key, bool s7Mode);
int ParseBlockName(std::string_view text, BlockKey& key);

} // namespace tarlon
