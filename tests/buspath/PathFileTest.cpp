// The STEP 5 path file written and read back: every path type's record
// checked by a reading of the record layout of the test's own (the segment
// signatures, where the fixed fields stand), the file operations' bytes,
// and damaged files.

#include "buspath/PathFile.h"

#include "connection/BusPath.h"
#include "platform/AtomicFile.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace {

using namespace tarlon;
using namespace tarlon::buspath;
using connection::HopTexts;
using connection::PathRecordBytes;

// A file that cannot be opened gives an empty string and no error, so the tests check the size
// before they index into the result.
std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary that truncates the file and closes it at the end of the statement, so
// the bytes can be read back as soon as the call returns.
void putBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// The test's own reading of a bus path: each segment known by its first
// bytes, walked up to the end byte.
struct Walked
{
    // One letter per segment, as walk() assigns them; '?' stands for first bytes it does not know.
    std::string segments; // letters in order
    std::vector<uint8_t> stations; // every station byte, in order
    // Offset of the end byte 0x17 when the chain is sound, otherwise the place where the walk gave
    // up.
    size_t end = 0;
    bool zerosBehind = true;
};

// Starts at offset 136, behind the fixed fields, and recognises a segment by its first three
// bytes, which also fix its length and the offsets of its stations. The code under test is not
// consulted, so an error there cannot hide itself here. Type 18 as an example: P takes 136 to 139,
// Q 140 to 143, J 144 to 148, and the end byte stands at 149.
Walked walk(const std::string& rec)
{
    // Plain char may be signed; without the cast a byte such as 0x80 could turn negative and match
    // none of the constants.
    auto b = [&](size_t i) { return uint8_t(rec[i]); };
    Walked w;
    size_t i = 136;
    while (i < 256 && b(i) != 0x17) {
        const uint8_t x = b(i), y = b(i + 1), z = b(i + 2);
        char s = '?';
        size_t len = 1;
        std::vector<size_t> st;
        if (x == 0x02 && y == 0 && z == 1) { s = 'P'; len = 4; st = { 3 }; }
        else if (x == 0x04 && y == 0 && z == 1) { s = 'Q'; len = 4; st = { 3 }; }
        else if (x == 0x08 && y == 0 && z == 2) { s = 'J'; len = 5; st = { 4 }; }
        else if (x == 0 && y == 0x10 && z == 2) { s = 'K'; len = 5; st = { 4 }; }
        else if (x == 0 && y == 0x08 && z == 1) { s = 'I'; len = 4; st = { 3 }; }
        else if (x == 0 && y == 0x01 && z == 0x2A) { s = 'H'; len = 45; }
        else if (x == 0 && y == 0x04 && z == 5) { s = 'M'; len = 8; st = { 7 }; }
        else if (x == 0 && y == 0x02 && z == 7) { s = 'E'; len = 10; }
        else if (x == 0 && y == 0x02 && z == 8) { s = 'X'; len = 11; st = { 7, 8 }; }
        else if (x == 0 && z == 6) {
            // F, G and R share the same beginning, so the bytes behind the ninth decide. If they
            // read 00, 60 or A0, 02, the segment is F with 14 bytes; 00, 80 or C0, 03 makes it G
            // with 15 bytes and a second station at offset 14. Anything else belongs to the next
            // segment or is the end byte, and R closes after 9. In type 5, F runs from 136 to 149
            // and R from 150 to 158.
            const uint8_t kind = b(i + 10);
            if (b(i + 9) == 0 && (kind == 0x60 || kind == 0xA0) && b(i + 11) == 2) { s = 'F'; len = 14; st = { 7 }; }
            else if (b(i + 9) == 0 && (kind == 0x80 || kind == 0xC0) && b(i + 11) == 3) { s = 'G'; len = 15; st = { 7, 14 }; }
            else { s = 'R'; len = 9; st = { 7 }; }
        }
        w.segments += s;
        for (size_t o : st)
            w.stations.push_back(b(i + o));
        // The length of an unknown segment cannot be told, so the walk stops on it and leaves end
        // pointing at its first byte.
        if (s == '?')
            break;
        i += len;
    }
    w.end = i;
    // A chain that never met an end byte may leave nothing to look at here, and the flag then
    // stays true. The tests therefore also check that the byte at end is 0x17.
    for (size_t k = i + 1; k < 256; ++k)
        w.zerosBehind = w.zerosBehind && b(k) == 0;
    return w;
}

