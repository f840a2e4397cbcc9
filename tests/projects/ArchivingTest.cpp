// Archiving and restoring through a scripted packer: the arguments it is
// started with, the files a pack type takes, the messages of every ending,
// and a packer that is not on the machine.

#include "projects/Archiving.h"

#include "settings/ProfileSettings.h"
#include "support/TestEnvironment.h"
#include "support/fakeplc/FakeAppContext.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

using namespace tarlon;
using namespace tarlon::projects;
using namespace tarlon::test;
namespace fs = std::filesystem;

namespace {

const std::string kPacker = TARLON_SCRIPTED_PACKER;

struct Host : ArchiveHost
{
    bool s7 = false;
    int packer = 0;
    std::optional<std::string> program;
    std::optional<std::string> archive;
    std::optional<std::string> folder;
    std::vector<std::string> presets;
    std::vector<int> posted;
    std::vector<std::string> opened;
    std::vector<PackerCommand> runs;

    std::optional<std::string> chooseProgram(bool) override { return program; }
    int choosePacker(const std::vector<PackerEntry>&, PackerMode) override { return packer; }
    std::optional<std::string> chooseArchive(const PackerEntry&, const std::string& preset, bool) override
    {
        presets.push_back(preset);
        return archive;
    }
    std::optional<std::string> chooseFolder() override { return folder; }
    void postFrameCommand(int id) override { posted.push_back(id); }
    void openRestoredProgram(const std::string& path) override { opened.push_back(path); }
    PackerRun run(const PackerCommand& command) override
    {
        runs.push_back(command);
        return ArchiveHost::run(command);
    }
    bool s7Mode() const override { return s7; }
};

PackerEntry scriptedEntry(uint16_t s5Type, uint16_t s7Type = 0)
{
    PackerEntry entry;
    entry.name = "Scripted";
    entry.filter = "*.arc";
    entry.packer = kPacker;
    entry.unpacker = kPacker;
    entry.packParams = "pack";
    entry.unpackParams = "unpack";
    entry.s5PackType = s5Type;
    entry.s7PackType = s7Type;
    return entry;
}

std::vector<std::string> lines(const fs::path& file)
{
    std::vector<std::string> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

class Archiving : public testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* name : { "ANLAGEST.S5D", "ANLAGEZ0.SEQ", "anlageF1.ini", "OTHERST.S5D", "-dash.txt" })
            writeFile(dir / name, "x");
        fs::create_directory(dir / "sub");
        writeFile(dir.path() / "sub" / "deep.txt", "x");
        // The texts the messages show, named by their ids.
        for (uint32_t id = 21305; id <= 21354; ++id)
            app.strings[id] = "T" + std::to_string(id);
        app.strings[21305] = "%1|%2|%3|%4|%5";
        app.strings[21306] = "%1|%2|%3|%4";
    }
    std::vector<uint32_t> shownIds() const
    {
        std::vector<uint32_t> out;
        for (const MessageRequest& m : app.messages)
            out.push_back(m.id);
        return out;
    }
    std::vector<std::string> shownTexts() const
    {
        std::vector<std::string> out;
        for (const MessageRequest& m : app.messages)
            if (m.kind == MessageKind::ShowMessageText)
                out.push_back(m.text);
        return out;
    }

    TempDir dir;
    FakeAppContext app;
    Host host;
    ScopedEnvironment log { "TARLON_PACKER_LOG", (dir.path() / "packer.log").string() };
};

} // namespace

