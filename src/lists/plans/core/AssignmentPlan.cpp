/*
 * Finds out which bits, bytes, words and double words a program's statements address and lays them
 * out as lines of 80 characters. Build sends every listed statement through EnterLine and
 * EnterOperand, which mark cells in one record list per area; Assemble then moves the used lists
 * into m_plan behind header records and adds the end record. Formatting, clipboard and file output
 * read m_plan alone, so it has to be filled by Assemble or ReadBlgBytes first. Assemble appends
 * and reading wants an empty plan, so Clear comes before either is repeated.
 */
#include "lists/plans/core/AssignmentPlan.h"

#include "blocks/BlockNames.h"
#include "document/CS5Doc.h"
#include "lists/plans/core/ListFiles.h"
#include "lists/plans/core/ProgramScan.h"
#include "platform/ByteOrder.h"
#include "platform/ResourceStrings.h"
#include "platform/TextFormat.h"
#include "stl/Engine.h"
#include "stl/FrontDoor.h"
#include "stl/LineTypes.h"
#include "stl/TextLine.h"

#include <algorithm>
#include <cstdio>

namespace tarlon::lists {

namespace {

// Indexed by PlanArea, so the rows must keep the order of that enum. A record stands for two
// bytes, timers or counters: 64 records reach number 127, the 128 of the flags 255 and the 2048 of
// the S flags 4095. An area's header record has the data kind plus 0x80, so 0x10 becomes 0x90.
constexpr std::array<PlanAreaInfo, kPlanAreaCount> kAreas { {
    { 0x10, 64, plan_text::kInputs, 'E' },
    { 0x20, 64, plan_text::kOutputs, 'A' },
    { 0x40, 128, plan_text::kFlags, 'M' },
    { 0x30, 2048, plan_text::kSFlags, 'S' },
    { 0x50, 64, plan_text::kTimers, 'T' },
    { 0x60, 64, plan_text::kCounters, 'Z' },
} };

// The area of an entry of the area-prefix list; -1 for the entries that
// are no area of the plan.
constexpr std::array<int, 7> kAreaOfEntry { kInputs, kOutputs, kFlags, kSFlags, -1, kTimers, kCounters };

// The order in which the used areas are laid out.
constexpr std::array<int, kPlanAreaCount> kLayout { kInputs, kOutputs, kFlags, kTimers, kCounters, kSFlags };

// The block types that hold no statements: data blocks, pre-headers,
// documentation and text blocks, system blocks.
bool isSkippedType(uint8_t type)
{
    switch (type) {
    case 1: case 6: case 10: case 12: case 13: case 17: case 32: case 33: case 49: case 65: case 81: case 90:
    case 91: case 92: case 100: case 243:
        return true;
    // With 243 among the cases above, only 238 to 242 and 244 are still scanned from 225 upwards.
    default: return (type >= 225 && type <= 237) || type >= 245;
    }
}

char upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

// The index of the longest entry that begins the text, -1 none.
int longestPrefix(const std::vector<std::string>& entries, std::string_view text)
{
    int best = -1;
    size_t bestLength = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string& e = entries[i];
        // An entry has to be longer than the best so far, so the first of equally long matches
        // wins. Empty entries would match any text and are passed over.
        if (e.empty() || e.size() > text.size() || e.size() <= bestLength)
            continue;
        if (std::equal(e.begin(), e.end(), text.begin(), [](char a, char b) { return upper(a) == upper(b); })) {
            best = int(i);
            bestLength = e.size();
        }
    }
    return best;
}

// The first decimal number from a place on; -1 none. end: behind its digits.
long firstNumber(std::string_view text, size_t from, size_t& end)
{
    size_t i = from;
    while (i < text.size() && !(text[i] >= '0' && text[i] <= '9'))
        ++i;
    if (i >= text.size())
        return -1;
    long value = 0;
    // The bound keeps value from overflowing on long digit strings: it ends at 999999 at most,
    // beyond the last number of every area. In that case end may stand among the digits.
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && value < 100000)
        value = value * 10 + (text[i++] - '0');
    end = i;
    return value;
}