std::string field(const std::string& rec, size_t at, size_t n)
{
    return rec.substr(at, n);
}

// GoogleTest builds a new fixture object for each test, so no test sees the path files of another.
class PathFileTest : public testing::Test
{
protected:
    std::string path(const std::string& name = "KESSELAP.INI") const { return (m_dir / name).string(); }
    // Fills in a request whose texts suit many path types. Without a record number SaveRecord
    // appends; with one it rewrites that record. The text for level l stands at index l - 1.
    SaveRequest request(const std::string& name, uint8_t type, std::optional<int> record = std::nullopt) const
    {
        SaveRequest q;
        q.path = path();
        q.record = record;
        q.name = name;
        q.typeCode = type;
        // The stations are decimal text: level 1 gets "33" (0x21) and level 8 gets "40" (0x28). As
        // each level has a number of its own, a station stored for the wrong level shows.
        for (int l = 1; l <= 8; ++l)
            q.texts.a[size_t(l - 1)] = std::to_string(0x20 + l);
        // Levels 2 and 3 get an Ethernet address and a TSAP instead of a number. A test that needs
        // a plain station on one of them has to put it back.
        q.texts.a[1] = q.texts.a[2] = "08-00-06-01-02-03";
        q.texts.b[1] = q.texts.b[2] = "ABC";
        return q;
    }
    tarlon::test::TempDir m_dir;
};

// Rows the byte values of which are known from the record layout: the
// bus path's bytes at given offsets.
TEST_F(PathFileTest, PathTypesPutTheirBytes)
{
    struct Row
    {
        // The fields from here to the segments are the path type, the typed texts, and then what
        // the saved record must hold.
        uint8_t type;
        std::vector<std::pair<std::string, std::string>> texts; // per level from 2: A, B
        uint8_t pathClass;
        uint8_t mask;
        // Offsets count from the start of the record, not from the start of the bus path at 136.
        std::vector<std::pair<size_t, std::vector<uint8_t>>> bytes;
        size_t end;
        const char* segments;
    };
    // An offset is the start of the segment plus the place within it. In type 91, H covers 136 to
    // 180, M 181 to 188, F 189 to 202 and G 203 to 217, so byte 213 is G's byte 10 and the end
    // byte stands at 218. Types 42 and 40 get the same text "3", but 42 stores it as 0x83 while 40
    // keeps 0x80. Rows without texts show what a type writes by itself, such as 0x78 in type 131.
    const Row rows[] = {
        { 4, {}, 0, 0x00, {}, 136, "" },
        { 52, { { "5", "" } }, 0, 0x20, { { 136, { 0x00, 0x20, 0x06, 0x01, 0x04, 0x00, 0x3B, 0x05, 0x3B, 0x17 } } }, 145, "R" },
        { 5, { { "1", "" }, { "2", "" } }, 0, 0xE0, { { 143, { 0x01 } }, { 151, { 0xE0 } }, { 157, { 0x02 } } }, 159, "FR" },
        { 38, { { "08-00-06-01-02-03", "ABC" } }, 1, 0x01,
            { { 155, { 0x08, 0x00, 0x06, 0x01, 0x02, 0x03 } }, { 173, { 'A', 'B', 'C', 0, 0, 0, 0, 0, 0x17 } } }, 181, "H" },
        { 42, { { "0", "" }, { "3", "" } }, 1, 0x05, { { 188, { 0x83 } } }, 189, "HM" },
        { 40, { { "0", "" }, { "3", "" } }, 1, 0x05, { { 188, { 0x80 } } }, 189, "HM" },
        { 91, {}, 0, 0xC5, { { 204, { 0xE0 } }, { 213, { 0xC0 } } }, 218, "HMFG" },
        { 90, {}, 0, 0xA5, { { 204, { 0xE0 } }, { 213, { 0xA0 } } }, 217, "HMFF" },
        { 131, {}, 1, 0x03, { { 189, { 0x78 } } }, 192, "HX" },
        { 132, { { "", "" }, { "1", "" }, { "9", "" } }, 1, 0x03, { { 185, { 0x05 } }, { 188, { 0x01, 0x09 } } }, 192, "HX" },
        { 83, {}, 2, 0xC3, {}, 224, "PHEFG" },
        { 18, { { "1", "" }, { "2", "" }, { "3", "" } }, 0x0E, 0x00, { { 139, { 1 } }, { 143, { 2 } }, { 148, { 3 } } }, 149, "PQJ" },
    };
    for (const Row& r : rows) {
        SaveRequest q = request("Weg", r.type);
        // The texts that request() filled in must go, or levels the row leaves out would not show
        // the values a type writes by itself.
        q.texts = {};
        for (size_t l = 0; l < r.texts.size(); ++l) {
            q.texts.a[l + 1] = r.texts[l].first;
            q.texts.b[l + 1] = r.texts[l].second;
        }
        // Without the old file the save starts a new one, so the record is the whole file and its
        // offsets are file offsets.
        std::filesystem::remove(path());
        ASSERT_TRUE(SaveRecord(q).written) << int(r.type);
        const std::string rec = fileBytes(path());
        ASSERT_EQ(rec.size(), 256u);
        EXPECT_EQ(uint8_t(rec[1]), r.type);
        EXPECT_EQ(uint8_t(rec[33]), r.pathClass) << int(r.type);
        EXPECT_EQ(uint8_t(rec[34]), r.mask) << int(r.type);
        EXPECT_EQ(uint8_t(rec[35]), 0);
        for (const auto& [at, bytes] : r.bytes)
            for (size_t i = 0; i < bytes.size(); ++i)
                EXPECT_EQ(uint8_t(rec[at + i]), bytes[i]) << "type " << int(r.type) << " byte " << at + i;
        const Walked w = walk(rec);
        EXPECT_EQ(w.segments, r.segments) << int(r.type);
        EXPECT_EQ(w.end, r.end) << int(r.type);
        EXPECT_EQ(uint8_t(rec[r.end]), 0x17) << int(r.type);
        EXPECT_TRUE(w.zerosBehind) << int(r.type);
    }
}

