#include "platform/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tarlon::platform {

namespace fs = std::filesystem;

static WriteResult failure(const std::string& what)
{
    return WriteResult { false, what + ": " + std::strerror(errno) };
}

WriteResult writeFileAtomically(const fs::path& target, std::span<const uint8_t> bytes)
{
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        return failure(target.string());

    // Keep the permissions of the file being replaced; a new file gets the
    // usual ones.
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0)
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
            WriteResult r = failure(target.string());
            ::close(fd);
            ::unlink(name.data());
            return r;
        }
        done += size_t(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        WriteResult r = failure(target.string());
        ::unlink(name.data());
        return r;
    }
    if (::rename(name.data(), target.c_str()) != 0) {
        WriteResult r = failure(target.string());
        ::unlink(name.data());
        return r;
    }
    return WriteResult { true, {} };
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
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        out.append(buf, size_t(n));
    }
    ::close(fd);
    return true;
}

} // namespace tarlon::platform
