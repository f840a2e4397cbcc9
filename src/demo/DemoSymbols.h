#pragma once

// The demo's symbol file in the mnemonics of the instruction set in use.
// The build writes it twice (bin/demo/DEMOZ0.SEQ in the German mnemonics,
// bin/demo/international/DEMOZ0.SEQ in the international ones of the
// English and the French set); the copy beside the demo program follows the
// set chosen, as long as nobody changed it.

#include <filesystem>
#include <string>

namespace tarlon::demo {

// Puts the built symbol file of the chosen mnemonics in the place of
// symbolFile when symbolFile is, byte for byte, the built one of the other
// mnemonics (a file of anyone else's, or changed since, stays). True when it
// was exchanged; false with why empty when it was left, with why set when
// the copy failed (the old file then stays whole).
bool FollowInstructionSet(const std::filesystem::path& builtDemo, const std::filesystem::path& symbolFile,
    bool germanMnemonics, std::string& why);

} // namespace tarlon::demo
