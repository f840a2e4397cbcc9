// The hand-over between Tarlon and Tessik end to end, as a person goes:
// Tarlon's SDB 0 dialog hands the program to the hardware configuration
// (Tarlon ends and starts it with "-MORVIK" and the program), Tessik opens
// its station, a module is added and saved, and at its end Tessik starts its
// caller with "-TESSIK" and the project; Tarlon started so reopens the
// project with the station Tessik saved. Both restarts are argument lists
// that stand-in programs record one argument to a line; the programs
// themselves run here in turn.

#include "blocks/BlockNames.h"
#include "blocks/ProgramFile.h"
#include "document/CS5Doc.h"
#include "framework/MessageBoxes.h"
#include "platform/Folders.h"
#include "settings/ProfileSettings.h"
#include "shell/MainFrame.h"
#include "shell/TarlonApp.h"
#include "tessik/app/TessikDoc.h"
#include "tessik/model/KatalogTree.h"
#include "tessik/model/SdbImage.h"
#include "tessik/window/StationView.h"
#include "tessik/window/TessikApp.h"
#include "tessik/window/TessikMainFrame.h"

#include "support/DialogClicker.h"
#include "tessik/support/CataloguePick.h"
#include "tessik/support/Logo.h"
#include "support/Person.h"
#include "support/QtTestApp.h"
#include "support/TestEnvironment.h"

