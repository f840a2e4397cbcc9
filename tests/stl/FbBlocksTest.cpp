// S5 function blocks with parameters and jump labels: listed and compiled
// back into the same code image and label block, on hand-built blocks and a
// seeded generated set; a label entry that matches no line does not take
// the names of the labels behind it.

#include "MemoryProgram.h"
#include "StlTestSupport.h"

#include "stl/FrontDoor.h"
#include "stl/LineTypes.h"

#include <gtest/gtest.h>

#include <random>

using namespace tarlon::stl;
using tarlon::stl::test::BuildS5Header;
using tarlon::stl::test::keyOf;
using tarlon::stl::test::MemoryProgram;
using tarlon::stl::test::S5Engine;

namespace {

using Bytes = std::vector<uint8_t>;

struct Param
{
    uint8_t kind;
    uint8_t type;
    std::string name;
};

struct Label
{
    std::string name; // 4 characters
    unsigned address; // word address from the block start
};

struct FbFixture
{
    std::string name = "TESTFB  ";
    std::vector<Param> params;
    Bytes code; // the statements behind the parameter part
    std::vector<Label> labels;
};

Bytes fbImage(const FbFixture& f, uint16_t number)
{
    Bytes image(10, 0);
    image.push_back(0x2D);
    image.push_back(uint8_t(3 * f.params.size() + 5));
    image.insert(image.end(), f.name.begin(), f.name.end());
    for (const Param& p : f.params) {
        image.push_back(p.kind);
        image.push_back(p.type);
        image.insert(image.end(), p.name.begin(), p.name.end());
    }
    image.insert(image.end(), f.code.begin(), f.code.end());
    BuildS5Header(image, keyOf(8, number));
    return image;
}

Bytes labelImage(const std::vector<Label>& labels, uint16_t number)
{
    Bytes image(8, 0);
    for (const Label& l : labels) {
        image.insert(image.end(), l.name.begin(), l.name.end());
        image.push_back(uint8_t(l.address & 0xFF));
        image.push_back(uint8_t(l.address >> 8));
    }
    BuildS5Header(image, keyOf(13, number));
    return image;
}

// Lists the FB and compiles it into another program.
void expectFbRoundTrip(const FbFixture& f, const std::string& label)
{
    MemoryProgram program;
    program.put(8, 1, fbImage(f, 1));
    if (!f.labels.empty())
        program.put(13, 1, labelImage(f.labels, 1));
    BlockKey key = keyOf(8, 1);
    LineListPtr list = BlockToLines(key, &program, false);
    ASSERT_TRUE(list) << label;
    MemoryProgram out;
    ASSERT_EQ(LinesToBlock(*list, &out, key), 1) << label;
    ASSERT_TRUE(out.get(8, 1)) << label;
    EXPECT_EQ(*out.get(8, 1), fbImage(f, 1)) << label;
    EXPECT_EQ(*out.get(13, 1), labelImage(f.labels, 1)) << label;
}

// Statements of one word that the generator strings together.
uint16_t plainStatement(std::mt19937& random, const std::vector<Param>& params)
{
    switch (random() % 5) {
    case 0: return uint16_t(((0xC0 | (random() % 8)) << 8) | (random() % 128)); // U E b.i
    case 1: return uint16_t(0x1200 | (random() % 256)); // L MW n
    case 2: return uint16_t(0x1300 | (random() % 256)); // T MW n
    case 3: {
        // U =parameter for a bit parameter, else L MW 0
        for (size_t i = 0; i < params.size(); ++i)
            if (params[i].type == 0x80 && (params[i].kind == 2 || params[i].kind == 8) && random() % 2)
                return uint16_t(0x0700 | (i + 1));
        return 0x1200;
    }
    default: return uint16_t(0xC080 | (random() % 128)); // U A b.0
    }
}

} // namespace

TEST(FbBlocks, HandBuiltBlocksRoundTrip)
{
    S5Engine engine;
    const std::vector<std::pair<std::string, FbFixture>> cases = {
        { "no parameters, BE", { "LEER    ", {}, { 0x65, 0x00 }, {} } },
        { "three parameters and a formal operand",
            { "MOTOR   ", { { 2, 0x80, "EIN1" }, { 4, 0x08, "WERT" }, { 8, 0x40, "AUS1" } },
                { 0x07, 0x01, 0x65, 0x00 }, {} } },
        // Statements from word 5: U E 1.0 (5), SPB +2 (6) -> 8, L MW 4 (7),
        // T MW 6 (8), SPA -3 (9) -> 6, BE (10).
        { "jumps forward and back with their labels",
            { "SPRUNG  ", {}, { 0xC0, 0x01, 0xFA, 0x02, 0x12, 0x04, 0x13, 0x06, 0x2D, 0xFD, 0x65, 0x00 },
                { { "ZIEL", 6 + 5 }, { "ENDE", 8 + 5 } } } },
    };
    for (const auto& [label, fixture] : cases)
        expectFbRoundTrip(fixture, label);
}

