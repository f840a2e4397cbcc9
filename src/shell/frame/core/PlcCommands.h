#pragma once

// The commands that act on the connected PLC as a whole: information,
// memory reset, start, stop, compress, RAM to ROM and the diagnostic
// buffer. Every command takes the application's busy flag, opens the
// connection when it is not open and closes what it opened, on every way
// out (OnlinePlcJob); its results go to the windows through PlcCommandHost.

#include "common/SharedTypes.h"
#include "shell/frame/core/DiagnosticText.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tarlon::shell {

class TarlonAppCore;

// The PLC information of an S5 CPU as the system data dialog shows it.
struct S5PlcInfo
{
    // DB, SB, PB, FB, OB, FX, DX, in entries.
    std::array<int, 7> blockListLengths {};
    int headerLength = 0;
    int db0Length = 0;
    std::string secondCpuId; // "%4.4X"
    std::string softwareVersion;
    std::string cpuId;
    // M, PE, PA, PAA, PAE, system memory, system data BS, Z, T, program end.
    std::array<std::string, 10> addresses;
};

// The PLC information of an S7 CPU as the block list dialog shows it.
struct S7PlcInfo
{
    std::string orderNumber;
    std::array<std::string, 6> areas; // "%05d"
    // OB, DB, FC, FB: "count (size)"; SFC, SFB: the count.
    std::string ob, db, fc, fb, sfc, sfb;
    std::vector<std::string> obList;
    std::vector<std::string> systemBlocks; // SFBs, " ", SFCs
};

class PlcCommandHost
{
public:
    virtual ~PlcCommandHost() = default;
    virtual void showS5Info(const S5PlcInfo& info) = 0;
    virtual void showS7Info(const S7PlcInfo& info) = 0;
    virtual void showDiagnosticBuffer(const std::vector<std::string>& lines) = 0;
    // The restart kind of an extended start: 2 warm (Yes), 1 cold (No), 0
    // cancelled.
    virtual int askRestartKind() = 0;
    // The views of the online documents are to be drawn again.
    virtual void redrawOnlineViews() { }
};

namespace plc_message {
inline constexpr uint32_t kStillStopped = 5172;
inline constexpr uint32_t kCloseFailed = 5512;
// What a command could not do, the first line of its failure.
inline constexpr uint32_t kInfoFailed = 5880;
inline constexpr uint32_t kResetFailed = 5881;
inline constexpr uint32_t kStartFailed = 5882;
inline constexpr uint32_t kStopFailed = 5883;
inline constexpr uint32_t kCompressFailed = 5884;
inline constexpr uint32_t kRomFailed = 5885;
inline constexpr uint32_t kDiagnosticFailed = 5886;
inline constexpr uint32_t kResetRefused = 5582;
inline constexpr uint32_t kRefused = 5893; // the PLC refused the job
inline constexpr uint32_t kColdRestartRefused = 5639;
inline constexpr uint32_t kCompressRefused = 5641;
inline constexpr uint32_t kCompressed = 5899; // the status line after the job
inline constexpr uint32_t kRomBase = 5694; // 5694-5697
inline constexpr uint32_t kAskReset = 5060;
inline constexpr uint32_t kAskStart = 5163;
inline constexpr uint32_t kAskStop = 5164;
inline constexpr uint32_t kProgressStart = 5002;
inline constexpr uint32_t kProgressStop = 5004;
inline constexpr uint32_t kProgressCompress = 5006;
inline constexpr uint32_t kProgressInfo = 5008;
inline constexpr uint32_t kProgressReset = 5010;
inline constexpr uint32_t kProgressRom = 5215;
} // namespace plc_message

class PlcCommands
{
public:
    PlcCommands(TarlonAppCore& app, PlcCommandHost& host);

    void OnPlcInfo(); // 15003
    void OnMemoryReset(); // 15004
    void OnPlcStart(); // 15005
    void OnPlcStop(); // 15006
    void OnCompress(); // 15008
    void OnRamToRom(); // 40030
    void OnDiagnosticBuffer(); // 40036

    // The S5 system data as shown (values from the record's system data).
    static S5PlcInfo S5InfoOf(const S7& record, int pcU9Cpu);
    // The run-state answer of the operating status word: true while STOP.
    static bool IsStopped(uint16_t statusWord) { return (statusWord & 0xC000) != 0; }

private:
    class Job;

    bool s5Info(Job& job);
    bool s7Info(Job& job);
    // The run state after a start; true when the PLC still stops.
    bool checkStopped(bool withMessage, bool& failed);
    // The failure of a job with the command's message (failed); a refusal
    // of the PLC (and with missingAreaToo a missing area) with the
    // command's own refusal message.
    void reportStatus(uint32_t failed, uint32_t refusedMessage, bool missingAreaToo);

    TarlonAppCore& m_app;
    PlcCommandHost& m_host;
};

} // namespace tarlon::shell
