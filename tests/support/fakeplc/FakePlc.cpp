/*
 * Simulates a programmable controller in memory behind the C driver table, for the S5 or the S7
 * family. bind() points the table at free functions that forward to the one active object. Entries
 * that take a connection record go through begin(), which logs the call, plays a scripted failure
 * and checks the connection, before they work on shared state: the block map, the operand areas,
 * the linear memory and the system data. Blocks put in by a test and blocks sent by CreateBst end
 * up in the same map; S5 images are also copied into the linear memory. Init has to mark a record
 * as connected before most entries accept it.
 */
#include "support/fakeplc/FakePlc.h"

#include "platform/ByteOrder.h"

#include <algorithm>
#include <cstring>

namespace tarlon::test {

namespace {

// The driver table holds plain function pointers without a context argument, so the trampolines
// find their object here. bind() sets it and the destructor of that same object clears it.
FakePlc* g_active = nullptr;

// 1 << 20 gives 1048576 bytes. The size stays fixed after construction, and RdAdr and WrAdr check
// their ranges against it.
constexpr size_t kMemoryBytes = 1u << 20;
constexpr size_t kS5HeaderSize = 10;
constexpr size_t kMc7HeaderSize = 36;

// The position in these tables is the driver's block type index, the value is the type code in the
// block. Both run in the same order, so index 2 stands for code 4 in S5 and code 250 in S7. The
// indexes in FAKE_BLOCK_WORD_ENTRIES follow this order too.
constexpr uint8_t kS5Types[7] = { 1, 2, 4, 8, 16, 5, 12 };
constexpr uint8_t kS7Types[7] = { 1, 247, 250, 8, 16, 244, 253 };

// Translates each code of kS7Types into the type byte that putS7Block writes at offset 5 of the
// image. Other codes give 0.
constexpr uint8_t mc7TypeByte(uint8_t typeCode)
{
    switch (typeCode) {
    case 1:
        return 0x0A;
    case 8:
        return 0x0E;
    case 16:
        return 0x08;
    case 244:
        return 0x0C;
    case 247:
        return 0x0B;
    case 250:
        return 0x0D;
    case 253:
        return 0x0F;
    default:
        return 0;
    }
}

// The trampolines the driver table points at.
int32_t fakeInit(S7* ag, int32_t mode)
{
    // With no active fake the result is 0, the value the entries also return on failure, and the
    // record is left untouched. The other trampolines do the same.
    return g_active ? g_active->Init(ag, mode) : 0;
}
int32_t fakeExit(S7* ag, int32_t mode)
{
    return g_active ? g_active->Exit(ag, mode) : 0;
}
int32_t fakeAGTest(S7* ag)
{
    return g_active ? g_active->AGTest(ag) : 0;
}
int32_t fakeRdDir(S7* ag, int32_t type, uint16_t* list, void* window)
{
    return g_active ? g_active->RdDir(ag, type, list, window) : 0;
}
int32_t fakeBstInfo(S7* ag, S7BST* block, int32_t type, int32_t number, uint16_t* address)
{
    return g_active ? g_active->BstInfo(ag, block, type, number, address) : 0;
}
int32_t fakeRdBst(S7* ag, S7BST* block, int32_t type, int32_t number, int32_t unit)
{
    return g_active ? g_active->RdBst(ag, block, type, number, unit) : 0;
}
int32_t fakeCreateBst(S7* ag, S7BST* block, int32_t unit)
{
    return g_active ? g_active->CreateBst(ag, block, unit) : 0;
}
int32_t fakeDelBst(S7* ag, int32_t type, int32_t number)
{
    return g_active ? g_active->DelBst(ag, type, number) : 0;
}
int32_t fakeCompress(S7* ag)
{
    return g_active ? g_active->Compress(ag) : 0;
}
int32_t fakeClearAll(S7* ag)
{
    return g_active ? g_active->ClearAll(ag) : 0;
}
int32_t fakeAGStop(S7* ag)
{
    return g_active ? g_active->AGStop(ag) : 0;
}
int32_t fakeAGStart(S7* ag)
{
    return g_active ? g_active->AGStart(ag) : 0;
}
int32_t fakeStatusInit(S7* ag, StatusOperand* items, int32_t count)
{
    return g_active ? g_active->StatusInit(ag, items, count) : 0;
}
int32_t fakeStatusVarData(S7* ag, StatusOperand* items, int32_t count, uint8_t* runState)
{
    return g_active ? g_active->StatusVarData(ag, items, count, runState) : 0;
}
int32_t fakeStatusExit(S7* ag, int32_t reserved)
{
    return g_active ? g_active->StatusExit(ag, reserved) : 0;
}
int32_t fakeSetAB(S7* ag, int32_t count, void* bytes)
{
    return g_active ? g_active->SetAB(ag, count, bytes) : 0;
}
int32_t fakeFlushCom(S7* ag)
{
    return g_active ? g_active->FlushCom(ag) : 0;
}
int32_t fakeRdAdr(S7* ag, int32_t address, void* buffer, int32_t unit, int32_t count)
{
    return g_active ? g_active->RdAdr(ag, address, buffer, unit, count) : 0;
}
int32_t fakeWrAdr(S7* ag, int32_t address, void* buffer, int32_t unit, int32_t count)
{
    return g_active ? g_active->WrAdr(ag, address, buffer, unit, count) : 0;
}
int32_t fakeRdBSW(S7* ag, int32_t start, int32_t count, void* buffer)
{
    return g_active ? g_active->RdBSW(ag, start, count, buffer) : 0;
}
int32_t fakeBStack(S7* ag, uint16_t* count, void* buffer)
{
    return g_active ? g_active->BStack(ag, count, buffer) : 0;
}
int32_t fakeUstack(S7* ag, void* buffer, uint16_t* count)
{
    return g_active ? g_active->Ustack(ag, buffer, count) : 0;
}
int32_t fakeUstackEx(S7* ag, void* buffer, int32_t entryWords, uint16_t* first, uint16_t* count)
{
    return g_active ? g_active->UstackEx(ag, buffer, entryWords, first, count) : 0;
}
int32_t fakeUstack945(S7* ag, void* buffer)
{
    return g_active ? g_active->Ustack945(ag, buffer) : 0;
}
int32_t fakeSPAus(S7* ag, uint32_t* first, uint32_t* second)
{
    return g_active ? g_active->SPAus(ag, first, second) : 0;
}

int32_t fakeGetCPUName(S7* ag, uint32_t request, void* buffer, int32_t size)
{
    return g_active ? g_active->GetCPUName(ag, request, buffer, size) : 0;
}
int32_t fakeSetTimeOut(int32_t ticks)
{
    return g_active ? g_active->SetTimeOut(ticks) : 0;
}
int32_t fakeSetRepeat(int32_t count)
{
    return g_active ? g_active->SetRepeat(count) : 0;
}
int32_t fakeSetFlags(int32_t flags)
{
    return g_active ? g_active->SetFlags(flags) : 0;
}
int32_t fakeSetBlockPause(int32_t pause)
{
    return g_active ? g_active->SetBlockPause(pause) : 0;
}

// The area and block word entries, by name: area, write, bytes; block type
// index, write.
#define FAKE_AREA_ENTRIES(X)                              \
    X(S5RdMW, Flags, false, false)                        \
    X(S5WrMW, Flags, true, false)                         \
    X(S5WrMB, Flags, true, true)                          \
    X(S5RdSW, SFlags, false, false)                       \
    X(S5WrSW, SFlags, true, false)                        \
    X(S5WrSY, SFlags, true, true)                         \
    X(S5RdEW, Inputs, false, false)                       \
    X(S5WrEW, Inputs, true, false)                        \
    X(S5WrEB, Inputs, true, true)                         \
    X(S5RdAW, Outputs, false, false)                      \
    X(S5WrAW, Outputs, true, false)                       \
    X(S5WrAB, Outputs, true, true)                        \
    X(S5RdPEW, PeripheralInputs, false, false)            \
    X(S5WrPEW, PeripheralInputs, true, false)             \
    X(S5RdPAW, PeripheralOutputs, false, false)           \
    X(S5WrPAW, PeripheralOutputs, true, false)            \
    X(S5RdTW, Timers, false, false)                       \
    X(S5WrTW, Timers, true, false)                        \
    X(S5RdZW, Counters, false, false)                     \
    X(S5WrZW, Counters, true, false)

// Both lists are expanded twice, once to define the trampolines and once in bind() to fill the
// table, so a new row reaches both places. These entries have a list of their own because their
// functions take a block number as well.
#define FAKE_BLOCK_WORD_ENTRIES(X) \
    X(S5RdDB, 0, false)            \
    X(S5WrDB, 0, true)             \
    X(S5RdSB, 1, false)            \
    X(S5WrSB, 1, true)             \
    X(S5RdPB, 2, false)            \
    X(S5WrPB, 2, true)             \
    X(S5RdFB, 3, false)            \
    X(S5WrFB, 3, true)             \
    X(S5RdOB, 4, false)            \
    X(S5WrOB, 4, true)             \
    X(S5RdFX, 5, false)            \
    X(S5WrFX, 5, true)             \
    X(S5RdDX, 6, false)            \
    X(S5WrDX, 6, true)

// #name hands the entry's own name on as text. That keeps "S5RdMW" and "S5WrMW" apart in the call
// log and in scripted failures, although both end in AreaAccess.
#define FAKE_AREA_TRAMPOLINE(name, which, write, bytes)                                               \
    int32_t fake##name(S7* ag, int32_t start, int32_t count, void* buffer)                            \
    {                                                                                                 \
        return g_active ? g_active->AreaAccess(ag, #name, FakePlc::Area::which, write, bytes, start, count, buffer) \
                        : 0;                                                                          \
    }
FAKE_AREA_ENTRIES(FAKE_AREA_TRAMPOLINE)
#undef FAKE_AREA_TRAMPOLINE

#define FAKE_BLOCK_WORD_TRAMPOLINE(name, index, write)                                      \
    int32_t fake##name(S7* ag, int32_t number, int32_t start, int32_t count, void* buffer) \
    {                                                                                       \
        return g_active ? g_active->BlockWords(ag, #name, index, write, number, start, count, buffer) : 0; \
    }
FAKE_BLOCK_WORD_ENTRIES(FAKE_BLOCK_WORD_TRAMPOLINE)
#undef FAKE_BLOCK_WORD_TRAMPOLINE

// The first 8 header bytes travel unchanged between image and record.
void headerToRecord(const uint8_t* image, S7BST* record)
{
    record->SynchronMuster[0] = image[0];
    record->SynchronMuster[1] = image[1];
    record->Kennung = image[2];
    record->Nummer = image[3];
    record->PGKennung = image[4];
    std::memcpy(record->BibNr, image + 5, 3);
    // The length is big-endian in the image and a plain number in the record. It counts words and
    // includes the header: 20 body bytes make 30 bytes in all, so 15.
    record->LaengeMitKopf = loadBe16(image + 8);
}

void recordToHeader(const S7BST* record, uint8_t* image)
{
    image[0] = record->SynchronMuster[0];
    image[1] = record->SynchronMuster[1];
    image[2] = record->Kennung;
    image[3] = record->Nummer;
    image[4] = record->PGKennung;
    std::memcpy(image + 5, record->BibNr, 3);
    storeBe16(image + 8, record->LaengeMitKopf);
}

} // namespace

// Gives the position in the family's type table, or -1 for a code the family does not have. Code
// 16 is index 4 in both families, while code 5 is index 5 in S5 and -1 in S7.
int fakeDriverIndex(uint8_t typeCode, FakePlc::Family family)
{
    const uint8_t* types = family == FakePlc::Family::S5 ? kS5Types : kS7Types;
    for (int i = 0; i < 7; ++i)
        if (types[i] == typeCode)
            return i;
    return -1;
}

FakePlc::FakePlc(Family family)
    : m_family(family)
    , m_memory(kMemoryBytes, 0)
{
    // Each area has 64 KiB. AreaAccess checks against this size, and the modulo for timers and
    // counters in StatusVarData relies on it.
    for (std::vector<uint8_t>& a : m_areas)
        a.assign(65536, 0);
    // A BstKopfLaenge of 5 does more than describe the header: byteOffset() then takes addresses
    // as words, and RdDir takes the list lengths as entries instead of bytes. A test that changes
    // the system data changes these units with it.
    if (family == Family::S5) {
        m_system.BstKopfLaenge = 5;
        m_system.ZweiteCPUKennung = 0x0002;
        for (uint16_t& n : m_system.LaengeDerBstListe)
            n = 256;
    } else {
        m_system.BstKopfLaenge = 10;
        m_system.ZweiteCPUKennung = 0;
    }
}

FakePlc::~FakePlc()
{
    // Another fake may have been bound since; clearing the pointer then would cut off that one.
    if (g_active == this)
        g_active = nullptr;
}

void FakePlc::bind(DriverApi& api)
{
    // The trampolines follow this pointer and not the table, so binding a second fake also
    // redirects tables that were bound to the first.
    g_active = this;
    // Starting from an empty table leaves entries the fake does not serve null, even if the
    // caller's table had them set.
    api = DriverApi {};
    api.S5Init = fakeInit;
    api.S5Exit = fakeExit;
    api.S5AGTest = fakeAGTest;
    api.S5RdDir = fakeRdDir;
    api.S5BstInfo = fakeBstInfo;
    api.S5RdBst = fakeRdBst;
    api.S5CreateBst = fakeCreateBst;
    api.S5DelBst = fakeDelBst;
    api.S5Compress = fakeCompress;
    api.S5ClearAll = fakeClearAll;
    api.S5AGStop = fakeAGStop;
    api.S5AGStart = fakeAGStart;
    api.S5FlushCom = fakeFlushCom;
    api.S5StatusInit = fakeStatusInit;
    api.S5StatusVarData = fakeStatusVarData;
    api.S5StatusExit = fakeStatusExit;
    api.S5SetAB = fakeSetAB;
    api.S5RdAdr = fakeRdAdr;
    api.S5WrAdr = fakeWrAdr;
    api.S5RdBSW = fakeRdBSW;
    api.S7GetCPUName = fakeGetCPUName;
    api.S5BStack = fakeBStack;
    api.S5Ustack = fakeUstack;
    api.S5UstackEx = fakeUstackEx;
    api.S5Ustack945 = fakeUstack945;
    api.S5SPAus = fakeSPAus;
    api.S5SetTimeOut = fakeSetTimeOut;
    api.S5SetRepeat = fakeSetRepeat;
    api.S5SetFlags = fakeSetFlags;
    api.S5SetBlockPause = fakeSetBlockPause;
#define FAKE_BIND(name, ...) api.name = fake##name;
    FAKE_AREA_ENTRIES(FAKE_BIND)
    FAKE_BLOCK_WORD_ENTRIES(FAKE_BIND)
#undef FAKE_BIND
}

// The result is always false, so entries can write "return fail(...)"; in those returning int32_t
// it becomes 0. A null record is allowed and simply gets no error code.
bool FakePlc::fail(S7* ag, uint16_t status, uint16_t answer)
{
    if (ag) {
        ag->Fehler = status;
        ag->FehlerZeichen = answer;
    }
    return false;
}

bool FakePlc::begin(S7* ag, const char* entry, int type, int number, bool needsConnection)
{
    // Logged before anything can go wrong, so callCount() includes calls that fail.
    m_calls.push_back({ entry, type, number });
    auto scripted = m_failures.find(std::string_view(entry));
    if (scripted != m_failures.end() && !scripted->second.empty()) {
        Failure& failure = scripted->second.front();
        // Both codes are copied first because erasing the failure below ends the life of the
        // object the reference points to.
        const uint16_t status = failure.status;
        const uint16_t answer = failure.answer;
        // With times 2 the first call lowers it to 1, the second to 0 and removes the failure. A
        // value of 0 or less is not counted down, so that failure stays in front and keeps
        // applying.
        if (failure.times > 0 && --failure.times == 0)
            scripted->second.erase(scripted->second.begin());
        return fail(ag, status, answer);
    }
    // Checked after the scripted failures, so a script can also set the error of an unconnected
    // call.
    if (needsConnection && (!ag || !ag->AGIstInitialisiert))
        return fail(ag, kNotConnected);
    // An accepted call clears the error of the previous one. Entries that find a problem later set
    // it again through fail().
    if (ag) {
        ag->Fehler = 0;
        ag->FehlerZeichen = 0;
    }
    return true;
}

// Failures of one entry are used up in the order they were added, independently of other entries.
// The name has to be the text the entry passes to begin(), such as "S5RdDir".
void FakePlc::failNext(std::string_view entry, uint16_t status, uint16_t answer, int times)
{
    m_failures[std::string(entry)].push_back({ status, answer, times });
}

int FakePlc::callCount(std::string_view entry) const
{
    return int(std::count_if(m_calls.begin(), m_calls.end(), [&](const Call& c) { return c.entry == entry; }));
}

// Builds an answer as GetCPUName returns it, with its numbers big-endian. The length counts the 8
// bytes of id, index, record length and record count plus the records: two records of 20 bytes
// give 48, and 52 bytes in all with the four in front. A record length of 0 gives a count of 0
// instead of a division by zero.
std::vector<uint8_t> FakePlc::systemStatusList(
    uint16_t listId, uint16_t index, uint16_t recordLength, const std::vector<uint8_t>& records)
{
    const uint16_t length = uint16_t(8 + records.size());
    std::vector<uint8_t> a = { 0xFF, 0x09, uint8_t(length >> 8), uint8_t(length), uint8_t(listId >> 8), uint8_t(listId),
        uint8_t(index >> 8), uint8_t(index), uint8_t(recordLength >> 8), uint8_t(recordLength), 0x00,
        uint8_t(recordLength ? records.size() / recordLength : 0) };
    a.insert(a.end(), records.begin(), records.end());
    return a;
}

void FakePlc::setSystemStatusList(uint16_t listId, uint16_t index, std::vector<uint8_t> answer)
{
    // One answer is kept for each pair of id and index; setting it again replaces the earlier one.
    m_statusLists[SystemStatusListRequest(listId, index)] = std::move(answer);
}

// S5 images lie in the PLC memory with their bodies on 16-byte boundaries,
// so that the addresses of the block list are whole in every address unit.
void FakePlc::place(Stored& stored)
{
    // S7 blocks get no place in the linear memory; directoryAddress() gives a fixed value for
    // them.
    if (m_family != Family::S5)
        return;
    // The body is aligned, not the header, which lies in the ten bytes before it. From a next
    // address of 0x100 the sum is 0x119, rounded down to 0x110, so the header starts at 0x106.
    uint32_t body = (m_nextAddress + kS5HeaderSize + 15) & ~15u;
    const size_t size = stored.image.size();
    if (body - kS5HeaderSize + size > m_memory.size())
        body = uint32_t(kS5HeaderSize + 15) & ~15u; // wraps round; tests keep programs small
    stored.bodyAddress = body;
    std::memcpy(m_memory.data() + body - kS5HeaderSize, stored.image.data(), size);
    // The next free byte follows directly behind this image; the alignment gap is added when the
    // next block is placed.
    m_nextAddress = uint32_t(body - kS5HeaderSize + size);
}

// Decides the address unit from the system data: a low digit of 6 or 8, a low byte of 5, or 0xD10A
// together with a 5-word header. The values set by the constructor do not count as extended in
// either family.
static bool isExtended(const S7SYSDATEN& s)
{
    const uint16_t z = s.ZweiteCPUKennung;
    return (z & 0xF) == 6 || (z & 0xF) == 8 || (z == 0xD10A && s.BstKopfLaenge == 5) || (z & 0xFF) == 5;
}

uint16_t FakePlc::directoryAddress(const Stored& stored) const
{
    if (m_family == Family::S7)
        return 0xFFFF;
    // A body at byte 0x110 is listed as 0x11 on an extended system, as 0x88 with word addresses
    // and as 0x110 with byte addresses. The 16-byte alignment in place() makes these divisions
    // exact.
    const uint32_t unit = isExtended(m_system) ? 16 : m_system.BstKopfLaenge == 5 ? 2 : 1;
    return uint16_t(stored.bodyAddress / unit);
}

// Turns a caller's address into an offset in m_memory. With word addresses 0x88 becomes 0x110.
// Extended systems pass byte addresses here although their directory counts in units of 16, so a
// directory value has to be multiplied by 16 before it is used.
size_t FakePlc::byteOffset(int32_t address) const
{
    if (isExtended(m_system) || m_system.BstKopfLaenge != 5)
        return size_t(uint32_t(address));
    return size_t(uint32_t(address)) * 2;
}

void FakePlc::putBlock(int driverIndex, uint16_t number, std::vector<uint8_t> image)
{
    Stored stored;
    stored.image = std::move(image);
    // Placed before the move into the map, because place() reads the image and records the body
    // address in the same object. An existing block of that number is replaced without a size
    // check and without adding to m_garbage, unlike in storeNew().
    place(stored);
    m_blocks[{ driverIndex, number }] = std::move(stored);
}

void FakePlc::putS5Block(
    uint8_t typeCode, uint16_t number, const std::vector<uint8_t>& body, uint8_t libFlags, const uint8_t libNumber[3])
{
    std::vector<uint8_t> image(kS5HeaderSize + body.size(), 0);
    image[0] = 0x70;
    image[1] = 0x70;
    image[2] = typeCode;
    // The header has room for the low byte only; the full number is kept in the map key.
    image[3] = uint8_t(number);
    image[4] = libFlags;
    if (libNumber)
        std::memcpy(image.data() + 5, libNumber, 3);
    // Counted in words and rounded up. A body of 15 bytes makes an image of 25, so the header says
    // 13 words, one byte more than there is; RdBst limits its copy for that case.
    storeBe16(image.data() + 8, uint16_t((image.size() + 1) / 2));
    std::copy(body.begin(), body.end(), image.begin() + kS5HeaderSize);
    putBlock(fakeDriverIndex(typeCode, Family::S5), number, std::move(image));
}

void FakePlc::putS7Block(uint8_t typeCode, uint16_t number, const std::vector<uint8_t>& code,
    const std::vector<uint8_t>& interfacePart, const std::vector<uint8_t>& additionalPart)
{
    // The parts follow each other as header, code, interface and additional part. The header is
    // filled in afterwards because it holds the total length.
    std::vector<uint8_t> image(kMc7HeaderSize, 0);
    image.insert(image.end(), code.begin(), code.end());
    image.insert(image.end(), interfacePart.begin(), interfacePart.end());
    image.insert(image.end(), additionalPart.begin(), additionalPart.end());
    image[0] = 0x70;
    image[1] = 0x70;
    image[2] = 1;
    image[3] = 1;
    image[4] = 1;
    image[5] = mc7TypeByte(typeCode);
    storeBe16(image.data() + 6, number);
    // CreateBst reads this total back from offset 8. With 10 bytes of code and 6 of interface it
    // is 36 + 10 + 6 = 52, and the code length at offset 34, which BlockWords uses, is 10.
    storeBe32(image.data() + 8, uint32_t(image.size()));
    storeBe16(image.data() + 28, uint16_t(interfacePart.size()));
    storeBe16(image.data() + 30, uint16_t(additionalPart.size()));
    storeBe16(image.data() + 34, uint16_t(code.size()));
    putBlock(fakeDriverIndex(typeCode, Family::S7), number, std::move(image));
}

bool FakePlc::hasBlock(int driverIndex, uint16_t number) const
{
    return m_blocks.count({ driverIndex, number }) != 0;
}

const std::vector<uint8_t>* FakePlc::block(int driverIndex, uint16_t number) const
{
    // The pointer leads into the stored block, so it must not be used after that block has been
    // deleted or replaced.
    auto at = m_blocks.find({ driverIndex, number });
    return at == m_blocks.end() ? nullptr : &at->second.image;
}

void FakePlc::removeBlock(int driverIndex, uint16_t number)
{
    // Takes the block away from the test's side: no call is logged and no garbage is left, in
    // contrast to DelBst. An absent block is ignored.
    m_blocks.erase({ driverIndex, number });
}

size_t FakePlc::blockCount(int driverIndex) const
{
    return size_t(std::count_if(
        m_blocks.begin(), m_blocks.end(), [&](const auto& entry) { return entry.first.first == driverIndex; }));
}

size_t FakePlc::blockCount() const
{
    return m_blocks.size();
}

size_t FakePlc::usedMemory() const
{
    // Deleted and replaced images keep counting until Compress or ClearAll, so a block may find
    // room only after compressing.
    size_t used = m_garbage;
    for (const auto& entry : m_blocks)
        used += entry.second.image.size();
    return used;
}

// Shared end of CreateBst for both families. All refusals come before the first change, so a
// refused block leaves the old one in place.
bool FakePlc::storeNew(S7* ag, int index, uint16_t number, std::vector<uint8_t> image)
{
    auto existing = m_blocks.find({ index, number });
    if (existing != m_blocks.end() && !m_replaceExisting)
        return fail(ag, kRefused, kAnswerExists);
    // A memory size of 0 means no limit. The old image still counts when a block is replaced: with
    // 900 of 1000 bytes used, a new version of 120 bytes is refused even if the old one had 80.
    if (m_memorySize && usedMemory() + image.size() > m_memorySize)
        return fail(ag, kRefused, kAnswerNoRoom);
    if (existing != m_blocks.end()) {
        // The size has to be added before the erase, which destroys the image.
        m_garbage += existing->second.image.size();
        m_blocks.erase(existing);
    }
    putBlock(index, number, std::move(image));
    return true;
}

int32_t FakePlc::Init(S7* ag, int32_t mode)
{
    if (!begin(ag, "S5Init", -1, -1, false))
        return 0;
    // Code must be set by the caller before opening; FakeAppContext::OpenPlcConnection does so.
    if (ag->Code != kCallerCode)
        return fail(ag, 0x0001);
    ag->AGIstInitialisiert = 1;
    // Mode 1 connects without handing over the system data; AGTest can fetch it later.
    if (mode != 1)
        ag->Sys = m_system;
    return 1;
}

int32_t FakePlc::Exit(S7* ag, int32_t)
{
    if (!begin(ag, "S5Exit", -1, -1, false))
        return 0;
    // begin() was told not to ask for a connection, so closing an unopened record returns 0 with
    // the error fields cleared.
    if (!ag->AGIstInitialisiert)
        return 0;
    ag->AGIstInitialisiert = 0;
    return 1;
}

int32_t FakePlc::AGTest(S7* ag)
{
    if (!begin(ag, "S5AGTest"))
        return 0;
    ag->Sys = m_system;
    return 1;
}

int32_t FakePlc::RdDir(S7* ag, int32_t type, uint16_t* list, void*)
{
    if (!begin(ag, "S5RdDir", type))
        return 0;
    if (type < 0 || type > 6)
        return fail(ag, kBlockAbsent);
    // A scripted directory takes the place of the stored blocks, so it can list blocks that do not
    // exist.
    if (const auto scripted = m_directories.find(type); scripted != m_directories.end()) {
        // The list length counts entries with a 5-word header and bytes, two for each entry,
        // otherwise: 512 then means 256 entries. The larger of this and the script's size is
        // cleared, and the caller's list must have room for it.
        const size_t entries = m_system.LaengeDerBstListe[type] / (m_system.BstKopfLaenge == 5 ? 1 : 2);
        std::fill(list, list + std::max(entries, scripted->second.size()), uint16_t(0));
        std::copy(scripted->second.begin(), scripted->second.end(), list);
        return 1;
    }
    if (m_family == Family::S5) {
        // A length of 0 means the PLC has no such block type: the result is 0, but no error is
        // set.
        if (m_system.LaengeDerBstListe[type] == 0)
            return 0;
        const size_t entries = m_system.LaengeDerBstListe[type] / (m_system.BstKopfLaenge == 5 ? 1 : 2);
        std::fill(list, list + entries, uint16_t(0));
    } else if (blockCount(type) == 0) {
        // An S7 list has a slot for each 16-bit block number, so the caller's buffer needs 65536
        // words.
        std::fill(list, list + 65536, uint16_t(0));
        return 1;
    }
    // The list is indexed by block number: block 20 puts its address in list[20]. For S7 the entry
    // is 0xFFFF and only shows that the block exists.
    for (const auto& [key, stored] : m_blocks)
        if (key.first == type)
            list[key.second] = directoryAddress(stored);
    return 1;
}

int32_t FakePlc::BstInfo(S7* ag, S7BST* block, int32_t type, int32_t number, uint16_t* address)
{
    // Cleared before begin(), so that the address is 0 after a failed call as well.
    if (address)
        *address = 0;
    if (!begin(ag, "S5BstInfo", type, number))
        return 0;
    auto at = m_blocks.find({ type, uint16_t(number) });
    if (at == m_blocks.end())
        return fail(ag, kBlockAbsent);
    const std::vector<uint8_t>& image = at->second.image;
    if (m_family == Family::S5) {
        headerToRecord(image.data(), block);
        if (address)
            *address = directoryAddress(at->second);
    } else {
        block->SynchronMuster[0] = image[0];
        block->SynchronMuster[1] = image[1];
        // For S7 the record gets the driver index here, not the type code: 2 where CreateBst
        // expects 250. A record that was read needs its code set before it can be sent back.
        block->Kennung = uint8_t(type);
        block->Nummer = uint8_t(number);
        block->PGKennung = 0x84;
        block->BibNr[0] = block->BibNr[1] = block->BibNr[2] = 0;
        // For S7 the length is in bytes, whereas the S5 record counts words.
        block->LaengeMitKopf = uint16_t(image.size());
        if (address)
            *address = 0xFFFF;
    }
    return 1;
}

int32_t FakePlc::RdBst(S7* ag, S7BST* block, int32_t type, int32_t number, int32_t)
{
    if (!begin(ag, "S5RdBst", type, number))
        return 0;
    auto at = m_blocks.find({ type, uint16_t(number) });
    if (at == m_blocks.end())
        return fail(ag, kBlockAbsent);
    const std::vector<uint8_t>& image = at->second.image;
    if (m_family == Family::S5) {
        headerToRecord(image.data(), block);
        // A header claiming 5 words or fewer gives an empty body; a plain subtraction would wrap
        // to a huge unsigned value. The smaller of claimed and real size is copied, so a header
        // set up with a wrong length cannot make the copy run past the image.
        const size_t claimed = 2u * block->LaengeMitKopf > kS5HeaderSize ? 2u * block->LaengeMitKopf - kS5HeaderSize : 0;
        const size_t body = std::min<size_t>(image.size() - kS5HeaderSize, claimed);
        // For S5 the buffer gets the body alone, since the header went into the record's fields.
        std::memcpy(block->Buffer, image.data() + kS5HeaderSize, body);
    } else {
        block->SynchronMuster[0] = 0x70;
        block->SynchronMuster[1] = 0x70;
        block->Kennung = uint8_t(type);
        block->Nummer = uint8_t(number);
        block->PGKennung = 0x84;
        block->BibNr[0] = block->BibNr[1] = block->BibNr[2] = 0;
        block->LaengeMitKopf = uint16_t(image.size());
        // For S7 the whole image goes out with its 36 header bytes, and the caller's buffer must
        // hold all of it. The full block number is found in there, as Nummer has only the low
        // byte.
        std::memcpy(block->Buffer, image.data(), image.size());
    }
    return 1;
}

int32_t FakePlc::CreateBst(S7* ag, S7BST* block, int32_t)
{
    if (m_family == Family::S5) {
        // Only the low six bits name the type, so 0x41 counts as 1 and gives index 0. The index is
        // worked out before begin() because the call log needs it.
        const int index = fakeDriverIndex(block->Kennung & 0x3F, Family::S5);
        if (!begin(ag, "S5CreateBst", index, block->Nummer))
            return 0;
        if (index < 0)
            return fail(ag, kRefused, 1);
        // The record counts words: 15 gives 30 bytes. A length below the 10 header bytes is
        // refused, since the body size below would otherwise wrap round.
        const size_t length = 2u * block->LaengeMitKopf;
        if (length < kS5HeaderSize)
            return fail(ag, kRefused, 1);
        std::vector<uint8_t> image(length, 0);
        recordToHeader(block, image.data());
        std::memcpy(image.data() + kS5HeaderSize, block->Buffer, length - kS5HeaderSize);
        return storeNew(ag, index, block->Nummer, std::move(image));
    }
    const int index = fakeDriverIndex(block->Kennung, Family::S7);
    // The number comes from the image's own header, which has 16 bits for it. Without a buffer 0
    // is logged.
    const uint16_t number = block->Buffer ? loadBe16(block->Buffer + 6) : 0;
    if (!begin(ag, "S5CreateBst", index, number))
        return 0;
    if (index < 0)
        return 0;
    // The smaller of the header's and the record's length is taken: with 52 in the header and 50
    // in the record, 50 bytes are stored.
    const uint32_t length = std::min<uint32_t>(loadBe32(block->Buffer + 8), block->LaengeMitKopf);
    return storeNew(ag, index, number, std::vector<uint8_t>(block->Buffer, block->Buffer + length));
}

int32_t FakePlc::DelBst(S7* ag, int32_t type, int32_t number)
{
    if (!begin(ag, "S5DelBst", type, number))
        return 0;
    auto at = m_blocks.find({ type, uint16_t(number) });
    if (at == m_blocks.end())
        return fail(ag, kBlockAbsent);
    // The bytes also stay in the linear memory; they are cleared by the next Compress or ClearAll.
    m_garbage += at->second.image.size();
    m_blocks.erase(at);
    return 1;
}

int32_t FakePlc::Compress(S7* ag)
{
    if (!begin(ag, "S5Compress"))
        return 0;
    // Places every S5 image anew from the start of the memory. Block addresses may change, so a
    // directory read earlier is out of date afterwards. The contents come from the stored images,
    // not from the old memory.
    m_garbage = 0;
    m_nextAddress = 0x100;
    std::fill(m_memory.begin(), m_memory.end(), uint8_t(0));
    for (auto& entry : m_blocks)
        place(entry.second);
    return 1;
}

int32_t FakePlc::ClearAll(S7* ag)
{
    if (!begin(ag, "S5ClearAll"))
        return 0;
    // Blocks, garbage and memory go; operand areas, system data and the running state stay as they
    // are.
    m_blocks.clear();
    m_garbage = 0;
    m_nextAddress = 0x100;
    std::fill(m_memory.begin(), m_memory.end(), uint8_t(0));
    return 1;
}

int32_t FakePlc::AGStop(S7* ag)
{
    if (!begin(ag, "S5AGStop"))
        return 0;
    // RdBSW without scripted words and StatusVarData report this flag.
    m_running = false;
    return 1;
}

int32_t FakePlc::AGStart(S7* ag)
{
    if (!begin(ag, "S5AGStart"))
        return 0;
    m_running = true;
    return 1;
}

int32_t FakePlc::FlushCom(S7* ag)
{
    // Works without a connection, so only a scripted failure can make it return 0.
    return begin(ag, "S5FlushCom", -1, -1, false) ? 1 : 0;
}

int32_t FakePlc::RdAdr(S7* ag, int32_t address, void* buffer, int32_t unit, int32_t count)
{
    if (!begin(ag, "S5RdAdr", -1, address))
        return 0;
    const size_t at = byteOffset(address);
    // Unit 2 counts words, other units bytes. With word addresses, address 0x88 and a count of 3
    // words mean 6 bytes from offset 0x110.
    const size_t bytes = size_t(count) * (unit == 2 ? 2 : 1);
    // The length is compared with the room left instead of being added to the offset, so a large
    // value cannot overflow the sum. A negative count is caught first, before its converted size
    // matters.
    if (count < 0 || at > m_memory.size() || bytes > m_memory.size() - at)
        return fail(ag, 0x0100);
    auto* out = static_cast<uint8_t*>(buffer);
    if (unit == 2) {
        // Words are big-endian in the PLC and little-endian in the caller's buffer: the bytes 12
        // 34 arrive as 34 12. Byte reads keep their order.
        for (size_t i = 0; i < bytes; i += 2)
            storeLe16(out + i, loadBe16(m_memory.data() + at + i));
    } else {
        std::memcpy(out, m_memory.data() + at, bytes);
    }
    return 1;
}

// Changes the linear memory alone. The stored images, which block() and RdBst show, keep their
// contents.
int32_t FakePlc::WrAdr(S7* ag, int32_t address, void* buffer, int32_t unit, int32_t count)
{
    if (!begin(ag, "S5WrAdr", -1, address))
        return 0;
    const size_t at = byteOffset(address);
    const size_t bytes = size_t(count) * (unit == 2 ? 2 : 1);
    if (count < 0 || at > m_memory.size() || bytes > m_memory.size() - at)
        return fail(ag, 0x0100);
    const auto* in = static_cast<const uint8_t*>(buffer);
    if (unit == 2) {
        for (size_t i = 0; i < bytes; i += 2)
            storeBe16(m_memory.data() + at + i, loadLe16(in + i));
    } else {
        std::memcpy(m_memory.data() + at, in, bytes);
    }
    return 1;
}

int32_t FakePlc::RdBSW(S7* ag, int32_t start, int32_t count, void* buffer)
{
    if (!begin(ag, "S5RdBSW", -1, start))
        return 0;
    // Without scripted words the answer follows the running state, so a test sees AGStop and
    // AGStart here with no further setup.
    if (m_systemWords.empty()) {
        const uint16_t word = m_running ? 0x0000 : 0xC000;
        std::memcpy(buffer, &word, 2);
        return 1;
    }
    auto* out = static_cast<uint8_t*>(buffer);
    for (int32_t k = 0; k < count; ++k) {
        // Addresses without a scripted word read as 0, so a test sets only the words it needs.
        const auto at = m_systemWords.find(start + k);
        storeLe16(out + 2 * k, at == m_systemWords.end() ? 0 : at->second);
    }
    return 1;
}

int32_t FakePlc::Ustack(S7* ag, void* buffer, uint16_t* count)
{
    *count = 0;
    if (!begin(ag, "S5Ustack"))
        return 0;
    // The S5 record holds eight levels, the S7 answer is 88 bytes.
    const size_t size = m_family == Family::S5 ? 320 : 88;
    // The whole record is cleared first, so a scripted record shorter than it reads as zeros at
    // the end; a longer one is cut.
    std::memset(buffer, 0, size);
    std::memcpy(buffer, m_ustackRecord.data(), std::min(size, m_ustackRecord.size()));
    *count = m_family == Family::S5 ? std::min<uint16_t>(m_ustackLevels, 8) : 1;
    return 1;
}

int32_t FakePlc::UstackEx(S7* ag, void* buffer, int32_t entryWords, uint16_t* first, uint16_t* count)
{
    // The capacity as the drivers take it: *count levels, 13 for none.
    const size_t capacity = size_t(*count ? *count : 13) * size_t(std::max(entryWords, 0));
    *count = 0;
    // Refusing an entry size of 0 here also protects the division that works out the level count.
    // The count is already 0 on this path.
    if (!begin(ag, "S5UstackEx") || entryWords <= 0)
        return 0;
    size_t from = 0;
    // Unless the low digit of ZweiteCPUKennung is 8, the first stored word is no part of a level
    // and goes out through its own pointer. With 27 words and 13 for each level, one word goes
    // there and 26 remain, two levels.
    if ((m_system.ZweiteCPUKennung & 0x0F) != 8 && !m_interruptStack.empty()) {
        if (first)
            *first = m_interruptStack[0];
        from = 1;
    }
    const size_t words = m_interruptStack.size() - std::min(from, m_interruptStack.size());
    auto* out = static_cast<uint8_t*>(buffer);
    // The copy stops at the caller's capacity, but the count tells all levels present: with room
    // for one of two levels, one is copied and 2 reported.
    for (size_t k = 0; k < std::min(words, capacity); ++k)
        storeLe16(out + 2 * k, m_interruptStack[from + k]);
    *count = uint16_t(words / size_t(entryWords));
    return 1;
}

int32_t FakePlc::Ustack945(S7* ag, void* buffer)
{
    // Cleared before begin(), so a failed call leaves zeros and not old data.
    std::memset(buffer, 0, 80);
    if (!begin(ag, "S5Ustack945"))
        return 0;
    std::memcpy(buffer, m_ustack945.data(), std::min<size_t>(80, m_ustack945.size()));
    return 1;
}

int32_t FakePlc::SPAus(S7* ag, uint32_t* first, uint32_t* second)
{
    if (!begin(ag, "S5SPAus"))
        return 0;
    // Each successful call hands out the next scripted pair. After the last one the entry fails,
    // and a failure does not move the position.
    if (m_memoryUseRead >= m_memoryUse.size())
        return fail(ag, 0x0100);
    *first = m_memoryUse[m_memoryUseRead].first;
    *second = m_memoryUse[m_memoryUseRead].second;
    ++m_memoryUseRead;
    return 1;
}

int32_t FakePlc::BStack(S7* ag, uint16_t* count, void* buffer)
{
    if (!begin(ag, "S5BStack"))
        return 0;
    // At most the 454 words of the caller's buffer.
    const size_t words = std::min<size_t>(m_blockStack.size(), 454);
    // The words are copied as they are stored, without the byte swap that RdAdr does.
    std::memcpy(buffer, m_blockStack.data(), words * 2);
    *count = uint16_t(words);
    return 1;
}

int32_t FakePlc::GetCPUName(S7* ag, uint32_t request, void* buffer, int32_t size)
{
    // The two halves of the request are logged as type and number, so a test can tell which list
    // was asked for.
    if (!begin(ag, "S7GetCPUName", int(request >> 16), int(request & 0xFFFF)))
        return 0;
    auto at = m_statusLists.find(request);
    if (at == m_statusLists.end())
        return fail(ag, 0x4000, 0x8104);
    // The copy is cut to the caller's size, and a negative size copies nothing. The number of
    // bytes is not returned; the length field in the answer tells it.
    std::memcpy(buffer, at->second.data(), std::min<size_t>(at->second.size(), size_t(std::max(size, 0))));
    return 1;
}

int32_t FakePlc::AreaAccess(
    S7* ag, const char* entry, Area which, bool write, bool bytes, int32_t start, int32_t count, void* buffer)
{
    if (!begin(ag, entry, -1, start))
        return 0;
    std::vector<uint8_t>& a = area(which);
    // Word entries count in words, byte entries in bytes: start 5 means byte 10 for "S5RdMW" and
    // byte 5 for "S5WrMB".
    const size_t at = size_t(uint32_t(start)) * (bytes ? 1 : 2);
    const size_t length = size_t(uint32_t(count)) * (bytes ? 1 : 2);
    if (start < 0 || count < 0 || at > a.size() || length > a.size() - at)
        return fail(ag, 0x0100);
    auto* out = static_cast<uint8_t*>(buffer);
    for (size_t i = 0; i < length; i += bytes ? 1 : 2) {
        if (bytes) {
            if (write)
                a[at + i] = out[i];
            else
                out[i] = a[at + i];
        } else if (write) {
            // The areas are kept big-endian while the caller's words are little-endian, so each
            // word is swapped on its way in and out. Byte entries copy without a swap.
            storeBe16(a.data() + at + i, loadLe16(out + i));
        } else {
            storeLe16(out + i, loadBe16(a.data() + at + i));
        }
    }
    return 1;
}

int32_t FakePlc::BlockWords(
    S7* ag, const char* entry, int driverIndex, bool write, int32_t number, int32_t start, int32_t count, void* buffer)
{
    if (!begin(ag, entry, driverIndex, number))
        return 0;
    auto stored = m_blocks.find({ driverIndex, uint16_t(number) });
    if (stored == m_blocks.end())
        return fail(ag, 0x0200);
    std::vector<uint8_t>& image = stored->second.image;
    // S5: the words behind the 5-word header; S7: the code part of the MC7
    // image, which holds a data block's values.
    size_t first = kS5HeaderSize;
    size_t words = image.size() > kS5HeaderSize ? (image.size() - kS5HeaderSize) / 2 : 0;
    if (m_family == Family::S7) {
        first = kMc7HeaderSize;
        // The code length in the header is limited by the bytes really present, so a wrong value
        // cannot lead outside the image. A length of 10 gives 5 words; an image shorter than its
        // header gives none.
        words = image.size() >= kMc7HeaderSize ? std::min<size_t>(loadBe16(image.data() + 34), image.size() - kMc7HeaderSize) / 2 : 0;
    }
    // Start and count are words within the block, the header not included. The range is checked as
    // a whole, so a refused call has changed nothing.
    if (start < 0 || count < 0 || size_t(start) + size_t(count) > words)
        return fail(ag, 0x0100);
    auto* out = static_cast<uint8_t*>(buffer);
    for (size_t i = 0; i < size_t(count); ++i) {
        uint8_t* word = image.data() + first + 2 * (size_t(start) + i);
        if (write)
            storeBe16(word, loadLe16(out + 2 * i));
        else
            storeLe16(out + 2 * i, loadBe16(word));
    }
    // An S5 block exists twice, as an image and in the linear memory. Copying the image again
    // makes a written word visible to RdAdr too.
    if (write && m_family == Family::S5)
        std::memcpy(m_memory.data() + stored->second.bodyAddress - kS5HeaderSize, image.data(), image.size());
    return 1;
}

int32_t FakePlc::StatusInit(S7* ag, StatusOperand* items, int32_t count)
{
    if (!begin(ag, "S5StatusInit", -1, count))
        return 0;
    // Disarmed before the checks, so a refused list leaves no earlier one active. A call that
    // already fails in begin() keeps the earlier list.
    m_statusArmed = false;
    if (count < 1 || count > kMaxStatusOperands || !items)
        return fail(ag, 0x0040);
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t k = items[i].kind;
        if (!(k >= 1 && k <= 6) && k != 10 && k != 17)
            return fail(ag, 0x0040);
    }
    // A copy is kept, and StatusVarData takes kinds and addresses from it. Changing the caller's
    // operands later has no effect until the next StatusInit.
    m_statusItems.assign(items, items + count);
    m_statusArmed = true;
    return 1;
}

int32_t FakePlc::StatusVarData(S7* ag, StatusOperand* items, int32_t count, uint8_t* runState)
{
    if (!begin(ag, "S5StatusVarData", -1, count))
        return 0;
    // Needs a successful StatusInit with the same number of operands; after StatusExit it fails
    // until a list is armed again.
    if (!m_statusArmed || count != int32_t(m_statusItems.size()) || !items)
        return fail(ag, 0x0040);
    for (int32_t i = 0; i < count; ++i) {
        const StatusOperand& armed = m_statusItems[size_t(i)];
        uint16_t v = 0;
        switch (armed.kind) {
        case 1:
        case 2:
        case 3:
        case 10: {
            // Kinds 1 to 3 pick the area by position, so the order here is part of the meaning.
            // Kind 10 is handled apart because it lies outside that range.
            static constexpr Area kByteAreas[] = { Area::Inputs, Area::Outputs, Area::Flags };
            const Area a = armed.kind == 10 ? Area::SFlags : kByteAreas[armed.kind - 1];
            // A single byte is read, so the high byte of the value is 0.
            v = area(a)[armed.address];
            break;
        }
        case 4:
        case 5:
            // Each timer and counter takes two bytes, so number 5 is read from byte 10. The modulo
            // wraps larger numbers back into the 64 KiB area.
            v = loadBe16(area(armed.kind == 4 ? Area::Counters : Area::Timers).data() + 2 * size_t(armed.address) % 65536);
            break;
        default: {
            // StatusInit lets only kinds 6 and 17 get this far: 17 reads a block of driver index
            // 6, 6 one of index 0.
            const std::vector<uint8_t>* image = block(armed.kind == 17 ? 6 : 0, armed.dbNumber);
            const size_t first = m_family == Family::S5 ? kS5HeaderSize : kMc7HeaderSize;
            // The address counts words in S5 and bytes in S7. Address 3 is byte 10 + 6 = 16 of an
            // S5 image and byte 36 + 3 = 39 of an S7 image.
            const size_t at = first + (m_family == Family::S5 ? 2 * size_t(armed.address) : size_t(armed.address));
            // A missing block or an address behind its end fails the whole call, though operands
            // earlier in the list already have their values.
            if (!image || at + 2 > image->size())
                return fail(ag, 0x0100);
            v = loadBe16(image->data() + at);
            break;
        }
        }
        items[i].value = v;
    }
    if (runState)
        *runState = m_running ? 1 : 0;
    return 1;
}

int32_t FakePlc::StatusExit(S7* ag, int32_t)
{
    if (!begin(ag, "S5StatusExit"))
        return 0;
    m_statusArmed = false;
    m_statusItems.clear();
    // Only the list of forced bytes is dropped; the output area keeps the values SetAB wrote.
    m_forced.clear();
    return 1;
}

int32_t FakePlc::SetAB(S7* ag, int32_t count, void* bytes)
{
    if (!begin(ag, "S5SetAB", -1, count))
        return 0;
    // The bytes come in pairs of address and value, at most 20 pairs. A null pointer is accepted
    // only with a count of 0, which just empties the forced list.
    if (count < 0 || count > 40 || count % 2 || (count && !bytes))
        return fail(ag, 0x0040);
    const auto* p = static_cast<const uint8_t*>(bytes);
    m_forced.clear();
    for (int32_t i = 0; i < count; i += 2) {
        m_forced.emplace_back(p[i], p[i + 1]);
        // The pair 4, 0xFF sets output byte 4 to 0xFF. Outputs from earlier calls are not reset,
        // although the forced list starts anew.
        area(Area::Outputs)[p[i]] = p[i + 1];
    }
    return 1;
}

// Returns the old value, and -1 asks for it without changing anything: after SetRepeat(3),
// SetRepeat(-1) returns 3 and leaves it at 3.
static int32_t exchange(int32_t& setting, int32_t value)
{
    const int32_t previous = setting;
    if (value != -1)
        setting = value;
    return previous;
}

int32_t FakePlc::SetTimeOut(int32_t ticks)
{
    // The setters get no connection record, so they log directly and bypass begin(). Failures
    // scripted for them therefore have no effect.
    m_calls.push_back({ "S5SetTimeOut", -1, ticks });
    return exchange(m_timeOut, ticks);
}

int32_t FakePlc::SetRepeat(int32_t count)
{
    m_calls.push_back({ "S5SetRepeat", -1, count });
    return exchange(m_repeat, count);
}

int32_t FakePlc::SetFlags(int32_t flags)
{
    m_calls.push_back({ "S5SetFlags", -1, flags });
    return exchange(m_flags, flags);
}

int32_t FakePlc::SetBlockPause(int32_t pause)
{
    m_calls.push_back({ "S5SetBlockPause", -1, pause });
    return exchange(m_blockPause, pause);
}

} // namespace tarlon::test
