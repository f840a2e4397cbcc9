// MC7 code of real blocks, as published with open disassemblers and the
// sample blocks beside them, lists as the statements those blocks were
// written with; and the sequences around calls list statement by statement
// with the lengths the call recognition walks.

#include "TableFiles.h"

#include <gtest/gtest.h>

namespace tarlon::stl::test {
namespace {

// Both texts must be written with single blanks and no blank at either end, because only the
// disassembler's text goes through squeezed() before the comparison.
struct Known
{
    std::vector<uint8_t> code;
    const char* german;
    const char* international;
};

// Runs of blanks count as one.
std::string squeezed(const std::string& text)
{
    // Drops leading and trailing blanks too, so "U    E 0.1 " becomes "U E 0.1". Tabs are kept as
    // they are.
    std::string out;
    for (char c : text) {
        if (c == ' ' && (out.empty() || out.back() == ' '))
            continue;
        out += c;
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

// Runs every row through each S7 table. A table whose language is "de" must give the German text,
// any other the international one. Failed rows don't stop the loop, and the pack name in the
// message tells which table disagreed.
void listAs(const std::vector<Known>& rows)
{
    for (const TableFile& file : AllTableFiles()) {
        if (file.set != InstructionSet::S7)
            continue;
        LoadedTable loaded = LoadTableFile(file);
        // A table that fails to load ends listAs here, so the tables after it are not tried.
        ASSERT_TRUE(loaded.error.empty()) << loaded.error;
        const bool german = std::string(file.language) == "de";
        for (const Known& row : rows) {
            std::string text;
            uint16_t flags = 0;
            uint32_t cls = 0;
            // The returned length must cover the whole row, so a row holds exactly one statement
            // with nothing behind it.
            EXPECT_EQ(loaded.table.disassemble(row.code, text, flags, cls), int(row.code.size())) << Hex(row.code);
            EXPECT_EQ(squeezed(text), german ? row.german : row.international) << file.pack << ": " << Hex(row.code);
        }
    }
}

// In the two-byte bit forms the low digit of the first byte is the bit number and the second byte
// holds the address: C1 00 is bit 1 of byte 0, hence E 0.1.
TEST(KnownCode, OrganisationBlockOne)
{
    // The code part of a small OB 1: edges, set and reset, a counter.
    listAs({
        { { 0xC1, 0x00 }, "U E 0.1", "A I 0.1" },
        { { 0x49, 0x30, 0x00, 0x00 }, "FP M 0.0", "FP M 0.0" },
        { { 0xD0, 0x80 }, "S A 0.0", "S Q 0.0" },
        { { 0x49, 0xB1, 0x00, 0x00 }, "FN M 0.1", "FN M 0.1" },
        { { 0xF0, 0x80 }, "R A 0.0", "R Q 0.0" },
        { { 0x54, 0x00 }, "ZR Z 0", "CD C 0" },
        { { 0x6C, 0x00 }, "ZV Z 0", "CU C 0" },
        { { 0x4C, 0x00 }, "LC Z 0", "LC C 0" },
        { { 0x53, 0x82 }, "T AW 2", "T QW 2" },
        { { 0x30, 0x03, 0x00, 0x0D }, "L 13", "L 13" },
        { { 0x4B, 0x80 }, "T AB 0", "T QB 0" },
        { { 0x65, 0x00 }, "BE", "BE" },
    });
}

// Addresses above 255 need the longer forms: 09 37 03 6E carries 0x036E = 878 and bit 7, hence M
// 878.7. Offsets behind an address register count bits: 0x0070 = 112 = 14 * 8, hence P# 14.0.
TEST(KnownCode, StatementsOfSampleFunctionsAndFunctionBlocks)
{
    // Some constants worked out: 0x00402324 is 4203300 ms, or 01:10:03.300; 0x20BD is 8381 days
    // after 1990-01-01, or 2012-12-12; S5 time 0x2600 is 600 units of one second, or 10M.
    listAs({
        { { 0x09, 0x37, 0x03, 0x6E }, "S M 878.7", "S M 878.7" },
        { { 0xFB, 0xEC, 0x01, 0x01 }, "SE T 257", "SD T 257" },
        { { 0xFB, 0xE0, 0x01, 0x00 }, "U T 256", "A T 256" },
        { { 0xA5, 0xD1 }, "UN M 209.5", "AN M 209.5" },
        { { 0xB5, 0xD1 }, "R M 209.5", "R M 209.5" },
        { { 0x13, 0xD0 }, "T MW 208", "T MW 208" },
        { { 0x09, 0x41, 0x00, 0x00 }, "S DBX 0.1", "S DBX 0.1" },
        { { 0x09, 0xC3, 0x00, 0x07 }, "R DBX 7.3", "R DBX 7.3" },
        { { 0x41, 0x60, 0x00, 0x00 }, "= L 0.0", "= L 0.0" },
        { { 0x7E, 0x66, 0x00, 0x01 }, "T LW 1", "T LW 1" },
        { { 0x7E, 0x42, 0x00, 0x02 }, "L DBW 2", "L DBW 2" },
        { { 0x7E, 0x67, 0x00, 0x01 }, "T LD 1", "T LD 1" },
        { { 0xBE, 0x5E, 0x00, 0x70 }, "T DIW [AR2,P# 14.0]", "T DIW [AR2,P# 14.0]" },
        { { 0x79, 0x58, 0x00, 0x00 }, "U DIX [AR2,P# 0.0]", "A DIX [AR2,P# 0.0]" },
        { { 0x79, 0xDA, 0x00, 0x10 }, "= DIX [AR2,P# 2.0]", "= DIX [AR2,P# 2.0]" },
        { { 0x59, 0x31, 0x00, 0x04 }, "= E [MD 4]", "= I [MD 4]" },
        { { 0xFB, 0x38, 0x00, 0xDA }, "AUF DB [MW 218]", "OPN DB [MW 218]" },
        { { 0xFF, 0xF8, 0x00, 0x1B }, "SPB +27", "JC +27" },
        { { 0x38, 0x03, 0x00, 0x00, 0x01, 0x90 }, "L L#+400", "L L#+400" },
        { { 0x38, 0x04, 0x83, 0x00, 0x00, 0x00 }, "L P#M 0.0", "L P#M 0.0" },
        { { 0x38, 0x04, 0x85, 0x00, 0x00, 0x80 }, "L P#DIX 16.0", "L P#DIX 16.0" },
        { { 0x38, 0x0B, 0x00, 0x40, 0x23, 0x24 }, "L TOD#01:10:03.300", "L TOD#01:10:03.300" },
        { { 0x30, 0x0A, 0x20, 0xBD }, "L D#2012-12-12", "L D#2012-12-12" },
        { { 0x30, 0x0C, 0x00, 0x10 }, "L S5T#100MS", "L S5T#100MS" },
        { { 0x30, 0x0C, 0x01, 0x00 }, "L S5T#1S", "L S5T#1S" },
        { { 0x30, 0x0C, 0x26, 0x00 }, "L S5T#10M", "L S5T#10M" },
        { { 0xFB, 0xC2, 0x00, 0x04 }, "L W[DID 4]", "L W[DID 4]" },
        { { 0xFB, 0xD0, 0x00, 0x02, 0x70, 0x0B, 0x00, 0x02 }, "UC [DID 2]", "UC [DID 2]" },
        { { 0xFB, 0x70, 0x01, 0xF6, 0x70, 0x0B, 0x00, 0x02 }, "UC FC 502", "UC FC 502" },
    });
}

// Only the lengths are compared here, not the texts; the text appears just in the failure message.
TEST(KnownCode, CallSequencesListStatementByStatement)
{
    // A call of FC 96 with one parameter, and of SFC 64 with one: the
    // parameter pointer behind the call is no statement; the call
    // recognition passes over it by the length in the call's jump.
    struct Sequence
    {
        // The bytes of the whole sequence, statements and parameter pointers together.
        std::vector<uint8_t> code;
        std::vector<int> lengths; // 0: a 4-byte parameter pointer
    };
    // The jump distance counts words from the jump itself: in 70 0B 00 04 the 4 words are the 4
    // bytes of the jump and the 4 of one pointer. The lengths of the first sequence add up to 2 +
    // 4 + 4 + 4 + 6 + 4 + 2 = 26 bytes.
    const Sequence sequences[] = {
        { { 0x10, 0x01, 0x41, 0x60, 0x00, 0x00, 0x30, 0x03, 0x00, 0x01, 0x7E, 0x66, 0x00, 0x01, 0x3D, 0x60, 0x70, 0x0B,
              0x00, 0x04, 0x87, 0x00, 0x00, 0x08, 0x10, 0x02 },
            { 2, 4, 4, 4, 6, 0, 2 } },
        { { 0x10, 0x07, 0x41, 0x60, 0x00, 0x04, 0xFB, 0x74, 0x00, 0x40, 0x70, 0x0B, 0x00, 0x04, 0x87, 0x00, 0x00, 0x00,
              0x10, 0x08 },
            { 2, 4, 8, 0, 2 } },
    };
    for (const TableFile& file : AllTableFiles()) {
        if (file.set != InstructionSet::S7)
            continue;
        LoadedTable loaded = LoadTableFile(file);
        ASSERT_TRUE(loaded.error.empty()) << loaded.error;
        for (const Sequence& s : sequences) {
            size_t at = 0;
            for (int expected : s.lengths) {
                // Zero can stand for the pointer because no statement has that length; the
                // disassembler returns 0 when nothing matches.
                if (expected == 0) {
                    at += 4;
                    continue;
                }
                std::string text;
                uint16_t flags = 0;
                uint32_t cls = 0;
                // The disassembler gets all the remaining bytes, so it has to find the end of the
                // statement by itself.
                EXPECT_EQ(loaded.table.disassemble(std::span<const uint8_t>(s.code).subspan(at), text, flags, cls),
                    expected)
                    << file.pack << " at byte " << at << " '" << text << "'";
                // Stepping by the expected length, not the returned one, keeps one wrong statement
                // from putting the later ones out of step.
                at += size_t(expected);
            }
            // Checks the row itself: lengths that leave bytes over would mean part of the sequence
            // was never tried.
            EXPECT_EQ(at, s.code.size());
        }
    }
}

} // namespace
} // namespace tarlon::stl::test