// The path class (byte 33) and network mask (bytes 34-35) of every path
// type, as the type list of the record layout gives them ("type:class/mask"
// in hexadecimal); every type of the tree has its entry.
TEST_F(PathFileTest, EveryPathTypeWritesItsClassAndMask)
{
    // The type number is decimal, class and mask are hexadecimal: "112:81/20" means type 112,
    // class 0x81, mask 0x20. There is no type 7, and gaps follow 122 and 127.
    const char* listed =
        "4:0/0 5:0/E0 6:2/0 8:2/0 9:0/0 10:0/0 11:2/0 12:0/1 13:2/E0 14:0/5 15:4/0 16:C/0 17:6/0 18:E/0 19:0/3 "
        "20:0/5 21:0/3 22:0/5 23:0/B 24:0/1B 25:0/D 26:0/1D 27:2/0 28:2/1 29:0/E3 30:2/5 31:2/3 32:2/5 33:2/E3 "
        "34:0/E5 35:2/B 36:2/D 37:1/0 38:1/1 39:2/E5 40:1/5 41:1/3 42:1/5 43:1/3 44:1/5 45:1/B 46:1/1B 47:1/D "
        "48:1/1D 49:1/1 50:0/1 51:2/1 52:0/20 53:0/60 54:0/68 55:0/80 56:0/80 57:0/88 58:0/A0 59:0/C0 60:2/20 "
        "61:2/60 62:2/68 63:2/80 64:2/80 65:2/88 66:2/A0 67:2/C0 68:0/23 69:0/63 70:0/6B 71:0/83 72:0/83 73:0/8B "
        "74:0/A3 75:0/C3 76:2/23 77:2/63 78:2/6B 79:2/83 80:2/83 81:2/8B 82:2/A3 83:2/C3 84:0/25 85:0/65 86:0/6D "
        "87:0/85 88:0/85 89:0/8D 90:0/A5 91:0/C5 92:2/25 93:2/65 94:2/6D 95:2/A5 96:1/25 97:1/65 98:1/6D 99:1/85 "
        "100:1/85 101:1/8D 102:1/A5 103:1/C5 104:1/23 105:1/63 106:1/6B 107:1/83 108:1/83 109:1/8B 110:1/A3 111:1/C3 "
        "112:81/20 113:81/60 114:81/68 115:81/80 116:81/80 117:81/88 118:81/A0 119:81/C0 120:1/E5 121:1/E3 122:81/E0 "
        "126:81/0 127:81/20 130:2/A3 131:1/3 132:1/3";
    std::map<int, std::pair<int, int>> expected;
    std::istringstream in(listed);
    std::string entry;
    while (in >> entry) {
        int type = 0;
        unsigned pathClass = 0;
        unsigned mask = 0;
        ASSERT_EQ(std::sscanf(entry.c_str(), "%d:%X/%X", &type, &pathClass, &mask), 3) << entry;
        expected[type] = { int(pathClass), int(mask) };
    }
    // The map folds a type listed twice into one entry, so the count also catches duplicates in
    // the text above.
    ASSERT_EQ(expected.size(), 123u);
    std::set<int> tree;
    for (int n = 1; n < connection::kBusPathNodes; ++n)
        tree.insert(connection::busPathNode(n).code);
    // Comes before the saves because the loop below runs over the list alone; a type of the tree
    // that is not listed would otherwise go unnoticed.
    for (const int type : tree)
        EXPECT_TRUE(expected.count(type)) << "type " << type << " of the tree is not listed";
    for (const auto& [type, values] : expected) {
        std::filesystem::remove(path());
        ASSERT_TRUE(SaveRecord(request("Weg", uint8_t(type))).written) << type;
        const std::string rec = fileBytes(path());
        ASSERT_EQ(rec.size(), 256u);
        EXPECT_EQ(uint8_t(rec[33]), values.first) << "type " << type;
        EXPECT_EQ(uint8_t(rec[34]), values.second) << "type " << type;
        EXPECT_EQ(uint8_t(rec[35]), 0) << "type " << type;
    }
}