// The widths are separate bits, because EnterOperand ORs them into a use word and FormatRecord
// tests 0x2, 0x4 and 0x8 there. 0 stands for a character that names no width; nothing is marked
// for it.
int widthOf(char letter)
{
    switch (upper(letter)) {
    case ' ': return 1;
    case 'B':
    case 'Y': return 2;
    case 'W': return 4;
    case 'D': return 8;
    default: return 0;
    }
}

// The highest mark wins: a cell used both as a bit and within a byte (0x81) gives X. The byte and
// word marks 0x1, 0x2 and 0x4 alone give a blank, which sets them apart from the dash of an unused
// cell.
char cellChar(uint16_t cell)
{
    if (cell == 0)
        return '-';
    if (cell & 0x80)
        return 'X';
    if (cell & 0x40)
        return '!';
    if (cell & 0x20)
        return 'S';
    if (cell & 0x10)
        return '#';
    if (cell & 0x8)
        return '?';
    return ' ';
}

// Cuts or pads to exactly the width; FormatRecord relies on that when it writes to fixed columns
// afterwards.
std::string fitted(std::string text, size_t width = 80)
{
    for (char& c : text)
        if (c == '\0')
            c = ' ';
    text.resize(width, ' ');
    return text;
}

} // namespace

const PlanAreaInfo& planArea(int area) { return kAreas[size_t(area)]; }

// The layout in the file: kind at 0, number at 2, the 16 cells from 4 to 35, the use words at 36
// and 38, each with the low byte first. decode has to mirror any change.
void BlgRecord::encode(std::span<uint8_t, kSize> out) const
{
    uint8_t* p = out.data();
    storeLe16(p, kind);
    storeLe16(p + 2, number);
    for (size_t i = 0; i < cells.size(); ++i)
        storeLe16(p + 4 + 2 * i, cells[i]);
    storeLe16(p + 36, use[0]);
    storeLe16(p + 38, use[1]);
}

BlgRecord BlgRecord::decode(std::span<const uint8_t, kSize> in)
{
    const uint8_t* p = in.data();
    BlgRecord r;
    r.kind = loadLe16(p);
    r.number = loadLe16(p + 2);
    for (size_t i = 0; i < r.cells.size(); ++i)
        r.cells[i] = loadLe16(p + 4 + 2 * i);
    r.use[0] = loadLe16(p + 36);
    r.use[1] = loadLe16(p + 38);
    return r;
}

// A null host is replaced by the quiet one, so m_host is used without a check. Only the pointer is
// kept; a host passed in has to outlive the plan.
AssignmentPlan::AssignmentPlan(PlanSettings settings, ListHost* host)
    : m_settings(settings)
    , m_host(host ? host : &quietListHost())
{
    m_jump.fill(-1);
    std::string_view list = stl::engine().texts.text(20360);
    while (!list.empty()) {
        const size_t end = std::min(list.find('\n'), list.size());
        // Empty lines are entered too, because an entry's position selects its area in
        // kAreaOfEntry.
        m_prefixes.emplace_back(list.substr(0, end));
        list.remove_prefix(std::min(end + 1, list.size()));
    }
}

// Prefixes, settings and line limit stay, so the same object can build or read again.
void AssignmentPlan::Clear()
{
    m_plan.clear();
    for (auto& area : m_areas)
        area.clear();
    m_jump.fill(-1);
}

bool AssignmentPlan::Build(CS5Doc& program)
{
    ProgramScan scan(program, *m_host);
    if (scan.refused())
        return false;
    for (int a = 0; a < kPlanAreaCount; ++a) {
        std::vector<BlgRecord>& area = m_areas[size_t(a)];
        area.assign(kAreas[size_t(a)].records, BlgRecord {});
        for (size_t i = 0; i < area.size(); ++i) {
            area[i].kind = kAreas[size_t(a)].dataKind;
            // Record i covers the numbers 2i and 2i + 1: record 5 has number 10 and holds 10 and
            // 11.
            area[i].number = uint16_t(2 * i);
        }
    }
    // The key list may change while the host lets events through.
    const std::vector<BlockKey> keys = program.GetKeyList();
    int64_t entered = 0;
    for (const BlockKey& listed : keys) {
        if (isSkippedType(listed.type))
            continue;
        BlockKey key = listed;
        m_host->showProgressText(
            platform::formatWithString(platform::LoadResString(list_text::kScanning), FormatBlockName(key)));
        stl::LineListPtr lines = stl::BlockToLines(key, &program, true);
        if (!lines) {
            scan.leaveOut(FormatBlockName(listed));
            continue;
        }
        for (const stl::TextLine& line : *lines) {
            // Only lines with an operand of the plan count towards the limit. Reaching it still
            // returns true, so that what was entered so far can be assembled.
            if (entered >= m_lineLimit) {
                m_host->message(list_text::kTooManyLines, {});
                return true;
            }
            if (EnterLine(line))
                ++entered;
        }
    }
    return true;
}

