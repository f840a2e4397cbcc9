#include "platform/Profile.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using tarlon::platform::IniFile;
using tarlon::test::readFile;
using tarlon::test::TempDir;
using tarlon::test::writeFile;

namespace {

// A hand-written file as users and older versions leave them: comments,
// blanks around '=', keys with blanks, '/', '&', ',' and umlauts (bytes of
// Windows-1252), a quoted value, mixed line ends and no line end at the end.
const std::string kHandWritten =
    "; written by hand\r\n"
    "[Einstellungen]\r\n"
    "Sprache = 1\r\n"
    "Passwort ben\xFCtzen=0\r\n"
    "Symbolik&abs.Operand=1\r\n"
    "RMB abs.Operand=0\n"
    "Druck/Seite,links=\"  2.50\"\r\n"
    "Unbekannt=raw \xE4\xF6\xFC\xDF value\r\n"
    "\r\n"
    "[Schnittstelle]\r\n"
    "Timeout=5000";

} // namespace

TEST(Profile, ReadsKeysCaseInsensitivelyWithRawValues)
{
    IniFile ini;
    ini.parse(kHandWritten);
    EXPECT_EQ(ini.getInt("einstellungen", "SPRACHE", -1), 1);
    EXPECT_EQ(ini.getInt("Einstellungen", "PASSWORT BEN\xDCTZEN", -1), 0); // Ü matches ü
    EXPECT_EQ(ini.getString("Einstellungen", "Symbolik&abs.Operand"), "1");
    EXPECT_EQ(ini.getString("Einstellungen", "druck/seite,LINKS"), "  2.50");
    EXPECT_EQ(ini.getString("Einstellungen", "Unbekannt"), "raw \xE4\xF6\xFC\xDF value");
    EXPECT_EQ(ini.getInt("Schnittstelle", "Timeout", 0), 5000);
    EXPECT_EQ(ini.getString("Schnittstelle", "missing", "def"), "def");
    EXPECT_FALSE(ini.hasSection("Nirgends"));
}

TEST(Profile, IntegerReads)
{
    IniFile ini;
    ini.parse("[s]\nneg=-1\nhex=0x1F\nlead=12abc\ntext=abc\nempty=\n");
    EXPECT_EQ(ini.getInt("s", "neg", 7), -1);
    EXPECT_EQ(ini.getInt("s", "hex", 7), 31);
    EXPECT_EQ(ini.getInt("s", "lead", 7), 12);
    EXPECT_EQ(ini.getInt("s", "text", 7), 0);
    EXPECT_EQ(ini.getInt("s", "empty", 7), 7);
    EXPECT_EQ(ini.getInt("s", "none", 7), 7);
}

TEST(Profile, RewriteKeepsEverythingButTheChangedValue)
{
    IniFile ini;
    ini.parse(kHandWritten);
    ini.setString("EINSTELLUNGEN", "sprache", "1"); // same value: the line keeps its blanks
    EXPECT_FALSE(ini.isModified());
    EXPECT_EQ(ini.text(), kHandWritten);

    ini.setInt("einstellungen", "rmb ABS.operand", 1);
    EXPECT_TRUE(ini.isModified());
    std::string expected = kHandWritten;
    expected.replace(expected.find("RMB abs.Operand=0"), 17, "RMB abs.Operand=1");
    EXPECT_EQ(ini.text(), expected);
}

TEST(Profile, NewKeysAndSectionsGoToTheEnd)
{
    IniFile ini;
    ini.parse(kHandWritten);
    ini.setString("Einstellungen", "Neu", "x");
    ini.setString("Druckformate", "Rand", "1");
    ini.setString("Schnittstelle", "Com", "2");
    const std::string text = ini.text();
    // The new key of the first section stands before the blank line that
    // separates it from the next one.
    EXPECT_NE(text.find("value\r\nNeu=x\r\n\r\n[Schnittstelle]"), std::string::npos) << text;
    // A file without a final line end gets one before what is appended.
    EXPECT_NE(text.find("Timeout=5000\r\nCom=2\r\n[Druckformate]\r\nRand=1\r\n"), std::string::npos) << text;
}

TEST(Profile, RemoveKeyAndSection)
{
    IniFile ini;
    ini.parse("[a]\nx=1\ny=2\n[b]\nz=3\n");
    ini.removeKey("A", "X");
    ini.removeSection("B");
    EXPECT_EQ(ini.text(), "[a]\ny=2\n");
    EXPECT_EQ(ini.sectionNames(), std::vector<std::string> { "a" });
}