// Every path type of the tree: saved as a new record, read back by the
// test's walk (a known segment chain up to the end byte, zeros behind it,
// every station byte one that was typed or a template's) and shown again
// in the rows with the texts that were typed where the type stores them.
TEST_F(PathFileTest, EveryPathTypeSavesAndShowsItsHops)
{
    // Stands in for the program's text resources. The formats match the way the texts were typed,
    // decimal stations and an address with hyphens, so that the rows can be compared with the
    // input as it was.
    const auto texts = [](uint32_t id) -> std::string {
        switch (id) {
        case connection::bustext::StationFormat: return "%d";
        case connection::bustext::StationAddressFormat: return "%02X-%02X-%02X-%02X-%02X-%02X";
        case connection::bustext::SelectorFormat: return "%c%c%c%c%c%c%c%c";
        default: return "x";
        }
    };
    // Counts the saved records and is also the number the next one must get, since records are
    // numbered from 0. The file is kept across the loop, so each save is an append.
    int saved = 0;
    for (int n = 1; n < connection::kBusPathNodes; ++n) {
        const uint8_t type = connection::busPathNode(n).code;
        const std::vector<connection::HopPlace> places = *connection::hopPlaces(type);
        SaveRequest q = request("Typ " + std::to_string(type), type);
        // request() put an address on levels 2 and 3; where this type wants a plain station there,
        // the number comes back, "34" for level 2. Places for an address or a TSAP keep their
        // texts.
        for (const connection::HopPlace& p : places)
            if (p.value != connection::HopValue::StationAddress && p.value != connection::HopValue::Tsap)
                q.texts.a[size_t(p.level - 1)] = std::to_string(0x20 + p.level);
        const SaveOutcome o = SaveRecord(q);
        ASSERT_TRUE(o.written) << int(type);
        EXPECT_EQ(o.record, saved);
        ++saved;
        const std::string file = fileBytes(path());
        ASSERT_EQ(file.size(), size_t(saved) * 256);
        EXPECT_EQ(uint8_t(file[0]), saved);
        const std::string rec = file.substr(size_t(o.record) * 256, 256);
        // The name field is 30 bytes wide and padded with blanks: "Typ 4" is followed by 25 of
        // them.
        EXPECT_EQ(field(rec, 3, 30), ("Typ " + std::to_string(type)).append(30 - 4 - std::to_string(type).size(), ' '));
        EXPECT_EQ(uint8_t(rec[2]), 0x87);
        const Walked w = walk(rec);
        EXPECT_EQ(w.segments.find('?'), std::string::npos) << int(type);
        EXPECT_EQ(uint8_t(rec[w.end]), 0x17) << int(type);
        EXPECT_TRUE(w.zerosBehind) << int(type);
        // 0, 0x80 and 0x78 come from the templates. A typed station lies between 0x21 and 0x28 and
        // may carry the bit 0x80, so 0xA2 passes as 0x22.
        for (uint8_t s : w.stations)
            EXPECT_TRUE(s == 0 || s == 0x80 || s == 0x78 || ((s & 0x7F) > 0x20 && (s & 0x7F) <= 0x28)) << int(type) << " " << int(s);
        connection::BusPathRows rows(texts);
        PathRecordBytes bytes {};
        std::memcpy(bytes.data(), rec.data(), 256);
        rows.parsePathRecord(bytes);
        // Finding the same node again shows that the type code leads back to one place in the
        // tree.
        EXPECT_EQ(rows.currentNode(), n);
        for (const connection::HopPlace& p : places) {
            const connection::BusPathRow& row = rows.row(p.level);
            if (p.value == connection::HopValue::StationAddress)
                EXPECT_EQ(row.addressText, "08-00-06-01-02-03") << int(type);
            else if (p.value == connection::HopValue::Tsap)
                EXPECT_EQ(row.selectorText.substr(0, 3), "ABC") << int(type);
            else
                EXPECT_EQ(row.addressText, std::to_string(0x20 + p.level)) << int(type) << " level " << p.level;
        }
    }
    // The same number of types as in the list of classes and masks.
    EXPECT_EQ(saved, 123);
    EXPECT_EQ(connection::checkPathTypeTable(), std::vector<std::string>());
}

