#include "platform/ResourcePack.h"
#include "platform/ResourceStrings.h"
#include "services/CommandStateTable.h"
#include "settings/OwnStrings.h"
#include "services/ResourceTextFile.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using tarlon::platform::ResourcePack;
using tarlon::platform::ScopedResourcePack;
using tarlon::shell::ResourceTextFile;
using tarlon::test::TempDir;
using tarlon::test::writeFile;

namespace {

// A pack of its own with the given strings and text resources.
class TestPack
{
public:
    TestPack(const std::string& strings, const std::map<std::string, std::string>& texts = {})
    {
        writeFile(m_dir / "strings.txt", strings);
        std::filesystem::create_directories(m_dir / "text");
        for (const auto& [name, content] : texts)
            writeFile(m_dir.path() / "text" / name, content);
        EXPECT_EQ(m_pack.loadFolder(m_dir.path()), ResourcePack::Status::Loaded) << m_pack.error();
    }
    const ResourcePack* pack() const { return &m_pack; }

private:
    TempDir m_dir;
    ResourcePack m_pack;
};

} // namespace

TEST(ResourceStrings, SubStrings)
{
    const std::string list = "DB\nSB\nPB\n\nOB";
    EXPECT_EQ(tarlon::platform::ExtractSubString(list, 0, '\n'), "DB");
    EXPECT_EQ(tarlon::platform::ExtractSubString(list, 2, '\n'), "PB");
    EXPECT_EQ(tarlon::platform::ExtractSubString(list, 3, '\n'), "");
    EXPECT_EQ(tarlon::platform::ExtractSubString(list, 4, '\n'), "OB");
    EXPECT_EQ(tarlon::platform::ExtractSubString(list, 5, '\n'), "");
    EXPECT_FALSE(tarlon::platform::HasSubString(list, 5, '\n'));
    EXPECT_EQ(tarlon::platform::ExtractSubString(list, -1, '\n'), "");

    TestPack p("20400\tDB\\nSB\\nPB\n");
    ScopedResourcePack current(p.pack());
    EXPECT_EQ(tarlon::platform::LoadSubString(20400, 1, '\n'), "SB");
    EXPECT_EQ(tarlon::platform::LoadSubString(20401, 0, '\n'), "");
}

