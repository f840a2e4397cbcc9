/*
 * These tests pin the helpers that turn a path into a companion file name, a window title or an
 * access or error message. Rows of input and expected result are run through each function, and a
 * trace names the failing row. Name rules are passed in as a FileNameRules value, except for
 * ProgramSymbolFile, which also depends on the global theSettings. Tests that touch the disk work
 * in a TempDir, and those that expect message boxes need a ShellTestApp alive to collect them.
 */
#include "ShellTestApp.h"
#include "services/ErrorDisplay.h"
#include "services/ProjectPaths.h"
#include "settings/ProfileSettings.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <vector>

using namespace tarlon;
using namespace tarlon::shell;
namespace fs = std::filesystem;

namespace {

// Fields not set here keep their defaults. That includes createFolders, so rules made this way let
// MakeProjectFileName create folders in S7 mode.
FileNameRules rules(bool s7, bool conforming)
{
    FileNameRules r;
    r.s7Mode = s7;
    r.conforming = conforming;
    return r;
}

// One call and its expected result. A code of 0 means that no kind of file is asked for, so the
// extension of the path decides.
struct NameCase
{
    const char* path;
    char code;
    bool s7;
    bool conforming;
    const char* result;
};

} // namespace

// Extensions, STEP 5 names and the upper-casing, on paths where the project
// rule does not create anything.
TEST(MakeProjectFileName, Conventions)
{
    // With conforming names in S5 mode, the kinds with a two-character suffix cut or fill the stem
    // to six characters first: motorpump becomes MOTORP + Z0, and AB becomes AB@@@@ + ST. Codes I,
    // 0, 4, 6 and 7 only change the extension, so PLANT stays unfilled. S7 mode upper-cases but
    // never fills in these rows. The last three rows, with both flags off, come back untouched,
    // lower case included, even where the extension does not fit the code.
    const NameCase cases[] = {
        { "C:\\X\\motorpump.txt", '3', false, true, "C:\\X\\MOTORPZ0.SEQ" },
        { "C:\\X\\plant.s5d", 'I', false, true, "C:\\X\\PLANT.INI" },
        { "C:\\X\\AB.x", '5', false, true, "C:\\X\\AB@@@@ST.S5D" },
        { "C:\\X\\ANLAGE12.S5D", '5', false, true, "C:\\X\\ANLAGEST.S5D" },
        { "C:\\X\\anlage.s5d", 0, false, true, "C:\\X\\ANLAGEST.S5D" },
        { "C:\\X\\proj", 'A', false, true, "C:\\X\\PROJ@@AP.INI" },
        { "C:\\X\\proj", '@', false, true, "C:\\X\\PROJ@@PJ.INI" },
        { "C:\\X\\fuss", '1', false, true, "C:\\X\\FUSS@@F1.INI" },
        { "C:\\X\\fuss", '2', false, true, "C:\\X\\FUSS@@F2.INI" },
        { "C:\\X\\table.x", '0', false, true, "C:\\X\\TABLE.BLT" },
        { "C:\\X\\log.x", '4', false, true, "C:\\X\\LOG.LOG" },
        { "C:\\X\\log.x", '6', false, true, "C:\\X\\LOG.DLG" },
        { "C:\\X\\proj.s5d", '7', false, true, "C:\\X\\PROJ.S7P" },
        { "C:\\X\\a.s7d", 0, true, false, "C:\\X\\A.S7D" },
        { "C:\\X\\a.s7d", '3', true, true, "C:\\X\\A.SEQ" },
        { "C:\\X\\symbols.txt", '3', false, false, "C:\\X\\symbols.txt" },
        { "C:\\X\\plant.seq", '5', false, false, "C:\\X\\plant.seq" },
        { "C:\\X\\a.blt", '0', false, false, "C:\\X\\a.blt" },
    };
    for (const NameCase& c : cases) {
        // A code of 0 would put a NUL character into the trace, so it is printed as '0'. A trace
        // ending in 0 can therefore mean either code.
        SCOPED_TRACE(testing::Message() << c.path << " " << (c.code ? c.code : '0'));
        EXPECT_EQ(MakeProjectFileName(c.path, c.code, rules(c.s7, c.conforming)), c.result);
    }
}

