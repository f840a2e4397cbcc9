/*
 * Turns the lines of a code block into the list of status items a PLC is asked for, and runs the
 * cyclic request that fills them. The list builders walk the lines from a start line, let the
 * per-statement functions choose an item kind and number, and record beside each item the line it
 * belongs to. S5 and S7 have separate builders, the S5 one also steered by CPU facts from the
 * connection record. The job class builds the list, hands it to the driver, then on each poll
 * formats the returned items into texts per line. The item array built at the start serves every
 * later poll, so its order and size must stay unchanged while the job runs.
 */
#include "blockstatus/BlockStatus.h"

#include "blocks/BlockNames.h"
#include "blockstatus/StatusFormats.h"
#include "stl/Engine.h"
#include "stl/LineTypes.h"
#include "stl/Symbols.h"
#include "symbols/SymbolEntry.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace tarlon::editor {

namespace {

// Each call form takes three consecutive line types: the call, its name line and its parameter
// lines. Type 16 is a call, 17 its name and 18 a parameter.
bool isCall(int t) { return t == 9 || t == 16 || t == 21 || t == 26; }
bool isCallName(int t) { return t == 10 || t == 17 || t == 22 || t == 27; }
bool isCallParam(int t) { return t == 11 || t == 18 || t == 23 || t == 28; }
bool isFbParamDecl(int t) { return t >= 6 && t <= 8; }

// A line carrying this bit ends the list. It lies just below the four class bits that the S7
// builder takes from the same word.
constexpr uint16_t kStatusEndFlag = 0x800;

StatusOperand itemOf(uint8_t kind, uint16_t number = 0)
{
    StatusOperand item {};
    item.kind = kind;
    item.address = number;
    return item;
}

std::string rtrimmed(std::string text)
{
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// Gives '\0' for an empty text so that indexing stays valid; the caller must not count that as a
// match.
char firstLetterOf(uint32_t id)
{
    const std::string text = stl::engine().languageText(id);
    return text.empty() ? '\0' : text[0];
}

// The item of one parameter line of a call.
bool BuildStatusRequestFromLine(stl::BlockSource* symbols, const stl::TextLine& line, StatusOperand& item)
{
    // The operand is cut out by the columns of the line type; a negative width becomes an empty
    // operand.
    const int from = stl::GetOperandCol(line.lineType);
    const int to = stl::GetStatementEndCol(line.lineType);
    std::string operand(line.text + from, size_t(std::max(0, to - from)));
    const stl::EngineSettings& s = stl::engine().settings;
    // With symbols on display the line shows a name, so the absolute operand is put in its place
    // before its first letter is examined. A symbol that is not found leaves the text as it was.
    if (s.symbolicDisplay && !s.symbolAbsOperand && !operand.empty() && operand[0] == stl::SymbolPrefixChar()) {
        if (const symbols::SymbolEntry* entry = stl::SearchSymLstSym(symbols, operand.substr(1)))
            operand = std::string(symbols::OperandOf(*entry));
    }
    const size_t first = operand.find_first_not_of(' ');
    const char letter = first == std::string::npos ? '\0' : operand[first];
    switch (line.kind) {
    case 3: return false;
    case 4:
    case 7: item = itemOf(22); return true;
    case 5: item = itemOf(5, line.code[1]); return true;
    case 6: item = itemOf(4, line.code[1]); return true;
    case 2:
    case 8: {
        int column = -1;
        // The order of these text ids sets the column used in the three tables below, so ids and
        // tables must be changed together.
        const uint32_t letters[5] = { 20339, 20340, 20364, 20341, 20366 };
        for (int i = 0; i < 5; ++i) {
            if (letter != '\0' && letter == firstLetterOf(letters[i])) {
                column = i;
                break;
            }
        }
        if (column < 0)
            return false;
        // Item kind by operand letter (column) and parameter width (table). A 32-bit parameter
        // whose letter matches the third id gets kind 9; a 16-bit one matching the fifth gets
        // none.
        static constexpr int kBySize16[5] = { 12, 13, 15, 14, -1 };
        static constexpr int kBySize32[5] = { 7, 8, 9, 6, 18 };
        static constexpr int kBySize64[5] = { 1, 2, 3, 6, 19 };
        int kind = -1;
        if (line.paramType == 16)
            kind = kBySize16[column];
        else if (line.paramType == 32)
            kind = kBySize32[column];
        else if (line.paramType == 64 || line.paramType == 128)
            kind = kBySize64[column];
        // Still -1 here when the width is none of 16, 32, 64 or 128, or when the table has no kind
        // for the letter.
        if (kind < 0)
            return false;
        // The first two letters carry a 7-bit number, so the top bit of the code byte is dropped:
        // 0x85 gives 5. The others use the whole byte.
        const uint16_t number = column < 2 ? (line.code[1] & 0x7F) : line.code[1];
        item = itemOf(uint8_t(kind), number);
        return true;
    }
    default: return false;
    }
}

int numberAfter(const std::string& text, size_t at)
{
    // Short operands can end before the expected digits; they count as 0, as does text without a
    // number.
    if (at >= text.size())
        return 0;
    return std::atoi(text.c_str() + at);
}

// The operand rules of S7 classes 0 and 1: a data word, a timer, a counter.
void takeS7Operand(const stl::TextLine& line, StatusOperand& item)
{
    const int column = stl::GetOperandCol(line.lineType);
    std::string operand(line.text + column, size_t(std::max(0, stl::GetStatementEndCol(line.lineType) - column)));
    const size_t first = operand.find_first_not_of(' ');
    operand = first == std::string::npos ? std::string() : operand.substr(first);
    if (operand.empty())
        return;
    const char letter = char(std::toupper(uint8_t(operand[0])));
    // For "DB10.DBW4" the number after two characters is 10, and the one four places after the dot
    // is 4. Without a dot the address is 0.
    if (letter == 'D') {
        item.kind = 0;
        item.area = 6;
        item.dbNumber = uint8_t(numberAfter(operand, 2));
        const size_t dot = operand.find('.');
        item.address = dot == std::string::npos ? 0 : uint16_t(numberAfter(operand, dot + 4));
        item.codeAddress = 0;
    } else if (letter == 'T' || letter == 'Z') {
        // "T5" gives area 5 and address 5, "Z5" area 4 and address 5. Kind 0 is set even if the
        // caller came with class 1.
        item.kind = 0;
        item.area = letter == 'T' ? 5 : 4;
        item.address = uint16_t(numberAfter(operand, 1));
        item.codeAddress = 0;
    } else if (item.kind == 0) {
        // Other operands have a two-character prefix before the number. This applies to class 0;
        // an item of kind 1 keeps the code address set by the caller.
        item.address = uint16_t(numberAfter(operand, 2));
        item.codeAddress = 0;
    }
}

} // namespace

int GetStatusLinesPerRequest(const S7& record, bool s7Mode)
{
    // The S7 builder has the same 24 written into its loop, so both places must change together.
    if (s7Mode)
        return 24;
    const uint16_t id = record.Sys.ZweiteCPUKennung;
    const uint16_t header = record.Sys.BstKopfLaenge;
    if ((id & 0xFF) == 0xFF && header == 10)
        return 15;
    if ((id & 0x0F) == 7 && header == 5)
        return 35;
    if (id == 0x0106 && header == 5)
        return 20;
    return 25;
}

uint16_t ScaleAddressForCpu(const S7& record, uint16_t address)
{
    // The division is done in integers: a header length of 5 leaves the address as it is, 10
    // doubles it, so 0x20 becomes 0x40.
    return uint16_t(address * (record.Sys.BstKopfLaenge / 5));
}

int IsCpuCodeFF(const S7& record)
{
    const uint16_t id = record.Sys.ZweiteCPUKennung;
    // Either the low byte is 0xFF, or the id is exactly 0xFF01 with a header length of 10.
    return (id & 0xFF) == 0xFF || (record.Sys.BstKopfLaenge == 10 && id == 0xFF01) ? 1 : 0;
}

bool CpuAnswersLong(const S7& record)
{
    const uint16_t id = record.Sys.ZweiteCPUKennung;
    const int kind = id & 0x0F;
    // The first two tests look at the low four bits, the last at the whole low byte: 0x05
    // qualifies, 0x15 does not.
    return (kind >= 6 && kind <= 10) || (kind == 15 && record.Sys.BstKopfLaenge == 5) || (id & 0xFF) == 5;
}

bool BuildStatusRequestS5(const stl::TextLine& line, StatusOperand& item)
{
    const uint8_t* c = line.code;
    // The class decides which code byte holds the number: the second for classes 2, 3 and 10 to
    // 12, the fourth for 1, 4 and 8. Class 13 joins the third and fourth and keeps 12 bits, so
    // 0x31 0x05 gives 0x105, which is 261.
    switch (StatusClassOf(line)) {
    case 1: item = itemOf(3, c[3]); return true;
    case 2: item = itemOf(5, c[1]); return true;
    case 3: item = itemOf(4, c[1]); return true;
    case 4: item = itemOf(1, c[3] & 0x7F); return true;
    case 5:
    case 7:
    case 9: item = itemOf(21); return true;
    case 8: item = itemOf(2, c[3] & 0x7F); return true;
    case 10: item = itemOf(1, c[1] & 0x7F); return true;
    case 11: item = itemOf(2, c[1] & 0x7F); return true;
    case 12: item = itemOf(3, c[1]); return true;
    case 13: item = itemOf(10, uint16_t((c[2] * 256 + c[3]) & 0xFFF)); return true;
    case 6:
    case 14:
    case 15: item = itemOf(20); return true;
    default: return false;
    }
}

bool BuildStatusRequestS7(const stl::TextLine& line, StatusOperand& item)
{
    item = {};
    // Default for all classes; takeS7Operand resets it to 0 for the operands it resolves itself.
    item.codeAddress = uint16_t(line.codeLength * 2);
    // The S7 classes are the instruction table's own (class 0 is a load of
    // a data word, a timer or a counter).
    const int statusClass = (line.stmtFlags >> 12) & 0xF;
    // The class sits in the top four bits: flags of 0x2010 give class 2.
    switch (statusClass) {
    case 0:
        item.kind = 0;
        takeS7Operand(line, item);
        return true;
    case 1:
        item.kind = 1;
        takeS7Operand(line, item);
        return true;
    case 2:
    case 14: item.kind = 2; return true;
    case 12:
    case 13:
    case 15: return false;
    default: item.kind = uint8_t(statusClass); return true;
    }
}

namespace {

// The lines of a document in order.
std::vector<const stl::TextLine*> linesOf(const TxtDoc& doc)
{
    // Holds pointers to lines that still belong to the document, so the list must not outlive a
    // change to it.
    std::vector<const stl::TextLine*> lines;
    const int count = doc.GetLineCount();
    lines.reserve(size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        lines.push_back(doc.GetLineAt(i));
    return lines;
}

// The lines by index, as the list builders walk them.
struct LineSpan
{
    std::span<const stl::TextLine* const> lines;
    const stl::TextLine* GetLineAt(int i) const { return lines[size_t(i)]; }
};

} // namespace

StatusRequest BuildStatusListS5(const TxtDoc& doc, int first, const S7& record)
{
    const std::vector<const stl::TextLine*> lines = linesOf(doc);
    return BuildStatusListS5(lines, doc.source(), first, int(lines.size()), record);
}

StatusRequest BuildStatusListS7(const TxtDoc& doc, int first)
{
    const std::vector<const stl::TextLine*> lines = linesOf(doc);
    return BuildStatusListS7(lines, first, int(lines.size()));
}

StatusRequest BuildStatusListS5(
    std::span<const stl::TextLine* const> lines, stl::BlockSource* symbols, int first, int last, const S7& record)
{
    StatusRequest r;
    const LineSpan doc { lines };
    const int count = std::clamp(last, 0, int(lines.size()));
    // Room for the pair that closes a call is kept inside this limit by the loops below.
    const size_t limit = std::min<size_t>(size_t(GetStatusLinesPerRequest(record, false)), kMaxStatusItems);
    int i = std::max(0, first);
    // Parameter declarations are passed over first, so that the start address comes from a line
    // that can carry status.
    while (i < count && isFbParamDecl(doc.GetLineAt(i)->lineType))
        ++i;
    if (i >= count)
        return r;
    const bool ff = IsCpuCodeFF(record) != 0;
    // Items and lines must stay parallel, since poll() pairs them by index.
    auto add = [&r](const StatusOperand& item, int line) {
        r.items.push_back(item);
        r.lines.push_back(line);
    };
    r.startAddress = ScaleAddressForCpu(record, doc.GetLineAt(i)->address);
    uint16_t callAddress = 0;
    bool pending = false;
    const int startType = doc.GetLineAt(i)->lineType;
    // A start line inside a call cannot stand alone: the walk back finds the call and takes its
    // address. Starting on a parameter also marks the call as open, because its name line, which
    // would do so, is not visited by the main loop.
    if ((isCallName(startType) || isCallParam(startType)) && !ff) {
        // The request starts at the call statement.
        int j = i;
        while (j >= 0 && (isCallName(doc.GetLineAt(j)->lineType) || isCallParam(doc.GetLineAt(j)->lineType))) {
            if (isCallName(doc.GetLineAt(j)->lineType))
                callAddress = ScaleAddressForCpu(record, doc.GetLineAt(j)->address);
            --j;
        }
        if (j >= 0 && isCall(doc.GetLineAt(j)->lineType)) {
            r.startAddress = ScaleAddressForCpu(record, doc.GetLineAt(j)->address);
            add(itemOf(23), -1);
            pending = isCallParam(startType);
        }
    }
    // Closes a call whose parameter lines have not already closed it, with items 24 and 25. Item
    // 24 carries the address of the call's name line.
    auto closePending = [&] {
        if (!pending)
            return;
        StatusOperand end = itemOf(24);
        end.codeAddress = callAddress;
        add(end, -1);
        add(itemOf(25), -1);
        pending = false;
    };
    // A pass outside the parameter branch adds at most three items, for example a closing pair and
    // a statement. With a limit of 15 the last pass starts at 12 items, so the list cannot exceed
    // 15.
    for (; i < count && r.items.size() + 2 < limit; ++i) {
        const stl::TextLine& line = *doc.GetLineAt(i);
        const int t = line.lineType;
        if (line.stmtFlags & kStatusEndFlag) {
            closePending();
            break;
        }
        if (t == 5) {
            add(itemOf(21), i);
        } else if (isCall(t)) {
            closePending();
            // For these CPUs the list ends before a call, unless it starts on the name line, which
            // then gets a single item 21 while its parameters are skipped.
            if (ff)
                break;
            add(itemOf(23), -1);
        } else if (isCallName(t)) {
            callAddress = ScaleAddressForCpu(record, line.address);
            if (ff) {
                add(itemOf(21), i);
                while (i + 1 < count
                    && (isCallParam(doc.GetLineAt(i + 1)->lineType) || isFbParamDecl(doc.GetLineAt(i + 1)->lineType)))
                    ++i;
            } else {
                add(itemOf(22), i);
                pending = true;
            }
        } else if (isCallParam(t)) {
            // The parameters of one call: the others first, then the end of
            // the parameter block, then the kind-8 ones.
            std::vector<int> others;
            std::vector<int> eights;
            int j = i;
            // Takes at least one line, because the outer loop has just checked the same limit.
            // Kind-8 parameters are set aside, as their items follow item 24; the item order can
            // therefore differ from the line order.
            while (j < count && isCallParam(doc.GetLineAt(j)->lineType)
                && r.items.size() + others.size() + eights.size() + 2 < limit) {
                (doc.GetLineAt(j)->kind == 8 ? eights : others).push_back(j);
                ++j;
            }
            for (int k : others) {
                StatusOperand item {};
                if (BuildStatusRequestFromLine(symbols, *doc.GetLineAt(k), item))
                    add(item, k);
            }
            StatusOperand end = itemOf(24);
            end.codeAddress = callAddress;
            add(end, -1);
            for (int k : eights) {
                StatusOperand item {};
                if (BuildStatusRequestFromLine(symbols, *doc.GetLineAt(k), item))
                    add(item, k);
            }
            add(itemOf(25), -1);
            pending = false;
            // The loop's own increment then moves on to the first line that was not collected.
            i = j - 1;
        } else if (t == 12 || t == 13 || t == 14 || t == 19 || t == 24 || t < 4 || t > 28) {
            // A statement after a call without parameter lines must first close that call. Line
            // types that match no branch, such as 15 or 20, get no item.
            closePending();
            StatusOperand item {};
            if (BuildStatusRequestS5(line, item))
                add(item, i);
        }
    }
    // Covers a list that ended at the limit or at the last line while a call was still open.
    closePending();
    return r;
}

StatusRequest BuildStatusListS7(std::span<const stl::TextLine* const> lines, int first, int last)
{
    StatusRequest r;
    const LineSpan doc { lines };
    const int count = std::clamp(last, 0, int(lines.size()));
    for (int i = std::max(0, first); i < count && r.items.size() < 24; ++i) {
        const stl::TextLine& line = *doc.GetLineAt(i);
        const int t = line.lineType;
        // Tested before the end flag, so a skipped line does not end the list even when it carries
        // that flag.
        if ((t >= 36 && t <= 40) || t == 15 || (line.stmtFlags & 0x10))
            continue;
        if (line.stmtFlags & kStatusEndFlag)
            break;
        // Overwritten until the first item exists, so the address is that of the first line with
        // an item, not of the line asked for.
        if (r.items.empty())
            r.startAddress = line.address;
        StatusOperand item {};
        // Types 42 and 44 get a fixed item without looking at their class; 43 and 45 get none.
        if (t == 42 || t == 44) {
            item.kind = 2;
            item.codeAddress = 2;
            r.items.push_back(item);
            r.lines.push_back(i);
        } else if (t == 43 || t == 45) {
            continue;
        } else if (BuildStatusRequestS7(line, item)) {
            r.items.push_back(item);
            r.lines.push_back(i);
        }
    }
    return r;
}

// ---- the job ----

BlockStatusJob::BlockStatusJob(TxtDoc& doc, S7& record, const DriverApi& driver, bool s7Mode)
    : m_doc(doc)
    , m_record(record)
    , m_driver(driver)
    , m_s7(s7Mode)
{
}

BlockStatusJob::~BlockStatusJob()
{
    stop();
}

bool BlockStatusJob::start(int firstLine)
{
    // Does not end a request that is already running; restart() stops it first.
    m_texts.clear();
    m_request = m_s7 ? BuildStatusListS7(m_doc, firstLine) : BuildStatusListS5(m_doc, firstLine, m_record);
    const BlockKey& key = m_doc.GetEditorKey().block;
    const int slot = BlockTypeSlot(key.type);
    // Everything that can be refused without the driver is checked here, before the record is
    // touched. S5StatusExit may be absent, so its uses are guarded separately.
    if (m_request.items.empty() || slot > 6 || !m_driver.S5StatusBstInit || !m_driver.S5StatusBstRequestData
        || !m_driver.S5StatusBstData)
        return false;
    // Cleared so that an error seen later by poll() comes from this request.
    m_record.Fehler = 0;
    if (!m_driver.S5StatusBstInit(&m_record, m_request.items.data(), int32_t(m_request.items.size()), slot,
            key.number, m_request.startAddress))
        return false;
    if (!m_driver.S5StatusBstRequestData(&m_record)) {
        // The initialised request has to be ended here, since stop() does nothing while m_running
        // is false.
        if (m_driver.S5StatusExit)
            m_driver.S5StatusExit(&m_record, 0);
        return false;
    }
    m_pending = true;
    m_running = true;
    m_lastAnswer = std::chrono::steady_clock::now();
    return true;
}

int BlockStatusJob::poll()
{
    if (!m_running)
        return -1;
    uint16_t dataBlock = 0;
    const int32_t got
        = m_driver.S5StatusBstData(&m_record, m_request.items.data(), int32_t(m_request.items.size()), &dataBlock);
    // No answer yet and a failure both arrive here; the record's error word tells them apart.
    // After -1 the job still counts as running, so stop() remains necessary to end it at the
    // driver.
    if (got != 1)
        return m_record.Fehler ? -1 : 0;
    m_pending = false;
    m_lastAnswer = std::chrono::steady_clock::now();
    const bool longAnswer = CpuAnswersLong(m_record);
    m_texts.clear();
    for (size_t k = 0; k < m_request.items.size(); ++k) {
        // Items that frame a call have line -1 and produce no text.
        const int line = m_request.lines[k];
        const stl::TextLine* text = line >= 0 ? m_doc.GetLineAt(line) : nullptr;
        if (!text)
            continue;
        m_texts[line] = rtrimmed(m_s7 ? FormatStatusLineS7(m_request.items[k])
                                      : FormatStatusLineS5(m_request.items[k], *text, longAnswer));
    }
    // The next answer is asked for at once.
    if (!m_driver.S5StatusBstRequestData(&m_record))
        return -1;
    m_pending = true;
    return 1;
}

bool BlockStatusJob::restart(int firstLine)
{
    stop();
    return start(firstLine);
}

void BlockStatusJob::stop()
{
    // Makes repeated calls harmless, including the one from the destructor after an explicit stop.
    if (!m_running)
        return;
    m_running = false;
    m_pending = false;
    if (m_driver.S5StatusExit && !m_request.items.empty())
        m_driver.S5StatusExit(&m_record, 0);
    m_texts.clear();
}

std::string BlockStatusJob::textOf(int line) const
{
    const auto it = m_texts.find(line);
    return it == m_texts.end() ? std::string() : it->second;
}

long BlockStatusJob::sinceLastAnswer() const
{
    // Uses the steady clock, so setting the system time does not distort the waiting time.
    return long(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_lastAnswer)
            .count());
}

} // namespace tarlon::editor
