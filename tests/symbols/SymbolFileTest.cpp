#include "symbols/SymbolFile.h"

#include "blocks/step7/ProjectExport.h"
#include "blocks/step7/SymbolTable.h"
#include "support/TestEnvironment.h"

#include "ProjectTestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace tarlon::symbols {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::TempDir;
using test::writeFile;

class RecordingHost : public SymbolFileHost
{
public:
    std::vector<std::string> texts;
    std::vector<uint32_t> progress;
    int progressEnded = 0;
    std::vector<std::pair<size_t, DuplicateField>> carets;

    void showProgress(uint32_t id) override { progress.push_back(id); }
    void endProgress() override { ++progressEnded; }
    void reportText(const std::string& text) override { texts.push_back(text); }
    std::string text(uint32_t id) override { return "message " + std::to_string(id); }
    void showDuplicate(size_t position, DuplicateField field) override { carets.emplace_back(position, field); }
};

// A file as the writer makes it: CP1252 umlauts, a comment line, an
// operand without digits, a record without operand, a full 80-character
// comment, a blank comment, and the end byte.
const std::string kCanonical = std::string("\tE 1.0\tMotor_Ein\tMotor einschalten (F\xfc\xdf" "e)\r\n")
    + "\t;Abschnitt \xc4nderungen\r\n"
    + "\tMW 10\tZ\xe4hler\t\r\n"
    + "\tFB 12\tRegler\t" + std::string(80, 'k') + "\r\n"
    + "\tVAT \tTabelle\tohne Nummer\r\n"
    + "\t\tOhne_Operand\tnur Symbol\r\n"
    + "\x1a";

TEST(SymbolFile, CanonicalFileRoundTripsByteForByte)
{
    SymbolTable t;
    const ReadOutcome r = ParseSymbolText(kCanonical, t, {});
    ASSERT_EQ(r.result, ReadResult::Read);
    ASSERT_EQ(t.size(), 6u);
    EXPECT_EQ(OperandOf(t.at(0)), "E1.0");
    EXPECT_EQ(SymbolOf(t.at(0)), "Motor_Ein");
    EXPECT_EQ(CommentOf(t.at(0)), "Motor einschalten (F\xfc\xdf" "e)");
    EXPECT_TRUE(IsCommentEntry(t.at(1)));
    EXPECT_EQ(OperandOf(t.at(1)), "");
    EXPECT_EQ(CommentOf(t.at(1)), ";Abschnitt \xc4nderungen");
    EXPECT_EQ(CommentOf(t.at(3)), std::string(80, 'k'));
    EXPECT_EQ(OperandOf(t.at(4)), "VAT");
    EXPECT_EQ(FormatSymbolText(t.list), kCanonical);
}

TEST(SymbolFile, HandWrittenFileReadsAndSettlesInTheWrittenForm)
{
    // Blanks inside and around the operand, leading zeros, trailing blanks,
    // LF line ends, a line longer than its fields and no end byte.
    const std::string hand = std::string("\tE   1 . 0 \tT\xfcr_auf   \tT\xfcr \xf6" "ffnen   \n")
        + "\tMW 010\tZ\xe4hler\t\tRest der Zeile\r\n"
        + "\t;  Kommentar mit \xdf\n"
        + "\tA 4.0\tLampe\tletzte Zeile";
    SymbolTable t;
    ASSERT_EQ(ParseSymbolText(hand, t, {}).result, ReadResult::Read);
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(OperandOf(t.at(0)), "E1.0");
    EXPECT_EQ(SymbolOf(t.at(0)), "T\xfcr_auf");
    EXPECT_EQ(CommentOf(t.at(0)), "T\xfcr \xf6" "ffnen");
    EXPECT_EQ(OperandOf(t.at(1)), "MW10");
    EXPECT_EQ(CommentOf(t.at(1)), "") << "the comment field is empty; the rest of the line is ignored";
    EXPECT_EQ(CommentOf(t.at(2)), ";  Kommentar mit \xdf");
    EXPECT_EQ(CommentOf(t.at(3)), "letzte Zeile");

    const std::string written = FormatSymbolText(t.list);
    EXPECT_EQ(written,
        std::string("\tE 1.0\tT\xfcr_auf\tT\xfcr \xf6" "ffnen\r\n") + "\tMW 10\tZ\xe4hler\t\r\n"
            + "\t;  Kommentar mit \xdf\r\n" + "\tA 4.0\tLampe\tletzte Zeile\r\n\x1a");
    SymbolTable again;
    ASSERT_EQ(ParseSymbolText(written, again, {}).result, ReadResult::Read);
    EXPECT_EQ(FormatSymbolText(again.list), written);
}

