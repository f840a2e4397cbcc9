#include "ShellTestApp.h"
#include "blocks/AppContext.h"
#include "blocks/PlcTransfer.h"
#include "document/CS5Doc.h"
#include "platform/Profile.h"
#include "services/PelvarBinding.h"
#include "settings/ProfileSettings.h"
#include "stl/Engine.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/wait.h>
#include <unistd.h>

using namespace tarlon;
using namespace tarlon::shell;
using test::FakePlcAccess;
using test::ShellTestApp;
namespace fs = std::filesystem;

TEST(AppCore, ModeAndBusyFlag)
{
    ShellTestApp app;
    app.setModeWord(5);
    EXPECT_EQ(app.IsS7Mode(), 1);
    app.setModeWord(8);
    EXPECT_EQ(app.IsS7Mode(), 0);

    EXPECT_EQ(app.TryEnterBusy(), 0);
    EXPECT_EQ(app.TryEnterBusy(), 1);
    EXPECT_EQ(app.IsBusy(), 2);
    EXPECT_EQ(app.AG.bD1, 2);
    app.LeaveBusy();
    EXPECT_EQ(app.IsBusy(), 0);
    EXPECT_EQ(app.TryEnterBusy(), 0);
}

TEST(AppCore, ToggleSymbolOption)
{
    ShellTestApp app;
    CS5Doc doc;
    EXPECT_EQ(app.ToggleSymbolOption(1, &doc), 0);
    EXPECT_TRUE(app.boxes.empty());

    // An S5 document without a symbol file: the question, then the choice.
    app.answers = { 0 };
    EXPECT_EQ(app.ToggleSymbolOption(0, &doc), 0);
    EXPECT_EQ(app.shownIds(), (std::vector<uint32_t> { 5113 }));
    app.symbolFileChoice = 1;
    EXPECT_EQ(app.ToggleSymbolOption(0, &doc), 1);
    EXPECT_EQ(app.symbolLoads, 1);

    // With a symbol file the table is loaded, and its result is the state.
    doc.SetSymbolFileName("A.SEQ");
    app.symbolLoadResult = 0;
    EXPECT_EQ(app.ToggleSymbolOption(0, &doc), 0);
    EXPECT_EQ(app.boxes.size(), 2u);
    // A table that was loaded, even an empty one, is not loaded again.
    doc.symbolsLoaded = true;
    const int loads = app.symbolLoads;
    EXPECT_EQ(app.ToggleSymbolOption(0, &doc), 1);
    EXPECT_EQ(app.symbolLoads, loads);
    // In S7 mode and without a document there is no question.
    app.setModeWord(4);
    CS5Doc project;
    app.symbolLoadResult = 1;
    EXPECT_EQ(app.ToggleSymbolOption(0, &project), 1);
    EXPECT_EQ(app.ToggleSymbolOption(0, nullptr), 1);
    EXPECT_EQ(app.boxes.size(), 2u);
}

