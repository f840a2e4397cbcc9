/*
 * These tests check how project settings are read from the binary form and the INI form, and how
 * they reach the user. For the binary form a default image is patched at fixed offsets, written to
 * a temporary folder and read back through ReadBinaryFile. The INI form is written as text. The
 * last test passes a callback to OpenProject in place of the dialog and checks the values that
 * ProjectDialogValues makes from a record.
 */
#include "settings/ProjectSettings.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace tarlon::shell;
using tarlon::test::TempDir;
using tarlon::test::writeFile;

namespace {

// The binary form as ResetImage writes it, for a test to change.
std::vector<uint8_t> defaultImage(size_t records = CProjectSettings::kRecordCount)
{
    // A new object already holds the default image, so its leading bytes are a valid file. More
    // than kRecordCount records would run past the end of it.
    CProjectSettings s;
    return std::vector<uint8_t>(s.image().begin(), s.image().begin() + long(records * CProjectSettings::kRecordLength));
}

// Exactly eight bytes are copied, without a terminator: drive letter, colon and a six-character
// name, as in D:ANLAGE. A shorter literal would be read past its end.
void putName(std::vector<uint8_t>& image, size_t at, const char* field)
{
    std::memcpy(image.data() + at, field, 8);
}

// A catalogue record is a length byte followed by the text. Nothing is checked here, so the text
// must fit into the rest of the record, 127 bytes. Record n ends up in Kat[n - 1], as record 0
// holds the settings.
void putCatalogue(std::vector<uint8_t>& image, size_t record, const std::string& text)
{
    uint8_t* r = image.data() + record * CProjectSettings::kRecordLength;
    r[0] = uint8_t(text.size());
    std::memcpy(r + 1, text.data(), text.size());
}

// The file name is the same on each call, so a second image in the same folder replaces the first.
// Read one before writing the next.
std::string writeImage(const TempDir& dir, const std::vector<uint8_t>& image)
{
    const std::string path = (dir / "ANLAGEPJ.INI").string();
    writeFile(path, std::string(image.begin(), image.end()));
    return path;
}

} // namespace

TEST(ProjectSettings, BinaryFormNamesAndBytes)
{
    TempDir dir;
    // One record alone: settings without catalogues, every name on its own
    // drive letter.
    {
        CProjectSettings s;
        ASSERT_EQ(s.ReadBinaryFile(writeImage(dir, defaultImage(1))), 1);
        EXPECT_EQ(s.GetProgFile(), "C:\\NONAMEST.S5D");
        EXPECT_EQ(s.record().SymbIniFile, "C:\\NONAMEZ0.INI");
        EXPECT_EQ(s.GetFooterFile(), "C:\\NONAMEF1.INI");
        EXPECT_EQ(s.record().Kat[0], "");
        EXPECT_EQ(s.record().Symbols, 0) << "byte 1 = 2 gives Symbols 0";
        EXPECT_EQ(s.record().PLCInterfacePar, "COM1:Standard");
        EXPECT_EQ(s.GetRepresentation(), 0);
        EXPECT_FALSE(s.IsSymbolCommentOn());
    }

    // Catalogues: the lower record of a drive wins; a drive without one is
    // its root.
    std::vector<uint8_t> image = defaultImage();
    // Offset 32 holds the drive and name of the program file, offset 56 those of the footer file.
    putName(image, 32, "D:ANLAGE");
    putName(image, 56, "E:ANLAGE");
    // Both records name drive D. The drive comes from the text and not from the position of the
    // record, so record 2 supplies the folder for D:ANLAGE, and the missing backslash is added:
    // D:\STEP5\PROJ\ANLAGEST.S5D. No record names E, so the footer file lands in E:\.
    putCatalogue(image, 2, "D:\\STEP5\\PROJ");
    putCatalogue(image, 5, "D:\\OTHER\\");
    // Byte 12 is the port, 14 the number of the footer file, 0 the representation, 1 the symbols
    // and 7 the comments. The values are chosen to differ from what the one-record file gave,
    // except for the port, where 8 has to fall back to the standard text.
    image[12] = 8;
    image[14] = 2;
    image[0] = 1;
    image[1] = 1;
    image[7] = 2;
    CProjectSettings s;
    ASSERT_EQ(s.ReadBinaryFile(writeImage(dir, image)), 1);
    EXPECT_EQ(s.GetProgFile(), "D:\\STEP5\\PROJ\\ANLAGEST.S5D");
    EXPECT_EQ(s.GetFooterFile(), "E:\\ANLAGEF2.INI") << "footer file 2";
    EXPECT_EQ(s.record().PLCInterfacePar, "COM1:Standard") << "byte 12 = 8";
    EXPECT_EQ(s.GetRepresentation(), 2);
    EXPECT_TRUE(s.IsSymbolsOn());
    EXPECT_EQ(s.record().Comments, 0) << "only 1 gives 1";
    EXPECT_EQ(s.record().Kat[1], "D:\\STEP5\\PROJ");
    EXPECT_EQ(s.record().Kat[4], "D:\\OTHER\\");

    const struct {
        uint8_t port;
        const char* text;
    } ports[] = { { 1, "COM1:SONDER1" }, { 4, "COM2:SONDER4" }, { 7, "COM2:SONDER7" }, { 0, "COM1:Standard" } };
    // Only the port byte changes between turns, and a new object reads each file, so no value of
    // an earlier turn can pass for a result.
    for (const auto& p : ports) {
        image[12] = p.port;
        CProjectSettings t;
        ASSERT_EQ(t.ReadBinaryFile(writeImage(dir, image)), 1);
        EXPECT_EQ(t.record().PLCInterfacePar, p.text) << int(p.port);
    }
    // The stored numbers 4, 2 and 1 stand for the representations 0, 1 and 2.
    for (const auto& [represent, representation] : { std::pair { 4, 0 }, { 2, 1 }, { 1, 2 } }) {
        image[0] = uint8_t(represent);
        CProjectSettings t;
        ASSERT_EQ(t.ReadBinaryFile(writeImage(dir, image)), 1);
        EXPECT_EQ(t.GetRepresentation(), representation) << represent;
    }

    // A catalogue that claims more than its record holds is cut to it.
    image[3 * CProjectSettings::kRecordLength] = 200;
    CProjectSettings cut;
    ASSERT_EQ(cut.ReadBinaryFile(writeImage(dir, image)), 1);
    // The length byte says 200, but only 127 bytes follow it in the record.
    EXPECT_EQ(cut.record().Kat[2].size(), 127u);
}

