#include "support/TestEnvironment.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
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
    std::error_code ec;
    fs::remove_all(m_path, ec);
}

void SandboxEnvironment::SetUp()
{
    s_root = makeUniqueDir("tarlon-sandbox");
    const fs::path home = s_root / "home";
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

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace tarlon::test
