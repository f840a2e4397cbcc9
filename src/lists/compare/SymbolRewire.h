#pragma once

// Rewiring by a second symbol file: the statements that show a symbol keep
// it, and its operand becomes the one the new symbol file gives it. A
// symbol whose new operand does not fit its statement is listed at the head
// of the log and its statements stay; a symbol the new file lacks stops the
// run.

#include "lists/compare/Rewire.h"

#include <optional>
#include <string>

namespace tarlon::compare {

namespace rewire_text {
inline constexpr int32_t kSourceSymbolsCaption = 15205;
inline constexpr int32_t kUnresolvedHead = 15206;
inline constexpr int32_t kUnresolvedOld = 15210; // %s operand, %d index
inline constexpr int32_t kUnresolvedNew = 15211; // %s operand, %d index
inline constexpr int32_t kSourcePath = 15212;
inline constexpr int32_t kTargetPath = 15213;
inline constexpr int32_t kUnresolvedSymbol = 15214;
inline constexpr int32_t kSourceSymbols = 15215;
inline constexpr int32_t kNewSymbols = 15216;
inline constexpr int32_t kNewSymbolsCaption = 15218;
inline constexpr int32_t kNotSymbolFile = 5539;
} // namespace rewire_text

// The symbol file choices of the run.
class SymbolRewireHost
{
public:
    virtual ~SymbolRewireHost() = default;
    // The file dialog for a symbol file with the caption's text; the
    // symbol-file name of the chosen path, none when cancelled.
    virtual std::optional<std::string> chooseSymbolFile(int32_t caption) = 0;
};

// 1 when the run came to its end (a Cancel too); 0 when a choice was
// cancelled, a symbol file could not be read or the run stopped on a
// refused line or block (the target's blocks then as they were).
int RewireProgramWithSymbols(CS5Doc& source, CS5Doc& target, SymbolRewireHost& host);

} // namespace tarlon::compare