TEST(ProjectSettings, DamagedBinaryFormIsRefused)
{
    TempDir dir;
    CProjectSettings s;
    EXPECT_EQ(s.ReadBinaryFile(dir / "NONEPJ.INI"), 0);
    std::vector<uint8_t> image = defaultImage(1);
    // One byte short of the first record, which is the least a file must have.
    image.resize(127);
    EXPECT_EQ(s.ReadBinaryFile(writeImage(dir, image)), 0);
    // The object still has the defaults it was built with, although two reads have failed by now.
    EXPECT_EQ(s.GetProgFile(), "C:\\NONAMEST.S5D") << "no settings taken";
    // A catalogue cut short ends the reading without error.
    image = defaultImage(3);
    putCatalogue(image, 1, "C:\\S5");
    // Records 0 and 1 are whole and 60 bytes of record 2 remain. Kat[0] is therefore read, Kat[1]
    // stays empty and the result is still 1. The same object is used again, so a refused file does
    // not block a later one.
    image.resize(2 * CProjectSettings::kRecordLength + 60);
    EXPECT_EQ(s.ReadBinaryFile(writeImage(dir, image)), 1);
    EXPECT_EQ(s.record().Kat[0], "C:\\S5");
    EXPECT_EQ(s.record().Kat[1], "");
}

TEST(ProjectSettings, IniForm)
{
    TempDir dir;
    CProjectSettings missing;
    // Unlike the binary form, a missing INI file counts as read and gives the defaults: names of
    // 20 blanks, and for each catalogue the root of its drive, from Kat[0] as A to Kat[25] as Z.
    EXPECT_EQ(missing.ReadIniFile(dir / "NONEPX.INI"), 1);
    EXPECT_EQ(missing.GetProgFile(), std::string(20, ' '));
    EXPECT_EQ(missing.GetPathFile(), std::string(20, ' '));
    EXPECT_EQ(missing.record().Kat[0], "A:\\");
    EXPECT_EQ(missing.record().Kat[25], "Z:\\");
    EXPECT_EQ(missing.record().ChangeOnline, 4);

    const auto path = dir / "ANLAGEPX.INI";
    writeFile(path,
        "[BlocksSettings]\r\nProgFile=D:\\S5\\ANLAGEST.S5D\r\nComments=2\r\nRepresent=2\r\n"
        "[SymbSettings]\r\nSymbols=1\r\nSymbDisplay=1\r\n[OnlineSettings]\r\nPathOptions=1\r\n"
        "PathFile=D:\\S5\\ANLAGEAP.INI\r\nPathName=STRANG 1\r\n[PJV6X]\r\nKat3=D:\\S5\r\n");
    CProjectSettings s;
    EXPECT_EQ(s.ReadIniFile(path), 1);
    EXPECT_EQ(s.GetProgFile(), "D:\\S5\\ANLAGEST.S5D");
    EXPECT_TRUE(s.IsSymbolCommentOn());
    EXPECT_TRUE(s.IsSymbolsOn());
    EXPECT_TRUE(s.IsSymbDisplayOn());
    EXPECT_TRUE(s.HasPathOptions());
    EXPECT_EQ(s.GetPathName(), "STRANG 1");
    // Represent=2 in the file is representation 1, the same translation as in the binary form.
    EXPECT_EQ(s.GetRepresentation(), 1);
    EXPECT_EQ(s.record().Kat[3], "D:\\S5");
    // The key Kat3 sets index 3, counted from 0. Kat4 is not in the file and keeps its default,
    // the root of E.
    EXPECT_EQ(s.record().Kat[4], "E:\\");

    // The form is decided by the name alone; none of these files exists.
    EXPECT_EQ(ProjectFileFormOf("C:\\S5\\ANLAGEPJ.INI"), ProjectFileForm::Binary);
    EXPECT_EQ(ProjectFileFormOf("C:\\S5\\ANLAGEPX.INI"), ProjectFileForm::Ini);
    EXPECT_EQ(ProjectFileFormOf("c:\\s5\\anlagepj.ini"), ProjectFileForm::None) << "the names are tested as written";
}

