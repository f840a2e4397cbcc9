#include "stl/S7Compiler.h"

#include "stl/BlockSource.h"
#include "stl/CodeListing.h"
#include "stl/Compiler.h"
#include "stl/Decoder.h"
#include "stl/Engine.h"
#include "stl/FbListing.h"
#include "stl/Formatter.h"
#include "stl/InstrTable.h"
#include "stl/LineAssembly.h"
#include "stl/LineTypes.h"
#include "stl/ListingTexts.h"
#include "stl/Messages.h"
#include "stl/OpcodePatterns.h"
#include "stl/S7Blocks.h"
#include "stl/S7Calls.h"
#include "stl/S7LineChecks.h"
#include "stl/S7Messages.h"
#include "stl/TextScan.h"

#include "blocks/BlockNames.h"
#include "common/Mc7Header.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <unordered_map>

namespace tarlon::stl {

namespace {

constexpr size_t kMaxImage = 0xFFFF;
constexpr uint8_t kBlockEnd[2] = { 0x65, 0x00 }; // BE

bool isCodeLine(int t)
{
    return t == 35 || t == 46 || t == 9 || t == 14 || t == 41 || t == 13 || t == 43 || t == 45;
}

bool isCallLine(const TextLine& line)
{
    return (line.lineType == LtS7Call || line.lineType == LtS7BlockCall) && line.code[0] == op::kBld
        && op::opensCall(line.code[1]);
}

int commentColumn(const TextLine& line)
{
    return GetCommentCol(line.lineType) + ((line.flags & LineShifted) ? 11 : 0);
}

bool isSeparator(const TextLine& line)
{
    return line.codeLength < 2 && op::matches(line.code, op::kNetworkEnd);
}

void putLe16(std::vector<uint8_t>& out, unsigned v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

std::string trimmed(std::string_view s)
{
    const size_t first = s.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return std::string(s.substr(first, s.find_last_not_of(' ') - first + 1));
}

// The text of a listing text, or the German word when the pack lacks it.
std::string word(uint32_t id, const char* fallback)
{
    const std::string& t = engine().texts.text(id);
    return t.empty() ? fallback : trimmed(t);
}

// Declaration lines with their final addresses and the end of each section.
struct DeclWalk
{
    uint32_t end = 0; // behind the last declaration (1/16 bytes)
    uint32_t tempEnd = 0; // behind the last temporary variable
};

// The end of the declaration part of a list: its first network (the
// declarations stand before it), else the list's end.
LineList::const_iterator declarationsEnd(const LineList& list)
{
    return std::find_if(list.begin(), list.end(), [](const TextLine& l) { return IsNetworkLineType(l.lineType); });
}

// Calls f with a copy of each declaration line at its final address, the
// address behind it and whether it is a member of the outermost level.
template <typename F>
void forEachDeclaration(const LineList& list, F f)
{
    DeclAddressCounter counter;
    for (auto it = list.begin(), end = declarationsEnd(list); it != end; ++it) {
        const TextLine& l = *it;
        if (!IsDeclarationLine(l))
            continue;
        TextLine line = l;
        const uint32_t next = counter.next(line);
        f(line, next, counter.lastWasTopLevel());
    }
}

DeclWalk walkDeclarations(const LineList& list)
{
    DeclWalk w;
    forEachDeclaration(list, [&](const TextLine& line, uint32_t next, bool) {
        w.end = std::max<uint32_t>(w.end, next);
        const int section = line.kind & 7;
        if (section == SectionTemp || section == SectionTempDefault)
            w.tempEnd = std::max<uint32_t>(w.tempEnd, next);
    });
    return w;
}

// The block as it is stored before this compile, for what its lines do not
// give: the structures of its instances, a data block's current values, the
// form of its network table.
struct StoredBlock
{
    struct Instance
    {
        uint8_t type;
        uint16_t number;
        std::span<const uint8_t> structure;
        std::span<const uint8_t> values;
        size_t valueCount; // as the structure's entries say
        bool taken = false;
    };

    StoredBlock(BlockSource* document, const BlockKey& key)
    {
        if (!document || !document->hasBlock(key))
            return;
        image = document->blockData(key);
        if (!image || !ReadMc7Header(*image))
            return;
        present = true;
        parts = SplitMc7Image(*image);
        interface = SplitInterface(parts.interface);
        const std::span<const uint8_t> p = interface.params;
        size_t value = 0;
        for (size_t at = 0; at + 2 <= p.size();) {
            // The members of a structure or an array follow as entries of
            // their own, as the listing gives them lines of their own; an
            // instance among them is one of the block's too.
            if (p[at] == S7Struct) {
                at += at + 5 <= p.size() && p[at + 2] == 0xFF ? 5 : 3;
                continue;
            }
            if (p[at] == S7Array) {
                at += 3 + (at + 2 < p.size() ? size_t(p[at + 2]) * 4 : 0);
                continue;
            }
            const InterfaceExtent e = MeasureInterfaceEntry(p, at);
            if ((p[at] == S7FbInstance || p[at] == S7SfbInstance) && e.bytes >= 3 && e.whole
                && !IsSixByteInstanceEntry(p, at)) {
                const bool wide = p[at + 2] == 0xFB && e.bytes >= 5;
                const size_t head = wide ? 5 : 3;
                const uint16_t number = wide ? uint16_t(p[at + 3] | (p[at + 4] << 8)) : p[at + 2];
                const size_t from = std::min(value, interface.values.size());
                const size_t n = std::min(e.values, interface.values.size() - from);
                instances.push_back({ p[at], number, p.subspan(at + head, e.bytes - head),
                    interface.values.subspan(from, n), e.values });
            }
            at += std::max<size_t>(e.bytes, 1);
            value += e.values;
        }
    }

    // The structure and values of the next instance of the block that the
    // stored interface holds, as it holds them; else (none left, or that
    // one has no structure, as the listing gave it the block's size) as the
    // called block's interface gives them.
    InstanceImage instance(BlockSource* document, uint8_t type, uint16_t number)
    {
        for (Instance& i : instances) {
            if (i.taken || i.type != type || i.number != number)
                continue;
            i.taken = true;
            if (i.structure.empty())
                break;
            std::vector<uint8_t> values(i.values.begin(), i.values.end());
            values.resize(i.valueCount, 0); // a value area cut short
            return { std::vector<uint8_t>(i.structure.begin(), i.structure.end()), std::move(values) };
        }
        return InstanceStructure(document, type, number);
    }

    BlockImage image;
    bool present = false;
    Mc7Segments parts;
    InterfaceParts interface;
    std::vector<Instance> instances;
};

// The form of a code block's stored network table that its lines do not
// give: whether there is one at all (some blocks hold a table of no
// bytes), whether the last network counts the block's final BE, whether a
// block of nothing but its BE lists one network of length 0, and the words
// the table holds behind its jump entries (STEP 7 leaves words there, zero
// or left over, in some blocks), which stay.
struct StoredTable
{
    explicit StoredTable(const StoredBlock& stored)
    {
        const std::span<const uint8_t> t = stored.parts.second;
        none = stored.present && t.empty();
        if (!stored.present || t.size() < 2)
            return;
        const size_t n = Le16At(t, 0);
        const size_t jumpsAt = 2 + 2 * n;
        if (jumpsAt + 2 > t.size())
            return;
        size_t sum = 0;
        for (size_t i = 0; i < n; ++i)
            sum += Le16At(t, 2 + 2 * i);
        lastHoldsBlockEnd = n > 0 && sum == stored.parts.code.size();
        emptyNetwork = n == 1 && sum == 0;
        const size_t behind = jumpsAt + 2 + 2 * size_t(Le16At(t, jumpsAt));
        if (behind < t.size())
            behindJumps.assign(t.begin() + long(behind), t.end());
    }

    bool lastHoldsBlockEnd = false;
    bool emptyNetwork = false;
    bool none = false; // a table of no bytes
    std::vector<uint8_t> behindJumps;
};

bool hasStartValue(const TextLine& line)
{
    const uint8_t t = line.paramType;
    return (line.kind & kKindHasValue) && t != S7Array && t != S7Struct && t != S7FbInstance && t != S7SfbInstance;
}

void writeStartValue(std::vector<uint8_t>& out, const TextLine& line)
{
    const size_t size = size_t(S7StartValueSize(line.paramType, StringDeclaredLength(line)));
    const size_t kept = std::min(size, sizeof line.code);
    const size_t at = out.size();
    out.insert(out.end(), line.code, line.code + kept);
    out.insert(out.end(), size - kept, 0);
    if (StartValueLowByteFirst(line.paramType))
        std::reverse(out.begin() + long(at), out.end());
}

// A STRING start value longer than a line holds (its first 32 bytes) takes
// its rest from the stored interface, where the value at the same place
// begins with the same bytes.
void keepStoredString(std::vector<uint8_t>& values, size_t at, std::span<const uint8_t> own)
{
    constexpr size_t kHeld = sizeof(TextLine::code);
    const size_t n = values.size() - at;
    if (n <= kHeld || at + n > own.size()
        || !std::equal(values.begin() + long(at), values.begin() + long(at + kHeld), own.begin() + long(at)))
        return;
    std::copy(own.begin() + long(at), own.begin() + long(at + n), values.begin() + long(at));
}

// The interface's kind byte and bytes 1-2: what the listed block held, else
// a code block's 1 and 0, a data block's 5 and its number.
void interfaceHead(const LineList& list, const BlockKey& key, uint8_t& kind, uint16_t& number, uint8_t& pad)
{
    const bool db = key.type == 1;
    kind = db ? kInterfaceGlobalDb : kInterfaceCodeBlock;
    number = db ? key.number : 0;
    pad = 0;
    if (list.empty() || !IsDeclarationPartLine(list.front()) || list.front().code[0] == 0)
        return;
    const TextLine& head = list.front();
    pad = head.code[3];
    const bool instance = IsInstanceInterfaceKind(head.code[0]);
    if (db != (head.code[0] == kInterfaceGlobalDb || instance))
        return;
    kind = head.code[0];
    number = uint16_t(head.code[1] | (head.code[2] << 8));
}

std::vector<uint8_t> buildInterface(const LineList& list, const BlockKey& key, BlockSource* document, StoredBlock& stored)
{
    uint8_t kind = 0;
    uint16_t number = 0;
    uint8_t pad = 0;
    interfaceHead(list, key, kind, number, pad);
    std::vector<uint8_t> params;
    std::vector<uint8_t> values;
    if (kind == kInterfaceGlobalDb) {
        // The outer structure of a global data block counts its members:
        // an array with its element line is one, a structure's members are
        // its own, and an empty row (type 0), which gets no entry, none.
        size_t count = 0;
        forEachDeclaration(list, [&](const TextLine& line, uint32_t, bool topLevel) {
            count += topLevel && line.paramType != 0 ? 1 : 0;
        });
        params.push_back(S7Struct);
        params.push_back(SectionStat);
        if (count < 0xFF) {
            params.push_back(uint8_t(count));
        } else {
            params.push_back(0xFF);
            putLe16(params, unsigned(std::min<size_t>(count, 0xFFFF)));
        }
    }
    for (const TextLine& l : list) {
        if (!IsDeclarationLine(l) || l.paramType == 0)
            continue;
        AppendInterfaceEntry(params, l);
        if ((l.paramType == S7FbInstance || l.paramType == S7SfbInstance) && !IsSixByteInstanceLine(l)) {
            const InstanceImage instance = stored.instance(document, l.paramType, uint16_t(l.code[2] | (l.code[3] << 8)));
            params.insert(params.end(), instance.structure.begin(), instance.structure.end());
            values.insert(values.end(), instance.values.begin(), instance.values.end());
        }
        if (hasStartValue(l)) {
            const size_t at = values.size();
            writeStartValue(values, l);
            if (l.paramType == S7String)
                keepStoredString(values, at, stored.interface.values);
        }
    }
    // A byte that the stored parameter list holds behind its entries (no
    // entry is that short) stays.
    const std::span<const uint8_t> own = stored.interface.params;
    if (own.size() > params.size() && own.size() - params.size() < 2 && std::equal(params.begin(), params.end(), own.begin()))
        params.insert(params.end(), own.begin() + long(params.size()), own.end());
    // The start-value part of the stored interface may hold bytes behind
    // the start values its entries give; with the entries as they were,
    // they stay.
    const std::span<const uint8_t> ownValues = stored.interface.values;
    if (ownValues.size() > values.size() && std::ranges::equal(params, own))
        values.insert(values.end(), ownValues.begin() + long(values.size()), ownValues.end());
    std::vector<uint8_t> out;
    out.push_back(kind);
    putLe16(out, number);
    putLe16(out, unsigned(params.size()));
    putLe16(out, unsigned(values.size()));
    out.insert(out.end(), params.begin(), params.end());
    out.insert(out.end(), values.begin(), values.end());
    if (out.size() % 2)
        out.push_back(pad);
    return out;
}

// A data block compiled again keeps its data area, its current values and
// its length, while its layout (the interface's entries) stays what it was;
// a changed layout starts from the start values.
void keepCurrentValues(std::vector<uint8_t>& data, const std::vector<uint8_t>& interface, const StoredBlock& stored)
{
    if (!stored.present || stored.parts.interface.size() < 7)
        return;
    const std::span<const uint8_t> own = stored.interface.params;
    const std::span<const uint8_t> built = SplitInterface(interface).params;
    if (!std::equal(own.begin(), own.end(), built.begin(), built.end()))
        return;
    data.assign(stored.parts.code.begin(), stored.parts.code.end());
}

// The start values at their addresses in a data area.
void writeStartValuesAt(std::vector<uint8_t>& data, const LineList& list)
{
    forEachDeclaration(list, [&](const TextLine& line, uint32_t, bool) {
        if (!hasStartValue(line))
            return;
        const size_t at = DeclAddress(line) / 16;
        if (line.paramType == S7Bool) {
            if (at < data.size() && line.code[0])
                data[at] = uint8_t(data[at] | (1 << (DeclAddress(line) & 7)));
            return;
        }
        const size_t size = size_t(S7StartValueSize(line.paramType, StringDeclaredLength(line)));
        for (size_t i = 0; i < size && at + i < data.size(); ++i)
            data[at + i] = i < sizeof line.code ? line.code[i] : 0;
    });
}

// The end of the local data a statement reaches by its code (0 when it
// uses none): L bits, LB/LW/LD, and the LD or LW of memory-indirect forms.
int localDataReached(const uint8_t* c);

int localDataReached(const TextLine& line)
{
    if (line.codeLength < 2 || IsCallParamLineType(line.lineType))
        return 0;
    // The fifteen words of a multi-instance's timer access: every statement
    // of them (the accumulators kept in two local double words).
    if (IsMultiInstanceSequenceLine(line)) {
        int top = 0;
        for (size_t at = 0; at < 30; at += at == 4 ? 2 : 4)
            top = std::max(top, localDataReached(line.code + at));
        return top;
    }
    return localDataReached(line.code);
}

// The same for the four-byte statement at c.
int localDataReached(const uint8_t* c)
{
    const int at = (c[2] << 8) | c[3];
    const int hi = c[1] >> 4;
    const int lo = c[1] & 0x0F;
    switch (c[0]) {
    case 0x00: case 0x01: case 0x05: case 0x09: case 0x41: case 0x49:
        return (hi == 0x6 || hi == 0xE) ? at + 1 : 0;
    case op::kLoadTransferWide:
        if (hi != 0x6)
            return 0;
        return at + ((lo & 3) == 1 ? 1 : (lo & 3) == 2 ? 2 : (lo & 3) == 3 ? 4 : 0);
    case 0x51: case 0x58: case 0x59: case 0xBA: case 0xBB:
        return (hi & 7) == 0x6 ? at + 4 : 0;
    case 0xFE:
        return hi == 0x6 && (lo & 3) == 3 ? at + 4 : 0;
    case 0xFB:
        return (c[1] >= 0x60 && c[1] <= 0x63) || c[1] == 0x68 || c[1] == 0x69 ? at + 2 : 0;
    case 0xBF:
        return (hi == 0x6 || hi == 0xE) ? at + 2 : 0;
    default:
        return 0;
    }
}

// The local data the statements use directly: L, LB, LW and LD operands,
// by their code and by their text.
int directLocalData(const LineList& list)
{
    int top = 0;
    for (const TextLine& line : list) {
        if (!IsInstructionLineType(line.lineType) || line.codeLength == 0)
            continue;
        top = std::max(top, localDataReached(line));
        const int col = GetOperandCol(line.lineType);
        const std::string_view operand = LineText(line, col, GetStatementEndCol(line.lineType) - col);
        int width = 0;
        size_t skip = 0;
        if (operand.rfind("L ", 0) == 0) {
            width = 1;
            skip = 2;
        } else if (operand.rfind("LB ", 0) == 0 || operand.rfind("LW ", 0) == 0 || operand.rfind("LD ", 0) == 0) {
            width = operand[1] == 'B' ? 1 : operand[1] == 'W' ? 2 : 4;
            skip = 3;
        } else {
            continue;
        }
        TextScanner scan(operand.substr(skip));
        scan.skipSpace();
        int64_t n = 0;
        if (scan.decimal(n) && n >= 0)
            top = std::max<int>(top, int(n) + width);
    }
    return (top + 1) / 2 * 2;
}

bool isJump(const TextLine& line)
{
    return IsInstructionLineType(line.lineType) && (line.instrClass & ClassRelativeJump) && line.codeLength > 0;
}

std::string jumpLabel(const TextLine& line)
{
    const int col = GetOperandCol(line.lineType);
    const std::string_view operand = LineText(line, col, GetStatementEndCol(LtS7Statement) - col);
    const size_t at = operand.find_first_of("#=");
    if (at == std::string_view::npos)
        return {};
    return trimmed(operand.substr(at + 1, 4));
}

// A jump that the block's jump table lists: jump statements with code.
bool isTableJump(const TextLine& line)
{
    return isCodeLine(line.lineType) && line.lineType != LtUndecodable && isJump(line);
}

// The order of the jump table: the jumps of a listed block keep the place
// they had (in the order of their label names, which is not the order of
// the code), new ones follow in the order of the code.
template <typename T>
void sortByJumpOrder(std::vector<std::pair<int, T>>& entries)
{
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
}

int jumpOrderKey(const TextLine& line, int ordinal)
{
    const uint16_t place = JumpTablePlace(line);
    return place ? int(place) : 0x10000 + ordinal;
}

// The label of each jump statement in the order of the jump table. A jump
// that names no label (its distance only) gets its target's label, or a
// new one.
std::vector<std::string> jumpLabels(const LineList& constList, std::map<int, std::string>* targets = nullptr)
{
    // The jump targets are found as the listing finds them; nothing of the
    // list changes.
    LineList& list = const_cast<LineList&>(constList);
    std::vector<std::string> labels;
    std::map<int, std::string> generated;
    std::set<std::string> used;
    for (const TextLine& line : list)
        if (line.label[0] != 0)
            used.insert(trimmed(std::string_view(line.label, 4)));
    int next = 1;
    std::vector<std::pair<int, std::string>> ordered;
    std::optional<S7JumpTargets> jumpTargets; // made for the first jump without a label
    for (LinePos it = list.begin(); it != list.end(); ++it) {
        const TextLine& line = *it;
        if (!isTableJump(line))
            continue;
        std::string label = jumpLabel(line);
        if (label.empty()) {
            if (!jumpTargets)
                jumpTargets.emplace(list);
            const LinePos target = jumpTargets->find(it);
            const int address = target == list.end() ? -1 : int(target->address);
            const auto known = generated.find(address);
            if (known != generated.end()) {
                label = known->second;
            } else if (target != list.end() && target->label[0] != 0 && target->label[0] != ' ') {
                label = trimmed(std::string_view(target->label, 4));
            } else {
                while (label.empty()) {
                    const std::string candidate = "M" + formatDecimal(next++ % 1000, false, 3);
                    if (!used.count(candidate))
                        label = candidate;
                }
                used.insert(label);
                if (address >= 0)
                    generated[address] = label;
            }
        }
        ordered.emplace_back(jumpOrderKey(line, int(ordered.size())), label);
    }
    sortByJumpOrder(ordered);
    for (auto& entry : ordered)
        labels.push_back(std::move(entry.second));
    if (targets)
        *targets = generated;
    return labels;
}

// ---- Call expansion ----

// The statements of call sequences assembled (by their text) and decoded
// (by their bytes) once for the compile of a block: its calls repeat the
// same statements many times.
struct AssembledStatement
{
    std::vector<uint8_t> bytes;
    uint16_t flags = 0;
    uint32_t cls = 0;
};
struct StatementMemo
{
    std::unordered_map<std::string, AssembledStatement> byText;
    std::unordered_map<std::string, std::pair<uint16_t, uint32_t>> byCode;
};
thread_local StatementMemo* t_memo = nullptr;

// While one lives, the call sequences of the compile share the memo.
class S7StatementMemoScope
{
public:
    S7StatementMemoScope()
        : m_outer(t_memo)
    {
        if (!t_memo)
            t_memo = &m_memo;
    }
    ~S7StatementMemoScope()
    {
        if (t_memo == &m_memo)
            t_memo = m_outer;
    }
    S7StatementMemoScope(const S7StatementMemoScope&) = delete;
    S7StatementMemoScope& operator=(const S7StatementMemoScope&) = delete;

private:
    StatementMemo m_memo;
    StatementMemo* m_outer;
};

struct Expansion
{
    LineList& list;
    LinePos at; // the generated lines go before it
    BlockSource* document;
    std::optional<std::string> failed; // the first statement that does not compile
    TextLine* first = nullptr; // the first line generated

    TextLine* insert()
    {
        TextLine* line = InsertNewLineBefore(list, at);
        line->lineType = LtS7Statement;
        if (!first)
            first = line;
        return line;
    }
    TextLine* code(std::initializer_list<uint8_t> bytes)
    {
        TextLine* line = insert();
        size_t i = 0;
        for (uint8_t b : bytes)
            line->code[i++] = b;
        line->codeLength = uint8_t(i / 2);
        const std::string key(reinterpret_cast<const char*>(line->code), i);
        if (t_memo) {
            if (const auto known = t_memo->byCode.find(key); known != t_memo->byCode.end()) {
                line->stmtFlags = known->second.first;
                line->instrClass = known->second.second;
                return line;
            }
        }
        std::string text;
        DisassembleInstruction(std::span<const uint8_t>(line->code, i), text, line->stmtFlags, line->instrClass);
        if (t_memo)
            t_memo->byCode.emplace(key, std::make_pair(line->stmtFlags, line->instrClass));
        return line;
    }
    TextLine* statement(std::string text)
    {
        TextLine* line = insert();
        std::vector<uint8_t> bytes;
        uint16_t flags = 0;
        uint32_t cls = 0;
        const std::string wanted = text;
        const AssembledStatement* known = nullptr;
        if (t_memo) {
            const auto found = t_memo->byText.find(wanted);
            known = found == t_memo->byText.end() ? nullptr : &found->second;
        }
        if (known) {
            bytes = known->bytes;
            flags = known->flags;
            cls = known->cls;
        } else if (Assemble(text, bytes, flags, cls) != -1) {
            fail(wanted);
            return line;
        } else if (t_memo) {
            t_memo->byText.emplace(wanted, AssembledStatement { bytes, flags, cls });
        }
        std::memcpy(line->code, bytes.data(), std::min(bytes.size(), sizeof line->code));
        line->codeLength = uint8_t(bytes.size() / 2);
        line->stmtFlags = flags;
        line->instrClass = cls;
        return line;
    }
    TextLine* bld(uint8_t n) { return code({ op::kBld, n }); }
    void fail(const std::string& statement)
    {
        if (!failed)
            failed = statement;
    }
};

enum class Width { None, Bit, Byte, Word, Dword };

Width copyWidth(int type)
{
    switch (type) {
    case 1: return Width::Bit;
    case 2: case 3: return Width::Byte;
    case 4: case 5: case 9: case 12: case 28: case 29: return Width::Word;
    case 6: case 7: case 8: case 10: case 11: return Width::Dword;
    default: return Width::None;
    }
}

std::string addressOperand(const char* area, Width w, uint32_t address)
{
    const unsigned byte = address / 16;
    switch (w) {
    case Width::Bit: return std::string(area) + "X " + formatDecimal(byte) + "." + formatDecimal(address & 7);
    case Width::Byte: return std::string(area) + "B " + formatDecimal(byte);
    case Width::Word: return std::string(area) + "W " + formatDecimal(byte);
    case Width::Dword: return std::string(area) + "D " + formatDecimal(byte);
    default: return {};
    }
}

std::string localOperand(Width w, uint32_t byte, int bit)
{
    switch (w) {
    case Width::Bit: return "L " + formatDecimal(byte) + "." + formatDecimal(bit);
    case Width::Byte: return "LB " + formatDecimal(byte);
    case Width::Word: return "LW " + formatDecimal(byte);
    case Width::Dword: return "LD " + formatDecimal(byte);
    default: return {};
    }
}

std::string actualOperand(const TextLine& param)
{
    const int end = GetStatementEndCol(param.lineType) + ((param.flags & LineShifted) ? 11 : 0);
    return trimmed(LineText(param, 31, end - 31));
}

std::string upper(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return s;
}

// An actual that names a parameter of the calling block ("#x"): the
// operand by which the block reaches it, [DID n] with n twice the
// parameter's place among the declarations (the width letter before it);
// any other actual as it is.
std::string formalActual(const LineList& list, const std::string& operand, Width w)
{
    if (operand.size() < 2 || operand[0] != '#' || list.empty())
        return operand;
    const std::string name = upper(operand.substr(1));
    unsigned place = 0;
    for (auto it = std::next(list.begin()); it != list.end() && !IsNetworkLineType(it->lineType); ++it) {
        if (!IsDeclarationLine(*it))
            continue;
        ++place;
        if (upper(trimmed(DeclName(*it))) != name)
            continue;
        const int section = it->kind & 7;
        if (section != SectionIn && section != SectionOut && section != SectionInOut)
            return operand;
        const char* width = w == Width::Byte ? "B" : w == Width::Word ? "W" : w == Width::Dword ? "D" : "";
        return std::string(width) + "[DID " + formatDecimal(place * 2) + "]";
    }
    return operand;
}

// The load of an actual operand (copy-in) and its store (copy-out).
std::string loadActual(const std::string& operand, Width w)
{
    const std::string u = upper(operand);
    if (w == Width::Bit) {
        if (u == "TRUE")
            return "SET";
        if (u == "FALSE")
            return "CLR";
        return word(TxtTestBit, "U") + " " + operand;
    }
    return word(TxtTestWord, "L") + " " + operand;
}

std::string storeActual(const std::string& operand, Width w)
{
    return (w == Width::Bit ? std::string("=") : std::string("T")) + " " + operand;
}

std::string loadFrom(const std::string& operand, Width w)
{
    return (w == Width::Bit ? word(TxtTestBit, "U") : word(TxtTestWord, "L")) + " " + operand;
}

// An actual operand of another data block ("DB 5.DBW 2"): the number and
// the operand behind the "DB".
bool dbQualified(const std::string& operand, int& number, std::string& rest)
{
    if (operand.rfind("DB", 0) != 0)
        return false;
    TextScanner scan(std::string_view(operand).substr(2));
    scan.skipSpace();
    int64_t n = 0;
    if (!scan.decimal(n) || !scan.literal('.'))
        return false;
    const std::string_view r = scan.rest();
    if (r.substr(0, 2) != "DB")
        return false;
    number = int(n);
    rest = std::string(r.substr(2));
    return true;
}

// The statement text of an instance operand that the code cannot reach:
// "T DIW 70000", "= DIX [AR2,P#9000.1]".
std::string unreachedOperand(Width w, bool load, bool relative, uint32_t address)
{
    const char* widths[] = { "", "X", "B", "W", "D" };
    const std::string op = w == Width::Bit ? (load ? word(TxtTestBit, "U") : "=") : (load ? word(TxtTestWord, "L") : "T");
    std::string place = formatDecimal(address / 16);
    if (w == Width::Bit)
        place += "." + formatDecimal(address & 7);
    else if (relative)
        place += ".0";
    return op + " DI" + widths[int(w)] + " " + (relative ? "[AR2,P#" + place + "]" : place);
}

// An ANY built from constants into four words at a byte of the instance
// (T DIW, T DID), of a multi-instance (T DIW [AR2,P#], T DID [AR2,P#]) or of
// the local data (T LW, T LD): its loads as the line keeps them, each with
// its transfer. The transfers with a byte address start with 7E, those
// relative to AR2 with BE and take byte x 8.
void anyCopy(Expansion& x, const TextLine& param, unsigned at, uint8_t wordForm, uint8_t dwordForm,
    uint8_t transferOp = op::kLoadTransferWide)
{
    const uint8_t* c = param.code;
    auto transfer = [&](uint8_t form, unsigned offset) {
        const unsigned a = transferOp == op::kLoadTransferWide ? at + offset : (at + offset) * 8;
        if (a > 0xFFFF)
            x.fail(unreachedOperand(form == dwordForm ? Width::Dword : Width::Word, false,
                transferOp != op::kLoadTransferWide, (at + offset) * 16));
        x.code({ transferOp, form, uint8_t(a >> 8), uint8_t(a) });
    };
    x.code({ c[0], c[1], c[2], c[3] });
    transfer(wordForm, 0);
    x.code({ c[4], c[5], c[6], c[7] });
    transfer(wordForm, 2);
    x.code({ c[8], c[9], c[10], c[11] });
    transfer(wordForm, 4);
    x.code({ c[12], c[13], c[14], c[15], c[16], c[17] });
    transfer(dwordForm, 6);
}

// Where the instance of an FB or SFB call lies: in its own instance DB,
// opened as DI, at the parameter's address; or, for a multi-instance, in
// the calling FB's instance at the instance's offset, relative to AR2, the
// number of that DB kept in a local word.
struct InstancePlace
{
    bool multi = false;
    uint16_t db = 0; // the instance DB; for a multi-instance the local word with the number of the caller's
    uint32_t offset = 0; // a multi-instance's declaration address in the caller
};

void instanceCopy(Expansion& x, const TextLine& param, const InstancePlace& place, bool copyIn)
{
    const uint32_t address = place.offset + DeclAddress(param);
    if (IsS7AnyActual(param)) {
        if (copyIn && place.multi)
            anyCopy(x, param, address / 16u, 0x5E, 0x5F, 0xBE);
        else if (copyIn)
            anyCopy(x, param, address / 16u, 0x56, 0x57);
        return;
    }
    const Width w = copyWidth(param.paramType);
    const std::string operand = actualOperand(param);
    if (w == Width::None || operand.empty())
        return;
    int otherDb = 0;
    std::string rest;
    const bool other = dbQualified(upper(operand), otherDb, rest);
    const std::string actual = other ? "DI" + rest : operand;
    auto open = [&](int db) { x.code({ 0xFB, 0x79, uint8_t(db >> 8), uint8_t(db) }); };
    auto reopen = [&] {
        if (place.multi)
            x.code({ 0xFB, 0x69, uint8_t(place.db >> 8), uint8_t(place.db) }); // AUF DI [LW]
        else
            open(place.db);
    };
    auto instance = [&](bool load) {
        // The instance DB's own operands take a byte of 16 bits, those
        // relative to AR2 byte x 8 + bit in 16 bits (up to P#8191.7).
        if (!place.multi) {
            if (address / 16 > 0xFFFF) {
                x.fail(unreachedOperand(w, load, false, address));
                return;
            }
            const std::string own = addressOperand("DI", w, address);
            x.statement(load ? loadFrom(own, w) : storeActual(own, w));
            return;
        }
        const uint32_t pointer = (address / 16) * 8 + (address & 7);
        if (pointer > 0xFFFF) {
            x.fail(unreachedOperand(w, load, true, address));
            return;
        }
        const uint8_t hi = uint8_t(pointer >> 8);
        const uint8_t lo = uint8_t(pointer);
        switch (w) {
        case Width::Bit: x.code({ 0x79, uint8_t(load ? 0x58 : 0xDA), hi, lo }); break; // U / = DIX [AR2,P#]
        case Width::Byte: x.code({ 0xBE, uint8_t(load ? 0x59 : 0x5D), hi, lo }); break; // L / T DIB [AR2,P#]
        case Width::Word: x.code({ 0xBE, uint8_t(load ? 0x5A : 0x5E), hi, lo }); break; // L / T DIW [AR2,P#]
        case Width::Dword: x.code({ 0xBE, uint8_t(load ? 0x5B : 0x5F), hi, lo }); break; // L / T DID [AR2,P#]
        default: break;
        }
    };
    if (copyIn) {
        if (other)
            open(otherDb);
        x.statement(loadActual(actual, w));
        if (other)
            reopen();
        instance(false);
    } else {
        instance(true);
        if (other)
            open(otherDb);
        x.statement(storeActual(actual, w));
        if (other)
            reopen();
    }
}

bool sectionCopiesIn(int section)
{
    return section == SectionIn || section == SectionInOut;
}

bool sectionCopiesOut(int section)
{
    return section == SectionOut || section == SectionInOut || section == SectionReturn;
}

std::string blockTypeName(int index)
{
    static const char* const kNames[] = { "DB", "SB", "PB", "FB", "OB", "FX", "DX", "FC", "SDB", "SFC", "SFB" };
    return index >= 0 && index < 11 ? kNames[index] : "FC";
}

// A parameter copied through a slot of the temporary area: a pointer into
// the caller's local data where no temporary variable is declared (the
// placeholder of a typed actual, or the slot of a listed call sequence); a
// pointer to a declared temporary variable passes that variable itself.
bool isCopySlot(const LineList& list, const TextLine& p)
{
    if (IsS7AnyActual(p))
        return true;
    if (p.code[0] != 0x87)
        return false;
    const uint32_t bits = (uint32_t(p.code[1]) << 16) | (uint32_t(p.code[2]) << 8) | p.code[3];
    const uint32_t address = (bits / 8) * 16 + (bits & 7);
    for (auto it = list.begin(); it != list.end() && !IsNetworkLineType(it->lineType); ++it) {
        const TextLine& d = *it;
        const int section = d.kind & 7;
        if (IsDeclarationLine(d) && (section == SectionTemp || section == SectionTempDefault) && DeclAddress(d) == address)
            return false;
    }
    return true;
}

// One CALL line with its parameter lines at `call`; the result is the end
// of the temporary data it uses (bytes), or the statement of its sequence
// that does not compile, the CALL and its parameter lines then left as they
// are.
struct ExpandResult
{
    uint32_t used = 0;
    std::optional<std::string> failed;
};
ExpandResult expandCall(LineList& list, LinePos call, BlockSource* document, uint32_t tempStart, ExpandedCall* saved = nullptr)
{
    const TextLine head = *call;
    std::vector<TextLine> params;
    LinePos end = std::next(call);
    while (end != list.end() && IsCallParamLineType(end->lineType)) {
        params.push_back(*end);
        ++end;
    }
    const uint8_t bld = head.code[1];
    const uint16_t number = uint16_t((head.code[8] << 8) | head.code[9]);
    const std::string callee = blockTypeName(head.code[2]) + " " + formatDecimal(number);
    Expansion x { list, call, document };
    uint32_t used = tempStart;
    // A listed call keeps the places of its result bit and its AR2 save.
    const bool kept = head.code[kCallKeptFlag] == 1;
    const uint32_t rloBit = kept ? uint32_t((head.code[kCallRloAt] << 8) | head.code[kCallRloAt + 1]) : 0;
    const uint32_t ar2At = kept ? uint32_t((head.code[kCallAr2At] << 8) | head.code[kCallAr2At + 1]) : tempStart;
    if (op::callsWithInstance(bld)) {
        // The instance DB opened as DI, the registers exchanged (behind the
        // call DB holds the instance's DB), AR2 kept in the local data and
        // set to the instance for the call. A multi-instance lies in the
        // calling FB's own instance DB, which stays open as DI (its number
        // kept in a local word); AR2 moves on to the instance's offset.
        const bool multi = op::callsMultiInstance(bld);
        InstancePlace place;
        place.multi = multi;
        uint32_t rloByte = 0;
        uint32_t saveAt = ar2At;
        if (multi) {
            place.offset = CallInstanceOffset(head);
            rloByte = kept ? rloBit / 8 : tempStart;
            place.db = uint16_t(kept ? (head.code[kCallDiNumberAt] << 8) | head.code[kCallDiNumberAt + 1] : rloByte + 1);
            saveAt = kept ? ar2At : place.db + 2u;
        } else {
            place.db = uint16_t((head.code[4] << 8) | head.code[5]);
            rloByte = kept ? rloBit / 8 : tempStart + 4;
        }
        const uint8_t db[2] = { uint8_t(place.db >> 8), uint8_t(place.db) };
        x.bld(bld);
        x.statement("= " + localOperand(Width::Bit, rloByte, kept ? int(rloBit % 8) : 0));
        if (multi) {
            x.code({ 0xFB, 0x4D }); // L DINO
            x.code({ op::kLoadTransferWide, 0x66, db[0], db[1] }); // T LW
        }
        x.code({ 0xFB, 0x7C });
        x.code({ 0xFB, uint8_t(multi ? 0x69 : 0x79), db[0], db[1] }); // AUF DI [LW], AUF DI
        x.statement("TAR2 LD " + formatDecimal(saveAt));
        for (const TextLine& p : params)
            if (sectionCopiesIn(p.kind & 7))
                instanceCopy(x, p, place, true);
        if (multi) {
            // +AR2 P#: one addition takes up to P#4095.7 (its operand is
            // signed), an instance beyond in more than one.
            uint32_t pointer = (place.offset / 16) * 8 + (place.offset & 7);
            do {
                const uint32_t step = std::min<uint32_t>(pointer, 0x7FFF);
                x.code({ 0xFE, 0x0A, uint8_t(step >> 8), uint8_t(step) });
                pointer -= step;
            } while (pointer > 0);
        } else {
            x.code({ 0xFE, 0x0B, 0x84, 0x00, 0x00, 0x00 }); // LAR2 P#DBX 0.0
        }
        x.statement("UC " + callee);
        x.statement("LAR2 LD " + formatDecimal(saveAt));
        for (const TextLine& p : params)
            if (sectionCopiesOut(p.kind & 7))
                instanceCopy(x, p, place, false);
        x.code({ 0xFB, 0x7C });
        x.bld(uint8_t(bld + 1));
        used = std::max({ saveAt + 4, rloByte + 1, multi ? place.db + 2u : 0u });
    } else {
        // FC and SFC: a bit of the temporary area keeps the result of logic
        // operation (bit 0 of the first free byte); parameters whose pointer
        // marks the temporary area get a slot behind it.
        uint32_t slotByte = kept ? rloBit / 8 : tempStart;
        int slotBit = kept ? int(rloBit % 8) + 1 : 1;
        const uint32_t rloByte = slotByte;
        const int rloBitNumber = slotBit - 1;
        std::vector<uint32_t> slots(params.size(), 0);
        std::vector<uint32_t> pointers(params.size(), 0);
        for (size_t i = 0; i < params.size(); ++i) {
            TextLine& p = params[i];
            pointers[i] = (uint32_t(p.code[0]) << 24) | (uint32_t(p.code[1]) << 16) | (uint32_t(p.code[2]) << 8) | p.code[3];
            if (!isCopySlot(list, p))
                continue;
            const bool any = IsS7AnyActual(p);
            const Width w = copyWidth(p.paramType);
            uint32_t bitAddress = 0;
            if (w == Width::Bit) {
                if (slotBit > 7) {
                    ++slotByte;
                    slotBit = 0;
                }
                bitAddress = slotByte * 8 + uint32_t(slotBit++);
            } else {
                if (slotBit > 0) {
                    ++slotByte;
                    slotBit = 0;
                }
                bitAddress = slotByte * 8;
                slotByte += any ? 10 : w == Width::Byte ? 1 : w == Width::Word ? 2 : 4;
            }
            slots[i] = bitAddress;
            pointers[i] = 0x87000000u + bitAddress;
        }
        used = slotByte + (slotBit > 0 ? 1 : 0);
        x.bld(bld);
        x.statement("= " + localOperand(Width::Bit, rloByte, rloBitNumber));
        auto slotOperand = [&](const TextLine& p, uint32_t bitAddress) {
            return localOperand(copyWidth(p.paramType), bitAddress / 8, int(bitAddress % 8));
        };
        for (size_t i = 0; i < params.size(); ++i) {
            const TextLine& p = params[i];
            if (slots[i] && IsS7AnyActual(p)) {
                // An ANY is built before the call whatever its section.
                anyCopy(x, p, slots[i] / 8, 0x66, 0x67);
                continue;
            }
            if (!slots[i] || !sectionCopiesIn(p.kind & 7))
                continue;
            const Width w = copyWidth(p.paramType);
            x.statement(loadActual(formalActual(list, actualOperand(p), w), w));
            x.statement(storeActual(slotOperand(p, slots[i]), w));
        }
        TextLine* uc = x.statement("UC " + callee);
        const size_t lengthAt = (uc->code[0] == op::kUcFcShort) ? 4 : 6;
        const unsigned length = unsigned(params.size()) * 2 + 2;
        uc->code[lengthAt] = uint8_t(length >> 8);
        uc->code[lengthAt + 1] = uint8_t(length);
        for (const uint32_t value : pointers) {
            TextLine* pointer
                = x.code({ uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value) });
            pointer->stmtFlags = 0;
            pointer->instrClass = 0;
        }
        for (size_t i = 0; i < params.size(); ++i) {
            const TextLine& p = params[i];
            if (!slots[i] || IsS7AnyActual(p) || !sectionCopiesOut(p.kind & 7))
                continue;
            const Width w = copyWidth(p.paramType);
            x.statement(loadFrom(slotOperand(p, slots[i]), w));
            x.statement(storeActual(formalActual(list, actualOperand(p), w), w));
        }
        x.bld(uint8_t(bld + 1));
    }
    if (x.failed) {
        if (x.first)
            list.erase(FindLine(list, x.first), call);
        return { used, x.failed };
    }
    // A label of the CALL line goes to the statement that opens its
    // sequence: the jumps to it take their distance from there.
    if (x.first) {
        std::memcpy(x.first->label, head.label, sizeof head.label);
        x.first->flags |= uint8_t(head.flags & LineJumpTarget);
    }
    if (saved) {
        saved->opening = x.first;
        saved->lines.assign(1, head);
        saved->lines.insert(saved->lines.end(), params.begin(), params.end());
    }
    for (LinePos it = call; it != end;)
        it = list.erase(it);
    return { used, std::nullopt };
}

// The jump behind a UC or CC of an FC or SFC goes over the parameter
// pointers that follow the call's line, however the line came about: a
// statement typed again assembles with an empty list (70 0B 00 02), and
// the CPU would run the pointers behind it as statements. Comment lines
// among the pointers, or right behind the call, hold no code and end no
// list.
void setParameterJumps(LineList& list)
{
    for (LinePos it = list.begin(); it != list.end(); ++it) {
        const int at = op::parameterJumpAt(it->code);
        if (!isCodeLine(it->lineType) || IsCallParamLineType(it->lineType) || at == 0 || it->codeLength != at / 2 + 2)
            continue;
        unsigned words = 2;
        for (LinePos p = std::next(it);
             p != list.end() && (IsCallParamLineType(p->lineType) || p->lineType == LtS7Comment); ++p)
            if (p->lineType != LtS7Comment)
                words += p->codeLength;
        it->code[at + 2] = uint8_t(words >> 8);
        it->code[at + 3] = uint8_t(words);
    }
}

// The jumps to labels take their distance from where their label stands in
// the code as it is built, the calls expanded: an edit between a jump and
// its label moves it, and a distance the block check took from the lines as
// the editor numbers them (a CALL counts there as its line) is put right. A
// jump whose label the block lacks keeps its distance.
void setLabelJumps(LineList& list)
{
    std::map<std::string, uint16_t> labelled;
    for (const TextLine& line : list)
        if (isCodeLine(line.lineType) && line.label[0] != 0 && line.label[0] != ' ')
            labelled.emplace(trimmed(std::string_view(line.label, 4)), line.address);
    for (TextLine& line : list) {
        if (line.lineType != LtFbJump)
            continue;
        const auto target = labelled.find(jumpLabel(line));
        if (target != labelled.end())
            SetS7JumpDisplacement(line, int(target->second) - int(line.address));
    }
}

// The head and declaration lines of a list: they stand before its first
// network.
LineList declarationPart(const LineList& list)
{
    LineList part;
    for (auto it = list.begin(), end = declarationsEnd(list); it != end; ++it)
        if (IsDeclarationPartLine(*it))
            part.push_back(*it);
    return part;
}

bool isOpeningBld(const TextLine& line)
{
    return line.lineType == LtS7Statement && line.code[0] == op::kBld && op::opensCall(line.code[1])
        && line.codeLength == 1;
}

} // namespace

bool S7CallExpandsTo(const LineList& list, LinePos call, BlockSource* document, std::span<const uint8_t> code)
{
    // The head and declaration lines, the CALL line and its parameter lines
    // with their actual operands shown as the listing shows them.
    LineList scratch = declarationPart(list);
    const DeclWalk walk = walkDeclarations(scratch);
    const size_t declarations = scratch.size();
    scratch.push_back(*call);
    for (LinePos p = std::next(call); p != list.end() && IsCallParamLineType(p->lineType); ++p) {
        scratch.push_back(*p);
        FormatS7CallParamLine(scratch, scratch.back());
    }
    const LinePos at = std::next(scratch.begin(), long(declarations));
    if (expandCall(scratch, at, document, (walk.tempEnd + 15) / 16).failed)
        return false;
    std::vector<uint8_t> expanded;
    for (LinePos p = std::next(scratch.begin(), long(declarations)); p != scratch.end(); ++p) {
        if (!isCodeLine(p->lineType))
            return false;
        expanded.insert(expanded.end(), p->code, p->code + std::min<size_t>(size_t(p->codeLength) * 2, sizeof p->code));
    }
    return std::equal(expanded.begin(), expanded.end(), code.begin(), code.end());
}

int ExpandS7Calls(LineList& list, BlockSource* document, std::vector<ExpandedCall>* expanded, CallCompileFailure* failure)
{
    const DeclWalk walk = walkDeclarations(list);
    const uint32_t tempStart = (walk.tempEnd + 15) / 16;
    uint32_t top = 0;
    // The line of the list as it stood before, from 1 as the editor counts.
    size_t line = 1;
    for (LinePos it = list.begin(); it != list.end();) {
        if (!isCallLine(*it)) {
            ++it;
            ++line;
            continue;
        }
        size_t lines = 1;
        const LinePos next = [&] {
            LinePos n = std::next(it);
            while (n != list.end() && IsCallParamLineType(n->lineType)) {
                ++n;
                ++lines;
            }
            return n;
        }();
        ExpandedCall* kept = expanded ? &expanded->emplace_back() : nullptr;
        const ExpandResult r = expandCall(list, it, document, tempStart, kept);
        if (r.failed) {
            if (kept)
                expanded->pop_back();
            if (failure)
                *failure = { line, *r.failed };
            return -1;
        }
        top = std::max(top, r.used);
        it = next;
        line += lines;
    }
    return int((top + 1) / 2 * 2);
}

namespace {

// The comment of a line (and the symbol comment shown in its place) onto
// another line.
void takeComment(TextLine& to, const TextLine& from)
{
    const int fromCol = commentColumn(from);
    const int toCol = commentColumn(to);
    if (fromCol >= kLineWidth || toCol >= kLineWidth)
        return;
    BlankColumns(to, toCol, kLineWidth);
    PutTextN(to, toCol, LineText(from, fromCol, kLineWidth - fromCol), kLineWidth - toCol);
    to.flags = uint8_t((to.flags & ~LineSymbolComment) | (from.flags & LineSymbolComment));
    std::memcpy(to.savedComment, from.savedComment, sizeof to.savedComment);
}

// The comments of a call's lines onto the lines it is recognised as again:
// the CALL line's onto the CALL line, a parameter line's onto the line of
// the parameter of its name, else of its place (the called block may name
// its parameters otherwise than the lines did).
void takeCallComments(LineList& call, const ExpandedCall& from)
{
    if (call.empty() || from.lines.empty())
        return;
    takeComment(call.front(), from.lines.front());
    std::vector<bool> taken(from.lines.size(), false);
    size_t place = 0;
    for (auto it = std::next(call.begin()); it != call.end(); ++it) {
        ++place;
        size_t k = 1;
        while (k < from.lines.size() && (taken[k] || LineText(from.lines[k], 0, 24) != LineText(*it, 0, 24)))
            ++k;
        if (k == from.lines.size())
            k = place;
        if (k < from.lines.size() && !taken[k]) {
            takeComment(*it, from.lines[k]);
            taken[k] = true;
        }
    }
}

} // namespace

void RecogniseExpandedCalls(LineList& list, BlockSource* document, const std::vector<ExpandedCall>& expanded)
{
    std::unordered_map<const TextLine*, const ExpandedCall*> byOpening;
    for (const ExpandedCall& e : expanded)
        byOpening.emplace(e.opening, &e);
    // Each sequence is decoded with the block's declarations before it (the
    // call is recognised only where it expands to the same code); they are
    // copied once and stay in the scratch list.
    LineList scratch = declarationPart(list);
    for (LinePos it = list.begin(); it != list.end(); ++it) {
        if (!isOpeningBld(*it))
            continue;
        const uint8_t closing = uint8_t(it->code[1] + 1);
        std::vector<uint8_t> code;
        LinePos end = it;
        for (; end != list.end(); ++end) {
            if (!isCodeLine(end->lineType) || IsNetworkLineType(end->lineType))
                break;
            code.insert(code.end(), end->code, end->code + size_t(end->codeLength) * 2);
            if (end != it && end->code[0] == op::kBld && end->code[1] == closing && end->codeLength == 1) {
                ++end;
                break;
            }
        }
        MissingBlocks missing;
        TextLine* line = AddNewLineTail(scratch);
        *line = *it;
        const LinePos at = std::prev(scratch.end());
        const int words = DecodeStatementAt(code, scratch, at, document, missing);
        if (words * 2 != int(code.size()) || at->lineType == LtS7Statement) {
            scratch.erase(at, scratch.end());
            continue;
        }
        LineList call;
        call.splice(call.end(), scratch, at, scratch.end());
        const uint16_t address = it->address;
        const uint16_t network = it->network;
        const int8_t depth = it->depth;
        for (TextLine& l : call) {
            // The parameter lines keep their parameters' places, where the
            // next compile copies the actual operands.
            if (!IsCallParamLineType(l.lineType))
                l.address = address;
            l.network = network;
            l.depth = depth;
        }
        if (const auto kept = byOpening.find(&*it); kept != byOpening.end())
            takeCallComments(call, *kept->second);
        std::memcpy(call.front().label, it->label, sizeof it->label);
        LinePos after = list.erase(it, end);
        list.splice(after, call);
        it = std::prev(after);
        while (it != list.begin() && IsCallParamLineType(it->lineType))
            --it;
    }
}

std::optional<std::vector<uint8_t>> BuildS7CodeImage(LineList& list, BlockSource* document, BlockKey& key,
    std::vector<ExpandedCall>* expanded, CallCompileFailure* failure)
{
    const bool mc7 = UsesMc7Form(document);
    const bool db = key.type == 1;
    setParameterJumps(list);
    const int direct = directLocalData(list);
    const int calls = ExpandS7Calls(list, document, expanded, failure);
    if (calls < 0)
        return std::nullopt;
    RenumberS7Lines(list, mc7);
    setLabelJumps(list);
    const DeclWalk walk = walkDeclarations(list);
    StoredBlock stored(mc7 ? document : nullptr, key);
    const StoredTable own(stored);

    std::vector<uint8_t> code;
    std::vector<uint16_t> networks;
    std::vector<uint16_t> jumps;
    std::vector<uint8_t> image;
    if (db) {
        code.assign((walk.end / 16 + (walk.end % 16 ? 1 : 0) + 1) / 2 * 2, 0);
        // The data area starts from the start values (a program file keeps
        // them nowhere else).
        writeStartValuesAt(code, list);
    } else {
        size_t since = 0;
        bool any = false;
        std::vector<std::pair<int, uint16_t>> ordered;
        for (const TextLine& line : list) {
            if (IsNetworkLineType(line.lineType)) {
                if (any)
                    networks.push_back(uint16_t(code.size() - since));
                since = code.size();
                any = true;
                continue;
            }
            if (!isCodeLine(line.lineType))
                continue;
            if (isTableJump(line))
                ordered.emplace_back(jumpOrderKey(line, int(ordered.size())), uint16_t(code.size() / 2));
            code.insert(code.end(), line.code, line.code + std::min<size_t>(size_t(line.codeLength) * 2, sizeof line.code));
        }
        if (any) {
            // The block's final BE belongs to no network (unless the block's
            // own table counts it into the last one); a block of nothing but
            // its BE has no network at all, unless its own table lists one.
            size_t last = code.size() - since;
            if (last >= 2 && code[code.size() - 2] == kBlockEnd[0] && code[code.size() - 1] == kBlockEnd[1]
                && !own.lastHoldsBlockEnd)
                last -= 2;
            if (last == 0 && networks.empty() && !own.emptyNetwork)
                any = false;
            else
                networks.push_back(uint16_t(last));
        }
        sortByJumpOrder(ordered);
        for (const auto& entry : ordered)
            jumps.push_back(entry.second);
    }
    if (mc7) {
        const std::vector<uint8_t> interface = buildInterface(list, key, document, stored);
        if (db)
            keepCurrentValues(code, interface, stored);
        std::vector<uint8_t> table;
        // A block stored without a table (no bytes) keeps none while it
        // stays one network without jumps.
        if (!db && !(own.none && networks.size() <= 1 && jumps.empty())) {
            putLe16(table, unsigned(networks.size()));
            for (uint16_t n : networks)
                putLe16(table, n);
            putLe16(table, unsigned(jumps.size()));
            for (uint16_t j : jumps)
                putLe16(table, j);
            table.insert(table.end(), own.behindJumps.begin(), own.behindJumps.end());
        }
        // Each part's length has 16 bits in the header; the whole may pass
        // 65,535 bytes (a data block of 64 KiB with its interface).
        if (code.size() > kMaxImage || interface.size() > kMaxImage || table.size() > kMaxImage)
            return std::nullopt;
        image.assign(kMc7HeaderSize, 0);
        image.insert(image.end(), code.begin(), code.end());
        image.insert(image.end(), interface.begin(), interface.end());
        image.insert(image.end(), table.begin(), table.end());
        // The local data: what the temporary variables, the L operands and
        // the calls' slots take.
        int local = std::max({ direct, calls, int((walk.tempEnd + 15) / 16 + 1) / 2 * 2 });
        // A block whose declarations and code stay as they are keeps the
        // length it has (STEP 7 gives some blocks more than their temporary
        // data and statements reach).
        if (!db && stored.present && std::ranges::equal(interface, stored.parts.interface)
            && std::ranges::equal(code, stored.parts.code))
            local = ReadMc7Header(*stored.image)->NameLen.value();
        S7BSTKopf h {};
        h.SSBLen.set(uint16_t(interface.size()));
        h.ADDLen.set(uint16_t(table.size()));
        h.NameLen.set(uint16_t(db ? 0 : local));
        h.MC7Len.set(uint16_t(code.size()));
        WriteMc7Header(image, h);
        image[0] = 0;
        image[1] = 0;
    } else {
        image.assign(10, 0);
        for (const TextLine& line : list) {
            if (!IsDeclarationLine(line))
                continue;
            uint8_t record[128] = {};
            record[0] = 0x02;
            record[1] = 0x65;
            record[2] = line.kind;
            record[3] = line.paramType;
            std::memcpy(record + 4, LineText(line, DeclNameCol(line.lineType), 24).data(), 24);
            const std::string_view rest = LineText(line, FieldStart(line.lineType, 4), 40);
            std::memcpy(record + 28, rest.data(), rest.size());
            // The data of the line that the text does not hold (a STRING's
            // declared length, bounds, the instance's block) in the free part.
            record[kRecordDetailAt] = line.codeLength;
            std::memcpy(record + kRecordDetailAt + 1, line.code, sizeof line.code);
            image.insert(image.end(), record, record + 128);
        }
        image.insert(image.end(), code.begin(), code.end());
        if (image.size() > kMaxImage)
            return std::nullopt;
    }
    key.length = KeyLengthOf(image.size());
    return image;
}

namespace {

// The jump-label block of a program file: an 8-byte pre-header, then per
// labelled line its 4 label characters and its word address + 5, low byte
// first.
std::optional<std::vector<uint8_t>> buildLabelImage(const LineList& list)
{
    // The targets of jumps that name no label get the label the comment
    // part would give them.
    std::map<int, std::string> targets;
    jumpLabels(list, &targets);
    std::vector<uint8_t> image(8, 0);
    for (const TextLine& line : list) {
        const int t = line.lineType;
        if (!(t == 35 || t == 9 || t == 14 || t == 41 || t == 13) || isSeparator(line))
            continue;
        std::string label;
        if (line.label[0] != 0 && line.label[0] != ' ')
            label = std::string(line.label, 4);
        else if (const auto it = targets.find(line.address); it != targets.end())
            label = it->second;
        if (label.empty())
            continue;
        label.resize(4, ' ');
        image.insert(image.end(), label.begin(), label.end());
        putLe16(image, unsigned(line.address) + 5);
    }
    if (image.size() > kMaxImage)
        return std::nullopt;
    return image;
}

} // namespace

std::optional<std::vector<uint8_t>> BuildS7DeclarationImage(const LineList& list, BlockSource* document)
{
    if (!UsesMc7Form(document))
        return buildLabelImage(list);
    const auto declarations = declarationsEnd(list);
    if (std::none_of(list.begin(), declarations, [](const TextLine& l) { return IsDeclarationLine(l); }))
        return std::nullopt;
    std::string text = "\r\n";
    int section = -1;
    bool afterArray = false;
    size_t arrayRow = std::string::npos;
    auto keyword = [](int s) {
        switch (s) {
        case 1: return "VAR_INPUT\r\n";
        case 2: case 6: return "VAR_OUTPUT\r\n";
        case 3: return "VAR_IN_OUT\r\n";
        case 4: return "VAR\r\n";
        default: return "VAR_TEMP\r\n";
        }
    };
    for (auto it = list.begin(); it != declarations; ++it) {
        const TextLine& line = *it;
        if (line.lineType == LtS7HeadObDb || line.lineType == LtS7HeadFb) {
            section = -1;
            continue;
        }
        if (!IsDeclarationLine(line))
            continue;
        if (afterArray && arrayRow != std::string::npos) {
            // The element type belongs to the array's own row.
            std::string type = S7TypeName(line.paramType);
            if (line.paramType == S7String)
                type += "[" + formatDecimal(line.code[0], false, 3) + "]";
            text.insert(arrayRow, " OF " + type);
            afterArray = false;
            arrayRow = std::string::npos;
            continue;
        }
        const int s = line.kind & 7;
        if (s != section) {
            if (section != -1)
                text += "END_VAR\r\n";
            text += keyword(s);
            section = s;
        }
        std::string type;
        switch (line.paramType) {
        case S7String: type = "STRING[" + formatDecimal(line.code[0], false, 3) + "]"; break;
        case S7FbInstance:
        case S7SfbInstance:
            type = std::string(line.paramType == S7FbInstance ? "FB " : "SFB ")
                + formatDecimal(uint16_t(line.code[2] | (line.code[3] << 8)), false, 5);
            break;
        case S7Array: {
            type = "ARRAY";
            for (int k = 0; k < (int(line.codeLength) - 3) / 4; ++k) {
                const int low = int16_t(line.code[4 * k] | (line.code[4 * k + 1] << 8));
                const int high = int16_t(line.code[4 * k + 2] | (line.code[4 * k + 3] << 8));
                type += "[" + formatDecimal(low) + ".." + formatDecimal(high) + "]";
            }
            break;
        }
        default: type = S7TypeName(line.paramType); break;
        }
        text += "  " + DeclName(line) + " : " + type;
        if (line.paramType == S7Array) {
            arrayRow = text.size();
            afterArray = true;
        }
        text += " ";
        if (line.kind & kKindHasValue) {
            const std::string value = DeclValueText(line);
            if (!value.empty())
                text += " := " + trimmed(value).substr(0, 18);
        }
        text += ";\t";
        const std::string comment = DeclComment(line);
        if (!comment.empty())
            text += "//" + comment.substr(0, 36);
        text += "\r\n";
    }
    text += "END_VAR\r\n";
    std::vector<uint8_t> image(kMc7HeaderSize, 0);
    image.insert(image.end(), text.begin(), text.end());
    if (image.size() > kMaxImage)
        return std::nullopt;
    S7BSTKopf h {};
    h.MC7Len.set(uint16_t(text.size()));
    WriteMc7Header(image, h);
    return image;
}

namespace {

std::string statementComment(const TextLine& line)
{
    if (engine().settings.symbolComment && (line.flags & LineSymbolComment))
        return trimmed(std::string_view(line.savedComment, 31));
    const int col = commentColumn(line);
    return trimmed(LineText(line, col, 243 - col));
}

bool takesComment(const TextLine& line)
{
    const int t = line.lineType;
    return (t == 35 || t == 9 || t == 14 || t == 41 || t == 13 || t == 42 || t == 43 || t == 44 || t == 45)
        && !isSeparator(line);
}

// The label records of the comment block the program holds for the block,
// in the order of its jump table.
std::vector<std::string> heldLabelRecords(BlockSource* document, const BlockKey& key)
{
    std::vector<std::string> records;
    const S7Companions* kinds = S7CompanionsOf(key.type);
    if (!document || !kinds)
        return records;
    BlockKey commentKey = key;
    commentKey.type = kinds->comment;
    if (!document->hasBlock(commentKey))
        return records;
    const BlockImage held = document->blockData(commentKey);
    if (!held)
        return records;
    const std::span<const uint8_t> second = SplitMc7Image(*held).second;
    size_t at = 2 + size_t(Le16At(second, 0)) * 2;
    const size_t count = Le16At(second, at);
    at += 2;
    for (size_t k = 0; k < count && at + kJumpLabelRecord <= second.size(); ++k, at += kJumpLabelRecord)
        records.emplace_back(reinterpret_cast<const char*>(second.data() + at), kJumpLabelRecord);
    return records;
}

// The record of a label name: the one the block held at that place of the
// jump table or, failing that, elsewhere (left-overs behind its NUL
// included); a new name padded with NUL.
std::string labelRecord(const std::string& name, size_t place, const std::vector<std::string>& held)
{
    std::string record = name.substr(0, kJumpLabelRecord - 1);
    auto holds = [&](const std::string& r) { return r.substr(0, std::min(r.find('\0'), kJumpLabelRecord - 1)) == record; };
    if (place < held.size() && holds(held[place]))
        return held[place];
    for (const std::string& r : held)
        if (holds(r))
            return r;
    record.resize(kJumpLabelRecord, '\0');
    return record;
}

} // namespace

std::optional<std::vector<uint8_t>> BuildS7CommentImage(const LineList& list, BlockSource* document, const BlockKey& key)
{
    if (!UsesMc7Form(document)) {
        // The record format of S5 comment blocks: network titles and
        // statement comments keyed by their position in the network.
        std::vector<uint8_t> image(26, 0);
        unsigned position = 0;
        bool inCode = false;
        auto record = [&](unsigned number, bool statement, std::string text, bool evenEmpty = false) {
            text = text.substr(0, 32);
            if (text.empty() && !evenEmpty)
                return;
            image.push_back(uint8_t(number));
            image.push_back(uint8_t(((number >> 8) & 0x7F) | (statement ? 0x80 : 0)));
            image.push_back(uint8_t(0x80 | text.size()));
            image.insert(image.end(), text.begin(), text.end());
        };
        for (const TextLine& line : list) {
            if (IsNetworkLineType(line.lineType)) {
                // Every network has its title record, an empty one too, so
                // that the statement records behind it stay its own.
                inCode = true;
                position = 1;
                record(line.network, false, trimmed(LineText(line, GetCommentCol(line.lineType), 32)), true);
                continue;
            }
            if (!inCode)
                continue;
            if (line.lineType == LtS7Comment) {
                record(position, true, "//" + trimmed(LineText(line, 3, kLineWidth - 3)));
                ++position;
                continue;
            }
            if (isSeparator(line))
                continue;
            if (takesComment(line))
                record(position, true, statementComment(line));
            ++position;
        }
        if (image.size() % 2)
            image.push_back(0);
        if (image.size() > kMaxImage)
            return std::nullopt;
        return image;
    }
    if (!IsS7CodeBlockType(key.type) || key.type == 250 || key.type == 253)
        return std::nullopt;
    bool anyText = false;
    for (const TextLine& line : list) {
        if (IsNetworkLineType(line.lineType) && !trimmed(LineText(line, GetCommentCol(line.lineType), 32)).empty())
            anyText = true;
        else if (line.lineType == LtS7Comment || (takesComment(line) && !statementComment(line).empty()))
            anyText = true;
    }
    std::vector<uint8_t> part;
    std::vector<uint16_t> sizes;
    std::vector<std::string> labels = jumpLabels(list);
    int networks = 0;
    if (!anyText) {
        part = { 0x06, 0x07, 0x00, 0x08, 0x00, 0x06, 0x00, 0x00 };
        for (const TextLine& line : list)
            networks += IsNetworkLineType(line.lineType) ? 1 : 0;
        sizes.assign(size_t(networks), 0);
    } else {
        size_t networkStart = 0;
        int position = 0;
        int cursor = 0;
        bool open = false;
        auto close = [&](bool last) {
            putLe16(part, 0);
            putLe16(part, unsigned(position));
            part.push_back(last ? 0x20 : 0x00);
            part.push_back(0x28);
            sizes.push_back(uint16_t(part.size() - networkStart));
        };
        for (const TextLine& line : list) {
            if (IsNetworkLineType(line.lineType)) {
                if (open)
                    close(false);
                open = true;
                ++networks;
                networkStart = part.size();
                position = 0;
                cursor = 0;
                const std::string title = trimmed(LineText(line, GetCommentCol(line.lineType), 32));
                part.push_back(0x06);
                putLe16(part, unsigned(title.size() + 7));
                putLe16(part, unsigned(title.size() + 8));
                part.push_back(0x06);
                part.insert(part.end(), title.begin(), title.end());
                part.push_back(0);
                part.push_back(0);
                continue;
            }
            if (!open || isSeparator(line))
                continue;
            ++position;
            if (line.lineType == LtS7Comment) {
                const std::string text = trimmed(LineText(line, 3, kLineWidth - 3));
                putLe16(part, unsigned(text.size()));
                putLe16(part, unsigned(position - 1 - cursor));
                putLe16(part, 0);
                part.insert(part.end(), text.begin(), text.end());
                cursor = position;
                continue;
            }
            if (!takesComment(line))
                continue;
            const std::string text = statementComment(line);
            if (text.empty())
                continue;
            putLe16(part, unsigned(text.size()));
            putLe16(part, unsigned(position - cursor));
            part.push_back(0x80);
            part.push_back(0x28);
            part.insert(part.end(), text.begin(), text.end());
            cursor = position;
        }
        if (open)
            close(true);
    }
    std::vector<uint8_t> second;
    putLe16(second, unsigned(networks));
    for (uint16_t s : sizes)
        putLe16(second, s);
    putLe16(second, unsigned(labels.size()));
    const std::vector<std::string> held = heldLabelRecords(document, key);
    for (size_t k = 0; k < labels.size(); ++k) {
        const std::string record = labelRecord(labels[k], k, held);
        second.insert(second.end(), record.begin(), record.end());
    }
    std::vector<uint8_t> image(kMc7HeaderSize, 0);
    image.insert(image.end(), part.begin(), part.end());
    const uint8_t interface[5] = { 0x03, 0x04, 0x00, 0x00, 0x00 };
    image.insert(image.end(), interface, interface + 5);
    image.insert(image.end(), second.begin(), second.end());
    if (image.size() % 2)
        image.push_back(0);
    if (image.size() > kMaxImage)
        return std::nullopt;
    const size_t secondLength = second.size();
    // The comment block's header lengths go in host order; the program
    // turns them to the PLC's order when it writes the header.
    auto host16 = [&](size_t at, unsigned v) {
        image[at] = uint8_t(v);
        image[at + 1] = uint8_t(v >> 8);
    };
    host16(28, 5);
    host16(30, unsigned(secondLength));
    host16(32, 0);
    host16(34, unsigned(part.size()));
    return image;
}

namespace {

// "In FB 1, line 12: the call does not compile; its statement T DIW [AR2,
// P#9000.0] cannot be assembled."
void reportCallFailure(const BlockKey& key, const CallCompileFailure& failure)
{
    std::string text = engine().languageText(MsgCallDoesNotCompile);
    if (text.empty())
        text = "%1, %2: %3";
    const std::pair<const char*, std::string> fills[] = { { "%1", FormatBlockName(key) },
        { "%2", formatDecimal(long(failure.line)) }, { "%3", failure.statement } };
    for (const auto& [mark, value] : fills)
        if (const size_t at = text.find(mark); at != std::string::npos)
            text.replace(at, 2, value);
    engine().ui().message(MessageRequest::ofText(MessageKind::ShowMessageText, text));
}

} // namespace

int LinesToS7Block(LineList& list, BlockSource* document, const BlockKey& key)
{
    const S7StatementMemoScope memo;
    const S7InterfaceMemoScope interfaces;
    if (!document)
        return 0;
    const S7Companions* kinds = S7CompanionsOf(key.type);
    // A system data block has no companions and no compiled form here; it
    // stays as it is.
    if (!kinds)
        return 0;
    BlockKey code = key;
    TakeLibraryNumber(list, code);
    // The calls are shown as CALL lines again, with the comments their
    // lines had (the comment block is written from the list).
    std::vector<ExpandedCall> expanded;
    CallCompileFailure failure;
    auto image = BuildS7CodeImage(list, document, code, &expanded, &failure);
    RecogniseExpandedCalls(list, document, expanded);
    if (!image) {
        // Nothing is stored: a block without the statements of a call would
        // do less than its lines say.
        if (failure.line)
            reportCallFailure(key, failure);
        else
            engine().ui().reportError(MsgBlockTooLong, FormatBlockName(key));
        FormatLineList(list, document, key);
        return 0;
    }
    if (!document->storeBlock(code, std::move(*image)))
        return 0;
    FormatLineList(list, document, key);
    if (document->isOnline())
        document->copyToReference(code);
    if (auto declarations = BuildS7DeclarationImage(list, document)) {
        BlockKey k = code;
        k.type = kinds->documentation;
        k.length = KeyLengthOf(declarations->size());
        document->storeBlock(k, std::move(*declarations));
    }
    if (auto comments = BuildS7CommentImage(list, document, key)) {
        BlockKey k = code;
        k.type = kinds->comment;
        k.length = KeyLengthOf(comments->size());
        document->storeBlock(k, std::move(*comments));
        return 1;
    }
    // The MC7 form has comment blocks of FCs, FBs and OBs only: a data block
    // stored into the PLC has none to miss.
    const bool commentDue = !UsesMc7Form(document) || key.type == 244 || key.type == 8 || key.type == 16;
    return document->isS7Project() || !commentDue ? 1 : 0;
}

int CreateCalledBlock(BlockSource* document, TextLine& line, int mode)
{
    if (!document)
        return 0;
    const BlockKey called = GetCalledBlockKey(line);
    if (mode == 1) {
        BlockKey fb = called;
        LineListPtr lines = S7InterfaceToLines(fb, document, true);
        if (!lines)
            return 0;
        for (LinePos it = lines->begin(); it != lines->end();) {
            const int section = it->kind & 7;
            if (IsNetworkLineType(it->lineType)
                || (IsDeclarationLine(*it) && (section == SectionTemp || section == SectionTempDefault))) {
                it = lines->erase(it);
                continue;
            }
            if (it->lineType == LtS7HeadFb) {
                // An instance data block: the FB's entries with their
                // sections, the FB's number in the interface.
                it->lineType = LtS7HeadObDb;
                it->code[0] = called.type == 253 ? kInterfaceSfbInstance : kInterfaceFbInstance;
                it->code[1] = uint8_t(called.number);
                it->code[2] = uint8_t(called.number >> 8);
            }
            if (IsDeclarationLine(*it)) {
                const std::string name = DeclName(*it);
                const std::string comment = DeclComment(*it);
                it->lineType = LtS7DeclObDb;
                BlankColumns(*it, 0, kLineWidth);
                SetDeclName(*it, name);
                SetDeclComment(*it, comment);
            }
            ++it;
        }
        BlockKey db;
        db.type = 1;
        db.number = uint16_t((line.code[4] << 8) | line.code[5]);
        const std::string name = FormatBlockName(db);
        std::memcpy(db.name, name.data(), std::min(name.size(), sizeof db.name - 1));
        FormatLineList(*lines, document, db);
        return LinesToS7Block(*lines, document, db);
    }
    BlockKey key = called;
    LineListPtr lines;
    {
        DefaultProgramLookup lookup(document);
        lines = S7BlockToLines(key, document, false);
    }
    if (!lines)
        return 0;
    return LinesToS7Block(*lines, document, called);
}

} // namespace tarlon::stl
