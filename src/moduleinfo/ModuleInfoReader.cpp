/*
 * Fetches the interrupt stack of the connected PLC and shows it in a chain of modal dialogs.
 * OnModuleInfo takes the busy flag, readies the connection and hands the chosen family to a
 * Reader, whose run starts one of four sequences. They share the PLC object, whose Fehler field
 * holds the driver status, and a table of driver functions that are tested for null before use.
 * The extended and 945 sequences also read block lists to name the blocks the stack addresses lie
 * in. Progress is ended before a dialog opens.
 */
#include "moduleinfo/ModuleInfoReader.h"

#include "moduleinfo/BlockResolution.h"
#include "platform/ResourceStrings.h"
#include "services/AppCore.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace tarlon::moduleinfo {

namespace msg = info_message;

namespace {

// The directory buffer: 0x20000 bytes, one word per block number.
constexpr size_t kDirectoryWords = 0x10000;
constexpr uint32_t kListCpuState = SystemStatusListRequest(0x0424, 0);
constexpr uint32_t kListModule = SystemStatusListRequest(0x0124, 0);
constexpr size_t kListBytes = 32;

bool isRefusal(uint16_t status)
{
    return status >= 0x4000 && status <= 0x4005;
}

// Holds references only, so app and host must outlive it; OnModuleInfo uses it as a temporary for
// a single run.
class Reader {
public:
    Reader(shell::TarlonAppCore& app, ModuleInfoHost& host)
        : m_app(app)
        , m_host(host)
        , m_ag(app.AG)
        , m_d(app.Driver())
    {
    }

    void run(StackFamily family)
    {
        switch (family) {
        case StackFamily::S7: readS7(); break;
        case StackFamily::Cpu945: read945(); break;
        case StackFamily::Ustack: readUstack(); break;
        default: readExtended(family); break;
        }
    }

private:
    void close() { m_app.ClosePlcConnection(m_ag); }
    void closeReporting()
    {
        if (!m_app.ClosePlcConnection(m_ag))
            reportWithStatus(msg::kCloseFailed);
    }
    void reportWithStatus(uint32_t id)
    {
        ReportArg arg;
        arg.number = m_ag.Fehler;
        m_app.ReportError(int32_t(id), arg);
    }
    // Status 0x4003 is a refusal, 0x0210 means a missing area, and a status outside both ranges is
    // shown as a number.
    void reportStackFailure()
    {
        const uint16_t s = m_ag.Fehler;
        if (isRefusal(s))
            m_app.ReportError(int32_t(msg::kStackRefused));
        else if (s >= 0x0200 && s <= 0x021A)
            m_app.ReportError(int32_t(msg::kAreaMissing));
        else
            reportWithStatus(msg::kDriverError);
    }
    // The stack job of the families whose first dialog shows even when the
    // PLC refuses the job (5575): false when another failure ended the
    // reader (reported, connection closed).
    bool stackRead(bool read, bool& refused)
    {
        refused = false;
        if (read)
            return true;
        // Only a refusal still counts as a usable result. On true the caller has to end the
        // progress display and close the connection; on false both are done.
        if (!isRefusal(m_ag.Fehler)) {
            m_app.EndProgress();
            reportStackFailure();
            close();
            return false;
        }
        m_app.ReportError(int32_t(msg::kStackRefused));
        refused = true;
        return true;
    }
    bool readStatusWords(int32_t first, int32_t count, std::vector<uint8_t>& block)
    {
        block.assign(size_t(count) * 2, 0);
        return m_d.S5RdBSW && m_d.S5RdBSW(&m_ag, first, count, block.data());
    }
    void showListProgress(int type)
    {
        const std::string name = platform::LoadSubString(msg::kTypeNames, type, '\n');
        m_app.ShowProgressText(platform::FormatResString(msg::kReadingList, name), 100, 0);
    }
    // The list of a type into the directory buffer; an empty span for a
    // type without a list (nothing read), false when the read failed.
    bool readList(int type, std::vector<uint16_t>& directory, std::span<const uint16_t>& list, size_t entries)
    {
        list = {};
        if (entries == 0)
            return true;
        // The clamp keeps the span inside the buffer. The zeros remove the previous type's
        // entries, which share this buffer; the span therefore holds only until the next call.
        entries = std::min(entries, kDirectoryWords);
        std::fill(directory.begin(), directory.end(), uint16_t(0));
        showListProgress(type);
        const bool read = m_d.S5RdDir && m_d.S5RdDir(&m_ag, type, directory.data(), nullptr);
        m_app.EndProgress();
        if (read)
            list = std::span<const uint16_t>(directory.data(), entries);
        return read;
    }