// The number is a position in the prefix list, not a PlanArea: timers are entry 5 here but area 4.
// Entry 4 has no area and is refused.
bool AssignmentPlan::accepts(int entry, char width) const
{
    switch (entry) {
    case 0: case 1: case 5: case 6: return true;
    case 2: return !(m_settings.englishMnemonics && (width == 'B' || width == 'X'));
    case 3: return width != 'B';
    default: return false;
    }
}

// True means that the operand belongs to the plan, even when EnterOperand then drops it, for
// instance because its number lies past the area.
bool AssignmentPlan::EnterLine(const stl::TextLine& line)
{
    const int type = line.lineType;
    if ((!stl::IsInstructionLineType(type) && !stl::IsCallParamLineType(type)) || type == stl::LtUndecodable)
        return false;
    // The operand field only: a statement without an operand names none,
    // whatever its comment says.
    const int from = stl::GetOperandCol(type);
    int to = stl::GetCommentCol(type);
    // If the comment column does not lie behind the operand column, the operand field runs to the
    // end of the line.
    if (to <= from || to > stl::kLineWidth)
        to = stl::kLineWidth;
    if (from <= 0 || from >= to)
        return false;
    std::string_view operand(line.text + from, size_t(to - from));
    const size_t first = operand.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return false;
    // The prefix match and the width character at index 1 count from the area letter, so leading
    // blanks have to go first.
    operand.remove_prefix(first);
    if (!IsPlanOperand(operand))
        return false;
    EnterOperand(operand);
    return true;
}

bool AssignmentPlan::IsPlanOperand(std::string_view operand) const
{
    const int entry = longestPrefix(m_prefixes, operand);
    const char width = operand.size() > 1 ? upper(operand[1]) : ' ';
    return entry >= 0 && entry < int(kAreaOfEntry.size()) && accepts(entry, width);
}

// Cells count on from the start of the given record, 16 to a record, so a range can run into the
// records behind it. ORing keeps the marks of earlier operands.
void AssignmentPlan::mark(int area, size_t record, int firstCell, int lastCell, uint16_t bits)
{
    std::vector<BlgRecord>& list = m_areas[size_t(area)];
    for (int c = firstCell; c <= lastCell; ++c) {
        const size_t r = record + size_t(c / 16);
        if (r >= list.size())
            return; // past the area's last byte
        list[r].cells[size_t(c % 16)] |= bits;
    }
}

