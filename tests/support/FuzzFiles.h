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

// Writes the files of a fuzz input below root, which is emptied first: each
// file as its path (one length byte, then the path below root, "/" between
// the parts) and its bytes (four length bytes, little-endian, then the
// bytes). Paths that would lead out of root are skipped. Answers where the
// files end in the input.
inline size_t unpackFiles(const std::filesystem::path& root, const uint8_t* data, size_t size)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::remove_all(root, ec);
    fs::create_directories(root, ec);
    size_t at = 0;
    while (at < size) {
        const size_t pathLength = data[at];
        if (size - at < 1 + pathLength + 4)
            break;
        ++at;
        const std::string path(reinterpret_cast<const char*>(data + at), pathLength);
        at += pathLength;
        const size_t declared
            = size_t(data[at]) | size_t(data[at + 1]) << 8 | size_t(data[at + 2]) << 16 | size_t(data[at + 3]) << 24;
        at += 4;
        const size_t length = declared < size - at ? declared : size - at;
        bool safe = !path.empty() && path.front() != '/' && path.find('\0') == std::string::npos;
        for (const auto& part : fs::path(path))
            safe = safe && part != ".." && part != ".";
        if (safe) {
            const fs::path file = root / path;
            fs::create_directories(file.parent_path(), ec);
            putFile(file, data + at, length);
        }
        at += length;
    }
    return at;
}

} // namespace tarlon::test
