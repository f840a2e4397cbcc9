#pragma once

// The assignment plan of a program: which bits, bytes, words and double
// words of inputs, outputs, flags, S flags, timers and counters its
// statements use. One record per pair of bytes (or of timers or counters),
// one cell per bit and a use word per byte; the plan lays the used areas
// out behind header records and ends with the end record:
//
//   AssignmentPlan plan(settings, &host);
//   plan.Build(program);   // the area lists from the program's blocks
//   plan.Assemble();       // the lines
//   plan.WriteBlg(MakeListFileName(&program, ".BLG"));
//
// The ".BLG" file holds the records one after the other, 40 bytes each.

#include "lists/plans/core/ListHost.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarlon {
class CS5Doc;
namespace stl {
struct TextLine;
}
} // namespace tarlon

namespace tarlon::lists {

namespace plan_text {
inline constexpr uint32_t kHeader = 5149; // %s the area's name, twice
inline constexpr uint32_t kInputs = 5145;
inline constexpr uint32_t kOutputs = 5146;
inline constexpr uint32_t kFlags = 5147;
inline constexpr uint32_t kSFlags = 5242;
inline constexpr uint32_t kTimers = 5228;
inline constexpr uint32_t kCounters = 5229;
inline constexpr uint32_t kTitle = 10151;
} // namespace plan_text

struct BlgRecord
{
    static constexpr size_t kSize = 40;
    uint16_t kind = 0;
    uint16_t number = 0;
    std::array<uint16_t, 16> cells {};
    std::array<uint16_t, 2> use {};

    void encode(std::span<uint8_t, kSize> out) const;
    static BlgRecord decode(std::span<const uint8_t, kSize> in);
    bool operator==(const BlgRecord&) const = default;
};

// Cell marks.
inline constexpr uint16_t kCellByte = 0x1;
inline constexpr uint16_t kCellWordEven = 0x2;
inline constexpr uint16_t kCellWordOdd = 0x4; // also double words
inline constexpr uint16_t kCellBit = 0x80;
inline constexpr uint16_t kEndKind = 0xF0;

// The six areas in the order of their lists.
enum PlanArea { kInputs, kOutputs, kFlags, kSFlags, kTimers, kCounters, kPlanAreaCount };

struct PlanAreaInfo
{
    uint16_t dataKind;
    uint16_t records;
    uint32_t nameText;
    char jumpKey;
};
const PlanAreaInfo& planArea(int area);

struct PlanSettings
{
    // English mnemonics: FB and FX are blocks, not flag bytes.
    bool englishMnemonics = false;
};

class AssignmentPlan
{
public:
    static constexpr int32_t kNoLimit = 2147483647;

    explicit AssignmentPlan(PlanSettings settings = {}, ListHost* host = nullptr);

    // The area lists from the program's blocks in directory order; false
    // when nothing was scanned (an online program with a busy connection).
    // A block that cannot be listed is left out and named at the end.
    bool Build(CS5Doc& program);
    // Marks one statement line's operand when it is one of the plan's.
    bool EnterLine(const stl::TextLine& line);
    // The operand (its text from the area letter on) is one of the plan's.
    bool IsPlanOperand(std::string_view operand) const;
    // Marks one operand.
    void EnterOperand(std::string_view operand);
    // The used areas into the plan (inputs, outputs, flags, timers,
    // counters, S flags), then the end record.
    void Assemble();

    // ---- the lines ----
    size_t lineCount() const { return m_plan.size(); }
    const std::vector<BlgRecord>& records() const { return m_plan; }
    const std::vector<BlgRecord>& areaList(int area) const { return m_areas[size_t(area)]; }
    // The 80 characters of a line.
    std::string FormatLine(size_t line) const;
    static std::string FormatRecord(const BlgRecord& record);
    static bool isHeader(const BlgRecord& record);
    // The line that follows the area's header; -1 while the plan has none.
    int jumpLine(int area) const { return m_jump[size_t(area)]; }
    // The area whose jump key this is (E, A, M, S, T, Z), -1 none.
    static int areaOfJumpKey(char key);
    // The lines from to to (either order) as the clipboard takes them: 80
    // characters, a blank, CR and LF each, a NUL after the last.
    std::string ClipboardText(int from, int to) const;

    // The field starts of a line (ending with 255).
    static const std::vector<int>& fieldStarts();

    // ---- the file ----
    // Written whole or not at all; an empty plan writes nothing.
    bool WriteBlg(const std::string& path);
    // Only into an empty plan; a short tail is dropped.
    bool ReadBlg(const std::string& path);
    // The file's bytes, and the plan from them (as ReadBlg).
    std::string BlgBytes() const;
    bool ReadBlgBytes(std::span<const uint8_t> bytes);

    void setLineLimit(int32_t limit) { m_lineLimit = limit; }
    void Clear();

private:
    bool accepts(int area, char width) const;
    void mark(int area, size_t record, int firstCell, int lastCell, uint16_t bits);

    PlanSettings m_settings;
    ListHost* m_host;
    int32_t m_lineLimit = kNoLimit;
    std::vector<BlgRecord> m_plan;
    std::array<std::vector<BlgRecord>, kPlanAreaCount> m_areas;
    std::array<int, kPlanAreaCount> m_jump {};
    std::vector<std::string> m_prefixes;
};

} // namespace tarlon::lists
