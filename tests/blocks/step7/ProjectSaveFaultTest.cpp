// The save of a project is all or nothing: into a nearly full file system,
// and killed at random moments, the project afterwards imports exactly as
// before the save or exactly as after it, and what a killed save left is
// cleaned up by the next save or import.
//
// Before, tables were updated in place through buffered writes: on a full
// disk the error showed only at close, after a record pointed at a memo that
// was never written, and the project no longer imported; a kill left a mix
// of old and new blocks.

#include "blocks/step7/ProjectExport.h"
#include "blocks/step7/ProjectImport.h"
#include "blocks/step7/SaveTransaction.h"

#include "ProjectTestSupport.h"
#include "support/ChildReport.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <csignal>
#include <fcntl.h>
#include <map>
#include <random>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tarlon::step7 {
namespace {

namespace fs = std::filesystem;
using test::block;
using test::mc7Image;
using test::TempDir;

// Two programs of 21 blocks that differ in changed, added and removed
// blocks, an SDB and the symbols.
ProjectProgram program(bool second)
{
    ProjectProgram p;
    const uint8_t s = second ? 50 : 0;
    p.insertSorted(16, block(1, mc7Image(0x08, 1, 400, 0, 0, uint8_t(1 + s), 0, 20)));
    p.insertSorted(243, block(1, mc7Image(0x03, 1, 6, 0, 0, 2)));
    p.insertSorted(8, block(10, mc7Image(0x0E, 10, 700, 90, 0, 4), "MOTOR"));
    for (uint16_t n = 1; n <= 12; ++n) {
        if (second && n == 7)
            continue;
        const uint16_t code = uint16_t(second && n % 3 == 0 ? 900 + n : 300 + 10 * n);
        p.insertSorted(244, block(n, mc7Image(0x0C, n, code, 6, 40, uint8_t(n + (n % 3 == 0 ? s : 0)))));
    }
    if (second)
        p.insertSorted(244, block(40, mc7Image(0x0C, 40, 256, 6, 0, 40)));
    for (uint16_t n = 1; n <= 4; ++n)
        p.insertSorted(1, block(n, mc7Image(0x0A, n, 0, uint16_t(10 + n + (second && n == 2 ? 200 : 0)), 0, uint8_t(6 + n))));
    p.insertSorted(247, block(0, test::sdbImage(0, 64, uint8_t(12 + s))));
    p.insertSorted(247, block(1, test::sdbImage(1, 200, 13)));
    return p;
}

std::vector<SymbolRow> symbols(bool second)
{
    std::vector<SymbolRow> rows = { { "E1.0", "Start", "", {} }, { "M10.0", "Merker", "", {} } };
    if (second)
        rows.push_back({ "A4.1", "Motor_an", "Schuetz", {} });
    return rows;
}

// A folder in memory where there is one, so that the many flushes of the
// saves cost nothing; else an ordinary temporary folder.
class MemoryFolder
{
public:
    MemoryFolder()
    {
        std::string pattern = "/dev/shm/tarlon-save-test-XXXXXX";
        if (::mkdtemp(pattern.data()))
            m_path = pattern;
        else
            m_path = m_fallback.path();
    }
    ~MemoryFolder()
    {
        std::error_code ec;
        if (m_path != m_fallback.path())
            fs::remove_all(m_path, ec);
    }
    fs::path operator/(const std::string& name) const { return m_path / name; }
    const fs::path& path() const { return m_path; }

private:
    TempDir m_fallback;
    fs::path m_path;
};

using Tree = std::map<std::string, std::string>; // path in the folder -> bytes

Tree snapshot(const fs::path& root)
{
    Tree tree;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (e.is_regular_file())
            tree[fs::relative(e.path(), root).string()] = test::readFile(e.path());
    }
    return tree;
}

std::string leftovers(const Tree& tree)
{
    std::string found;
    for (const auto& [path, bytes] : tree) {
        if (path.find(".tarlon-save") != std::string::npos)
            found += path + " ";
    }
    return found;
}

