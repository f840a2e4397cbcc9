#pragma once

// A scripted S5 PLC on the far end of a line (a pseudo terminal's master
// side or a socket): it serves the PLC's side of AS511 from a small model
// (system data, 64 KiB of memory, blocks with their address lists, status
// items) in a thread of its own, records every byte on the line, and can
// misbehave on request: silence, a NAK for every telegram, garbage, a
// dropped line, error telegrams, handlers of a test's own for any job.

#include "common/SharedTypes.h"
#include "LinePeer.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace tarlon::test {

using Bytes = std::vector<uint8_t>;

class As511Plc : public LinePeer
{
public:
    // fd is the line; hangUp drops it (the line's owner closes it).
    As511Plc(int fd, std::function<void()> hangUp);
    // A LAN adapter: the line comes from acceptLine and is closed at the end.
    explicit As511Plc(std::function<int()> acceptLine);
    ~As511Plc() override;

    // The model. Tests change it before start() or under lock().
    S7SYSDATEN sys {}; // sent as 22 big-endian words
    Bytes memory = Bytes(0x10000, 0); // byte-addressed PLC memory
    uint8_t pgBusStation = 0; // answers the PG-bus selection 0x80 + n when not 0
    Bytes busAnswer; // sent to every PG-bus selection in place of the echo
    uint8_t runFlag = 0xFF;

    // A block at the next free place: its header (0x70 0x70, type code,
    // number, PG byte, library number, length) and body. Answers its body
    // address, which the address list holds.
    uint16_t addBlock(uint8_t typeCode, uint8_t number, const Bytes& body, uint8_t pgByte = 0x80);
    bool hasBlock(uint8_t typeCode, uint8_t number) const;
    // Header and body of a block, empty when it is absent.
    Bytes blockImage(uint8_t typeCode, uint8_t number) const;
    uint16_t blockAddress(uint8_t typeCode, uint8_t number) const;

    // Answer of a create job (9 go, 4 no room, 6 exists and protected).
    uint8_t createAnswer = 9;
    // Refused range of the next memory read answers (both 0: none).
    uint16_t refusedStart = 0;
    uint16_t refusedEnd = 0;
    // Words of the interrupt and block stack answers.
    std::vector<uint16_t> interruptStack;
    std::vector<uint16_t> blockStack;
    // The routing answer of the communication processor (data bytes).
    Bytes routeAnswer = { 0x00, 0x00, 0x00, 0x00, 0x03, 0x00 };
    // The block-status answer sent after each request while armed: the data
    // bytes after STX (0x00, the first word, the items).
    Bytes blockStatusAnswer;

    // How long the PLC waits for a character inside a job before it gives
    // the job up.
    std::atomic<int> charTimeoutMs { 2000 };

    // Faults.
    std::atomic<bool> silent { false }; // reads everything, answers nothing
    std::atomic<bool> nakAll { false }; // answers every STX with DLE NAK
    Bytes garbageOnce; // sent in place of the next acknowledgement
    long dropAfterSent = -1; // hangs up once this many more bytes went out
    std::map<uint8_t, bool> rejectJobs; // answered with an error telegram
    bool endBlockEarly = false; // a block read answer one byte short
    int blockLengthOverride = -1; // length word of block read answers

    // A test's own handler for a job code, run after the job code arrived;
    // an empty handler gives the job back to the model.
    using Handler = std::function<void(As511Plc&)>;
    void onJob(uint8_t code, Handler handler);

    // Logs.
    Bytes received() const;
    Bytes sent() const;
    std::vector<uint8_t> jobCodes() const;
    // The status items armed by the last variable-status job: code and
    // address.
    std::vector<std::pair<uint8_t, uint16_t>> statusItems() const;
    Bytes lastBlockStatusRequest() const;
    Bytes lastRouteTelegram() const;
    // (start, end) of every memory read, (start, byte count) of every write.
    std::vector<std::pair<uint16_t, uint16_t>> readRequests() const;
    std::vector<std::pair<uint16_t, uint16_t>> writeRequests() const;
    void clearLogs();

    // Primitives of the PLC's side, for handlers.
    // A character within timeoutMs (-1: charTimeoutMs).
    bool readChar(uint8_t& c, int timeoutMs = -1);
    void sendRaw(const Bytes& bytes);
    void sendData(const Bytes& bytes); // DLE doubled
    bool expectDleAck();
    void ack() { sendRaw({ 0x10, 0x06 }); }
    // STX, the PG's DLE ACK, data bytes, DLE ETX, the PG's DLE ACK.
    bool frame(const Bytes& data);
    // Data bytes up to the PG's DLE ETX or DLE EOT; the PLC then acks.
    bool readPgData(Bytes& data);
    bool accept() { return frame({ 0x16 }); }
    bool finish() { return frame({ 0x12 }); }
    // The error telegram: frame [0x0D, 0x02], the PG's end, ack, frame [DC2].
    void reject();

private:
    struct BlockEntry
    {
        uint16_t address; // body address
    };

    void run() override;
    void serveJob(uint8_t code);
    void serveDefault(uint8_t code);
    void jobSystemData();
    void jobDirectory();
    void jobBlockInfo();
    void jobReadBlock();
    void jobCreateBlock();
    void jobDeleteBlock();
    void jobReadMemory();
    void jobWriteMemory();
    void jobVariableStatus();
    void jobBlockStatus();
    void jobStatusNext();
    void jobStatusEnd();
    void jobStack(const std::vector<uint16_t>& words);
    void jobRoute();
    void jobStartStop();
    void jobMemoryUse();
    void jobSimple();
    int typeIndex(uint8_t code) const;
    Bytes addressList(uint8_t code) const;
    void writeLog(const uint8_t* p, size_t n);

    mutable std::mutex m_logMutex;
    Bytes m_received;
    Bytes m_sent;
    std::vector<uint8_t> m_jobs;
    std::map<std::pair<uint8_t, uint8_t>, BlockEntry> m_blocks;
    uint32_t m_free = 0x1000;
    std::map<uint8_t, Handler> m_handlers;
    std::vector<std::pair<uint8_t, uint16_t>> m_statusItems;
    bool m_varArmed = false;
    bool m_bstArmed = false;
    Bytes m_bstRequest;
    Bytes m_routeTelegram;
    std::vector<std::pair<uint16_t, uint16_t>> m_reads;
    std::vector<std::pair<uint16_t, uint16_t>> m_writes;
};

// The system data of a byte-addressed CPU (block header length 10, CPU
// kind 0) with address lists for DB, SB, PB, FB and OB.
S7SYSDATEN byteAddressedSystemData();

} // namespace tarlon::test
