#include "emulator/engine/Blocks.h"

#include "emulator/engine/EngineProcess.h"
#include "emulator/engine/Execution.h"
#include "emulator/engine/IntegratedBlocks.h"
#include "emulator/engine/Memory.h"

#include "platform/AtomicFile.h"
#include "platform/Folders.h"

#include <algorithm>
#include <fstream>
#include <system_error>
#include <vector>

namespace tarlon::emulator {

namespace fs = std::filesystem;

namespace {

constexpr const char* kImageFile = "S5PROG.BIN";

bool isLookedUp(unsigned type)
{
    return type == blocktype::DB || type == blocktype::SB || type == blocktype::PB || type == blocktype::FB
        || type == blocktype::OB;
}

uint16_t listAddress(const EmuCpuState& c, unsigned type)
{
    const int i = blocktype::listIndex(type);
    return i < 0 ? 0 : c.BstListeAdr[i];
}

void transferError(EmuCpuState& c)
{
    setBetriebszustand(c, betriebszustand(c) | mode::HALT);
    setSteuerbits(c, steuerbits(c) | control::transferError);
}

// Registers a block found in memory; types without a list and unknown types
// are passed over (a stray type byte must not raise a transfer error).
void registerFound(EmuCpuState& c, unsigned type, unsigned number, uint16_t entry)
{
    const uint16_t list = listAddress(c, type);
    if (list != 0)
        wrWord(c, uint16_t(list + 2 * number), entry);
}

// A header at an address that can be a block: sync word, a length of at
// least the header and a block that ends before the given limit.
bool plausibleHeader(const EmuCpuState& c, uint32_t address, uint32_t limit, uint32_t* words)
{
    if (address + 10 > limit || rdWord(c, uint16_t(address)) != kSyncWord)
        return false;
    const uint32_t length = rdWord(c, uint16_t(address + 8));
    if (length < 5 || address + 2 * length > limit)
        return false;
    *words = length;
    return true;
}

void saveAfterChange(EngineShared& e)
{
    EmuProgrammSichern(e);
}

} // namespace

uint16_t EmuBstAdresse(const EmuCpuState& c, unsigned type, unsigned number, bool fallback)
{
    if (!isLookedUp(type) || number > 255)
        return 0;
    const uint16_t list = listAddress(c, type);
    if (list == 0)
        return 0;
    const uint16_t entry = rdWord(c, uint16_t(list + 2 * number));
    if (entry != 0 || !fallback)
        return entry;
    if (type == blocktype::OB && (number == 21 || number == 22 || number == 1))
        return rdWord(c, uint16_t(list + 2));
    return 0;
}

uint16_t dataWordsAt(const EmuCpuState& c, uint16_t firstBodyWord)
{
    const uint16_t length = rdWord(c, uint16_t(firstBodyWord - 2));
    if (length < 5)
        return 0;
    const uint32_t words = uint32_t(length) - 5;
    const uint32_t reachable = (0x10000u - firstBodyWord) / 2;
    return uint16_t(std::min(words, reachable));
}

uint16_t EmuBstLaenge(EmuCpuState& c, unsigned type, unsigned number)
{
    const uint16_t entry = EmuBstAdresse(c, type, number, false);
    if (entry == 0) {
        transferError(c);
        if (type == blocktype::OB && (number == 1 || number == 21 || number == 22))
            setUrsache(c, ursache(c) | kUrsacheNoStartBlock);
        return 0;
    }
    return dataWordsAt(c, entry);
}

int EmuBstEintragen(EmuCpuState& c, unsigned type, unsigned number, uint16_t address)
{
    if (blocktype::listIndex(type) < 0 || number > 255) {
        transferError(c);
        return 0;
    }
    registerFound(c, type, number, address);
    return 1;
}

uint16_t EmuPlatzFrei(const EmuCpuState& c, uint32_t words)
{
    const uint32_t base = c.AnwSpeicherAdr;
    const uint32_t free = freiZeiger(c);
    if (free < base || free > base + c.AnwSpeicherLaenge)
        return 0;
    if (free - base + 2 * words > c.AnwSpeicherLaenge)
        return 0;
    return uint16_t(free);
}

int EmuBstUngueltig(EmuCpuState& c, unsigned type, unsigned number)
{
    const uint16_t entry = EmuBstAdresse(c, type, number, false);
    if (entry == 0 || entry < c.BSWorte[bs::anwAnfang] || entry > c.BSWorte[bs::anwEnde])
        return 0;
    const uint16_t typeByte = uint16_t(entry - 8);
    wrByte(c, typeByte, rdByte(c, typeByte) & 0x3F);
    registerFound(c, type, number, 0);
    return 1;
}

void EmuBstAnlegen(EmuCpuState& c, unsigned type, unsigned number, uint32_t words)
{
    const uint16_t at = EmuPlatzFrei(c, words);
    if (at == 0)
        return;
    const uint16_t typeByte = uint16_t(at + 2);
    wrByte(c, typeByte, rdByte(c, typeByte) | kFlagValid);
    EmuBstUngueltig(c, type, number);
    EmuBstEintragen(c, type, number, uint16_t(at + 10));
    setFreiZeiger(c, uint16_t(at + 2 * words));
}

void EmuKomprimieren(EmuCpuState& c)
{
    const uint32_t base = c.AnwSpeicherAdr;
    const uint32_t total = c.AnwSpeicherLaenge / 2;
    const uint32_t limit = base + 2 * total;
    // Everything valid lies below the free pointer; a free pointer outside
    // user memory (written through the system data) walks all of it.
    uint32_t end = total;
    const uint32_t free = freiZeiger(c);
    if (free >= base && free <= limit)
        end = (free - base) / 2;

    // Every list entry into user memory is given again by the walk, so a
    // block it drops (a damaged header) leaves no entry pointing at data.
    for (int i = 0; i < 7; ++i) {
        const uint16_t list = c.BstListeAdr[i];
        if (list == 0)
            continue;
        for (unsigned n = 0; n < 256; ++n) {
            const uint16_t at = uint16_t(list + 2 * n);
            const uint16_t entry = rdWord(c, at);
            if (entry >= base + 10 && entry < limit)
                wrWord(c, at, 0);
        }
    }

    uint32_t read = 0;
    uint32_t write = 0;
    while (read < end) {
        const uint32_t at = base + 2 * read;
        uint32_t words = 0;
        // A header whose length is 0, below the header or past the end of
        // user memory is taken as a plain word, so the walk always advances.
        if (!plausibleHeader(c, at, limit, &words)) {
            ++read;
            continue;
        }
        const uint8_t typeByte = rdByte(c, uint16_t(at + 2));
        if ((typeByte & 0xC0) == 0) {
            read += words;
            continue;
        }
        registerFound(c, typeByte & 0x3F, rdByte(c, uint16_t(at + 3)), uint16_t(base + 2 * write + 10));
        for (uint32_t i = 0; i < words; ++i) {
            const uint16_t v = rdWord(c, uint16_t(base + 2 * (read + i)));
            wrWord(c, uint16_t(base + 2 * (write + i)), v);
        }
        read += words;
        write += words;
    }
    setFreiZeiger(c, uint16_t(base + 2 * write));
    for (uint32_t i = write; i < total; ++i)
        wrWord(c, uint16_t(base + 2 * i), 0);
}

void EmuBstListenAufbauen(EmuCpuState& c)
{
    const uint32_t start = uint32_t(c.FestBstEnde - c.FestBstLaenge) & 0xFFFFu;
    const uint32_t intStart = c.IntBstAdr;
    const uint32_t intEnd = intStart + c.IntBstLaenge;
    const uint32_t end = intEnd;
    const uint32_t userStart = c.AnwSpeicherAdr;
    const uint32_t userEnd = userStart + c.AnwSpeicherLaenge;

    // Walks block by block: a block's body is never searched for headers,
    // so data words that look like a header cannot become blocks. After a
    // word that is no plausible header the walk moves on by one word.
    uint32_t lastUserEnd = 0;
    uint32_t at = start;
    while (at + 10 <= end) {
        uint32_t words = 0;
        if (!plausibleHeader(c, at, end, &words)) {
            at += 2;
            continue;
        }
        const uint8_t typeByte = rdByte(c, uint16_t(at + 2));
        const uint8_t number = rdByte(c, uint16_t(at + 3));
        const uint8_t flags = typeByte & 0xC0;
        const unsigned type = typeByte & 0x3Fu;
        if (flags == kFlagValid && at >= userStart)
            registerFound(c, type, number, uint16_t(at + 10));
        else if (flags == kFlagFixed && (at < c.FestBstEnde || (at >= intStart && at < intEnd)))
            registerFound(c, type, number, uint16_t(at + 10));
        if (at >= userStart && at < userEnd)
            lastUserEnd = std::max(lastUserEnd, std::min(at + 2 * words, userEnd));
        at += 2 * words;
    }
    // New blocks go behind the last block of user memory, valid or waiting
    // for compression, so that none of them is overwritten.
    setFreiZeiger(c, uint16_t(lastUserEnd != 0 ? lastUserEnd : userStart));
}

fs::path EmuDateiPfad(const std::string& fileName)
{
    const size_t cut = fileName.find_last_of("/\\");
    return platform::emulatorDataFolder() / (cut == std::string::npos ? fileName : fileName.substr(cut + 1));
}

static std::string imageSaveFailedText(uint32_t language, const std::string& path, const std::string& why)
{
    if (language == 0)
        return "Das Programm kann nicht in \"" + path + "\" gespeichert werden: " + why;
    return "The program cannot be saved to \"" + path + "\": " + why;
}

static std::string imageLoadFailedText(uint32_t language, const std::string& path)
{
    if (language == 0)
        return "Das Programm kann nicht aus \"" + path + "\" geladen werden.";
    return "The program cannot be loaded from \"" + path + "\".";
}

bool EmuProgrammSichern(EngineShared& e)
{
    if (!engineProcess().saveProgramImage)
        return true;
    EmuCpuState& c = e.cpu;
    const fs::path path = EmuDateiPfad(kImageFile);
    const uint32_t base = c.AnwSpeicherAdr;
    const uint32_t length = std::min<uint32_t>(c.AnwSpeicherLaenge, 0x10000u - base);
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    const auto result = platform::writeFileAtomically(path, std::span<const uint8_t>(&c.Speicher[base], length));
    if (result)
        return true;
    engineProcess().postMessage(errorMessageTitle(e.globals.Sprache),
        imageSaveFailedText(e.globals.Sprache, path.string(), result.error));
    return false;
}

void EmuProgrammLaden(EngineShared& e)
{
    EmuCpuState& c = e.cpu;
    const fs::path path = EmuDateiPfad(kImageFile);
    std::error_code ec;
    if (!fs::exists(path, ec))
        return;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        engineProcess().postMessage(errorMessageTitle(e.globals.Sprache),
            imageLoadFailedText(e.globals.Sprache, path.string()));
        return;
    }
    const uint32_t base = c.AnwSpeicherAdr;
    const uint32_t length = std::min<uint32_t>(c.AnwSpeicherLaenge, 0x10000u - base);
    in.read(reinterpret_cast<char*>(&c.Speicher[base]), std::streamsize(length));
    EmuNeustart(e, 0, false);
}