// A project file with its folder, saved and imported as the program does.
struct Project
{
    explicit Project(fs::path folder)
        : dir(std::move(folder))
    {
    }
    fs::path dir;
    fs::path file = dir / "Anlage.S7P";
    fs::path root = dir / "ANLAGE";
    test::RecordingObserver observer;

    int save(bool second)
    {
        forgetProjectStates();
        const std::vector<SymbolRow> rows = symbols(second);
        ExportOptions options;
        options.symbols = &rows;
        options.operandPrefixes = test::germanPrefixes();
        return WriteS7Project(file, program(second), options, observer);
    }
    // Which program the project imports as: 0 or 1, -1 for neither.
    int imports()
    {
        forgetProjectStates();
        ProjectProgram p;
        if (ImportS7Project(root / "Anlage.S7P", p, observer) != 1)
            return -1;
        for (int which : { 0, 1 }) {
            const ProjectProgram q = program(which == 1);
            bool same = p.lists.size() == q.lists.size();
            for (size_t i = 0; same && i < p.lists.size(); ++i) {
                same = p.lists[i].type == q.lists[i].type && p.lists[i].blocks.size() == q.lists[i].blocks.size();
                for (size_t k = 0; same && k < p.lists[i].blocks.size(); ++k)
                    same = p.lists[i].blocks[k].number == q.lists[i].blocks[k].number
                        && p.lists[i].blocks[k].image == q.lists[i].blocks[k].image;
            }
            if (same)
                return which;
        }
        return -1;
    }
};

// The folder as it is after saving the program into a copy of it.
Tree afterSaving(const Project& p, bool second, const fs::path& scratch)
{
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    fs::copy(p.root, scratch / "ANLAGE", fs::copy_options::recursive);
    Project copy(scratch);
    EXPECT_EQ(copy.save(second), 1);
    return snapshot(copy.root);
}

double secondsOfOneSave(const Project& p, const fs::path& scratch)
{
    const auto start = std::chrono::steady_clock::now();
    afterSaving(p, true, scratch);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST(ProjectSaveFault, KilledAtRandomMomentsTheProjectIsBeforeOrAfter)
{
    MemoryFolder dir;
    Project project(dir / "p");
    fs::create_directories(project.dir);
    ASSERT_EQ(project.save(false), 1);
    const double saveSeconds = secondsOfOneSave(project, dir / "timing");

    std::mt19937 random(13);
    int state = 0;
    int mixedBefore = 0;
    // Twenty kills spread over one save; on a loaded machine a child can run
    // slower than the timed save, so that no kill falls inside it: then the
    // spread is run again, up to three times, until one does.
    for (int run = 0; run < 20 || (mixedBefore == 0 && run < 80); ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        const bool next = state == 0;
        const Tree before = snapshot(project.root);
        const Tree after = afterSaving(project, next, dir / "expected");

        // The save in a child, killed somewhere between its start and a
        // little after its usual end.
        const auto delay = std::chrono::duration<double>(
            saveSeconds * 1.2 * (run % 20 + std::uniform_real_distribution<double>(0, 1)(random)) / 20);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            project.save(next);
            ::_exit(0);
        }
        ::usleep(useconds_t(std::chrono::duration_cast<std::chrono::microseconds>(delay).count()));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        if (!leftovers(snapshot(project.root)).empty())
            ++mixedBefore;

        if (run % 2 == 0) {
            // The import cleans up: the folder is exactly one of the two.
            const int imported = project.imports();
            ASSERT_NE(imported, -1) << "the project no longer imports";
            const Tree now = snapshot(project.root);
            EXPECT_EQ(leftovers(now), "");
            EXPECT_TRUE(now == before || now == after) << "a mix of before and after";
            EXPECT_EQ(imported, now == after ? int(next) : state);
            state = imported;
        } else {
            // The next save cleans up and saves.
            const int saved = int(!next);
            ASSERT_EQ(project.save(saved == 1), 1);
            EXPECT_EQ(leftovers(snapshot(project.root)), "");
            ASSERT_EQ(project.imports(), saved);
            state = saved;
        }
    }
    // Most kills fall inside the save, where it has begun its new files.
    EXPECT_GT(mixedBefore, 0);
}

