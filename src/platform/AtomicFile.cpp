#include "platform/AtomicFile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tarlon::platform {

namespace fs = std::filesystem;

namespace detail {
int (*syncFile)(int) = ::fsync;
}

namespace {

// Symbolic links followed before giving up, as the kernel does.
constexpr int kMaxLinkDepth = 40;
// The random part mkstemp fills in.
constexpr std::string_view kRandomPart = ".XXXXXX";

WriteResult failure(const std::string& what, int error)
{
    return WriteResult { false, what + ": " + std::strerror(error) };
}

// The start of every temporary name of a file: "." and the file name, or,
// for a name too long to take the random part beside it, its first bytes
// and a hash of the whole name, so that the name still fits the folder.
std::string temporaryPrefix(const std::string& fileName)
{
    const size_t room = NAME_MAX - kRandomPart.size();
    std::string prefix = "." + fileName;
    if (prefix.size() <= room)
        return prefix;
    uint32_t hash = 2166136261u; // FNV-1a
    for (unsigned char c : fileName)
        hash = (hash ^ c) * 16777619u;
    char tail[10];
    std::snprintf(tail, sizeof tail, "~%08X", unsigned(hash));
    prefix.resize(room - 9);
    // Cut on a character boundary so that the name stays valid UTF-8.
    while (!prefix.empty() && (static_cast<unsigned char>(prefix.back()) & 0xC0) == 0x80)
        prefix.pop_back();
    if (!prefix.empty() && static_cast<unsigned char>(prefix.back()) >= 0xC0)
        prefix.pop_back();
    return prefix + tail;
}

bool isTemporaryOf(std::string_view name, std::string_view prefix)
{
    if (name.size() != prefix.size() + kRandomPart.size() || name.substr(0, prefix.size()) != prefix)
        return false;
    return name[prefix.size()] == '.';
}

// A file whose mode grants nobody write access is one its owner wants kept;
// replacing it by rename would go round that (root passes every access
// test, so the mode is asked as well).
bool isWriteProtected(const fs::path& target, const struct stat& st)
{
    if ((st.st_mode & 0222) == 0)
        return true;
    return ::access(target.c_str(), W_OK) != 0 && errno == EACCES;
}

} // namespace

fs::path resolveSaveTarget(const fs::path& target)
{
    fs::path path = target;
    for (int depth = 0; depth < kMaxLinkDepth; ++depth) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        std::vector<char> buffer(size_t(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
        const ssize_t n = ::readlink(path.c_str(), buffer.data(), buffer.size());
        if (n < 0 || size_t(n) >= buffer.size())
            return path;
        const fs::path link(std::string(buffer.data(), size_t(n)));
        path = link.is_absolute() ? link : path.parent_path() / link;
    }
    return path;
}

void removeStaleTemporaries(const fs::path& target)
{
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const std::string prefix = temporaryPrefix(target.filename().string());
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        if (!isTemporaryOf(entry->d_name, prefix))
            continue;
        // A save in progress holds a lock on its temporary file until the
        // file is in place; only files nobody holds are left-overs.
        const int fd = ::openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            continue;
        struct stat held {};
        struct stat named {};
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0
            && ::fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && held.st_ino == named.st_ino
            && held.st_dev == named.st_dev && S_ISREG(named.st_mode))
            ::unlinkat(dirFd, entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

static WriteResult writeAtomically(
    const fs::path& requested, std::span<const uint8_t> bytes, const std::function<WriteResult()>* beforeReplace)
{
    // A save through a symbolic link replaces the file it points to and
    // keeps the link.
    const fs::path target = resolveSaveTarget(requested);
    struct stat st {};
    const bool exists = ::stat(target.c_str(), &st) == 0;
    if (exists && isWriteProtected(target, st))
        return failure(requested.string(), EACCES);
    if (exists && S_ISDIR(st.st_mode))
        return failure(requested.string(), EISDIR);

    removeStaleTemporaries(target);

    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const std::string pattern
        = (folder / (temporaryPrefix(target.filename().string()) + std::string(kRandomPart))).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        return failure(requested.string(), errno);
    // Held until the file is in place, so that another save of the same file
    // does not take it for a left-over.
    ::flock(fd, LOCK_EX);

    const auto abandon = [&](int error) {
        ::unlink(name.data());
        ::close(fd);
        return failure(requested.string(), error);
    };

    // Keep the permissions of the file being replaced; a new file gets the
    // usual ones.
    if (exists)
        ::fchmod(fd, st.st_mode & 07777);
    else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0644 & ~mask);
    }

    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return abandon(errno);
        }
        done += size_t(n);
    }
    if (detail::syncFile(fd) != 0)
        return abandon(errno);
    if (beforeReplace && *beforeReplace) {
        WriteResult r = (*beforeReplace)();
        if (!r) {
            ::unlink(name.data());
            ::close(fd);
            return r;
        }
    }
    if (::rename(name.data(), target.c_str()) != 0)
        return abandon(errno);
    // The bytes are on the disk and in place; what close says no longer
    // changes that.
    ::close(fd);
    return WriteResult { true, {} };
}

WriteResult writeFileAtomically(const fs::path& requested, std::span<const uint8_t> bytes)
{
    return writeAtomically(requested, bytes, nullptr);
}

WriteResult writeFileAtomically(
    const fs::path& target, std::string_view bytes, const std::function<WriteResult()>& beforeReplace)
{
    return writeAtomically(target,
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), &beforeReplace);
}

WriteResult writeFileAtomically(const fs::path& target, std::string_view bytes)
{
    return writeFileAtomically(target,
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

bool readWholeFile(const fs::path& path, std::string& out)
{
    out.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // The room of the file's size and one byte more: a regular file comes in
    // one read and the next one sees its end. A file that grows meanwhile,
    // or one without a size (a pipe, a file of /proc), is read on into room
    // that doubles.
    struct stat st {};
    size_t room = size_t(64) * 1024;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
        room = size_t(st.st_size) + 1;
    out.resize(room);
    size_t used = 0;
    for (;;) {
        if (used == out.size())
            out.resize(out.size() * 2);
        const ssize_t n = ::read(fd, out.data() + used, out.size() - used);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            out.clear();
            return false;
        }
        if (n == 0)
            break;
        used += size_t(n);
    }
    ::close(fd);
    out.resize(used);
    return true;
}

} // namespace tarlon::platform
