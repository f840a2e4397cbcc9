// Tessik's start and end without windows: the command line Tarlon hands
// over, the caller started again, the interface settings shared with
// Tarlon, and which paths mean the PLC.

#include "tessik/app/TessikAppCore.h"
#include "tessik/app/TessikDoc.h"
#include "tessik/app/TessikHelp.h"

#include "platform/Profile.h"

#include <gtest/gtest.h>

#include <fstream>

namespace tarlon::tessik {
namespace {

namespace fs = std::filesystem;

TEST(TessikCommandLine, TakesTheStationAfterTheSwitchAndHandsItBack)
{
    struct Case
    {
        std::vector<std::string> args;
        std::string document;
        std::vector<std::string> restartArguments; // empty: the caller alone
        bool restart;
    };
    const Case cases[] = {
        // The next argument, blanks and all, is the station.
        { { "-MORVIK", "/p/My Station/ANLAGE.S7P" }, "/p/My Station/ANLAGE.S7P",
            { "-TESSIK", "/p/My Station/ANLAGE.S7P" }, true },
        { { "-MORVIK", "\"/p/A.S7P\"" }, "/p/A.S7P", { "-TESSIK", "/p/A.S7P" }, true },
        // The path in the switch's own argument, after one separator.
        { { "-MORVIK /p/B.S7P" }, "/p/B.S7P", { "-TESSIK", "/p/B.S7P" }, true },
        // The switch alone, or with one blank: no station, the caller alone.
        { { "-MORVIK" }, "", {}, true },
        { { "-MORVIK " }, "", {}, true },
        // A plain path opens; the caller is started without a project.
        { { "/p/C.S7P" }, "/p/C.S7P", {}, true },
        { {}, "", {}, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? std::string("(none)") : c.args.front());
        TessikAppCore core;
        core.setCommandLine(ParseTessikCommandLine(c.args));
        EXPECT_EQ(core.commandLine().document, c.document);
        const std::optional<CallerRestart> restart = core.RestartCaller();
        ASSERT_EQ(restart.has_value(), c.restart);
        if (restart) {
            EXPECT_FALSE(restart->program.empty());
            EXPECT_EQ(restart->arguments, c.restartArguments);
        }
    }
}

TEST(TessikCommandLine, OnlyALastComponentAGMeansThePlc)
{
    const std::pair<const char*, bool> cases[] = {
        { "AG", true }, { "/home/p/ag", true }, { "/home/p/ Ag ", true }, { "/home/p/ANLAG", false },
        { "/home/p/BETRIEBSTAG", false }, { "/home/AG/X.S7P", false }, { "/home/p/AG.S7P", false },
    };
    for (const auto& [path, plc] : cases)
        EXPECT_EQ(IsPlcPath(path), plc) << path;
}

void writeFile(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// Which help file and topic a request opens: command help is looked up as
// the resource's, ids above 196607 and commands other than 1 and 3 open
// nothing, the file is that of the language (German for an unknown one).
TEST(TessikHelp, ResolvesTheTopicOfARequest)
{
    const std::filesystem::path folder = "/opt/tessik";
    const struct
    {
        uint32_t id;
        int command;
        int language;
        std::optional<HelpTopic> topic;
    } cases[] = {
        { 131075, help::kContext, 1, HelpTopic { folder / "TessikEng.chm", 131075 } },
        { 65536 + 57600, help::kContext, 0, HelpTopic { folder / "TessikGer.chm", 131072 + 57600 } },
        { 131071, help::kContext, 2, HelpTopic { folder / "TessikFra.chm", 196607 } },
        { 196607, help::kContext, 5, HelpTopic { folder / "TessikGer.chm", 196607 } },
        { 196608, help::kContext, 1, std::nullopt },
        { 0, help::kIndex, 2, HelpTopic { folder / "TessikFra.chm", std::nullopt } },
        { 131075, 4, 1, std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " " << c.command);
        EXPECT_EQ(ResolveHelp(c.id, c.command, c.language, folder), c.topic);
    }
}

TEST(TessikSettings, ReadsMorvikThenTarlonAndWritesBothBack)
{
    fs::remove_all(TessikAppCore::settingsFolder());
    // Only "Morvik.INI": its old keys stand for the S7 ones.
    writeFile(TessikAppCore::morvikIni(), "[Schnittstelle]\nTimeout=3000\nAG-Schnittstelle=4\n[Einstellungen]\nSprache=2\n");
    TessikAppCore core;
    core.GetAGComSettings();
    EXPECT_EQ(core.settings().m_Timeout, 3000);
    EXPECT_EQ(core.settings().m_wAGCOM, 4);
    EXPECT_EQ(core.settings().m_Blockpause, 220);
    EXPECT_EQ(core.settings().m_nSlaveNr, 2);
    EXPECT_EQ(core.language(), 2);
    core.WriteAGComSettings("/opt/tarlon/tessik");
    platform::IniFile morvik;
    ASSERT_TRUE(morvik.load(TessikAppCore::morvikIni()));
    EXPECT_EQ(morvik.getString("Schnittstelle", "S7Timeout"), "3000");
    EXPECT_EQ(morvik.getString("Einstellungen", "Tessik-Pfad"), "/opt/tarlon/tessik");
    EXPECT_FALSE(fs::exists(TessikAppCore::tarlonIni())) << "a missing file is not made";

    // Both: the second pass wins, also with its defaults where it lacks a
    // key.
    writeFile(TessikAppCore::tarlonIni(), "[Schnittstelle]\nAG-Slave-Nummer=7\n");
    TessikAppCore both;
    both.GetAGComSettings();
    EXPECT_EQ(both.settings().m_nSlaveNr, 7);
    EXPECT_EQ(both.settings().m_wAGCOM, 1) << "AG-SchnittstelleS7 only in Morvik.INI: reset by Tarlon.ini's chain";
    EXPECT_EQ(both.settings().m_Timeout, 4000);
    fs::remove_all(TessikAppCore::settingsFolder());
}

} // namespace
} // namespace tarlon::tessik
