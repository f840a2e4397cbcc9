// STL source files: the rows, and a program exported and imported again.

#include "directory/core/StlSource.h"

#include "blocks/BlockNames.h"
#include "directory/core/BlockRename.h"
#include "program/ProgramDoc.h"
#include "stl/FrontDoor.h"
#include "stl/S7TestSupport.h"
#include "support/TestEnvironment.h"
#include "support/fakeplc/FakeAppContext.h"

#include "ProgramFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace tarlon;
using namespace tarlon::directory;
using namespace tarlon::test;
using tarlon::stl::test::Row;

namespace {

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Language
{
    const char* pack;
    std::vector<Row> ob;
    std::vector<Row> fc;
};

// A program of an OB with two networks, titles and comments, and an FC, in
// the mnemonics of a language.
const std::vector<Language>& languages()
{
    static const std::vector<Language> all {
        { "tarlons7g.dll",
            { { 'N', "Start" }, { 'S', "", "U    E 0.0", "Taster" }, { 'S', "", "=    A 4.0", "" },
                { 'N', "Zweites" }, { 'S', "", "L    MW 10", "" },
                { 'S', "", "T    MW 12", "Ziel" }, { 'S', "", "BE", "" } },
            { { 'N', "" }, { 'S', "", "L    MW 20", "" }, { 'S', "", "T    MW 22", "" }, { 'S', "", "BE", "" } } },
        { "tarlons7e.dll",
            { { 'N', "Start" }, { 'S', "", "A    I 0.0", "Button" }, { 'S', "", "=    Q 4.0", "" },
                { 'N', "Second" }, { 'S', "", "L    MW 10", "" },
                { 'S', "", "T    MW 12", "target" }, { 'S', "", "BE", "" } },
            { { 'N', "" }, { 'S', "", "L    MW 20", "" }, { 'S', "", "T    MW 22", "" }, { 'S', "", "BE", "" } } },
        { "tarlons7f.dll",
            { { 'N', "Debut" }, { 'S', "", "A    I 0.0", "Bouton" }, { 'S', "", "=    Q 4.0", "" },
                { 'N', "Deuxieme" }, { 'S', "", "L    MW 10", "" },
                { 'S', "", "T    MW 12", "cible" }, { 'S', "", "BE", "" } },
            { { 'N', "" }, { 'S', "", "L    MW 20", "" }, { 'S', "", "T    MW 22", "" }, { 'S', "", "BE", "" } } },
    };
    return all;
}

struct S7Doc
{
    ProgramDoc doc;
    explicit S7Doc(const std::string& path)
    {
        doc.program().s7Mode = true;
        doc.SetPathName(path);
    }
    CS5Doc& program() { return doc.program(); }
    void compile(uint8_t type, uint16_t number, const std::vector<Row>& rows)
    {
        BlockKey key = keyOf(type, number);
        SetFormattedKeyName(key);
        stl::LineList lines = stl::test::buildList(key, rows, &program());
        ASSERT_EQ(stl::LinesToBlock(lines, &program(), key), 1);
        program().RebuildKeyLists();
    }
    std::vector<uint8_t> image(uint8_t type, uint16_t number)
    {
        return imageOf(program().GetProgramFile(), keyOf(type, number));
    }
};

} // namespace

TEST(StlSourceRows, SeparatorStatementAndNetworkRows)
{
    stl::test::S7Engine engine;
    GermanPack pack; // the block names of the user's language
    FakeAppContext app;
    app.s7Mode = true;
    BlockKey key = keyOf(16, 1);
    const std::string separator = SeparatorRow(key);
    EXPECT_EQ(separator.size(), 3u + 35 + 10 + 45);
    EXPECT_EQ(separator.substr(38, 10), "  OB   001"); // right-aligned in 10 columns
    EXPECT_EQ(SeparatorName(separator), std::optional<std::string>("OB   001"));
    EXPECT_EQ(SeparatorRow(keyOf(8, 12345)).substr(38, 11), "FB   12345-"); // cut after 10
    EXPECT_FALSE(SeparatorName("// ---- too short"));
    EXPECT_FALSE(SeparatorName("L    MW 10"));

    stl::TextLine line = stl::NewClearedLine();
    line.lineType = stl::LtS7Statement;
    stl::PutText(line, 0, "M001 :L    MW 10");
    stl::PutText(line, 48, "a comment");
    const std::optional<std::string> row = StatementRow(line);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->substr(0, 6), "M001  ");
    EXPECT_EQ(row->substr(46, 2), "//");
    EXPECT_EQ(StatementText(*row).substr(0, 16), "M001 :L    MW 10");
    EXPECT_EQ(StatementText(*row).substr(46, 2), "  ");
    stl::PutText(line, 7, "*");
    EXPECT_FALSE(StatementRow(line)); // a line with '*' in columns 6-8 is left out

    EXPECT_TRUE(IsNetworkRow("// Netzwerk 1 von 2"));
    EXPECT_FALSE(IsNetworkRow("// Network 1 of 2"));
    EXPECT_FALSE(IsNetworkRow("// "));
}

