/*
 * Runs every online command as one job: take the busy flag, connect, call the driver, report the
 * outcome, while a stack-held Job gives back what it took on any return. Commands reach the PLC
 * through function pointers of the driver table, and a command whose entry is absent is treated
 * like a failed call. Failures are read from the status in the shared connection record m_app.AG,
 * so it has to be looked at before another driver call. Start and stop choose between plain and
 * extended calls by the CPU identification in that record. Results are copied and the job's own
 * connection closed before a window shows them.
 */
#include "shell/frame/core/PlcCommands.h"

#include "blocks/PlcTransfer.h"
#include "platform/ResourceStrings.h"
#include "services/AppCore.h"
#include "settings/ProfileSettings.h"

#include <cstdarg>
#include <cstdio>

namespace tarlon::shell {

namespace msg = plc_message;

namespace {

// The access class of the commands that change the PLC.
constexpr int kPlcAccessClass = 130;
// The reset pause follows the closing of the job's connection and precedes the redraw; the
// run-state pause precedes each reading of the status word.
constexpr int kResetPauseMs = 750;
constexpr int kRunStatePauseMs = 501;
// The answer arrays are one byte larger than these sizes and start zeroed; the driver is told only
// the smaller size.
constexpr int32_t kInfoBufferSize = 255;
constexpr int32_t kDiagBufferSize = 1023;

constexpr uint32_t kRequestModule = SystemStatusListRequest(0x0111, 0x0001);
constexpr uint32_t kRequestAreas = SystemStatusListRequest(0x0014, 0);
constexpr uint32_t kRequestBlockTypes = SystemStatusListRequest(0x0015, 0);
constexpr uint32_t kRequestObs = SystemStatusListRequest(0x0021, 0);
constexpr uint32_t kRequestDiagBuffer = SystemStatusListRequest(0x01A0, 0x0030);

// First string ids of the name tables: block n has string base + n, so SFC 20 is 13020. The counts
// are the first numbers without a name; blocks from there on are listed by number alone.
constexpr uint32_t kObNames = 12000;
constexpr uint32_t kSfcNames = 13000;
constexpr uint32_t kSfbNames = 14000;
constexpr int kObNameCount = 123;
constexpr int kSfcNameCount = 128;
constexpr int kSfbNameCount = 76;
// Block kinds as S5RdDir and GetPlcMaxBlockNumber expect them.
constexpr int kSfcIndex = 2;
constexpr int kSfbIndex = 6;

bool isRefusal(uint16_t status)
{
    // Both ends belong to the range: 0x4005 is a refusal, 0x4006 an ordinary failure.
    return status >= 0x4000 && status <= 0x4005;
}

bool isMissingArea(uint16_t status)
{
    // Kept apart from the refusals because only the plain start and stop calls treat these
    // statuses as one.
    return status >= 0x0200 && status <= 0x021A;
}

// CPUs that start and stop with the extended call and a restart choice.
bool usesStartStopEx(const S7& r)
{
    // Only the low byte counts. With header length 5 just 6 is turned down, otherwise 1 and 4 as
    // well: 0x0104 gives true with length 5 and false with any other.
    const unsigned zl = r.Sys.ZweiteCPUKennung & 0xFF;
    if (zl == 0xFF)
        return false;
    if (r.Sys.BstKopfLaenge == 5 && zl != 6)
        return true;
    return zl != 1 && zl != 4 && zl != 6;
}

bool needsLongBlockPause(const S7& r)
{
    // Compares the whole word, unlike usesStartStopEx. 0x0106 has the low byte 6, which that
    // function turns down, so callers join both tests with "or" to send this CPU to the extended
    // call too.
    const uint16_t z = r.Sys.ZweiteCPUKennung;
    return z == 9 || z == 0x0106 || (z == 0x0127 && r.Sys.CPUKennung == 0x0202);
}

__attribute__((format(printf, 1, 2))) std::string fmt(const char* pattern, ...)
{
    // Longer results are cut to 63 characters, enough for the number fields built here; resource
    // names of unknown length are appended outside this function.
    char text[64];
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(text, sizeof text, pattern, args);
    va_end(args);
    return text;
}

uint16_t be16(const uint8_t* p)
{
    // Answers carry the high byte first: 0x12 0x34 gives 0x1234. Reading by bytes works at odd
    // offsets and on any host byte order; the caller makes sure that both bytes lie in the buffer.
    return uint16_t((p[0] << 8) | p[1]);
}

uint32_t be32(const uint8_t* p)
{
    return (uint32_t(be16(p)) << 16) | be16(p + 2);
}

bool ask(TarlonAppCore& app, uint32_t id)
{
    // Only result 2 lets the command go on; every other result of the box counts as no.
    return app.ShowBox({ BoxRequest::Kind::AskYesNoId, id, {}, 0, 0 }) == 2;
}

} // namespace

// The frame every online command runs in: the busy flag, the connection
// (flushed when open, opened otherwise) and the progress display, given
// back in reverse order however the command ends. A connection the job
// opened is closed by it, on every way out.
class PlcCommands::Job
{
public:
    // failed: the command's message when it cannot be done.
    Job(TarlonAppCore& app, uint32_t failed)
        : m_app(app)
        , m_failed(failed)
    {
    }
    ~Job()
    {
        // The connection goes first, while the busy flag still keeps other jobs away from the
        // shared record. Steps a command has already done early are skipped through the flags,
        // except EndProgress, which is simply called again.
        closeIfOpened();
        if (m_busy)
            m_app.LeaveBusy();
        m_app.EndProgress();
    }
    // A copy would release the busy flag and close the connection a second time.
    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;