TEST(ArchiveNames, DefaultArchiveAndProjectPattern)
{
    EXPECT_EQ(DefaultArchiveName("/s5/ANLAGEST.S5D", "*.zip"), "/s5/ANLAGEST.zip");
    EXPECT_EQ(DefaultArchiveName("/s5/ANLAGEST.S5D", ".arj"), "/s5/ANLAGEST.arj");
    EXPECT_EQ(DefaultArchiveName("/s7/PLANT.S7P", "x*.tar.gz"), "/s7/PLANT.tar.gz");
    EXPECT_EQ(Step5ProjectPattern("/s5/ANLAGEST.S5D"), "ANLAGE??.*");
    // Built from the rule that names a program's own files: the demo's
    // DEMOST.S5D, DEMOZ0.SEQ and DEMOST.INI share "DEMO" (the pattern had
    // been the base name cut or padded to six, "DEMOST??.*", which matched
    // none of them, and zip ended with "nothing to do").
    EXPECT_EQ(Step5ProjectPattern("/s5/DEMOST.S5D"), "DEMO??.*");
    EXPECT_EQ(Step5ProjectPattern("/s5/AB.S5D"), "AB??.*");
    EXPECT_EQ(Step5ProjectProgramFile("/s5/ANLAGE01.S5D"), fs::path("/s5/ANLAGEST.S5D"));
    EXPECT_EQ(Step5ProjectProgramFile("/s5/DEMOST.S5D"), fs::path("/s5/DEMOST.S5D"));
    EXPECT_EQ(Step5ProjectProgramFile("/s5/AB.S5D"), fs::path("/s5/AB.S5D"));
    EXPECT_EQ(SplitParameters("  -9\t-D  -R "), (std::vector<std::string> { "-9", "-D", "-R" }));
}

TEST(ArchiveNames, ParametersByEntryAndPackType)
{
    PackerEntry entry;
    entry.packParams = "-9 -D";
    entry.recursiveParams = "-R";
    EXPECT_EQ(PackParameters(entry, 0, kFolderRecursive), "-R -9 -D");
    EXPECT_EQ(PackParameters(entry, 1, kFolderRecursive), "-9 -D -R");
    EXPECT_EQ(PackParameters(entry, 0, kStep5Project), "-9 -D");
    entry.splitParams = "-s 1m";
    entry.archiveBitParams = "-A";
    EXPECT_EQ(PackParameters(entry, 3, kProgramFile), "-9 -D -s 1m -A");
}