// Files written with English or French listing texts read back too, and the
// German rows are known whatever the texts.
TEST(StlSourceRows, NetworkRowsOfTheCurrentListingTexts)
{
    stl::test::S7Engine engine("tarlons7e.dll");
    EXPECT_TRUE(IsNetworkRow("// Network 1 of 2"));
    EXPECT_TRUE(IsNetworkRow("// Netzwerk 1 von 2"));
    EXPECT_FALSE(IsNetworkRow("// Reseau 1"));
}

TEST(StlSource, EveryBlockRoundTripsInEveryLanguage)
{
    for (const Language& language : languages()) {
        SCOPED_TRACE(language.pack);
        stl::test::S7Engine engine(language.pack);
        GermanPack pack;
        FakeAppContext app;
        app.s7Mode = true;
        TempDir dir;
        S7Doc source((dir / "ANLAGE.S7D").string());
        source.compile(16, 1, language.ob);
        source.compile(244, 2, language.fc);
        const std::string file = (dir / "ANLAGE.ASC").string();
        ASSERT_TRUE(ExportStlSource(source.doc, file, false));
        const std::string text = readFile(file);
        EXPECT_NE(text.find(SeparatorRow(keyOf(16, 1)) + "\r\n"), std::string::npos);
        EXPECT_NE(text.find("\r\n// "), std::string::npos);
        EXPECT_EQ(text.find('\n', 0), text.find("\r\n", 0) + 1); // CR LF line ends

        S7Doc target((dir / "NEU.S7D").string());
        ASSERT_TRUE(ImportStlSource(target.doc, file));
        EXPECT_TRUE(target.doc.IsModified());
        // The blocks as the source holds them, and the file the imported
        // program writes is the file it was read from.
        for (auto [type, number] : { std::pair<uint8_t, uint16_t> { 16, 1 }, { 244, 2 } }) {
            SCOPED_TRACE(int(type));
            ASSERT_FALSE(source.image(type, number).empty());
            EXPECT_EQ(target.image(type, number), source.image(type, number));
        }
        const std::string again = (dir / "NEU.ASC").string();
        ASSERT_TRUE(ExportStlSource(target.doc, again, false));
        EXPECT_EQ(readFile(again), text);

        // Into the program it came from: the first block exists already.
        EXPECT_FALSE(ImportStlSource(source.doc, file));
        EXPECT_EQ(app.asked(msg::kBlockExists), 1);
    }
}

TEST(StlSource, FailuresAreSaidAndLeaveTheOldFile)
{
    stl::test::S7Engine engine;
    GermanPack pack; // the block names of the user's language
    FakeAppContext app;
    app.s7Mode = true;
    TempDir dir;
    S7Doc source((dir / "ANLAGE.S7D").string());
    source.compile(244, 2, languages()[0].fc);
    // A folder in place of the file.
    const std::string folder = (dir / "ORDNER.ASC").string();
    std::filesystem::create_directory(folder);
    EXPECT_FALSE(ExportStlSource(source.doc, folder, false));
    EXPECT_EQ(app.asked(msg::kExportWriteFailed), 1);
    EXPECT_FALSE(ImportStlSource(source.doc, (dir / "FEHLT.ASC").string()));
    EXPECT_EQ(app.asked(msg::kImportReadFailed), 1);

    // No to the question writes nothing.
    const std::string file = (dir / "ALT.ASC").string();
    std::ofstream(file) << "old";
    app.answer(msg::kExportQuestion, 1);
    EXPECT_FALSE(ExportStlSource(source.doc, file));
    EXPECT_EQ(readFile(file), "old");

    // A separator without a block name ends the import; rows before the
    // first separator are ignored; LF alone ends rows too.
    std::ofstream(file, std::ios::trunc) << "text before\n// " << std::string(35, '-') << "      XYZ9"
                                         << std::string(45, '-') << "\nL    MW 1\n";
    S7Doc target((dir / "NEU.S7D").string());
    EXPECT_FALSE(ImportStlSource(target.doc, file));
    EXPECT_EQ(app.asked(msg::kNotABlockName), 1);
    EXPECT_EQ(target.program().GetKeyCount(), 0u);
}
