#pragma once

// Online block status of a code block in the statement-list editor: the
// status items of the lines from a start line down (at most as many as the
// CPU answers in one request), the request to the driver, the answers read
// one at a time, and the status text of every line that has an item. The
// job never waits: the window calls poll() from its event loop, so that the
// editor stays responsive, and only one job runs at a time.
//
//   BlockStatusJob job(doc, record, driver);
//   if (job.start(caretLine))        // the list, S5StatusBstInit, the request
//       ... job.poll() on a timer: 1 answered (textOf(line) is new),
//           0 nothing yet, -1 the driver failed
//   job.stop();                      // S5StatusExit

#include "common/DriverApi.h"
#include "common/SharedTypes.h"
#include "blockdoc/TxtDoc.h"

#include <chrono>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace tarlon::editor {

// Texts of the status display.
namespace status_text {
inline constexpr uint32_t kLabel = 20320;
inline constexpr uint32_t kWaiting = 20321; // waiting for the PLC
inline constexpr uint32_t kNoDataBlock = 20322;
inline constexpr uint32_t kNoAnswer = 20323; // no answer for a long time
inline constexpr uint32_t kDataBlock = 20324;
inline constexpr uint32_t kSaveFirst = 5059; // the block changed: save it before the status?
} // namespace status_text

// The CPU facts of the connection record that block status follows.
int GetStatusLinesPerRequest(const S7& record, bool s7Mode);
uint16_t ScaleAddressForCpu(const S7& record, uint16_t address);
int IsCpuCodeFF(const S7& record);
// Whether the CPU answers four words (bit value 1 of bD1 of the record).
bool CpuAnswersLong(const S7& record);

// The item a statement gets by its status class; false when it gets none.
bool BuildStatusRequestS5(const stl::TextLine& line, StatusOperand& item);
bool BuildStatusRequestS7(const stl::TextLine& line, StatusOperand& item);

struct StatusRequest
{
    std::vector<StatusOperand> items;
    std::vector<int> lines; // per item: the line it shows on, -1 none
    uint16_t startAddress = 0;
};
constexpr size_t kMaxStatusItems = 39;

// The items of the lines from `first` down.
StatusRequest BuildStatusListS5(const TxtDoc& doc, int first, const S7& record);
StatusRequest BuildStatusListS7(const TxtDoc& doc, int first);
// The same over any list of a block's lines in order (the graphic editor's
// copy of them), from `first` up to, not including, `end`; the items' line
// numbers index the list. Symbols of call parameters are looked up in
// `symbols` (may be null).
StatusRequest BuildStatusListS5(
    std::span<const stl::TextLine* const> lines, stl::BlockSource* symbols, int first, int end, const S7& record);
StatusRequest BuildStatusListS7(std::span<const stl::TextLine* const> lines, int first, int end);

class BlockStatusJob
{
public:
    BlockStatusJob(TxtDoc& doc, S7& record, const DriverApi& driver, bool s7Mode);
    ~BlockStatusJob();
    BlockStatusJob(const BlockStatusJob&) = delete;
    BlockStatusJob& operator=(const BlockStatusJob&) = delete;

    // Builds the list from a line and starts the request; false when the
    // driver refused (the record's status word says why) or nothing is
    // there to watch.
    bool start(int firstLine);
    // One pass: 1 an answer came (the texts are new), 0 none yet, -1 the
    // driver failed.
    int poll();
    // Rebuilds the list for another line (the caret moved).
    bool restart(int firstLine);
    void stop();
    bool running() const { return m_running; }

    // The status text of a line, blanks at its end left out; empty when
    // the line has no item or no answer came yet.
    std::string textOf(int line) const;
    const StatusRequest& request() const { return m_request; }
    // Milliseconds since the last answer (or the start).
    long sinceLastAnswer() const;

private:
    TxtDoc& m_doc;
    S7& m_record;
    const DriverApi& m_driver;
    bool m_s7;
    bool m_running = false;
    bool m_pending = false;
    StatusRequest m_request;
    std::map<int, std::string> m_texts;
    std::chrono::steady_clock::time_point m_lastAnswer;
};

} // namespace tarlon::editor
