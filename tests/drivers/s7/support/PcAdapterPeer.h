#pragma once

// A scripted PC adapter (or LAN adapter) with an S7 CPU behind it, on the
// far end of a line: a pseudo terminal's master side, or a socket accepted
// from a loopback listener (then the PC's frames carry the two-byte length
// of the LAN adapters, which the peer takes off). It plays the adapter's
// side of the link procedure (STX/DLE, DLE doubling, DLE ETX BCC, DLE or
// NAK), the log-on, the station list and the MPI connection, and serves
// the CPU's jobs from a small model: blocks by type and number, memory
// areas and data blocks, status, stacks, the job list, start/stop,
// password, RAM to ROM.
// It records every byte on the line and can misbehave on request: silence,
// a dropped line, garbage, answers too long or too short, a refused
// password, handlers of a test's own for any job.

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

// One S7 job of the PC, taken apart.
struct S7Job
{
    uint8_t pduType = 0;
    uint16_t pduRef = 0;
    Bytes params; // without the two zero bytes before a single parameter byte
    Bytes data;
    Bytes pdu; // the whole PDU as it came: header, parameters, data
    uint8_t group() const { return params.size() > 5 ? params[5] : 0; }
    uint8_t subfunction() const { return params.size() > 6 ? params[6] : 0; }
    bool userData() const { return pduType == 7; }
    // The function of a job, as a CPU reads it: the first parameter byte.
    uint8_t function() const { return !params.empty() ? params[0] : 0; }
};

// An answer of the CPU.
struct S7Answer
{
    uint8_t pduType = 3;
    uint16_t errorCode = 0; // types 2 and 3: error class and code before the parameters
    Bytes params;
    Bytes data;
    uint8_t kind = 0xF1;
    // Set: these bytes follow the header and error bytes in place of the
    // parameters and data (answers that lie about their lengths).
    Bytes rawBody;
    uint16_t paramLengthOverride = 0xFFFF;
    uint16_t dataLengthOverride = 0xFFFF;
};

class PcAdapterPeer : public LinePeer
{
public:
    enum class Build
    {
        Serial,
        Lan,
    };

    // fd is the line; hangUp drops it.
    PcAdapterPeer(int fd, std::function<void()> hangUp);
    // A LAN adapter: the line comes from acceptLine and is closed at the end.
    explicit PcAdapterPeer(std::function<int()> acceptLine);
    ~PcAdapterPeer() override;

    // ---- the model (change before start() or under lock()) ----
    uint8_t stationAddress = 2; // the CPU's MPI address (an SDB 0 may change it)
    std::vector<uint8_t> stations = { 0, 2 }; // addresses the station list marks present
    Bytes busParameterAnswer = { 0x01, 0x03, 0x20, 0x56, 0x35, 0x2E, 0x30, 0x30, 0x00 };
    bool refuseRecoverable = false; // answers the bus parameters with E=0330
    uint8_t connRef = 0x14;
    int connectAnswerLength = -1; // the connection request's answer length (-1: the right one)
    // Blocks by type byte and number: the load-memory image (36-byte header,
    // body, trailer).
    // System data blocks are blocks of type 0x0B: an SDB 0 inserted gives
    // the CPU the MPI address of its MPI parameter block (the station list
    // marks it there from then on).
    std::map<std::pair<uint8_t, uint16_t>, Bytes> blocks;
    static constexpr uint8_t kSdbType = 0x0B;
    void addBlock(uint8_t typeByte, uint16_t number, const Bytes& body);
    static Bytes blockImage(uint8_t typeByte, uint16_t number, const Bytes& body);
    // Memory areas by area nibble (0x00 M, 0x10 E, ...), data blocks by
    // number; byte-addressed, 64 KiB each.
    Bytes& area(uint8_t areaByte, uint16_t db = 0);
    // System status list extracts by (id << 16 | index): the data after the
    // return byte, transport byte and length. A list the map does not hold
    // is answered as a CPU answers it: its header and records of the list's
    // real length (0x0132 index 4: one record of 40 bytes), contents from
    // an unprotected CPU 315 in RUN.
    std::map<uint32_t, Bytes> statusLists;
    // An extract: id, index, record length, record count, then every record
    // cut or filled with zeros to the record length.
    static Bytes statusList(uint16_t id, uint16_t index, uint16_t recordLength, const std::vector<Bytes>& records);
    // The extract a CPU answers for a list the map does not hold.
    static Bytes cpuStatusList(uint16_t id, uint16_t index);
    // Block stack and interrupt stack, as a CPU answers them (after the
    // return byte, transport byte and length): the block stack's head with
    // its length (12 + 16 per call) at data bytes 6-7, then one 16-byte
    // record per open call; the interrupt stack as one 88-byte record.
    struct StackCall
    {
        uint8_t type = 0x08; // S7 block-type code of the called block
        uint16_t number = 1;
        uint16_t position = 0; // the return position in the caller
        uint8_t db1Type = 0;
        uint8_t db2Type = 0;
        uint16_t db1 = 0;
        uint16_t db2 = 0;
    };
    static Bytes blockStackRecords(const std::vector<StackCall>& calls);
    struct InterruptLevel
    {
        StackCall at; // the block, its position and its open data blocks
        uint32_t accu1 = 0;
        uint32_t accu2 = 0;
        uint32_t ar1 = 0;
        uint32_t ar2 = 0;
        uint16_t statusWord = 0;
        StackCall interrupted; // the block the level interrupted
    };
    static Bytes interruptStackRecord(const InterruptLevel& level);
    Bytes password = { 'S', 'E', 'C', 'R', 'E', 'T', '0', '1' };
    uint16_t passwordRefusal = 0xD602;
    // The stack answers (after the return byte, transport byte and length):
    // OB 1 calls FB 1 with its instance DB 10 open, at position 0x24.
    Bytes blockStack = blockStackRecords({ { 0x08, 1, 0x0024, 0x0A, 0x0B, 1, 10 } });
    // Stopped in FC 5 at 0x0040, called from OB 1 at 0x0010 with DB 1 and
    // instance DB 10 open.
    Bytes interruptStack = interruptStackRecord(
        { { 0x08, 1, 0x0010, 0x0A, 0x0B, 1, 10 }, 0x12345678, 0x9ABCDEF0, 0x84000018, 0x83000101, 0x0107, { 0x0C, 5, 0x0040 } });
    bool running = true;
    int uploadChunk = 200; // block bytes per upload answer
    bool uploadInTwoParts = false; // every upload answer in two parts (kinds F0, F1)
    int listEntriesPerAnswer = 51; // block list: entries per answer before a follow-up job
    bool listInParts = false; // the block list as one answer the adapter delivers in parts
    // Block status: the values answered after each request (data after the
    // 12 head bytes: start record and statement records).
    Bytes blockStatusRecords;
    // Variable status: the value records answered (from data byte 14).
    Bytes varStatusRecords;
    uint16_t clearAllCode = 0; // parameter bytes 10-11 of the memory-reset answer