#include <QTableView>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace tarlon {
namespace {

namespace fs = std::filesystem;

constexpr uint32_t kHandOverPs307 = 0x00141001;
constexpr uint32_t kHandOverCpu314 = 0x00141380;
constexpr uint32_t kHandOverDi16 = 0x00141009;

// A program that writes its arguments, one to a line, into `heard`.
fs::path recorder(const fs::path& dir, const std::string& name, const fs::path& heard)
{
    const fs::path script = dir / name;
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << heard.string() << ".part'\nmv '"
                          << heard.string() << ".part' '" << heard.string() << "'\n";
    fs::permissions(script, fs::perms::owner_all);
    return script;
}

std::vector<std::string> linesOf(const fs::path& file)
{
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The Tessik project of a station with a power supply and a CPU 314.
std::string writeProject(const fs::path& dir)
{
    tessik::CHWKatalog catalogue;
    catalogue.BuildHWKatalog();
    tessik::CTessikDoc station(&catalogue);
    station.BuildFromRecords();
    station.rack(0)->cptrarrSlotEntries[0] = catalogue.FindKatalogHWCode(kHandOverPs307)->Clone();
    station.rack(0)->cptrarrSlotEntries[1] = catalogue.FindKatalogHWCode(kHandOverCpu314)->Clone();
    EXPECT_TRUE(station.OnSaveDocument((dir / "Plant.S7P").string()));
    return (dir / "PLANT" / "Plant.S7P").string();
}

// The HW code of a slot in an SDB of Tarlon's open S7 program: SDB 0 of
// this program's projects lists every module, SDB 1 (as in STEP 7's) too.
uint32_t slotOfSdb(shell::CTarlonApp& app, uint8_t slot, const char* sdb = "SDB 000")
{
    for (CS5Doc* doc : app.ProgramDocuments(true)) {
        BlockKey key;
        if (ParseBlockName(sdb, key, 1) != 1)
            return 0;
        SetFormattedKeyName(key);
        Block* block = doc->FindBlock(key);
        const auto data = block ? block->GetData() : std::nullopt;
        if (data)
            return tessik::HWSDBGetRackHWCode(*data, slot, 0, tessik::SdbForm::Plc);
    }
    return 0;
}

void settleSettings(int language, const std::string& more)
{
    test::qtApp();
    const fs::path folder = platform::appDataFolder() / "Tarlon";
    fs::remove_all(folder);
    fs::create_directories(folder);
    test::writeFile(folder / "Tarlon.ini",
        "[Einstellungen]\r\nShowInterface=0\r\nSprache=" + std::to_string(language)
            + "\r\nVersion=1536\r\nReferenzdatei verwenden=0\r\nProgrammende mit Nachfrage=0\r\n" + more);
    test::writeFile(folder / "ZqContrl.ini", "");
    test::writeFile(folder / "Pelvar.ini", "");
    shell::theSettings = shell::ProfileSettings();
    shell::theSavedSettings = shell::ProfileSettings();
}

TEST(HardwareHandOver, FromTheSdb0DialogToTessikAndBack)
{
    test::TempDir dir;
    const std::string project = writeProject(dir.path());
    const fs::path tessikHeard = dir / "tessik-heard";
    const fs::path tarlonHeard = dir / "tarlon-heard";
    const fs::path tessik = recorder(dir.path(), "tessik", tessikHeard);
    const fs::path tarlon = recorder(dir.path(), "tarlon", tarlonHeard);
    settleSettings(1, "Tessik-Pfad=" + tessik.string() + "\r\n");
    // Every message box said is kept and answered OK.
    std::vector<std::string> said;
    framework::ScopedMessageBoxAnswerer boxes([&](const framework::MessageBoxRequest& request) {
        said.push_back(request.text);
        return framework::answer::kOk;
    });

    // Tarlon: the project open, its SDB 0 dialog from the directory's
    // Tools menu, answered with the hardware configuration's button.
    {
        shell::CTarlonApp app;
        ASSERT_EQ(app.InitInstance({ "-TESSIK", project }), 1);
        ASSERT_EQ(app.ProgramDocuments(true).size(), 1U) << testing::PrintToString(said);
        EXPECT_EQ(slotOfSdb(app, 2), kHandOverCpu314);
        test::Person person(*app.mainFrame());
        test::DialogClicker handOver(std::deque<test::DialogClicker::Answer> { [](QWidget& modal) {
            return test::clickButton(modal.findChild<QAbstractButton*>(QStringLiteral("57671")));
        } });
        ASSERT_TRUE(person.choose({ "Tools", "SDB 0 bus addresses..." })) << person.missing.toStdString();
        ASSERT_TRUE(test::waitUntil([&] { return handOver.done(); }));
        ASSERT_TRUE(test::waitUntil([&] { return !app.mainFrame() || !app.mainFrame()->isVisible(); }, 5000));
        app.ExitInstance();
    }
    ASSERT_TRUE(test::waitUntil([&] { return fs::exists(tessikHeard); }, 5000));
    const std::vector<std::string> toTessik = linesOf(tessikHeard);
    ASSERT_EQ(toTessik.size(), 2U);
    EXPECT_EQ(toTessik[0], "-MORVIK");
    // The program's project, in Tarlon's spelling of its file name (upper
    // case); Tessik finds the file whatever its case.
    const fs::path tarlonsName = dir.path() / "PLANT" / "PLANT.S7P";
    EXPECT_EQ(fs::path(toTessik[1]), tarlonsName);

    // Tessik, started as Tarlon asked (Tarlon named itself the caller; the
    // stand-in takes its place): the station, a digital input module added
    // to slot 4 by a double click in the catalogue, saved, the end.
    {
        std::ifstream in(platform::appDataFolder() / "Tarlon" / "Tarlon.ini");
        std::stringstream text;
        text << in.rdbuf();
        std::string ini = text.str();
        const size_t at = ini.find("Morvik-Pfad=");
        ASSERT_NE(at, std::string::npos) << "Tarlon names itself as Tessik's caller";
        ini.replace(at, ini.find('\r', at) - at, "Morvik-Pfad=" + tarlon.string());
        test::writeFile(platform::appDataFolder() / "Tarlon" / "Tarlon.ini", ini);
    }
    {
        tessik::TessikApp app;
        app.setLogoFile(test::tessikSandboxLogo());
        ASSERT_TRUE(app.InitInstance(toTessik));
        tessik::TessikMainFrame* frame = app.mainFrame();
        test::Person person(*frame);
        tessik::StationView* station = frame->activeStation();
        ASSERT_TRUE(station) << toTessik[1] << " " << testing::PrintToString(said);
        QTableView* rack = station->table(0);
        EXPECT_EQ(rack->model()->index(1, 0).data().toString(), QStringLiteral("CPU 314 AE04"));
        ASSERT_TRUE(test::Person::clickCell(*rack, rack->model()->index(3, 0)));
        ASSERT_TRUE(test::pickInCatalogue(frame->catalogueBar(), person, kHandOverDi16, true));
        EXPECT_EQ(rack->model()->index(3, 0).data().toString(), QStringLiteral("DI16xDC24V"));
        ASSERT_TRUE(person.choose({ "File", "Save" })) << person.missing.toStdString();
        EXPECT_FALSE(station->station()->IsModified());
        frame->close();
        app.ExitInstance(0);
    }
    ASSERT_TRUE(test::waitUntil([&] { return fs::exists(tarlonHeard); }, 5000));
    const std::vector<std::string> toTarlon = linesOf(tarlonHeard);
    EXPECT_EQ(toTarlon, (std::vector<std::string> { "-TESSIK", tarlonsName.string() }));

    // Tarlon, started as Tessik asked: the project with the new module.
    settleSettings(1, {});
    {
        shell::CTarlonApp app;
        ASSERT_EQ(app.InitInstance(toTarlon), 1);
        ASSERT_EQ(app.ProgramDocuments(true).size(), 1U);
        EXPECT_EQ(fs::path(app.ProgramDocuments(true).front()->GetPathName()), tarlonsName);
        // The module added is in the system data the CPU reads (it had been
        // left out of SDB 0, which was built on the one read).
        EXPECT_EQ(slotOfSdb(app, 4), kHandOverDi16);
        EXPECT_EQ(slotOfSdb(app, 4, "SDB 001"), kHandOverDi16);
        EXPECT_EQ(slotOfSdb(app, 2, "SDB 001"), kHandOverCpu314);
        app.ExitInstance();
    }
    EXPECT_TRUE(said.empty()) << testing::PrintToString(said);
}

} // namespace
} // namespace tarlon
