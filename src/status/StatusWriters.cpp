/*
 * Writes the value of one status row through the driver entries of its operand area.
 * WriteStatusVariable builds a Writer for a single run(), which picks the entries by area code and
 * hands over to writeArea or writeData; these cut the value into words, bytes or a bit. Jobs go
 * through call(), which turns a missing entry or any result but 1 into false, and the level that
 * knows the operand address then calls fail(). So a failure is reported once, and the && chains
 * stop before the next job.
 */
#include "status/StatusWriters.h"

#include "blocks/AppContext.h"

namespace tarlon::status {

namespace {

// Stored in the record's Fehler when an entry is null, since no driver call runs then that could
// set it.
constexpr uint16_t kNoEntry = 0x8006;

using AreaFn = int32_t (*)(S7*, int32_t, int32_t, void*);
using BlockFn = int32_t (*)(S7*, int32_t, int32_t, int32_t, void*);

// The entries of one byte-addressed area.
struct AreaEntries
{
    AreaFn readWord;
    AreaFn writeWord;
    AreaFn writeByte;
};

class Writer
{
public:
    Writer(StatusVariable& row, const DriverApi& api, S7& record, bool s7)
        : m_row(row)
        , m_api(api)
        , m_record(record)
        , m_s7(s7)
        , m_logger(row.Kind() == kind::kLogger)
    {
    }

    int run();

private:
    // Returns false so that a failed call, joined to it by ||, is reported and still makes the
    // whole expression false.
    bool fail(int32_t number)
    {
        ReportStatusError(number, m_logger);
        return false;
    }
    bool call(AreaFn fn, int32_t start, void* buffer)
    {
        if (!fn) {
            m_record.Fehler = kNoEntry;
            return false;
        }
        return fn(&m_record, start, 1, buffer) == 1;
    }
    bool call(BlockFn fn, int32_t number, int32_t start, void* buffer)
    {
        if (!fn) {
            m_record.Fehler = kNoEntry;
            return false;
        }
        return fn(&m_record, number, start, 1, buffer) == 1;
    }

    // One byte of a word of an area, by read-modify-write.
    bool writeAreaByteInWord(const AreaEntries& e, uint32_t byteAddress, uint8_t byte)
    {
        uint16_t w = 0;
        const int32_t index = int32_t(byteAddress / 2);
        if (!call(e.readWord, index, &w))
            return false;
        // Byte 5 lies in word 2 and is odd, so it replaces the low byte; the high byte, byte 4,
        // goes back as read.
        w = byteAddress & 1 ? uint16_t((w & 0xFF00) | byte) : uint16_t((w & 0x00FF) | (byte << 8));
        return call(e.writeWord, index, &w);
    }
    // An odd address straddles two words. With a = 5 and v = 0x1234, 0x12 goes to byte 5, the low
    // byte of word 2, and 0x34 to byte 6, the high byte of word 3. If the second half fails, the
    // first stays written.
    bool writeAreaWord(const AreaEntries& e, uint32_t a, uint16_t v)
    {
        if (!(a & 1)) {
            uint16_t w = v;
            return call(e.writeWord, int32_t(a / 2), &w) || fail(int32_t(a));
        }
        if (!writeAreaByteInWord(e, a, uint8_t(v >> 8)))
            return fail(int32_t(a));
        if (!writeAreaByteInWord(e, a + 1, uint8_t(v)))
            return fail(int32_t(a + 1));
        return true;
    }
    bool writeArea(const AreaEntries& e);

    // Must follow the same dxFlag as writeEntry, or a read-modify-write would mix two blocks.
    BlockFn readEntry() const { return m_row.dxFlag ? m_api.S5RdDX : m_api.S5RdDB; }
    BlockFn writeEntry() const { return m_row.dxFlag ? m_api.S5WrDX : m_api.S5WrDB; }
    int32_t block() const { return m_row.dbNumber & 0xFF; }
    // S7: one byte of a data word, by byte address.
    bool writeDataByteAt(uint32_t byteAddress, uint8_t byte)
    {
        uint16_t w = 0;
        const int32_t index = int32_t(byteAddress / 2);
        if (!call(readEntry(), block(), index, &w))
            return false;
        w = byteAddress & 1 ? uint16_t((w & 0xFF00) | byte) : uint16_t((w & 0x00FF) | (byte << 8));
        return call(writeEntry(), block(), index, &w);
    }
    // In S5 mode n already is the word index. In S7 mode n = 6 gives word 3 in one job, while 7 is
    // split into the low byte of word 3 and the high byte of word 4.
    bool writeDataWord(uint32_t n, uint16_t v)
    {
        if (!m_s7 || !(n & 1)) {
            uint16_t w = v;
            return call(writeEntry(), block(), int32_t(m_s7 ? n / 2 : n), &w) || fail(int32_t(n));
        }
        if (!writeDataByteAt(n, uint8_t(v >> 8)))
            return fail(int32_t(n));
        if (!writeDataByteAt(n + 1, uint8_t(v)))
            return fail(int32_t(n + 1));
        return true;
    }
    bool writeData();

