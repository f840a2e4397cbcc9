// The phone-book file: hostile and odd files read cleanly, a saved book is
// checked by a reader of its own (fixed-size unpacking in Python), and the
// rows of a book stay sorted with each record's own fields.

#include "pelvar/core/Phonebook.h"
#include "pelvar/core/PhonebookFile.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace tarlon::pelvar {
namespace {

// Cuts the text to kFieldSize bytes and fills the rest with zero bytes, so "Ann" becomes three
// letters and 47 zeros, while a 50-byte text fills its field and leaves no terminator.
std::string field(const std::string& text)
{
    std::string f = text.substr(0, kFieldSize);
    f.resize(kFieldSize, '\0');
    return f;
}

// Builds the expected bytes by hand in the order name, company, area code, number, without the
// code under test, so a swapped field in the parser shows up.
std::string record(const PhonebookRecord& r)
{
    return field(r.name) + field(r.company) + field(r.areaCode) + field(r.number);
}

TEST(PhonebookFile, OddAndHostileFilesReadCleanly)
{
    const std::string fifty(50, 'N');
    // Only whole 200-byte records count: 200 + 200 + 50 bytes give two entries, 199 bytes give
    // none. In the last case 3 + 1 + 46 bytes make up one name field, of which only "Ann" may be
    // read.
    const struct
    {
        const char* name;
        std::string bytes;
        std::vector<PhonebookRecord> expected;
    } cases[] = {
        { "empty file", "", {} },
        { "trailing piece ignored", record({ "A", "B", "+49 (89)", "1" }) + record({ "C", "", "", "2" }) + std::string(50, 'x'),
            { { "A", "B", "+49 (89)", "1" }, { "C", "", "", "2" } } },
        { "only a piece", std::string(199, 'x'), {} },
        { "50-byte name without terminator", fifty + field("Co") + field("") + field("7"), { { fifty, "Co", "", "7" } } },
        { "Windows-1252 umlauts kept as bytes", record({ "M\xFCller", "B\xE4r & S\xF6hne", "+43 (1)", "5" }),
            { { "M\xFCller", "B\xE4r & S\xF6hne", "+43 (1)", "5" } } },
        { "bytes after the terminator ignored", "Ann" + std::string(1, '\0') + std::string(46, 'Z') + field("") + field("") + field("9"),
            { { "Ann", "", "", "9" } } },
    };
    tarlon::test::TempDir dir;
    for (const auto& c : cases) {
        EXPECT_EQ(parsePhonebook(c.bytes), c.expected) << c.name;
        tarlon::test::writeFile(dir / "book.tel", c.bytes);
        const auto read = readPhonebook(dir / "book.tel");
        ASSERT_TRUE(read.ok()) << c.name;
        EXPECT_EQ(*read, c.expected) << c.name;
    }
    // A missing file and a folder must fail, unlike the empty file above, which reads as a book
    // without entries.
    EXPECT_FALSE(readPhonebook(dir / "missing.tel").ok());
    EXPECT_FALSE(readPhonebook(dir.path()).ok());
}

// The layout as another program would read it: 200-byte records, four
// 50-byte fields, each text up to its first zero byte.
std::string readByOtherProgram(const std::filesystem::path& file)
{
    // The first output line holds the leftover bytes and the record count. Each record then prints
    // its four fields in hex, and True only if nothing but zero bytes follows the first zero in
    // every field; a full field without a zero passes as well.
    const std::string script = "import struct,sys\n"
                               "d=open(sys.argv[1],'rb').read()\n"
                               "print(len(d)%200, len(d)//200)\n"
                               "for i in range(len(d)//200):\n"
                               "  f=struct.unpack('50s50s50s50s',d[i*200:i*200+200])\n"
                               "  print('|'.join(x.split(b'\\0')[0].hex() for x in f), all(x.split(b'\\0',1)[1:]==[] or set(x.split(b'\\0',1)[1])<=set([0]) for x in f))\n";
    tarlon::test::TempDir dir;
    tarlon::test::writeFile(dir / "reader.py", script);
    const std::string command = "python3 " + (dir / "reader.py").string() + " " + file.string();
    std::string out;
    // If the command can't be started, the text stays empty and the caller's comparison fails.
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buffer[512];
        while (size_t n = std::fread(buffer, 1, sizeof buffer, p))
            out.append(buffer, n);
        ::pclose(p);
    }
    return out;
}

