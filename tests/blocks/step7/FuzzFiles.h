#pragma once

// A folder of the fuzz process's own for the files a harness hands to the
// readers (they read files, not buffers).

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace tarlon::test {

// Removed again when the process ends.
class FuzzFolder
{
public:
    FuzzFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarlon-fuzz-XXXXXX").string();
        if (const char* made = mkdtemp(pattern.data()))
            m_path = made;
    }
    ~FuzzFolder()
    {
        std::error_code ec;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ec);
    }
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

inline const std::filesystem::path& fuzzFolder()
{
    static const FuzzFolder folder;
    return folder.path();
}

inline void putFile(const std::filesystem::path& path, const uint8_t* data, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

} // namespace tarlon::test
