#pragma once

// Small programs for the project store tests: MC7 images with recognisable
// parts, and an observer that records what the store tells.

#include "blocks/step7/ProjectModel.h"
#include "platform/ByteOrder.h"

#include <string>
#include <vector>

namespace tarlon::test {

// An MC7 image: header (flags 1, 1, 1), code, interface and additional
// part filled with bytes derived from the seed, time stamps from the seed,
// and `extra` bytes behind the parts.
inline std::vector<uint8_t> mc7Image(uint8_t mc7Type, uint16_t number, uint16_t code, uint16_t ssb, uint16_t add,
    uint8_t seed, uint16_t extra = 0, uint16_t localData = 0)
{
    const uint32_t total = 36u + code + ssb + add + extra;
    std::vector<uint8_t> b(total, 0);
    b[0] = b[1] = 0x70;
    b[2] = b[3] = b[4] = 1;
    b[5] = mc7Type;
    storeBe16(&b[6], number);
    storeBe32(&b[8], total);
    for (int i = 0; i < 12; ++i)
        b[16 + size_t(i)] = uint8_t(seed + i * 3);
    storeBe16(&b[28], ssb);
    storeBe16(&b[30], add);
    storeBe16(&b[32], localData);
    storeBe16(&b[34], code);
    for (uint32_t i = 36; i < 36u + code + ssb + add; ++i)
        b[i] = uint8_t(i * 7 + seed);
    return b;
}

// An SDB as the PLC delivers it: flags 3, 2, 7, header bytes 12-15 set, a
// code part and the 36-byte trailer.
inline std::vector<uint8_t> sdbImage(uint16_t number, uint16_t code, uint8_t seed)
{
    std::vector<uint8_t> b = mc7Image(0x0B, number, code, 0, 0, seed, 36);
    b[2] = 3;
    b[3] = 2;
    b[4] = 7;
    storeBe32(&b[12], 0x00800000);
    for (size_t i = b.size() - 36; i < b.size(); ++i)
        b[i] = uint8_t(i + seed);
    return b;
}

inline step7::ProjectBlock block(uint16_t number, std::vector<uint8_t> image, std::string secondName = {})
{
    return { number, std::move(image), std::move(secondName) };
}

class RecordingObserver : public step7::ProjectObserver
{
public:
    void report(const step7::StoreMessage& m) override { messages.push_back(m); }
    int chooseProgram(const std::vector<std::string>& p) override
    {
        offered = p;
        return choice;
    }
    bool has(step7::StoreMessageId id) const
    {
        for (const auto& m : messages) {
            if (m.id == id)
                return true;
        }
        return false;
    }

    std::vector<step7::StoreMessage> messages;
    std::vector<std::string> offered;
    int choice = 0;
};

// The German operand prefixes in the order of string 20406.
inline std::vector<std::string> germanPrefixes()
{
    return { "ED", "EW", "EB", "E", "AD", "AW", "AB", "A", "MD", "MW", "MB", "M", "DBD", "DBW", "DBB", "DBX", "T",
        "Z", "SDB", "SFC", "SFB", "FB", "FC", "OB", "DB", "VAT", "UDT", "PED", "PEW", "PEB", "PAD", "PAW", "PAB" };
}

inline std::vector<std::string> englishPrefixes()
{
    return { "ID", "IW", "IB", "I", "QD", "QW", "QB", "Q", "MD", "MW", "MB", "M", "DBD", "DBW", "DBB", "DBX", "T",
        "C", "SDB", "SFC", "SFB", "FB", "FC", "OB", "DB", "VAT", "UDT", "PID", "PIW", "PIB", "PQD", "PQW", "PQB" };
}

} // namespace tarlon::test