// A companion file derived from a program never names the program itself:
// with "konforme Dateinamen" off the interface file and the symbol file of
// a program used to be the program file, and writing them destroyed it.
TEST(MakeProjectFileName, CompanionNeverNamesTheProgram)
{
    // Only the extension gives way here, and in S5 mode the stem keeps its case, while S7 mode
    // upper-cases the whole path. The .S7D row shows that a program is known by its extension even
    // when the mode is S5. The last path is no program, so it stays as it is.
    const NameCase cases[] = {
        { "C:\\X\\plant.s5d", 'I', false, false, "C:\\X\\plant.INI" },
        { "C:\\X\\plant.s5d", '3', false, false, "C:\\X\\plant.SEQ" },
        { "/home/u/plant.S7D", 'I', false, false, "/home/u/plant.INI" },
        { "C:\\X\\plant.s7d", 'I', true, false, "C:\\X\\PLANT.INI" },
        { "C:\\X\\plant.s7d", '3', true, false, "C:\\X\\PLANT.SEQ" },
        { "C:\\X\\plant.ini", 'I', false, false, "C:\\X\\plant.ini" },
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(MakeProjectFileName(c.path, c.code, rules(c.s7, c.conforming)), c.result);
    }
}

// The symbol file of a program is named by the program's one rule (the last
// six characters replaced by "Z0.SEQ"), whatever the naming setting; a file
// under the name proposed until now (DEMOSTZ0.SEQ with conforming names,
// DEMOST.SEQ without) is taken while the rule's file is not there.
TEST(ProgramSymbolFile, TheRulesNameOrAFileKeptUnderTheEarlierOne)
{
    // The names in present are created in an empty folder before the call, and symbols is the name
    // expected back in that same folder.
    struct Case
    {
        bool conforming;
        std::vector<const char*> present;
        const char* symbols;
    };
    // Taking six characters, ST.S5D, off DEMOST.S5D leaves DEMO, hence DEMOZ0.SEQ. In the third
    // row both files exist and the rule's file wins. In the last row DEMOSTZ0.SEQ is there but
    // belongs to the other naming setting, so it is not taken.
    const Case cases[] = {
        { true, {}, "DEMOZ0.SEQ" },
        { false, {}, "DEMOZ0.SEQ" },
        { true, { "DEMOZ0.SEQ", "DEMOSTZ0.SEQ" }, "DEMOZ0.SEQ" },
        { true, { "DEMOSTZ0.SEQ" }, "DEMOSTZ0.SEQ" },
        { false, { "DEMOST.SEQ" }, "DEMOST.SEQ" },
        { false, { "DEMOSTZ0.SEQ" }, "DEMOZ0.SEQ" },
    };
    // The setting is global and other tests in the process see it, so it is put back after the
    // loop. The checks inside are EXPECT and not ASSERT, because a failed ASSERT would return
    // before that.
    const int32_t before = theSettings.conformingFileNames;
    for (const Case& c : cases) {
        // A new folder for each row keeps the files of one row from being found by the next.
        test::TempDir dir;
        for (const char* name : c.present)
            std::ofstream(dir / name) << "\tE 0.0\tSTART\r\n";
        theSettings.conformingFileNames = c.conforming ? 1 : 0;
        SCOPED_TRACE(std::to_string(c.present.size()) + " present, conforming " + std::to_string(c.conforming));
        EXPECT_EQ(ProgramSymbolFile((dir / "DEMOST.S5D").string()), (dir / c.symbols).string());
    }
    theSettings.conformingFileNames = before;
}

