#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

namespace tarlon::test {

// A fresh folder below the system's temporary folder, removed again on
// destruction.
class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

// Sets HOME, APPDATA, XDG_CONFIG_HOME and WINDIR to folders of its own for
// the whole test run.
class SandboxEnvironment : public testing::Environment
{
public:
    void SetUp() override;
    void TearDown() override;

    static const std::filesystem::path& root();

private:
    static std::filesystem::path s_root;
};

// Sets an environment variable for its lifetime ("TARLON_PROGRAM_DIR" to
// an empty folder, say); the old value comes back after.
class ScopedEnvironment
{
public:
    ScopedEnvironment(const char* name, const std::string& value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string m_name;
    std::string m_previous;
    bool m_wasSet;
};

// While it lives, a file written past a few bytes fails as on a full disk:
// the process's file-size limit is lowered and SIGXFSZ ignored, so that the
// write fails with EFBIG ("File too large") instead of ending the program.
// It holds for a privileged user too, which a write-protected folder does
// not.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(unsigned long long bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    unsigned long long m_previous;
    void (*m_signal)(int);
};

// The bytes of a file, empty when it cannot be read.
std::string readFile(const std::filesystem::path& path);
// The files below a folder with their bytes, by their paths in it.
std::map<std::string, std::string> filesBelow(const std::filesystem::path& folder);
void writeFile(const std::filesystem::path& path, const std::string& bytes);

// The text of a PDF file as pdftotext lays it out (a form feed between
// pages), empty when the tool is missing or fails.
std::string pdfLayoutText(const std::filesystem::path& pdf);

} // namespace tarlon::test
