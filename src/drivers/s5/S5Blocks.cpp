// The block services: the address list of a block type, a block's header
// and address, reading, overwriting, creating and deleting blocks,
// compressing the PLC memory, the overall reset and the data words of one
// block.

#include "common/DriverEntries.h"
#include "drivers/common/DriverSettings.h"
#include "drivers/common/LineLayer.h"
#include "drivers/s5/As511.h"
#include "drivers/s5/S5Memory.h"

#include <algorithm>
#include <cstring>

using namespace tarlon::s5;
namespace line = tarlon::drivers;

namespace {

// The body of a block read lands in the caller's buffer, which holds 65,534
// bytes; a longer length from the PLC is refused.
constexpr uint32_t kMaxBodyBytes = 65534;

constexpr uint32_t kCompressTicks = 479985;
constexpr uint32_t kH1CompressTicks = 8727; // 480 s
constexpr uint32_t kOverallResetTicks = 728;

bool validType(int32_t type)
{
    return blockTypeCode(type) != 0;
}

uint32_t bodyBytes(uint16_t lengthWithHeader)
{
    return lengthWithHeader < 5 ? 0 : uint32_t(lengthWithHeader) * 2 - 10;
}

bool bodyLengthValid(uint16_t lengthWithHeader)
{
    return lengthWithHeader >= 5 && bodyBytes(lengthWithHeader) <= kMaxBodyBytes;
}

// The 8 header bytes and the length word of a block header.
bool readHeader(S7& ag, S7BST& header)
{
    uint8_t bytes[8] = {};
    uint16_t length = 0;
    if (!AsRxData(ag, bytes, 1, 8) || !AsRxDataWord(ag, length))
        return false;
    std::memcpy(reinterpret_cast<uint8_t*>(&header), bytes, 8);
    header.LaengeMitKopf = length;
    return true;
}

// The answer's first character: 0 when the block exists. An absent block
// gives 0x0020 with the PLC's closing telegrams read.
bool blockPresent(S7& ag, bool& present, uint16_t h1Refused)
{
    uint8_t c = 0;
    if (!AsRxChar(ag, c))
        return false;
    present = c == 0;
    if (!present) {
        setStatus(ag, siteStatus(status::BlockRefused, h1Refused));
        if (AsCloseAnswer(ag))
            AsJobEnd(ag);
    }
    return true;
}

// The start of a job on one block: preamble, announcement, type code and
// number, DLE ETX, the PLC's answer telegram and its first character.
bool startBlockJob(S7& ag, uint8_t code, int32_t type, int32_t number)
{
    if (!validType(type)) {
        setStatus(ag, status::BlockRefused);
        return false;
    }
    if (!AsJobPreamble(ag))
        return false;
    if (!AsStartJob(ag, code) || !AsTxDataByte(ag, blockTypeCode(type)) || !AsTxDataByte(ag, uint8_t(number))
        || !AsSendEtx(ag) || !AsAcceptAnswer(ag))
        return false;
    bool present = false;
    // Over H1 the refusal of the header job and of the block read differ.
    return blockPresent(ag, present, code == 0x1A ? 0x0021 : 0x0022) && present;
}

// Block word access: the block's address, the range check, then the words.
int32_t blockWords(S7* ag, int32_t type, int32_t number, int32_t start, int32_t count, void* buffer, bool write)
{
    if (!ag || !buffer)
        return 0;
    const int kind = S5CpuKind(ag->Sys);
    S7BST header {};
    uint16_t address = 0;
    S5BstInfo(ag, &header, type, number, &address);
    if (address == 0) {
        setStatus(*ag, siteStatus(status::AreaAbsent, write ? 0x0201 : 0x0202));
        return 0;
    }
    if (start < 0 || count < 0 || int32_t(header.LaengeMitKopf) - 5 < start + count) {
        setStatus(*ag, siteStatus(status::BeyondBlock, write ? 0x0101 : 0x0102));
        return 0;
    }
    const uint32_t base = isWideCpu(kind) ? S5SegmentToLinear(address) : address;
    const int32_t at = int32_t(base + uint32_t(start) * wordStep(ag->Sys));
    return write ? S5WrAdr(ag, at, buffer, 2, count) : S5RdAdr(ag, at, buffer, 2, count);
}

} // namespace

int32_t S5RdDir(S7* ag, int32_t type, uint16_t* list, void*)
{
    if (!ag || !list)
        return 0;
    if (!validType(type)) {
        setStatus(*ag, status::BlockRefused);
        return 0;
    }
    if (!AsJobPreamble(*ag))
        return 0;
    if (ag->Sys.LaengeDerBstListe[type] == 0)
        return 0;
    const uint32_t entries = addressListEntries(ag->Sys, type);
    return AsStartJob(*ag, 0x1B) && AsTxDataByte(*ag, blockTypeCode(type)) && AsSendEot(*ag) && AsAcceptAnswer(*ag)
            && AsRxAddressList(*ag, list, entries) >= 0 && AsJobEnd(*ag)
        ? 1
        : 0;
}

