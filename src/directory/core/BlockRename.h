#pragma once

// Opening or creating a block by its typed name, and renaming a block with
// its companion blocks (comment block and pre-header).

#include "common/SharedTypes.h"

#include <string>

namespace tarlon::directory {

class ProgramDoc;

namespace cmd {
inline constexpr int kOpenByName = 15029;
inline constexpr int kRenameBlock = 15032;
inline constexpr int kDeleteBlocks = 15028;
} // namespace cmd

namespace msg {
inline constexpr int32_t kNotABlockName = 5526;
inline constexpr int32_t kTypeNotHere = 5595;
inline constexpr int32_t kCompanionOpen = 5638;
inline constexpr int32_t kBlockOpenQuestion = 5030;
inline constexpr int32_t kRenameOtherType = 5541;
inline constexpr int32_t kRenameExists = 5542;
inline constexpr int32_t kPlcDeleteRefused = 5557;
} // namespace msg

// The block-name dialog: false for Cancel; the text is preset with the
// current row's name.
class BlockNameQuestion
{
public:
    virtual ~BlockNameQuestion() = default;
    virtual bool ask(std::string& text) = 0;
};

// The rename dialog: false for Cancel; the text is preset with the old
// name, the box with "Umbenennen mit Kommentar".
class RenameQuestion
{
public:
    virtual ~RenameQuestion() = default;
    virtual bool ask(std::string& text, bool& withCompanions) = 0;
};

// Opens the named block, or creates it when the program lacks it. Modes 0
// and 1 ask before an existing block is opened (Yes opens it, No makes it
// new, Cancel ends); any other mode opens it without asking. Nothing
// happens while the access lock of programs holds, whoever calls. True
// when a block was opened or created.
bool OpenBlockByName(ProgramDoc& document, int mode, const BlockKey* current, BlockNameQuestion& question);

// Moves the comment block and the pre-header of the old key to the new one.
void MoveCompanionBlocks(ProgramDoc& document, const BlockKey& oldKey, const BlockKey& newKey);

// Renames the block of key (in the PLC too for an online program: the
// block is copied under its new name, then the old one deleted).
// withCompanions is "Umbenennen mit Kommentar", taken from the dialog.
bool RenameBlock(ProgramDoc& document, const BlockKey& key, RenameQuestion& question, bool& withCompanions);

// The same without the dialog, for the project-control add-on: the block
// of key gets the number and name of newKey (an online program holds the
// connection meanwhile). False when the block or its data is missing, or
// the connection is busy.
bool RenameBlockTo(ProgramDoc& document, const BlockKey& key, const BlockKey& newKey, bool withCompanions);

} // namespace tarlon::directory
