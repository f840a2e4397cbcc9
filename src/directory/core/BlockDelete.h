#pragma once

// Deleting the selected blocks of a program: each after the delete
// question (or all after "all"), with its comment block and pre-header as
// the question's check boxes say; an online program deletes in the PLC.

#include "common/SharedTypes.h"

#include <cstdint>
#include <string>

namespace tarlon::directory {

class ProgramDoc;

struct DeleteOptions
{
    bool withComment = false; // "Loeschen mit Kommentar"
    bool withPreHeader = false; // "Loeschen mit Vorkopf"
    bool withCommentBlock = false; // "Loeschen mit Kommentarbaustein"
    bool useReferenceFile = false; // "Referenzdatei verwenden"
};

class DeleteQuestion
{
public:
    virtual ~DeleteQuestion() = default;
    enum class Answer { Cancel, Delete, DeleteAll };
    // The block's name (with "#" for a named object); the options are the
    // dialog's check boxes, kept whatever the answer.
    virtual Answer ask(const BlockKey& key, const std::string& name, DeleteOptions& options) = 0;
};

namespace msg {
inline constexpr int32_t kNothingSelected = 5110;
inline constexpr int32_t kSelectedBlockOpen = 5529;
} // namespace msg

// The block and, with the flags, its companions out of the program (and out
// of the PLC for an online program). False when the PLC refused.
bool DeleteBlockWithCompanions(ProgramDoc& document, const BlockKey& key, const DeleteOptions& options);

// The delete command: false when nothing was done (busy, nothing selected,
// no connection).
bool DeleteSelectedBlocks(ProgramDoc& document, DeleteOptions& options, DeleteQuestion& question);

} // namespace tarlon::directory