// What the reader takes as a record is written so that it reads back as the
// same record: an operand that begins with ';' once made the written line a
// comment line, and its symbol and comment were lost.
TEST(SymbolFile, EveryRecordReadWritesBackToItself)
{
    for (const std::string line : { "\t ;K\tSYM\tcomment\r\n", "\t  ;\tX\t\r\n", "\t ;E 1.0\t\t;Kommentar\r\n" }) {
        SCOPED_TRACE(line);
        SymbolTable t;
        ASSERT_EQ(ParseSymbolText(line, t, {}).result, ReadResult::Read);
        ASSERT_EQ(t.size(), 1u);
        ASSERT_FALSE(OperandOf(t.at(0)).empty());
        const std::string written = FormatSymbolText(t.list);
        SymbolTable again;
        ASSERT_EQ(ParseSymbolText(written, again, {}).result, ReadResult::Read);
        ASSERT_EQ(again.size(), 1u);
        EXPECT_EQ(OperandOf(again.at(0)), OperandOf(t.at(0))) << written;
        EXPECT_EQ(SymbolOf(again.at(0)), SymbolOf(t.at(0)));
        EXPECT_EQ(CommentOf(again.at(0)), CommentOf(t.at(0)));
    }
}

TEST(SymbolFile, ReaderEdges)
{
    SymbolTable t;
    EXPECT_EQ(ParseSymbolText("\x1a", t, {}).result, ReadResult::Read);
    EXPECT_TRUE(t.empty());
    EXPECT_EQ(ParseSymbolText("", t, {}).result, ReadResult::Read);
    EXPECT_EQ(ParseSymbolText("\tE 1.0\tA\t\r\n   \r\n\x1a", t, {}).result, ReadResult::Read);
    EXPECT_EQ(t.size(), 1u) << "blanks, CR LF and the end byte end the table";

    // A line without its TAB after three good lines: the format error
    // takes the record before it too.
    const ReadOutcome bad = ParseSymbolText("\tE 1.0\tA\t\r\n\tE 1.1\tB\t\r\n\tE 1.2\tC\t\r\nE 1.3\tD\t\r\n\x1a", t, {});
    EXPECT_EQ(bad.result, ReadResult::FormatError);
    EXPECT_EQ(bad.badLine, 4u);
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t.findSymbol("C"), nullptr);
    EXPECT_EQ(t.findOperand("E1.2"), nullptr);

    // An operand field longer than 11 characters runs on into the symbol,
    // and the symbol field becomes the comment; likewise a symbol longer
    // than 24 characters runs into the comment.
    ASSERT_EQ(ParseSymbolText("\tABCDEFGHIJKLM\tSym\tComment\r\n\tE 2.0\t" + std::string(24, 's') + "tail\tComment\r\n\x1a",
                  t, {})
                  .result,
        ReadResult::Read);
    EXPECT_EQ(OperandOf(t.at(0)), "ABCDEFGHIJK");
    EXPECT_EQ(SymbolOf(t.at(0)), "LM");
    EXPECT_EQ(CommentOf(t.at(0)), "Sym");
    EXPECT_EQ(SymbolOf(t.at(1)), std::string(24, 's'));
    EXPECT_EQ(CommentOf(t.at(1)), "tail");
}