// Checks that the normalised path is the one written, reported and entered in the record, and that
// the first save sets the count to 1.
TEST_F(PathFileTest, ANewFileNamesItselfAndTheFirstRecordCounts)
{
    SaveRequest q = request("Presse", 4);
    q.path = path("ANL.INI");
    // Cuts off "ANL.INI", seven characters, and puts the padded name in its place; the directory
    // stays.
    q.normalise = [](const std::string& p) { return p.substr(0, p.size() - 7) + "ANL@@@AP.INI"; };
    const SaveOutcome o = SaveRecord(q);
    ASSERT_TRUE(o.written);
    EXPECT_EQ(o.path, path("ANL@@@AP.INI"));
    const std::string rec = fileBytes(o.path);
    ASSERT_EQ(rec.size(), 256u);
    EXPECT_EQ(rec[0], 1);
    // A host path has no drive: position 0 of the fields stays 0.
    EXPECT_EQ(field(rec, 36, 14), std::string(1, '\0') + ":ANL@@@AP.INI");
    // A file field has 14 bytes: the drive, a colon and 12 characters of name. Names not yet
    // chosen keep six blanks before their ending.
    EXPECT_EQ(field(rec, 50, 14), std::string(1, '\0') + ":      ST.S5D");
    EXPECT_EQ(field(rec, 92, 14), std::string(1, '\0') + ":      F1.INI");
    EXPECT_EQ(field(rec, 106, 30), std::string(30, '\0'));
    // Saved alone, a record names no project file: the references empty.
    ASSERT_TRUE(o.references);
    EXPECT_EQ(o.references->program, "");
    EXPECT_EQ(o.references->symbols, "");
}

