// The parts of real MC7 blocks besides their code, each as a small block
// built from the bytes a real block holds, listed and compiled back byte
// for byte: the network table with its jump entries and what stands behind
// them, data block interfaces with the structures of their instances, data
// areas with their current values and lengths, the interface head of a
// system function's offline copy.

#include "S7TestSupport.h"

#include "stl/S7Compiler.h"

#include <gtest/gtest.h>

using namespace tarlon;
using namespace tarlon::stl;
using namespace tarlon::stl::test;

namespace {

// Code of `bytes` bytes: two-byte statements (U E 0.0, = A 0.0 by turns),
// the jumps given (word address, opcode word, distance in words) put over
// them, and the final BE.
std::vector<uint8_t> codeOf(size_t bytes, std::initializer_list<std::array<int, 3>> jumps = {})
{
    std::vector<uint8_t> code;
    while (code.size() + 2 < bytes) {
        const bool test = code.size() % 4 == 0;
        code.insert(code.end(), { uint8_t(test ? 0xC0 : 0xD8), uint8_t(test ? 0x00 : 0x80) });
    }
    for (const auto& [word, op, distance] : jumps) {
        const size_t at = size_t(word) * 2;
        code[at] = uint8_t(op >> 8);
        code[at + 1] = uint8_t(op);
        code[at + 2] = uint8_t(distance >> 8);
        code[at + 3] = uint8_t(distance);
    }
    code.insert(code.end(), { 0x65, 0x00 });
    return code;
}

constexpr int kSpa = 0x700B;
constexpr int kSpb = 0xFFF8;

// The entries of a multi-instance: the instance entry, its structure's head
// and `members` members, those with start values first.
void addInstance(std::vector<uint8_t>& entries, std::vector<uint8_t>& values, uint8_t type, uint8_t number,
    const std::vector<std::pair<uint8_t, uint8_t>>& members, const std::vector<uint8_t>& memberValues)
{
    entries.insert(entries.end(), { type, SectionStat, number, S7Struct, SectionStat, uint8_t(members.size()) });
    for (const auto& [t, k] : members)
        entries.insert(entries.end(), { t, k });
    values.insert(values.end(), memberValues.begin(), memberValues.end());
}

struct ImageCase
{
    const char* name;
    uint8_t type;
    uint16_t number;
    std::vector<uint8_t> code; // a data block's data area
    std::vector<uint8_t> interface;
    std::vector<uint8_t> table;
    std::vector<std::string> shown; // texts the listing shows, in this order
};

std::vector<ImageCase> imageCases()
{
    std::vector<ImageCase> cases;
    cases.push_back({ "FC 102: the jump part lists two jumps and holds two words behind them, which stay", 244, 102,
        codeOf(242, { { 1, kSpb, 10 }, { 100, kSpa, -50 } }), mc7Interface(0x01, 0, {}, {}),
        { 0x01, 0x00, 0xF0, 0x00, 0x02, 0x00, 0x01, 0x00, 0x64, 0x00, 0x74, 0x00, 0x7A, 0x00 }, { ":SPB", ":SPA" } });
    cases.push_back({ "OB 35: two zero words behind a table without jumps stay", 16, 35, codeOf(16), mc7Interface(0x01, 0, {}, {}),
        { 0x01, 0x00, 0x0E, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00 }, {} });
    cases.push_back({ "FB 59: its one network of 1,930 bytes counts the final BE", 8, 59, codeOf(1930),
        mc7Interface(0x01, 0, {}, {}), { 0x01, 0x00, 0x8A, 0x07, 0x00, 0x00 }, {} });
    cases.push_back({ "FC 109 without a comment block: the jump entries keep the block's order, not the code's", 244, 109,
        codeOf(16, { { 0, kSpb, 4 }, { 2, kSpa, 2 }, { 4, kSpa, 2 } }), mc7Interface(0x01, 0, {}, {}),
        { 0x01, 0x00, 0x0E, 0x00, 0x03, 0x00, 0x02, 0x00, 0x04, 0x00, 0x00, 0x00 }, {} });
    cases.push_back({ "FC 110 of nothing but its BE keeps its table's one network of length 0", 244, 110, { 0x65, 0x00 },
        mc7Interface(0x01, 0, {}, {}), { 0x01, 0x00, 0x00, 0x00, 0x00, 0x00 }, {} });
    {
        // 300 jumps, each to the next statement, the table listing them from
        // the last to the first.
        std::vector<uint8_t> code;
        std::vector<uint8_t> table = { 0x01, 0x00 };
        for (int i = 0; i < 300; ++i)
            code.insert(code.end(), { 0x70, 0x0B, 0x00, 0x02 });
        putLe16(table, unsigned(code.size()));
        code.insert(code.end(), { 0x65, 0x00 });
        putLe16(table, 300);
        for (int i = 299; i >= 0; --i)
            putLe16(table, unsigned(i * 2));
        cases.push_back({ "FC 111: the order of 300 jump entries stays", 244, 111, code, mc7Interface(0x01, 0, {}, {}), table, {} });
    }
    {
        // DB 20, the instance of FB 10 (which the program lacks): IN run
        // BOOL, then two multi-instances of FB 20 and FB 21 whose
        // structures hold 10 and 9 members (11 04 0A 01 01 ...).
        std::vector<uint8_t> entries = { S7Bool, SectionIn };
        std::vector<uint8_t> values;
        addInstance(entries, values, S7FbInstance, 20, std::vector<std::pair<uint8_t, uint8_t>>(10, { S7Bool, SectionIn }), {});
        addInstance(entries, values, S7FbInstance, 21,
            { { S7Bool, SectionIn }, { S7Int, SectionIn }, { S7Bool, SectionOut }, { S7Word, SectionOut }, { S7Int, SectionStat },
                { S7Int, SectionStat }, { S7Real, SectionStat }, { S7Byte, SectionStat }, { S7Bool, SectionStat } },
            {});
        cases.push_back({ "DB 20: the structures of two instances are written with their 10 and 9 members", 1, 20,
            std::vector<uint8_t>(22, 0), mc7Interface(kInterfaceFbInstance, 10, entries, values), {},
            { "000.0", "002.0", "FB    20", "004.0", "FB    21" } });
    }
    {
        // FB 12 with two multi-instances of FB 30 (which the program lacks):
        // a parameter list of 290 bytes and 40 bytes of start values, the
        // head 22 01 28 00.
        std::vector<uint8_t> entries;
        std::vector<uint8_t> values;
        for (int k = 0; k < 2; ++k) {
            std::vector<std::pair<uint8_t, uint8_t>> members(10, { S7Int, uint8_t(SectionIn | kKindHasValue) });
            members.insert(members.end(), size_t(k == 0 ? 60 : 59), { S7Bool, SectionStat });
            std::vector<uint8_t> memberValues;
            for (int v = 0; v < 10; ++v)
                memberValues.insert(memberValues.end(), { uint8_t(k * 10 + v), 0x00 });
            addInstance(entries, values, S7FbInstance, 30, members, memberValues);
        }
        ImageCase c { "FB 12: the structures of its multi-instances keep their start values", 8, 12, { 0x65, 0x00 },
            mc7Interface(0x01, 0, entries, values), { 0x00, 0x00, 0x00, 0x00 }, {} };
        EXPECT_EQ(hexBytes(std::span(c.interface).subspan(3, 4)), "22 01 28 00 ");
        cases.push_back(c);
    }
    {
        // DB 21, the instance of FB 13 (which the program lacks), whose
        // multi-instance of SFB 4 gives 7 bytes of start values (head bytes
        // 5-6 07 00).
        std::vector<uint8_t> entries;
        std::vector<uint8_t> values;
        addInstance(entries, values, S7SfbInstance, 4,
            { { S7Bool, SectionIn | kKindHasValue }, { S7Time, SectionIn | kKindHasValue }, { S7Bool, SectionOut },
                { S7Int, SectionStat | kKindHasValue } },
            { 0x01, 0xE8, 0x03, 0x00, 0x00, 0x05, 0x00 });
        cases.push_back({ "DB 21: the start values of its instance's members stay", 1, 21, std::vector<uint8_t>(10, 0),
            mc7Interface(kInterfaceFbInstance, 13, entries, values), {}, { "000.0", "SFB    4" } });
    }
    cases.push_back({ "DB 22: a STRING[8] behind a BYTE at 12.0 lies at 14.0 and keeps its actual value \"Hallo!!!\"", 1, 22,
        { 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x3F, 0x80, 0x00, 0x00, 0x00, 0x03, 0x04, 0x00, 0x08, 0x08, 'H', 'a', 'l', 'l',
            'o', '!', '!', '!' },
        mc7Interface(kInterfaceGlobalDb, 22,
            { S7Struct, SectionStat, 6, S7Int, SectionStat, S7Dword, SectionStat, S7Real, SectionStat, S7Int, SectionStat,
                S7Byte, SectionStat, S7String, SectionStat | kKindHasValue, 8 },
            { 0x08, 0x08, 'H', 'e', 'l', 'l', 'o', '!', '!', '!' }),
        {}, { "012.0", "014.0", "'Hello!!!'" } });
    // Data blocks of an ARRAY OF INT: DB 23 of 12,500 bytes, DB 25 of
    // 65,500 bytes and its interface, each part within the 16 bits of its
    // length, the whole block beyond (it was refused).
    const struct
    {
        const char* name;
        uint16_t number;
        uint16_t elements;
    } arrays[] = { { "DB 23 of 12,500 bytes keeps all of them", 23, 6250 },
        { "DB 25 of 65,556 bytes keeps all of them", 25, 32750 } };
    for (const auto& a : arrays) {
        std::vector<uint8_t> data(size_t(a.elements) * 2);
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = uint8_t(i * 13 + 5);
        cases.push_back({ a.name, 1, a.number, data,
            mc7Interface(kInterfaceGlobalDb, a.number,
                { S7Struct, SectionStat, 1, S7Array, SectionStat, 1, 0x01, 0x00, uint8_t(a.elements), uint8_t(a.elements >> 8),
                    S7Int, SectionStat },
                {}),
            {}, { "000.0", "000.0" } });
    }
    cases.push_back({ "DB 24 of 216 bytes whose declarations take 200 keeps its length", 1, 24, std::vector<uint8_t>(216, 0x5A),
        mc7Interface(kInterfaceGlobalDb, 24, { S7Struct, SectionStat, 1, S7Array, SectionStat, 1, 0x01, 0x00, 0x64, 0x00, S7Int,
                                                   SectionStat },
            {}),
        {}, {} });
    {
        // SFC 21's offline copy: its code is a BE, its parameter list counts
        // a ninth byte behind its four entries.
        std::vector<uint8_t> interface = { 0x01, 0x00, 0x00, 0x09, 0x00, 0x00, 0x00, 0x16, 0x01, 0x05, 0x02, 0x16, 0x02, 0x05,
            0x02, 0x00 };
        cases.push_back({ "SFC 21's offline copy keeps the length byte 09 of its interface head", 250, 21, { 0x65, 0x00 },
            interface, { 0x00, 0x00, 0x00, 0x00 }, {} });
    }
    return cases;
}

class S7RealImageCases : public S7BlockTest
{
};

} // namespace

