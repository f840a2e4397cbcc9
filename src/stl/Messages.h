#pragma once

// Ids of the messages and status texts that the statement engine shows;
// their wording lives in the language packs (strings-stl.txt).

#include <cstdint>

namespace tarlon::stl {

enum MessageId : uint32_t {
    MsgListingFailed = 5510, // caller's message for listing status 1
    MsgMissingBlocks = 5533, // called blocks that the program lacks: %1
    MsgBlockTooLong = 5636, // the block's image passes the lengths a block can have
    MsgUnknownStatement = 5610,
    MsgOperandUnreadable = 5611,
    MsgOperandRange = 5612,
    MsgStatementIncomplete = 5616,
    MsgCopyFromLibrary = 5659, // copy block %1 from the default library?
    MsgUndecodableCode = 5712, // caller's message for listing status 5
    // Statement and FB lines.
    MsgCallParamOperand = 5606, // the actual operand does not suit the formal parameter
    MsgParamUse = 5615, // a bad parameter name, an unknown label or parameter use
    MsgFbOnlyStatement = 5538, // the statement is allowed in function blocks only
    MsgTooManyParams = 5589, // an FB has at most 40 parameters
    TxtSearching = 15188, // status text while a line list is searched
    TxtUpdatingCalls = 5021, // status text while a block is listed for the call update, with its name
    MsgCallsUpdated = 5161, // the calls of the FB are updated
    MsgLastCommentLost = 5155, // the last comment of the network is lost: go on?
    MsgDeleteUndecodable = 5722, // delete the undecodable word at %1?
    // Comment block lines.
    MsgLineNumberUnreadable = 5624,
    MsgSectionNumberUnreadable = 5625,
    MsgLineNumberOutOfOrder = 5626, // the number must lie between its neighbours'
    MsgSectionNumberOutOfOrder = 5627,
    // Data blocks.
    MsgLibraryNumber = 5607, // the library number is not a number 0..99999
    MsgDbFormat = 5608, // unknown data format
    MsgDbValue = 5609, // the value does not fit the data format
    MsgDbCommentTooLong = 5651, // the comment part of the data block is too long
    TxtChooseDbFormat = 5119, // status text while the format of a block is chosen, with its name
    MsgSymbolDoesNotFit = 5613, // the operand of the typed symbol does not fit the operation
    MsgSymbolUnknown = 5614, // the typed symbol is not in the symbol table
    MsgNotAnOperand = 5628, // the symbol editor's operand is no operand
    MsgOperandAsSymbol = 5170, // lines with an operand and no symbol: take the operand as symbol?
    TxtSearchingDuplicates = 5181, // progress, with the percentage done
    TxtSortingSymbols = 5186, // progress, with the percentage done
};

} // namespace tarlon::stl