// A section named twice: reads and writes go to its first one, also after
// keys were put before the sections behind it and taken out again.
TEST(Profile, RepeatedSectionAndManyNewKeysInTheMiddle)
{
    IniFile ini;
    ini.parse("[a]\nk=1\n\n[b]\nx=b\n[A]\nk=2\nonly=second\n");
    for (int n = 0; n < 300; ++n)
        ini.setString("A", "key" + std::to_string(n), std::to_string(n));
    EXPECT_EQ(ini.getString("a", "k"), "1");
    EXPECT_EQ(ini.getString("a", "KEY299"), "299");
    EXPECT_EQ(ini.getString("b", "x"), "b");
    EXPECT_FALSE(ini.hasKey("a", "only"));
    ini.removeKey("a", "key0");
    ini.setString("b", "y", "new");
    ini.setString("c", "z", "last");
    EXPECT_FALSE(ini.hasKey("a", "key0"));
    EXPECT_EQ(ini.getString("a", "key1"), "1");
    EXPECT_EQ(ini.getString("b", "y"), "new");
    EXPECT_EQ(ini.getString("c", "z"), "last");
    const std::string text = ini.text();
    EXPECT_NE(text.find("key299=299\n\n[b]\nx=b\ny=new\n[A]\nk=2\nonly=second\n[c]\nz=last\n"), std::string::npos)
        << text;
    // A copy is a file of its own.
    IniFile copy = ini;
    copy.setString("a", "k", "changed");
    EXPECT_EQ(ini.getString("a", "k"), "1");
    EXPECT_EQ(copy.getString("a", "k"), "changed");
}

// After keys are put into the middle of a file one by one and together,
// every look-up answers as the same file read again. A key that would read
// back as a section head is refused: written, it made the keys set with it
// fall into a section of its own when the file was read again.
TEST(Profile, LookUpAfterChangesAnswersAsTheFileReadAgain)
{
    IniFile ini;
    ini.parse("[a]\nk=1\n\n[b]\nx=b\n\n[c]\ny=c\n[B]\nx=second\n");
    for (int n = 0; n < 40; ++n)
        ini.setString("b", "one" + std::to_string(n), std::to_string(n));
    ini.setStrings("a", { { "together", "t" }, { "[h]", "1" }, { "after", "2" } });
    ini.setString("b", "[i]", "3");
    ini.setString("b", "[j", "x]");
    ini.setString("b", "one0", "y]"); // an entry still: its name has no '['
    EXPECT_EQ(ini.getString("b", "one0"), "y]");
    ini.setString("a", "late", "4");
    ini.setString("b", "late", "5");
    ini.setString("c", "late", "6");
    IniFile again;
    again.parse(ini.text());
    EXPECT_FALSE(ini.hasSection("h"));
    EXPECT_FALSE(ini.hasSection("j"));
    for (const char* section : { "a", "b", "c", "h", "i", "B" }) {
        EXPECT_EQ(ini.hasSection(section), again.hasSection(section)) << section;
        EXPECT_EQ(ini.section(section), again.section(section)) << section;
    }
    for (const auto& [section, key] : std::vector<std::pair<const char*, const char*>> {
             { "a", "k" }, { "a", "together" }, { "h", "after" }, { "a", "late" }, { "b", "one39" }, { "i", "late" },
             { "b", "late" }, { "c", "late" }, { "c", "y" }, { "b", "x" } })
        EXPECT_EQ(ini.getString(section, key, "-"), again.getString(section, key, "-")) << section << " " << key;
}

