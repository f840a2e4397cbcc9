// Test main for every test binary: points the settings, "appdata" and
// "Windows" folders at a fresh temporary folder so that no test reads or
// writes the real home folder, and the program folder at the build's bin
// folder, where the resource packs and shared libraries are.
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    testing::AddGlobalTestEnvironment(new tarlon::test::SandboxEnvironment);
    return RUN_ALL_TESTS();
}