// The interface file of a program is the program's name with ".INI"; it
// used to be the program file itself while "konforme Dateinamen" was off.
TEST(AppCore, ProjectInterfaceFile)
{
    ShellTestApp app;
    const fs::path program = app.dir() / "plant.s5d";
    test::writeFile(program, "S5D bytes");
    theSettings.fileSaveInterface = 1;
    theSettings.timeout = 4321;
    app.SaveProjectInterface(program.string());
    EXPECT_EQ(test::readFile(program), "S5D bytes");
    EXPECT_EQ(platform::profileInt(app.dir() / "plant.INI", "Schnittstelle", "Timeout"), 4321);

    // "Show the interface on opening" decides: ticked, the settings read
    // from the file are shown, whole or not (a complete file came without
    // them, whatever the box said); unticked, the file is taken without a
    // question.
    theSettings.timeout = 1;
    theSettings.showInterface = 1;
    app.LoadProjectInterface(program.string());
    EXPECT_EQ(theSettings.timeout, 4321);
    EXPECT_EQ(app.interfaceDialogs, 1);
    test::writeFile(app.dir() / "plant.INI", "[Schnittstelle]\r\nTimeout=1234\r\n");
    app.LoadProjectInterface(program.string());
    EXPECT_EQ(theSettings.timeout, 1234);
    EXPECT_EQ(app.interfaceDialogs, 2);
    theSettings.showInterface = 0;
    test::writeFile(app.dir() / "plant.INI", "[Schnittstelle]\r\nTimeout=2345\r\n");
    app.LoadProjectInterface(program.string());
    EXPECT_EQ(theSettings.timeout, 2345);
    EXPECT_EQ(app.interfaceDialogs, 2);
    theSettings.showInterface = 1;
    // A program that brings no interface file along opens without it.
    fs::remove(app.dir() / "plant.INI");
    app.LoadProjectInterface(program.string());
    EXPECT_EQ(app.interfaceDialogs, 2);

    // Not for the PLC, and not while the setting is off.
    app.SaveProjectInterface("AG");
    EXPECT_FALSE(fs::exists(app.dir() / "AG.INI"));
    theSettings.fileSaveInterface = 0;
    fs::remove(app.dir() / "plant.INI");
    app.SaveProjectInterface(program.string());
    EXPECT_FALSE(fs::exists(app.dir() / "plant.INI"));
}

TEST(AppCore, ExplicitFileProfile)
{
    ShellTestApp app;
    const fs::path file = app.dir() / "x.ini";
    EXPECT_EQ(TarlonAppCore::WriteFileProfileInt("S", "n", -12, file), 1);
    EXPECT_EQ(TarlonAppCore::GetFileProfileInt("S", "n", 5, file), -12);
    EXPECT_EQ(TarlonAppCore::GetFileProfileInt("S", "missing", 5, file), 5);
    EXPECT_EQ(TarlonAppCore::WriteFileProfileString("S", "t", "abc", file), 1);
    EXPECT_EQ(TarlonAppCore::GetFileProfileInt("S", "t", 5, file), 5);
    EXPECT_EQ(TarlonAppCore::WriteFileProfileString("S", "long", std::string(300, 'x'), file), 1);
    EXPECT_EQ(TarlonAppCore::GetFileProfileString("S", "long", "", file).size(), 259u);
}

TEST(AppCore, Help)
{
    const fs::path here = "/work";
    EXPECT_EQ(TarlonAppCore::HelpFileFor(0, 0, here), here / "Tarlonger.chm");
    EXPECT_EQ(TarlonAppCore::HelpFileFor(0x20002, 2, here), here / "Tarlonfra.chm");
    EXPECT_EQ(TarlonAppCore::HelpFileFor(32771, 0, here), here / "CONDEU.CHM");
    EXPECT_EQ(TarlonAppCore::HelpFileFor(0x10000 + 32780, 2, here), here / "CONENG.CHM");
    EXPECT_EQ(TarlonAppCore::HelpFileFor(32775, 1, here), here / "Tarloneng.chm");

    // A view that uses F1 as a function key swallows the one help request
    // that follows the key.
    ShellTestApp app;
    app.functionKeyBar = true;
    app.m_bHelpAllowed = 0;
    app.WinHelp(0, 15);
    EXPECT_TRUE(app.helpFiles.empty());
    EXPECT_EQ(app.m_bHelpAllowed, 1);
    app.WinHelp(0, 15);
    EXPECT_EQ(app.helpFiles.size(), 1u);
}

TEST(AppCore, EncodePlcPassword)
{
    const std::array<uint8_t, 8> ab = { 0x14, 0x17, 0x61, 0x62, 0x14, 0x17, 0x61, 0x62 };
    EXPECT_EQ(EncodePlcPassword("AB"), ab);
    EXPECT_EQ(EncodePlcPassword("ABCDEFGH"), EncodePlcPassword("ABCDEFGHI"));
    EXPECT_EQ(EncodePlcPassword(""), (std::array<uint8_t, 8> {}));
}

