// Fuzzes the telegram readers of the S5 driver: the input is what a PLC
// sends, byte by byte, to one of the entries that read answers.
//
// Input: entry selector, CPU variant, flags (bit 0: characters already
// waiting count as an answer, bit 1: a PG-bus station), then the PLC's
// bytes in the order the driver reads them.

#include "../support/FuzzDevice.h"

#include "common/DriverEntries.h"
#include "drivers/common/DriverSettings.h"
#include "drivers/common/LineLayer.h"
#include "drivers/common/PortDevice.h"
#include "drivers/s5/As511.h"
#include "support/FuzzTarget.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {

using namespace tarlon::drivers;

// Builds the system data by hand so that the entries can run without first reading it from the
// PLC. The variant selects one of six CPU kinds; run() also takes it modulo 7 as a block type, and
// because 6 and 7 share no factor, all 42 pairings can occur. Variant 8, for example, gives kind 2
// with type 1.
S7SYSDATEN systemData(uint8_t variant)
{
    S7SYSDATEN s {};
    s.AdrPE = 0xF000;
    s.AdrPA = 0xF100;
    s.AdrPAE = 0xEF00;
    s.AdrPAA = 0xEF80;
    s.AdrM = 0xEE00;
    s.AdrT = 0xED00;
    s.AdrZ = 0xEC00;
    s.AdrBS = 0xEA00;
    s.AdrSysMem = 0xEA00;
    const uint16_t lists[7] = { 512, 512, 512, 512, 96, 0, 0 };
    std::memcpy(s.LaengeDerBstListe, lists, sizeof lists);
    s.BstKopfLaenge = 10;
    switch (variant % 6) {
    case 1: // kind 1
        s.BstKopfLaenge = 5;
        s.ZweiteCPUKennung = 0x0017;
        break;
    case 2: // kind 2
        s.BstKopfLaenge = 5;
        s.ZweiteCPUKennung = 0x0003;
        break;
    case 3: // kind 3
        s.BstKopfLaenge = 5;
        s.ZweiteCPUKennung = 0x0008;
        break;
    case 4: // kind 4
        // Like the default case, this kind keeps the header length of 10 set above.
        s.ZweiteCPUKennung = 0x0005;
        break;
    case 5: // kind 5, with the pacing of 0xFF CPUs on the other variants' lists
        s.BstKopfLaenge = 5;
        s.ZweiteCPUKennung = 0x0109;
        break;
    default:
        s.ZweiteCPUKennung = 0x00FF;
        break;
    }
    return s;
}

StatusOperand item(uint8_t area, uint16_t operand)
{
    StatusOperand s {};
    s.kind = area;
    s.address = operand;
    s.dbNumber = 1;
    return s;
}

