#pragma once

// The operand identifiers of the two mnemonic languages (German: E, A, M,
// Z ...; international: I, Q, F, C ...) and the change of an operand from
// one to the other, as the symbol table's conversion and the demo's symbol
// file for the international mnemonics make it.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarlon::symbols {

// The identifier pairs of two '|'-separated lists of the same length (the
// language packs' texts 21207 and 21208), up to the first pair with an
// empty side.
using MnemonicPairs = std::vector<std::pair<std::string, std::string>>;
MnemonicPairs MnemonicPairsOf(std::string_view from, std::string_view to);

// An operand field with its identifier (its letters from the first
// non-blank on) changed by the pairs, trailing blanks cut and padded to the
// width again; none when the identifier is in no pair or the result does
// not fit the width. The identifier is compared whole: "E" never changes
// the "E" of "EB".
std::optional<std::string> ConvertOperandMnemonic(std::string_view field, const MnemonicPairs& pairs, size_t width);

} // namespace tarlon::symbols