// The width is the second character, the number is sought from the third on. With E as the inputs'
// prefix, "E 4.2" puts kCellBit into cell 2 of record 2 and 0x1 into use[0]. "EW 5" starts in the
// odd half of record 2: use[1] gets 0x4, and kCellWordOdd goes to cells 8 to 15 there and 0 to 7
// of record 3.
void AssignmentPlan::EnterOperand(std::string_view operand)
{
    const int entry = longestPrefix(m_prefixes, operand);
    if (entry < 0 || entry >= int(kAreaOfEntry.size()) || kAreaOfEntry[size_t(entry)] < 0)
        return;
    const int area = kAreaOfEntry[size_t(entry)];
    int width = widthOf(operand.size() > 1 ? operand[1] : ' ');
    if (area == kTimers || area == kCounters)
        width = 4;
    size_t end = 0;
    const long number = operand.size() > 2 ? firstNumber(operand, 2, end) : -1;
    if (number < 0)
        return;
    long bit = 0;
    if (width == 1) {
        // Without a point the bit stays 0; a point with no digits behind it gives -1, and the
        // operand is dropped.
        const size_t point = operand.find('.', end);
        if (point != std::string_view::npos) {
            size_t bitEnd = 0;
            bit = firstNumber(operand, point + 1, bitEnd);
        }
        if (bit < 0 || bit > 7)
            return; // no bit of a byte
    }
    std::vector<BlgRecord>& list = m_areas[size_t(area)];
    const size_t record = size_t(number / 2);
    if (record >= list.size())
        return;
    const int odd = int(number % 2);
    // Only the byte the operand starts at notes the width; the cells show how far it reaches.
    list[record].use[size_t(odd)] |= uint16_t(width);
    const int start = 8 * odd;
    const bool counting = area == kTimers || area == kCounters;
    switch (width) {
    case 1: mark(area, record, start + int(bit), start + int(bit), kCellBit); break;
    case 2: mark(area, record, start, start + 7, kCellByte); break;
    case 4:
        // Each half of a record is a whole timer or counter, so number 5 marks just cells 8 to 15
        // of record 2. Other words span two bytes.
        if (counting)
            mark(area, record, start, start + 7, kCellByte);
        else
            mark(area, record, start, start + 15, odd ? kCellWordOdd : kCellWordEven);
        break;
    // From an odd byte the 32 cells touch three records: byte 3 marks cells 8 to 15 of record 1,
    // all of record 2 and cells 0 to 7 of record 3.
    case 8: mark(area, record, start, start + 31, kCellWordOdd); break;
    default: break;
    }
}

// An area without a marked cell gets neither header nor lines. The area lists are empty
// afterwards, so the next plan needs a new Build.
void AssignmentPlan::Assemble()
{
    for (const int a : kLayout) {
        std::vector<BlgRecord>& list = m_areas[size_t(a)];
        const bool used = std::any_of(list.begin(), list.end(), [](const BlgRecord& r) {
            return std::any_of(r.cells.begin(), r.cells.end(), [](uint16_t c) { return c != 0; });
        });
        if (!used) {
            list.clear();
            continue;
        }
        BlgRecord header;
        header.kind = uint16_t(kAreas[size_t(a)].dataKind + 0x80);
        m_plan.push_back(header);
        // Taken once the header is in, so it is the index of the area's first data line: 1 for the
        // first used area.
        m_jump[size_t(a)] = int(m_plan.size());
        if (a == kFlags && list.size() > 64)
            list.insert(list.begin() + 64, header);
        // Works from the back, so an insertion does not shift the places still to come: 2048
        // records get headers at 1984, 1920 and so on down to 64, 31 besides the first.
        if (a == kSFlags)
            for (size_t at = (list.size() - 1) / 64 * 64; at >= 64; at -= 64)
                list.insert(list.begin() + long(at), header);
        m_plan.insert(m_plan.end(), list.begin(), list.end());
        list.clear();
    }
    BlgRecord end;
    end.kind = kEndKind;
    m_plan.push_back(end);
}

bool AssignmentPlan::isHeader(const BlgRecord& r)
{
    return std::any_of(kAreas.begin(), kAreas.end(), [&r](const PlanAreaInfo& a) { return r.kind == a.dataKind + 0x80; });
}