    void readUstack()
    {
        std::array<uint8_t, kUstackRecordBytes> record {};
        m_app.ShowProgress(msg::kReadingStack, 100, 0);
        // The record holds eight levels; the driver stops at them.
        uint16_t count = kUstackLevels;
        bool refused = false;
        if (!stackRead(m_d.S5Ustack && m_d.S5Ustack(&m_ag, record.data(), &count), refused))
            return;
        // The record already holds all the dialogs need, so the connection closes before the first
        // one. A failed close shows no dialog at all.
        if (!m_app.ClosePlcConnection(m_ag)) {
            m_app.EndProgress();
            reportWithStatus(msg::kCloseFailed);
            return;
        }
        m_app.EndProgress();
        m_host.ShowModuleDialog(UstackSummaryDialog(record));
        if (refused)
            return;
        // count comes back from the driver; the minimum keeps the loop inside the record. The
        // dialogs' results are ignored, so cancelling one does not skip the rest.
        const int shown = std::min<int>(count, kUstackLevels);
        for (int i = 0; i < shown; ++i)
            m_host.ShowModuleDialog(UstackLevelDialog(record, i));
    }

    void readExtended(StackFamily family)
    {
        const LevelLayout& layout = LayoutOf(family);
        StackLevels levels;
        levels.family = family;
        levels.bytes.assign(size_t(kExLevels) * layout.bytes(), 0);
        std::array<StackBlockRef, kExLevels> refs {};

        // Ex36 reads up to three separate ranges of status words, the other families one. The
        // third stays empty unless the flag below asks for it.
        std::vector<std::vector<uint8_t>> blocks(family == StackFamily::Ex36 ? 3 : 1);
        m_app.ShowProgress(msg::kReadingStatusWords, 100, 0);
        bool read = false;
        if (family == StackFamily::Ex36) {
            read = readStatusWords(2, 8, blocks[0]) && readStatusWords(64, 5, blocks[1]);
            // Byte 10 is the sixth word of the first block, so status word 2 + 5 = 7; its bit 10
            // decides whether words 75 to 79 are read.
            if (read && (WordAt(blocks[0], 10) & 0x0400))
                read = readStatusWords(75, 5, blocks[2]);
        } else {
            read = readStatusWords(5, 5, blocks[0]);
        }
        m_app.EndProgress();
        if (!read) {
            reportWithStatus(msg::kDriverError);
            close();
            return;
        }
        if (!m_host.ShowModuleDialog(StatusWordsDialog(family, blocks))) {
            close();
            return;
        }

        m_app.ShowProgress(msg::kReadingStack, 100, 0);
        uint16_t first = 0;
        bool stack = false;
        if (m_d.S5UstackEx) {
            if (family == StackFamily::D10A) {
                // The first word the driver reads is word +0 of level 0 and
                // the levels lie 36 words apart: the driver counts single
                // words, and the levels are counted from them.
                uint16_t words = uint16_t((levels.bytes.size() - 2) / 2);
                // The buffer has 13 * 36 = 468 words; one arrives through first, which leaves room
                // for 467.
                stack = m_d.S5UstackEx(&m_ag, levels.bytes.data() + 2, 1, &first, &words);
                std::memcpy(levels.bytes.data(), &first, 2);
                // The separately delivered word is added back before dividing: 71 words plus 1
                // make 2 levels, and a partial level is dropped.
                levels.reported = (words + 1) / layout.words;
            } else {
                // Passed in as the capacity and returned as the reported count, which may exceed
                // it.
                uint16_t count = kExLevels;
                stack = m_d.S5UstackEx(&m_ag, levels.bytes.data(), layout.words, &first, &count);
                levels.reported = count;
            }
        }
        m_app.EndProgress();
        if (!stack) {
            reportStackFailure();
            close();
            return;
        }
        if (levels.reported == 0 && (family == StackFamily::Ex36 || family == StackFamily::Ex10)) {
            m_app.ReportError(int32_t(msg::kNoLevels));
            close();
            return;
        }
        // Levels beyond the buffer were not kept by the driver.
        levels.count = std::min(levels.reported, kExLevels);

        std::vector<uint16_t> directory(kDirectoryWords);
        InitStackBlockRefs(refs);
        // Each list has to be applied before the next pass, because readList refills the same
        // buffer. One failed list ends the command before any level is shown.
        for (int type : kResolutionOrder) {
            std::span<const uint16_t> list;
            if (!readList(type, directory, list, ListEntries(m_ag.Sys, type))) {
                m_app.ReportError(int32_t(msg::kListFailed));
                close();
                return;
            }
            if (!list.empty())
                ApplyBlockList(levels, refs, type, list);
        }
        if (levels.reported > kExLevels) {
            ReportArg arg;
            arg.number = levels.reported;
            m_app.ReportError(int32_t(msg::kTooManyLevels), arg);
        }
        for (int i = 0; i < levels.count; ++i) {
            // Levels are numbered from 1 in the dialogs; Cancel leaves the loop, and the
            // connection is still closed below.
            if (!m_host.ShowModuleDialog(LevelDialog(family, levels.level(i), refs[size_t(i)], i + 1)))
                break;
        }
        closeReporting();
    }