std::string hex(const std::string& text)
{
    static const char* digits = "0123456789abcdef";
    std::string out;
    // The bytes must be taken as unsigned: a negative char would index before the digits. 0xFC
    // gives 15 and 12, so "fc".
    for (unsigned char c : text) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

TEST(PhonebookFile, ASavedBookReadsBackInAnotherProgram)
{
    tarlon::test::TempDir dir;
    const std::string fifty(50, 'x');
    // The literal is split before the "d", which would otherwise be read as another digit of the
    // hex escape.
    const std::vector<PhonebookRecord> records = { { "Pumpwerk S\xFC" "d", "Stadtwerke", "+49 (89)", "123 4567" },
        { fifty, "", "", "1" } };
    ASSERT_TRUE(writePhonebook(dir / "book.tel", records));
    EXPECT_EQ(tarlon::test::readFile(dir / "book.tel").size(), 400u);
    // 400 bytes leave remainder 0 and make 2 records. The three bars after the second name enclose
    // its empty company and area code.
    const std::string expected = "0 2\n" + hex(records[0].name) + "|" + hex("Stadtwerke") + "|" + hex("+49 (89)") + "|"
        + hex("123 4567") + " True\n" + hex(fifty) + "||" + "|" + hex("1") + " True\n";
    EXPECT_EQ(readByOtherProgram(dir / "book.tel"), expected);
}

TEST(Phonebook, RowsAreSortedByNameAndKeepTheirOwnFields)
{
    Phonebook book;
    // Case doesn't count in the order: "Anlage" and "anlage" stay together, here in store order,
    // ahead of "Anlage 2".
    book.assign({ { "werk", "W", "+49 (30)", "3" }, { "Anlage", "A", "+49 (89)", "1" }, { "Anlage 2", "A2", "", "2" },
        { "anlage", "a", "", "4" } });
    std::vector<std::string> names;
    for (int r = 0; r < book.rowCount(); ++r)
        names.push_back(book.row(r).name + "/" + book.row(r).company);
    EXPECT_EQ(names, (std::vector<std::string> { "Anlage/A", "anlage/a", "Anlage 2/A2", "werk/W" }));
    EXPECT_FALSE(book.hasSelection());

    // Row 3 is "werk". "Brunnen" sorts in before it and moves it to row 4, so the selection has to
    // follow the record and not the row number.
    book.select(3);
    book.add({ "Brunnen", "B", "", "5" });
    EXPECT_EQ(book.row(book.selectedRow()).name, "werk") << "the selected record stays selected";
    EXPECT_EQ(book.store().back().name, "Brunnen") << "new records go to the end of the store";

    // Row 0 is "Anlage", the second record in the store. Renamed, it moves to the last row, and
    // the change clears the selection.
    book.change(0, { "Zentrale", "Z", "", "6" });
    EXPECT_FALSE(book.hasSelection());
    EXPECT_EQ(book.row(book.rowCount() - 1).name, "Zentrale");
    EXPECT_EQ(book.store().front().name, "werk") << "a changed record keeps its place in the store";

    // Removing "Zentrale" leaves four rows and selects the first, though nothing was selected
    // before.
    book.remove(book.rowCount() - 1);
    EXPECT_EQ(book.selectedRow(), 0);
    EXPECT_EQ(book.rowCount(), 4);
    // The count is read once, before the rows shrink, so four removals of row 0 empty the book;
    // with no row left, nothing can stay selected.
    for (int r = book.rowCount(); r > 0; --r)
        book.remove(0);
    EXPECT_FALSE(book.hasSelection());
}

} // namespace
} // namespace tarlon::pelvar
