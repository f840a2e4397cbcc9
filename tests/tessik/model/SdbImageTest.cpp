#include "tessik/model/SdbImage.h"

#include "platform/ByteOrder.h"

#include <gtest/gtest.h>

namespace tarlon::tessik {
namespace {

using Codes = std::array<uint32_t, StationSlots>;
using EaTable = std::array<std::array<HWEADef, 2>, StationSlots>;

constexpr SdbForm BothForms[] = {SdbForm::File, SdbForm::Plc};

Codes decodeSlots(std::span<const uint8_t> image, SdbForm form)
{
    Codes codes{};
    for (size_t i = 0; i < StationSlots; ++i)
        codes[i] = HWSDBGetRackHWCode(image, uint8_t(i + 1), 0, form);
    return codes;
}

// Every block the CPU's masks name, changed in its last byte.
TessikCPU changedInItsBlocks(const HWKatZQ& row)
{
    TessikCPU cpu = sTessikCPUDefault();
    for (const CpuBlock& b : TessikCpuBlocks) {
        if ((row.ulDefaultSDB0 | row.ulSDB0) & b.maskBit())
            cpu.block(b).back() ^= 0x01;
    }
    return cpu;
}

TEST(SdbImage, EveryCpuStationComesBackInBothForms)
{
    int cpus = 0;
    for (const HWKatZQ& row : sHWKatZQ()) {
        if ((row.ulTyp & HwTypeKindMask) != HwTypeCpu)
            continue;
        ++cpus;
        const bool s7400 = (row.ulCPUKennung & 0xFF) == 0x41;
        // Slot 18 exists only in the S7-400 racks; it must survive.
        const Codes station = s7400 ? Codes{0x0014103A, row.ulHWCode, 0, 0, 0x00141041, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00141045}
                                    : Codes{0x00141000, row.ulHWCode, 0, 0x00141009, 0x00141010};
        const TessikCPU cpu = changedInItsBlocks(row);
        for (SdbForm form : BothForms) {
            SCOPED_TRACE(testing::Message() << row.ucName << (form == SdbForm::Plc ? " PLC" : " file"));
            const std::vector<uint8_t> image = HWSDB0Define(cpu, station, form);
            ASSERT_FALSE(image.empty());
            EXPECT_EQ(SdbNumber(image, form), 0);
            EXPECT_EQ(decodeSlots(image, form), station);
            TessikCPU back = sTessikCPUDefault();
            const SdbResult r = HWSDBGetCPUInfo(image, back, form);
            ASSERT_TRUE(r.ok());
            EXPECT_EQ(back, cpu);
        }
    }
    EXPECT_GT(cpus, 90);
}

TEST(SdbImage, LayoutOfAShortStation)
{
    // CPU 314: the MPI block always, optional blocks only where they differ.
    const Codes station{0x00141000, 0x00141005};
    TessikCPU cpu = sTessikCPUDefault();
    const std::vector<uint8_t> unchanged = HWSDB0Define(cpu, station, SdbForm::Plc);
    // 28 bytes of blocks, PS + 3 CPU entries = 4 entries, count word 3.
    ASSERT_EQ(unchanged.size(), 28u + 38 + 4 * 12 + 74);
    EXPECT_EQ(loadBe16(&unchanged[34]), 28u);
    EXPECT_EQ(unchanged[37], 3); // the MPI block's code
    EXPECT_EQ(loadBe16(&unchanged[36 + 28]), 3u);
    EXPECT_EQ(unchanged[38 + 28 + 6], 1); // slot index 0 is slot 1
    const uint8_t* trailer = &unchanged[unchanged.size() - 74];
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(trailer + 38), 24), "STEP 7                  ");
    EXPECT_EQ(trailer[66], 0x31);
    EXPECT_EQ(trailer[70], 0x01);

    cpu.setBe16(cpu::ZyklusMax, 300);
    const std::vector<uint8_t> changed = HWSDB0Define(cpu, station, SdbForm::File);
    ASSERT_EQ(changed.size(), 80u + 28 + 10 + 4 * 12);
    EXPECT_EQ(loadLe32(&changed[8]), changed.size());
    EXPECT_EQ(loadLe32(&changed[12]), 38u);
    EXPECT_EQ(loadLe32(&changed[20]), 4u * 12 + 6);
    EXPECT_EQ(loadLe32(&changed[70]), 0x01454131u);

    EXPECT_TRUE(HWSDB0Define(cpu, Codes{0x00141000}, SdbForm::Plc).empty());
}

TEST(SdbImage, Sdb2CarriesTheCpuBlocks)
{
    const Codes station{0x00141000, 0x00141383};
    TessikCPU cpu = sTessikCPUDefault();
    cpu.setBe16(cpu::ZyklusMax, 500);
    std::vector<uint8_t> image = HWSDB0Define(cpu, station, SdbForm::Plc);
    storeBe16(&image[6], 2);
    TessikCPU back = sTessikCPUDefault();
    ASSERT_TRUE(HWSDBGetCPUInfo(image, back, SdbForm::Plc).ok());
    EXPECT_EQ(back.be16(cpu::ZyklusMax), 500);
    // SDB 2 holds no rack: no slot codes from it.
    EXPECT_EQ(HWSDBGetRackHWCode(image, 2, 0, SdbForm::Plc), 0u);
}

