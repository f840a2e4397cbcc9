// The journey of a new user, through the program's own windows: Tarlon
// started as "./tarlon.sh run" starts it (a settings folder of its own, the
// first-start questions answered, the demo program on the command line, put
// in place by the same set-up script), the demo open in its block
// directory, the emulated PLC its PLC through DornakE, holding and running
// the same program.

#include "JourneySupport.h"

#include <gtest/gtest.h>

using namespace tarlon;
using namespace tarlon::journey;

TEST(Journey, StartsOnTheDemoWithTheEmulatedPlcRunningIt)
{
    for (int language = 0; language < 3; ++language) {
        SCOPED_TRACE(language);
        Journey j(language);
        ASSERT_TRUE(j.start()) << j.failure;
        EXPECT_TRUE(j.firstStartAnswered()) << "the first start asks for the language and the default set";

        // The main window with the demo's directory.
        const QString title = j.app->mainFrame()->windowTitle();
        EXPECT_TRUE(title.contains(QStringLiteral("Tarlon"), Qt::CaseInsensitive)) << title.toStdString();
        ASSERT_EQ(j.app->ProgramDocuments(false).size(), 1u);
        CS5Doc* demo = j.app->ProgramDocuments(false).front();
        EXPECT_EQ(fs::path(demo->GetPathName()).filename(), "DEMOST.S5D");
        const std::vector<std::string> blocks { "OB   001", "PB   001", "PB   002", "PB   003", "FB   010", "DB   010" };
        EXPECT_EQ(j.directoryBlocks(), blocks);
        EXPECT_TRUE(j.directoryWindowTitle().contains(QStringLiteral("DEMOST.S5D"), Qt::CaseInsensitive))
            << j.directoryWindowTitle().toStdString();

        // The interface the program brought along: the emulated PLC, which
        // holds the same blocks and runs them: the automatic mode is on and
        // the belt runs in step 1 while no input is set.
        EXPECT_EQ(theSettings.interfaceType, 2);
        std::vector<std::string> inPlc = j.plcBlocks();
        std::erase_if(inPlc, [](const std::string& b) { return b >= "FB   240" && b <= "FB   255"; });
        EXPECT_EQ(inPlc, blocks) << "beside the integrated FBs of the emulated CPU";
        ASSERT_TRUE(j.connectPlc());
        EXPECT_TRUE(j.waitForPlc([&] { return j.plcFlagByte(1) & 1; })) << "AUTOMATIK";
        EXPECT_TRUE(j.waitForPlc([&] { return j.plcOutputByte(4) & 1; })) << "BANDMOTOR";

        if (language == 0)
            j.screenshot("journey-start");
        j.stop();
    }
}
