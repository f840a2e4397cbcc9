// Footer files: the sizes a footer file may have, the frame line that gives
// its width, the DOS umlauts, the empty forms and the save that never
// leaves half a file.

#include "printing/PrintFooter.h"

#include "stl/StlTestSupport.h"
#include "support/TestEnvironment.h"
#include "support/fakeplc/FakeAppContext.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace tarlon;
using namespace tarlon::lists;
using namespace tarlon::test;

namespace {

// Checks footer files from the bytes up: the frame line, loading, the message for a result, saving
// and the empty forms. The helpers build a footer as eight rows without line ends, the first being
// the frame. No width is stored beside the text; it is read from that frame line, so a load can
// succeed and still leave a footer with width -1. For this reason the message is chosen from the
// load result and the width together.
std::string frame(int width)
{
    return "+" + std::string(size_t(width - 2), '-') + "+";
}

// A footer of that width whose rows below the frame are blank.
std::string footerBytes(int width)
{
    // The frame and seven rows make 8 x 80 = 640 or 8 x 132 = 1056 bytes, the two sizes a footer
    // has on disk.
    return frame(width) + std::string(size_t(width) * 7, ' ');
}

} // namespace

TEST(PrintFooter, TheFrameLineGivesTheWidth)
{
    struct Row
    {
        const char* name;
        std::string row;
        int32_t width;
    } rows[] = {
        { "80 columns", frame(80), 80 },
        { "132 columns", frame(132), 132 },
        { "text after the frame is not looked at", frame(80) + "xyz", 80 },
        { "five characters", "+---+", -1 },
        { "a blank in the run", "+--- " + std::string(74, '-') + "+", -1 },
        { "no opening plus", "-" + std::string(78, '-') + "+", -1 },
        { "no closing plus", "+" + std::string(100, '-'), -1 },
        { "empty", "", -1 },
    };
    // Closing the frame is not enough: "+---+" is well formed, but 5 is no footer width. Nor is
    // the length: the row with the blank has 80 characters and is refused because its run of
    // dashes is broken.
    for (const Row& row : rows)
        EXPECT_EQ(CPrintFooter::CheckFrameLine(row.row), row.width) << row.name;
}

TEST(PrintFooter, LoadTakesFilesOf640Or1056BytesAndTheFirst1056OfLongerOnes)
{
    TempDir dir;
    struct Row
    {
        const char* name;
        std::string bytes;
        int32_t result;
        int32_t width;
    } rows[] = {
        { "80 columns", footerBytes(80), CPrintFooter::Loaded, 80 },
        { "132 columns", footerBytes(132), CPrintFooter::Loaded, 132 },
        { "1056 bytes with an 80-column frame", footerBytes(80) + std::string(416, 'x'), CPrintFooter::Loaded, 80 },
        { "1000 bytes", std::string(1000, ' '), CPrintFooter::WrongSize, -1 },
        { "2000 bytes", footerBytes(132) + std::string(944, 'x'), CPrintFooter::Loaded, 132 },
        { "empty", "", CPrintFooter::WrongSize, -1 },
    };
    // The size decides the result and the frame decides the width. So 1056 bytes with an 80-column
    // frame count as 80 columns, and the 416 bytes after the eighth row belong to no row.
    for (const Row& row : rows) {
        const auto path = dir / "FOOT@@F1.INI";
        writeFile(path, row.bytes);
        // A new footer for each row, so that a frame loaded earlier cannot supply the width.
        CPrintFooter footer;
        EXPECT_EQ(CPrintFooter::Load(path.string(), footer.text.data(), false), row.result) << row.name;
        EXPECT_EQ(footer.width(), row.width) << row.name;
    }
    CPrintFooter footer;
    EXPECT_EQ(CPrintFooter::Load("", footer.text.data(), false), CPrintFooter::NoPath);
    EXPECT_EQ(CPrintFooter::Load((dir / "MISSING.INI").string(), footer.text.data(), false), CPrintFooter::CannotOpen);
    EXPECT_EQ(CPrintFooter::LoadMessage(CPrintFooter::WrongSize, -1), 5570);
    // A file of the right size without a frame line gets the same message as one of the wrong
    // size.
    EXPECT_EQ(CPrintFooter::LoadMessage(CPrintFooter::Loaded, -1), 5570);
    EXPECT_EQ(CPrintFooter::LoadMessage(CPrintFooter::CannotOpen, -1), 5571);
    EXPECT_EQ(CPrintFooter::LoadMessage(CPrintFooter::NoPath, -1), 5573);
    // 0 means there is nothing to tell the user.
    EXPECT_EQ(CPrintFooter::LoadMessage(CPrintFooter::Loaded, 80), 0);
}