TEST(ResourceStrings, LongestPrefix)
{
    struct Case
    {
        const char* list;
        const char* text;
        int expected;
    };
    const Case cases[] = {
        { "D\nDB\nDX", "DB 10", 1 }, // the longer match wins
        { "DB\nD", "DB 10", 0 }, // a later, shorter match does not replace it
        { "X\nY", "DB 10", -1 },
        { "db\nDBX", "Dbx 3", 1 }, // without regard to case
        { "FB\nFB", "FB 1", 0 }, // ties keep the earlier entry
        { "\nFX", "FY 1", -1 }, // empty entries are skipped
        { "", "A", -1 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(tarlon::platform::FindLongestPrefix(c.list, c.text, '\n'), c.expected) << c.list << " / " << c.text;

    // The resource form counts an empty entry as a match of length 0; a
    // string that is not there matches nothing.
    TestPack p("1\tOB\\nPB\n2\tOB\\n\\nPB\n");
    ScopedResourcePack current(p.pack());
    EXPECT_EQ(tarlon::platform::FindLongestPrefixRes(1, "PB 3", '\n'), 1);
    EXPECT_EQ(tarlon::platform::FindLongestPrefixRes(1, "SB 3", '\n'), -1);
    EXPECT_EQ(tarlon::platform::FindLongestPrefixRes(2, "SB 3", '\n'), 1);
    EXPECT_EQ(tarlon::platform::FindLongestPrefixRes(2, "PB 3", '\n'), 2);
    EXPECT_EQ(tarlon::platform::FindLongestPrefixRes(3, "PB 3", '\n'), -1);
}

TEST(ResourceStrings, Formats)
{
    TestPack p("10118\tGrafikfarbe %d\n5035\tLese %s ...\n7\t%s%n%d\n");
    ScopedResourcePack current(p.pack());
    EXPECT_EQ(tarlon::platform::FormatResString(10118, 12), "Grafikfarbe 12");
    EXPECT_EQ(tarlon::platform::FormatResString(5035, "OB"), "Lese OB ...");
    EXPECT_EQ(tarlon::platform::FormatResString(7, 5), "%s%n5"); // what does not fit the argument stays text
    EXPECT_EQ(tarlon::platform::FormatString1("Datei %1 fehlt (%1)", "A.S5D"), "Datei A.S5D fehlt (A.S5D)");
}

TEST(ResourceStrings, OwnStringTable)
{
    EXPECT_EQ(tarlon::shell::languageLibraryName(1), "tarloneng.dll");
    EXPECT_EQ(tarlon::shell::instructionSetLibraryName(4), "tarlons7g.dll");
    EXPECT_EQ(tarlon::shell::instructionSetLibraryName(3), "");
    EXPECT_EQ(tarlon::shell::instructionSetLibraryName(8), "");
    EXPECT_EQ(tarlon::shell::defaultProgramName(6), "defaultf.s7d");
    EXPECT_EQ(tarlon::shell::ownString(311), "Error loading TarlonENG.DLL.\nCannot start program.");
    // The packs of the build are in the program folder.
    EXPECT_EQ(tarlon::shell::LanguageDllExists(0), 1);
    EXPECT_EQ(tarlon::shell::LanguageDllExists(3), 0);
    EXPECT_EQ(tarlon::shell::MnemonicsDllExists(5), 1);
    EXPECT_EQ(tarlon::shell::MnemonicsDllExists(7), 0);
}

TEST(ResourceTextFile, Lines)
{
    TestPack p("", {
                       { "ONE.TXT", "ab\r\n" },
                       { "LAST.TXT", "first\nsecond" },
                       { "LONG.TXT", std::string(300, 'x') + "\n" },
                   });
    ScopedResourcePack current(p.pack());
    char buffer[512];

    ResourceTextFile one;
    ASSERT_EQ(one.Open("ONE.TXT"), 1);
    char* end = one.ReadLine(buffer, 255);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(std::string(buffer), "ab\r\n");
    EXPECT_EQ(end, buffer + 4);
    EXPECT_EQ(one.ReadLine(buffer, 255), nullptr);

    // A last line without a line feed is not handed out.
    ResourceTextFile last;
    ASSERT_EQ(last.Open("last.txt"), 1);
    ASSERT_NE(last.ReadLine(buffer, 255), nullptr);
    EXPECT_EQ(std::string(buffer), "first\n");
    EXPECT_EQ(last.ReadLine(buffer, 255), nullptr);
    // Seeking to 0 reads the text again from its start; the size or beyond
    // is refused and the position stays.
    EXPECT_EQ(last.Seek(last.size()), 0);
    EXPECT_EQ(last.Seek(0), 1);
    ASSERT_NE(last.ReadLine(buffer, 255), nullptr);
    EXPECT_EQ(std::string(buffer), "first\n");
    EXPECT_EQ(last.Seek(100), 0);
    EXPECT_EQ(last.position(), 6u);
    EXPECT_EQ(last.GetChar(), 's');

    // A long line comes in pieces of count bytes.
    ResourceTextFile longLine;
    ASSERT_EQ(longLine.Open("LONG.TXT"), 1);
    ASSERT_NE(longLine.ReadLine(buffer, 255), nullptr);
    EXPECT_EQ(std::string(buffer), std::string(255, 'x'));
    ASSERT_NE(longLine.ReadLine(buffer, 255), nullptr);
    EXPECT_EQ(std::string(buffer), std::string(45, 'x') + "\n");

    longLine.Close();
    EXPECT_EQ(longLine.ReadLine(buffer, 255), nullptr);
    EXPECT_EQ(longLine.GetChar(), -1);
    EXPECT_EQ(longLine.Seek(0), 0);
}

// A missing, empty or damaged text resource, or no pack at all: Open gives 0
// and says why; nothing is read.
TEST(ResourceTextFile, MissingEmptyOrDamaged)
{
    TestPack p("", { { "EMPTY.TXT", "" }, { "BAD.TXT", "ok\n\xC3\n" } });
    ResourceTextFile file;
    {
        ScopedResourcePack none(nullptr);
        EXPECT_EQ(file.Open("ADEF.TXT"), 0);
        EXPECT_NE(file.errorText().find("no resource pack"), std::string::npos);
    }
    ScopedResourcePack current(p.pack());
    const std::pair<const char*, const char*> cases[] = {
        { "ADEF.TXT", "no such text resource" },
        { "EMPTY.TXT", "is empty" },
        { "BAD.TXT", "not valid UTF-8" },
        { "../strings.txt", "no such text resource" },
    };
    for (const auto& [name, reason] : cases) {
        EXPECT_EQ(file.Open(name), 0) << name;
        EXPECT_NE(file.errorText().find(reason), std::string::npos) << file.errorText();
        char buffer[16];
        EXPECT_EQ(file.ReadLine(buffer, 15), nullptr);
    }
}

// Five rows of 32 slots; anything out of range answers 0 and changes
// nothing.
TEST(CommandStateTable, RowsAndSlots)
{
    tarlon::shell::CommandStateTable table;
    EXPECT_EQ(table.GetFKeyState(0, 3), 1);
    for (int slot : { 4, 5, 6, 16 })
        EXPECT_EQ(table.GetFKeyState(0, slot), 0) << slot;
    EXPECT_EQ(table.GetFKeyState(4, 31), 1);
    EXPECT_EQ(table.GetFKeyState(5, 0), 0);
    EXPECT_EQ(table.GetFKeyState(0, 32), 0);
    EXPECT_EQ(table.GetFKeyState(-1, 0), 0);

    EXPECT_TRUE(table.EnableFKeyLevel(2, 0));
    EXPECT_EQ(table.GetFKeyState(2, 7), 0);
    EXPECT_EQ(table.GetFKeyState(1, 7), 1);
    EXPECT_TRUE(table.EnableFKeyLevel(0, 1));
    EXPECT_EQ(table.GetFKeyState(0, 5), 0); // stays off
    EXPECT_EQ(table.GetFKeyState(0, 13), 1);
    EXPECT_FALSE(table.EnableFKeyLevel(5, 0));
}