namespace {

struct PasswordJob
{
    int calls = 0;
    std::string sent;
    int answer = 1;
    uint16_t status = 0;
    uint16_t detail = 0;
};
PasswordJob g_job;

int32_t doPassword(S7* ag, const char* password)
{
    ++g_job.calls;
    g_job.sent.assign(password, 8);
    ag->Fehler = g_job.status;
    ag->FehlerZeichen = g_job.detail;
    return g_job.answer;
}

} // namespace

TEST(AppCore, SendS7Password)
{
    ShellTestApp app;
    FakePlcAccess access;
    access.bound = true;
    access.api.S7DoPassword = doPassword;
    app.setPlcAccess(&access);
    app.setModeWord(4);
    g_job = {};

    // Cancelled: nothing is sent, and the job goes on.
    EXPECT_EQ(app.SendS7Password(), 1);
    EXPECT_EQ(g_job.calls, 0);

    app.passwordAnswer = "AB";
    EXPECT_EQ(app.SendS7Password(), 1);
    const auto encoded = EncodePlcPassword("AB");
    EXPECT_EQ(g_job.sent, std::string(encoded.begin(), encoded.end()));
    // The stored password is sent again without asking.
    EXPECT_EQ(app.SendS7Password(), 1);
    EXPECT_EQ(app.passwordQuestions, 2);

    // A refusal: message 5648 with the status word, the password forgotten,
    // and the next job asks again.
    g_job.status = 0x0008;
    g_job.detail = 3;
    EXPECT_EQ(app.SendS7Password(), 0);
    ASSERT_EQ(app.boxes.size(), 1u);
    EXPECT_EQ(app.boxes[0].id, 5648u);
    EXPECT_EQ(app.boxes[0].number, 8);
    EXPECT_EQ(app.m_plcPassword, (std::array<uint8_t, 8> {}));
    g_job = {};
    EXPECT_EQ(app.SendS7Password(), 1);
    EXPECT_EQ(app.passwordQuestions, 3);
}

// The block store, the statement engine and the document reach the
// application through the services it installs.
TEST(AppCore, InstalledServices)
{
    ShellTestApp app;
    app.InstallServices();
    AppContext& context = appContext();
    EXPECT_EQ(&context.Connection(), &app.AG);

    app.setModeWord(4);
    theSettings.quickDirBlockInfo = 0;
    theSettings.quickDirBlockInfoS7 = 1;
    EXPECT_TRUE(context.IsS7Mode());
    EXPECT_TRUE(context.Settings().quickBlockInfo);

    // The busy flag is one bit, whoever asks.
    EXPECT_TRUE(context.TryEnterBusy());
    EXPECT_EQ(app.TryEnterBusy(), 1);
    app.LeaveBusy();

    // Reports and questions go to the application's boxes.
    app.AG.Fehler = 0x0020;
    context.ReportError(0);
    EXPECT_EQ(context.AskOkCancelIdStr(5068, "FB 1"), 2);
    stl::engine().ui().askYesNo(5659, "FB 2");
    stl::engine().ui().reportError(5636, "");
    EXPECT_EQ(app.shownIds(), (std::vector<uint32_t> { 5580, 5068, 5659, 5636 }));
    EXPECT_EQ(app.boxes[1].kind, BoxRequest::Kind::AskOkCancelIdStr);
    EXPECT_EQ(app.boxes[2].kind, BoxRequest::Kind::AskYesNoIdStr);

    // A file error of the program file names the file and the reason.
    context.ReportSaveLoadError("C:\\A.S5D", false, 0xF101, "kurz");
    EXPECT_EQ(app.boxes.back().text, "Beim Lesen der Datei C:\\A.S5D ist ein Fehler aufgetreten.\n\nkurz");

    // The engine reads the mode and the display options.
    app.setSymbolicDisplay(1);
    theSettings.symbolComment = 1;
    app.m_editorMode = 2;
    app.UpdateEngineSettings();
    EXPECT_TRUE(stl::engine().settings.s7Mode);
    EXPECT_TRUE(stl::engine().settings.symbolicDisplay);
    EXPECT_TRUE(stl::engine().settings.symbolComment);
    EXPECT_EQ(stl::engine().settings.editorMode, 2);

    // Paths compare in the form of the file-name convention.
    theSettings.conformingFileNames = 1;
    EXPECT_TRUE(IsSameFilePath("c:\\x\\ab.s5d", "C:\\X\\AB@@@@ST.S5D", false));

    app.RemoveServices();
    EXPECT_NE(&appContext(), &context);
}

