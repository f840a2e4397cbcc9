#include "tessik/model/SdbImage.h"

#include "platform/ByteOrder.h"

#include "support/RealStations.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace tarlon::tessik {
namespace {

namespace fs = std::filesystem;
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

// SDB 1 of the ranges alone, on the S7-300 rail.
std::vector<uint8_t> sdb1Of(const EaTable& table)
{
    return HWSDB1Define(table, Codes{}, 0x14109E, 0);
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
    const std::vector<uint8_t> image = sdb1Of(table);
    EaTable back{};
    const SdbResult r = HWSDBGetEAInfo(image, back, SdbForm::File);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(*r, 3);
    EXPECT_EQ(back, table);
    EXPECT_EQ(HWSDBGetEAInfo(sdb1Of(EaTable{}), back, SdbForm::File).ok(), true);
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
    std::vector<uint8_t> image = sdb1Of(table);
    // An entry for a slot number past 18 is passed over, not written
    // outside the table.
    image[104 + 10 + 4] = 0x20 | 19;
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

// What real projects hold: the block number of a ".PG" header is 16-bit
// low byte first at bytes 4-5, whatever byte 0 holds (SDB 2000 had read as
// 208 and SDB 999 as 231).
TEST(SdbImage, RealHeadersNumberTheirBlocksLowByteFirst)
{
    struct Case { std::vector<uint8_t> head; int number; };
    const Case cases[] = {
        {{0x07, 0x00, 0x0B, 0x00, 0xD0, 0x07, 0x02, 0x03}, 2000},
        {{0x12, 0x00, 0x0B, 0x00, 0xE7, 0x03, 0x02, 0x03}, 999},
        {{0x0D, 0x00, 0x0B, 0x00, 0x01, 0x00, 0x02, 0x03}, 1},
        {{0x10, 0x00, 0x0B, 0x00, 0x00, 0x00, 0x02, 0x03}, 0},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> image = c.head;
        image.resize(80, 0);
        EXPECT_EQ(SdbNumber(image, SdbForm::File), c.number);
    }
    const Codes station{0x00141000, 0x00141383};
    EXPECT_EQ(SdbNumber(HWSDB0Define(sTessikCPUDefault(), station, SdbForm::File), SdbForm::File), 0);
    EaTable table{};
    table[3][0] = definition(0, 4, 2, false);
    EXPECT_EQ(SdbNumber(sdb1Of(table), SdbForm::File), 1);
}

// SDB 0's rack part begins with STEP 7's 26-byte station entry: read in
// steps of 12 from its start, its second half had given a module
// 0x00140001 in slot 8.
TEST(SdbImage, RealSdb0BeginsItsRackPartWithTheStationEntry)
{
    using namespace real;
    for (const bool lowHalf : {false, true}) {
        SCOPED_TRACE(lowHalf ? "codes in their low half" : "whole codes");
        const Bytes image = sdb0(cpuBlocks(3), S7300, joined({rackEntry(0x4D, 1, Ps307, 0, lowHalf), cpuEntries(2, Cpu315, lowHalf)}),
            0x03465231);
        const std::vector<uint8_t> station(image.begin() + 80 + 36, image.begin() + 80 + 36 + 26);
        EXPECT_EQ(station, (std::vector<uint8_t>{0x0C, 0x45, 0x41, 0x53, 0xFF, 0xFF, 0xFF, 0xFF, 0x99, 0x10, 0x14, 0x00,
                               0x00, 0x00, 0x00, 0x0E, 0x01, 0x00, 0x08, 0x00, 0x5C, 0xB2, 0x01, 0x00, 0x42, 0x00}));
        const SdbResult checked = CheckSdb0(image);
        ASSERT_TRUE(checked.ok());
        EXPECT_EQ(*checked, 4);
        EXPECT_EQ(decodeSlots(image, SdbForm::File), (Codes{Ps307, Cpu315}));
        EXPECT_EQ(HWSDBGetRackHWCode(image, 0, 0, SdbForm::File), S7300) << "the station entry";
        TessikCPU cpu = sTessikCPUDefault();
        ASSERT_TRUE(HWSDBGetCPUInfo(image, cpu, SdbForm::File).ok());
        EXPECT_EQ(cpu.bytes[cpu::MpiStationsnummer], 3);
    }
}

// SDB 1's I/O entries lie behind its 26-byte preamble from byte 104, 10
// bytes each with the marker 28 20: none had been found in a real SDB 1.
TEST(SdbImage, RealSdb1HoldsItsIoEntriesFromByte104)
{
    using namespace real;
    const Bytes io = joined({ioEntry(8, 6, 2, false, 0x9FC2), ioEntry(12, 7, 2, false, 0x9FC2),
        ioEntry(256, 4, 16, false, 0x15C5), ioEntry(16, 8, 2, true, 0xAFD0), ioEntry(20, 9, 2, true, 0xAFD0),
        ioEntry(272, 5, 8, true, 0x25A8)});
    const Bytes image = sdb1(io, joined({rackEntry(0x52, 0, Rail), rackEntry(0x156, 0, 0), rackEntry(0x4D, 4, Ai8)}), 0);
    EaTable table{};
    const SdbResult r = HWSDBGetEAInfo(image, table, SdbForm::File);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(*r, 6);
    struct Range { size_t slot; bool output; uint16_t start; uint16_t length; };
    for (const Range& e : {Range{6, false, 8, 2}, Range{7, false, 12, 2}, Range{4, false, 256, 16}, Range{8, true, 16, 2},
             Range{9, true, 20, 2}, Range{5, true, 272, 8}}) {
        const HWEADef& d = table[e.slot - 1][e.output ? 1 : 0];
        EXPECT_TRUE(d.isSet()) << e.slot;
        EXPECT_EQ(d.wAnfAdr(), e.start) << e.slot;
        EXPECT_EQ(d.wAnzEA(), e.length) << e.slot;
    }
    EXPECT_EQ(HWSDBGetRackHWCode(image, 4, 0, SdbForm::File), Ai8) << "the rack entries behind them";
}

// SDB 0 built for a station read from a real project agrees with the SDB 0
// it was read from where the station is the same: header, station entry,
// blocks, the modules SDB 0 lists and no others, length. (It had lacked the
// station entry, listed every module and come out 188 bytes for 214.)
TEST(SdbImage, Sdb0BuiltOnTheRealOneAgreesWhereTheStationIsTheSame)
{
    using namespace real;
    const Bytes base = sdb0(cpuBlocks(3), S7300, joined({rackEntry(0x4D, 1, Ps307), cpuEntries(2, Cpu315)}), 0x03465231);
    TessikCPU cpu = sTessikCPUDefault();
    ASSERT_TRUE(HWSDBGetCPUInfo(base, cpu, SdbForm::File).ok());
    const Codes station{Ps307, Cpu315, 0, Ai8, Ao4, Di16, Di16Real, Do16, Do16};
    EXPECT_EQ(HWSDB0Define(cpu, station, SdbForm::File, base), base);
    EXPECT_NE(HWSDB0Define(cpu, station, SdbForm::File).size(), base.size()) << "without its base";

    struct Change
    {
        const char* name;
        void (*apply)(TessikCPU&, Codes&);
        long length; // against the base
        uint8_t count;
    };
    const Change changes[] = {
        {"another MPI address", [](TessikCPU& c, Codes&) { c.bytes[cpu::MpiStationsnummer] = 7; }, 0, 4},
        {"another power supply", [](TessikCPU&, Codes& k) { k[0] = 0x141000; }, 0, 4},
        {"no power supply", [](TessikCPU&, Codes& k) { k[0] = 0; }, -12, 3},
        {"a module more", [](TessikCPU&, Codes& k) { k[9] = Di16; }, 0, 4},
        {"another CPU", [](TessikCPU&, Codes& k) { k[1] = 0x141380; }, 0, 4},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        TessikCPU changed = cpu;
        Codes codes = station;
        c.apply(changed, codes);
        const std::vector<uint8_t> built = HWSDB0Define(changed, codes, SdbForm::File, base);
        ASSERT_EQ(long(built.size()), long(base.size()) + c.length);
        EXPECT_TRUE(std::equal(base.begin(), base.begin() + 8, built.begin())) << "the header as read";
        EXPECT_TRUE(std::equal(base.begin() + 24, base.begin() + 70, built.begin() + 24));
        EXPECT_EQ(loadLe32(&built[8]), built.size());
        EXPECT_EQ(loadLe32(&built[20]), loadLe32(&base[20]) + c.length);
        EXPECT_EQ(built[78 + 36 + 1], c.count);
        ASSERT_TRUE(CheckSdb0(built).ok());
        EXPECT_EQ(decodeSlots(built, SdbForm::File)[0], codes[0]);
        EXPECT_EQ(decodeSlots(built, SdbForm::File)[1], codes[1]);
        EXPECT_EQ(decodeSlots(built, SdbForm::File)[9], 0u) << "modules SDB 0 does not list stay out";
        TessikCPU back = sTessikCPUDefault();
        ASSERT_TRUE(HWSDBGetCPUInfo(built, back, SdbForm::File).ok());
        EXPECT_EQ(back.bytes[cpu::MpiStationsnummer], changed.bytes[cpu::MpiStationsnummer]);
    }
    TessikCPU other = cpu;
    Codes cpu314 = station;
    cpu314[1] = 0x141380;
    EXPECT_EQ(loadLe32(&HWSDB0Define(other, cpu314, SdbForm::File, base)[70]), HWKatGetHWKat(0x141380)->ulCPUKennung);
    Codes none = station;
    none[1] = 0;
    EXPECT_TRUE(HWSDB0Define(cpu, none, SdbForm::File, base).empty()) << "no CPU, no SDB 0";
    // A base that does not hold together is passed over.
    Bytes cut = base;
    cut.resize(100);
    EXPECT_EQ(HWSDB0Define(cpu, station, SdbForm::File, cut), HWSDB0Define(cpu, station, SdbForm::File));
}

// This program's own SDB 0 lists every module of the station: a module
// added to a station read from such a project gets its entries in slot
// order, as in an SDB 0 built anew (it was left out, and Tarlon found no
// module in the slot).
TEST(SdbImage, Sdb0OfThisProgramListsAModuleAdded)
{
    const Codes read{0x141001, 0x141380};
    const std::vector<uint8_t> base = HWSDB0Define(sTessikCPUDefault(), read, SdbForm::File);
    for (const Codes& now : {Codes{0x141001, 0x141380, 0, 0x141009}, Codes{0, 0x141380, 0x141009}, read}) {
        const std::vector<uint8_t> built = HWSDB0Define(sTessikCPUDefault(), now, SdbForm::File, base);
        EXPECT_EQ(built, HWSDB0Define(sTessikCPUDefault(), now, SdbForm::File));
        EXPECT_EQ(decodeSlots(built, SdbForm::File), now);
    }
}

// SDB 1 as STEP 7 stores it: the 26-byte preamble, the I/O entries from
// byte 104 (the CPU's, then the inputs, then the outputs, each by first
// address), and the rack entries of every module behind them. It had been
// written with its entries from byte 38 and no rack entries.
TEST(SdbImage, Sdb1IsWrittenAsRealFilesHaveIt)
{
    using namespace real;
    const Codes codes{Ps307, Cpu315, 0, Di16, Do16, Ai8};
    const Bytes cpu = ioEntry(0x7FFF, 2, 0, false, 0x00C0);
    const Bytes inputs = joined({ioEntry(0, 4, 2, false, 0x9FC2), ioEntry(256, 6, 16, false, 0x15C5)});
    const Bytes outputs = ioEntry(4, 5, 2, true, 0xAFD0);
    EaTable table{};
    const auto set = [&](const Bytes& entries, size_t n) {
        HWEADef d;
        std::copy_n(entries.begin() + std::ptrdiff_t(10 * n), 10, d.bytes.begin());
        table[(d.ucSlot() & ~0x20) - 1][(d.ucFlags() & 0x80) ? 1 : 0] = d;
    };
    set(outputs, 0);
    set(inputs, 1);
    set(inputs, 0);
    set(cpu, 0);
    const Bytes expected = sdb1(joined({cpu, inputs, outputs}),
        joined({rackEntry(0x52, 0, Rail), rackEntry(0x156, 0, 0), rackEntry(0x4D, 1, Ps307), rackEntry(0x4D, 2, Cpu315),
            rackEntry(0x4D, 4, Di16), rackEntry(0x4D, 5, Do16), rackEntry(0x4D, 6, Ai8)}),
        0x03465231);
    const std::vector<uint8_t> built = HWSDB1Define(table, codes, Rail, 0x03465231);
    ASSERT_EQ(built.size(), expected.size());
    EXPECT_TRUE(std::equal(built.begin() + 78, built.end(), expected.begin() + 78)) << "preamble and entries";
    for (size_t at : {4u, 8u, 12u, 20u, 70u})
        EXPECT_EQ(loadLe32(&built[at]), loadLe32(&expected[at])) << at;
    EaTable back{};
    ASSERT_TRUE(HWSDBGetEAInfo(built, back, SdbForm::File));
    EXPECT_EQ(back, table);
    EXPECT_EQ(decodeSlots(built, SdbForm::File), codes);
    // Without I/O entries the entries' place is still told by the rack part.
    const std::vector<uint8_t> bare = HWSDB1Define(EaTable{}, codes, Rail, 0);
    EXPECT_EQ(bare.size(), 104u + 2 + 12 * 7);
    EXPECT_EQ(decodeSlots(bare, SdbForm::File), codes);
    EXPECT_EQ(*HWSDBGetEAInfo(bare, back, SdbForm::File), 0);
}

// SDB 1 built for a station read from a real project is the one it was
// read from where the station is the same; a change changes its entries in
// place, a new range or module comes behind those of its kind.
TEST(SdbImage, Sdb1BuiltOnTheRealOneAgreesWhereTheStationIsTheSame)
{
    using namespace real;
    const Bytes io = joined({ioEntry(0x7FFF, 2, 0, false, 0x00C0), ioEntry(8, 6, 2, false, 0x9FC2),
        ioEntry(256, 4, 16, false, 0x15C5), ioEntry(16, 8, 2, true, 0xAFD0), ioEntry(272, 5, 8, true, 0x25A8)});
    const Bytes base = sdb1(io,
        joined({rackEntry(0x52, 0, Rail), rackEntry(0x156, 0, 0), rackEntry(0x4D, 1, Ps307), rackEntry(0x4D, 2, Cpu315),
            rackEntry(0x4D, 4, Ai8), rackEntry(0x4D, 5, Ao4), rackEntry(0x4D, 6, Di16), rackEntry(0x4D, 8, Do16)}),
        0x03465231);
    EaTable read{};
    ASSERT_TRUE(HWSDBGetEAInfo(base, read, SdbForm::File));
    const Codes station{Ps307, Cpu315, 0, Ai8, Ao4, Di16, 0, Do16};
    EXPECT_EQ(HWSDB1Define(read, station, Rail, 0, base), base);

    struct Change
    {
        const char* name;
        void (*apply)(EaTable&, Codes&);
        long length;                  // against the base
        std::vector<uint16_t> starts; // of the I/O entries, in their order
    };
    const Change changes[] = {
        {"a module more", [](EaTable& t, Codes& k) {
             k[6] = Di16;
             t[6][0] = t[5][0];
             storeBe16(&t[6][0].bytes[0], 12);
             t[6][0].bytes[4] = 0x27;
         }, 22, {0x7FFF, 8, 256, 12, 16, 272}},
        {"a module less", [](EaTable& t, Codes& k) { k[7] = 0, t[7][1] = {}; }, -22, {0x7FFF, 8, 256, 272}},
        {"another address", [](EaTable& t, Codes&) { storeBe16(&t[5][0].bytes[0], 40); }, 0, {0x7FFF, 40, 256, 16, 272}},
        {"another module", [](EaTable&, Codes& k) { k[5] = 0x14100A; }, 0, {0x7FFF, 8, 256, 16, 272}},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        EaTable table = read;
        Codes codes = station;
        c.apply(table, codes);
        const std::vector<uint8_t> built = HWSDB1Define(table, codes, Rail, 0, base);
        ASSERT_EQ(long(built.size()), long(base.size()) + c.length);
        EXPECT_TRUE(std::equal(base.begin(), base.begin() + 8, built.begin())) << "the header as read";
        EXPECT_TRUE(std::equal(base.begin() + 24, base.begin() + 78 + 5, built.begin() + 24));
        EXPECT_EQ(loadLe32(&built[8]), built.size());
        EXPECT_EQ(built[78 + 5], c.starts.size()) << "the preamble's count";
        std::vector<uint16_t> starts;
        for (size_t at = 104; at < 78 + loadLe32(&built[12]); at += 10)
            starts.push_back(loadBe16(&built[at]));
        EXPECT_EQ(starts, c.starts);
        EaTable back{};
        ASSERT_TRUE(HWSDBGetEAInfo(built, back, SdbForm::File));
        EXPECT_EQ(back, table);
        EXPECT_EQ(decodeSlots(built, SdbForm::File), codes);
    }
}

// Damaged SDB 0 files of a project: each fault found, with where it is.
TEST(SdbImage, DamagedSdb0FilesAreFound)
{
    using namespace real;
    const Bytes good = sdb0(cpuBlocks(3), S7300, joined({rackEntry(0x4D, 1, Ps307), cpuEntries(2, Cpu315)}), 0x03465231);
    const size_t rack = 78 + 36;
    struct Case { const char* name; void (*damage)(Bytes&); SdbFault fault; };
    const Case cases[] = {
        {"emptied", [](Bytes& b) { b.clear(); }, SdbFault::TooShort},
        {"halved", [](Bytes& b) { b.resize(b.size() / 2); }, SdbFault::Cut},
        {"another number", [](Bytes& b) { b[4] ^= 0x02; }, SdbFault::WrongBlock},
        {"a block length", [](Bytes& b) { b[78] ^= 0x02; }, SdbFault::BlockLength},
        {"a block of length 0", [](Bytes& b) { b[78] = 0; }, SdbFault::ZeroLengthBlock},
        {"the blocks' length", [](Bytes& b) { b[12] = 0xF0; }, SdbFault::BlocksPastEnd},
        {"the rack count", [](Bytes& b) { b[78 + 36] ^= 0x80; }, SdbFault::EntryDamaged},
        // The entries from there on read as the bytes that end the rack
        // part: no CPU is listed.
        {"an entry's length", [](Bytes& b) { b[78 + 36 + 2 + 26] ^= 0x01; }, SdbFault::NoCpu},
        {"the CPU's code", [](Bytes& b) { b[78 + 36 + 2 + 26 + 12 + 8] ^= 0x01; }, SdbFault::EntryDamaged},
        {"no CPU", [](Bytes& b) { b.resize(b.size() - 36); put32(b, 8, uint32_t(b.size())); }, SdbFault::NoCpu},
    };
    ASSERT_TRUE(CheckSdb0(good).ok());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes image = good;
        c.damage(image);
        const SdbResult r = CheckSdb0(image);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.message(), c.fault);
        EXPECT_LE(r.where().offset.value_or(0), std::max(image.size(), rack));
    }
}