// Record n starts at n * 256, with its type at +1 and its name at +3. Byte 0 of the file holds the
// count; the calls that return an optional message give none on success.
TEST_F(PathFileTest, AppendUpdateRenameAndDeleteKeepTheCountTrue)
{
    for (const char* name : { "Eins", "Zwei", "Drei" })
        ASSERT_TRUE(SaveRecord(request(name, 6)).written);
    SaveOutcome four = SaveRecord(request("Vier", 38));
    ASSERT_TRUE(four.written);
    std::string f = fileBytes(path());
    ASSERT_EQ(f.size(), 1024u);
    EXPECT_EQ(f[0], 4);
    // Byte 0 carries the count in the first record alone; in the fourth, at 768, it is 0.
    EXPECT_EQ(f[768], 0);
    EXPECT_EQ(f.substr(771, 4), "Vier");

    // An update changes neither the length nor the count.
    ASSERT_TRUE(SaveRecord(request("Zweiter Weg", 52, 1)).written);
    f = fileBytes(path());
    EXPECT_EQ(f.size(), 1024u);
    EXPECT_EQ(f[0], 4);
    EXPECT_EQ(f.substr(259, 30), "Zweiter Weg" + std::string(19, ' '));
    EXPECT_EQ(uint8_t(f[257]), 52);

    // Forty letters are cut to the 30 the field holds; none may run into the bytes behind it.
    EXPECT_FALSE(renameRecord(path(), 3, std::string(40, 'L')));
    EXPECT_EQ(fileBytes(path()).substr(771, 30), std::string(30, 'L'));
    EXPECT_FALSE(renameRecord(path(), 3, "")); // an empty name keeps the old one
    EXPECT_EQ(fileBytes(path()).substr(771, 30), std::string(30, 'L'));

    // Record 2 of 4: 768 bytes, count 3, the former record 3 at 512.
    EXPECT_FALSE(deleteRecord(path(), 2));
    f = fileBytes(path());
    ASSERT_EQ(f.size(), 768u);
    EXPECT_EQ(f[0], 3);
    EXPECT_EQ(f.substr(515, 30), std::string(30, 'L'));
    // Record 0 of 3: 512 bytes, count 2.
    EXPECT_FALSE(deleteRecord(path(), 0));
    f = fileBytes(path());
    ASSERT_EQ(f.size(), 512u);
    // The former record 1 now stands first, so its byte 0, which was 0, has to take over the
    // count.
    EXPECT_EQ(f[0], 2);
    EXPECT_EQ(f.substr(3, 11), "Zweiter Weg");
    EXPECT_TRUE(deleteRecord(path(), 5)); // no such record
    EXPECT_FALSE(deleteRecord(path(), 1));
    EXPECT_FALSE(deleteRecord(path(), 0));
    EXPECT_FALSE(std::filesystem::exists(path())); // the last one takes the file
}

// The count is a single byte, so 255 records are the most a file can name.
TEST_F(PathFileTest, The256thRecordIsRefused)
{
    std::string bytes(255 * 256, '\0');
    bytes[0] = char(255);
    putBytes(path(), bytes);
    const SaveOutcome o = SaveRecord(request("Zuviel", 4));
    EXPECT_FALSE(o.written);
    ASSERT_TRUE(o.error);
    EXPECT_EQ(o.error->id, msg::kFull);
    EXPECT_FALSE(o.references);
    EXPECT_EQ(fileBytes(path()), bytes);
    // A record number beyond the file is no new record either.
    EXPECT_EQ(SaveRecord(request("Fern", 4, 300)).error->id, msg::kNoSuchRecord);
}