HWEADef definition(uint16_t start, uint8_t slot, uint16_t length, bool output)
{
    HWEADef d;
    storeBe16(&d.bytes[0], start);
    storeLe16(&d.bytes[2], HWEADef::SetMarker);
    d.bytes[4] = uint8_t(slot | 0x20);
    storeBe16(&d.bytes[5], length);
    d.bytes[7] = output ? 0x80 : 0x00;
    storeLe16(&d.bytes[8], 0x9FC2);
    return d;
}

TEST(SdbImage, IoDefinitionsComeBackUpToSlot18)
{
    EaTable table{};
    table[3][0] = definition(0, 4, 2, false);
    table[4][1] = definition(4, 5, 2, true);
    table[17][0] = definition(60, 18, 4, false);
    const std::vector<uint8_t> image = HWSDB1Define(table);
    EaTable back{};
    const SdbResult r = HWSDBGetEAInfo(image, back, SdbForm::File);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(*r, 3);
    EXPECT_EQ(back, table);
    EXPECT_EQ(HWSDBGetEAInfo(std::vector<uint8_t>(HWSDB1Define(EaTable{})), back, SdbForm::File).ok(), true);
}

// Damaged images: a clear fault, nothing read past the image, the record
// as it was. Each row damages a good image of CPU 315-2 DP.
TEST(SdbImage, DamagedImagesAreRefused)
{
    const Codes station{0x00141000, 0x00141383, 0, 0x00141009};
    TessikCPU changed = sTessikCPUDefault();
    changed.setBe16(cpu::ZyklusMax, 400);
    const std::vector<uint8_t> good = HWSDB0Define(changed, station, SdbForm::Plc);
    struct Case
    {
        const char* name;
        void (*damage)(std::vector<uint8_t>&);
        SdbFault fault;
    };
    const Case cases[] = {
        {"cut inside the header", [](std::vector<uint8_t>& i) { i.resize(20); }, SdbFault::TooShort},
        {"zero-length block", [](std::vector<uint8_t>& i) { i[36] = 0; }, SdbFault::ZeroLengthBlock},
        {"block longer than the blocks", [](std::vector<uint8_t>& i) { i[36] = 0xFF; }, SdbFault::BlockPastEnd},
        {"block length past the image", [](std::vector<uint8_t>& i) { storeBe16(&i[34], 0xFFF0); }, SdbFault::BlocksPastEnd},
        {"another block number", [](std::vector<uint8_t>& i) { storeBe16(&i[6], 7); }, SdbFault::WrongBlock},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> image = good;
        c.damage(image);
        TessikCPU cpu = sTessikCPUDefault();
        const SdbResult r = HWSDBGetCPUInfo(image, cpu, SdbForm::Plc);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.message(), c.fault);
        EXPECT_EQ(cpu, sTessikCPUDefault());
        for (uint8_t slot = 0; slot <= 20; ++slot)
            (void)HWSDBGetRackHWCode(image, slot, 0, SdbForm::Plc);
    }

    // A rack count that lies finds nothing rather than reading on.
    std::vector<uint8_t> lying = good;
    storeBe16(&lying[36 + loadBe16(&lying[34])], 0xFFFF);
    EXPECT_EQ(HWSDBGetRackHWCode(lying, 2, 0, SdbForm::Plc), 0u);
    lying = good;
    storeBe16(&lying[36 + loadBe16(&lying[34])], 30);
    EXPECT_EQ(HWSDBGetRackHWCode(lying, 4, 0, SdbForm::Plc), 0x00141009u);

    // File form whose CPU length points far beyond the image.
    std::vector<uint8_t> file = HWSDB0Define(changed, station, SdbForm::File);
    storeLe32(&file[12], 0x7FFFFFF0);
    EXPECT_EQ(HWSDBGetRackHWCode(file, 2, 0, SdbForm::File), 0u);
    TessikCPU cpu = sTessikCPUDefault();
    EXPECT_EQ(HWSDBGetCPUInfo(file, cpu, SdbForm::File).message(), SdbFault::BlocksPastEnd);
}

TEST(SdbImage, DamagedIoEntries)
{
    EaTable table{};
    table[0][0] = definition(0, 1, 2, false);
    table[1][0] = definition(8, 2, 2, false);
    std::vector<uint8_t> image = HWSDB1Define(table);
    // An entry for a slot number past 18 is passed over, not written
    // outside the table.
    image[38 + 10 + 4] = 0x20 | 19;
    EaTable back{};
    const SdbResult r = HWSDBGetEAInfo(image, back, SdbForm::File);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(*r, 1);
    EXPECT_EQ(back[0][0], table[0][0]);

    // Entries counted past the image end.
    storeLe32(&image[12], 500);
    back = EaTable{};
    EXPECT_EQ(HWSDBGetEAInfo(image, back, SdbForm::File).message(), SdbFault::EntriesPastEnd);
    EXPECT_EQ(back, EaTable{});
}

TEST(SdbImage, BcdBytes)
{
    struct Case { uint8_t bcd; uint8_t value; };
    for (const Case& c : {Case{0x00, 0}, Case{0x59, 59}, Case{0x99, 99}, Case{0xA0, 100}, Case{0xA5, 105}})
    {
        EXPECT_EQ(BCDtoDez(c.bcd), c.value) << int(c.bcd);
        EXPECT_EQ(DeztoBCD(c.value), c.bcd) << int(c.value);
    }
    EXPECT_EQ(BCDtoDez(0x1A), 20);
}

} // namespace
} // namespace tarlon::tessik
