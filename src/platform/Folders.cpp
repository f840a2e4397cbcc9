/*
 * Each call reads the environment afresh and falls back along a fixed chain when a variable is
 * unset or empty. windowsFolder and emulatorDataFolder both end in appDataFolder, so a change to
 * its order moves them too. The paths are built without checking that the folders exist or
 * creating them.
 */
#include "platform/Folders.h"

#include <cstdlib>
#include <system_error>
#include <unistd.h>

namespace tarlon::platform {

namespace fs = std::filesystem;

std::string environment(const char* name)
{
    // getenv answers null for an unset name, from which no std::string may be built.
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

static fs::path executableFolder()
{
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // ec goes to both calls so that an unreadable link does not throw.
    if (ec)
        return fs::current_path(ec);
    return exe.parent_path();
}

fs::path programFolder()
{
    const std::string overridden = environment("TARLON_PROGRAM_DIR");
    if (!overridden.empty())
        return fs::path(overridden);
    return executableFolder();
}

fs::path appDataFolder()
{
    std::string v = environment("APPDATA");
    if (!v.empty())
        return fs::path(v);
    v = environment("XDG_CONFIG_HOME");
    if (!v.empty())
        return fs::path(v);
    v = environment("HOME");
    if (!v.empty())
        return fs::path(v) / ".config";
    return fs::path(".config");
}

fs::path windowsFolder()
{
    const std::string v = environment("WINDIR");
    if (!v.empty())
        return fs::path(v);
    return appDataFolder();
}

fs::path emulatorDataFolder()
{
    const std::string v = environment("TARLON_EMULATOR_DIR");
    if (!v.empty())
        return fs::path(v);
    return appDataFolder() / "Tarlon";
}

int osGeneration()
{
    return 3;
}

} // namespace tarlon::platform
