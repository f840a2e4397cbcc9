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

#include <algorithm>
#include <cstring>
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
// the mnemonics of a language. The network end is the statement BLD 255, as
// the editor writes it (the rows of BLD 255 and of the network behind it
// had read back as two headers: the second network lost its title and its
// comments, and in a STEP 7 project an empty network came in).
const std::vector<Language>& languages()
{
    static const std::vector<Language> all {
        { "tarlons7g.dll",
            { { 'N', "Start" }, { 'S', "", "U    E 0.0", "Taster" }, { 'S', "", "=    A 4.0", "" }, { 'S', "", "BLD 255", "" },
                { 'N', "Zweites" }, { 'S', "", "L    MW 10", "" },
                { 'S', "", "T    MW 12", "Ziel" }, { 'S', "", "BE", "" } },
            { { 'N', "" }, { 'S', "", "L    MW 20", "" }, { 'S', "", "T    MW 22", "" }, { 'S', "", "BE", "" } } },
        { "tarlons7e.dll",
            { { 'N', "Start" }, { 'S', "", "A    I 0.0", "Button" }, { 'S', "", "=    Q 4.0", "" }, { 'S', "", "BLD 255", "" },
                { 'N', "Second" }, { 'S', "", "L    MW 10", "" },
                { 'S', "", "T    MW 12", "target" }, { 'S', "", "BE", "" } },
            { { 'N', "" }, { 'S', "", "L    MW 20", "" }, { 'S', "", "T    MW 22", "" }, { 'S', "", "BE", "" } } },
        { "tarlons7f.dll",
            { { 'N', "Debut" }, { 'S', "", "A    I 0.0", "Bouton" }, { 'S', "", "=    Q 4.0", "" }, { 'S', "", "BLD 255", "" },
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
        for (auto [type, number] : { std::pair<uint8_t, uint16_t> { 16, 1 }, { 81, 1 }, { 244, 2 }, { 246, 2 } }) {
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

namespace {

// The code of an S7 block: in a program file behind its 10-byte header
// and its 128-byte declaration records, in a STEP 7 project the MC7 code.
std::vector<uint8_t> codeOf(const std::string& form, const std::vector<uint8_t>& image)
{
    if (form == ".S7P") {
        const stl::Mc7Segments parts = stl::SplitMc7Image(image);
        return std::vector<uint8_t>(parts.code.begin(), parts.code.end());
    }
    size_t at = 10;
    while (at + 128 <= image.size() && image[at] == 0x02 && image[at + 1] == 0x65)
        at += 128;
    return std::vector<uint8_t>(image.begin() + std::ptrdiff_t(std::min(at, image.size())), image.end());
}

// The file without the rows of the blocks of these names.
std::string withoutBlocks(const std::string& text, const std::vector<std::string>& names)
{
    std::string out;
    bool keep = true;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = std::min(text.find('\n', at), text.size());
        const std::string row = text.substr(at, end + 1 - at);
        if (const std::optional<std::string> name = SeparatorName(row.substr(0, row.find('\r'))))
            keep = std::find(names.begin(), names.end(), *name) == names.end();
        if (keep)
            out += row;
        at = end + 1;
    }
    return out;
}

// The blocks a caller calls: FC 5 (IN p1 INT, OUT ret INT, IN_OUT io
// INT), FB 8 (IN go BOOL), SFC 46 (IN wert INT) and FB 2 (IN en BOOL, IN
// a INT, OUT b INT, IN_OUT c INT).
void putCalledBlocks(S7Doc& doc)
{
    doc.compile(244, 5,
        { { 'D', "IN", "p1", "INT", "", "" }, { 'D', "OUT", "ret", "INT", "", "" }, { 'D', "IN_OUT", "io", "INT", "", "" },
            { 'N', "" }, { 'S', "", "BE", "" } });
    doc.compile(8, 8, { { 'D', "IN", "go", "BOOL", "", "" }, { 'N', "" }, { 'S', "", "BE", "" } });
    doc.compile(250, 46, { { 'D', "IN", "wert", "INT", "", "" }, { 'N', "" }, { 'S', "", "BE", "" } });
    doc.compile(8, 2,
        { { 'D', "IN", "en", "BOOL", "", "" }, { 'D', "IN", "a", "INT", "", "" }, { 'D', "OUT", "b", "INT", "", "" },
            { 'D', "IN_OUT", "c", "INT", "", "" }, { 'N', "" }, { 'S', "", "BE", "" } });
}

} // namespace

// An S7 program's blocks calling blocks of the program.
class StlSourceCalls : public ::testing::Test
{
protected:
    void SetUp() override { app.s7Mode = true; }
    stl::test::S7Engine engine;
    GermanPack pack; // the block names of the user's language
    FakeAppContext app;
    TempDir dir;
};

// The code lines of a block's listing (behind its declarations).
std::vector<std::string> codeLines(S7Doc& doc, uint8_t type, uint16_t number)
{
    BlockKey key = keyOf(type, number);
    stl::LineListPtr lines = stl::BlockToLines(key, &doc.program(), false);
    std::vector<std::string> out;
    if (lines)
        for (const stl::TextLine& line : *lines)
            if (!stl::IsDeclarationPartLine(line) && !stl::IsNetworkLineType(line.lineType))
                out.push_back(stl::test::field(line, 0, stl::kLineWidth));
    return out;
}

// A block's CALLs come back from the file with their actual operands and
// compile into the same code: the export wrote no rows for the parameter
// lines and the import assembled every row on its own, so a CALL came back
// as a statement of its own without parameters, and a CALL of a
// multi-instance not at all (the file had no declarations either).
TEST_F(StlSourceCalls, CallsWithTheirParametersRoundTrip)
{
    // In a program file and in a STEP 7 project (the MC7 form).
    for (const std::string form : { ".S7D", ".S7P" }) {
        SCOPED_TRACE(form);
        FakeAppContext app;
        app.s7Mode = true;
        S7Doc source((dir / ("ANLAGE" + form)).string());
        putCalledBlocks(source);
        // FC 1 calls FC 5, FB 8 with DB 9 and SFC 46.
        source.compile(244, 1,
            { { 'N', "Aufrufe" }, { 'F', "7", "5" }, { 'P', "p1", "1", "5", "MW 10", "" },
                { 'P', "ret", "2", "5", "MW 12", "" }, { 'P', "io", "3", "5", "MW 14", "" }, { 'B', "3", "8", "9" },
                { 'P', "go", "1", "1", "M 0.2", "0" }, { 'F', "9", "46" }, { 'P', "wert", "1", "5", "MW 30", "" },
                { 'S', "", "L    MW 20", "" }, { 'S', "", "BE", "" } });
        // FB 1 keeps an instance of FB 2 and calls it: CALL #inst.
        {
            BlockKey fb1 = keyOf(8, 1);
            SetFormattedKeyName(fb1);
            stl::LineList lines = stl::test::buildList(fb1,
                { { 'D', "STAT", "w", "INT", "", "" }, { 'D', "STAT", "inst", "FB 2", "", "" }, { 'N', "" },
                    { 'P', "en", "1", "1", "M 1.0", "0" }, { 'P', "a", "1", "5", "MW 10", "32" },
                    { 'P', "b", "2", "5", "MW 12", "64" }, { 'P', "c", "3", "5", "MW 14", "96" }, { 'S', "", "BE", "" } },
                &source.program());
            stl::TextLine call = stl::NewClearedLine();
            call.lineType = stl::LtS7Call;
            call.network = 1;
            const uint8_t record[10] = { 0x10, 0x0E, 3, 2, 0, 0, 0x20, 0, 0, 2 };
            std::memcpy(call.code, record, sizeof record);
            call.codeLength = 5;
            lines.insert(std::find_if(lines.begin(), lines.end(),
                             [](const stl::TextLine& l) { return l.lineType == stl::LtS7CallParam; }),
                call);
            ASSERT_EQ(stl::LinesToBlock(lines, &source.program(), fb1), 1);
            source.program().RebuildKeyLists();
        }
        const std::vector<std::string> fc1 = codeLines(source, 244, 1);
        const std::vector<std::string> fb1 = codeLines(source, 8, 1);
        ASSERT_EQ(fc1.size(), 10u);
        EXPECT_EQ(fc1[6], "     :CALL SFC    46");
        ASSERT_EQ(fb1.size(), 6u);
        EXPECT_EQ(fb1[0], "     :CALL #inst");
        const std::string file = (dir / "ANLAGE.ASC").string();
        ASSERT_TRUE(ExportStlSource(source.doc, file, false));
        const std::string text = readFile(file);
        // The parameter lines follow their CALL as they stand; the caller's
        // declarations stand in front of its first network.
        EXPECT_NE(text.find("      CALL FC     5\r\np1                        :=   MW     10\r\n"), std::string::npos);
        EXPECT_NE(text.find("\r\ngo                        :=   M   0.2\r\n"), std::string::npos);
        EXPECT_NE(text.find("\r\n// 002.0 STAT   inst                     FB     2\r\n// Netzwerk 1"), std::string::npos);

        // Into a program that has the called blocks; rows in front of the
        // first separator are no block's.
        S7Doc target((dir / ("NEU" + form)).string());
        putCalledBlocks(target);
        const std::string callers = (dir / "AUFRUFE.ASC").string();
        std::ofstream(callers, std::ios::binary)
            << "      L    MW  99\r\n" << withoutBlocks(text, { "FC   005", "FB   002", "FB   008", "SFC  046" });
        EXPECT_TRUE(ImportStlSource(target.doc, callers));
        for (auto [type, number] : { std::pair<uint8_t, uint16_t> { 244, 1 }, { 8, 1 } }) {
            SCOPED_TRACE(int(type));
            const std::vector<uint8_t> is = target.image(type, number);
            ASSERT_FALSE(is.empty());
            const std::vector<uint8_t> code = codeOf(form, is);
            ASSERT_GE(code.size(), 2u);
            EXPECT_EQ(code[0], 0x10) << "the call sequence opens with BLD";
            EXPECT_EQ(code, codeOf(form, source.image(type, number)));
        }
        EXPECT_EQ(codeLines(target, 244, 1), fc1);
        EXPECT_EQ(codeLines(target, 8, 1), fb1);

        // The whole file: FC 5 is there already; FC 1 in front of it is
        // stored, FB 1 behind it is not.
        S7Doc other((dir / ("ANDERS" + form)).string());
        putCalledBlocks(other);
        EXPECT_FALSE(ImportStlSource(other.doc, file));
        EXPECT_EQ(app.asked(msg::kBlockExists), 1);
        EXPECT_EQ(codeOf(form, other.image(244, 1)), codeOf(form, source.image(244, 1)));
        EXPECT_TRUE(other.image(8, 1).empty());
    }
}

// A file written before parameter rows were written: its CALL rows still
// read, each with the parameter lines of its block (no actual operands). A
// damaged separator behind it ends the import with the block before stored.
TEST_F(StlSourceCalls, AFileWithoutParameterRowsStillReads)
{
    S7Doc target((dir / "NEU.S7D").string());
    putCalledBlocks(target);
    const std::string file = (dir / "ALT.ASC").string();
    const std::string dashes = "// " + std::string(35, '-');
    std::ofstream(file, std::ios::binary) << dashes << "  FC   001" << std::string(45, '-') << "\r\n"
                                          << "// Netzwerk 1 von 1\r\n      CALL FC     5\r\n      L    MW  20\r\n"
                                          << "      BE\r\n"
                                          << dashes << "      XYZ9" << std::string(45, '-') << "\r\n      BE\r\n";
    EXPECT_FALSE(ImportStlSource(target.doc, file));
    EXPECT_EQ(app.asked(msg::kNotABlockName), 1);
    std::vector<std::string> lines = codeLines(target, 244, 1);
    for (std::string& line : lines)
        line.resize(std::min<size_t>(line.size(), 28));
    EXPECT_EQ(lines,
        std::vector<std::string>({ "     :CALL FC     5", "p1                        :=",
            "ret                       :=", "io                        :=", "     :L    MW  20", "     :BE" }));
}

// The networks of a block come back from the file with their titles and
// comments, in a program file and in a STEP 7 project: the row of the
// network end (BLD 255) made the header of the next network as it was
// committed, and the network row behind it a second one. A file whose
// network row follows statements that no network end closes (written by
// hand) gets the network end, so that the network is in the code of a
// program file as in the network table of a project.
TEST_F(StlSourceCalls, NetworksComeBackWithTheirTitles)
{
    for (const std::string form : { ".S7D", ".S7P" }) {
        SCOPED_TRACE(form);
        S7Doc source((dir / ("ANLAGE" + form)).string());
        source.compile(16, 1,
            { { 'N', "Start" }, { 'S', "", "U    E 0.0", "Taster" }, { 'S', "", "=    A 4.0", "" },
                { 'S', "", "BLD 255", "" }, { 'N', "Zweites" }, { 'S', "", "L    MW 10", "" },
                { 'S', "", "T    MW 12", "Ziel" }, { 'S', "", "BE", "" } });
        const std::string file = (dir / ("ANLAGE" + form + ".ASC")).string();
        ASSERT_TRUE(ExportStlSource(source.doc, file, false));
        S7Doc target((dir / ("NEU" + form)).string());
        ASSERT_TRUE(ImportStlSource(target.doc, file));
        for (const uint8_t type : { 16, 81 })
            EXPECT_EQ(target.image(type, 1), source.image(type, 1)) << int(type);

        const std::string written = (dir / ("HAND" + form + ".ASC")).string();
        std::ofstream(written, std::ios::binary)
            << SeparatorRow(keyOf(244, 3)) << "\r\n// Netzwerk 1 von 2             Eins\r\n      L    MW  10\r\n"
            << "// Netzwerk 2 von 2             Zwei\r\n      T    MW  12\r\n      BE\r\n";
        ASSERT_TRUE(ImportStlSource(target.doc, written));
        BlockKey key = keyOf(244, 3);
        stl::LineListPtr lines = stl::BlockToLines(key, &target.program(), false);
        ASSERT_TRUE(lines);
        std::vector<std::string> shown;
        for (const stl::TextLine& line : *lines)
            if (!stl::IsDeclarationPartLine(line))
                shown.push_back(stl::test::field(line, 0, 36));
        EXPECT_EQ(shown,
            std::vector<std::string>({ "Netzwerk 1 von 2             Eins", "     :L    MW  10", "     :BLD   255",
                "Netzwerk 2 von 2             Zwei", "     :T    MW  12", "     :BE" }));
    }
}

// Rows committed as typed lines keep what rows assembled on their own gave:
// labels and brackets.
TEST_F(StlSourceCalls, LabelsAndBracketsRoundTrip)
{
    S7Doc source((dir / "ANLAGE.S7D").string());
    source.compile(244, 3,
        { { 'N', "" }, { 'S', "", "U(", "" }, { 'S', "", "U    E 0.0", "" }, { 'S', "", "O    E 0.1", "" },
            { 'S', "", ")", "" }, { 'S', "", "=    M 0.1", "" }, { 'S', "", "L    MW 10", "" },
            { 'S', "M001", "T    MW 12", "" }, { 'S', "M002", "U    M 0.0", "" }, { 'S', "", "BE", "" } });
    const std::string file = (dir / "ANLAGE.ASC").string();
    ASSERT_TRUE(ExportStlSource(source.doc, file, false));
    S7Doc target((dir / "NEU.S7D").string());
    ASSERT_TRUE(ImportStlSource(target.doc, file));
    EXPECT_EQ(target.image(244, 3), source.image(244, 3));
    EXPECT_EQ(codeLines(target, 244, 3), codeLines(source, 244, 3));
}

// Jumps to labels come back as jumps with their distances: the rows were
// assembled on their own, a jump to a label failed and was left out.
TEST_F(StlSourceCalls, JumpsToLabelsRoundTrip)
{
    S7Doc target((dir / "NEU.S7D").string());
    const std::string file = (dir / "SPRUNG.ASC").string();
    std::ofstream(file, std::ios::binary) << "// " << std::string(35, '-') << "  FC   001" << std::string(45, '-')
                                          << "\r\n// Netzwerk 1 von 1\r\n      SPB  #M001\r\n      L    MW  20\r\n"
                                          << "M001  T    MW  22\r\n      SPA  #M001\r\n      BE\r\n";
    ASSERT_TRUE(ImportStlSource(target.doc, file));
    const std::vector<std::string> shown = { "     :SPB  #M001", "     :L    MW  20", "M001 :T    MW  22",
        "     :SPA  #M001", "     :BE" };
    EXPECT_EQ(codeLines(target, 244, 1), shown);
    // SPB three words ahead, SPA one word back.
    const std::vector<uint8_t> code = codeOf(".S7D", target.image(244, 1));
    ASSERT_EQ(code.size(), 14u);
    EXPECT_EQ(std::vector<uint8_t>(code.begin() + 2, code.begin() + 4), std::vector<uint8_t>({ 0x00, 0x03 }));
    EXPECT_EQ(std::vector<uint8_t>(code.begin() + 10, code.begin() + 12), std::vector<uint8_t>({ 0xFF, 0xFF }));

    // Written again and read into another program: the same block.
    const std::string again = (dir / "NEU.ASC").string();
    ASSERT_TRUE(ExportStlSource(target.doc, again, false));
    S7Doc other((dir / "ANDERS.S7D").string());
    ASSERT_TRUE(ImportStlSource(other.doc, again));
    EXPECT_EQ(other.image(244, 1), target.image(244, 1));
    EXPECT_EQ(codeLines(other, 244, 1), shown);
}

// A row the block cannot take ends the import with the row said; the
// block is not stored, the blocks before it are. Such a row had been
// assembled on its own: a CALL of a block the program lacks came back as
// stray statements, other rows were left out of the stored block.
TEST_F(StlSourceCalls, ARowTheBlockCannotTakeEndsTheImport)
{
    const std::string dashes = "// " + std::string(35, '-');
    const std::string first = dashes + "  FC   001" + std::string(45, '-') + "\r\n// Netzwerk 1 von 1\r\n"
        + "      L    MW  20\r\n\r\n      BE\r\n" + dashes + "  FC   002" + std::string(45, '-') + "\r\n";
    const char* const refused[] = { "      CALL FC    77\r\n", "      CALL FC     5\r\np1                        :=   XYZ\r\n",
        "      L    QQ  20\r\n" };
    for (const char* rows : refused) {
        SCOPED_TRACE(rows);
        FakeAppContext app;
        app.s7Mode = true;
        S7Doc target((dir / "NEU.S7D").string());
        putCalledBlocks(target);
        const std::string file = (dir / "FEHLER.ASC").string();
        std::ofstream(file, std::ios::binary | std::ios::trunc) << first << rows << "      BE\r\n";
        EXPECT_FALSE(ImportStlSource(target.doc, file));
        EXPECT_EQ(app.asked(msg::kRowRefused), 1);
        EXPECT_EQ(codeLines(target, 244, 1), std::vector<std::string>({ "     :L    MW  20", "     :BE" }));
        EXPECT_TRUE(target.image(244, 2).empty());
    }
}