    StatusVariable& m_row;
    const DriverApi& m_api;
    S7& m_record;
    bool m_s7;
    bool m_logger;
};

bool Writer::writeArea(const AreaEntries& e)
{
    const uint32_t a = m_row.number;
    const uint32_t v = m_row.value;
    // 0x12345678 at address 10 puts 0x1234 at 10 and 0x5678 at 12; when the first word fails, the
    // second is not tried.
    if (IsDoubleWordArea(m_row.Area()))
        return writeAreaWord(e, a, uint16_t(v >> 16)) && writeAreaWord(e, a + 2, uint16_t(v));
    if (IsWordArea(m_row.Area()))
        return writeAreaWord(e, a, uint16_t(v));
    if (IsByteArea(m_row.Area())) {
        uint8_t b = uint8_t(v);
        return call(e.writeByte, int32_t(a), &b) || fail(int32_t(a));
    }
    // A bit.
    const uint16_t bitValue = uint16_t(v & 0xFFFF);
    uint16_t w = 0;
    if (!call(e.readWord, int32_t(a / 2), &w))
        return fail(int32_t(a));
    // S7 writes back just the byte, cut from the word read, so the neighbouring byte is not
    // written at all.
    if (m_s7) {
        uint8_t b = a & 1 ? uint8_t(w) : uint8_t(w >> 8);
        b = uint8_t((b & ~(1u << m_row.bit)) | (bitValue << m_row.bit));
        return call(e.writeByte, int32_t(a), &b) || fail(int32_t(a));
    }
    // S5 writes back the whole word: bit 3 of byte 4 is bit 11 of word 2, bit 3 of byte 5 is bit 3
    // of that word.
    const int position = a & 1 ? m_row.bit : m_row.bit + 8;
    w = uint16_t((w & ~(1u << position)) | (bitValue << position));
    return call(e.writeWord, int32_t(a / 2), &w) || fail(int32_t(a));
}

bool Writer::writeData()
{
    const uint32_t n = m_row.number;
    const uint32_t v = m_row.value;
    switch (m_row.Area()) {
    case area::kDataWord:
        return writeDataWord(n, uint16_t(v));
    case area::kDataDoubleWord: {
        // The second word is two byte addresses further in S7 mode, one word index further in S5
        // mode.
        const uint32_t second = n + (m_s7 ? 2 : 1);
        return writeDataWord(n, uint16_t(v >> 16)) && writeDataWord(second, uint16_t(v));
    }
    case area::kDataHighByte:
    case area::kDataLowByte:
        // In S7 mode n alone names the byte, so both areas share one path; in S5 mode n names the
        // word and the area decides the half further down.
        if (m_s7)
            return writeDataByteAt(n, uint8_t(v)) || fail(int32_t(n));
        break;
    case area::kDataBit:
        if (m_s7) {
            // The bit of the byte at n: bits 0-7 in that byte, 8-15 in the
            // byte after it.
            const uint32_t byteAddress = n + (m_row.bit >> 3);
            const int position = m_row.bit & 7;
            uint16_t w = 0;
            const int32_t index = int32_t(byteAddress / 2);
            if (!call(readEntry(), block(), index, &w))
                return fail(int32_t(n));
            // With n = 10 and bit 11 the byte is 11, in word 5, and being odd it keeps position 3.
            // Bit 3 of the same operand lies in byte 10 and becomes bit 11 of word 5.
            const int inWord = byteAddress & 1 ? position : position + 8;
            w = uint16_t((w & ~(1u << inWord)) | ((v & 1) << inWord));
            return call(writeEntry(), block(), index, &w) || fail(int32_t(n));
        }
        break;
    default:
        return true;
    }
    // S5: the word n holds the byte or the bit.
    uint16_t w = 0;
    if (!call(readEntry(), block(), int32_t(n), &w))
        return fail(int32_t(n));
    if (m_row.Area() == area::kDataHighByte)
        w = uint16_t((w & 0x00FF) | ((v & 0xFF) << 8));
    else if (m_row.Area() == area::kDataLowByte)
        w = uint16_t((w & 0xFF00) | (v & 0xFF));
    else
        w = uint16_t((w & ~(1u << m_row.bit)) | ((v & 0xFFFF) << m_row.bit));
    return call(writeEntry(), block(), int32_t(n), &w) || fail(int32_t(n));
}

int Writer::run()
{
    const int code = m_row.Area();
    switch (code) {
    case 1:
    case 2:
    case 3:
    case 17:
        // The order is word read, word write, byte write, as in AreaEntries; the pointers share
        // one type, so a swap would still compile.
        return writeArea({ m_api.S5RdEW, m_api.S5WrEW, m_api.S5WrEB }) ? 1 : 0;
    case 4:
    case 5:
    case 6:
    case 18:
        return writeArea({ m_api.S5RdAW, m_api.S5WrAW, m_api.S5WrAB }) ? 1 : 0;
    case 7:
    case 8:
    case 9:
    case 19:
        return writeArea({ m_api.S5RdMW, m_api.S5WrMW, m_api.S5WrMB }) ? 1 : 0;
    case 21:
    case 22:
    case 23:
    case 24:
        return writeArea({ m_api.S5RdSW, m_api.S5WrSW, m_api.S5WrSY }) ? 1 : 0;
    case 12:
    case 13:
    case 14:
    case 15:
    case 20:
        return writeData() ? 1 : 0;
    case 10:
    case 11: {
        // Timers and counters go to the driver by their number, without halving, and take the low
        // 16 bits of the value.
        uint16_t w = uint16_t(m_row.value);
        const AreaFn fn = code == 10 ? m_api.S5WrTW : m_api.S5WrZW;
        return call(fn, m_row.number, &w) || fail(m_row.number) ? 1 : 0;
    }
    default:
        return 1;
    }
}

} // namespace

void ReportStatusError(int32_t number, bool loggerTable)
{
    appContext().ReportError(loggerTable ? 2 : 1, ReportArg::forNumber(number));
}

int WriteStatusVariable(StatusVariable& row, const DriverApi& api, S7& record, bool s7Mode)
{
    return Writer(row, api, record, s7Mode).run();
}

} // namespace tarlon::status
