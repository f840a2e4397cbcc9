/*
 * Each entry point switches on key.type and on the engine's s7Mode setting, and hands the work to
 * a built-in function or to a hook registered for a block kind. A null list or a result of 0 comes
 * back when no path handles the type. The two functions that make line lists share the status kept
 * in the engine and reset it on entry, while compiling leaves it alone. A block type added to one
 * of the three switches has to be considered in the other two as well.
 */
#include "stl/FrontDoor.h"

#include "stl/BlockSource.h"
#include "stl/Compiler.h"
#include "stl/Engine.h"
#include "stl/FbListing.h"
#include "stl/S5DataBlocks.h"
#include "stl/TextBlocks.h"

namespace tarlon::stl {

namespace {

const BlockKindHooks& kind(BlockKind k)
{
    return engine().hooks.blockKind(k);
}

bool isCommentType(uint8_t t)
{
    return IsCommentBlockType(t);
}

LineListPtr viaKind(BlockKind k, BlockKey& key, BlockSource* document, bool withoutComments)
{
    // The hook is tested first because an unset one cannot be called. It receives the caller's key
    // by non-const reference, so it can change it.
    return kind(k).listing ? kind(k).listing(key, document, withoutComments) : nullptr;
}

LineListPtr skeletonOf(BlockKind k, BlockKey& key, BlockSource* document)
{
    return kind(k).skeleton ? kind(k).skeleton(key, document) : nullptr;
}

int compileVia(BlockKind k, LineList& list, BlockSource* document, const BlockKey& key)
{
    return kind(k).compiler ? kind(k).compiler(list, document, key) : 0;
}

// Moves line types 15 to 19 up into the group of the block type: type 4 gives 20 to 24, type 2
// gives 25 to 29. A line of type 17 thus becomes 22 or 27; line types outside 15 to 19 stay as
// they are.
void renameToGroup(LineList& list, uint8_t type)
{
    const int offset = type == 4 ? 5 : type == 2 ? 10 : 0;
    if (offset == 0)
        return;
    for (TextLine& line : list)
        if (line.lineType >= 15 && line.lineType <= 19)
            line.lineType += offset;
}

} // namespace

int GetListingStatus()
{
    return engine().listingStatus;
}

void SetListingStatus(int status)
{
    engine().listingStatus = status;
}

LineListPtr BlockToLines(BlockKey& key, BlockSource* document, bool withoutComments)
{
    // Reset before anything can fail, so that a status from an earlier listing is not taken for
    // this one. Null with status 0 is therefore possible, for instance for an unlisted type.
    SetListingStatus(0);
    const bool s7 = engine().settings.s7Mode;
    switch (key.type) {
    case 1: case 12: case 247:
        if (!s7)
            return S5DbToLines(key, document, withoutComments);
        return viaKind(BlockKind::S7Data, key, document, withoutComments);
    case 2: return SbBlockToLines(key, document, withoutComments);
    case 4: return PbBlockToLines(key, document, withoutComments);
    case 5: case 8: case 244: case 250: case 253:
        if (s7)
            return viaKind(BlockKind::S7Block, key, document, withoutComments);
        // Of this group only types 5 and 8 have an S5 listing; 244, 250 and 253 give null outside
        // S7 mode.
        return key.type == 5 || key.type == 8 ? FbBlockToLines(key, document, withoutComments) : nullptr;
    case 16:
        if (s7)
            return viaKind(BlockKind::S7Block, key, document, withoutComments);
        return CodeBlockToLines(key, document, withoutComments);
    case 32: return NamedBlockToLines(key, document, withoutComments);
    default:
        // Comment block types are recognised by a predicate instead of case labels, so they are
        // tested only after the explicit types have been ruled out.
        if (isCommentType(key.type))
            return CommentBlockToLines(key, document, withoutComments);
        return nullptr;
    }
}

LineListPtr NewBlockToLines(BlockKey& key, BlockSource* document)
{
    SetListingStatus(0);
    const bool s7 = engine().settings.s7Mode;
    // A block found in the default program is listed from there in place of an empty skeleton. If
    // that listing yields nothing, control falls through to the skeleton below.
    if (document && document->defaultProgramHas(key)) {
        // The lookup object must be a named local: it has to live through the listing call, and it
        // ends with this block, before a skeleton is built.
        DefaultProgramLookup lookup(document);
        LineListPtr list = s7 ? viaKind(BlockKind::S7Block, key, document, false) : BlockToLines(key, document, false);
        if (list)
            return list;
    }
    switch (key.type) {
    case 1: case 12: case 247:
        if (!s7)
            return key.type == 247 ? nullptr : NewS5DbLines(key, document);
        return skeletonOf(BlockKind::S7Block, key, document);
    case 5: case 8: case 244: case 250: case 253:
        if (s7)
            return skeletonOf(BlockKind::S7Block, key, document);
        return key.type == 5 || key.type == 8 ? NewFbLines(key, document) : nullptr;
    case 16:
        if (s7)
            return skeletonOf(BlockKind::S7Block, key, document);
        return NewCodeBlockLines(key, document);
    case 2: case 4: {
        // Types 2 and 4 start from the same skeleton as type 16, and only the line types are
        // shifted afterwards. The list may be null, hence the test before it is dereferenced.
        LineListPtr list = NewCodeBlockLines(key, document);
        if (list)
            renameToGroup(*list, key.type);
        return list;
    }
    case 32: return NewNamedBlockLines(key, document);
    default:
        if (isCommentType(key.type))
            return NewCommentBlockLines(key, document);
        return nullptr;
    }
}

int LinesToBlock(LineList& list, BlockSource* document, const BlockKey& key)
{
    const bool s7 = engine().settings.s7Mode;
    switch (key.type) {
    case 1: case 12: case 247:
        if (!s7)
            return LinesToDbBlock(list, document, key);
        return compileVia(BlockKind::S7Block, list, document, key);
    case 2: case 4: case 16:
        // The mode decides here for types 2 and 4 too, although BlockToLines lists them the same
        // way in both modes.
        return s7 ? compileVia(BlockKind::S7Block, list, document, key) : LinesToCodeBlock(list, document, key);
    case 5: case 8: case 244: case 250: case 253:
        if (s7)
            return compileVia(BlockKind::S7Block, list, document, key);
        return key.type == 5 || key.type == 8 ? LinesToFbBlock(list, document, key) : 0;
    case 32: return LinesToNamedBlock(list, document, key);
    default:
        if (isCommentType(key.type))
            return LinesToCommentBlock(list, document, key);
        return 0;
    }
}

} // namespace tarlon::stl
