#pragma once

// Libraries loaded by name at run time: the communication drivers, the
// emulator engine, Pelvar and the project-control add-on. A library the
// system names "Name.DLL" is the shared object "name.so" in the program
// folder (the name is matched without regard to case).

#include <filesystem>
#include <string>
#include <string_view>

namespace tarlon::platform {

// The shared-object file name for a library name: "Dornak.DLL" ->
// "dornak.so"; a name that already ends in ".so" is only lower-cased.
std::string sharedObjectName(std::string_view libraryName);

class DynamicLibrary
{
public:
    DynamicLibrary() = default;
    ~DynamicLibrary();
    DynamicLibrary(DynamicLibrary&& other) noexcept;
    DynamicLibrary& operator=(DynamicLibrary&& other) noexcept;
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;

    enum class Status { NotLoaded, Loaded, Missing, Refused };

    // Loads the library by its system name from the program folder (or, for
    // a path with a folder, from that path). Missing: no such file; Refused:
    // the file exists but does not load (error() tells why).
    Status load(std::string_view libraryName);
    Status loadPath(const std::filesystem::path& path);
    void unload();

    bool isLoaded() const { return m_handle != nullptr; }
    Status status() const { return m_status; }
    const std::string& error() const { return m_error; }
    const std::filesystem::path& path() const { return m_path; }

    // An entry by name; null when the library is not loaded or lacks it.
    void* symbol(const char* name) const;
    template <typename F>
    F entry(const char* name) const
    {
        return reinterpret_cast<F>(symbol(name));
    }

    // Whether the library's file exists, without loading it.
    static bool exists(std::string_view libraryName);
    static std::filesystem::path locate(std::string_view libraryName);

private:
    void* m_handle = nullptr;
    Status m_status = Status::NotLoaded;
    std::string m_error;
    std::filesystem::path m_path;
};

} // namespace tarlon::platform