int createBlock(EngineShared& e, unsigned type, unsigned number, const uint8_t* header, const uint8_t* body)
{
    EmuCpuState& c = e.cpu;
    type &= 0xFF;
    number &= 0xFF;
    if (blocktype::listIndex(type) < 0) {
        c.Fehler = fehler::badTypeOrRun;
        return 0;
    }
    const uint16_t words = uint16_t(header[8] | (header[9] << 8)); // host order
    // A header that does not describe this block is refused: wrong sync
    // word, type or number, or a length below the header's own.
    if (header[0] != 0x70 || header[1] != 0x70 || (header[2] & 0x3Fu) != type || header[3] != number
        || words < 5) {
        c.Fehler = fehler::badHeader;
        return 0;
    }
    // No room overrides what the lookup found, as on the programming-device
    // link.
    const uint16_t at = EmuPlatzFrei(c, words);
    if (at == 0) {
        c.Fehler = fehler::noRoom;
        return 0;
    }
    const uint16_t present = EmuBstAdresse(c, type, number, false);
    if (present != 0 && (rdByte(c, uint16_t(present - 8)) & kFlagFixed) == kFlagFixed) {
        c.Fehler = fehler::fixedBlock;
        return 0;
    }
    c.Fehler = 0;
    for (int i = 0; i < 8; ++i)
        wrByte(c, uint16_t(at + i), header[i]);
    wrByte(c, uint16_t(at + 2), uint8_t(type)); // the engine sets the flags
    wrWord(c, uint16_t(at + 8), words);
    for (uint32_t i = 0; i < 2u * (words - 5u); ++i)
        wrByte(c, uint16_t(at + 10 + i), body[i]);
    EmuBstAnlegen(c, type, number, words);
    saveAfterChange(e);
    return 1;
}

