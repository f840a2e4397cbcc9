/*
 * Turns a library name into a shared-object path, loads it with dlopen and hands out its entries.
 * Each object owns at most one handle, which is closed on unload, on destruction, or when another
 * library is loaded or moved in. A failed load leaves its reason in the status and the error text.
 */
#include "platform/DynamicLibrary.h"

#include "platform/Codepage.h"
#include "platform/Folders.h"
#include "platform/StoredPath.h"

#include <dlfcn.h>
#include <system_error>

namespace tarlon::platform {

namespace fs = std::filesystem;

std::string sharedObjectName(std::string_view libraryName)
{
    std::string name = cp1252ToLower(libraryName);
    const size_t cut = name.find_last_of("/\\");
    if (cut != std::string::npos)
        name = name.substr(cut + 1);
    // "Abc.DLL" gives "abc.so" and plain "abc" gives "abc.so" too.
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".dll") == 0)
        name.replace(name.size() - 4, 4, ".so");
    else if (name.size() < 3 || name.compare(name.size() - 3, 3, ".so") != 0)
        name += ".so";
    return name;
}

fs::path DynamicLibrary::locate(std::string_view libraryName)
{
    // Only a name with a folder and a lower-case ".so" ending is used as given; otherwise the
    // folder is dropped and the program folder is searched.
    const bool hasFolder = libraryName.find_first_of("/\\") != std::string_view::npos;
    if (hasFolder && (libraryName.ends_with(".so")))
        return fs::path(std::string(libraryName));
    return resolveComponent(programFolder(), sharedObjectName(libraryName));
}

bool DynamicLibrary::exists(std::string_view libraryName)
{
    std::error_code ec;
    return fs::is_regular_file(locate(libraryName), ec);
}

DynamicLibrary::~DynamicLibrary()
{
    unload();
}

// The members' default initializers have already run, so the assignment finds no handle to close.
DynamicLibrary::DynamicLibrary(DynamicLibrary&& other) noexcept
{
    *this = std::move(other);
}

DynamicLibrary& DynamicLibrary::operator=(DynamicLibrary&& other) noexcept
{
    if (this != &other) {
        unload();
        m_handle = other.m_handle;
        m_status = other.m_status;
        m_error = std::move(other.m_error);
        m_path = std::move(other.m_path);
        // The source must give up the handle, or its destructor would close the library a second
        // time.
        other.m_handle = nullptr;
        other.m_status = Status::NotLoaded;
    }
    return *this;
}

DynamicLibrary::Status DynamicLibrary::load(std::string_view libraryName)
{
    return loadPath(locate(libraryName));
}

DynamicLibrary::Status DynamicLibrary::loadPath(const fs::path& path)
{
    // The old library goes first, so it is gone even when the new one fails to load.
    unload();
    m_path = path;
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        m_status = Status::Missing;
        m_error = path.string() + ": no such file";
        return m_status;
    }
    // RTLD_NOW makes an unresolved function fail here rather than at its first call; RTLD_LOCAL
    // keeps the symbols from libraries loaded later.
    m_handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        const char* e = ::dlerror();
        m_error = e ? e : "cannot load";
        m_status = Status::Refused;
        return m_status;
    }
    m_error.clear();
    m_status = Status::Loaded;
    return m_status;
}

// Pointers obtained from symbol() must not be used after this. The path and error text remain.
void DynamicLibrary::unload()
{
    if (m_handle)
        ::dlclose(m_handle);
    m_handle = nullptr;
    m_status = Status::NotLoaded;
}

void* DynamicLibrary::symbol(const char* name) const
{
    if (!m_handle)
        return nullptr;
    return ::dlsym(m_handle, name);
}

} // namespace tarlon::platform