TEST(PrintFooter, SaveWritesTheRowsWholeWithDosUmlautsAndAsksBeforeOverwriting)
{
    FakeAppContext app;
    TempDir dir;
    const auto path = (dir / "ANLAGEF1.INI").string();
    CPrintFooter footer;
    std::string bytes = footerBytes(80);
    // Index 81 is row 1, column 1: 80 characters of frame, then the left border column.
    bytes[81] = char(0xE4); // a-umlaut in row 1
    std::copy(bytes.begin(), bytes.end(), footer.text.begin());

    EXPECT_EQ(CPrintFooter::Save("", footer.text.data(), 80, false, true), 0);
    ASSERT_EQ(CPrintFooter::Save(path, footer.text.data(), 80, true, true), 1);
    EXPECT_EQ(app.asked(footer_msg::kOverwrite), 0); // nothing to overwrite yet
    const std::string written = readFile(path);
    ASSERT_EQ(written.size(), 640u);
    EXPECT_EQ(uint8_t(written[81]), 0x84);
    // The conversion to DOS characters must not touch the caller's buffer, or a second save would
    // convert text already converted.
    EXPECT_EQ(uint8_t(footer.text[81]), 0xE4); // the footer keeps its own characters

    CPrintFooter back;
    ASSERT_EQ(CPrintFooter::Load(path, back.text.data(), true), CPrintFooter::Loaded);
    EXPECT_EQ(uint8_t(back.text[81]), 0xE4);

    // Declined: the file stays as it was.
    footer.text[82] = 'X';
    app.answer(footer_msg::kOverwrite, 1);
    EXPECT_EQ(CPrintFooter::Save(path, footer.text.data(), 80, true, false), 0);
    EXPECT_EQ(readFile(path), written);
    // A 1056-byte file saved as 80 columns becomes a file of 640 bytes.
    writeFile(path, footerBytes(132));
    EXPECT_EQ(CPrintFooter::Save(path, footer.text.data(), 80, false, false), 1);
    // The old file must be replaced, not written over from its start: 416 old bytes would remain,
    // and at 1056 bytes it would still load.
    EXPECT_EQ(readFile(path).size(), 640u);

    // A folder where the file should be: nothing written, the user told.
    std::filesystem::create_directory(dir / "ORDNER.INI");
    EXPECT_EQ(CPrintFooter::Save((dir / "ORDNER.INI").string(), footer.text.data(), 80, false, false), 0);
    EXPECT_EQ(app.asked(footer_msg::kCannotWrite), 1);
}

TEST(PrintFooter, TheFormsOfBothWidthsAreFooters)
{
    stl::test::S5Engine engine;
    for (int width : { 80, 132 }) {
        CPrintFooter footer;
        CPrintFooter::LoadTemplate(footer.text.data(), width);
        EXPECT_EQ(footer.width(), width);
        // Row 7 starts at 7 x width, so this also shows that the form's rows are laid out at the
        // width asked for.
        EXPECT_EQ(CPrintFooter::CheckFrameLine(footer.row(7, width)), width) << "the closing frame";
    }
    CPrintFooter untouched;
    untouched.text.fill('x');
    // There is no form 100 columns wide, and the buffer is left as it was; the fill with 'x' makes
    // a write to its start visible.
    CPrintFooter::LoadTemplate(untouched.text.data(), 100);
    EXPECT_EQ(untouched.text[0], 'x');
}
