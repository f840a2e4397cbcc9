/*
 * Sorts one-byte block-type codes into classes and maps a PLC block type to its comment, its
 * pre-header and its documentation key. The mappings search one table, kRelations, while the class
 * tests are switches that accept the S5 codes themselves and pass the rest to the S7 tests.
 * Functions with a mode argument depend on their arguments alone; their one-argument overloads
 * fetch the mode from the application context and forward. Type arguments are cut to their low
 * byte, so 257 counts as 1, a DB.
 */
#include "blocks/BlockTypes.h"

#include "blocks/AppContext.h"

#include <charconv>
#include <cstring>

namespace tarlon {

namespace {

bool s7Mode()
{
    return appContext().IsS7Mode();
}

// A PLC block type with its companions and the prefix of its documentation
// file name.
struct TypeRelation
{
    uint8_t type;
    uint8_t comment;
    uint8_t preHeader; // 0: none; OB's pre-header exists in S7 mode only
    const char* docPrefix;
};

// Each prefix needs at least four characters, because MakeDocFileKey copies exactly four. The
// first three must differ between rows, since five-digit numbers overwrite the fourth.
constexpr TypeRelation kRelations[] = {
    { BlockType::DB, BlockType::DBComment, BlockType::DBPreHeader, "DBDO" },
    { BlockType::SB, BlockType::SBComment, 0, "SBDO" },
    { BlockType::PB, BlockType::PBComment, 0, "PBDO" },
    { BlockType::FX, BlockType::FXComment, BlockType::FXPreHeader, "FXDO" },
    { BlockType::FB, BlockType::FBComment, BlockType::FBPreHeader, "FBDO" },
    { BlockType::DX, BlockType::DXComment, BlockType::DXPreHeader, "DXDO" },
    { BlockType::OB, BlockType::OBComment, BlockType::OBPreHeader, "OBDO" },
    { BlockType::FC, BlockType::FCComment, BlockType::FCPreHeader, "FCDO" },
    { BlockType::SDB, BlockType::SDBComment, BlockType::SDBPreHeader, "SDDO" },
    { BlockType::SFC, BlockType::SFCComment, BlockType::SFCPreHeader, "SCDO" },
    { BlockType::SFB, BlockType::SFBComment, BlockType::SFBPreHeader, "SFDO" },
};

// The pointer refers to the static table and stays valid; callers must handle null, which
// companion codes such as 65 also give.
const TypeRelation* relationOf(int type)
{
    for (const TypeRelation& r : kRelations)
        if (r.type == uint8_t(type))
            return &r;
    return nullptr;
}

} // namespace

bool IsS7BlockType(int type, bool s7)
{
    const uint8_t t = uint8_t(type);
    return s7 && (t == BlockType::FC || t == BlockType::SDB || t == BlockType::SFC || t == BlockType::SFB);
}

bool IsS7CommentType(int type, bool s7)
{
    const uint8_t t = uint8_t(type);
    return s7
        && (t == BlockType::FCComment || t == BlockType::SDBComment || t == BlockType::SFCComment
            || t == BlockType::SFBComment);
}

// OB is listed here although OB itself is a block type in both modes: code 243 counts as a
// pre-header in S7 mode only.
bool IsS7PreHeaderType(int type, bool s7)
{
    const uint8_t t = uint8_t(type);
    return s7
        && (t == BlockType::OBPreHeader || t == BlockType::FCPreHeader || t == BlockType::SDBPreHeader
            || t == BlockType::SFCPreHeader || t == BlockType::SFBPreHeader);
}

bool IsPlcBlockType(int type, bool s7)
{
    switch (uint8_t(type)) {
    case BlockType::DB:
    case BlockType::SB:
    case BlockType::PB:
    case BlockType::FX:
    case BlockType::FB:
    case BlockType::DX:
    case BlockType::OB:
        return true;
    default:
        return IsS7BlockType(type, s7);
    }
}

// Differs from IsPlcBlockType only in leaving out DB and DX.
bool IsCodeBlockType(int type, bool s7)
{
    switch (uint8_t(type)) {
    case BlockType::SB:
    case BlockType::PB:
    case BlockType::FX:
    case BlockType::FB:
    case BlockType::OB:
        return true;
    default:
        return IsS7BlockType(type, s7);
    }
}

bool IsCommentBlockType(int type, bool s7)
{
    switch (uint8_t(type)) {
    // Named objects count as comments here in both modes, so a caller that must tell them apart
    // has to test for Named first.
    case BlockType::Named:
    case BlockType::SBComment:
    case BlockType::PBComment:
    case BlockType::FBComment:
    case BlockType::OBComment:
    case BlockType::FXComment:
    case BlockType::DBComment:
    case BlockType::DXComment:
        return true;
    default:
        return IsS7CommentType(type, s7);
    }
}

bool IsPreHeaderBlockType(int type, bool s7)
{
    switch (uint8_t(type)) {
    case BlockType::DBPreHeader:
    case BlockType::FXPreHeader:
    case BlockType::FBPreHeader:
    case BlockType::DXPreHeader:
        return true;
    default:
        return IsS7PreHeaderType(type, s7);
    }
}

int PreHeaderTypeOf(int type, bool s7)
{
    const TypeRelation* r = relationOf(type);
    if (!r)
        return 0;
    if (r->type == BlockType::OB && !s7)
        return 0;
    // Still 0 for SB and PB, whose rows have no pre-header.
    return r->preHeader;
}

// The second argument selects the overload above, so this is no recursion. The mode is read anew
// on each call; code that needs one mode throughout a job passes it explicitly.
bool IsS7BlockType(int type)
{
    return IsS7BlockType(type, s7Mode());
}

bool IsS7CommentType(int type)
{
    return IsS7CommentType(type, s7Mode());
}

bool IsS7PreHeaderType(int type)
{
    return IsS7PreHeaderType(type, s7Mode());
}

bool IsPlcBlockType(int type)
{
    return IsPlcBlockType(type, s7Mode());
}

bool IsCodeBlockType(int type)
{
    return IsCodeBlockType(type, s7Mode());
}

bool IsCommentBlockType(int type)
{
    return IsCommentBlockType(type, s7Mode());
}

bool IsPreHeaderBlockType(int type)
{
    return IsPreHeaderBlockType(type, s7Mode());
}

int PreHeaderTypeOf(int type)
{
    return PreHeaderTypeOf(type, s7Mode());
}

// Takes no mode: a code is classified alike in S5 and S7 mode. For example 243 passes the switch
// and is found as a pre-header below, 33 as a comment, and 0 ends as None.
StoredKind StoredKindOf(int type)
{
    const uint8_t t = uint8_t(type);
    switch (t) {
    case BlockType::DB:
    case BlockType::SB:
    case BlockType::PB:
    case BlockType::FX:
    case BlockType::FB:
    case BlockType::DX:
    case BlockType::OB:
    case BlockType::Further:
    case BlockType::FC:
    case BlockType::SFC:
    case BlockType::SFB:
        return StoredKind::Block;
    case BlockType::SDB:
        return StoredKind::SystemData;
    case BlockType::Named:
        return StoredKind::Named;
    case 242:
        return StoredKind::PreHeader;
    default:
        break;
    }
    if (t >= 225 && t <= 237)
        return StoredKind::PreHeader;
    // The companions of the PLC block types, in either mode.
    if (IsPreHeaderBlockType(t, true))
        return StoredKind::PreHeader;
    // Named would pass this test too, but the switch has already returned for it.
    if (IsCommentBlockType(t, true))
        return StoredKind::Comment;
    return StoredKind::None;
}

bool IsNamedBlockType(int type)
{
    return uint8_t(type) == BlockType::Named;
}

int CommentTypeOf(int type)
{
    if (const TypeRelation* r = relationOf(type))
        return r->comment;
    // Block and comment codes do not overlap, so the order of the two searches is free: 8 gives
    // 65, and 65 gives 65 again.
    for (const TypeRelation& r : kRelations)
        if (r.comment == uint8_t(type))
            return r.comment;
    return 0;
}

int BaseTypeOf(int type)
{
    const uint8_t t = uint8_t(type);
    // Without this test 0 would match the empty pre-header of the SB row and return 2.
    if (t == 0)
        return 0;
    for (const TypeRelation& r : kRelations) {
        if (r.comment == t)
            return r.type;
        // OB's pre-header (243) has no base type: the documentation groups
        // list it on its own.
        if (r.preHeader == t && r.type != BlockType::OB)
            return r.type;
    }
    return 0;
}

int DocFileTypeOf(int type)
{
    return relationOf(type) ? BlockType::Named : 0;
}

int MakeDocFileKey(const BlockKey& key, BlockKey& out)
{
    // key and out must be separate objects, because out.type is overwritten before key.type is
    // read.
    out = key;
    out.type = BlockType::Named;
    const TypeRelation* r = relationOf(key.type);
    if (!r)
        return 0;
    char name[9] = {};
    char digits[6];
    auto result = std::to_chars(digits, digits + sizeof digits, unsigned(key.number));
    // to_chars writes no terminator, so the length comes from its end pointer.
    const size_t count = size_t(result.ptr - digits);
    std::memcpy(name, r->docPrefix, 4);
    if (count <= 3) {
        // Right-aligns the digits over three zeros: for 7, count is 1 and the digit lands at index
        // 7, giving ".007".
        name[4] = '.';
        std::memset(name + 5, '0', 3);
        std::memcpy(name + 8 - count, digits, count);
    } else if (count == 4) {
        std::memcpy(name + 4, digits, 4);
    } else {
        // Starts one place earlier and replaces the prefix's last letter, so 12345 turns "FBDO"
        // into "FBD12345".
        std::memcpy(name + 3, digits, 5);
    }
    // The size comes from the destination, so out.name must not grow beyond the 9 bytes of name.
    std::memcpy(out.name, name, sizeof out.name);
    return 1;
}

} // namespace tarlon
