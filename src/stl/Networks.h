#pragma once

// Networks of a statement list: header lines in front of every network
// (behind each network-end statement), network numbers and bracket depths
// of every line, and the marks the graphic editors read when they turn a
// network into a ladder or function block diagram.

#include "stl/TextLine.h"

#include "common/SharedTypes.h"

namespace tarlon::stl {

class BlockSource;

// In the graphic editors the context's classifier
// (EngineHooks::classifier, installed by the graphic model) writes the
// graphic element class of every statement line; without one the classes
// stay as the instruction table gave them.

// Headers, numbers and depths after a block was decoded; base type 12 FB,
// 19 OB, 24 PB, 29 SB, 35 and 41 for S7 statement lists. 1 done.
int SplitIntoNetworks(int baseType, LineList& list);
// Renumbers an edited list; with a line given, a network header is inserted
// behind it. 1 done.
int NumberNetworks(TextLine* headerAfter, LineList& list);
// Depths and marks before the graphic model loads a network, for the
// diagram the engine's editor mode names or for LAD (lad) or FBD. 1 done.
int PrepareNetworkForGraphic(LineList& list);
int PrepareNetworkForGraphic(LineList& list, bool lad);

// BLD 131 in an S5 network: the network is written to be read as a
// statement list (the programming package marks networks that way); the
// graphic editors leave it there. BLD 130, the blank line of the statement
// list, marks nothing but is kept as written.
bool IsStatementListMark(const TextLine& line);

// Keeps the network numbers in step after a network was inserted behind, or
// removed at, the line at a position of the list of the block `key`. The
// block's documentation file, when it has one, is shifted by the program
// (BlockSource::shiftDocumentationNetworks).
void ShiftDocNetworksAfterInsert(LineList& list, LinePos position, BlockSource* document, const BlockKey& key);
void ShiftDocNetworksAfterDelete(LineList& list, LinePos position, BlockSource* document, const BlockKey& key);

} // namespace tarlon::stl
