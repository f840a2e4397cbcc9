#include "platform/Process.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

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
