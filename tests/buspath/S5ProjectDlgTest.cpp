// The PLC address and bus path dialog and the project files dialog without
// their windows: paths built level by level, applied into the settings and
// the path file, opened again; the path file chosen, records added,
// renamed and deleted; the project files checked and written back.

#include "buspath/S5ProjectDlg.h"
#include "buspath/S5ProjectFilesDlg.h"

#include "settings/ProfileSettings.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace {

using namespace tarlon;
using namespace tarlon::buspath;
using connection::ProjectFile;

// Stands in for the program's string table. An id missing from the map comes back as "t" plus its
// number, so it can't pass for an empty text. The station and selector formats matter here: they
// decide how stored bytes appear in the rows, so 0x2A in an address shows as "2A".
std::string texts(uint32_t id)
{
    static const std::map<uint32_t, std::string> t = {
        { connection::bustext::StationAddressFormat, "%02X.%02X.%02X.%02X.%02X.%02X" },
        { connection::bustext::StationFormat, "%d" },
        { connection::bustext::SelectorFormat, "%c%c%c%c%c%c%c%c" },
        { connection::bustext::PathNameFormat, "%s" },
        { connection::bustext::DefaultStation, "0" },
        { connection::bustext::DefaultStationAddress, "00.00.00.00.00.00" },
        { connection::bustext::DefaultSelector, "" },
        { msg::kNotWritten, "cannot write %s: %s" },
        { msg::kDamaged, "%s damaged: %s" },
        { msg::kCountLies, "count %d, records %d" },
    };
    const auto it = t.find(id);
    return it == t.end() ? "t" + std::to_string(id) : it->second;
}

