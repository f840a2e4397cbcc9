#pragma once

// Ids of the messages of the S7 listings, checks and compiler; their wording
// lives in the language packs (strings-stl7.txt).

#include <cstdint>

namespace tarlon::stl {

enum S7MessageId : uint32_t {
    MsgUnknownS7Type = 5227, // an interface entry of an unknown data type %1: list it anyway?
    MsgBracketsOpen = 5535, // a bracket is still open at the end of a network
    MsgNoBlockEnd = 5536, // the block does not end with a block end
    MsgCallParamIncomplete = 5537, // a block parameter has no actual operand
    MsgFbParamIncomplete = 5550, // an FB parameter declaration is incomplete
    MsgDuplicateLabel = 5551, // the jump label is used by another line
    MsgCallDoesNotCompile = 5555, // in %1, line %2: the call does not compile, its statement %3 does not assemble
    MsgLabelNotFound = 5552, // the jump label %1 does not exist
    MsgJumpTooFar = 5553, // the jump target lies beyond -128..127 words
    MsgLabelStatement = 5560, // the statement does not take the label or parameter
    MsgDuplicateLabelBlock = 5640, // the jump label %1 is defined twice
    MsgCommentTooLong = 5703, // the comments of the block pass the length of a comment block
};

} // namespace tarlon::stl