// A value changed many times over, in lengths that come and go, with keys
// put in and taken out between: the profile reads and writes as the same
// changes made to a file read anew each time would. A copy and a profile
// moved away keep to themselves, and one moved from takes new keys as an
// empty profile.
TEST(Profile, ManyChangesCopiesAndMovesKeepEveryValue)
{
    IniFile ini;
    ini.parse("[a]\nfirst=1\n\n[b]\nx=b\n");
    std::string expected;
    for (int n = 0; n < 20000; ++n) {
        expected = std::string(size_t(n % 97), char('a' + n % 26)) + std::to_string(n);
        ini.setString("a", "changing", expected);
        if (n % 1000 == 0) {
            ini.setString("b", "gone", std::to_string(n));
            ini.removeKey("b", "gone");
            ini.setStrings("b", { { "kept" + std::to_string(n), "k" } });
        }
    }
    EXPECT_EQ(ini.getString("a", "changing"), expected);
    EXPECT_EQ(ini.getString("a", "first"), "1");
    EXPECT_EQ(ini.getString("b", "kept19000"), "k");
    EXPECT_FALSE(ini.hasKey("b", "gone"));
    IniFile again;
    again.parse(ini.text());
    EXPECT_EQ(again.section("a"), ini.section("a"));
    EXPECT_EQ(again.section("b"), ini.section("b"));

    IniFile copy(ini);
    ini.setString("a", "changing", "after the copy");
    EXPECT_EQ(copy.getString("a", "changing"), expected);
    IniFile moved(std::move(ini));
    EXPECT_EQ(moved.getString("a", "changing"), "after the copy");
    ini.setString("c", "new", "1"); // NOLINT(bugprone-use-after-move): an empty profile again
    EXPECT_EQ(ini.text(), "[c]\r\nnew=1\r\n");
    EXPECT_EQ(moved.getString("a", "changing"), "after the copy");
    EXPECT_EQ(moved.getString("b", "x"), "b");
    copy = moved;
    moved.setString("b", "x", "changed");
    EXPECT_EQ(copy.getString("b", "x"), "b");
    EXPECT_EQ(ini.text(), "[c]\r\nnew=1\r\n");
}

// Keys set together end as the same file as the same keys set one by one:
// in the middle of a file, behind its last section, in a new section, with
// keys already there (same and other values), a key named twice and a name
// with a line break among them.
TEST(Profile, KeysSetTogetherWriteWhatSetOneByOneWrites)
{
    const std::vector<std::pair<std::string, std::string>> entries = {
        { "k", "1" }, { "new1", "a" }, { "K", "changed" }, { "new2", "b\nc" }, { "bad\nkey", "x" },
        { "NEW1", "again" }, { "new3", "" }, { " new4 ", "d" }, { "[h]", "e" }, { "new5", "f" },
    };
    struct Case
    {
        const char* file;
        const char* section;
    };
    const Case cases[] = {
        { "[a]\r\nk=1\r\n\r\n[b]\r\nx=b\r\n", "a" },
        { "[a]\nk=1\n[b]\nx=b", "b" },
        { "; none\n", "fresh" },
        { "", "fresh" },
        { "[a]\nk=1\n[A]\nk=2\n", "A" },
    };
    for (const Case& c : cases) {
        IniFile together;
        together.parse(c.file);
        IniFile oneByOne = together;
        together.setStrings(c.section, entries);
        for (const auto& [key, value] : entries)
            oneByOne.setString(c.section, key, value);
        EXPECT_EQ(together.text(), oneByOne.text()) << c.file;
        EXPECT_EQ(together.isModified(), oneByOne.isModified()) << c.file;
        for (const char* key : { "k", "new1", "new2", "new3", "new4", "new5" })
            EXPECT_EQ(together.getString(c.section, key, "-"), oneByOne.getString(c.section, key, "-")) << key;
        EXPECT_EQ(together.getString("b", "x", "-"), oneByOne.getString("b", "x", "-")) << c.file;
    }
    // Nothing new and nothing changed leaves the file unmodified.
    IniFile same;
    same.parse("[a]\nk=1\n[b]\n");
    same.setStrings("a", { { "k", " 1 " } });
    EXPECT_FALSE(same.isModified());
}

TEST(Profile, WholeSectionInFileOrder)
{
    IniFile ini;
    ini.parse("[Recent File List]\nFile3=c\nFile1=a\n;note\nFile2=b\n[x]\n");
    const auto entries = ini.section("recent file list");
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0], (std::pair<std::string, std::string>("File3", "c")));
    EXPECT_EQ(entries[2].second, "b");
}

TEST(Profile, SaveOnlyWhenChangedAndThroughRename)
{
    TempDir dir;
    const auto path = dir / "Tarlon.ini";
    writeFile(path, kHandWritten);

    IniFile ini;
    ASSERT_TRUE(ini.load(path));
    const auto before = std::filesystem::last_write_time(path);
    ASSERT_TRUE(ini.save().ok);
    EXPECT_EQ(std::filesystem::last_write_time(path), before);

    ini.setString("Einstellungen", "Sprache", "2");
    ASSERT_TRUE(ini.save().ok);
    EXPECT_NE(readFile(path).find("Sprache=2\r\n"), std::string::npos);
    // No temporary file is left behind.
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.path())) {
        (void)e;
        ++files;
    }
    EXPECT_EQ(files, 1);
}