// The files of each pack type: case does not matter for the STEP 5
// project's names, the archive is never packed into itself, and a name
// beginning with "-" cannot pass for an option.
TEST_F(Archiving, FilesAndArgumentsByPackType)
{
    const fs::path program = dir / "ANLAGEST.S5D";
    const fs::path archive = dir / "ANLAGEST.arc";
    writeFile(archive, "old");
    struct Row
    {
        const char* name;
        size_t index;
        uint16_t type;
        std::vector<std::string> files;
    };
    const std::string d = dir.path().string() + "/";
    const Row rows[] = {
        { "project, first packer: relative", 0, kStep5Project, { "ANLAGEST.S5D", "ANLAGEZ0.SEQ", "anlageF1.ini" } },
        { "project, other packer: whole paths", 1, kStep5Project,
            { d + "ANLAGEST.S5D", d + "ANLAGEZ0.SEQ", d + "anlageF1.ini" } },
        { "folder", 0, kFolderFiles, { "./-dash.txt", "ANLAGEST.S5D", "ANLAGEZ0.SEQ", "OTHERST.S5D", "anlageF1.ini" } },
        { "folder and below", 0, kFolderRecursive,
            { "./-dash.txt", "ANLAGEST.S5D", "ANLAGEZ0.SEQ", "OTHERST.S5D", "anlageF1.ini", "sub/deep.txt" } },
        { "program alone", 0, kProgramFile, { "ANLAGEST.S5D" } },
        { "unknown type: program alone", 2, 9, { d + "ANLAGEST.S5D" } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const PackerCommand command = BuildPackCommand(scriptedEntry(row.type), row.index, program, archive, false);
        std::vector<std::string> expected = { "pack", archive.string() };
        expected.insert(expected.end(), row.files.begin(), row.files.end());
        EXPECT_EQ(command.arguments, expected);
        EXPECT_EQ(command.workingFolder, row.index == 0 ? dir.path() : fs::path());
    }
}

TEST_F(Archiving, PackRunsThePackerInTheProgramsFolder)
{
    host.archive = (dir / "ANLAGEST.arc").string();
    std::vector<PackerEntry> packers = { scriptedEntry(kStep5Project) };
    ASSERT_TRUE(PackProject(packers, host, (dir / "ANLAGEST.S5D").string()));

    EXPECT_EQ(host.presets, std::vector<std::string> { (dir / "ANLAGEST.arc").string() });
    EXPECT_EQ(lines(dir / "ANLAGEST.arc"), (std::vector<std::string> { "ANLAGEST.S5D", "ANLAGEZ0.SEQ", "anlageF1.ini" }));
    const std::vector<std::string> log = lines(dir / "packer.log");
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(fs::path(log[0]), fs::canonical(dir.path()));
    EXPECT_EQ(shownIds(), std::vector<uint32_t> { archive_msg::kPacked });
}

// Blanks, quotes and shell characters in a name stay part of one argument:
// nothing is run through a shell.
TEST_F(Archiving, HostileNamesStayOneArgument)
{
    const std::string name = "a \"b\"; touch HACKED $(id).S5D";
    writeFile(dir / name, "x");
    host.archive = (dir / "out.arc").string();
    std::vector<PackerEntry> packers = { scriptedEntry(kProgramFile) };
    ASSERT_TRUE(PackProject(packers, host, (dir / name).string()));
    EXPECT_EQ(lines(dir / "out.arc"), std::vector<std::string> { name });
    EXPECT_FALSE(fs::exists(dir / "HACKED"));
}

TEST_F(Archiving, RestoreRoundTrip)
{
    host.archive = (dir / "ANLAGEST.arc").string();
    std::vector<PackerEntry> packers = { scriptedEntry(kStep5Project) };
    ASSERT_TRUE(PackProject(packers, host, (dir / "ANLAGEST.S5D").string()));
    app.messages.clear();

    const fs::path target = dir / "restored";
    fs::create_directory(target);
    host.folder = target.string();
    ASSERT_TRUE(UnpackProject(packers, host));
    EXPECT_TRUE(fs::exists(target / "ANLAGEST.S5D"));
    EXPECT_TRUE(fs::exists(target / "anlageF1.ini"));
    EXPECT_EQ(host.runs.back().arguments,
        (std::vector<std::string> { "unpack", (dir / "ANLAGEST.arc").string(), "-d", target.string() }));
    EXPECT_EQ(shownIds(), std::vector<uint32_t> { archive_msg::kRestored });
    EXPECT_EQ(host.opened, std::vector<std::string> { target.string() });
}

// Every way a packer can end: its text when the code has one, else the
// general message with the code; a failure also shows what was started.
TEST_F(Archiving, ExitCodesAndStartFailures)
{
    const fs::path notExecutable = dir / "plain-file";
    writeFile(notExecutable, "#!/bin/sh\n");
    const fs::path garbage = dir / "garbage";
    writeFile(garbage, std::string("\x7f\x45\x4c\x46garbage", 11));
    ::chmod(garbage.c_str(), 0755);
    struct Row
    {
        const char* name;
        bool restore;
        size_t index;
        std::string program;
        int exitCode;
        uint32_t id; // a general message, or 0 when a text is shown
        int64_t number;
        std::string text;
    };
    const Row rows[] = {
        { "pack code 12 has a text", false, 0, kPacker, 12, 0, 0, "T21330" },
        { "pack code 17 has none", false, 0, kPacker, 17, archive_msg::kPackFailed, 17, "" },
        { "restore code 1, first unpacker", true, 0, kPacker, 1, 0, 0, "T21340" },
        { "restore code 1, other unpacker", true, 1, kPacker, 1, archive_msg::kRestoreFailed, 65535, "" },
        { "not executable", false, 0, notExecutable.string(), 0, archive_msg::kPackFailed, EACCES, "" },
        { "not a program", false, 0, garbage.string(), 0, 0, 0, "T21312" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        app.messages.clear();
        ScopedEnvironment exit("TARLON_PACKER_EXIT", std::to_string(row.exitCode));
        std::vector<PackerEntry> packers = { scriptedEntry(kProgramFile), scriptedEntry(kProgramFile) };
        (row.restore ? packers[row.index].unpacker : packers[row.index].packer) = row.program;
        host.packer = int(row.index);
        host.archive = (dir / "out.arc").string();
        writeFile(dir / "out.arc", "ANLAGEST.S5D\n");
        host.folder = (dir / "restored").string();
        const bool done = row.restore ? UnpackProject(packers, host) : PackProject(packers, host, (dir / "ANLAGEST.S5D").string());
        EXPECT_FALSE(done);
        ASSERT_EQ(app.messages.size(), 2u);
        const MessageRequest& first = app.messages[0];
        EXPECT_EQ(first.id, row.id);
        if (row.id)
            EXPECT_EQ(first.number, row.number);
        else
            EXPECT_EQ(first.text, row.text);
        // The failure box names the program, the parameters and the archive.
        const std::string box = app.messages[1].text;
        EXPECT_EQ(box.rfind(row.program + "|" + (row.restore ? "unpack" : "pack") + "|", 0), 0u) << box;
        EXPECT_NE(box.find("\"" + (dir / "out.arc").string() + "\""), std::string::npos) << box;
    }
}

// On a machine without the packer the command says so and offers the
// packer settings; nothing is started.
TEST_F(Archiving, MissingPackerOffersTheSettings)
{
    std::vector<PackerEntry> packers = { scriptedEntry(kProgramFile) };
    packers[0].packer = (dir / "no-such-zip").string();
    host.archive = (dir / "out.arc").string();

    EXPECT_FALSE(PackProject(packers, host, (dir / "ANLAGEST.S5D").string()));
    EXPECT_EQ(app.asked(archive_msg::kPackerMissing), 1);
    EXPECT_EQ(host.posted, std::vector<int> { kPackerSettingsCommand });

    // Declined: the settings stay shut.
    app.answer(archive_msg::kPackerMissing, 1);
    packers[0] = scriptedEntry(kProgramFile);
    packers[0].unpacker.clear();
    EXPECT_FALSE(UnpackProject(packers, host));
    EXPECT_EQ(app.asked(archive_msg::kPackerMissing), 2);
    EXPECT_EQ(host.posted.size(), 1u);

    // No entry with a packer at all: the same question, before any choice.
    host.packer = 5; // a choice would be out of range
    EXPECT_FALSE(PackProject(packers = { PackerEntry {} }, host, (dir / "ANLAGEST.S5D").string()));
    EXPECT_EQ(app.asked(archive_msg::kPackerMissing), 3);
    EXPECT_EQ(host.posted.size(), 2u);
    EXPECT_TRUE(host.runs.empty());
}

TEST_F(Archiving, RefusalsBeforeAnythingRuns)
{
    std::vector<PackerEntry> packers = { scriptedEntry(kStep5Project) };
    host.archive = (dir / "out.arc").string();

    EXPECT_FALSE(PackProject(packers, host, std::string("AG")));
    EXPECT_EQ(app.asked(archive_msg::kOnlinePath), 1);

    // Cancel at the program, the packer choice and the archive name.
    EXPECT_FALSE(PackProject(packers, host, std::nullopt));
    host.packer = -1;
    EXPECT_FALSE(PackProject(packers, host, (dir / "ANLAGEST.S5D").string()));
    host.packer = 0;
    host.archive.reset();
    EXPECT_FALSE(PackProject(packers, host, (dir / "ANLAGEST.S5D").string()));

    // A STEP 5 project's files need the project's program file, whatever
    // the file-name setting: PLANT01.S5D belongs to PLANTST.S5D.
    host.archive = (dir / "out.arc").string();
    writeFile(dir / "PLANT01.S5D", "x");
    for (int conforming : { 1, 0 }) {
        shell::theSettings.conformingFileNames = conforming;
        EXPECT_FALSE(PackProject(packers, host, (dir / "PLANT01.S5D").string()));
    }
    EXPECT_EQ(app.asked(archive_msg::kNoProjectFile), 2);
    shell::theSettings.conformingFileNames = 0;
    EXPECT_TRUE(host.runs.empty());
}