    // False when a job already holds the connection.
    bool enterBusy()
    {
        if (m_app.TryEnterBusy() == 1)
            return false;
        // Noted only after success, so that the destructor never releases a flag another job
        // holds.
        m_busy = true;
        return true;
    }
    void leaveBusy()
    {
        if (m_busy)
            m_app.LeaveBusy();
        // Cleared so that the destructor does not release the flag again after another job may
        // have taken it.
        m_busy = false;
    }
    // False when the connection could not be opened (reported).
    bool connect(uint32_t progressText)
    {
        S7& ag = m_app.AG;
        // A connection found open is borrowed: m_opened stays false, so it remains open after the
        // job. The progress text is shown here only, and 0 means none.
        if (ag.AGIstInitialisiert) {
            if (progressText)
                m_app.ShowProgress(progressText, 100, 0);
            if (m_app.Driver().S5FlushCom)
                m_app.Driver().S5FlushCom(&ag);
            return true;
        }
        if (!m_app.OpenPlcConnection(ag, true)) {
            // An open that failed without a status has said why itself (no
            // station on the bus, a driver that did not load).
            if (ag.Fehler != 0)
                m_app.ReportCommandFailure(m_failed);
            return false;
        }
        // From here on the destructor closes the connection, whichever way the command ends.
        m_opened = true;
        return true;
    }
    // Closes the connection when this job opened it; message 5512 when that
    // fails.
    void closeIfOpened()
    {
        if (!m_opened)
            return;
        // Cleared before the attempt, so a close that fails is reported once and not tried again
        // by the destructor.
        m_opened = false;
        if (!m_app.ClosePlcConnection(m_app.AG))
            m_app.ReportError(int32_t(msg::kCloseFailed), ReportArg::forNumber(m_app.AG.Fehler));
    }
    // Closes the connection whoever opened it.
    void forceClose()
    {
        // Takes over a borrowed connection as if the job had opened it, so the normal close and
        // its message apply; one that is not open is left alone.
        m_opened = m_app.AG.AGIstInitialisiert != 0;
        closeIfOpened();
    }

private:
    TarlonAppCore& m_app;
    uint32_t m_failed;
    // What this job itself took and still has to give back.
    bool m_busy = false;
    bool m_opened = false;
};

PlcCommands::PlcCommands(TarlonAppCore& app, PlcCommandHost& host)
    : m_app(app)
    , m_host(host)
{
}

void PlcCommands::reportStatus(uint32_t failed, uint32_t refusedMessage, bool missingAreaToo)
{
    // Call this directly after the failed driver call, as later calls may replace the status. For
    // example 0x4003 selects the refusal message in any case, 0x0210 only with missingAreaToo;
    // otherwise 0 is passed in its place.
    const uint16_t status = m_app.AG.Fehler;
    const bool refused = isRefusal(status) || (missingAreaToo && isMissingArea(status));
    m_app.ReportCommandFailure(failed, refused ? refusedMessage : 0);
}

// ---- information ----

S5PlcInfo PlcCommands::S5InfoOf(const S7& r, int pcU9Cpu)
{
    S5PlcInfo info;
    enum { DB, SB, PB, FB, OB, FX, DX };
    for (int i = 0; i < 7; ++i)
        info.blockListLengths[size_t(i)] = r.Sys.LaengeDerBstListe[i];
    // Other header lengths need the raw lengths converted to entries: 512 becomes 256, but 64 for
    // FB and FX when pcU9Cpu is 1. With header length 5 the values stay as they are.
    if (r.Sys.BstKopfLaenge != 5) {
        auto& l = info.blockListLengths;
        for (int i : { DB, DX, OB, PB, SB })
            l[size_t(i)] /= 2;
        const int fbDivisor = pcU9Cpu == 1 ? 8 : 2;
        l[FB] /= fbDivisor;
        l[FX] /= fbDivisor;
    }
    info.headerLength = r.Sys.BstKopfLaenge;
    info.db0Length = r.Sys.LaengeDesDB0;
    info.secondCpuId = fmt("%4.4X", unsigned(r.Sys.ZweiteCPUKennung));
    info.softwareVersion = fmt("%4.4X", unsigned(r.Sys.AGSoftwareStand));
    info.cpuId = fmt("%4.4X", unsigned(r.Sys.CPUKennung));
    // The order must match S5PlcInfo::addresses, and the program end must stay at index 9, which
    // is treated specially below.
    const uint16_t values[10] = { r.Sys.AdrM, r.Sys.AdrPE, r.Sys.AdrPA, r.Sys.AdrPAA, r.Sys.AdrPAE, r.Sys.AdrSysMem,
        r.Sys.AdrBS, r.Sys.AdrZ, r.Sys.AdrT, r.Sys.AdrProgEnd };
    const bool extended = IsExtendedAddressCpu(r);
    for (int i = 0; i < 10; ++i) {
        if (extended) {
            // These CPUs give addresses in units of 16: 0x1234 is shown as 12340. The program end
            // names the last byte of its unit, hence 15 more: 1234F.
            uint32_t v = uint32_t(values[i]) * 16 + (i == 9 ? 15 : 0);
            info.addresses[size_t(i)] = fmt("%5.5X", unsigned(v & 0xFFFFF));
        } else {
            info.addresses[size_t(i)] = fmt("%4.4X", unsigned(values[i]));
        }
    }
    return info;
}

bool PlcCommands::s5Info(Job& job)
{
    S7& ag = m_app.AG;
    if (!m_app.Driver().S5AGTest || !m_app.Driver().S5AGTest(&ag)) {
        m_app.ReportCommandFailure(msg::kInfoFailed);
        return false;
    }
    // A filler for header length 5, where S5InfoOf does not use it. For other lengths IsPcU9Cpu
    // decides the divisor, and its answer 0 ends the command as failed.
    int pcU9 = 2;
    if (ag.Sys.BstKopfLaenge != 5) {
        pcU9 = IsPcU9Cpu(ag);
        if (pcU9 == 0) {
            m_app.ReportCommandFailure(msg::kInfoFailed);
            return false;
        }
    }
    const S5PlcInfo info = S5InfoOf(ag, pcU9);
    // The info is a copy by now, so the line need not stay open while the window shows it; the
    // busy flag is still held.
    job.closeIfOpened();
    m_host.showS5Info(info);
    return true;
}

bool PlcCommands::s7Info(Job& job)
{
    S7& ag = m_app.AG;
    const DriverApi& d = m_app.Driver();
    uint8_t answer[kInfoBufferSize + 1] = {};
    auto request = [&](uint32_t id) {
        // Clears the previous answer, so a shorter one leaves no old bytes behind to be read as
        // data.
        std::fill(std::begin(answer), std::end(answer), uint8_t(0));
        if (!d.S7GetCPUName || !d.S7GetCPUName(&ag, id, answer, kInfoBufferSize)) {
            m_app.ReportCommandFailure(msg::kInfoFailed);
            return false;
        }
        return true;
    };
    // The answer's end as it announces it, never past the buffer.
    auto answerEnd = [&] { return std::min<size_t>(size_t(be16(answer + 2)) + 4, kInfoBufferSize); };
    S7PlcInfo info;

    if (!request(kRequestModule))
        return false;
    // Takes at most 20 characters and stops earlier at a zero byte, since the field need not be
    // terminated.
    info.orderNumber = std::string(reinterpret_cast<const char*>(answer + 14),
        strnlen(reinterpret_cast<const char*>(answer + 14), 20));

    if (!request(kRequestAreas))
        return false;
    // The entries lie 8 bytes apart and the one at 56 is left out. The first two are multiplied by
    // 8, so 128 is shown as 01024.
    const size_t areaOffsets[6] = { 16, 24, 32, 40, 48, 64 };
    for (int i = 0; i < 6; ++i) {
        long v = be16(answer + areaOffsets[i]);
        if (i < 2)
            v *= 8;
        info.areas[size_t(i)] = fmt("%05ld", v);
    }

    if (!request(kRequestBlockTypes))
        return false;
    const size_t records = be16(answer + 10);
    // Records of 10 bytes start at offset 12. The announced number alone is not relied on: the
    // loop also ends where a whole record no longer fits, at most 24 in this buffer.
    for (size_t n = 0, at = 12; n < records && at + 10 <= answerEnd(); ++n, at += 10) {
        const long count = be16(answer + at + 2);
        const long size = long(be32(answer + at + 6));
        char both[40];
        std::snprintf(both, sizeof both, "%05ld (%05ld)", count, size);
        // Eight blanks stand in for the size, giving the same 13 characters as the text with a
        // five-digit size. These counts are replaced below when the directory lists blocks of that
        // kind.
        const std::string countOnly = fmt("%05ld        ", count);
        switch (answer[at]) {
        case 8:
            info.ob = both;
            break;
        case 10:
            info.db = both;
            break;
        case 12:
            info.fc = both;
            break;
        case 14:
            info.fb = both;
            break;
        case 13:
            info.sfc = countOnly;
            break;
        case 15:
            info.sfb = countOnly;
            break;
        default:
            break;
        }
    }

    if (!request(kRequestObs))
        return false;
    // One number is taken every 4 bytes, up to the end the answer announces. Number 35 gives "OB
    // 035 " followed by string 12035.
    for (size_t at = 15; at < answerEnd(); at += 4) {
        const int n = answer[at];
        std::string line = fmt("OB %03d ", n);
        if (n < kObNameCount)
            line += platform::LoadResString(kObNames + uint32_t(n));
        info.obList.push_back(line);
    }

    // The system blocks from the directory.
    std::vector<uint16_t> list(65536, 0);
    struct System
    {
        int index;
        const char* prefix;
        uint32_t names;
        int nameCount;
        // Points into info, which therefore has to outlive the table.
        std::string* countField;
    };
    // The order here is the order of the list shown: SFBs, the blank line, SFCs.
    System kinds[] = { { kSfbIndex, "SFB", kSfbNames, kSfbNameCount, &info.sfb },
        { kSfcIndex, "SFC", kSfcNames, kSfcNameCount, &info.sfc } };
    for (System& kind : kinds) {
        // Without this, SFB entries would show up again as SFCs.
        std::fill(list.begin(), list.end(), uint16_t(0));
        if (!d.S5RdDir || !d.S5RdDir(&ag, kind.index, list.data(), nullptr)) {
            m_app.ReportCommandFailure(msg::kInfoFailed);
            return false;
        }
        // Limited to the last index of the list, whatever maximum the CPU is said to have.
        const int max = std::min(GetPlcMaxBlockNumber(ag, kind.index), 65535);
        int found = 0;
        for (int n = 0; n <= max; ++n) {
            if (list[size_t(n)] == 0)
                continue;
            std::string line = std::string(kind.prefix) + fmt(" %03d ", n);
            if (n < kind.nameCount)
                line += platform::LoadResString(kind.names + uint32_t(n));
            info.systemBlocks.push_back(line);
            ++found;
        }
        // With an empty directory the count from the block type answer stays, and no blank line is
        // added.
        if (found) {
            if (kind.index == kSfbIndex)
                info.systemBlocks.emplace_back(" ");
            *kind.countField = fmt("%05d        ", found);
        }
    }
    job.closeIfOpened();
    m_host.showS7Info(info);
    return true;
}

void PlcCommands::OnPlcInfo()
{
    Job job(m_app, msg::kInfoFailed);
    // The order matters: the busy flag protects the shared record, so it is taken before connect
    // touches it.
    if (!job.enterBusy() || !job.connect(msg::kProgressInfo))
        return;
    if (m_app.IsS7Mode())
        s7Info(job);
    else
        s5Info(job);
}

// ---- control ----

void PlcCommands::OnMemoryReset()
{
    // Lock and question come before the job, so a declined reset has touched neither the busy flag
    // nor the connection.
    if (m_app.IsAccessLocked(kPlcAccessClass) || !ask(m_app, msg::kAskReset))
        return;
    Job job(m_app, msg::kResetFailed);
    if (!job.enterBusy() || !job.connect(msg::kProgressReset))
        return;
    S7& ag = m_app.AG;
    if (!m_app.Driver().S5ClearAll || !m_app.Driver().S5ClearAll(&ag)) {
        // The progress display goes before the message box comes up.
        m_app.EndProgress();
        reportStatus(msg::kResetFailed, msg::kResetRefused, false);
        return;
    }
    // Closed before the pause, so the job's own connection is not held open while the PLC settles.
    job.closeIfOpened();
    m_app.Pause(kResetPauseMs);
    m_app.EndProgress();
    m_host.redrawOnlineViews();
}

bool PlcCommands::checkStopped(bool withMessage, bool& failed)
{
    // The return value false means either "running" or "could not be read"; failed tells the two
    // apart, and in the second case the message has already been given.
    failed = false;
    m_app.Pause(kRunStatePauseMs);
    S7& ag = m_app.AG;
    uint8_t words[16] = {};
    const bool shortHeader = ag.Sys.BstKopfLaenge == 5 && (ag.Sys.ZweiteCPUKennung & 0xF) == 9;
    // Which word is read first depends on the CPU; in both cases the state is taken from the first
    // two bytes returned.
    const int32_t start = shortHeader ? 5 : 6;
    const int32_t count = shortHeader ? 5 : 1;
    if (!m_app.Driver().S5RdBSW || !m_app.Driver().S5RdBSW(&ag, start, count, words)) {
        failed = true;
        reportStatus(msg::kStartFailed, msg::kRefused, false);
        return false;
    }
    if (!IsStopped(be16(words)))
        return false;
    if (withMessage)
        m_app.ReportError(int32_t(msg::kStillStopped));
    return true;
}

void PlcCommands::OnPlcStart()
{
    if (m_app.IsAccessLocked(kPlcAccessClass))
        return;
    Job job(m_app, msg::kStartFailed);
    if (!job.enterBusy())
        return;
    // Asked with the busy flag held, so no other job can begin while the box is open. A "no"
    // releases it through the job.
    if (theSettings.confirmStartStop && !ask(m_app, msg::kAskStart))
        return;
    if (!job.connect(msg::kProgressStart))
        return;
    S7& ag = m_app.AG;
    const DriverApi& d = m_app.Driver();
    // Refused without asking the driver. The test compares the whole word and can only follow
    // connect, as it needs the identification of the connected CPU.
    if (ag.Sys.ZweiteCPUKennung == 9) {
        m_app.ReportCommandFailure(msg::kStartFailed, msg::kRefused);
        return;
    }
    if (usesStartStopEx(ag) || needsLongBlockPause(ag)) {
        int kind = 2;
        // Identification 5 gets a warm restart without a question. For the others any answer but 1
        // or 2 gives up quietly.
        if (ag.Sys.ZweiteCPUKennung != 5) {
            kind = m_host.askRestartKind();
            if (kind != 1 && kind != 2)
                return;
        }
        // The driver numbers the kinds the other way round: warm (2) is mode 1, cold (1) is mode
        // 2. Mode 0 is the stop.
        const int32_t mode = kind == 2 ? 1 : 2;
        if (d.S5AGStartStopEx && d.S5AGStartStopEx(&ag, mode))
            return;
        // Copied before any report is made, so the choice below rests on the failed call.
        const uint16_t status = ag.Fehler;
        const bool stopped = (status == 8 || (status >= 24 && status <= 30)) && (ag.Sys.ZweiteCPUKennung & 0xF) == 8;
        if (isRefusal(status))
            m_app.ReportCommandFailure(msg::kStartFailed, msg::kRefused);
        else if (stopped && mode == 1)
            m_app.ReportError(int32_t(msg::kStillStopped));
        else if (stopped && ag.FehlerZeichen == 38)
            m_app.ReportError(int32_t(msg::kColdRestartRefused));
        else
            m_app.ReportCommandFailure(msg::kStartFailed);
        return;
    }
    if (!d.S5AGStart || !d.S5AGStart(&ag)) {
        reportStatus(msg::kStartFailed, msg::kRefused, true);
        return;
    }
    // The plain start is verified: if the CPU still stops after the pause, it is started once more
    // without a message.
    bool failed = false;
    if (checkStopped(false, failed)) {
        if (!d.S5AGStart(&ag)) {
            reportStatus(msg::kStartFailed, msg::kRefused, true);
            return;
        }
    }
    // Checks again even when the first reading showed it running, now with a message. It is
    // skipped when that reading failed, which would otherwise be reported twice.
    if (!failed)
        checkStopped(true, failed);
}

void PlcCommands::OnPlcStop()
{
    if (m_app.IsAccessLocked(kPlcAccessClass))
        return;
    Job job(m_app, msg::kStopFailed);
    if (!job.enterBusy())
        return;
    if (theSettings.confirmStartStop && !ask(m_app, msg::kAskStop))
        return;
    if (!job.connect(msg::kProgressStop))
        return;
    S7& ag = m_app.AG;
    const DriverApi& d = m_app.Driver();
    if (ag.Sys.ZweiteCPUKennung == 9) {
        m_app.ReportCommandFailure(msg::kStopFailed, msg::kRefused);
        return;
    }
    if (usesStartStopEx(ag) || needsLongBlockPause(ag)) {
        // Mode 0 stops the CPU through the same entry that starts it.
        if (d.S5AGStartStopEx && d.S5AGStartStopEx(&ag, 0))
            return;
        const uint16_t status = ag.Fehler;
        if ((status == 8 || (status >= 24 && status <= 30)) && (ag.Sys.ZweiteCPUKennung & 0xF) == 8)
            m_app.ReportError(int32_t(msg::kStillStopped));
        else
            m_app.ReportCommandFailure(msg::kStopFailed);
        return;
    }
    // Unlike the plain start, the state is not read back afterwards.
    if (!d.S5AGStop || !d.S5AGStop(&ag))
        reportStatus(msg::kStopFailed, msg::kRefused, true);
}

void PlcCommands::OnCompress()
{
    if (m_app.IsAccessLocked(kPlcAccessClass))
        return;
    Job job(m_app, msg::kCompressFailed);
    if (!job.enterBusy() || !job.connect(msg::kProgressCompress))
        return;
    // A missing area is not counted as a refusal here and gets the general failure message.
    if (!m_app.Driver().S5Compress || !m_app.Driver().S5Compress(&m_app.AG))
        reportStatus(msg::kCompressFailed, msg::kCompressRefused, false);
    else
        m_app.SetStatusText(platform::LoadResString(msg::kCompressed));
}

void PlcCommands::OnRamToRom()
{
    if (!m_app.IsS7Mode())
        return;
    Job job(m_app, msg::kRomFailed);
    if (!job.enterBusy() || !job.connect(msg::kProgressRom))
        return;
    // Preset so that its upper half is 0: if the driver writes no result, the code below is 0 and
    // a failed call is reported by the second branch.
    int32_t result = 1;
    const bool ok = m_app.Driver().S7RamnachRom && m_app.Driver().S7RamnachRom(&m_app.AG, &result);
    const uint32_t code = uint32_t(result) >> 16;
    // The CPU's code is the upper half: 0x81040000 gives 0x8104 and message 5695. Codes other than
    // the three named ones share 5696. Codes 0 and 40 carry no message of their own, so there ok
    // decides.
    if (code != 0 && code != 40) {
        const uint32_t message = code == 0x8001 ? msg::kRomBase
            : code == 0x8104                    ? msg::kRomBase + 1
            : code == 0x8301                    ? msg::kRomBase + 3
                                                : msg::kRomBase + 2;
        m_app.ReportError(int32_t(message));
    } else if (!ok) {
        // A job that failed without a result of the CPU (no answer, no
        // such entry of the driver) is told of all the same.
        m_app.ReportCommandFailure(msg::kRomFailed);
    }
    m_app.EndProgress();
    // After a failed job even a connection that was already open is closed, so the next command
    // opens a new one.
    if (!ok)
        job.forceClose();
}

void PlcCommands::OnDiagnosticBuffer()
{
    Job job(m_app, msg::kDiagnosticFailed);
    // The 0 keeps the progress display away for a connection that is already open.
    if (!job.enterBusy() || !job.connect(0))
        return;
    uint8_t answer[kDiagBufferSize + 1] = {};
    if (!m_app.Driver().S7GetCPUName
        || !m_app.Driver().S7GetCPUName(&m_app.AG, kRequestDiagBuffer, answer, kDiagBufferSize)) {
        // The connection the command opened is closed by the job as well.
        m_app.ReportCommandFailure(msg::kDiagnosticFailed);
        return;
    }
    job.closeIfOpened();
    DiagnosticTemplates templates;
    templates.load();
    const std::vector<std::string> lines = templates.bufferLines(answer, kDiagBufferSize);
    // The lines are complete by now, so the busy flag is released early and other online commands
    // can run while the window is open.
    job.leaveBusy();
    m_host.showDiagnosticBuffer(lines);
}

} // namespace tarlon::shell
