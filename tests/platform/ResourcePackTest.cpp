/*
 * Checks that a folder of plain text files turns into numbered strings, dialog captions and whole
 * texts, and that one bad line in a strings or dialogs file fails the whole load. The two parsers
 * are also run on literals, which gives them no folder to depend on, while loadFolder reads packs
 * written into a temporary directory. Input is UTF-8 and results hold one byte per umlaut, so the
 * conversion is part of what is checked. The current pack is a plain pointer that a scope object
 * swaps and puts back.
 */
#include "platform/ResourcePack.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using tarlon::platform::ResourcePack;
using tarlon::test::TempDir;
using tarlon::test::writeFile;

TEST(ResourcePack, FolderNames)
{
    EXPECT_EQ(ResourcePack::packFolderName("TarlonGER.DLL"), "tarlonger.pack");
    EXPECT_EQ(ResourcePack::packFolderName("Tarlons7e.dll"), "tarlons7e.pack");
}

TEST(ResourcePack, StringsWithEscapesAndUmlauts)
{
    std::map<uint32_t, std::string> strings;
    std::string error;
    // The literal is split after \xBC because b and e are hex digits and would be drawn into the
    // escape. Id 20400 is followed by a tab and ends in \r\n, the others use a blank and \n, so
    // both forms must parse.
    ASSERT_TRUE(ResourcePack::parseStrings("# comment\n"
                                           "\n"
                                           "20400\tDB\\nSB\\nPB\r\n"
                                           "5036 Lade Baustein %s %d \xC3\xBC" "ber\\x20\n"
                                           "7 a\\\\b\\t\\xE4\n",
        strings, error))
        << error;
    EXPECT_EQ(strings.at(20400), "DB\nSB\nPB");
    // The two bytes C3 BC become the single byte FC, and the written \x20 is how a text keeps a
    // blank at its end.
    EXPECT_EQ(strings.at(5036), "Lade Baustein %s %d \xFC" "ber ");
    // An escape such as \xE4 names the resulting byte itself and is not read as UTF-8.
    EXPECT_EQ(strings.at(7), "a\\b\t\xE4");
}

TEST(ResourcePack, MalformedStringsNameTheLine)
{
    // In order: no id, no text, an unknown escape on the second line, an id given twice, a UTF-8
    // sequence cut short, and a hex escape with one digit.
    const char* bad[] = { "x text\n", "12\n", "1 ok\n2 bad\\q\n", "1 a\n1 b\n", "3 \xC3\n", "4 \\x4\n" };
    for (const char* text : bad) {
        std::map<uint32_t, std::string> strings;
        std::string error;
        EXPECT_FALSE(ResourcePack::parseStrings(text, strings, error, "s.txt")) << text;
        // With start position 0, rfind can match only at the beginning, so this means "starts
        // with".
        EXPECT_EQ(error.rfind("s.txt:", 0), 0u) << error;
    }
}

TEST(ResourcePack, LoadsStringsAndTexts)
{
    TempDir dir;
    const auto pack = dir / "demo.pack";
    std::filesystem::create_directories(pack / "text");
    writeFile(pack / "strings.txt", "1 eins\n");
    writeFile(pack / "strings-blocks.txt", "20400 DB\n");
    // Its content would not parse as strings, so the Loaded result below also shows that this name
    // is not picked up.
    writeFile(pack / "notstrings.txt", "not a strings file");
    writeFile(pack / "text" / "ADEF.TXT", "U E\xC3\xA4\r\nlast");
    // These bytes are not UTF-8. Unlike a bad strings line, this does not fail the load: the text
    // has no value and textError gives the cause.
    writeFile(pack / "text" / "BAD.TXT", "\xFF\xFE");

    ResourcePack p;
    ASSERT_EQ(p.loadFolder(pack), ResourcePack::Status::Loaded) << p.error();
    EXPECT_EQ(p.string(1).value_or(""), "eins");
    EXPECT_FALSE(p.string(2).has_value());
    EXPECT_EQ(p.string(20400).value_or(""), "DB");
    // The lookup ignores letter case, and \r\n as well as the unfinished last line come through
    // unchanged.
    EXPECT_EQ(p.text("adef.txt").value_or(""), "U E\xE4\r\nlast");
    EXPECT_FALSE(p.text("BAD.TXT").has_value());
    EXPECT_NE(p.textError("BAD.TXT").find("UTF-8"), std::string::npos);
    EXPECT_FALSE(p.text("NONE.TXT").has_value());
}

TEST(ResourcePack, MissingAndMalformedPacks)
{
    TempDir dir;
    ResourcePack p;
    EXPECT_EQ(p.loadFolder(dir / "none.pack"), ResourcePack::Status::Missing);
    EXPECT_FALSE(p.isLoaded());
    EXPECT_FALSE(p.string(1).has_value());

    std::filesystem::create_directories(dir / "bad.pack");
    writeFile(dir / "bad.pack" / "strings.txt", "1 fine\nnot a line\n");
    EXPECT_EQ(p.loadFolder(dir / "bad.pack"), ResourcePack::Status::Malformed);
    EXPECT_NE(p.error().find(":2:"), std::string::npos) << p.error();

    // One id in two files of a pack is refused as well.
    writeFile(dir / "bad.pack" / "strings.txt", "1 fine\n");
    writeFile(dir / "bad.pack" / "strings-more.txt", "1 again\n");
    EXPECT_EQ(p.loadFolder(dir / "bad.pack"), ResourcePack::Status::Malformed);
}

TEST(ResourcePack, CurrentPackIsScoped)
{
    ResourcePack a;
    ResourcePack b;
    tarlon::platform::setCurrentResourcePack(&a);
    {
        tarlon::platform::ScopedResourcePack scope(&b);
        EXPECT_EQ(tarlon::platform::currentResourcePack(), &b);
    }
    // The end of the scope brings back the pack that was current before it, not null.
    EXPECT_EQ(tarlon::platform::currentResourcePack(), &a);
    // Both packs are locals, so the pointer must be cleared before they go out of scope.
    tarlon::platform::setCurrentResourcePack(nullptr);
}

TEST(ResourcePack, DialogTexts)
{
    TempDir dir;
    writeFile(dir / "strings.txt", "1 eins\n");
    writeFile(dir / "dialogs-a.txt", "# captions\n143 0\tFrage\n200 2556 &Ja \\xE4\n");
    ResourcePack pack;
    ASSERT_EQ(pack.loadFolder(dir.path()), ResourcePack::Status::Loaded) << pack.error();
    EXPECT_EQ(pack.dialogText(143, 0), "Frage");
    EXPECT_EQ(pack.dialogText(200, 2556), "&Ja \xE4");
    EXPECT_FALSE(pack.dialogText(200, 26));
    EXPECT_EQ(pack.string(1), "eins");

    // The same control twice, in two files, makes the pack malformed.
    writeFile(dir / "dialogs-b.txt", "143 0\tNochmal\n");
    EXPECT_EQ(pack.loadFolder(dir.path()), ResourcePack::Status::Malformed);
    EXPECT_NE(pack.error().find("dialogs-b.txt:1: id 143 0 given twice"), std::string::npos) << pack.error();
    // The failed reload also drops the caption that the first load had found.
    EXPECT_FALSE(pack.dialogText(143, 0));

    std::map<uint64_t, std::string> texts;
    std::string error;
    EXPECT_FALSE(ResourcePack::parseDialogTexts("143 Frage\n", texts, error, "d.txt"));
    EXPECT_EQ(error, "d.txt:1: expected a dialog id, a control id, a separator and a text");
}