// Opening: a path of neither form (the names are tested as written) shows
// nothing; a missing INI form shows the defaults; the answer is the user's.
// The pages show the record as their rows say.
TEST(ProjectSettings, OpenProjectAndWhatThePagesShow)
{
    TempDir dir;
    int shown = 0;
    bool answer = true;
    ProjectSettingsRecord seen;
    // The captures are references, so setting answer later changes the reply of the same callback,
    // and seen keeps the last record shown.
    const auto show = [&](const ProjectSettingsRecord& r) {
        ++shown;
        seen = r;
        return answer;
    };
    CProjectSettings s;
    EXPECT_EQ(OpenProject(s, (dir / "anlagepx.ini").string(), show), 0);
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(OpenProject(s, (dir / "NONEPJ.INI").string(), show), 0) << "a binary form that is not there";
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(OpenProject(s, (dir / "NONEPX.INI").string(), show), 1);
    EXPECT_EQ(seen.Kat[25], "Z:\\");
    answer = false;
    // A refusal by the user gives the same 0 as a file that cannot be opened. Only the count in
    // shown tells the two apart.
    EXPECT_EQ(OpenProject(s, (dir / "NONEPX.INI").string(), show), 0);
    EXPECT_EQ(shown, 2);

    // A control that is not found records a failure and returns an empty value, so that the caller
    // can go on reading a field from it.
    const auto valueOf = [](const std::vector<ProjectControlValue>& values, uint32_t page, uint32_t control) {
        for (const ProjectControlValue& v : values) {
            if (v.page == page && v.control == control)
                return v;
        }
        ADD_FAILURE() << page << " " << control;
        return ProjectControlValue {};
    };
    ProjectSettingsRecord r;
    const struct {
        // A number outside the known ones falls to the last row here: 7 gives row 2.
        int represent, row;
    } represents[] = { { 4, 0 }, { 2, 1 }, { 1, 2 }, { 7, 2 } };
    for (const auto& c : represents) {
        r.Represent = c.represent;
        EXPECT_EQ(valueOf(ProjectDialogValues(r), 30729, 3054).row, c.row) << c.represent;
    }
    const struct {
        // Here an unknown number falls to the first row instead: 3 gives row 0.
        int mode, row;
    } eproms[] = { { 1, 0 }, { 2, 1 }, { 6, 2 }, { 3, 0 } };
    for (const auto& c : eproms) {
        r.EpromMode = c.mode;
        EXPECT_EQ(valueOf(ProjectDialogValues(r), 30733, 3067).row, c.row) << c.mode;
    }
    r.PLCInterfacePar = "COM9:NONE";
    r.Comments = 2;
    r.SymbLength = 24;
    const auto values = ProjectDialogValues(r);
    EXPECT_EQ(valueOf(values, 30728, 3051).kind, ProjectControlValue::Kind::ComboText);
    EXPECT_EQ(valueOf(values, 30728, 3051).text, "COM9:NONE");
    EXPECT_FALSE(valueOf(values, 30729, 3073).checked) << "comments shown checked only for 1";
    EXPECT_EQ(valueOf(values, 30730, 3058).text, "24");
    EXPECT_FALSE(valueOf(values, 30732, 2909).checked);
    // The total over the seven pages, so adding or removing a control on one of them changes this
    // number.
    EXPECT_EQ(values.size(), 38u) << "7, 7, 6, 8, 6, 3 and 1 controls";
}