TEST_F(PathFileTest, FailedWritesSayWhyAndChangeNothing)
{
    ASSERT_TRUE(SaveRecord(request("Eins", 6)).written);
    const std::string before = fileBytes(path());
    // The disk refuses to keep what is written.
    const auto sync = platform::detail::syncFile;
    // The replaced function pointer makes the sync step fail as a disk would, with errno set for
    // the reason in the message.
    platform::detail::syncFile = [](int) { errno = EIO; return -1; };
    const SaveOutcome append = SaveRecord(request("Zwei", 6));
    const auto rename = renameRecord(path(), 0, "Anders");
    const auto update = writeRecord(path(), 0, PathRecordBytes {});
    // Put back before the first ASSERT, which would leave the test on failure and let later tests
    // run with the failing sync.
    platform::detail::syncFile = sync;
    // Here the sync works again; the write fails because the directories in the path do not exist.
    const std::string missing = path("FEHLT") + "/X/Y.INI";
    SaveRequest q = request("Neu", 4);
    q.path = missing;
    const SaveOutcome create = SaveRecord(q);
    ASSERT_TRUE(append.error);
    EXPECT_EQ(append.error->id, msg::kNotWritten);
    EXPECT_FALSE(append.error->args.at(1).empty());
    EXPECT_FALSE(append.references); // the references follow only what was written
    ASSERT_TRUE(rename && update && create.error);
    EXPECT_EQ(rename->id, msg::kNotWritten);
    EXPECT_EQ(update->id, msg::kNotWritten);
    EXPECT_EQ(create.error->id, msg::kNotWritten);
    EXPECT_EQ(fileBytes(path()), before);
}

TEST_F(PathFileTest, DamagedFilesLoadWhatIsWholeAndSaySo)
{
    // A minimal record: count, the byte 0x87 and a name padded with blanks. The second replace
    // swaps equal lengths, so the record stays at 256 bytes.
    auto record = [](const std::string& name, uint8_t count) {
        std::string r(256, '\0');
        r[0] = char(count);
        r[2] = char(0x87);
        r.replace(3, 30, std::string(30, ' '));
        r.replace(3, name.size(), name);
        return r;
    };
    struct Case
    {
        const char* story;
        std::string bytes;
        size_t records;
        std::vector<uint32_t> damage;
    };
    // The blanks behind the first name are overwritten with zeros before "Eins" goes in, which
    // gives a name that is ended by a zero and not padded.
    std::string zeroName = record("", 2) + record("Zwei", 0);
    std::memset(zeroName.data() + 3, 0, 30);
    zeroName.replace(3, 4, "Eins");
    // What loads is limited by the whole records present and by a count that is too small. In the
    // cut case 356 bytes hold one whole record though the count says 2, so both messages come, the
    // count's first. A count of 0 still loads the one record there is.
    const Case cases[] = {
        { "sound", record("Eins", 2) + record("Zwei", 0), 2, {} },
        { "count beyond the file", record("Eins", 9) + record("Zwei", 0), 2, { msg::kCountLies } },
        { "count short of the file", record("Eins", 1) + record("Zwei", 0), 1, { msg::kCountLies } },
        { "count 0", record("Eins", 0), 1, { msg::kCountLies } },
        { "cut record", record("Eins", 2) + record("Zwei", 0).substr(0, 100), 1, { msg::kCountLies, msg::kCutRecord } },
        { "name without blanks", zeroName, 2, { msg::kNameNotPadded } },
        { "shorter than a record", std::string(10, '\x01'), 0, { msg::kCountLies, msg::kCutRecord } },
    };
    for (const Case& c : cases) {
        putBytes(path(), c.bytes);
        PathFileMessage error;
        const auto image = readPathFile(path(), &error);
        // Damage is no failure to read: an image comes back, and the findings stand in its damage
        // list.
        ASSERT_TRUE(image) << c.story;
        EXPECT_EQ(image->records.size(), c.records) << c.story;
        std::vector<uint32_t> ids;
        for (const PathFileMessage& m : image->damage)
            ids.push_back(m.id);
        EXPECT_EQ(ids, c.damage) << c.story;
    }
    putBytes(path(), zeroName);
    EXPECT_EQ(connection::recordName(readPathFile(path(), nullptr)->records[0]), "Eins");

    // Saving into a damaged file loses none of its bytes: the new record
    // goes behind the listed ones, the count then names what is whole.
    const std::string damaged = record("Eins", 1) + record("Versteckt", 0) + "rest";
    putBytes(path(), damaged);
    ASSERT_TRUE(SaveRecord(request("Neu", 4)).written);
    const std::string after = fileBytes(path());
    EXPECT_EQ(after.size(), damaged.size() + 256);
    EXPECT_EQ(after[0], 2);
    EXPECT_EQ(after.substr(259, 3), "Neu");
    EXPECT_EQ(after.substr(512), damaged.substr(256));
}