// A symbol file damaged in its middle, with an end byte there and entry
// lines behind it, was read up to that byte and the entries behind it were
// dropped without a word (a save then lost them); a file cut inside a line
// read as whole. Each is refused with the line and what is wrong, and the
// file in the written form, with its end byte at its very end, is read
// whole beside them; bytes behind the end byte that are no entry lines
// are passed over as before.
TEST(SymbolFile, DamageInsideTheFileIsTold)
{
    const std::string lines = std::string("\tE 1.0\tMotor_Ein\tMotor einschalten\r\n") + "\t;Abschnitt\r\n"
        + "\tMW 10\tZ\xe4hler\t\r\n";
    std::string behind;
    for (int i = 0; i < 17; ++i)
        behind += "\tA " + std::to_string(i / 8) + "." + std::to_string(i % 8) + "\tAusgang_" + std::to_string(i) + "\t\r\n";
    const struct {
        const char* what;
        std::string bytes;
        uint32_t damage; // 0: read whole
        size_t line;
        size_t entries;
    } cases[] = {
        { "the written form", lines + behind + "\x1a", 0, 0, 20 },
        { "an end byte at a line's start", lines + "\x1a" + behind + "\x1a", MsgEndByteInside, 4, 0 },
        { "an end byte in a damaged middle part", lines + "\t\x9f\xe3\x1a\x07\x80\xff\r\n" + behind + "\x1a",
            MsgEndByteInside, 4, 0 },
        { "an end byte inside a line", lines + "\tE 2.0\tVen\x1atil\t\r\n" + behind + "\x1a", MsgEndByteInside, 4, 0 },
        { "an end byte with no line end behind it", lines + "\x1a\tA 0.0\tX\t", MsgEndByteInside, 4, 0 },
        { "cut inside a line", lines + behind.substr(0, 30), MsgCutInsideLine, 5, 0 },
        { "cut behind a field's TAB", lines + "\tE 2.0\t", MsgCutInsideLine, 4, 0 },
        { "end bytes to the end", lines + behind + std::string(5, '\x1a'), 0, 0, 20 },
        { "an end byte, then a line end and blanks", lines + "\x1a\r\n  \r\n", 0, 0, 3 },
        { "an end byte, then zero bytes", lines + "\x1a" + std::string(100, '\0'), 0, 0, 3 },
        { "the written form without its end byte", lines + behind, 0, 0, 20 },
        { "one line without its line end", "\tE 1.0\tA", 0, 0, 1 },
        // An editor that saves the last line without its line end leaves
        // every field of it.
        { "a whole last line without its line end", lines + "\tA 0.0\tAusgang_0\tletzte Zeile", 0, 0, 4 },
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SymbolTable t;
        const ReadOutcome r = ParseSymbolText(c.bytes, t, {});
        EXPECT_EQ(r.damage, c.damage);
        if (!c.damage) {
            EXPECT_EQ(r.result, ReadResult::Read);
            EXPECT_EQ(t.size(), c.entries);
            continue;
        }
        EXPECT_EQ(r.result, ReadResult::FormatError);
        EXPECT_EQ(r.badLine, c.line);
        // Read from its file, the damage is said with the line.
        writeFile(dir / "D.SEQ", c.bytes);
        class LineHost : public RecordingHost
        {
            std::string text(uint32_t id) override { return std::to_string(id) + " in line %1"; }
        } host;
        SymbolTable read;
        const ReadOutcome fromFile = ReadSymbolFile(dir / "D.SEQ", read, {}, host);
        EXPECT_EQ(fromFile.result, ReadResult::FormatError);
        EXPECT_EQ(fromFile.error, std::to_string(c.damage) + " in line " + std::to_string(c.line));
    }
}

TEST(SymbolFile, ReaderKeepsAndReportsTheFirstDuplicate)
{
    TempDir dir;
    writeFile(dir / "P.SEQ", "\tMW 010\tA\t\r\n\tMW10\tB\t\r\n\tE 1.0\tA\t\r\n\x1a");
    SymbolTable t;
    RecordingHost host;
    const ReadOutcome r = ReadSymbolFile(dir / "P.SEQ", t, {}, host);
    EXPECT_EQ(r.result, ReadResult::Read);
    EXPECT_EQ(t.size(), 3u) << "duplicates stay in the list";
    EXPECT_EQ(SymbolOf(*t.findOperand("MW10")), "A") << "the first record keeps the key";
    ASSERT_EQ(host.texts.size(), 1u) << "only the first duplicate is reported";
    EXPECT_EQ(host.texts[0], "message 5643\nMW10       " + std::string("B") + std::string(23, ' ') + " [2]");
    EXPECT_EQ(host.progress, std::vector<uint32_t>({ TxtReadingSymbols }));
    EXPECT_EQ(host.progressEnded, 1);

    // With "Symbolikeditor SaveCheck" set nothing is a duplicate.
    host.texts.clear();
    SymbolRules relaxed;
    relaxed.saveCheck = true;
    ReadSymbolFile(dir / "P.SEQ", t, relaxed, host);
    EXPECT_TRUE(host.texts.empty());
}