namespace {

struct ExitJobs
{
    std::vector<std::string> calls;
    int32_t hangupHandle = -1;
};
ExitJobs g_exit;

} // namespace

// At the end an open modem line is hung up, opening the line first when
// the record is not connected; a connected record is closed with the
// keep-open setting off for that close.
TEST(AppCore, ReleaseAtExit)
{
    ShellTestApp app;
    FakePlcAccess access;
    access.bound = true;
    access.api.S5Init = [](S7* ag, int32_t mode) {
        g_exit.calls.push_back("S5Init " + std::to_string(mode));
        ag->AGIstInitialisiert = 1;
        return 1;
    };
    access.api.ComGetHandle = [](int32_t port) {
        g_exit.calls.push_back("ComGetHandle " + std::to_string(port));
        return port + 40;
    };
    app.setPlcAccess(&access);
    g_exit = {};
    app.m_bModemOpen = 1;
    app.AG.Com = 0x10002;
    app.TryEnterBusy();
    theSettings.dynamicAccess = 1;
    app.ReleaseConnectionAtExit();
    EXPECT_EQ(g_exit.calls, (std::vector<std::string> { "S5Init 1", "ComGetHandle 2" }));
    EXPECT_EQ(access.closes, 1);
    EXPECT_EQ(theSettings.dynamicAccess, 1);
    EXPECT_EQ(app.IsBusy(), 0);
    EXPECT_EQ(access.unloads, 1);
    EXPECT_EQ(access.engineUnloads, 1);
    EXPECT_TRUE(app.boxes.empty());
}

// The modem's hang-up (40042): without a line handle the line is opened
// first; hung up, the modem counts as closed; a failed hang-up leaves its
// answer in the status word; the line is closed either way.
TEST(AppCore, HangUpTheModem)
{
    ShellTestApp app;
    FakePlcAccess access;
    access.bound = true;
    access.api.S5Init = [](S7* ag, int32_t mode) {
        g_exit.calls.push_back("S5Init " + std::to_string(mode));
        ag->AGIstInitialisiert = 1;
        return 1;
    };
    access.api.S5Exit = [](S7*, int32_t mode) {
        g_exit.calls.push_back("S5Exit " + std::to_string(mode));
        return 1;
    };
    access.api.ComGetHandle = [](int32_t port) {
        g_exit.calls.push_back("ComGetHandle " + std::to_string(port));
        return g_exit.hangupHandle;
    };
    app.setPlcAccess(&access);
    ASSERT_EQ(BindPelvar("TestPelvar.DLL"), 1); // hangs up a handle, fails without one

    g_exit = {};
    app.OnHangup(); // no modem line: nothing
    EXPECT_TRUE(g_exit.calls.empty());

    struct Row
    {
        int32_t handle;
        std::vector<std::string> calls;
        uint8_t modemOpenAfter;
        uint16_t statusAfter;
    };
    const Row rows[] = {
        { 12, { "ComGetHandle 2", "S5Exit 2" }, 0, 0 },
        { 0, { "ComGetHandle 2", "S5Init 1", "ComGetHandle 2", "S5Exit 2" }, 1, 0x9008 },
    };
    for (const Row& row : rows) {
        g_exit = {};
        g_exit.hangupHandle = row.handle;
        app.m_bModemOpen = 1;
        app.AG.Com = 0x10002;
        app.AG.Fehler = 0;
        app.OnHangup();
        EXPECT_EQ(g_exit.calls, row.calls) << row.handle;
        EXPECT_EQ(app.m_bModemOpen, row.modemOpenAfter) << row.handle;
        EXPECT_EQ(app.AG.Fehler, row.statusAfter) << row.handle;
    }
    UnbindPelvar();
}

