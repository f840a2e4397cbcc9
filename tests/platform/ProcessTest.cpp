#include "platform/Process.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/wait.h>
#include <unistd.h>

using namespace tarlon::platform;

TEST(Process, ArgumentsReachTheProgramUnsplitAndUnexpanded)
{
    tarlon::test::TempDir dir;
    const auto out = dir / "args.txt";
    // The path with a blank and shell characters arrives as one argument.
    const std::string tricky = "a b;$(echo x)'\"";
    const int rc = runProgram("/bin/sh", { "-c", "printf '%s|' \"$@\" > \"$0\"", out.string(), "-MORVIK", tricky });
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(tarlon::test::readFile(out), "-MORVIK|" + tricky + "|");
}

TEST(Process, MissingProgramIsReported)
{
    const SpawnResult r = startProgram("/nonexistent/program", {});
    if (r.ok) {
        EXPECT_NE(waitForProgram(r.pid), 0);
    } else {
        EXPECT_FALSE(r.error.empty());
    }
}

// A program left to run on its own is waited for by the process, so it
// does not stay behind as a zombie.
TEST(Process, DetachedProgramIsReaped)
{
    const SpawnResult r = startDetachedProgram("/bin/true", {});
    ASSERT_TRUE(r.ok);
    bool gone = false;
    for (int i = 0; i < 200 && !gone; ++i) {
        siginfo_t info {};
        gone = ::waitid(P_PID, id_t(r.pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 && errno == ECHILD;
        if (!gone)
            ::usleep(10000);
    }
    EXPECT_TRUE(gone);
}