TEST(SymbolFile, ReadWithoutFileOrName)
{
    TempDir dir;
    SymbolTable t;
    t.append(MakeSymbolEntry("E1.0", "Keep", ""), {});
    RecordingHost host;
    EXPECT_EQ(ReadSymbolFile({}, t, {}, host).result, ReadResult::NoName);
    EXPECT_EQ(ReadSymbolFile(dir / "NONE.SEQ", t, {}, host).result, ReadResult::FileMissing);
    EXPECT_EQ(t.size(), 1u) << "a missing file leaves the table as it was";
    fs::create_directory(dir / "DIR.SEQ");
    EXPECT_EQ(ReadSymbolFile(dir / "DIR.SEQ", t, {}, host).result, ReadResult::FileError);
    EXPECT_EQ(t.size(), 1u);
}

struct SaveFixture
{
    TempDir dir;
    fs::path seq = dir / "PROG.SEQ";
    fs::path sbk = dir / "PROG.SBK";
    RecordingHost host;

    static SymbolTable table(std::initializer_list<SymbolEntry> entries)
    {
        SymbolTable t;
        for (const SymbolEntry& e : entries)
            t.list.push_back(std::make_unique<SymbolEntry>(e));
        return t;
    }
    WriteOutcome save(SymbolTable& t) { return WriteSymbolFile(seq, t, {}, host, sbk); }
    // Only the two files: no temporary file is left behind.
    size_t files() const
    {
        return size_t(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()));
    }
};

TEST(SymbolSave, TheOldFileBecomesTheBackup)
{
    SaveFixture f;
    writeFile(f.seq, "\tE 1.0\tOriginal\t\r\n\x1a");
    SymbolTable first = SaveFixture::table({ MakeSymbolEntry("E1.0", "First", "") });
    ASSERT_EQ(f.save(first).result, WriteResult::Written);
    EXPECT_EQ(readFile(f.sbk), "\tE 1.0\tOriginal\t\r\n\x1a");
    SymbolTable second = SaveFixture::table({ MakeSymbolEntry("E1.0", "Second", "") });
    ASSERT_EQ(f.save(second).result, WriteResult::Written);
    EXPECT_EQ(readFile(f.seq), "\tE 1.0\tSecond\t\r\n\x1a");
    EXPECT_EQ(readFile(f.sbk), "\tE 1.0\tFirst\t\r\n\x1a") << "saving twice keeps the first save as the backup";
    EXPECT_EQ(f.files(), 2u);

    // A new file has no backup yet.
    SymbolTable t = SaveFixture::table({ MakeSymbolEntry("E1.0", "New", "") });
    EXPECT_EQ(WriteSymbolFile(f.dir / "NEW.SEQ", t, {}, f.host, f.dir / "NEW.SBK").result, WriteResult::Written);
    EXPECT_FALSE(fs::exists(f.dir / "NEW.SBK"));
    EXPECT_EQ(WriteSymbolFile({}, t, {}, f.host).result, WriteResult::NoName);
}

// Regression: a duplicate used to stop the save half-way through a file
// written in place, and the older backup was then renamed over it.
TEST(SymbolSave, DuplicateLeavesTheOldFileAndTheBackup)
{
    SaveFixture f;
    writeFile(f.seq, "\tE 1.0\tOld\t\r\n\x1a");
    writeFile(f.sbk, "\tE 1.0\tOlder\t\r\n\x1a");
    SymbolTable t = SaveFixture::table({ MakeSymbolEntry("E1.0", "A", ""), MakeSymbolEntry("", "", ";c"),
        MakeSymbolEntry("E1.1", "B", ""), MakeSymbolEntry("E1.1", "C", "") });
    const WriteOutcome out = f.save(t);
    EXPECT_EQ(out.result, WriteResult::Duplicate);
    ASSERT_TRUE(out.duplicate);
    EXPECT_EQ(out.duplicate->position, 4u);
    EXPECT_EQ(readFile(f.seq), "\tE 1.0\tOld\t\r\n\x1a");
    EXPECT_EQ(readFile(f.sbk), "\tE 1.0\tOlder\t\r\n\x1a");
    EXPECT_EQ(f.files(), 2u);
    ASSERT_EQ(f.host.carets.size(), 1u);
    EXPECT_EQ(f.host.carets[0], std::make_pair(size_t(3), DuplicateField::Operand)) << "caret on the earlier record";
    ASSERT_EQ(f.host.texts.size(), 1u);
    EXPECT_TRUE(f.host.texts[0].starts_with("message 5643\nE1.1"));

    // The S7 check reports the same way and writes nothing.
    f.host.carets.clear();
    t.list[3] = std::make_unique<SymbolEntry>(MakeSymbolEntry("E1.2", "A", ""));
    const auto d = CheckSymbolTable(t, {}, f.host);
    ASSERT_TRUE(d);
    EXPECT_EQ(f.host.carets.at(0), std::make_pair(size_t(1), DuplicateField::Symbol));
}

