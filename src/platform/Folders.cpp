#include "platform/Folders.h"

#include <cstdlib>
#include <dlfcn.h>
#include <system_error>
#include <unistd.h>

namespace tarlon::platform {

namespace fs = std::filesystem;

std::string environment(const char* name)
{
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

static fs::path executableFolder()
{
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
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

fs::path moduleFolder(const void* addressInModule)
{
    Dl_info info {};
    if (addressInModule && ::dladdr(addressInModule, &info) && info.dli_fname && *info.dli_fname) {
        fs::path p(info.dli_fname);
        std::error_code ec;
        fs::path abs = fs::absolute(p, ec);
        if (!ec)
            return abs.parent_path();
    }
    return programFolder();
}

fs::path programFilePath(const std::string& name)
{
    const size_t cut = name.find_last_of("/\\");
    const std::string base = cut == std::string::npos ? name : name.substr(cut + 1);
    return programFolder() / base;
}

int osGeneration()
{
    return 3;
}

} // namespace tarlon::platform
