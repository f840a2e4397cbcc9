#include "document/CS5Doc.h"
#include "services/AccessLock.h"
#include "shell/core/AppCommands.h"
#include "services/EditorKey.h"
#include "shell/core/IdleRules.h"
#include "settings/ProfileSettings.h"
#include "services/ProjectPaths.h"
#include "services/RecentFiles.h"

#include "ShellTestApp.h"

#include <gtest/gtest.h>

using namespace tarlon;
using namespace tarlon::shell;
using namespace tarlon::shell::app_command;

namespace {

// The commands' states under the conditions that decide them.
struct RuleApp : test::ShellTestApp
{
    int locked = 0; // the class the access password locks
    int IsAccessLocked(int accessClass) const override { return accessClass == locked; }
};

bool enabled(const RuleApp& app, int id)
{
    const auto rule = EnableRule(app, id);
    return !rule || rule();
}

} // namespace

TEST(ApplicationCommands, EnableRulesInOneTable)
{
    RuleApp app;
    struct Row
    {
        int id;
        bool idle;
        bool running;
        bool busy;
        bool s7;
        int lockedBy; // 0: no class locks it
    };
    const Row rows[] = {
        { kPlcInfo, true, false, false, true, 0 },
        { kMemoryReset, true, false, false, true, 2 },
        { kPlcStop, true, false, false, true, 2 },
        { kMemoryAreas, true, false, false, false, 0 },
        { kNewStatusTable, true, false, false, false, 0 },
        { kNewSymbolTable, true, true, true, true, 1 },
        { kRamToRom, false, false, false, true, 2 },
        { kDiagnosticBuffer, false, false, false, true, 2 },
        { 57600, true, false, false, true, 1 },
        { 57601, true, false, false, true, 0 },
        { 57603, true, false, false, true, 1 },
        { 57606, true, true, true, true, 4 },
        { 15472, true, false, false, true, 0 },
        { 16201, true, false, true, true, 0 },
        { 16101, true, false, true, false, 0 },
        { 16010, true, false, true, false, 0 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        app.setModeWord(0);
        EXPECT_EQ(enabled(app, row.id), row.idle);
        app.m_bStatusRunning = 1;
        EXPECT_EQ(enabled(app, row.id), row.running && row.idle);
        app.m_bStatusRunning = 0;
        app.TryEnterBusy();
        EXPECT_EQ(enabled(app, row.id), row.busy && row.idle);
        app.LeaveBusy();
        app.setModeWord(4);
        EXPECT_EQ(enabled(app, row.id), row.s7);
        app.setModeWord(0);
        if (row.lockedBy) {
            app.locked = row.lockedBy;
            EXPECT_FALSE(enabled(app, row.id));
            app.locked = 0;
        }
    }
    // The symbol switches keep their check marks while a status job runs.
    app.m_bStatusRunning = 1;
    theSettings.symbolComment = 1;
    EXPECT_TRUE(CheckRule(app, kSymbolComment)());
    EXPECT_FALSE(CheckRule(app, kSymbolAbsOperand)());
    EXPECT_FALSE(CheckRule(app, kPlcInfo));
}

TEST(ApplicationCommands, AboutFace)
{
    EXPECT_EQ(AboutFaceOf("6.00", false).versionLine, "Version 6.00");
    EXPECT_EQ(AboutFaceOf("6.00", false).marker, "");
    EXPECT_EQ(AboutFaceOf("6.00b", false).versionLine, " Hotfix 6.00b");
    EXPECT_EQ(AboutFaceOf("6.00b", false).marker, " HotFix");
    EXPECT_EQ(AboutFaceOf("6.00", true).marker, "Passwort aktiv");
}

TEST(RecentFiles, AddMovesOrReplacesTheFirstEntry)
{
    RecentFileLists lists;
    for (int k = 0; k < 10; ++k)
        lists.programs[size_t(k)] = "/p/f" + std::to_string(k) + ".s5d";
    RecentAdvanceFlag = 0;
    EXPECT_EQ(AddToRecentList(lists, "/p/new.s5d", recent_list::kPrograms, false), -1);
    EXPECT_EQ(lists.programs[0], "/p/new.s5d");
    EXPECT_EQ(lists.programs[1], "/p/f1.s5d");
    RecentAdvanceFlag = 1;
    EXPECT_EQ(AddToRecentList(lists, "/P/F4.S5D", recent_list::kPrograms, false), 4);
    EXPECT_EQ(lists.programs[0], "/P/F4.S5D");
    EXPECT_EQ(lists.programs[1], "/p/new.s5d");
    EXPECT_EQ(lists.programs[4], "/p/f3.s5d");
    EXPECT_EQ(lists.programs[5], "/p/f5.s5d");
    EXPECT_EQ(AddToRecentList(lists, "/p/other.s5d", recent_list::kPrograms, false), -1);
    EXPECT_EQ(lists.programs[9], "/p/f8.s5d"); // f9 dropped
    RecentAdvanceFlag = 0;

    const std::vector<std::string> texts = RecentMenuTexts(lists.programs, {});
    ASSERT_EQ(texts.size(), 10u);
    EXPECT_EQ(texts[0], "&1 /p/other.s5d");
    EXPECT_EQ(texts[9], "1&0 /p/f8.s5d");
    std::array<std::string, 10> online { "C:\\X\\AG", "SIMUL" };
    EXPECT_EQ(RecentMenuTexts(online, {}), (std::vector<std::string> { "&1 AG", "&2 SIMUL" }));
}

// The companions of a program stay in step with it. A program without a
// symbol file of its own gets its conventional one, which is never the
// program itself: with the conforming names off the convention gave the
// program's own path back, and a later symbol save would have written over
// the program.
TEST(RecentFiles, CompanionsFollowTheirProgram)
{
    test::ShellTestApp app;
    theSettings.conformingFileNames = 0;
    RecentFileLists lists;
    // The open commands set the flag before they hand the path over.
    RecentAdvanceFlag = 1;
    AddToRecentFileList(lists, "/p/anlage.s5d", false);
    EXPECT_EQ(lists.programs[0], "/p/anlage.s5d");
    // The symbol file the program looks for (the last six characters of
    // its name replaced), never the program itself.
    EXPECT_EQ(lists.symbols[0], "/p/anlaZ0.SEQ");
    EXPECT_EQ(lists.footers[0], " ");
    lists.symbols[0] = "/p/own.seq";
    RecentAdvanceFlag = 1;
    AddToRecentFileList(lists, "AG", false);
    EXPECT_EQ(lists.symbols[0], " ");
    EXPECT_EQ(lists.symbols[1], "/p/own.seq");
    RecentAdvanceFlag = 1;
    AddToRecentFileList(lists, "/p/anlage.s5d", false);
    EXPECT_EQ(lists.programs[0], "/p/anlage.s5d");
    EXPECT_EQ(lists.symbols[0], "/p/own.seq");
    EXPECT_EQ(lists.programs[1], "AG");
    RemoveRecentProgram(lists, 0);
    EXPECT_EQ(lists.programs[0], "AG");
    EXPECT_EQ(lists.symbols[0], " ");
    EXPECT_TRUE(lists.programs[1].empty());

    EXPECT_EQ(CompanionFileName("/p/anlage.s5d", file_kind::kInterface), "/p/anlage.INI");
    EXPECT_EQ(CompanionFileName("/p/anlage.seq", file_kind::kSymbolFile), "/p/anlage.SEQ.SEQ");
}

// Saving a block of a program without a target: a cancelled or refused
// choice answers 0 (not saved) and changes nothing; the EPROM programmer
// takes no save.
TEST(SaveBySource, CancelledOrRefusedChoiceSavesNothing)
{
    struct App : test::ShellTestApp
    {
        int source = 2;
        std::optional<std::string> path;
        int saves = 0;
        std::vector<CS5Doc*> open;
        int ChooseSource(bool) override { return source; }
        std::optional<std::string> ChooseProgramPath(int, bool) override { return path; }
        std::vector<CS5Doc*> ProgramDocuments(bool s7) const override
        {
            return s7 ? std::vector<CS5Doc*> {} : open;
        }
        int SaveBlock(CS5Doc&, const EditorKey&, int) override { return ++saves, 1; }
    } app;
    CS5Doc doc;
    CS5Doc other;
    other.SetPathName("/p/taken.s5d");
    app.open = { &doc, &other };
    BlockKey fb;
    fb.type = 8;
    EditorKey key;
    MakeEditorKey(&doc, fb, key);

    for (int source : { 2, 0, 15453 }) {
        app.source = source;
        EXPECT_EQ(app.SaveEditorBlock(key, 0), 0);
    }
    app.source = 15450;
    app.path = std::nullopt;
    EXPECT_EQ(app.SaveEditorBlock(key, 0), 0);
    app.path = "/p/taken.s5d";
    EXPECT_EQ(app.SaveEditorBlock(key, 0), 0);
    EXPECT_EQ(app.shownIds().back(), 5073u);
    EXPECT_EQ(app.saves, 0);
    EXPECT_TRUE(doc.GetPathName().empty());

    const std::string target = (app.dir() / "neu.s5d").string();
    app.path = target;
    EXPECT_EQ(app.SaveEditorBlock(key, 0), 1);
    EXPECT_EQ(doc.GetPathName(), target);
    EXPECT_EQ(app.saves, 1);
    EXPECT_EQ(app.recentFiles()->programs[0], doc.GetPathName());

    // The PLC as target: the document becomes "AG", unless another has it.
    CS5Doc fresh;
    app.open = { &fresh, &other };
    other.SetPathName("AG");
    EXPECT_EQ(app.ChooseSaveTarget(fresh, 15451), 2);
    EXPECT_EQ(app.m_bTransferLoad, 0);
    other.SetPathName("/p/x.s5d");
    EXPECT_EQ(app.ChooseSaveTarget(fresh, 15451), 15451);
    EXPECT_EQ(fresh.GetPathName(), "AG");
}

// "NEU1.S5D" was saved as "NEU1@@ST.S5D" without a word: a program file
// whose name the STEP 5 naming changes is saved under that name only once
// the person has read it and said Yes; No saves nothing. A name that
// follows the naming, or the naming off, asks nothing.
TEST(SaveBySource, TheStep5NamingAsksBeforeItRenames)
{
    struct App : test::ShellTestApp
    {
        std::string path;
        int ChooseSource(bool) override { return 15450; }
        std::optional<std::string> ChooseProgramPath(int, bool) override { return path; }
    } app;
    const int conforming = theSettings.conformingFileNames;
    theSettings.conformingFileNames = 1;
    CS5Doc doc;
    app.path = (app.dir() / "NEU1.S5D").string();
    app.answers = { 1 };
    EXPECT_EQ(app.ChooseSaveTarget(doc, 0), 2);
    EXPECT_TRUE(doc.GetPathName().empty());
    ASSERT_EQ(app.boxes.size(), 1u);
    EXPECT_EQ(app.boxes[0].kind, BoxRequest::Kind::AskYesNoIdStr);
    EXPECT_EQ(app.boxes[0].text, "NEU1@@ST.S5D");
    EXPECT_NE(app.textOf(app.boxes[0]).find("sechs Zeichen (mit @ aufgef\xFCllt), dann ST"), std::string::npos);
    app.answers = { 2 };
    EXPECT_EQ(app.ChooseSaveTarget(doc, 0), 1);
    EXPECT_EQ(doc.GetPathName(), (app.dir() / "NEU1@@ST.S5D").string());

    app.boxes.clear();
    CS5Doc named;
    app.path = (app.dir() / "ANLAGEST.S5D").string();
    EXPECT_EQ(app.ChooseSaveTarget(named, 0), 1);
    theSettings.conformingFileNames = 0;
    CS5Doc free;
    app.path = (app.dir() / "neu1.s5d").string();
    EXPECT_EQ(app.ChooseSaveTarget(free, 0), 1);
    EXPECT_EQ(free.GetPathName(), app.path);
    EXPECT_TRUE(app.boxes.empty());
    theSettings.conformingFileNames = conforming;
}

// The idle pass gives the activation back to the main window from a
// floating window of its own that holds it, only while nothing holds the
// mouse and no program comparison runs; never from a dialog, and once per
// activation (asked at every idle pass, a window manager that refused it
// or gave it to a modal dialog was kept busy).
TEST(IdleRules, ActivationGoesBackToTheMainWindow)
{
    const struct {
        bool active, ownsActive, dialog, asked, captured, comparing, back;
    } cases[] = {
        { true, false, false, false, false, false, true },
        { false, true, false, false, false, false, true },
        { false, false, false, false, false, false, false },
        { true, false, false, false, true, false, false },
        { false, true, false, false, false, true, false },
        { true, false, true, false, false, false, false },
        { false, true, true, false, false, false, false },
        { true, false, false, true, false, false, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReturnActivationToMain({ c.active, c.ownsActive, c.dialog, c.asked }, c.captured, c.comparing), c.back)
            << c.active << c.ownsActive << c.dialog << c.asked << c.captured << c.comparing;
}

// Every observer of the filtered input is told, also after one that throws;
// a removed one no longer is.
TEST(IdleRules, InputObserversAreAllTold)
{
    InputObservers observers;
    std::vector<std::string> told;
    const int target = 0;
    const int first = observers.add([&](FilteredInput input, const void* at) {
        told.push_back(std::string("first ") + (input == FilteredInput::MouseDown ? "mouse" : "key"));
        EXPECT_EQ(at, &target);
        throw std::runtime_error("a bar that fails");
    });
    observers.add([&](FilteredInput, const void*) { told.push_back("second"); });
    observers.notify(FilteredInput::KeyOrCommand, &target);
    EXPECT_EQ(told, (std::vector<std::string> { "first key", "second" }));
    observers.remove(first);
    told.clear();
    observers.notify(FilteredInput::MouseDown, &target);
    EXPECT_EQ(told, (std::vector<std::string> { "second" }));
}

// The access lock: off without protection; while protection is on, every
// class with a kind bit is refused without a question, and only 128 asks,
// checking the entry against the stored hash.
TEST(AccessLock, ClassesAndThePasswordQuestion)
{
    const std::string stored = PasswortSecure("geheim");
    int asked = 0;
    std::string entry;
    bool confirm = true;
    const auto ask = [&](std::string& entered) {
        ++asked;
        entered = entry;
        return confirm;
    };
    const struct {
        int accessClass;
        bool use;
        bool withPassword; // "geheim" stored, else nothing
        const char* entered;
        bool confirmed;
        int locked;
        int questions;
    } cases[] = {
        { 1, false, false, "", true, 0, 0 }, // no protection
        { 128, false, false, "", true, 0, 0 },
        { 4, true, false, "", true, 1, 0 }, // a kind bit: refused at once
        { 132, true, true, "geheim", true, 1, 0 }, // performed settings: still no question
        { 128, true, false, "", true, 0, 1 }, // empty password, empty entry
        { 128, true, false, "x", true, 1, 1 },
        { 128, false, true, "geheim", true, 0, 1 }, // a stored password is protection too
        { 128, true, true, "Geheim", true, 1, 1 }, // case counts
        { 128, true, true, "geheim ", true, 1, 1 },
        { 128, true, true, "", true, 1, 1 },
        { 128, true, true, "geheim", false, 1, 1 }, // cancelled
        { 0x10080, true, true, "geheim", true, 0, 1 }, // only the low 16 bits name the class
    };
    for (const auto& c : cases) {
        asked = 0;
        entry = c.entered;
        confirm = c.confirmed;
        EXPECT_EQ(IsAccessLocked(c.accessClass, c.use, c.withPassword ? stored : std::string(), ask), c.locked)
            << c.accessClass << " " << c.entered;
        EXPECT_EQ(asked, c.questions) << c.accessClass;
    }
}

// The stored form is a salted one-way hash: not the password, not the
// scrambled text earlier versions kept (which turned back into it), and new
// for every store of the same password.
TEST(AccessLock, StoredPasswordIsASaltedHash)
{
    EXPECT_EQ(PasswortSecure(""), "");
    const std::string first = PasswortSecure("geheim");
    const std::string second = PasswortSecure("geheim");
    EXPECT_NE(first, second);
    for (const std::string& stored : { first, second }) {
        EXPECT_EQ(stored.find("geheim"), std::string::npos);
        EXPECT_EQ(stored.rfind("$pbkdf2-sha256$i=600000$", 0), 0u) << stored;
        EXPECT_TRUE(PasswordMatches("geheim", stored));
        EXPECT_FALSE(PasswordMatches("geheimX", stored));
        EXPECT_FALSE(PasswordMatches("", stored));
    }
    EXPECT_NE(first, ScrambledPassword("geheim"));
    const std::string longest(32, 'x');
    EXPECT_TRUE(PasswordMatches(longest, PasswortSecure(longest)));

    // Edited or damaged entries open nothing, and a work factor no install
    // writes is not run.
    const size_t salt = first.find('$', 1 + first.find("i="));
    for (const std::string& bad : { std::string("$pbkdf2-sha256$i=600000$$"), first.substr(0, first.size() - 4),
             first + "A", std::string("$pbkdf2-sha256$i=0") + first.substr(salt),
             std::string("$pbkdf2-sha256$i=99999999") + first.substr(salt),
             std::string("$md5$i=600000") + first.substr(salt), std::string("geheim") }) {
        EXPECT_FALSE(PasswordMatches("geheim", bad)) << bad;
        EXPECT_FALSE(PasswordMatches("", bad)) << bad;
    }
}

// Settings of earlier versions keep the password scrambled: "geheim" as
// "aE7aA4aC4aA9aA6aA3", three characters a byte. Such an entry is still
// opened by its password, and becomes a hash when read, which the same
// password opens and the scrambled text does not show.
TEST(AccessLock, ScrambledEntryOfEarlierVersionsIsUpgraded)
{
    const std::string old = "aE7aA4aC4aA9aA6aA3";
    ASSERT_EQ(ScrambledPassword("geheim"), old);
    EXPECT_TRUE(IsScrambledPassword(old));
    EXPECT_TRUE(PasswordMatches("geheim", old));
    EXPECT_FALSE(PasswordMatches("geheiM", old));

    const std::string upgraded = UpgradeStoredPassword(old);
    EXPECT_EQ(upgraded.rfind("$pbkdf2-sha256-scrambled$", 0), 0u) << upgraded;
    EXPECT_EQ(upgraded.find(old), std::string::npos);
    EXPECT_TRUE(PasswordMatches("geheim", upgraded));
    EXPECT_FALSE(PasswordMatches("geheim2", upgraded));
    EXPECT_FALSE(PasswordMatches(old, upgraded));
    // Read once: a hash or no password stays as it is.
    EXPECT_EQ(UpgradeStoredPassword(upgraded), upgraded);
    EXPECT_EQ(UpgradeStoredPassword(""), "");

    const std::string longest(32, 'x');
    const std::string scrambled = ScrambledPassword(longest);
    ASSERT_EQ(scrambled.size(), 96u);
    EXPECT_TRUE(IsScrambledPassword(scrambled));
    EXPECT_FALSE(IsScrambledPassword(old + "aB"));
    EXPECT_TRUE(PasswordMatches(longest, UpgradeStoredPassword(scrambled)));
}

// Only the entry "&Controller" second to last goes, and only without the
// add-on.
TEST(ApplicationCommands, RemoveControllerMenu)
{
    using framework::MenuItem;
    const auto menuOf = [](std::vector<std::string> texts) {
        framework::MenuResource menu;
        for (std::string& t : texts)
            menu.items.push_back(MenuItem { MenuItem::Kind::Popup, 0, std::move(t), {} });
        return menu;
    };
    const auto textsOf = [](const framework::MenuResource& menu) {
        std::vector<std::string> texts;
        for (const MenuItem& item : menu.items)
            texts.push_back(item.text);
        return texts;
    };
    const struct {
        std::vector<std::string> before;
        bool addOn;
        std::vector<std::string> after;
    } cases[] = {
        { { "&Datei", "&Controller", "&Hilfe" }, false, { "&Datei", "&Hilfe" } },
        { { "&Datei", "&Controller", "&Hilfe" }, true, { "&Datei", "&Controller", "&Hilfe" } },
        { { "&Controller", "&Datei", "&Hilfe" }, false, { "&Controller", "&Datei", "&Hilfe" } },
        { { "&Controller", "&Hilfe" }, false, { "&Hilfe" } },
        { { "&Datei", "&Controller" }, false, { "&Datei", "&Controller" } },
        { { "&Controller" }, false, { "&Controller" } },
        { { "&Datei", "Controller", "&Hilfe" }, false, { "&Datei", "Controller", "&Hilfe" } },
    };
    for (const auto& c : cases) {
        framework::MenuResource menu = menuOf(c.before);
        EXPECT_EQ(RemoveControllerMenu(menu, c.addOn), c.after.size() != c.before.size());
        EXPECT_EQ(textsOf(menu), c.after);
    }
}