TEST(SymbolSave, ReadOnlyBackupLeavesTheOldFile)
{
    SaveFixture f;
    writeFile(f.seq, "\tE 1.0\tOld\t\r\n\x1a");
    writeFile(f.sbk, "\tE 1.0\tOlder\t\r\n\x1a");
    fs::permissions(f.sbk, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    SymbolTable t = SaveFixture::table({ MakeSymbolEntry("E1.0", "New", "") });
    const WriteOutcome out = f.save(t);
    EXPECT_EQ(out.result, WriteResult::BackupReadOnly);
    EXPECT_NE(out.error.find("PROG.SBK"), std::string::npos);
    EXPECT_EQ(readFile(f.seq), "\tE 1.0\tOld\t\r\n\x1a");
    EXPECT_EQ(readFile(f.sbk), "\tE 1.0\tOlder\t\r\n\x1a");
    EXPECT_EQ(f.files(), 2u);

    // A read-only symbol file is not replaced either.
    fs::remove(f.sbk);
    fs::permissions(f.seq, fs::perms::owner_read);
    EXPECT_EQ(f.save(t).result, WriteResult::FileError);
    EXPECT_EQ(readFile(f.seq), "\tE 1.0\tOld\t\r\n\x1a");
}

// A full disk: the file size limit makes the write of the temporary file
// fail part-way, as a full disk would.
TEST(SymbolSave, WriteErrorLeavesTheOldFile)
{
    SaveFixture f;
    writeFile(f.seq, "\tE 1.0\tOld\t\r\n\x1a");
    SymbolTable t;
    for (int i = 0; i < 200; ++i)
        t.list.push_back(std::make_unique<SymbolEntry>(MakeSymbolEntry("M" + std::to_string(i) + ".0", "S" + std::to_string(i), "")));
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 1000;
    setrlimit(RLIMIT_FSIZE, &small);
    const WriteOutcome out = f.save(t);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(out.result, WriteResult::FileError);
    EXPECT_FALSE(out.error.empty());
    EXPECT_EQ(readFile(f.seq), "\tE 1.0\tOld\t\r\n\x1a");
    EXPECT_FALSE(fs::exists(f.sbk));
    EXPECT_EQ(f.files(), 1u);
}

TEST(SymbolFile, ProjectSymbolListReadsBackTheSameEntries)
{
    step7::forgetProjectStates();
    TempDir dir;
    const std::vector<step7::SymbolRow> rows = {
        { "E1.5", "Start", "Taster am Schrank", {} },
        { "MW100", "Z\xe4hler", std::string(80, 'c'), {} },
        { "FB12", "Motor", "", {} },
        { "A4.0", "Start", "same symbol again", {} },
    };
    step7::ExportOptions options;
    options.symbols = &rows;
    options.operandPrefixes = test::germanPrefixes();
    step7::ProjectProgram program;
    program.insertSorted(16, test::block(1, test::mc7Image(0x08, 1, 4, 0, 0, 1)));
    test::RecordingObserver observer;
    ASSERT_EQ(step7::WriteS7Project(dir / "Sym.S7P", program, options, observer), 1);

    SymbolTable t;
    RecordingHost host;
    std::vector<step7::SymbolRow> stored;
    ASSERT_EQ(ReadS7SymbolTable(dir / "SYM" / "Sym.S7P", t, {}, host, &stored), S7ReadResult::Read);
    ASSERT_EQ(t.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(OperandOf(t.at(i)), rows[i].operand);
        EXPECT_EQ(SymbolOf(t.at(i)), rows[i].symbol);
        EXPECT_EQ(CommentOf(t.at(i)), rows[i].comment);
    }
    EXPECT_EQ(stored.size(), rows.size());
    ASSERT_EQ(host.texts.size(), 1u);
    EXPECT_TRUE(host.texts[0].ends_with(" [4]")) << host.texts[0];

    t.append(MakeSymbolEntry("E1.0", "Keep", ""), {});
    const size_t before = t.size();
    EXPECT_EQ(ReadS7SymbolTable(dir / "NONE.S7P", t, {}, host), S7ReadResult::ProjectFileMissing);
    EXPECT_EQ(t.size(), before);
    EXPECT_EQ(ReadS7SymbolTable({}, t, {}, host), S7ReadResult::TableNotOpened);
}

} // namespace
} // namespace tarlon::symbols