TEST(FbBlocks, UnmatchedLabelEntryKeepsTheLaterNames)
{
    S5Engine engine;
    // L KF +5 takes words 5-6; an entry at 6 + 5 matches no line.
    FbFixture f { "LABELS  ", {}, { 0x30, 0x04, 0x00, 0x05, 0xFA, 0x02, 0x12, 0x04, 0x13, 0x06, 0x65, 0x00 },
        { { "NONE", 6 + 5 }, { "HIER", 9 + 5 } } };
    MemoryProgram program;
    program.put(8, 1, fbImage(f, 1));
    program.put(13, 1, labelImage(f.labels, 1));
    BlockKey key = keyOf(8, 1);
    LineListPtr list = BlockToLines(key, &program, false);
    ASSERT_TRUE(list);
    bool found = false;
    for (const TextLine& line : *list)
        if (line.address == 9)
            found = std::string(line.label, 4) == "HIER";
    EXPECT_TRUE(found) << "the label after the unmatched entry keeps its name";
    MemoryProgram out;
    ASSERT_EQ(LinesToBlock(*list, &out, key), 1);
    EXPECT_EQ(*out.get(13, 1), labelImage({ { "HIER", 9 + 5 } }, 1));
}

TEST(FbBlocks, GeneratedBlocksRoundTrip)
{
    S5Engine engine;
    std::mt19937 random(171217);
    const Param kinds[] = { { 2, 0x80, "" }, { 2, 0x20, "" }, { 8, 0x80, "" }, { 8, 0x40, "" }, { 4, 0x04, "" },
        { 4, 0x08, "" }, { 5, 0, "" }, { 6, 0, "" }, { 7, 0, "" } };
    for (int n = 0; n < 1000; ++n) {
        FbFixture f;
        f.name = "FB" + std::to_string(n);
        f.name.resize(8, ' ');
        const int params = int(random() % 8);
        for (int i = 0; i < params; ++i) {
            Param p = kinds[random() % std::size(kinds)];
            p.name = "P" + std::to_string(100 + i);
            f.params.push_back(p);
        }
        // Networks of plain statements, some of them jumps to a statement of
        // the same network; the network end statement between networks.
        const unsigned first = 5 + 3 * unsigned(params);
        std::vector<uint16_t> words;
        std::vector<std::pair<size_t, size_t>> jumps; // jump index, target index
        const int networks = 1 + int(random() % 3);
        for (int net = 0; net < networks; ++net) {
            const size_t start = words.size();
            const int count = 2 + int(random() % 12);
            for (int i = 0; i < count; ++i)
                words.push_back(plainStatement(random, f.params));
            for (int j = 0; j < 2; ++j) {
                const size_t from = start + random() % size_t(count);
                const size_t to = start + random() % size_t(count);
                if (from != to) {
                    bool used = false;
                    for (const auto& jump : jumps)
                        used = used || jump.first == from || jump.first == to || jump.second == from;
                    if (!used)
                        jumps.push_back({ from, to });
                }
            }
            words.push_back(net + 1 < networks ? 0x10FF : 0x6500);
        }
        std::vector<size_t> targets;
        for (const auto& [from, to] : jumps) {
            const int d = int(to) - int(from);
            words[from] = uint16_t(((random() % 2 ? 0x2D : 0xFA) << 8) | uint8_t(int8_t(d)));
            targets.push_back(to);
        }
        std::sort(targets.begin(), targets.end());
        targets.erase(std::unique(targets.begin(), targets.end()), targets.end());
        for (size_t i = 0; i < targets.size(); ++i)
            f.labels.push_back({ "L" + std::to_string(100 + i), first + unsigned(targets[i]) + 5 });
        for (uint16_t w : words) {
            f.code.push_back(uint8_t(w >> 8));
            f.code.push_back(uint8_t(w));
        }
        expectFbRoundTrip(f, "generated FB " + std::to_string(n));
        if (HasFailure())
            return;
    }
}
