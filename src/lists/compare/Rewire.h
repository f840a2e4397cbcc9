#pragma once

// Operand rewiring: the selected code blocks of a program listed as
// statement lines, operands replaced by a table of up to 12 pairs of old
// and new operand texts, each changed line checked and applied as the
// editor applies it, and each changed block checked as a whole and compiled
// into the target program. Every replacement goes to the run's log.

#include "common/SharedTypes.h"
#include "stl/TextLine.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarlon {
class CS5Doc;
}

namespace tarlon::compare {

inline constexpr size_t kRewirePairs = 12;

// Texts of the rewiring (language packs, "strings-compare.txt").
namespace rewire_text {
inline constexpr int32_t kDataBlocksSkipped = 5097;
inline constexpr int32_t kRunning = 5105;
inline constexpr int32_t kInvalidOperand = 5211;
inline constexpr int32_t kLineRefused = 5687;
inline constexpr int32_t kRefusedLine = 15202;
inline constexpr int32_t kBlockCount = 15203; // %u
inline constexpr int32_t kBlock = 15204; // %s
inline constexpr int32_t kNotListed = 15207; // %s
inline constexpr int32_t kTotal = 15208; // %u
inline constexpr int32_t kNetwork = 15209; // %u
inline constexpr int32_t kReplacement = 15217; // %u line, %s old, %s new
inline constexpr int32_t kListedLine = 15220; // %s
inline constexpr int32_t kChangedLine = 15221; // %s
inline constexpr int32_t kTableHead = 15222;
inline constexpr int32_t kOldOperand = 15223; // %s
inline constexpr int32_t kNewOperand = 15224; // %s
inline constexpr int32_t kLogTitle = 20237;
} // namespace rewire_text

struct RewireTable
{
    std::array<std::string, kRewirePairs> oldOperands;
    std::array<std::string, kRewirePairs> newOperands;
};

// One replacement: network (0 before the first network header), the
// line's 1-based position, the pair's texts.
struct RewireRecord
{
    uint16_t network = 0;
    uint16_t line = 0;
    std::string oldText;
    std::string newText;
};

// The log of the last run, line by line; the log window takes the lines.
std::vector<std::string>& RewireLog();
std::vector<std::string> TakeRewireLog();

// The table as the run uses it: blanks removed, upper case, block operands
// (FB, FX) emptied; the pairs that are left are logged.
void PrepareRewireOperands(RewireTable& table);

// Replaces operands in the lines of one block: per line at most one
// replacement, the first pair in table order that matches. The number of
// replacements, or -1 when a changed line failed its check (logged).
int RewireLines(CS5Doc& document, const BlockKey& key, stl::LineList& lines, const RewireTable& table,
    std::vector<RewireRecord>& records);

// The table variant over the selected blocks of the source, into the
// target: a program file's document (possibly the source itself), or the
// PLC or the emulator. The overwrite question comes before a block the
// target holds is replaced (Cancel ends the run, No leaves the block out).
// 1 when the run came to its end (a Cancel too), 0 when it stopped on a
// refused line or block, a busy or failed connection; a program file's
// blocks are then as they were before the run.
int RewireProgram(CS5Doc& source, CS5Doc& target, RewireTable& table);

// The rules of the operand dialog: 12 old and 12 new texts, each checked
// as a symbol table's operand when its edit is left.
class RewireDialogCore
{
public:
    // The texts of the last run.
    RewireDialogCore();
    // Stores the texts for the next run (after Cancel too).
    ~RewireDialogCore();
    RewireDialogCore(const RewireDialogCore&) = delete;
    RewireDialogCore& operator=(const RewireDialogCore&) = delete;

    RewireTable table;
    // An empty text passes; otherwise the symbol table's operand check.
    static bool isValidOperand(const std::string& text);
    // Edits in the order old 1, new 1, old 2, ...: index 2 i old i + 1,
    // 2 i + 1 new i + 1.
    std::string& text(size_t index) { return index % 2 ? table.newOperands[index / 2] : table.oldOperands[index / 2]; }
    // OK: the first text that does not pass, none when all pass.
    std::optional<size_t> firstRefused();
    void clearAll();
};

} // namespace tarlon::compare
