// Fuzzes the answer readers of the S7 drivers: the input is what the PC
// adapter sends, byte by byte, to one of the entries or readers, on a
// connection that is already open. Every buffer is exactly as large as the
// caller says, so that a length from the wire that is not bounded by it
// shows as an overflow.
//
// Input: selector, variant, flags (bit 0: no character is ever waiting,
// bit 1: the TCP/IP build), then the adapter's bytes.

#include "../support/FuzzDevice.h"

#include "common/DriverEntries.h"
#include "drivers/common/DriverSettings.h"
#include "drivers/common/LineLayer.h"
#include "drivers/common/PortDevice.h"
#include "drivers/s7/S7Link.h"
#include "support/FuzzTarget.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using namespace tarlon::drivers;
using namespace tarlon::s7;

// A heap buffer of exactly n bytes (at least one, so that it exists).
std::unique_ptr<uint8_t[]> exact(size_t n)
{
    return std::make_unique<uint8_t[]>(n == 0 ? 1 : n);
}

StatusOperand answerItem(uint8_t kind, uint16_t address)
{
    StatusOperand s {};
    s.kind = kind;
    s.address = address;
    s.codeAddress = 2;
    return s;
}

void runAnswer(S7& ag, uint8_t selector, uint8_t variant)
{
    switch (selector % 16) {
    case 0: {
        const int params = variant % 20;
        const int data = variant % 64;
        auto p = exact(size_t(params));
        auto d = exact(size_t(data));
        S7Antwort(ag, 7, params, data, p.get(), d.get());
        break;
    }
    case 1: {
        const size_t capacity = variant;
        auto head = exact(40);
        auto destination = exact(capacity);
        uint8_t params[4];
        S7BstUpload(ag, 4, 40, params, head.get(), destination.get(), capacity);
        break;
    }
    case 2: {
        const int data = variant % 40;
        auto d = exact(size_t(data));
        uint8_t params[12];
        S7VarAntwort(ag, 7, 12, data, params, d.get());
        break;
    }
    case 3: {
        const int maximum = variant % 32;
        auto b = exact(size_t(maximum));
        LinkReceiveTelegram(0, b.get(), maximum);
        break;
    }
    case 4: {
        std::vector<uint16_t> list(0x10000);
        S5RdDir(&ag, variant % 7, list.data(), nullptr);
        break;
    }
    case 5: {
        S7BST info {};
        uint16_t word = 0;
        S5BstInfo(&ag, &info, variant % 7, 1, &word);
        break;
    }
    case 6: {
        auto buffer = exact(kBlockBufferSize);
        S7BST block {};
        block.Buffer = buffer.get();
        S5RdBst(&ag, &block, variant % 7, 1, 1);
        break;
    }
    case 7: {
        const int count = variant % 70;
        auto words = exact(size_t(count) * 2);
        S5RdMW(&ag, 0, count, words.get());
        break;
    }
    case 8: {
        StatusOperand items[6] = { answerItem(3, 1), answerItem(3, 2), answerItem(9, 4), answerItem(5, 1), answerItem(6, 2), answerItem(15, 8) };
        S5StatusVarData(&ag, items, 1 + variant % 6, nullptr);
        break;
    }
    case 9: {
        StatusOperand items[5] = { answerItem(0, 0), answerItem(2, 2), answerItem(6, 4), answerItem(7, 6), answerItem(11, 8) };
        S5StatusBstData(&ag, items, 1 + variant % 5, nullptr);
        break;
    }
    case 10: {
        auto buffer = exact(variant & 1 ? 908 : 88);
        uint16_t flag = 0;
        if (variant & 1)
            S5BStack(&ag, &flag, buffer.get());
        else
            S5Ustack(&ag, buffer.get(), &flag);
        break;
    }
    case 11: {
        const int size = variant % 64;
        auto buffer = exact(size_t(size));
        S7GetCPUName(&ag, 0x00110001, buffer.get(), size);
        break;
    }
    case 12:
        S7LogOn(ag);
        break;
    case 13: {
        int32_t result = 0;
        S7RamnachRom(&ag, &result);
        break;
    }
    case 14: {
        auto image = exact(kBlockBufferSize);
        std::memset(image.get(), 0, kBlockBufferSize);
        image[5] = 0x08;
        image[35] = uint8_t(1 + variant); // MC7Len
        S7BST block {};
        block.Buffer = image.get();
        S5WrBst(&ag, &block, 4, 1, 1);
        break;
    }
    default:
        S7ToggleRead(&ag);
        break;
    }
}

} // namespace

TARLON_FUZZ_TARGET(s7_answers)(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    static const bool ready = [] {
        setLineVirtualTime(true);
        return true;
    }();
    (void)ready;
    const uint8_t selector = data[0];
    const uint8_t variant = data[1];
    const uint8_t flags = data[2];
    initDriver((flags & 2) ? DriverBuild::TivrelIP : DriverBuild::Tivrel);
    setPortDeviceOpener([&](uint16_t, const std::string&) -> std::unique_ptr<PortDevice> {
        return std::make_unique<tarlon::test::FuzzDevice>(data + 3, size - 3, (flags & 1) == 0);
    });
    // The serial port even in the TCP/IP build: the readers are the same.
    setLineBuild(LineBuild::Serial);
    if (ComOpen(0, 19200, 8, 'o', 1)) {
        S7 ag {};
        ag.Code = kCallerCode;
        ag.AGIstInitialisiert = 1;
        ag.PGNr = 2;
        AdapterState& a = adapter();
        a.flags = kLoggedOn | kPlcConnected | kStationsRead;
        a.partnerAddress = 2;
        a.connectedPartner = 2;
        runAnswer(ag, selector, variant);
    }
    ComCloseAll();
    setPortDeviceOpener({});
    return 0;
}
