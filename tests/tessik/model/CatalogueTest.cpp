/*
 * Pins the contents of the hardware catalogue table and the answers of the functions that search
 * it by hardware code, order number or slot codes. Table rows are addressed by index, and some
 * lookups are compared with the addresses of those rows. Inserting or moving a row can therefore
 * break these tests even when no module's data has changed.
 */
#include "tessik/model/Catalogue.h"

#include <gtest/gtest.h>

#include <set>

namespace tarlon::tessik {
namespace {

TEST(Catalogue, TableHasItsFilledRowsThenZeroRows)
{
    const auto rows = sHWKatZQ();
    ASSERT_EQ(rows.size(), HWKatRowCount);
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        const HWKatZQ& r = rows[i];
        if (i >= HWKatFilledRows) {
            EXPECT_EQ(r.ulHWCode, 0u);
            EXPECT_TRUE(r.ucName.empty() && r.ucSerNum.empty() && r.ucVerzeichnis.empty());
            continue;
        }
        EXPECT_NE(r.ulHWCode, 0u);
        EXPECT_FALSE(r.ucName.empty() || r.ucSerNum.empty());
        EXPECT_LE(r.ucName.size(), 79u);
        EXPECT_LE(r.ucSerNum.size(), 19u);
        EXPECT_EQ(r.ucVerzeichnis.size(), 8u);
        // Every module has its description in each language, in that language.
        EXPECT_FALSE(r.ucGerBeschreibung.empty() || r.ucEngBeschreibung.empty() || r.ucFraBeschreibung.empty());
        EXPECT_NE(r.ucGerBeschreibung, r.ucEngBeschreibung);
        EXPECT_NE(r.ucEngBeschreibung, r.ucFraBeschreibung);
        EXPECT_LE(r.ucGerBeschreibung.size(), 255u);
        // Unsupported rows never count as CPUs; only CPUs carry an identification.
        if (r.ulTyp & HwTypeUnsupported) {
            // The mask leaves only the kind bits. Comparing the whole ulTyp would pass for
            // unsupported rows of the CPU kind too, because their unsupported bit makes the values
            // differ.
            EXPECT_NE(r.ulTyp & HwTypeKindMask, uint32_t(HwTypeCpu));
        }
        // Checked in one direction only: a CPU row may leave ulCPUKennung at 0.
        if (r.ulCPUKennung != 0) {
            EXPECT_TRUE(r.ulTyp & HwTypeCpu);
        }
    }
}

TEST(Catalogue, FoldersAndDataIdsByRow)
{
    const auto rows = sHWKatZQ();
    struct Case { size_t row; std::string_view folder; uint32_t id; };
    // Rows 147 and 148 pin the place where one folder ends and another begins. Row 213 lies
    // between 209 and 277 but has a different folder, so the folder does not follow from a range
    // of rows.
    for (const Case& c : {Case{0, "S7HK30AX", 0x1B181}, Case{147, "S7HK30AX", 0x1B181}, Case{148, "S7HSS30X", 0x1B057},
                          Case{209, "S7HK32BX", 0x1B187}, Case{277, "S7HK32BX", 0x1B187}, Case{213, "S7HK32AX", 0x1B185},
                          Case{151, "S7HK31AX", 0x1B07D}, Case{374, "S7HK31AX", 0x1B07D},
                          // DI32xDC24V and DO32xDC24V live where real projects keep them.
                          Case{224, "S7HK32AX", 0x1B185}, Case{237, "S7HK32BX", 0x1B187}}) {
        EXPECT_EQ(rows[c.row].ucVerzeichnis, c.folder) << c.row;
        EXPECT_EQ(rows[c.row].ulDataID, c.id) << c.row;
    }
}

TEST(Catalogue, LookupsAndTheirStandbys)
{
    // Zero rows carry code 0, yet a search for 0 must not return one: name and order number fall
    // back to standby texts, description and folder to empty text, and the row pointer to null.
    EXPECT_EQ(HWKatGetName(0), "Hardware-Katalog");
    EXPECT_EQ(HWKatGetSerNum(0), "6ES7 ??? - ????? - ????");
    EXPECT_EQ(HWKatGetBeschreibung(0, 1), "");
    EXPECT_EQ(HWKatGetVerzeichnis(0), "");
    EXPECT_EQ(HWKatGetName(0x12345678), "Hardware-Katalog");
    EXPECT_EQ(HWKatGetTyp(0x12345678), 0u);
    EXPECT_EQ(HWKatGetHWKat(0), nullptr);

    // Language numbers other than 1 and 2 give German.
    EXPECT_EQ(HWKatGetBeschreibung(0x00141003, 7), HWKatGetBeschreibung(0x00141003, 0));
    // Special characters are single Latin-1 bytes, such as \xDF for the German sharp s, so these
    // texts are not UTF-8.
    EXPECT_EQ(HWKatGetBeschreibung(0x00141003, 0),
              "Arbeitsspeicher 6KB; 0,6ms/kAW; DI10/DO6 integriert; MPI-Anschlu\xDF" "; einzeiliger Aufbau bis 8 Baugruppen");
    EXPECT_EQ(HWKatGetBeschreibung(0x00141003, 1),
              "6 KB work memory; 0.6 ms/kAW; DI10/DO6 integrated; MPI connection; single-tier configuration up to 8 modules");
    EXPECT_EQ(HWKatGetBeschreibung(0x00141032, 2),
              "Ch\xE2" "ssis universel, 18 emplacements, ne peut \xEA" "tre utilis\xE9" " avec modules d'alimentation redondants");

    // A code in several rows is found in its first.
    EXPECT_EQ(HWKatGetName(0x001413E5), "IF 964-DP");
    // Compares addresses, so the lookup has to return a pointer into the table itself and not into
    // a copy.
    EXPECT_EQ(HWKatGetHWKat(0x001413E5), &sHWKatZQ()[357]);
    EXPECT_EQ(HWKatGetHWKat(0x00141089), &sHWKatZQ()[210]);

    struct Kind { uint32_t code; int cpu; int rack; int known; };
    for (const Kind& k : {Kind{0x001412F0, 0, 0, 0}, Kind{0x00141003, 1, 0, 1}, Kind{0, 0, 0, 0},
                          Kind{0x00141086, 0, 0, 0}, Kind{0x0014130D, 1, 0, 1}, Kind{0x0014109E, 0, 1, 1}}) {
        EXPECT_EQ(IsCPU(k.code), k.cpu) << std::hex << k.code;
        EXPECT_EQ(IsRACK(k.code), k.rack) << std::hex << k.code;
        EXPECT_EQ(IsHWCodeKnown(k.code), k.known) << std::hex << k.code;
    }
}

TEST(Catalogue, CodeByOrderNumberPrefix)
{
    struct Case { std::string_view order; uint32_t code; };
    // Trailing blanks do not disturb the match. An empty order number must give 0, although an
    // empty text is formally a prefix of every row's number.
    for (const Case& c : {Case{"6ES7 315-2AF03-0AB0", 0x00141383}, Case{"6ES7 315-2AF03-0AB0   ", 0x00141383},
                          Case{"6ES7 999-9ZZ99-0AB0", 0}, Case{"6ES7 621-1AD00-0AE3", 0x001411B1}, Case{"", 0}})
        EXPECT_EQ(HWKatGetHWCode(c.order), c.code) << c.order;
}

TEST(Catalogue, CpuOfTheSlotCodes)
{
    // Slots not listed are 0, meaning empty. Index 2 holds the only CPU code, so clearing it below
    // leaves a power supply and an input module, which must not match.
    std::array<uint32_t, StationSlots> codes{0, 0x00141000, 0x00141005, 0x00141009};
    EXPECT_EQ(HWKatGetCPU(codes, HwTypeCpu), &sHWKatZQ()[164]);
    codes[2] = 0;
    EXPECT_EQ(HWKatGetCPU(codes, HwTypeCpu), nullptr);
    // Folder rows of the CPU kind are unsupported and never match.
    codes[2] = 0x00141086;
    EXPECT_EQ(HWKatGetCPU(codes, HwTypeCpu), nullptr);
}

} // namespace
} // namespace tarlon::tessik