// Saving an unchanged program again and again does not make the memo files
// grow; saving two programs by turns keeps them at the size of the larger.
TEST(ProjectSaveFault, MemoFilesDoNotGrowWithEverySave)
{
    MemoryFolder dir;
    Project project(dir.path());
    auto memoBytes = [&] {
        uintmax_t total = 0;
        for (const auto& e : fs::recursive_directory_iterator(project.root)) {
            const std::string ext = e.path().extension().string();
            if (e.is_regular_file() && (ext == ".DBT" || ext == ".dbt"))
                total += e.file_size();
        }
        return total;
    };
    ASSERT_EQ(project.save(false), 1);
    const uintmax_t first = memoBytes();
    ASSERT_EQ(project.save(false), 1);
    ASSERT_EQ(project.save(false), 1);
    EXPECT_EQ(memoBytes(), first);

    ASSERT_EQ(project.save(true), 1);
    ASSERT_EQ(project.save(false), 1);
    const uintmax_t settled = memoBytes();
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(project.save(i % 2 == 0), 1);
    EXPECT_EQ(memoBytes(), settled);
    EXPECT_EQ(project.imports(), 0);
}

// Runs body in a child with a small tmpfs of its own mounted at folder;
// the child's report, or why it could not mount.
std::string inSmallFileSystem(const fs::path& folder, const std::function<std::string()>& body, bool& mounted)
{
    const std::string report = test::reportOfChild([&]() -> std::string {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || ::mount("tarlon-test", folder.c_str(), "tmpfs", 0, "size=1m,mode=0700") != 0)
            return "SKIP cannot mount a tmpfs here: " + std::string(std::strerror(errno));
        return body();
    });
    mounted = report.rfind("SKIP", 0) != 0;
    return report;
}

TEST(ProjectSaveFault, NearlyFullFileSystemLeavesTheProjectAsBeforeOrAfter)
{
    TempDir dir;
    const fs::path mountPoint = dir / "small";
    fs::create_directories(mountPoint);
    bool mounted = false;
    const std::string report = inSmallFileSystem(mountPoint, [&]() -> std::string {
        Project project(mountPoint);
        if (project.save(false) != 1)
            return "the first save failed";
        const Tree before = snapshot(project.root);
        // Fill the file system, then give back a little more room each time
        // until the save goes through.
        const fs::path filler = mountPoint / "filler";
        const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT, 0600);
        std::vector<char> chunk(4096, 'x');
        while (::write(fd, chunk.data(), chunk.size()) > 0) {
        }
        const off_t full = ::lseek(fd, 0, SEEK_END);
        int failed = 0;
        for (off_t room = 0; room <= full; room += 8192) {
            if (::ftruncate(fd, full - room) != 0)
                return "ftruncate";
            project.observer.messages.clear();
            const int saved = project.save(true);
            const Tree now = snapshot(project.root);
            if (!leftovers(now).empty())
                return "left " + leftovers(now);
            if (saved == 1) {
                if (project.imports() != 1)
                    return "saved, but does not import as saved";
                ::close(fd);
                return failed > 0 ? "OK" : "the save never failed";
            }
            ++failed;
            if (now != before)
                return "a failed save changed the project (" + std::to_string(room) + " bytes free)";
            if (!project.observer.has(StoreMessageId::ProjectNotSaved))
                return "a failed save was not reported";
            if (project.imports() != 0)
                return "after a failed save the project does not import as before";
        }
        ::close(fd);
        return "the save never went through";
    }, mounted);
    if (!mounted)
        GTEST_SKIP() << report;
    EXPECT_EQ(report, "OK");
}

} // namespace
} // namespace tarlon::step7