    void read945()
    {
        std::array<uint8_t, kUstack945Bytes> record {};
        m_app.ShowProgress(msg::kReadingStack, 100, 0);
        bool refused = false;
        if (!stackRead(m_d.S5Ustack945 && m_d.S5Ustack945(&m_ag, record.data()), refused))
            return;
        m_app.EndProgress();
        m_host.ShowModuleDialog(Page945Dialog(record));
        if (refused) {
            close();
            return;
        }
        std::vector<uint16_t> directory(kDirectoryWords);
        // The list length is in bytes with two per entry: 512 bytes give 256 entries.
        const auto entries = [&](int type) { return size_t(m_ag.Sys.LaengeDerBstListe[type] / 2); };
        Found945 found;
        const uint16_t db = WordAt(record, 74);
        // 0 is DB and 6 is DX. A match of 0 leaves found alone, while a DX match replaces a DB
        // match. A failed list is reported and skipped here, whereas in the code block loop it
        // ends the command.
        for (int type : { 0, 6 }) {
            std::span<const uint16_t> list;
            if (!readList(type, directory, list, entries(type)))
                m_app.ReportError(int32_t(msg::kListFailed));
            else if (!list.empty())
                if (const uint8_t number = MatchDataBlock945(db, list))
                    found.dataNumber = number;
        }
        // Low word first: 0x3456 at byte 24 and 0x0012 at byte 26 give 0x00123456.
        const uint32_t returnAddress = (uint32_t(WordAt(record, 26)) << 16) | WordAt(record, 24);
        for (int type : { 1, 2, 3, 4, 5 }) {
            std::span<const uint16_t> list;
            if (!readList(type, directory, list, entries(type))) {
                m_app.ReportError(int32_t(msg::kListFailed));
                close();
                return;
            }
            // The same found goes through all five types, and a type without a list arrives as an
            // empty span.
            FindCodeBlock945(found, type, returnAddress, list);
        }
        m_host.ShowModuleDialog(Position945Dialog(record, found));
        close();
    }

    void readS7()
    {
        m_app.ShowProgress(msg::kReadingStack, 100, 0);
        std::array<uint8_t, kListBytes> list {};
        const auto end = [&] {
            m_app.EndProgress();
            close();
        };
        if (!m_d.S7GetCPUName || m_d.S7GetCPUName(&m_ag, kListCpuState, list.data(), int32_t(list.size())) != 1)
            return end();
        if (list[16] == 0) {
            m_app.EndProgress();
            m_app.ReportError(int32_t(msg::kNoStack));
            close();
            return;
        }
        // Overwrites the first answer; only the success of this call matters, its contents are not
        // used.
        if (m_d.S7GetCPUName(&m_ag, kListModule, list.data(), int32_t(list.size())) != 1)
            return end();
        std::array<uint8_t, kS7UstackBytes> record {};
        uint16_t unused = 0;
        // Unlike in the S5 sequences, every failure here is reported as a refusal, whatever the
        // status.
        if (!m_d.S5Ustack || !m_d.S5Ustack(&m_ag, record.data(), &unused)) {
            m_app.EndProgress();
            m_app.ReportError(int32_t(msg::kStackRefused));
            close();
            return;
        }
        m_app.EndProgress();
        m_host.ShowModuleDialog(S7UstackDialog(record));
        close();
    }

    shell::TarlonAppCore& m_app;
    ModuleInfoHost& m_host;
    S7& m_ag;
    const DriverApi& m_d;
};

} // namespace

void OnModuleInfo(shell::TarlonAppCore& app, ModuleInfoHost& host)
{
    // A result of 1 ends the command without LeaveBusy, since the flag was not taken here.
    if (app.TryEnterBusy() == 1)
        return;
    S7& ag = app.AG;
    if (ag.AGIstInitialisiert) {
        if (app.Driver().S5FlushCom)
            app.Driver().S5FlushCom(&ag);
    } else if (!app.OpenPlcConnection(ag, true)) {
        app.LeaveBusy();
        app.ReportError(0);
        return;
    }
    // The family is chosen only once the connection is ready. run returns normally on failure and
    // cancel alike, so LeaveBusy follows in those cases too.
    Reader(app, host).run(ChooseStackFamily(ag.Sys, app.IsS7Mode() != 0));
    app.LeaveBusy();
}

} // namespace tarlon::moduleinfo
