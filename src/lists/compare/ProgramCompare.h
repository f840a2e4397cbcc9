#pragma once

// The comparison of two programs: every selected block of the source set
// against the block of the same type and number in the target, each found
// equal, different or missing, then the blocks the source lacks. The
// result keeps a copy of the compared target blocks (and the blocks they
// call), so that the details can be shown after the target was closed.

#include "lists/compare/CompareRecords.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarlon {
class CS5Doc;
}

namespace tarlon::compare {

struct CompareResult
{
    std::vector<CompareEntry> entries;
    // The compared target blocks, under the target's path.
    std::unique_ptr<CS5Doc> copy;
    std::string sourceTitle;
    std::string targetTitle;

    CompareResult();
    ~CompareResult();
    CompareResult(CompareResult&&) noexcept;
    CompareResult& operator=(CompareResult&&) noexcept;
};

// The comparison; none when it was abandoned (Esc in the text comparison,
// a cancelled data-block format).
std::optional<CompareResult> ComparePrograms(CS5Doc& source, CS5Doc& target, const CompareSettings& settings);

// The data-block format for the listings of a block in both programs: the
// pre-header block one of them has, or the preset, or the user's choice
// (false when cancelled). Sets the engine's format preset and source.
bool PrepareDataBlockFormat(
    CS5Doc& source, CS5Doc& target, const BlockKey& key, FormatSource& format, const CompareSettings& settings);

// The format preset and source of the data-block listings back to none.
void ResetDataBlockFormat();

// The caption form of a program's path: its file name, "AG", "SIMUL", or
// the title of a program without a path.
std::string ProgramTitle(const CS5Doc& program);

} // namespace tarlon::compare