// Calls one driver entry per input and ignores its result, since any answer may be rejected.
// Output buffers on the heap have a definite size, so a memory checker can notice a write beyond
// them.
void run(S7& ag, uint8_t selector, uint8_t variant)
{
    switch (selector % 16) {
    case 0:
        S5AGTest(&ag);
        break;
    case 1: {
        // The extra entry keeps the pointer valid even for a list of length zero.
        std::vector<uint16_t> list(tarlon::s5::addressListEntries(ag.Sys, variant % 7) + 1);
        S5RdDir(&ag, variant % 7, list.data(), nullptr);
        break;
    }
    case 2: {
        S7BST header {};
        uint16_t address = 0;
        S5BstInfo(&ag, &header, variant % 7, 3, &address);
        break;
    }
    case 3: {
        auto buffer = std::make_unique<uint8_t[]>(65534);
        S7BST block {};
        block.Buffer = buffer.get();
        S5RdBst(&ag, &block, variant % 7, 5, (variant & 8) ? 2 : 1);
        break;
    }
    case 4: {
        // Gives 1 to 40 units of two bytes. Variant 0x41 yields 26 units, a buffer of 52 bytes
        // and, through bit 0x40, the width argument 2.
        const int count = 1 + variant % 40;
        auto buffer = std::make_unique<uint8_t[]>(size_t(count) * 2);
        S5RdAdr(&ag, 0x1000, buffer.get(), (variant & 0x40) ? 2 : 1, count);
        break;
    }
    case 5: {
        // The entry receives no size, so the allocation itself has to cover all it may write; the
        // same holds for the buffers of 80 and 908 bytes below.
        auto buffer = std::make_unique<uint8_t[]>(320);
        uint16_t count = 0;
        S5Ustack(&ag, buffer.get(), &count);
        break;
    }
    case 6: {
        const int size = 1 + variant % 36;
        // Thirteen words for each of the 1 to 36 entries announced to the driver; both figures
        // must change together.
        auto buffer = std::make_unique<uint16_t[]>(13 * size_t(size));
        uint16_t first = 0;
        uint16_t count = 0;
        S5UstackEx(&ag, buffer.get(), size, &first, &count);
        break;
    }
    case 7: {
        auto buffer = std::make_unique<uint8_t[]>(80);
        S5Ustack945(&ag, buffer.get());
        break;
    }
    case 8: {
        auto buffer = std::make_unique<uint8_t[]>(908);
        uint16_t count = 0;
        S5BStack(&ag, &count, buffer.get());
        break;
    }
    case 9: {
        StatusOperand items[4] = { item(3, 1), item(9, 2), item(6, 3), item(5, 4) };
        uint8_t run = 0;
        S5StatusVarData(&ag, items, 4, &run);
        break;
    }
    case 10: {
        StatusOperand items[8] = { item(3, 1), item(5, 2), item(23, 0), item(1, 3), item(12, 4), item(25, 0),
            item(20, 0), item(22, 0) };
        uint16_t first = 0;
        // The lowest variant bit runs this entry with the flag both set and clear.
        ag.bD1 = variant & 1;
        S5StatusBstData(&ag, items, 8, &first);
        break;
    }
    case 11:
        S5StatusExit(&ag, 0);
        break;
    case 12: {
        const uint8_t station[6] = { 8, 0, 6, 1, 2, 3 };
        S5ConnectH1CP(&ag, station, "TSAP");
        break;
    }
    case 13: {
        uint8_t pairs[5] = { 1, 2, 3, 4, 5 };
        S5SetAB(&ag, 5, pairs);
        break;
    }
    case 14: {
        StatusOperand items[3] = { item(3, 1), item(6, 2), item(17, 3) };
        S5StatusInit(&ag, items, 3);
        break;
    }
    default: {
        uint16_t words[8] = {};
        S5RdMW(&ag, 2, 8, words);
        break;
    }
    }
}

} // namespace

TARLON_FUZZ_TARGET(as511_answers)(const uint8_t* data, size_t size)
{
    // Three control bytes come first. A shorter input would make size - 3 wrap to a huge length,
    // while exactly three bytes stand for a PLC that sends nothing.
    if (size < 3)
        return 0;
    // Runs once per process; with virtual time the driver's time-outs pass without real waiting.
    static const bool ready = [] {
        setLineVirtualTime(true);
        return true;
    }();
    (void)ready;
    tarlon::s5::initDriver(tarlon::s5::DriverBuild::Dornak);
    const uint8_t selector = data[0];
    const uint8_t variant = data[1];
    const uint8_t flags = data[2];
    // The opener refers to this call's data, size and flags, so it must be installed anew for each
    // input and removed before returning.
    setPortDeviceOpener([&](uint16_t, const std::string&) -> std::unique_ptr<PortDevice> {
        return std::make_unique<tarlon::test::FuzzDevice>(data + 3, size - 3, (flags & 1) != 0);
    });
    if (ComOpen(0, 9600, 8, 'e', 2)) {
        S7 ag {};
        ag.Code = kCallerCode;
        // Marks the PLC as already initialised, to match the system data filled in next.
        ag.AGIstInitialisiert = 1;
        ag.Sys = systemData(variant);
        ag.PGNr = (flags & 2) ? 3 : 0;
        run(ag, selector, variant);
    }
    // Closes the port while the input bytes still exist, because the device reads from them
    // directly. It also runs when opening failed.
    ComCloseAll();
    setPortDeviceOpener({});
    return 0;
}