int deleteBlock(EngineShared& e, unsigned type, unsigned number)
{
    EmuCpuState& c = e.cpu;
    c.Fehler = 0;
    if (EmuBstAdresse(c, type, number, false) == 0) {
        c.Fehler = fehler::deleteAbsent;
        return 0;
    }
    if (!EmuBstUngueltig(c, type, number)) {
        c.Fehler = fehler::fixedBlock;
        return 0;
    }
    saveAfterChange(e);
    return 1;
}

void requestCompression(EngineShared& e)
{
    if (e.globals.ZeitbasisFreigabe) {
        e.cpu.KomprimierenAnstehend = 1;
        return;
    }
    EmuKomprimieren(e.cpu);
    e.cpu.KomprimierenAnstehend = 0;
}

int compressMemory(EngineShared& e)
{
    requestCompression(e);
    saveAfterChange(e);
    return 1;
}

void overallReset(EngineShared& e)
{
    EmuCpuState& c = e.cpu;
    for (int i = 0; i < 7; ++i) {
        if (c.BstListeAdr[i] == 0)
            continue;
        for (unsigned n = 1; n <= 255; ++n)
            EmuBstUngueltig(c, blocktype::listOrder[i], n);
    }
    EmuIntBstAufbauen(c);
    EmuBstListenAufbauen(c);
}

int clearAll(EngineShared& e)
{
    EmuCpuState& c = e.cpu;
    if (isRunning(c)) {
        c.Fehler = fehler::badTypeOrRun;
        return 0;
    }
    overallReset(e);
    c.Fehler = 0;
    saveAfterChange(e);
    return 1;
}

} // namespace tarlon::emulator
