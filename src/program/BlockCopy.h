#pragma once

// Copying blocks between programs: one block with its comment block and
// pre-header between program files, one block into a PLC, and the transfer
// of every selected block of one program document into another, with the
// overwrite question and a new name per block when asked.
//
// The results of the single copies are the answers of the overwrite
// question: 1 copied without a question, 15069 Yes, 15017 Yes to all (no
// further questions), 15088 No (this block not copied), 2 Cancel or a
// failure (the whole job stops).

#include "common/SharedTypes.h"

#include <string>
#include <vector>

namespace tarlon {
class CS5Doc;
class ProgramDocument;
class ProgramFile;
}

namespace tarlon::directory {

class ProgramDoc;

namespace copy {
inline constexpr int kCopied = 1;
inline constexpr int kStop = 2;
inline constexpr int kYesToAll = 15017;
inline constexpr int kYes = 15069;
inline constexpr int kNo = 15088;
} // namespace copy

// The name a person reads in a message: "PB 1", a named block by its name.
std::string ShownBlockName(const BlockKey& key);

int CopyBlockWithCompanions(ProgramFile& source, ProgramFile& target, const BlockKey& sourceKey, BlockKey targetKey,
    int& yesToAll, bool withComment, bool withPreHeader, const ProgramDocument* targetDocument);

// Into a PLC: asks when the PLC holds the block, then downloads it.
int CopyBlock(ProgramFile& source, ProgramFile& target, const BlockKey& sourceKey, BlockKey targetKey, int& yesToAll,
    const ProgramDocument* targetDocument);

// One block of a program into the PLC ("AG"), as the block's editor asks:
// the PLC's program document (the open one, else one made for the job
// without a window) gets the block and its views show the block's type as
// changed. The connection is opened for the job when it is not open (and
// closed after it), the busy flag held meanwhile. False when nothing was
// transferred: a block type the PLC does not hold, a busy connection, a
// connection that could not be opened, a refused or failed download.
bool TransferBlockToPlc(CS5Doc& source, const BlockKey& key);

struct TransferOptions
{
    bool neverRename = false; // "NeverRename": every block keeps its name
    bool withComment = false; // "Uebertragen mit Kommentar"
    bool withPreHeader = false; // "Uebertragen mit Vorkopf"
};

// The name a selected block gets in the target program (the block dialog).
class TargetNameQuestion
{
public:
    virtual ~TargetNameQuestion() = default;
    enum class Answer { Cancel, Name, KeepAllNames };
    // name holds the block's name when asked and the typed name after Name.
    virtual Answer ask(const BlockKey& key, std::string& name) = 0;
};

// Copies every selected block of the source into the target in download
// order (only PLC types into an online target); a copied key loses its
// selection. 1 when any copy was attempted. Both documents are held open
// while the job runs. The names of the blocks copied go into copied.
int TransferSelectedBlocks(ProgramDoc& source, ProgramDoc& target, const TransferOptions& options,
    TargetNameQuestion* question, std::vector<std::string>* copied = nullptr);

} // namespace tarlon::directory
