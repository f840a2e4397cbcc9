#pragma once

// Starting other programs (Tessik, the restart of Tarlon, the packers, the
// EPROM programmer, a text viewer): always with an argument vector and no
// shell, so that blanks and shell characters in paths stay part of them.

#include <filesystem>
#include <string>
#include <vector>

namespace tarlon::platform {

struct SpawnResult
{
    bool ok = false;
    int pid = -1;
    int errorNumber = 0; // errno of a failed start
    std::string error;
};

// Starts program with the arguments; its argv[0] is the program itself,
// put in front of them, so arguments holds only what follows. A program
// without a folder is looked up on PATH.
SpawnResult startProgram(const std::string& program, const std::vector<std::string>& arguments,
    const std::filesystem::path& workingFolder = {});

// Starts program as startProgram does and leaves it to run on its own: a
// thread of this process waits for it, so that it never stays a zombie.
SpawnResult startDetachedProgram(const std::string& program, const std::vector<std::string>& arguments,
    const std::filesystem::path& workingFolder = {});

// Waits for a started program; its exit code, or -1.
int waitForProgram(int pid);

// Runs a program and waits for it; its exit code, or -1 when it could not
// be started.
int runProgram(const std::string& program, const std::vector<std::string>& arguments,
    const std::filesystem::path& workingFolder = {});

// What every program sets up for its whole process at start: a write past
// the file-size limit (RLIMIT_FSIZE) fails with EFBIG, which every save
// reports, instead of raising SIGXFSZ, which would end the program with its
// unsaved work.
void ignoreFileSizeSignal();

} // namespace tarlon::platform
