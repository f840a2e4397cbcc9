#include "platform/AtomicFile.h"
#include "platform/Process.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <cstring>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tarlon::platform;
namespace fs = std::filesystem;
using tarlon::test::readFile;
using tarlon::test::TempDir;
using tarlon::test::writeFile;

namespace {

size_t entriesIn(const fs::path& folder)
{
    return size_t(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

int openDescriptors()
{
    int n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/fd"))
        ++n;
    return n;
}

} // namespace

TEST(AtomicFile, SaveReplacesTheFileAndKeepsItsMode)
{
    TempDir dir;
    const fs::path file = dir / "Tarlon.ini";
    writeFile(file, "old");
    ::chmod(file.c_str(), 0640);
    ASSERT_TRUE(writeFileAtomically(file, std::string_view("new")));
    EXPECT_EQ(readFile(file), "new");
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(entriesIn(dir.path()), 1u);
}

// A save through a symbolic link used to put a plain file where the link
// was, so the file the link named kept the old contents.
TEST(AtomicFile, SaveThroughSymbolicLinkReplacesTheLinkedFile)
{
    TempDir dir;
    fs::create_directory(dir / "real");
    writeFile(dir / "real" / "prog.s5d", "old");
    fs::create_symlink("real/prog.s5d", dir / "link.s5d");
    fs::create_symlink(dir / "link.s5d", dir / "link2.s5d");
    ASSERT_TRUE(writeFileAtomically(dir / "link2.s5d", std::string_view("new")));
    EXPECT_TRUE(fs::is_symlink(dir / "link.s5d"));
    EXPECT_TRUE(fs::is_symlink(dir / "link2.s5d"));
    EXPECT_EQ(readFile(dir / "real" / "prog.s5d"), "new");

    // A dangling link names the file to create.
    fs::create_symlink("real/fresh.s5d", dir / "fresh.s5d");
    ASSERT_TRUE(writeFileAtomically(dir / "fresh.s5d", std::string_view("made")));
    EXPECT_TRUE(fs::is_symlink(dir / "fresh.s5d"));
    EXPECT_EQ(readFile(dir / "real" / "fresh.s5d"), "made");
}

// rename() needs only the folder's write access, so a read-only file was
// replaced without a word.
TEST(AtomicFile, ReadOnlyFileIsNotReplaced)
{
    TempDir dir;
    const fs::path file = dir / "keep.ini";
    writeFile(file, "old");
    ::chmod(file.c_str(), 0444);
    const WriteResult r = writeFileAtomically(file, std::string_view("new"));
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("keep.ini"), std::string::npos);
    EXPECT_EQ(readFile(file), "old");
    EXPECT_EQ(entriesIn(dir.path()), 1u);
}

// A name near NAME_MAX left no room for ".name.XXXXXX", so mkstemp failed
// and the file could not be saved at all.
TEST(AtomicFile, LongestNameStillSaves)
{
    TempDir dir;
    for (const size_t length : { size_t(NAME_MAX - 7), size_t(NAME_MAX) }) {
        const fs::path file = dir / std::string(length, 'n');
        writeFile(file, "old");
        ASSERT_TRUE(writeFileAtomically(file, std::string_view("new"))) << length;
        EXPECT_EQ(readFile(file), "new");
    }
    EXPECT_EQ(entriesIn(dir.path()), 2u);
}

// A failed fsync returned before close, so every failed save leaked a
// descriptor.
TEST(AtomicFile, FailedSyncKeepsTheOldFileAndNoDescriptor)
{
    TempDir dir;
    const fs::path file = dir / "prog.s5d";
    writeFile(file, "old");
    const auto saved = detail::syncFile;
    detail::syncFile = [](int) {
        errno = EIO;
        return -1;
    };
    const int before = openDescriptors();
    const WriteResult r = writeFileAtomically(file, std::string_view("new"));
    const int after = openDescriptors();
    detail::syncFile = saved;
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(before, after);
    EXPECT_EQ(readFile(file), "old");
    EXPECT_EQ(entriesIn(dir.path()), 1u);
}

TEST(AtomicFile, NextSaveRemovesLeftOversOfAKilledSave)
{
    TempDir dir;
    const fs::path file = dir / "prog.s5d";
    writeFile(file, "old");
    writeFile(dir / ".prog.s5d.a1B2c3", "half");
    writeFile(dir / ".other.s5d.a1B2c3", "not ours");
    // A save in progress holds its temporary file locked: it stays.
    const fs::path busy = dir / ".prog.s5d.Zz9Zz9";
    writeFile(busy, "busy");
    const int held = ::open(busy.c_str(), O_RDONLY);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    ASSERT_TRUE(writeFileAtomically(file, std::string_view("new")));
    EXPECT_FALSE(fs::exists(dir / ".prog.s5d.a1B2c3"));
    EXPECT_TRUE(fs::exists(dir / ".other.s5d.a1B2c3"));
    EXPECT_TRUE(fs::exists(busy));
    ::close(held);
}

// Past the file-size limit the kernel sends SIGXFSZ, which ended the whole
// program; with it ignored the save fails with EFBIG and says so.
TEST(AtomicFile, FileSizeLimitFailsTheSaveNotTheProgram)
{
    TempDir dir;
    const fs::path file = dir / "big.s5d";
    writeFile(file, "old");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ignoreFileSizeSignal();
        const rlimit limit { 4096, 4096 };
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const WriteResult r = writeFileAtomically(file, std::string(10000, 'x'));
        const bool told = !r.ok && r.error.find(std::strerror(EFBIG)) != std::string::npos;
        ::_exit(told ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(readFile(file), "old");
    EXPECT_EQ(entriesIn(dir.path()), 1u);
}

TEST(AtomicFile, WholeFileReadsEveryByteWhateverItsSize)
{
    TempDir dir;
    struct Case
    {
        size_t size;
        const char* what;
    };
    for (const Case c : { Case { 0, "empty" }, Case { 1, "one byte" }, Case { 65536, "one old step" },
             Case { 65537, "a byte past it" }, Case { 200001, "several steps" } }) {
        SCOPED_TRACE(c.what);
        std::string bytes(c.size, '\0');
        for (size_t i = 0; i < c.size; ++i)
            bytes[i] = char(i * 7 + i / 251);
        const fs::path file = dir / "f.s5d";
        writeFile(file, bytes);
        std::string out = "left over";
        ASSERT_TRUE(readWholeFile(file, out));
        EXPECT_EQ(out, bytes);
    }
}

TEST(AtomicFile, WholeFileOfNoKnownSizeAndFailures)
{
    // A file of /proc tells no size; it is read to its end all the same.
    std::string status;
    ASSERT_TRUE(readWholeFile("/proc/self/status", status));
    EXPECT_NE(status.find("Name:"), std::string::npos);
    TempDir dir;
    std::string out = "left over";
    EXPECT_FALSE(readWholeFile(dir / "missing.s5d", out));
    EXPECT_EQ(out, "");
    out = "left over";
    EXPECT_FALSE(readWholeFile(dir.path(), out)); // a folder
    EXPECT_EQ(out, "");
}