// A STEP 7 project lives in a folder of its own, which is created with its
// subfolder "HRS".
TEST(MakeProjectFileName, S7ProjectFolder)
{
    test::TempDir dir;
    const std::string base = dir.path().string() + "/";
    const FileNameRules s7 = rules(true, false);

    // A new project gets its folder.
    EXPECT_EQ(MakeProjectFileName(base + "NEW.S7P", 0, s7), base + "NEW/NEW.S7P");
    EXPECT_TRUE(fs::is_directory(dir / "NEW"));
    EXPECT_TRUE(fs::is_directory(dir / "NEW" / "HRS"));

    // A project already in its folder, and one that exists where it is,
    // stay as they are.
    fs::create_directories(dir / "BIG");
    // BIG.S7P itself was never written, so it is the folder of the same name that keeps the path
    // as it is.
    EXPECT_EQ(MakeProjectFileName(base + "BIG/BIG.S7P", 0, s7), base + "BIG/BIG.S7P");
    EXPECT_FALSE(fs::exists(dir / "BIG" / "BIG"));
    test::writeFile(dir / "OLD.S7P", "x");
    // The path differs from the file on disk in the case of its extension and still counts as the
    // existing project. It comes back as given, not as spelled on disk.
    EXPECT_EQ(MakeProjectFileName(base + "OLD.s7p", 0, s7), base + "OLD.s7p");

    // A folder text shorter than the name moves the project even when it
    // exists; a comparison creates nothing.
    FileNameRules compare = s7;
    compare.createFolders = false;
    EXPECT_EQ(MakeProjectFileName("C:\\LONGNAME.S7P", 0, compare), "C:\\LONGNAME\\LONGNAME.S7P");
    EXPECT_EQ(MakeProjectFileName(base + "Lib.s7l", '8', compare), base + "Lib/Lib.s7l");
    EXPECT_FALSE(fs::exists(dir / "Lib"));
    // Code 7 leaves a library a library and does not make it an S7P. Only the extension is
    // upper-cased. These rules have createFolders on, so this call has to follow the check that
    // Lib does not exist.
    EXPECT_EQ(MakeProjectFileName(base + "Lib.s7l", '7', rules(true, true)), base + "Lib/Lib.S7L");
}

// A PLC name gets the slave number in brackets in S7 mode or with L1 bus access, and stays bare
// otherwise. A long path keeps its first folder, its last folder and the file name: of
// /home/u/proj/s5/prog.s5d the parts u and proj give way to the dots. With a single folder there
// is nothing to leave out. Both kinds of separator work.
TEST(MakeDocTitle, PathsAndPlc)
{
    DocTitleRules s5;
    DocTitleRules s7;
    s7.s7Mode = true;
    s7.slaveNumber = 2;
    DocTitleRules l1;
    l1.l1BusAccess = true;
    l1.slaveNumber = 5;
    EXPECT_EQ(MakeDocTitle("AG", s5), "AG");
    EXPECT_EQ(MakeDocTitle("AG", s7), "AG[2]");
    EXPECT_EQ(MakeDocTitle("Simul", l1), "Simul[5]");
    EXPECT_EQ(MakeDocTitle("c:\\a\\b.s5d", s5), "c:\\a\\b.s5d");
    EXPECT_EQ(MakeDocTitle("C:\\PROJ\\S5\\TEST\\PROG.S5D", s5), "C:\\PROJ\\...\\TEST\\PROG.S5D");
    EXPECT_EQ(MakeDocTitle("/home/u/proj/s5/prog.s5d", s5), "/home/.../s5/prog.s5d");
}

