#include "drivers/common/LineTrace.h"

#include "drivers/common/LineClock.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarlon::drivers {

namespace {

constexpr const char* kTraceFile = "RS232DMP.TXT";
constexpr uint32_t kGapMs = 30;

struct TraceState
{
    std::FILE* file = nullptr;
    int lastKind = -1; // none yet: the first character starts a line
    uint32_t lastMs = 0;
    bool haveLast = false;
    bool masked = false;
    std::filesystem::path folder;
};

TraceState& state()
{
    static TraceState s;
    return s;
}

// Opens the file for appending, readable and writable by its owner only.
// The characters on the line may hold passwords: a symbolic link planted
// under the name is not followed, and a file of that name that is not a
// plain file of this user is left alone (no trace then).
std::FILE* openTrace()
{
    TraceState& s = state();
    const std::filesystem::path path = s.folder.empty() ? std::filesystem::path(kTraceFile) : s.folder / kTraceFile;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0)
        return nullptr;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()
        || ((st.st_mode & 07777) != 0600 && ::fchmod(fd, 0600) != 0)) {
        ::close(fd);
        return nullptr;
    }
    std::FILE* f = ::fdopen(fd, "ab");
    if (!f)
        ::close(fd);
    return f;
}

// Lines end in CR LF, as the trace always did.
void newLine(std::FILE* f)
{
    std::fputs("\r\n", f);
}

} // namespace

void ComTrace(TraceKind kind, uint8_t c)
{
    TraceState& s = state();
    if (!s.file) {
        s.file = openTrace();
        if (!s.file)
            return;
    }
    if (int(kind) != s.lastKind) {
        newLine(s.file);
        std::fputs(kind == TraceKind::Sent ? "T:" : kind == TraceKind::Received ? "R:" : "?:", s.file);
        s.lastKind = int(kind);
    }
    const uint32_t now = lineTickMs();
    if (s.haveLast && now - s.lastMs > kGapMs) {
        std::fprintf(s.file, "[%04u] ", unsigned(now - s.lastMs));
    }
    if (s.masked)
        std::fputs("** ", s.file);
    else
        std::fprintf(s.file, "%02X ", unsigned(c));
    s.lastMs = now;
    s.haveLast = true;
}

void ComTraceClose()
{
    TraceState& s = state();
    if (!s.file)
        return;
    newLine(s.file);
    std::fputs("------------------------------------------------------", s.file);
    newLine(s.file);
    std::fclose(s.file);
    s.file = nullptr;
}

void setTraceMasked(bool masked)
{
    state().masked = masked;
}

void setTraceFolder(const std::filesystem::path& folder)
{
    ComTraceClose();
    state().folder = folder;
}

void resetTraceState()
{
    ComTraceClose();
    TraceState& s = state();
    s.lastKind = -1;
    s.lastMs = 0;
    s.haveLast = false;
    s.masked = false;
}

} // namespace tarlon::drivers