TEST_F(S7RealImageCases, ListAndCompileBackByteForByte)
{
    for (const ImageCase& c : imageCases()) {
        SCOPED_TRACE(c.name);
        expectListedAndCompiledBack(c.type, c.number, mc7Block(c.type, c.number, c.code, c.interface, c.table, 0), c.shown);
    }
}

// A data block typed anew beyond 4 KiB: the declaration addresses went up
// to 4,095.15 only, so the data area was cut to 4,096 bytes and the INT
// behind the array lay at 4,095.0; it lies at 6,000.0 with its start value.
TEST_F(S7RealImageCases, ADataBlockTypedBeyond4KiBKeepsItsLength)
{
    const BlockKey key = keyOf(1, 26);
    LineList lines = buildList(key,
        { { 'D', "", "a", "ARRAY[1..3000]", "", "" }, { 'D', "", "", "INT", "", "" }, { 'D', "", "n", "INT", "1234", "" } },
        &program);
    ASSERT_EQ(LinesToBlock(lines, &program, key), 1);
    const std::vector<uint8_t> image = stored(1, 26);
    const Mc7Segments parts = SplitMc7Image(image);
    ASSERT_EQ(parts.code.size(), 6002u);
    EXPECT_EQ(parts.code[6000], 0x04);
    EXPECT_EQ(parts.code[6001], 0xD2);
    engine.context().showActualValues = true;
    LineListPtr listed = list(1, 26);
    ASSERT_TRUE(listed);
    const std::vector<std::string> shown = texts(*listed);
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[3].substr(0, 5), "6000.");
    EXPECT_NE(shown[3].find("1234"), std::string::npos) << shown[3];
}

// Instances within instances: each level of an instance read the levels
// below it to size it, as deep as they went (an interface of 8,000 levels,
// 15 04 01 11 04 01 ..., took as many nested readers). The listing reads a
// bounded depth; 40 levels still compile back to their bytes.
TEST_F(S7RealImageCases, InstancesNestedDeepListInBoundedDepth)
{
    for (const int levels : { 40, 8000 }) {
        SCOPED_TRACE(levels);
        std::vector<uint8_t> entries;
        for (int i = 0; i < levels; ++i)
            entries.insert(entries.end(), { S7FbInstance, SectionStat, 0x01, S7Struct, SectionStat, 0x01 });
        entries.insert(entries.end(), { S7Bool, SectionStat });
        const std::vector<uint8_t> image
            = mc7Block(8, 40, { 0x65, 0x00 }, mc7Interface(0x01, 0, entries, {}), { 0, 0, 0, 0 }, 0);
        if (levels == 40) {
            expectListedAndCompiledBack(8, 40, image, { "FB     1" });
        } else {
            program.put(8, 40, image);
            EXPECT_TRUE(list(8, 40));
        }
    }
}
