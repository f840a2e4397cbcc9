#pragma once

// Archiving the directory's program (40037): refused while the files are
// locked, while an editor of the program holds unsaved changes (5653) and
// for the PLC or the emulated PLC (5700); a program without a path asks for
// the file. The archiving itself is the application's (the environment's
// packProject).

#include <cstdint>

namespace tarlon::directory {

class ProgramDoc;

inline constexpr int kArchiveProgram = 40037;
inline constexpr int32_t kArchiveOnlinePath = 5700;

void ArchiveProgram(ProgramDoc& document);

} // namespace tarlon::directory
