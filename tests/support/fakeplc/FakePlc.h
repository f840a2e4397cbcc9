#pragma once

// A scripted PLC behind a driver entry table, in process, for the tests of
// everything that talks to a controller through tarlon::DriverApi.
//
//   tarlon::test::FakePlc plc(FakePlc::Family::S5);
//   plc.putS5Block(tarlon::BlockType::OB, 1, body);    // the PLC's program
//   tarlon::DriverApi api;
//   plc.bind(api);                                      // entries answer from plc
//   plc.failNext("S5CreateBst", 8, 4);                  // next create: no room
//
// The fake holds block images per driver block-type index (DB 0, SB/SDB 1,
// PB/SFC 2, FB 3, OB 4, FX/FC 5, DX/SFB 6) and number, lays the S5 images
// out in a PLC memory so that the block address list and memory reads agree,
// keeps a program memory of limited size in which deleted and replaced
// blocks leave garbage until S5Compress, and answers the entries as the S5
// (AS511) or the S7 drivers do: S5 images carry the 10-byte S5 header with
// the length in words, S7 images the 36-byte MC7 header with the length in
// bytes. Any entry can be made to fail with a status word and answer code.
// Every call is logged.
//
// The entry handlers are virtual: a test that needs more of a PLC derives
// from FakePlc and overrides them, or sets further entries of the table
// after bind().

#include "common/DriverApi.h"
#include "common/SharedTypes.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarlon::test {

class FakePlc
{
public:
    enum class Family { S5, S7 };

    // Status word of a job on a record that is not connected.
    static constexpr uint16_t kNotConnected = 0x0002;
    // Status word and answer codes of refused block jobs.
    static constexpr uint16_t kRefused = 0x0008;
    static constexpr uint16_t kBlockAbsent = 0x0020;
    static constexpr uint16_t kAnswerNoRoom = 4;
    static constexpr uint16_t kAnswerExists = 6;

    explicit FakePlc(Family family = Family::S5);
    virtual ~FakePlc();
    FakePlc(const FakePlc&) = delete;
    FakePlc& operator=(const FakePlc&) = delete;

    Family family() const { return m_family; }

    // Fills the table with the fake's entries; they answer from this PLC
    // until it is destroyed or another fake binds.
    void bind(DriverApi& api);

    // The program. Images are whole: header first.
    void putBlock(int driverIndex, uint16_t number, std::vector<uint8_t> image);
    // An S5 block of a type code (1 DB, 2 SB, 4 PB, 8 FB, 16 OB, 5 FX,
    // 12 DX) from its body; the header is built with the library bytes.
    void putS5Block(uint8_t typeCode, uint16_t number, const std::vector<uint8_t>& body, uint8_t libFlags = 0x00,
        const uint8_t libNumber[3] = nullptr);
    // An S7 block of a type code (1 DB, 8 FB, 16 OB, 244 FC, 247 SDB,
    // 250 SFC, 253 SFB): the MC7 header followed by code, interface and
    // additional part.
    void putS7Block(uint8_t typeCode, uint16_t number, const std::vector<uint8_t>& code,
        const std::vector<uint8_t>& interfacePart = {}, const std::vector<uint8_t>& additionalPart = {});
    bool hasBlock(int driverIndex, uint16_t number) const;
    const std::vector<uint8_t>* block(int driverIndex, uint16_t number) const;
    void removeBlock(int driverIndex, uint16_t number);
    size_t blockCount(int driverIndex) const;
    size_t blockCount() const;

    // The program memory blocks are created in: 0 is unlimited. Deleted and
    // replaced blocks stay as garbage until S5Compress.
    void setMemorySize(size_t bytes) { m_memorySize = bytes; }
    size_t usedMemory() const;
    size_t garbage() const { return m_garbage; }
    // With this off, creating a block that exists is refused with answer 6.
    void setReplaceExisting(bool replace) { m_replaceExisting = replace; }

    // The system data the PLC test puts into the record. The defaults are
    // those of a word-addressed S5 CPU with 256 blocks per type.
    S7SYSDATEN& systemData() { return m_system; }
    // The PLC memory, 1 MiB of bytes; S5RdAdr and S5WrAdr address it in the
    // units the system data imply.
    std::vector<uint8_t>& memory() { return m_memory; }
    // The operand areas the area entries read and write (S5RdMW, S5WrEB,
    // S5RdTW ...), 65,536 bytes each. Word w of an area is its bytes 2w
    // (high) and 2w + 1 (low); timers and counters are one word each, by
    // number.
    enum class Area { Inputs, Outputs, Flags, SFlags, Timers, Counters, PeripheralInputs, PeripheralOutputs };
    std::vector<uint8_t>& area(Area which) { return m_areas[size_t(which)]; }
    bool isRunning() const { return m_running; }
    void setRunning(bool running) { m_running = running; }

