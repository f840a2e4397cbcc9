#pragma once

// Block-type codes: one byte in every BlockKey and Block. The S5 codes are
// the type identifiers of the S5 block header; the S7 block types, the
// companions that document a block (its pre-header and its comment block),
// named text objects and a few further stored types have codes of their own
// in the same byte.
//
// The tests that depend on the mode count the S7 codes only in S7 mode. Each
// takes the mode explicitly, or from the installed application context.

#include "common/SharedTypes.h"

#include <cstdint>

namespace tarlon {

namespace BlockType {
inline constexpr uint8_t None = 0; // a list whose code is still to be read from a file
inline constexpr uint8_t DB = 1;
inline constexpr uint8_t SB = 2;
inline constexpr uint8_t PB = 4;
inline constexpr uint8_t FX = 5;
inline constexpr uint8_t FB = 8;
inline constexpr uint8_t DX = 12;
inline constexpr uint8_t OB = 16;
inline constexpr uint8_t Named = 32; // a text named by 8 characters (documentation files among them)
inline constexpr uint8_t Further = 100; // a further stored type; its name differs by mode
inline constexpr uint8_t FC = 244;
inline constexpr uint8_t SDB = 247;
inline constexpr uint8_t SFC = 250;
inline constexpr uint8_t SFB = 253;

// Pre-headers.
inline constexpr uint8_t DBPreHeader = 6;
inline constexpr uint8_t FXPreHeader = 10;
inline constexpr uint8_t FBPreHeader = 13;
inline constexpr uint8_t DXPreHeader = 17;
inline constexpr uint8_t OBPreHeader = 243;
inline constexpr uint8_t FCPreHeader = 245;
inline constexpr uint8_t SDBPreHeader = 248;
inline constexpr uint8_t SFCPreHeader = 252;
inline constexpr uint8_t SFBPreHeader = 255;

// Comment blocks.
inline constexpr uint8_t SBComment = 33;
inline constexpr uint8_t PBComment = 49;
inline constexpr uint8_t FBComment = 65;
inline constexpr uint8_t OBComment = 81;
inline constexpr uint8_t FXComment = 90;
inline constexpr uint8_t DBComment = 91;
inline constexpr uint8_t DXComment = 92;
inline constexpr uint8_t FCComment = 246;
inline constexpr uint8_t SDBComment = 249;
inline constexpr uint8_t SFCComment = 251;
inline constexpr uint8_t SFBComment = 254;
} // namespace BlockType

bool IsS7BlockType(int type, bool s7Mode);
bool IsS7CommentType(int type, bool s7Mode);
bool IsS7PreHeaderType(int type, bool s7Mode);
bool IsPlcBlockType(int type, bool s7Mode);
bool IsCodeBlockType(int type, bool s7Mode);
bool IsCommentBlockType(int type, bool s7Mode);
bool IsPreHeaderBlockType(int type, bool s7Mode);
int PreHeaderTypeOf(int type, bool s7Mode);

// The same with the mode of the installed application context.
bool IsS7BlockType(int type);
bool IsS7CommentType(int type);
bool IsS7PreHeaderType(int type);
bool IsPlcBlockType(int type);
bool IsCodeBlockType(int type);
bool IsCommentBlockType(int type);
bool IsPreHeaderBlockType(int type);
int PreHeaderTypeOf(int type);

bool IsNamedBlockType(int type);

// How the images of a type code are kept: the header they carry and the
// entry form of their type area in a program file. Blocks carry the S5 or
// MC7 block header, pre-headers and comments their short headers, system
// data blocks and named objects none; named objects have 19-byte entries,
// comments the comment form of the 15-byte entries, all others the block
// form. None: a code the store does not keep.
enum class StoredKind { None, Block, PreHeader, Comment, SystemData, Named };
StoredKind StoredKindOf(int type);
// The comment type of a block type; a comment type maps to itself; 0 for
// every other code.
int CommentTypeOf(int type);
// The block type a companion belongs to; 0 for every other code.
int BaseTypeOf(int type);
// 32 for the eleven PLC block types in either mode, 0 otherwise.
int DocFileTypeOf(int type);

// The key of a PLC block's documentation file: a named key whose name is
// built from the type and number ("FBDO.007"). Numbers above 999 do not fit
// the dotted form in 8 characters; they are written "FBDO1234" and, from
// 10000 on, "FBD12345", which keep every name of a type distinct. 0 for a
// type without documentation file (the out key then holds the copy with
// type 32).
int MakeDocFileKey(const BlockKey& key, BlockKey& out);

} // namespace tarlon
