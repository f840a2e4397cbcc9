/*
 * Gives tests folders of their own, redirected environment variables and ways to make file writing
 * fail. Temporary folders get their names from one helper, which the sandbox and the scoped folder
 * share, and both are removed with their contents at the end. The scoped classes change state of
 * the whole process and put it back in their destructors. A mount cannot be undone as simply, so
 * the read-only case runs its body in a forked child, which sends its result back as text through
 * a pipe.
 */
#include "support/TestEnvironment.h"
#include "support/ChildReport.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <sched.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tarlon::test {

namespace fs = std::filesystem;

fs::path SandboxEnvironment::s_root;

static fs::path makeUniqueDir(const std::string& stem)
{
    std::random_device rd;
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path p = fs::temp_directory_path()
            / (stem + "-" + std::to_string(::getpid()) + "-" + std::to_string(rd() % 1000000));
        // create_directories() gives false for a folder that already exists, so a name already
        // taken leads to another attempt instead of a shared folder. With the error code it does
        // not throw on a file system error, which also uses up an attempt.
        std::error_code ec;
        if (fs::create_directories(p, ec))
            return p;
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::TempDir()
    : m_path(makeUniqueDir("tarlon-test"))
{
}

TempDir::~TempDir()
{
    // The error code keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(m_path, ec);
}

void SandboxEnvironment::SetUp()
{
    s_root = makeUniqueDir("tarlon-sandbox");
    const fs::path home = s_root / "home";
    // These folders exist before the variables point to them; home/.config is only named, not
    // created.
    const fs::path appdata = s_root / "appdata";
    const fs::path windir = s_root / "windows";
    for (const auto& p : { home, appdata, windir })
        fs::create_directories(p);
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("APPDATA", appdata.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    ::setenv("WINDIR", windir.c_str(), 1);
}

void SandboxEnvironment::TearDown()
{
    std::error_code ec;
    fs::remove_all(s_root, ec);
}

const fs::path& SandboxEnvironment::root()
{
    return s_root;
}

ScopedEnvironment::ScopedEnvironment(const char* name, const std::string& value)
    : m_name(name)
{
    const char* previous = std::getenv(name);
    // An unset variable and an empty one differ: the destructor removes the first and sets the
    // second to empty again. The value is copied because setenv() may invalidate the pointer from
    // getenv().
    m_wasSet = previous != nullptr;
    if (previous)
        m_previous = previous;
    ::setenv(name, value.c_str(), 1);
}

ScopedEnvironment::~ScopedEnvironment()
{
    if (m_wasSet)
        ::setenv(m_name.c_str(), m_previous.c_str(), 1);
    else
        ::unsetenv(m_name.c_str());
}

// With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of ending the process.
FileSizeLimit::FileSizeLimit(unsigned long long bytes)
    : m_signal(std::signal(SIGXFSZ, SIG_IGN))
{
    rlimit limit {};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    m_previous = limit.rlim_cur;
    // Only the soft limit changes; lowering the hard one could not be undone without privilege.
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit()
{
    rlimit limit {};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = m_previous;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // The signal's handling comes back last, after the limit is lifted.
    std::signal(SIGXFSZ, m_signal);
}

std::string readFile(const fs::path& path)
{
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::map<std::string, std::string> filesBelow(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    // Keys are relative to the folder, so a/b.txt below it has the key "a/b.txt" wherever the
    // folder lies. Directories themselves get no entry.
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), folder).string()] = readFile(entry.path());
    return files;
}

void writeFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string pdfLayoutText(const fs::path& pdf)
{
    // The text lands beside the PDF: out.pdf gives out.pdf.txt.
    const fs::path text = pdf.string() + ".txt";
    std::string tool = "pdftotext", layout = "-layout", in = pdf.string(), out = text.string();
    char* argv[] = { tool.data(), layout.data(), in.data(), out.data(), nullptr };
    pid_t child = 0;
    if (::posix_spawnp(&child, tool.c_str(), nullptr, nullptr, argv, environ) != 0)
        return {};
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    return readFile(text);
}

namespace {

// A mount namespace of the process's own (through a user namespace when the
// process may not make one by itself), with folder bound read-only in it;
// why not, when it cannot be had.
std::string mountReadOnly(const fs::path& folder)
{
    if (::unshare(CLONE_NEWNS) != 0 && ::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return std::string("no mount namespace: ") + std::strerror(errno);
    // Private propagation comes first, so that the bind does not spread to the parent's namespace.
    // The read-only flag needs the remount, since the first bind call ignores it.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
        || ::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0
        || ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
        return std::string("no read-only bind mount: ") + std::strerror(errno);
    return {};
}

} // namespace

std::string reportOfChild(const std::function<std::string()>& body)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return std::string("pipe: ") + std::strerror(errno);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        const std::string report = body();
        (void)!::write(pipeFds[1], report.data(), report.size());
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    if (child < 0) {
        ::close(pipeFds[0]);
        return std::string("fork: ") + std::strerror(errno);
    }
    // The pipe is read to its end before waitpid(): a child with a report larger than the pipe's
    // buffer would otherwise block in write() while the parent waits for it. The end comes only
    // once the parent's own writing end is closed too.
    std::string report;
    char buffer[512];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, size_t(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status))
        return "the child ended without its report";
    return report;
}

std::string inReadOnlyFolder(const fs::path& folder, const std::function<std::string()>& body)
{
    // Taken before the child enters a user namespace, where the effective id can read differently.
    const bool privileged = ::geteuid() == 0;
    return reportOfChild([&]() -> std::string {
        const std::string refused = mountReadOnly(folder);
        // When the mount is refused, root gets a report starting with "SKIP " and the body does
        // not run; another user's body runs on the folder as it stands.
        return refused.empty() || !privileged ? body() : "SKIP " + refused;
    });
}

} // namespace tarlon::test