real::Bytes patterned(size_t length, uint8_t first)
{
    real::Bytes b(length);
    for (size_t i = 0; i < length; ++i)
        b[i] = uint8_t(first + 7 * i);
    return b;
}

// Real S7-300 SDB 0 files end their rack part with bytes that are no
// 12-byte entry, 12 to 104 of them: each opens (it was refused as damaged,
// message 5540), gives its CPU and the modules it lists, is built again
// byte for byte on itself, also for a CPU the catalogue lacks (it was left
// out), and keeps those bytes at its end when the station changes.
TEST(SdbImage, RealSdb0EndsItsRackPartWithBytesOfItsOwn)
{
    using namespace real;
    struct Case
    {
        const char* name;
        Bytes blocks;
        Bytes entries;
        Bytes tail;
        Codes listed; // the modules SDB 0 lists
        size_t size;
    };
    const Case cases[] = {
        {"the real one of 170 bytes", mpiBlock(3), joined({RealRackPartEntry, RealCpuEntry}), RealTail,
            Codes{0, Cpu315Real}, 170},
        {"104 bytes behind a catalogued CPU", cpuBlocks(3), joined({rackEntry(0x4D, 1, Ps307), cpuEntries(2, Cpu315)}),
            patterned(104, 0x00), Codes{Ps307, Cpu315}, 80 + 36 + 26 + 48 + 104},
        {"50 bytes, no multiple of 12", cpuBlocks(3), joined({RealRackPartEntry, cpuEntries(2, Cpu315, true)}),
            patterned(50, 0x01), Codes{0, Cpu315}, 80 + 36 + 26 + 48 + 50},
        {"5 bytes that begin like an entry", cpuBlocks(3), cpuEntries(2, Cpu315Real), Bytes{0x0C, 0x4D, 0x00, 0x00, 0x01},
            Codes{0, Cpu315Real}, 80 + 36 + 26 + 36 + 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes image = sdb0(c.blocks, S7300, c.entries, 0x03465231, 0x12, c.tail);
        ASSERT_EQ(image.size(), c.size);
        const SdbResult checked = CheckSdb0(image);
        ASSERT_TRUE(checked.ok()) << int(checked.message()) << " at " << checked.where().offset.value_or(0);
        EXPECT_EQ(*checked, int(c.entries.size() / 12));
        EXPECT_EQ(decodeSlots(image, SdbForm::File), c.listed);
        TessikCPU cpu = sTessikCPUDefault();
        ASSERT_TRUE(HWSDBGetCPUInfo(image, cpu, SdbForm::File).ok());
        EXPECT_EQ(cpu.bytes[cpu::MpiStationsnummer], 3);

        // The station as its tables hold it: the modules SDB 0 lists and
        // those it leaves to SDB 1.
        Codes station = c.listed;
        station[0] = Ps307;
        station[3] = Di16;
        EXPECT_EQ(HWSDB0Define(cpu, station, SdbForm::File, image), image);

        TessikCPU changed = cpu;
        changed.bytes[cpu::MpiStationsnummer] = 7;
        Codes otherCpu = station;
        otherCpu[1] = 0x141380;
        for (const auto& [what, built] : {std::pair{"another MPI address", HWSDB0Define(changed, station, SdbForm::File, image)},
                 std::pair{"another CPU", HWSDB0Define(cpu, otherCpu, SdbForm::File, image)}}) {
            SCOPED_TRACE(what);
            ASSERT_FALSE(built.empty());
            ASSERT_TRUE(CheckSdb0(built).ok());
            EXPECT_TRUE(std::equal(c.tail.begin(), c.tail.end(), built.end() - std::ptrdiff_t(c.tail.size())))
                << "the bytes that end the rack part";
            const std::ptrdiff_t station = 78 + std::ptrdiff_t(c.blocks.size()) + 2;
            EXPECT_TRUE(std::equal(image.begin() + station, image.begin() + station + 26, built.begin() + station))
                << "the station entry";
            EXPECT_EQ(loadLe32(&built[8]), built.size());
        }
        const std::vector<uint8_t> mpi = HWSDB0Define(changed, station, SdbForm::File, image);
        EXPECT_EQ(mpi.size(), image.size());
        EXPECT_EQ(mpi[78 + 9], 7);
        EXPECT_EQ(decodeSlots(HWSDB0Define(cpu, otherCpu, SdbForm::File, image), SdbForm::File)[1], 0x141380u);

        // Beside it, the same file damaged where it contradicts itself.
        Bytes counted = image;
        storeBe16(&counted[78 + c.blocks.size()], 32);
        EXPECT_EQ(CheckSdb0(counted).message(), SdbFault::EntryDamaged) << "a count no rack part holds";
        Bytes cut = image;
        cut.pop_back();
        EXPECT_EQ(CheckSdb0(cut).message(), SdbFault::Cut);
    }
}

// Real S7-400 SDB 0 files (116 bytes) hold no rack part: their parameter
// blocks end the file. One opens with its CPU parameters (it was refused as
// damaged) and is built again on itself, with a CPU of the catalogue or one
// the catalogue lacks, without a rack part.
TEST(SdbImage, RealS7400Sdb0HoldsNoRackPart)
{
    using namespace real;
    const Bytes image = sdb0WithoutRack(s7400Blocks(3), 0x004B6241);
    ASSERT_EQ(image.size(), 116u);
    const SdbResult checked = CheckSdb0(image);
    ASSERT_TRUE(checked.ok()) << int(checked.message());
    EXPECT_EQ(*checked, 0);
    EXPECT_EQ(decodeSlots(image, SdbForm::File), Codes{});
    TessikCPU cpu = sTessikCPUDefault();
    ASSERT_EQ(*HWSDBGetCPUInfo(image, cpu, SdbForm::File), 2);
    EXPECT_EQ(cpu.bytes[cpu::MpiStationsnummer], 3);

    const Codes catalogued{Ps407, 0, Cpu416, 0, Di32S7400, Do16S7400};
    Codes unknown = catalogued;
    unknown[2] = 0x1417F1; // a CPU the catalogue lacks
    ASSERT_FALSE(HWKatGetHWKat(unknown[2]));
    for (const Codes& station : {catalogued, unknown}) {
        EXPECT_EQ(HWSDB0Define(cpu, station, SdbForm::File, image), image);
        TessikCPU changed = cpu;
        changed.bytes[cpu::MpiStationsnummer] = 9;
        const std::vector<uint8_t> built = HWSDB0Define(changed, station, SdbForm::File, image);
        ASSERT_EQ(built.size(), image.size());
        EXPECT_EQ(built[78 + 9], 9);
        EXPECT_TRUE(CheckSdb0(built).ok());
    }
    EXPECT_TRUE(HWSDB0Define(cpu, Codes{Ps407, 0, 0, 0, Di32S7400}, SdbForm::File, image).empty()) << "no CPU";

    struct Case { const char* name; void (*damage)(Bytes&); SdbFault fault; };
    const Case cases[] = {
        {"a byte short", [](Bytes& b) { b.pop_back(); }, SdbFault::Cut},
        {"a byte behind the blocks", [](Bytes& b) { b.push_back(0); put32(b, 8, uint32_t(b.size())); }, SdbFault::BlocksPastEnd},
        {"blocks past the end", [](Bytes& b) { b[12] = 40; }, SdbFault::BlocksPastEnd},
        {"a block's length", [](Bytes& b) { b[78 + 28] = 8; }, SdbFault::BlockLength},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes damaged = image;
        c.damage(damaged);
        EXPECT_EQ(CheckSdb0(damaged).message(), c.fault);
    }
}

// SDB 1's I/O entries lie where its preamble ends: an S7-400's preamble may
// be longer than 26 bytes (read from byte 104, its entries had been found
// nowhere and dropped by a save). Whether the preamble's count tells them
// or not, they are found by their marker; an entry not understood (no
// marker) and every byte of the preamble stay through a save.
TEST(SdbImage, Sdb1IoEntriesLieWhereItsPreambleEnds)
{
    using namespace real;
    const Bytes io = s7400IoEntries();
    const Bytes rack = s7400RackEntries();
    const Codes station{Ps407, 0, Cpu416, 0, Di32S7400, Do16S7400};
    struct Case { const char* name; size_t preamble; bool counted; };
    for (const Case& c : {Case{"26-byte preamble", 26, true}, Case{"42-byte preamble", 42, true},
             Case{"42-byte preamble that does not count", 42, false}, Case{"31-byte preamble", 31, true}}) {
        SCOPED_TRACE(c.name);
        Bytes image = sdb1(io, rack, 0x004B6241, c.preamble);
        if (!c.counted)
            image[78 + 5] = 0;
        EaTable read{};
        const SdbResult r = HWSDBGetEAInfo(image, read, SdbForm::File);
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(*r, 3);
        EXPECT_EQ(read[4][0].wAnzEA(), 4);
        EXPECT_EQ(read[5][1].wAnfAdr(), 4);
        EXPECT_EQ(decodeSlots(image, SdbForm::File), station);
        EXPECT_EQ(HWSDB1Define(read, station, Ur1, 0, image), image);

        // The DO16 goes: its entries go, the rest stays as it stood.
        EaTable less = read;
        less[5][1] = {};
        Codes fewer = station;
        fewer[5] = 0;
        const std::vector<uint8_t> built = HWSDB1Define(less, fewer, Ur1, 0, image);
        ASSERT_EQ(built.size(), image.size() - 22);
        EXPECT_EQ(built[78 + 5], c.counted ? 3 : 0) << "the preamble's count";
        EXPECT_TRUE(std::equal(image.begin() + 78, image.begin() + 83, built.begin() + 78));
        EXPECT_TRUE(std::equal(image.begin() + 84, image.begin() + 78 + std::ptrdiff_t(c.preamble), built.begin() + 84))
            << "the preamble";
        const auto begin = built.begin() + 78 + std::ptrdiff_t(c.preamble);
        EXPECT_TRUE(std::search(begin, begin + 40, NotUnderstoodIoEntry.begin(), NotUnderstoodIoEntry.end()) != begin + 40)
            << "the entry not understood";
        EaTable back{};
        ASSERT_TRUE(HWSDBGetEAInfo(built, back, SdbForm::File).ok());
        EXPECT_EQ(back, less);
        EXPECT_EQ(decodeSlots(built, SdbForm::File), fewer);
    }
}

// An image in exactly its own bytes, a page no one may read behind it: a
// decoder that reads one byte past the image stops the test.
class GuardedImage
{
public:
    explicit GuardedImage(std::span<const uint8_t> bytes)
    {
        const size_t page = size_t(sysconf(_SC_PAGESIZE));
        m_length = (bytes.size() + page - 1) / page * page + page;
        void* at = mmap(nullptr, m_length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (at == MAP_FAILED)
            throw std::runtime_error("no memory for the guarded image");
        m_base = static_cast<uint8_t*>(at);
        mprotect(m_base + m_length - page, page, PROT_NONE);
        uint8_t* start = m_base + m_length - page - bytes.size();
        std::copy(bytes.begin(), bytes.end(), start);
        m_image = {start, bytes.size()};
    }
    ~GuardedImage() { munmap(m_base, m_length); }
    GuardedImage(const GuardedImage&) = delete;
    GuardedImage& operator=(const GuardedImage&) = delete;
    std::span<const uint8_t> image() const { return m_image; }

private:
    uint8_t* m_base = nullptr;
    size_t m_length = 0;
    std::span<const uint8_t> m_image;
};

real::Bytes corpusFile(const char* name)
{
    std::ifstream in(fs::path(TARLON_SDB_CORPUS) / name, std::ios::binary);
    return real::Bytes{std::istreambuf_iterator<char>(in), {}};
}

// The fuzz corpus holds the real layouts these tests build: the SDB 0 of
// 170 bytes, the S7-400's SDB 0 without a rack part and SDB 1 with a longer
// preamble.
TEST(SdbImage, CorpusHoldsTheRealLayouts)
{
    using namespace real;
    EXPECT_EQ(corpusFile("sdb0-real-rack-part-tail.file"),
        sdb0(mpiBlock(3), S7300, joined({RealRackPartEntry, RealCpuEntry}), 0x0B525231, 0x12, RealTail));
    EXPECT_EQ(corpusFile("sdb0-real-s7400-no-rack-part.file"), sdb0WithoutRack(s7400Blocks(5), 0x004B6241));
    EXPECT_EQ(corpusFile("sdb1-real-s7400-longer-preamble.file"), sdb1(s7400IoEntries(), s7400RackEntries(), 0x004B6241, 42));
}

// What fuzzing found: an SDB of 104 to 107 bytes had been read past its end
// (the SDB 1 reader looked at the bytes 2 and 3 of an entry at byte 104);
// an SDB 0 that checked out had been built on into one that did not (its
// count word said fewer entries than it held, and went below 0).
TEST(SdbImage, FuzzFindingsStayMended)
{
    for (const char* name : {"sdb-read-past-end-104.bin", "sdb-read-past-end-107.bin"}) {
        SCOPED_TRACE(name);
        const real::Bytes bytes = corpusFile(name);
        ASSERT_GE(bytes.size(), 104u);
        for (size_t size = 104; size <= bytes.size(); ++size) {
            const GuardedImage guarded(std::span<const uint8_t>(bytes).first(size));
            for (SdbForm form : BothForms) {
                for (uint8_t slot = 0; slot <= 19; ++slot)
                    (void)HWSDBGetRackHWCode(guarded.image(), slot, 0, form);
                EaTable table{};
                (void)HWSDBGetEAInfo(guarded.image(), table, form);
                TessikCPU cpu = sTessikCPUDefault();
                (void)HWSDBGetCPUInfo(guarded.image(), cpu, form);
            }
            (void)CheckSdb0(guarded.image());
        }
    }

    const real::Bytes sdb0 = corpusFile("sdb0-built-fails-check.bin");
    ASSERT_EQ(sdb0.size(), 190u);
    ASSERT_TRUE(CheckSdb0(sdb0).ok());
    TessikCPU cpu = sTessikCPUDefault();
    ASSERT_TRUE(HWSDBGetCPUInfo(sdb0, cpu, SdbForm::File).ok());
    const Codes codes = decodeSlots(sdb0, SdbForm::File);
    const std::vector<uint8_t> built = HWSDB0Define(cpu, codes, SdbForm::File, sdb0);
    ASSERT_FALSE(built.empty());
    const SdbResult checked = CheckSdb0(built);
    EXPECT_TRUE(checked.ok()) << int(checked.message()) << " at " << checked.where().offset.value_or(0);
    EXPECT_LT(loadBe16(&built[78 + 38]), 32u) << "the count word";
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
