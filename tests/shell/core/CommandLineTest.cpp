#include "services/CommandLine.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace tarlon::shell;

// Switches are taken out argument by argument; what is left is the path.
// Taking the whole command line as a path used to open a file named after
// a switch ("-DIAGNOSE"), and a path holding "-WAIT" never opened.
TEST(CommandLine, SwitchesAndPath)
{
    const CommandLine none = ParseCommandLine({});
    EXPECT_FALSE(none.any);
    EXPECT_TRUE(none.documentPath.empty());

    const CommandLine wait = ParseCommandLine({ "-WAIT" });
    EXPECT_TRUE(wait.wait);
    EXPECT_TRUE(wait.documentPath.empty());

    const CommandLine file = ParseCommandLine({ "/home/u/Anlage -WAIT 3.s5d" });
    EXPECT_FALSE(file.wait);
    EXPECT_EQ(file.documentPath, "/home/u/Anlage -WAIT 3.s5d");

    const CommandLine options = ParseCommandLine({ "-DIAGNOSE", "-nos7call", "-NOPARAM", "-PRJEDIT", "-NOGFXCHECK" });
    EXPECT_TRUE(options.diagnose);
    EXPECT_TRUE(options.noS7Call);
    EXPECT_TRUE(options.noParam);
    EXPECT_TRUE(options.projectEdit);
    EXPECT_TRUE(options.noGfxCheck);
    EXPECT_TRUE(options.documentPath.empty());

    // A path split by the caller's shell comes back joined, without quotes.
    const CommandLine split = ParseCommandLine({ "\"C:\\Meine", "Programme\\A.S5D\"" });
    EXPECT_EQ(split.documentPath, "C:\\Meine Programme\\A.S5D");
}

TEST(CommandLine, SwitchValues)
{
    const CommandLine tessik = ParseCommandLine({ "-TESSIK", " \"C:\\S7 Proj\\ANLAGE\\ANLAGE.S7P\"" });
    EXPECT_TRUE(tessik.tessik);
    EXPECT_EQ(tessik.tessikPath, "C:\\S7 Proj\\ANLAGE\\ANLAGE.S7P");
    EXPECT_TRUE(tessik.documentPath.empty());

    const CommandLine glued = ParseCommandLine({ "-TESSIK:AG" });
    EXPECT_EQ(glued.tessikPath, "AG");

    const CommandLine log = ParseCommandLine({ "-DATALOG", "tank.blt", "-WAIT" });
    EXPECT_TRUE(log.dataLog);
    EXPECT_EQ(log.dataLogFile, "tank.blt");
    EXPECT_TRUE(log.wait);
    EXPECT_TRUE(log.documentPath.empty());

    // A switch at the end has no value.
    const CommandLine bare = ParseCommandLine({ "-DATALOG" });
    EXPECT_TRUE(bare.dataLog);
    EXPECT_TRUE(bare.dataLogFile.empty());
}

// The programs started at exit get their arguments one by one: a document
// path with blanks or shell characters stays one argument.
TEST(RestartCommand, Arguments)
{
    const std::string doc = "/home/u/my proj;rm -rf x/A.S7P";
    const auto self = MakeRestartCommand(restart_kind::kSelf, "", "/opt/tarlon/tarlon", "", "");
    ASSERT_TRUE(self);
    EXPECT_EQ(self->program, "/opt/tarlon/tarlon");
    EXPECT_EQ(self->arguments, (std::vector<std::string> { "-WAIT" }));
    EXPECT_TRUE(self->maximized);

    const auto tessik = MakeRestartCommand(restart_kind::kTessik, doc, "/opt/tarlon/tarlon", "/opt/tessik", "");
    ASSERT_TRUE(tessik);
    EXPECT_EQ(tessik->program, "/opt/tessik");
    EXPECT_EQ(tessik->arguments, (std::vector<std::string> { "-MORVIK", doc }));
    EXPECT_FALSE(tessik->maximized);

    const auto galdric = MakeRestartCommand(restart_kind::kGaldric, "", "", "", "/opt/galdric");
    ASSERT_TRUE(galdric);
    EXPECT_EQ(galdric->arguments, (std::vector<std::string> { "-MORVIK" }));

    EXPECT_FALSE(MakeRestartCommand(restart_kind::kTessik, doc, "", "", ""));
    EXPECT_FALSE(MakeRestartCommand(4, doc, "/opt/tarlon/tarlon", "/opt/tessik", "/opt/galdric"));
}

// "Tessik-Pfad" keeps its old default "Tessik.EXE", which names nothing
// here: the program beside this one is found instead.
TEST(RestartCommand, FindsTheHardwareConfigurationProgram)
{
    tarlon::test::TempDir folder;
    const auto make = [&](const std::string& name) { std::ofstream(folder / name) << "#!"; };
    EXPECT_EQ(FindHardwareConfiguration("Tessik.EXE", folder.path()), "") << "none there";
    make("tessik");
    const std::string own = (folder.path() / "tessik").string();
    make("hwconf");
    const std::pair<std::string, std::string> cases[] = {
        { "Tessik.EXE", own },
        { "", own },
        { "hwconf", (folder.path() / "hwconf").string() },
        { (folder.path() / "hwconf").string(), (folder.path() / "hwconf").string() },
        { "/nowhere/tessik", own },
    };
    for (const auto& [configured, found] : cases)
        EXPECT_EQ(FindHardwareConfiguration(configured, folder.path()), found) << configured;
}