// Reads in binary mode so that sizes and offsets match the bytes on disk. A file that cannot be
// opened gives an empty string, which then fails the size checks.
std::string bytesOf(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class S5ProjectDlgTest : public testing::Test
{
protected:
    S5ProjectDlgTest() { m_settings.busPathSelect = 1; }
    // Opens the dialog on the fixture's path file, with a name to look up if one is given. Dialogs
    // made here share m_settings, so a later one starts from what an earlier one applied.
    S5ProjectDlg dialog(const std::string& name = {})
    {
        AddressFields f;
        f.busPath = true;
        f.pathFile = m_file;
        f.pathName = name;
        S5ProjectDlg d(m_settings, f, texts);
        d.OnInitDialog();
        return d;
    }
    // Chooses the options level by level and types the fields.
    static void build(S5ProjectDlg& d, const std::vector<int>& options, const std::map<int, std::pair<std::string, std::string>>& typed)
    {
        // Levels count from 1 while the vector counts from 0: options { 1, 1 } means option 1 at
        // level 1, then option 1 at level 2. The texts follow once the levels they belong to are
        // chosen.
        for (size_t l = 0; l < options.size(); ++l)
            d.OnLevelChanged(int(l + 1), options[l]);
        for (const auto& [level, ab] : typed) {
            d.setColumnA(level, ab.first);
            d.setColumnB(level, ab.second);
        }
    }
    // Must stay declared before m_file, whose initializer builds its path from this folder;
    // members are initialized in declaration order.
    tarlon::test::TempDir m_dir;
    std::string m_file = (m_dir / "KESSELAP.INI").string();
    shell::ProfileSettings m_settings;
};

TEST_F(S5ProjectDlgTest, APathBuiltLevelByLevelIsSavedAndOpensAgain)
{
    struct Row
    {
        const char* name;
        std::vector<int> options;
        std::map<int, std::pair<std::string, std::string>> typed;
        uint8_t type;
        std::vector<uint16_t> hops;
    };
    // The type is the code of the node the path ends on, and hops are the expected type words from
    // level 1 down. For "Ueber H1", option 1 gives 0x0004, option 1 below it gives 0x1820, and
    // level 3, left without a choice, gives 0x0001. "Acht Stufen" lists no hops; its settings are
    // checked after the loop.
    const Row rows[] = {
        { "PG direkt", { 0 }, {}, 4, { 0x0002, 0 } }, // level 2 without a choice stores nothing
        { "Ueber H1", { 1, 1 }, { { 2, { "08.00.06.01.02.03", "TSAP0001" } } }, 38, { 0x0004, 0x1820, 0x0001 } },
        { "L2 Kette", { 0, 2, 2 }, { { 2, { "7", "" } }, { 3, { "12", "" } } }, 5, { 0x0002, 0x8040, 0x8040, 0x0001 } },
        { "Acht Stufen", { 0, 0, 1, 1, 1, 1, 1, 0 }, { { 2, { "3", "" } }, { 3, { "080006010203", "ABC" } }, { 5, { "9", "" } } }, 95, {} },
    };
    // The rows run against one file and one settings object, so each pass adds a record to those
    // before it. The order matters: the checks after the loop expect the last row's hops.
    for (const Row& r : rows) {
        S5ProjectDlg d = dialog();
        d.setEntryText(r.name);
        d.OnEntryKillFocus();
        build(d, r.options, r.typed);
        ASSERT_TRUE(d.OnApply()) << r.name << d.message();
        EXPECT_EQ(m_settings.busPathState, d.rows().currentNode());
        for (size_t h = 0; h < r.hops.size(); ++h)
            EXPECT_EQ(m_settings.busPaths[h].type, r.hops[h]) << r.name << " hop " << h;

        // Opened by name alone, the dialog has to find the record and arrive at the same node,
        // options and texts.
        S5ProjectDlg again = dialog(r.name);
        ASSERT_TRUE(again.record()) << r.name;
        EXPECT_EQ(again.entries()[size_t(*again.record())], r.name);
        EXPECT_EQ(connection::busPathNode(again.rows().currentNode()).code, r.type) << r.name;
        for (size_t l = 0; l < r.options.size(); ++l)
            EXPECT_EQ(again.rows().row(int(l + 1)).selected, r.options[l]) << r.name;
        for (const auto& [level, ab] : r.typed) {
            // Tells the two kinds of text apart by length: station numbers such as "12" come back
            // as typed, while an address typed as 080006010203 comes back with dots.
            const std::string shown = ab.first.size() > 3 ? "08.00.06.01.02.03" : ab.first;
            EXPECT_EQ(again.rows().row(level).addressText, shown) << r.name << " level " << level;
        }
    }
    // One 256-byte record for each of the four names, with no header in front of them.
    EXPECT_EQ(bytesOf(m_file).size(), 4u * 256);
    // The last path applied: its H1 hop at level 3 with address and TSAP.
    EXPECT_EQ(m_settings.busPaths[2].address, (std::array<uint8_t, 6> { 8, 0, 6, 1, 2, 3 }));
    // The eight selector bytes are filled with zeros behind a shorter text.
    EXPECT_EQ(m_settings.busPaths[2].parameters, (std::array<uint8_t, 8> { 'A', 'B', 'C', 0, 0, 0, 0, 0 }));
    EXPECT_EQ(m_settings.busPaths[4].address[0], 9);
}

TEST_F(S5ProjectDlgTest, AStoredH1HopOpensWithItsFieldsAndAppliesTheSameBytes)
{
    m_settings.busPaths[0].type = 0x0004;
    m_settings.busPaths[1].type = 0x1820;
    m_settings.busPaths[1].address = { 8, 0, 6, 1, 0, 0x2A };
    m_settings.busPaths[1].parameters = { 'S', '5', 'P', 'G', 0, 0, 0, 0 };
    // The node is stored beside the hops, as OnApply leaves it.
    m_settings.busPathState = 9;
    // A copy, because OnApply writes into the same settings object that the hops are compared with
    // afterwards.
    const auto before = m_settings.busPaths;
    AddressFields f;
    f.busPath = true;
    S5ProjectDlg d(m_settings, f, texts);
    d.OnInitDialog();
    EXPECT_EQ(d.rows().row(2).addressText, "08.00.06.01.00.2A");
    // Only the first four characters are compared; the stored selector has zero bytes behind them.
    EXPECT_EQ(d.rows().row(2).selectorText.substr(0, 4), "S5PG");
    ASSERT_TRUE(d.OnApply()); // no path file: the settings only
    EXPECT_EQ(m_settings.busPaths[0], before[0]);
    EXPECT_EQ(m_settings.busPaths[1], before[1]);
    EXPECT_EQ(m_settings.busPaths[2].type, 0x0001); // the visible level 3
}

TEST_F(S5ProjectDlgTest, TheBusPathOffClearsTheHopsAndSavesNothing)
{
    // A hop that is not zero beforehand, so that the clearing below can be seen.
    m_settings.busPaths[0].type = 0x0002;
    S5ProjectDlg d = dialog("Neu");
    d.OnL1BusAccess(true);
    EXPECT_FALSE(d.fields().busPath);
    EXPECT_TRUE(d.groups().address && !d.groups().busPath);
    ASSERT_TRUE(d.OnApply());
    EXPECT_EQ(m_settings.busPathSelect, 0);
    EXPECT_EQ(m_settings.busPaths[0].type, 0);
    // A path file and a name were both given, yet applying with the bus path off creates no file.
    EXPECT_FALSE(std::filesystem::exists(m_file));
    // Back to the bus path: the group as the settings hold it.
    d.OnBusPathSelection(true);
    EXPECT_FALSE(d.fields().l1Bus);
    EXPECT_TRUE(d.groups().busPath && !d.groups().address);
}

TEST_F(S5ProjectDlgTest, ThePathFileEditNamesAPathFile)
{
    struct Case
    {
        std::string typed;
        std::string shown;
    };
    const std::string folder = m_dir.path().string() + "/";
    // The name before the extension is brought to six characters and "AP.INI" is added: TEST is
    // filled up with two @ signs, MYPROJECT is cut to MYPROJ. The name that already ends in .ini
    // stays as typed, in its own case.
    const Case cases[] = {
        { folder + "TEST", folder + "TEST@@AP.INI" },
        { folder + "MYPROJECT.DAT", folder + "MYPROJAP.INI" },
        { folder + "anlage.ini", folder + "anlage.ini" },
    };
    for (const Case& c : cases) {
        S5ProjectDlg d = dialog();
        d.setPathFileText(c.typed);
        d.OnPathKillFocus();
        EXPECT_EQ(d.pathFile(), c.shown) << c.typed;
    }
}

TEST_F(S5ProjectDlgTest, NamesThatAreNoEntryBecomeNewRecordsAtTheEnd)
{
    for (const char* name : { "Eins", "Zwei", "Drei" }) {
        S5ProjectDlg d = dialog();
        d.setEntryText(name);
        d.OnEntryKillFocus();
        build(d, { 0 }, {});
        ASSERT_TRUE(d.OnApply());
    }
    // Records count from 0, so "Zwei" is record 1. The shortened name in the fields is replaced by
    // the full entry.
    S5ProjectDlg d = dialog("zw"); // a prefix in another case chooses the entry
    EXPECT_EQ(d.entries(), (std::vector<std::string> { "Eins", "Zwei", "Drei" }));
    EXPECT_EQ(d.record(), 1);
    EXPECT_EQ(d.fields().pathName, "Zwei");
    // A stored name that begins no entry is saved as a new record, never
    // beyond the file.
    S5ProjectDlg stray = dialog("Vier");
    EXPECT_FALSE(stray.record());
    build(stray, { 1, 1 }, { { 2, { "01.02.03.04.05.06", "T" } } });
    ASSERT_TRUE(stray.OnApply());
    const std::string f = bytesOf(m_file);
    ASSERT_EQ(f.size(), 1024u);
    // The first byte of the file holds the number of records, so adding a record also changes the
    // first one.
    EXPECT_EQ(f[0], 4);
    // The fourth record starts at 3 * 256 = 768. Its type code is at offset 1 (769) and its name
    // begins at offset 3 (771).
    EXPECT_EQ(f.substr(771, 4), "Vier");
    EXPECT_EQ(uint8_t(f[769]), 38);

    // Rename and delete through the dialog.
    S5ProjectDlg r = dialog("Drei");
    ASSERT_EQ(r.currentEntryName(), "Drei");
    ASSERT_TRUE(r.OnRenameRecord("Dritter Weg"));
    EXPECT_EQ(r.entries()[2], "Dritter Weg");
    EXPECT_EQ(r.record(), 2);
    // Deleting record 2 moves "Vier" from 3 down to 2, and the choice goes to the entry before the
    // deleted one. The file shrinks to 3 * 256 = 768 bytes.
    ASSERT_TRUE(r.OnDeleteRecord());
    EXPECT_EQ(r.entries(), (std::vector<std::string> { "Eins", "Zwei", "Vier" }));
    EXPECT_EQ(r.record(), 1);
    EXPECT_EQ(bytesOf(m_file).size(), 768u);
}

TEST_F(S5ProjectDlgTest, ADamagedFileIsToldAndAFailedSaveChangesNoReference)
{
    std::string bytes(256, ' ');
    // The count byte claims seven records while the file has room for one.
    bytes[0] = char(7);
    bytes[1] = 4;
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the dialog opens the file.
    std::ofstream(m_file, std::ios::binary).write(bytes.data(), 256);
    S5ProjectDlg d = dialog();
    // The number of entries follows the size of the file, not its count byte.
    EXPECT_EQ(d.entries().size(), 1u);
    EXPECT_EQ(d.message(), m_file + " damaged: count 7, records 1");
    m_settings.referenceFile = "ALT.S5D";
    AddressFields f;
    f.busPath = true;
    // The folders do not exist, so the file cannot be created and the save has to fail.
    f.pathFile = (m_dir / "NOFOLDER" / "X" / "KESSELAP.INI").string();
    f.pathName = "Neu";
    S5ProjectDlg failing(m_settings, f, texts);
    failing.OnInitDialog();
    failing.setEntryText("Neu");
    failing.OnEntryKillFocus();
    EXPECT_FALSE(failing.OnApply());
    EXPECT_EQ(failing.message().rfind("cannot write ", 0), 0u);
    // The old reference survives: a failed save must not leave the settings pointing at files of a
    // path that was not stored.
    EXPECT_EQ(m_settings.referenceFile, "ALT.S5D");
}

TEST_F(S5ProjectDlgTest, ProjectFilesAreCheckedAndWrittenBack)
{
    {
        S5ProjectDlg d = dialog();
        d.setEntryText("Kessel");
        d.OnEntryKillFocus();
        build(d, { 0 }, {});
        ASSERT_TRUE(d.OnApply());
        EXPECT_EQ(m_settings.referenceFile, ""); // no project file named yet
    }
    // Only these two program files exist. The second is a .SEQ although the record names it .INI,
    // which the checks below depend on.
    std::ofstream(m_dir / "KESSELST.S5D") << "x";
    std::ofstream(m_dir / "KESSELZ0.SEQ") << "x";
    PathFileMessage error;
    std::optional<S5ProjectFilesDlg> files = S5ProjectFilesDlg::open(m_file, 0, &error);
    ASSERT_TRUE(files);
    EXPECT_EQ(files->text(ProjectFile::Ap), "KESSELAP.INI");
    EXPECT_EQ(files->text(ProjectFile::St), "KESSELST.S5D");
    EXPECT_EQ(files->text(ProjectFile::Z0), "KESSELZ0.INI");
    EXPECT_EQ(files->text(ProjectFile::Dr), "KESSELDR.INI");
    // Clears names whose file is not in the folder. Z0 keeps its .INI name because the .SEQ beside
    // it counts as its file.
    files->CheckFields();
    EXPECT_EQ(files->text(ProjectFile::St), "KESSELST.S5D");
    EXPECT_EQ(files->text(ProjectFile::Z0), "KESSELZ0.INI");
    EXPECT_EQ(files->text(ProjectFile::Dr), ""); // not in the folder
    EXPECT_EQ(files->text(ProjectFile::F1), "");
    EXPECT_EQ(files->browseStart(ProjectFile::Z0), "KESSELZ0.SEQ");
    // The chosen path is in lower case and ends in .seq; the field turns it back into the
    // upper-case .INI form.
    files->browsed(ProjectFile::Z0, (m_dir / "kesselz0.seq").string());
    EXPECT_EQ(files->text(ProjectFile::Z0), "KESSELZ0.INI");
    files->setText(ProjectFile::F1, "D:OTHERF1.INI"); // another drive
    files->setText(ProjectFile::Dr, "Z0"); // shorter than a name: no reach outside it
    // A false result is the good case here: the record read back below has been written.
    ASSERT_FALSE(files->OnOK());
    const std::string rec = bytesOf(m_file).substr(0, 256);
    // The name fields lie 14 bytes apart, at 50, 64, 78 and 92. The byte before the colon is
    // skipped; the colon, eight name characters, the dot and the extension make the 13 compared.
    EXPECT_EQ(rec.substr(50 + 1, 13), ":KESSELST.S5D");
    EXPECT_EQ(rec.substr(64 + 1, 13), ":KESSELZ0.INI");
    // A name on another drive is not taken over: the six project characters become blanks and the
    // fixed F1.INI ending stays. The too short text for DR ends the same way.
    EXPECT_EQ(rec.substr(92 + 1, 13), ":      F1.INI");
    EXPECT_EQ(rec.substr(78 + 1, 13), ":      DR.INI");

    // The next save points the references at them.
    S5ProjectDlg d = dialog("Kessel");
    ASSERT_TRUE(d.OnApply());
    EXPECT_EQ(m_settings.referenceFile, m_dir.path().string() + "/KESSELST.S5D");
    // The record says KESSELZ0.INI, but the reference gets the .SEQ name, in the folder of the
    // path file.
    EXPECT_EQ(m_settings.referenceSymbols, m_dir.path().string() + "/KESSELZ0.SEQ");
    EXPECT_EQ(m_settings.referenceFooter, "");
    EXPECT_FALSE(S5ProjectFilesDlg::open((m_dir / "NONE.INI").string(), 0, &error));
}

} // namespace