std::string AssignmentPlan::FormatRecord(const BlgRecord& r)
{
    for (const PlanAreaInfo& a : kAreas)
        if (r.kind == a.dataKind + 0x80) {
            const std::string name = platform::LoadResString(a.nameText);
            std::string text = platform::LoadResString(plan_text::kHeader);
            // The search resumes behind the inserted name, so a %s within a name is not replaced
            // again.
            for (size_t at = text.find("%s"); at != std::string::npos; at = text.find("%s", at + name.size())) {
                text.replace(at, 2, name);
            }
            return fitted(text);
        }
    // The text takes 43 columns; the 37 blanks that fitted adds become underscores.
    if (r.kind == kEndKind)
        return fitted("_________________________ENDE_BELEGUNGSPLAN", 80).replace(43, 37, 37, '_');
    const uint16_t kind = r.kind & 0xF0;
    // " WORT %03d |", " BYTE%04d |" or " BYTE %03d |".
    auto label = [kind](unsigned number) {
        char digits[16];
        std::snprintf(digits, sizeof digits, kind == 0x30 ? "%04u" : "%03u", number);
        return std::string(kind == 0x50 || kind == 0x60 ? " WORT " : kind == 0x30 ? " BYTE" : " BYTE ") + digits
            + " |";
    };
    const std::string first = label(r.number);
    const std::string second = label(unsigned(r.number) + 1);
    std::string line = fitted(first);
    line[28] = '|';
    line[36] = '|';
    // Three blanks and the 11 characters of a label fill columns 37 to 50, with the bar on 50. The
    // cut keeps a five-digit number, possible in a record read from a file, from shifting the
    // columns behind it.
    line.replace(37, 14, ("   " + second).substr(0, 14));
    line[68] = '|';
    line[76] = '|';
    // Bit 0 stands on the right: cell 0 goes to column 26 and cell 7 to 12, cell 8 to 66 and cell
    // 15 to 52.
    for (int b = 0; b < 8; ++b) {
        line[size_t(26 - 2 * b)] = cellChar(r.cells[size_t(b)]);
        line[size_t(66 - 2 * b)] = cellChar(r.cells[size_t(8 + b)]);
    }
    // Byte, word and double word use, from left to right. Bit use (0x1) has no column, as the
    // cells show it.
    for (size_t half = 0; half < 2; ++half) {
        const size_t column = half ? 70 : 30;
        line[column] = r.use[half] & 0x2 ? 'X' : '-';
        line[column + 2] = r.use[half] & 0x4 ? 'X' : '-';
        line[column + 4] = r.use[half] & 0x8 ? 'X' : '-';
    }
    return line;
}

std::string AssignmentPlan::FormatLine(size_t index) const
{
    return index < m_plan.size() ? FormatRecord(m_plan[index]) : std::string(80, ' ');
}

int AssignmentPlan::areaOfJumpKey(char key)
{
    for (int a = 0; a < kPlanAreaCount; ++a)
        if (kAreas[size_t(a)].jumpKey == upper(key))
            return a;
    return -1;
}

std::string AssignmentPlan::ClipboardText(int from, int to) const
{
    return ListClipboardText(from, to, int(m_plan.size()), [this](int line) { return FormatLine(size_t(line)); });
}

// Has to match the columns FormatRecord writes; BelgViewCore::fieldColours picks fields by their
// index here.
const std::vector<int>& AssignmentPlan::fieldStarts()
{
    static const std::vector<int> starts { 0, 10, 28, 36, 50, 68, 76, 80, 255 };
    return starts;
}

std::string AssignmentPlan::BlgBytes() const
{
    return EncodeRecords<BlgRecord>(m_plan, *m_host, 5142,
        [](const BlgRecord& r, std::span<uint8_t, BlgRecord::kSize> out) { r.encode(out); });
}

bool AssignmentPlan::WriteBlg(const std::string& path)
{
    // An assembled plan holds at least the end record, so a program without any plan operand still
    // writes 40 bytes.
    if (m_plan.empty())
        return true; // an empty plan leaves the old file alone
    return WriteListFile(path, BlgBytes());
}

// Reaching the line limit gives a message but not false; the records taken up to then stay.
bool AssignmentPlan::ReadBlgBytes(std::span<const uint8_t> bytes)
{
    if (!m_plan.empty())
        return false;
    ReadRecords<BlgRecord::kSize>(bytes, [this](std::span<const uint8_t, BlgRecord::kSize> record) {
        if (int64_t(m_plan.size()) >= m_lineLimit) {
            m_host->message(list_text::kTooManyLines, {});
            return false;
        }
        m_plan.push_back(BlgRecord::decode(record));
        for (int a = 0; a < kPlanAreaCount; ++a)
            if (m_plan.back().kind == kAreas[size_t(a)].dataKind + 0x80)
                m_jump[size_t(a)] = int(m_plan.size());
        return true;
    });
    return true;
}

bool AssignmentPlan::ReadBlg(const std::string& path)
{
    std::vector<uint8_t> bytes;
    return m_plan.empty() && ReadListFile(path, bytes) && ReadBlgBytes(bytes);
}

} // namespace tarlon::lists