    // The next `times` calls of the entry fail with the status word and the
    // answer code; times < 0 fails every call until clearFailures.
    void failNext(std::string_view entry, uint16_t status, uint16_t answer = 0, int times = 1);
    void clearFailures() { m_failures.clear(); }

    // The block stack that S5BStack answers: 16-bit words in host order.
    void setBlockStack(std::vector<uint16_t> words) { m_blockStack = std::move(words); }

    // The system data words S5RdBSW answers, by BS number; while none are
    // set it answers the run state in its first word (0xC000 in STOP).
    std::map<int, uint16_t>& systemWords() { return m_systemWords; }
    // The interrupt stack of the extended forms (S5UstackEx): the words as
    // the PLC sends them, the first one apart (except for CPU kind 8).
    void setInterruptStack(std::vector<uint16_t> words) { m_interruptStack = std::move(words); }
    // The record S5Ustack hands over (320 bytes with the level count; S7:
    // the 88-byte answer) and the 80-byte record of S5Ustack945.
    void setUstackRecord(std::vector<uint8_t> bytes, uint16_t levels)
    {
        m_ustackRecord = std::move(bytes);
        m_ustackLevels = levels;
    }
    void setUstack945(std::vector<uint8_t> bytes) { m_ustack945 = std::move(bytes); }
    // A block address list that S5RdDir answers for a type instead of the
    // one laid out from the blocks.
    void setDirectory(int driverIndex, std::vector<uint16_t> list) { m_directories[driverIndex] = std::move(list); }
    // The successive answers of S5SPAus (first, second); beyond them it
    // fails with 0x0100.
    void setMemoryUse(std::vector<std::pair<uint32_t, uint32_t>> answers)
    {
        m_memoryUse = std::move(answers);
        m_memoryUseRead = 0;
    }

    // The answer of S7GetCPUName for a list id and index (its call is
    // logged with the list id as type and the index as number).
    void setSystemStatusList(uint16_t listId, uint16_t index, std::vector<uint8_t> answer);
    // Such an answer as a CPU gives it: the data part's head, the list's
    // head (id, index, record length, record count), the records.
    static std::vector<uint8_t> systemStatusList(
        uint16_t listId, uint16_t index, uint16_t recordLength, const std::vector<uint8_t>& records);

    struct Call
    {
        std::string entry;
        int type = -1; // driver block-type index, when the entry takes one
        int number = -1; // block number or address, when the entry takes one
    };
    const std::vector<Call>& calls() const { return m_calls; }
    int callCount(std::string_view entry) const;
    void clearCalls() { m_calls.clear(); }