// The third argument keeps the function silent. The table runs with it set and must leave no box
// behind, and the calls after it clear it to see the messages.
TEST(CheckFileAccess, ModesAndMessages)
{
    test::ShellTestApp app;
    test::TempDir dir;
    const std::string file = (dir / "a.s5d").string();
    const std::string readOnly = (dir / "r.s5d").string();
    const std::string folder = dir.path().string();
    const std::string none = (dir / "none.s5d").string();
    test::writeFile(file, "x");
    test::writeFile(readOnly, "x");
    ::chmod(readOnly.c_str(), 0444);

    struct Case
    {
        // A reference, so the path strings must be declared before the table and outlive it.
        const std::string& path;
        int results[5];
    };
    // The columns are modes 0 to 4. A read-only file passes 0 and 1, a folder only 0. Mode 3 is
    // the one that also accepts a path where nothing exists yet.
    const Case cases[] = {
        { file, { 1, 1, 1, 1, 1 } },
        { readOnly, { 1, 1, 0, 0, 0 } },
        { folder, { 1, 0, 0, 0, 0 } },
        { none, { 0, 0, 0, 1, 0 } },
    };
    for (const Case& c : cases) {
        for (int mode = 0; mode < 5; ++mode) {
            SCOPED_TRACE(testing::Message() << c.path << " mode " << mode);
            EXPECT_EQ(CheckFileAccess(c.path, mode, true), c.results[mode]);
        }
        // A mode outside the table is answered with 1, even for the missing file.
        EXPECT_EQ(CheckFileAccess(c.path, 9, true), 1);
    }
    EXPECT_TRUE(app.boxes.empty());
    CheckFileAccess(readOnly, access_test::kExists, false);
    CheckFileAccess(folder, access_test::kExists, false);
    CheckFileAccess(none, access_test::kExists, false);
    // Three calls bring only two boxes. The first belongs to the read-only file and has the bare
    // path as its text.
    EXPECT_EQ(app.shownIds(), (std::vector<uint32_t> { 5569, 5568 }));
    EXPECT_EQ(app.boxes[0].text, readOnly);
}

// SaveLoadErrorMessage takes the cause, the direction and a fallback id. The fallback is 61698 for
// saving and 61697 for loading here, so the rows expecting these numbers, the sharing violation
// and the unknown cause -1, show that it was passed through. Access denied has one message for
// each direction.
TEST(ReportSaveLoadError, CauseDecidesTheMessage)
{
    struct Case
    {
        int cause;
        bool saving;
        uint32_t id;
    };
    const Case cases[] = {
        { file_cause::kGeneric, false, 61733 },
        { file_cause::kHardIo, true, 61734 },
        { file_cause::kTooManyOpenFiles, false, 61733 },
        { file_cause::kFileNotFound, true, 61729 },
        { file_cause::kBadPath, false, 61729 },
        { file_cause::kAccessDenied, false, 61731 },
        { file_cause::kAccessDenied, true, 61732 },
        { file_cause::kDiskFull, true, 61730 },
        { file_cause::kSharingViolation, true, 61698 },
        { -1, false, 61697 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cause);
        EXPECT_EQ(SaveLoadErrorMessage(c.cause, c.saving, c.saving ? 61698 : 61697), c.id);
    }
    EXPECT_EQ(FileCauseOfErrno(ENOENT), file_cause::kFileNotFound);
    // A read-only file system is reported like missing rights.
    EXPECT_EQ(FileCauseOfErrno(EROFS), file_cause::kAccessDenied);
    EXPECT_EQ(FileCauseOfErrno(ENOSPC), file_cause::kDiskFull);

    test::ShellTestApp app;
    ReportSaveLoadError("C:\\X\\A.S5D", file_cause::kFileNotFound, false, 61697, "kein Sektor");
    // ASSERT, because the next line reads the first box and must not run without one.
    ASSERT_EQ(app.boxes.size(), 1u);
    // The cause chose the message over the fallback 61697, and the detail text follows after an
    // empty line.
    EXPECT_EQ(app.boxes[0].text, "Die Datei C:\\X\\A.S5D wurde nicht gefunden.\n\nkein Sektor");
}

// The new extension may be given with or without its dot, and a path that has none gets it
// appended.
TEST(ReplaceExtension, InPlace)
{
    std::string path = "C:\\X\\A.S5D";
    ReplaceExtension(path, "INI");
    EXPECT_EQ(path, "C:\\X\\A.INI");
    path = "/x/plain";
    ReplaceExtension(path, ".SEQ");
    EXPECT_EQ(path, "/x/plain.SEQ");
}
