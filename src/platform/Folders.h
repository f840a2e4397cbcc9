#pragma once

// Where the system finds its files. Every folder comes from here, so that
// tests and installed copies can point them elsewhere through the
// environment:
//
//   program folder   $TARLON_PROGRAM_DIR, else the folder of the running
//                    executable (libraries, resource packs, default programs)
//   "appdata"        $APPDATA, else $XDG_CONFIG_HOME, else ~/.config
//   Windows folder   $WINDIR, else the "appdata" folder
//   emulator data    $TARLON_EMULATOR_DIR, else the folder "Tarlon" in
//                    "appdata" (the program image "S5PROG.BIN" of the
//                    emulated PLC, shared by every program that uses it)

#include <filesystem>
#include <string>

namespace tarlon::platform {

std::filesystem::path programFolder();
std::filesystem::path appDataFolder();
std::filesystem::path windowsFolder();

// One folder for the emulated PLC's program image, whatever program uses the
// engine: the front end and the main program share one PLC, and an
// installed program folder is not writable.
std::filesystem::path emulatorDataFolder();

// The operating-system generation the settings code asks for: the newest
// one it knows (3), which keeps the settings in "appdata".
int osGeneration();

// The value of an environment variable, empty when unset.
std::string environment(const char* name);

} // namespace tarlon::platform