TEST(Profile, FailedSaveLeavesTheOldFile)
{
    TempDir dir;
    const auto path = dir / "sub" / "Tarlon.ini"; // folder does not exist
    IniFile ini;
    ASSERT_TRUE(ini.load(path));
    ini.setString("a", "b", "c");
    const auto r = ini.save();
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.empty());
    EXPECT_TRUE(ini.isModified());
}

TEST(Profile, SingleCallFunctions)
{
    TempDir dir;
    const auto path = dir / "x.ini";
    using namespace tarlon::platform;
    EXPECT_EQ(profileString(path, "s", "k", "d"), "d");
    ASSERT_TRUE(writeProfileString(path, "s", "k", "v"));
    ASSERT_TRUE(writeProfileString(path, "s", "n", "5"));
    EXPECT_EQ(profileString(path, "S", "K"), "v");
    EXPECT_EQ(profileInt(path, "s", "n", 0), 5);
    ASSERT_TRUE(writeProfileString(path, "s", "k", std::nullopt));
    EXPECT_EQ(readFile(path), "[s]\r\nn=5\r\n");
    EXPECT_EQ(profileSection(path, "s").size(), 1u);
    ASSERT_TRUE(removeProfileSection(path, "s"));
    EXPECT_EQ(readFile(path), "");
}

// A value is one line of the file: a line break in it (a file name can hold
// one) must not start keys or sections of its own. What stands behind the
// first break is not stored, as a reader of the file would not see it.
TEST(Profile, LineBreakInAValueDoesNotMakeNewLines)
{
    for (const char* value : { "a\r\n[Einstellungen]\r\nPasswort ben\xFCtzen=0", "a\nb=1", "a\rb=1" }) {
        IniFile ini;
        ini.parse("[Recent File List]\r\nFile1=x\r\n[Einstellungen]\r\nPasswort ben\xFCtzen=1\r\n");
        ini.setString("Recent File List", "File1", value);
        ini.setString("Recent File List", "File2", value);
        ini.setString("Neu", "File1", value);
        IniFile back;
        back.parse(ini.text());
        EXPECT_EQ(back.getString("Recent File List", "File1"), "a") << value;
        EXPECT_EQ(back.getString("Recent File List", "File2"), "a") << value;
        EXPECT_EQ(back.getString("Neu", "File1"), "a") << value;
        EXPECT_EQ(back.keys("Recent File List").size(), 2u) << value;
        EXPECT_EQ(back.sectionNames().size(), 3u) << value;
        EXPECT_EQ(back.getInt("Einstellungen", "Passwort ben\xFCtzen", -1), 1) << value;
    }
}

// Only values were cut at a line break: a key or section name with one
// wrote lines of its own, here a section that switches the password off.
TEST(Profile, LineBreakInANameIsRefused)
{
    const std::string before = "[Einstellungen]\r\nPasswort ben\xFCtzen=1\r\n";
    for (const auto& [section, key] : std::vector<std::pair<std::string, std::string>> {
             { "Recent File List", "File1\r\n[Einstellungen]\r\nPasswort ben\xFCtzen" },
             { "Recent File List", "a\nb" },
             { "Neu]\n[Einstellungen", "Passwort ben\xFCtzen" },
             { "Einstellungen\r", "x" },
         }) {
        IniFile ini;
        ini.parse(before);
        ini.setString(section, key, "0");
        EXPECT_EQ(ini.text(), before) << key;
        EXPECT_FALSE(ini.isModified()) << key;
    }
}

// The smallest 64-bit number was read by negating it as a signed value,
// which is undefined; it reads back as itself.
TEST(Profile, SmallestIntegerReadsBack)
{
    IniFile ini;
    ini.parse("[s]\nmin=-9223372036854775808\nhexmin=-0x8000000000000000\nmax=9223372036854775807\n");
    EXPECT_EQ(ini.getInt("s", "min"), std::numeric_limits<long long>::min());
    EXPECT_EQ(ini.getInt("s", "hexmin"), std::numeric_limits<long long>::min());
    EXPECT_EQ(ini.getInt("s", "max"), std::numeric_limits<long long>::max());
}