int32_t S5BstInfo(S7* ag, S7BST* header, int32_t type, int32_t number, uint16_t* address)
{
    if (address)
        *address = 0;
    if (!ag || !header)
        return 0;
    S7& r = *ag;
    if (!startBlockJob(r, 0x1A, type, number))
        return 0;
    uint16_t at = 0;
    S7BST read {};
    if (!AsRxDataWord(r, at) || !readHeader(r, read) || !AsCloseAnswer(r) || !AsJobEnd(r))
        return 0;
    // Only the header part of the record is the caller's: its buffer
    // pointer stays as it was.
    std::memcpy(header, &read, offsetof(S7BST, Buffer));
    if (address)
        *address = at;
    return 1;
}

int32_t S5RdBst(S7* ag, S7BST* block, int32_t type, int32_t number, int32_t unit)
{
    if (!ag || !block || (unit != 1 && unit != 2))
        return 0;
    S7& r = *ag;
    if (!startBlockJob(r, 6, type, number))
        return 0;
    S7BST read {};
    if (!readHeader(r, read))
        return 0;
    std::memcpy(block, &read, offsetof(S7BST, Buffer));
    // The length comes from the PLC: a body that cannot be a block or would
    // run past the caller's buffer is refused, and the telegram read to its
    // end.
    const uint32_t body = bodyBytes(read.LaengeMitKopf);
    if (!bodyLengthValid(read.LaengeMitKopf) || (body > 0 && !block->Buffer)) {
        drainAnswer(r);
        setStatus(r, status::BadItem);
        return 0;
    }
    return AsRxData(r, block->Buffer, unit, body / uint32_t(unit)) && AsCloseAnswer(r) && AsJobEnd(r) ? 1 : 0;
}

int32_t S5WrBst(S7* ag, S7BST* block, int32_t type, int32_t number, int32_t unit)
{
    if (!ag || !block || (unit != 1 && unit != 2))
        return 0;
    const uint16_t callerLength = block->LaengeMitKopf;
    uint16_t address = 0;
    S5BstInfo(ag, block, type, number, &address);
    if (address == 0)
        return 0;
    // The block keeps its place and length in the PLC; only its body is
    // written, as long as the caller's block holds that much.
    if (block->LaengeMitKopf > callerLength || !block->Buffer) {
        setStatus(*ag, status::BeyondBlock);
        return 0;
    }
    const uint32_t at = isWideCpu(S5CpuKind(ag->Sys)) ? S5SegmentToLinear(address) : address;
    return S5WrAdr(ag, int32_t(at), block->Buffer, unit, int32_t(bodyBytes(block->LaengeMitKopf) / uint32_t(unit)));
}

int32_t S5CreateBst(S7* ag, S7BST* block, int32_t unit)
{
    if (!ag || !block || (unit != 1 && unit != 2))
        return 0;
    S7& r = *ag;
    const uint16_t length = block->LaengeMitKopf;
    if (length < 5 || (length > 5 && !block->Buffer)) {
        setStatus(r, status::BadItem);
        return 0;
    }
    if (!AsJobPreamble(r))
        return 0;
    if (!AsStartJob(r, 8) || !AsTxDataByte(r, block->Kennung) || !AsTxDataByte(r, block->Nummer)
        || !AsTxDataWord(r, length) || !AsSendEtx(r) || !AsAcceptAnswer(r))
        return 0;
    uint8_t answer = 0;
    if (!AsRxDataByte(r, answer))
        return 0;
    if (answer != 9) {
        // 4 no room, 5 or 6 the block exists (protected).
        setStatus(r, siteStatus(status::JobRefused, 0x001A));
        r.FehlerZeichen = answer;
        if (AsCloseAnswer(r))
            AsJobEnd(r);
        return 0;
    }
    if (!AsCloseAnswer(r) || !AsOpenLink(r) || !AsTxChar(r, 0x00))
        return 0;
    uint8_t header[8];
    std::memcpy(header, reinterpret_cast<const uint8_t*>(block), 8);
    for (uint8_t b : header) {
        if (!AsTxDataByte(r, b))
            return 0;
    }
    if (!AsTxDataWord(r, length) || !AsTxData(r, block->Buffer, unit, bodyBytes(length) / uint32_t(unit)))
        return 0;
    line::DriverSettings& settings = line::driverSettings();
    const uint32_t previous = settings.answerTimeout;
    if (h1Build()) {
        // Over H1 the processor takes the block first: 5 ms a word, and
        // 250 ms more for every 128 words of a longer block.
        uint32_t needed = uint32_t(length) * 5 / 55;
        if (length > 128)
            needed += uint32_t(length) / 128 * 250 / 55;
        settings.answerTimeout = std::max(previous, needed);
    } else if (line::isLanPort(linePort(r))) {
        // A LAN adapter forwards the telegram at the line's pace: allow
        // 250 ms per 128 words and 4 ms per word for its acknowledgement.
        const uint32_t needed = (uint32_t(length) / 128 * 250 + 4 * uint32_t(length)) / 55;
        settings.answerTimeout = std::max(previous, needed);
    }
    const bool ok = AsSendEot(r) && AsJobEnd(r);
    settings.answerTimeout = previous;
    return ok ? 1 : 0;
}

