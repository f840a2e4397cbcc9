// The block services of DornakE: directory, block information, reading,
// overwriting, creating and deleting blocks, compressing and the overall
// reset, and the data words of one block.

#include "common/DriverEntries.h"
#include "drivers/dornake/DornakE.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace tarlon::dornake;

namespace {

// The emulated CPU's lists hold 256 entries (48 for OBs).
constexpr uint32_t kListWords = 256;
// The longest block a caller's 65,534-byte buffer takes: 32,767 body words.
constexpr uint32_t kMaxBlockWords = 32772;
// The engine copies as many body words as the block's header claims; the
// copy goes into a buffer that holds any length a header can give.
constexpr size_t kScratchBytes = 2 * 65535;

// Answers of the emulated CPU to a delete job.
constexpr uint16_t kAnswerAbsent = 0x14;
constexpr uint16_t kAnswerFixed = 0x06;
// The engine's error words.
constexpr int32_t kEngineAbsent = 20;

uint16_t headerLength(const uint8_t header[10])
{
    uint16_t words = 0;
    std::memcpy(&words, header + 8, 2);
    return words;
}

void toHeader(const uint8_t header[10], S7BST& block)
{
    std::memcpy(&block, header, 8);
    block.LaengeMitKopf = headerLength(header);
}

// PLC words between the PLC's byte order and native words in a buffer.
void swapWords(uint8_t* bytes, uint32_t length)
{
    for (uint32_t i = 0; i + 1 < length; i += 2)
        std::swap(bytes[i], bytes[i + 1]);
}

uint8_t* scratch()
{
    static std::vector<uint8_t> buffer(kScratchBytes);
    return buffer.data();
}

} // namespace

namespace tarlon::dornake {

bool blockInfo(S7& ag, int32_t index, int32_t number, S7BST& header, uint16_t& address)
{
    address = 0;
    uint8_t bytes[10] = {};
    uint16_t at = 0;
    const uint8_t code = blockTypeCode(index);
    if (!code || !link().q().QuorlBstInfo(link().handle(), code, number & 0xFF, bytes, &at)) {
        setStatus(ag, status::BlockRefused);
        return false;
    }
    toHeader(bytes, header);
    address = at;
    return true;
}

} // namespace tarlon::dornake

int32_t S5RdDir(S7* ag, int32_t type, uint16_t* list, void*)
{
    if (!ag || !list)
        return 0;
    S7& r = *ag;
    if (type < 0 || type > 6 || r.Sys.LaengeDerBstListe[type] == 0)
        return 0;
    if (!startJob(r))
        return 0;
    uint16_t words[kListWords] = {};
    if (!link().q().QuorlRdDir(link().handle(), blockTypeCode(type), words)) {
        // A type without a list on the emulated CPU: its answer is no list.
        setStatus(r, status::Unexpected);
        return 0;
    }
    const uint32_t n = std::min<uint32_t>(kListWords, addressListEntries(r.Sys, type));
    std::memcpy(list, words, 2 * size_t(n));
    return 1;
}

int32_t S5BstInfo(S7* ag, S7BST* block, int32_t type, int32_t number, uint16_t* address)
{
    if (!ag || !block)
        return 0;
    uint16_t at = 0;
    if (address)
        *address = 0;
    if (!startJob(*ag))
        return 0;
    S7BST header {};
    if (!blockInfo(*ag, type, number, header, at))
        return 0;
    std::memcpy(block, &header, offsetof(S7BST, Buffer));
    if (address)
        *address = at;
    return 1;
}

int32_t S5RdBst(S7* ag, S7BST* block, int32_t type, int32_t number, int32_t unit)
{
    if (!ag || !block || (unit != 1 && unit != 2))
        return 0;
    S7& r = *ag;
    if (!startJob(r))
        return 0;
    const uint8_t code = blockTypeCode(type);
    uint8_t header[10] = {};
    uint8_t* body = scratch();
    if (!code || !link().q().QuorlRdBst(link().handle(), code, number & 0xFF, header, body)) {
        setStatus(r, status::BlockRefused);
        return 0;
    }
    S7BST read {};
    toHeader(header, read);
    std::memcpy(block, &read, offsetof(S7BST, Buffer));
    // A length that cannot be a block, or one beyond the caller's buffer, is
    // refused.
    const uint32_t length = tarlon::s5::blockBodyBytes(read.LaengeMitKopf);
    if (read.LaengeMitKopf < 5 || read.LaengeMitKopf > kMaxBlockWords || (length > 0 && !block->Buffer)) {
        setStatus(r, status::BadItem);
        return 0;
    }
    if (length > 0) {
        std::memcpy(block->Buffer, body, length);
        if (unit == 2)
            swapWords(block->Buffer, length);
    }
    return 1;
}