    // The entries. Each logs the call and applies a scripted failure first.
    virtual int32_t Init(S7* ag, int32_t mode);
    virtual int32_t Exit(S7* ag, int32_t mode);
    virtual int32_t AGTest(S7* ag);
    virtual int32_t RdDir(S7* ag, int32_t type, uint16_t* list, void* progressWindow);
    virtual int32_t BstInfo(S7* ag, S7BST* block, int32_t type, int32_t number, uint16_t* address);
    virtual int32_t RdBst(S7* ag, S7BST* block, int32_t type, int32_t number, int32_t unit);
    virtual int32_t CreateBst(S7* ag, S7BST* block, int32_t unit);
    virtual int32_t DelBst(S7* ag, int32_t type, int32_t number);
    virtual int32_t Compress(S7* ag);
    virtual int32_t ClearAll(S7* ag);
    virtual int32_t AGStop(S7* ag);
    virtual int32_t AGStart(S7* ag);
    virtual int32_t FlushCom(S7* ag);
    virtual int32_t RdAdr(S7* ag, int32_t address, void* buffer, int32_t unit, int32_t count);
    virtual int32_t WrAdr(S7* ag, int32_t address, void* buffer, int32_t unit, int32_t count);
    virtual int32_t RdBSW(S7* ag, int32_t start, int32_t count, void* buffer);
    virtual int32_t GetCPUName(S7* ag, uint32_t request, void* buffer, int32_t size);
    virtual int32_t BStack(S7* ag, uint16_t* count, void* buffer);
    virtual int32_t Ustack(S7* ag, void* buffer, uint16_t* count);
    virtual int32_t UstackEx(S7* ag, void* buffer, int32_t entryWords, uint16_t* first, uint16_t* count);
    virtual int32_t Ustack945(S7* ag, void* buffer);
    virtual int32_t SPAus(S7* ag, uint32_t* first, uint32_t* second);
    // The area entries: words or bytes from start; the block word entries
    // (S5RdDB, S5WrFB ...): data words of a block's body from start, 0x0200
    // for an absent block, 0x0100 beyond its end. Words are host-order
    // numbers.
    virtual int32_t AreaAccess(
        S7* ag, const char* entry, Area area, bool write, bool bytes, int32_t start, int32_t count, void* buffer);
    virtual int32_t BlockWords(
        S7* ag, const char* entry, int driverIndex, bool write, int32_t number, int32_t start, int32_t count, void* buffer);
    // The variable-status entries: items of the driver's area codes (1
    // inputs, 2 outputs, 3 flags, 10 S flags: a byte at the address; 4
    // counter, 5 timer: the word of that number; 6 a data word of the DB in
    // byte 2, 17 of the DX; in the S7 family the data address is a byte
    // address). At most 45 items (status 0x0040 beyond).
    virtual int32_t StatusInit(S7* ag, StatusOperand* items, int32_t count);
    virtual int32_t StatusVarData(S7* ag, StatusOperand* items, int32_t count, uint8_t* runState);
    virtual int32_t StatusExit(S7* ag, int32_t reserved);
    // The output force job: pairs of byte address and value, held (and
    // written into the output bytes) until S5StatusExit.
    virtual int32_t SetAB(S7* ag, int32_t count, void* bytes);
    bool isStatusArmed() const { return m_statusArmed; }
    const std::vector<std::pair<uint8_t, uint8_t>>& forcedOutputs() const { return m_forced; }
    virtual int32_t SetTimeOut(int32_t ticks);
    virtual int32_t SetRepeat(int32_t count);
    virtual int32_t SetFlags(int32_t flags);
    virtual int32_t SetBlockPause(int32_t pause);

protected:
    // Logs the call; false with the record's status set when a scripted
    // failure applies or the record is not connected (needsConnection).
    bool begin(S7* ag, const char* entry, int type = -1, int number = -1, bool needsConnection = true);
    static bool fail(S7* ag, uint16_t status, uint16_t answer = 0);

private:
    struct Stored
    {
        std::vector<uint8_t> image;
        uint32_t bodyAddress = 0; // byte offset of the body in memory (S5)
    };
    using Key = std::pair<int, uint16_t>;
    struct Failure
    {
        uint16_t status;
        uint16_t answer;
        int times;
    };

    void place(Stored& stored);
    uint16_t directoryAddress(const Stored& stored) const;
    size_t byteOffset(int32_t address) const;
    bool storeNew(S7* ag, int index, uint16_t number, std::vector<uint8_t> image);

    Family m_family;
    std::map<Key, Stored> m_blocks;
    std::map<std::string, std::vector<Failure>, std::less<>> m_failures;
    std::map<uint32_t, std::vector<uint8_t>> m_statusLists;
    std::vector<Call> m_calls;
    S7SYSDATEN m_system {};
    std::vector<uint8_t> m_memory;
    std::vector<uint8_t> m_areas[8];
    uint32_t m_nextAddress = 0x100;
    size_t m_memorySize = 0;
    size_t m_garbage = 0;
    bool m_replaceExisting = true;
    std::vector<uint16_t> m_blockStack { 0, 0 };
    std::map<int, uint16_t> m_systemWords;
    std::vector<uint16_t> m_interruptStack;
    std::vector<uint8_t> m_ustackRecord;
    uint16_t m_ustackLevels = 0;
    std::vector<uint8_t> m_ustack945;
    std::map<int, std::vector<uint16_t>> m_directories;
    std::vector<std::pair<uint32_t, uint32_t>> m_memoryUse;
    size_t m_memoryUseRead = 0;
    bool m_running = true;
    bool m_statusArmed = false;
    std::vector<StatusOperand> m_statusItems;
    std::vector<std::pair<uint8_t, uint8_t>> m_forced;
    int32_t m_timeOut = 90;
    int32_t m_repeat = 3;
    int32_t m_flags = 0;
    int32_t m_blockPause = 220;
};

// The driver index of an S5 or S7 block-type code; -1 for others.
int fakeDriverIndex(uint8_t typeCode, FakePlc::Family family);

} // namespace tarlon::test