namespace {

struct LanCall
{
    std::string address;
    int32_t protocol = 0;
    uint32_t local = 0;
    uint32_t mask = 0;
    int32_t answer = -3;
};
LanCall g_lan;

} // namespace

// The LAN adapter channel of the mode, through the PC's adapter named by
// "H1-Adaptername"; a driver that opens none keeps the port.
TEST(AppCore, OpenLanCom)
{
    ShellTestApp app;
    FakePlcAccess access;
    access.bound = true;
    access.api.NewZorbetCom = [](const char* address, int32_t, int32_t, int32_t, int32_t protocol, uint32_t local,
                                  uint32_t mask) {
        g_lan.address = address;
        g_lan.protocol = protocol;
        g_lan.local = local;
        g_lan.mask = mask;
        return g_lan.answer;
    };
    app.setPlcAccess(&access);
    g_lan = {};
    theSettings.ipAddress = 0xC0A80017;
    theSettings.s7IpAddress = 0x0A000001;
    theSettings.h1AdapterName = "eth0";
    access.adapters["eth0"] = { 0x0100007F, 0x000000FF };
    EXPECT_EQ(app.OpenLanCom(1), 1);
    EXPECT_EQ(g_lan.address, "192.168.0.23");
    EXPECT_EQ(g_lan.protocol, 1);
    EXPECT_EQ(g_lan.local, 0x0100007Fu);
    EXPECT_EQ(g_lan.mask, 0xFFu);
    g_lan.answer = 130;
    app.setModeWord(4);
    EXPECT_EQ(app.OpenLanCom(1), 130);
    EXPECT_EQ(g_lan.address, "10.0.0.1");
    EXPECT_EQ(g_lan.protocol, 2);
    access.bound = false;
    EXPECT_EQ(app.OpenLanCom(9), 9);
    EXPECT_EQ(DottedAddress(0xFFFFFFFF), "255.255.255.255");
    EXPECT_EQ(BaudRateText(0x8), "???k");
    EXPECT_EQ(BaudRateFromReport(0, 0x1000), 0x1000);
}

// Help passed "xdg-open" as its own first argument, so the viewer was asked
// to open a file named "xdg-open" and the finished child stayed a zombie.
TEST(AppCore, HelpFileGoesToTheDesktopViewerAlone)
{
    test::TempDir dir;
    const fs::path help = dir / "Tarlonger.chm";
    test::writeFile(help, "help");
    const fs::path seen = dir / "seen.txt";
    test::writeFile(dir / "xdg-open", "#!/bin/sh\nprintf '%s|' \"$@\" > \"" + seen.string() + ".part\"\nmv \""
            + seen.string() + ".part\" \"" + seen.string() + "\"\n");
    fs::permissions(dir / "xdg-open", fs::perms::owner_all);
    const test::ScopedEnvironment path("PATH", dir.path().string() + ":/usr/bin:/bin");

    ShellTestApp app;
    app.TarlonAppCore::OpenHelpFile(help, 0);
    bool reaped = false;
    for (int i = 0; i < 300 && !reaped; ++i) {
        siginfo_t info {};
        reaped = fs::exists(seen) && ::waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) != 0 && errno == ECHILD;
        if (!reaped)
            ::usleep(10000);
    }
    EXPECT_EQ(test::readFile(seen), help.string() + "|");
    EXPECT_TRUE(reaped);
}