int32_t S5DelBst(S7* ag, int32_t type, int32_t number)
{
    if (!ag)
        return 0;
    if (!validType(type)) {
        setStatus(*ag, status::BlockRefused);
        return 0;
    }
    S7& r = *ag;
    if (!AsJobPreamble(r))
        return 0;
    S5AGTest(ag);
    if (!AsStartJob(r, 9) || !AsTxDataByte(r, blockTypeCode(type)) || !AsTxDataByte(r, uint8_t(number))
        || !AsSendEot(r) || !AsAcceptAnswer(r)) {
        AsRecover(r);
        return 0;
    }
    uint8_t c = 0;
    if (!AsRxChar(r, c)) {
        AsRecover(r);
        return 0;
    }
    if (c == DC2)
        return AsCloseAnswer(r) ? 1 : 0;
    setStatus(r, siteStatus(status::BlockRefused, 0x0023));
    r.FehlerZeichen = c;
    if (AsCloseAnswer(r))
        AsJobEnd(r);
    return 0;
}

namespace {

int32_t longJob(S7* ag, uint8_t code, uint32_t ticks)
{
    if (!ag || !AsJobPreamble(*ag))
        return 0;
    if (!AsStartJob(*ag, code) || !AsSendEot(*ag))
        return 0;
    line::DriverSettings& settings = line::driverSettings();
    const uint32_t previous = settings.answerTimeout;
    settings.answerTimeout = ticks;
    const bool ok = AsJobEnd(*ag);
    settings.answerTimeout = previous;
    return ok ? 1 : 0;
}

} // namespace

int32_t S5Compress(S7* ag)
{
    return longJob(ag, 7, h1Build() ? kH1CompressTicks : kCompressTicks);
}

int32_t S5ClearAll(S7* ag)
{
    return longJob(ag, 0x11, kOverallResetTicks);
}

int32_t S5RdDB(S7* ag, int32_t number, int32_t start, int32_t count, void* buffer)
{
    return blockWords(ag, 0, number, start, count, buffer, false);
}

int32_t S5WrDB(S7* ag, int32_t number, int32_t start, int32_t count, void* buffer)
{
    return blockWords(ag, 0, number, start, count, buffer, true);
}

int32_t S5RdSB(S7* ag, int32_t number, int32_t start, int32_t count, void* buffer)
{
    return blockWords(ag, 1, number, start, count, buffer, false);
}

int32_t S5WrSB(S7* ag, int32_t number, int32_t start, int32_t count, void* buffer)
{
    return blockWords(ag, 1, number, start, count, buffer, true);
}

int32_t S5RdPB(S7* ag, int32_t number, int32_t start, int32_t count, void* buffer)
{
    return blockWords(ag, 2, number, start, count, buffer, false);
}

int32_t S5WrPB(S7* ag, int32_t number, int32_t start, int32_t count, void* buffer)
{
    return blockWords(ag, 2, number, start, count, buffer, true);
}

int32_t S5RdFB(S7* ag, int32_t number, int32_t start, int32_t count, void* buffer)
{
    return blockWords(ag, 3, number, start, count, buffer, false);
}

int32_t S5WrFB(S7* ag, int32_t number, int32_t start, int32_t count, void* buffer)
{
    return blockWords(ag, 3, number, start, count, buffer, true);
}

int32_t S5RdOB(S7* ag, int32_t number, int32_t start, int32_t count, void* buffer)
{
    return blockWords(ag, 4, number, start, count, buffer, false);
}

int32_t S5WrOB(S7* ag, int32_t number, int32_t start, int32_t count, void* buffer)
{
    return blockWords(ag, 4, number, start, count, buffer, true);
}

int32_t S5RdFX(S7* ag, int32_t number, int32_t start, int32_t count, void* buffer)
{
    return blockWords(ag, 5, number, start, count, buffer, false);
}

int32_t S5WrFX(S7* ag, int32_t number, int32_t start, int32_t count, void* buffer)
{
    return blockWords(ag, 5, number, start, count, buffer, true);
}

int32_t S5RdDX(S7* ag, int32_t number, int32_t start, int32_t count, void* buffer)
{
    return blockWords(ag, 6, number, start, count, buffer, false);
}

int32_t S5WrDX(S7* ag, int32_t number, int32_t start, int32_t count, void* buffer)
{
    return blockWords(ag, 6, number, start, count, buffer, true);
}