TEST_F(PathFileTest, ReferenceSettingsFollowTheProjectFileFields)
{
    PathRecordBytes r {};
    // Copies exactly 14 bytes without a terminator, so each text passed in must have that length,
    // blanks included.
    const auto put = [&](connection::ProjectFile f, const std::string& text) {
        std::memcpy(r.data() + connection::fileFieldOffset(f), text.data(), 14);
    };
    put(connection::ProjectFile::St, "D:KESSELST.S5D");
    put(connection::ProjectFile::Z0, "D:KESSELZ0.INI");
    put(connection::ProjectFile::Dr, " :      DR.INI");
    put(connection::ProjectFile::F1, "D:KESSELF1.INI");
    // The directory comes from the path file's own path, the names from the fields. The symbols
    // setting takes the name from Z0 but ends in .SEQ, and a field with blanks for drive and name
    // gives an empty setting.
    const ReferenceFiles refs = referenceFilesOf(r, "D:\\PROJ\\KESSELAP.INI");
    EXPECT_EQ(refs.program, "D:\\PROJ\\KESSELST.S5D");
    EXPECT_EQ(refs.symbols, "D:\\PROJ\\KESSELZ0.SEQ");
    EXPECT_EQ(refs.footer, "D:\\PROJ\\KESSELF1.INI");
    EXPECT_EQ(refs.printer, "");
}

TEST(HopTexts, StationAddressesAndStationsParseSafely)
{
    struct Case
    {
        const char* address;
        const char* tsap;
        std::array<uint8_t, 6> station;
        std::array<uint8_t, 8> selector;
    };
    // Hexadecimal digits are taken in pairs and separators skipped; digits after the twelfth and
    // TSAP characters after the eighth are dropped.
    const Case cases[] = {
        { "08.00.06.01.00.00", "TSAP0001", { 8, 0, 6, 1, 0, 0 }, { 'T', 'S', 'A', 'P', '0', '0', '0', '1' } },
        { "080006010203", "TOOLONGTSAP", { 8, 0, 6, 1, 2, 3 }, { 'T', 'O', 'O', 'L', 'O', 'N', 'G', 'T' } },
        { "ab:cd ef", "X", { 0xAB, 0xCD, 0xEF, 0, 0, 0 }, { 'X', 0, 0, 0, 0, 0, 0, 0 } },
        { "0800 0601", "", { 8, 0, 6, 1, 0, 0 }, {} }, // eight digits: the last two bytes 0
        { "123", "", { 0x12, 0, 0, 0, 0, 0 }, {} }, // a digit without its pair is dropped
        { "", "", {}, {} },
        { "0102030405060708", "", { 1, 2, 3, 4, 5, 6 }, {} },
    };
    for (const Case& c : cases) {
        std::array<uint8_t, 6> station;
        std::array<uint8_t, 8> selector;
        // Filled with a value no case expects, so a byte the parser leaves unwritten shows up as
        // 0xEE where a 0 should stand.
        station.fill(0xEE);
        selector.fill(0xEE);
        connection::ParseEthernetAndTsap(c.address, c.tsap, station.data(), selector.data());
        EXPECT_EQ(station, c.station) << c.address;
        EXPECT_EQ(selector, c.selector) << c.tsap;
    }
    EXPECT_EQ(connection::parseStation(" 12", "%d"), 12);
    // Only the low byte is kept: 300 becomes 44.
    EXPECT_EQ(connection::parseStation("300", "%d"), 300 & 0xFF);
    EXPECT_EQ(connection::parseStation("abc", "%d"), 0);
    EXPECT_EQ(connection::parseStation("", "%d"), 0);
    // The format decides the number base, so "1F" is read as hexadecimal here, while text without
    // a number gave 0 above.
    EXPECT_EQ(connection::parseStation("1F", "%02X"), 0x1F);
}

} // namespace