    // ---- faults ----
    std::atomic<bool> silent { false }; // reads everything, answers nothing
    std::atomic<int> garbageAnswers { 0 }; // the next answers are garbage in place of a telegram
    std::atomic<int> badBccAnswers { 0 }; // the next answers carry a wrong BCC
    std::atomic<long> dropAfterJobs { -1 }; // hangs up when this many more jobs arrived
    // A test's own answer for a job: return true when handled (the handler
    // sends what it wants with the primitives below).
    using Handler = std::function<bool(PcAdapterPeer&, const S7Job&)>;
    void onJob(Handler handler);

    // ---- logs ----
    Bytes received() const; // every byte from the PC, as on the line
    Bytes sent() const; // every byte to the PC
    std::vector<S7Job> jobs() const;
    std::vector<Bytes> telegrams() const; // every telegram from the PC, unescaped
    void clearLogs();
    // The blocks downloaded and inserted, and the deleted ones.
    std::vector<std::pair<uint8_t, uint16_t>> inserted() const;
    std::vector<std::pair<uint8_t, uint16_t>> deleted() const;
    // Segment lengths and more-flags of the last download.
    std::vector<std::pair<int, int>> segments() const;

    // ---- primitives for handlers ----
    // Sends a CPU answer as the adapter does and takes the PC's
    // acknowledgement of it.
    bool answer(const S7Answer& a, const S7Job& job);
    // Sends a telegram (STX, the PC's DLE, data, DLE ETX BCC, the PC's DLE).
    bool sendTelegram(const Bytes& data, bool badBcc = false);
    // Receives a telegram the PC announces with STX.
    bool receiveTelegram(Bytes& data, int firstTimeoutMs);
    void sendRaw(const Bytes& bytes);
    bool readChar(uint8_t& c, int timeoutMs);
    int charTimeoutMs = 2000;

private:
    void run() override;
    void serveTelegram(const Bytes& t);
    void serveJob(const Bytes& t, int at);
    void serveUserData(const S7Job& job);
    void serveCommand(const S7Job& job);
    void serveRequest(const S7Job& job);
    void serveDownload(const S7Job& job);
    void sendBlockList(const S7Job& job, uint8_t typeByte);
    void takeSystemData(const Bytes& sdb0);
    bool sendUpload(const S7Job& job);
    bool sendTwoParts(const S7Answer& a, const S7Job& job, int firstData);
    Bytes adapterHead(uint8_t kind, uint8_t seq) const;
    Bytes answerTelegram(const S7Answer& a, uint16_t pduRef, uint8_t seq) const;
    bool expectAck(uint8_t seq);
    bool confirmJob();
    Bytes userDataParams(const S7Job& job, uint16_t error) const;
    void logReceived(uint8_t c);
    bool lan() const { return m_build == Build::Lan; }
    bool readLineByte(uint8_t& c, int timeoutMs);

    Build m_build = Build::Serial;
    mutable std::mutex m_logMutex;
    Bytes m_received;
    Bytes m_sent;
    std::vector<S7Job> m_jobs;
    std::vector<Bytes> m_telegrams;
    std::vector<std::pair<uint8_t, uint16_t>> m_inserted;
    std::vector<std::pair<uint8_t, uint16_t>> m_deleted;
    std::vector<std::pair<int, int>> m_segments;
    Handler m_handler;
    std::map<uint32_t, Bytes> m_areas;
    Bytes m_download; // image of the block being downloaded
    std::pair<uint8_t, uint16_t> m_downloadKey {};
    std::map<std::pair<uint8_t, uint16_t>, Bytes> m_pending; // downloaded, not yet inserted
    uint8_t m_seq = 1;
    uint8_t m_partnerSeq = 0;
    int m_frameLeft = 0; // LAN: bytes left of the PC's current frame
    int m_uploadPos = 0;
    std::pair<uint8_t, uint16_t> m_uploadKey {};
    std::vector<uint16_t> m_listRest; // block numbers still to list
    // The CPU's job list: the status jobs armed, by function (0x01 block
    // status, 0x02 variable status), with their job references.
    std::map<uint8_t, uint8_t> m_jobList;
    uint8_t m_listSeq = 0;
};

} // namespace tarlon::test