int32_t S5WrBst(S7* ag, S7BST* block, int32_t type, int32_t number, int32_t unit)
{
    if (!ag || !block || (unit != 1 && unit != 2))
        return 0;
    S7& r = *ag;
    if (!startJob(r))
        return 0;
    const uint16_t callerLength = block->LaengeMitKopf;
    S7BST header {};
    uint16_t address = 0;
    blockInfo(r, type, number, header, address);
    if (address == 0)
        return 0;
    std::memcpy(block, &header, offsetof(S7BST, Buffer));
    // The block keeps its place and length in the PLC; only its body is
    // written, as long as the caller's block holds that much.
    if (block->LaengeMitKopf > callerLength || !block->Buffer) {
        setStatus(r, status::BeyondBlock);
        return 0;
    }
    const uint32_t length = tarlon::s5::blockBodyBytes(block->LaengeMitKopf);
    return writeMemory(r, address, block->Buffer, unit, length / uint32_t(unit)) ? 1 : 0;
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
    if (!startJob(r))
        return 0;
    uint8_t header[10];
    std::memcpy(header, block, 8);
    std::memcpy(header + 8, &length, 2);
    const uint32_t bytes = tarlon::s5::blockBodyBytes(length);
    std::vector<uint8_t> body(std::max<uint32_t>(bytes, 1), 0);
    if (bytes > 0)
        std::memcpy(body.data(), block->Buffer, bytes);
    if (unit == 2)
        swapWords(body.data(), bytes);
    const EmulatorHandle h = link().handle();
    if (link().q().QuorlCreateBst(h, block->Kennung & 0x3F, block->Nummer, header, body.data()))
        return 1;
    // 4: no room in the user memory; 6: a fixed block of that number.
    setStatus(r, status::JobRefused);
    r.FehlerZeichen = uint16_t(link().q().QuorlGetErr(h));
    return 0;
}

int32_t S5DelBst(S7* ag, int32_t type, int32_t number)
{
    if (!ag)
        return 0;
    S7& r = *ag;
    S5AGTest(ag);
    if (!startJob(r))
        return 0;
    const uint8_t code = blockTypeCode(type);
    const EmulatorHandle h = link().handle();
    if (code && link().q().QuorlDelBst(h, code, number & 0xFF))
        return 1;
    setStatus(r, status::BlockRefused);
    r.FehlerZeichen = !code || link().q().QuorlGetErr(h) == kEngineAbsent ? kAnswerAbsent : kAnswerFixed;
    return 0;
}

int32_t S5Compress(S7* ag)
{
    if (!ag || !startJob(*ag))
        return 0;
    return link().q().QuorlCompress(link().handle()) ? 1 : 0;
}

int32_t S5ClearAll(S7* ag)
{
    if (!ag || !startJob(*ag))
        return 0;
    if (link().q().QuorlClearAll(link().handle()))
        return 1;
    // The emulated CPU refuses an overall reset in RUN.
    setStatus(*ag, status::ErrorTelegram);
    return 0;
}

// ---- data words of one block ----

namespace {

int32_t blockWords(S7* ag, int32_t index, bool write, int32_t number, int32_t start, int32_t count, void* buffer)
{
    if (!ag || !buffer || start < 0 || count < 0)
        return 0;
    S7& r = *ag;
    if (!startJob(r))
        return 0;
    S7BST header {};
    uint16_t address = 0;
    blockInfo(r, index, number, header, address);
    if (address == 0) {
        setStatus(r, status::AreaAbsent);
        return 0;
    }
    if (uint32_t(header.LaengeMitKopf) < 5 || uint32_t(header.LaengeMitKopf - 5) < uint32_t(start) + uint32_t(count)) {
        setStatus(r, status::BeyondBlock);
        return 0;
    }
    const uint32_t at = address + uint32_t(start) * wordStep(r.Sys);
    const bool ok = write ? writeMemory(r, at, buffer, 2, uint32_t(count)) : readMemory(r, at, buffer, 2, uint32_t(count));
    return ok ? 1 : 0;
}

} // namespace

#define TARLON_DORNAKE_BLOCK_WORDS(kind, index)                                               \
    int32_t S5Rd##kind(S7* ag, int32_t number, int32_t start, int32_t count, void* buffer)   \
    {                                                                                          \
        return blockWords(ag, index, false, number, start, count, buffer);                     \
    }                                                                                          \
    int32_t S5Wr##kind(S7* ag, int32_t number, int32_t start, int32_t count, void* buffer)   \
    {                                                                                          \
        return blockWords(ag, index, true, number, start, count, buffer);                      \
    }

TARLON_DORNAKE_BLOCK_WORDS(DB, 0)
TARLON_DORNAKE_BLOCK_WORDS(SB, 1)
TARLON_DORNAKE_BLOCK_WORDS(PB, 2)
TARLON_DORNAKE_BLOCK_WORDS(FB, 3)
TARLON_DORNAKE_BLOCK_WORDS(OB, 4)
TARLON_DORNAKE_BLOCK_WORDS(FX, 5)
TARLON_DORNAKE_BLOCK_WORDS(DX, 6)

#undef TARLON_DORNAKE_BLOCK_WORDS
