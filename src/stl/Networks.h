#pragma once

// Networks of a statement list: header lines in front of every network
// (behind each network-end statement), network numbers and bracket depths
// of every line, and the marks the graphic editors read when they turn a
// network into a ladder or function block diagram.

#include "stl/TextLine.h"

#include "common/SharedTypes.h"

namespace tarlon::stl {

class BlockSource;

// Writes the graphic element class of a statement line into its class
// field (the graphic model installs it); null leaves the classes as the
// instruction table gave them.
using StatementClassifier = void (*)(TextLine& line);
void SetStatementClassifier(StatementClassifier classifier);

// Headers, numbers and depths after a block was decoded; base type 12 FB,
// 19 OB, 24 PB, 29 SB, 35 and 41 for S7 statement lists. 1 done.
int SplitIntoNetworks(int baseType, LineList& list);
// Renumbers an edited list; with a line given, a network header is inserted
// behind it. 1 done.
int NumberNetworks(TextLine* headerAfter, LineList& list);
// Depths and marks before the graphic model loads a network. 1 done.
int PrepareNetworkForGraphic(LineList& list);

// Keeps the network numbers in step after a network was inserted behind, or
// removed at, the line at a position of the list of the block `key`. The
// block's documentation file, when it has one, is shifted by the installed
// shifter (the documentation lines own its format).
using DocumentationShifter = void (*)(BlockSource* document, const BlockKey& key, int network, int delta);
void SetDocumentationShifter(DocumentationShifter shifter);
void ShiftDocNetworksAfterInsert(LineList& list, LinePos position, BlockSource* document, const BlockKey& key);
void ShiftDocNetworksAfterDelete(LineList& list, LinePos position, BlockSource* document, const BlockKey& key);

} // namespace tarlon::stl
