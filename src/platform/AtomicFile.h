#pragma once

// Whole-file writes that leave the old file in place until the new one is
// complete: the bytes go to a temporary file in the same folder, which is
// flushed and then renamed over the target. A target that is a symbolic
// link has the file it points to replaced; a file whose mode forbids
// writing is refused, not replaced. Temporary files a killed save left
// behind are removed by the next save of the same file.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace tarlon::platform {

struct WriteResult
{
    bool ok = false;
    std::string error; // the system's text when !ok
    explicit operator bool() const { return ok; }
};

WriteResult writeFileAtomically(const std::filesystem::path& target, std::span<const uint8_t> bytes);
WriteResult writeFileAtomically(const std::filesystem::path& target, std::string_view bytes);
// The same with a step that runs once the new bytes are safely on disk and
// before they take the target's name (a backup of the old file, say); when
// it fails, the temporary file is removed and the target stays as it was.
WriteResult writeFileAtomically(const std::filesystem::path& target, std::string_view bytes,
    const std::function<WriteResult()>& beforeReplace);

// The file a save of target replaces: target with its symbolic links
// followed (a dangling link names the file to create).
std::filesystem::path resolveSaveTarget(const std::filesystem::path& target);

// Removes the temporary files of target that no save holds any more.
void removeStaleTemporaries(const std::filesystem::path& target);

namespace detail {
// fsync, replaceable by tests that make it fail.
extern int (*syncFile)(int);
}

// Reads a whole file; false when it cannot be opened or read.
bool readWholeFile(const std::filesystem::path& path, std::string& out);

} // namespace tarlon::platform
