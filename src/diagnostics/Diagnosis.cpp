/*
 * Runs one diagnosis against the PLC and builds its result as a list of text lines. Run opens the
 * PLC document, takes the busy state and a connection from the host, goes on to either the stop
 * analysis or RunTrace, and shows the lines once the busy state is given back. RunTrace probes
 * block status, asks for operand and wanted state, and prints what the trace left in the two node
 * lists. The block search and the status jobs turn block bytes into code words and need the PLC
 * document to be set first.
 */
#include "diagnostics/Diagnosis.h"

#include "blocks/Block.h"
#include "blocks/BlockNames.h"
#include "blocks/BlockTypes.h"
#include "diagnostics/Mc5Patterns.h"
#include "document/CS5Doc.h"
#include "blockstatus/BlockStatus.h"
#include "blockdoc/TxtDoc.h"
#include "platform/ResourceStrings.h"
#include "platform/TextFormat.h"
#include "stl/CodeListing.h"

#include <algorithm>

namespace tarlon::diagnostics {

namespace {

constexpr int kPollMs = 10;
constexpr size_t kHeaderBytes = 10;
constexpr size_t kMaxProbeItems = 39;

bool isCodeBlockType(uint8_t type)
{
    return type == BlockType::SB || type == BlockType::PB || type == BlockType::FX || type == BlockType::FB
        || type == BlockType::OB;
}

BlockKey keyOf(uint8_t type, uint16_t number)
{
    BlockKey key;
    key.type = type;
    key.number = number;
    return key;
}

// The conversion that starts at format[at] ('%'): its length, and whether
// it takes a text.
size_t conversionLength(std::string_view format, size_t at, bool& takesText, bool& known)
{
    // Steps over the parts in printf order: flags, width and precision, length letters, then the
    // conversion letter. "%04lX" passes '0', '4' and 'l', ends on 'X' and gives length 5.
    size_t i = at + 1;
    while (i < format.size() && std::string_view("-+ #0").find(format[i]) != std::string_view::npos)
        ++i;
    while (i < format.size() && ((format[i] >= '0' && format[i] <= '9') || format[i] == '.'))
        ++i;
    while (i < format.size() && (format[i] == 'h' || format[i] == 'l'))
        ++i;
    // Both stay false when the text ends inside the conversion: a closing "%5" gives length 2 and
    // unknown, and FormatArgs copies it as it stands.
    known = false;
    takesText = false;
    if (i < format.size()) {
        const char c = format[i];
        takesText = c == 's';
        known = takesText || std::string_view("diuxXoc").find(c) != std::string_view::npos;
        ++i;
    }
    return i - at;
}

} // namespace

std::string FormatArgs(std::string_view format, const std::vector<FormatArg>& args)
{
    std::string out;
    // Moves on only when a conversion has used an argument. With the single argument 7, "%s %d"
    // becomes "%s 7": the text conversion is copied and the number waits for the next one.
    size_t next = 0;
    for (size_t i = 0; i < format.size();) {
        if (format[i] != '%') {
            out += format[i++];
            continue;
        }
        // Must come before conversionLength, which would report the pair as an unknown conversion
        // and have both signs copied.
        if (i + 1 < format.size() && format[i + 1] == '%') {
            out += '%';
            i += 2;
            continue;
        }
        bool takesText = false;
        bool known = false;
        const size_t length = conversionLength(format, i, takesText, known);
        const std::string_view conversion = format.substr(i, length);
        i += length;
        if (!known || next >= args.size() || args[next].isText != takesText) {
            out += conversion;
            continue;
        }
        const FormatArg& arg = args[next++];
        out += takesText ? platform::formatWithString(conversion, arg.text)
                         : platform::formatWithInt(conversion, arg.number);
    }
    return out;
}

std::vector<uint16_t> BuildInstructionIndex(const std::vector<uint16_t>& code, uint8_t blockType)
{
    std::vector<uint16_t> index;
    size_t p = 0;
    // The low byte of a leading 0x2D word is the position of the first instruction: 0x2D05 starts
    // the walk at word 5, so the words before it are not taken for instructions.
    if ((blockType == BlockType::FB || blockType == BlockType::FX) && !code.empty() && (code[0] >> 8) == 0x2D)
        p = code[0] & 0xFF;
    while (p < code.size()) {
        const uint16_t w = code[p];
        size_t step = size_t(InstructionLength(w));
        // A jump of zero words would never end the walk.
        if (!index.empty() && IsParameterJump(w, code[index.back()]))
            step = std::max<size_t>(1, w & 0xFF);
        // A parameter jump gets an entry of its own although the words behind it are passed over:
        // with a one-word call at 3 and 0x2D03 at 4, the index holds 3, 4 and 7. FindInstructions
        // therefore tests for the jump again.
        index.push_back(uint16_t(p));
        p += step;
    }
    return index;
}

uint16_t IndexOfPosition(const std::vector<uint16_t>& index, uint16_t position)
{
    const auto it = std::lower_bound(index.begin(), index.end(), position);
    return uint16_t(it - index.begin());
}

bool IsParameterJump(uint16_t word, uint16_t previous)
{
    // A low byte from 0x80 up is refused, so a jump accepted here goes 0 to 127 words forward.
    // 0x2D03 behind 0x3D05 passes, 0x2D83 does not.
    if ((word >> 8) != 0x2D || (word & 0xFF) >= 0x80)
        return false;
    const unsigned high = previous >> 8;
    return high == 0x3D || high == 0x1D || previous == 0x7801 || previous == 0x7802;
}

// ---- the object ----

CDiagnosis::CDiagnosis(DiagnosisHost& host)
    : m_host(host)
{
}

std::string& CDiagnosis::LastOperand()
{
    // One string for the whole process, shared by all CDiagnosis objects; empty until RunTrace
    // first stores a choice through the reference.
    static std::string last;
    return last;
}

std::string CDiagnosis::text(uint32_t id) const
{
    return platform::LoadResString(id);
}

std::string CDiagnosis::formatText(uint32_t id, const std::vector<FormatArg>& args) const
{
    return FormatArgs(text(id), args);
}

void CDiagnosis::AddMessage(uint32_t id)
{
    m_messages.push_back(text(id));
}

void CDiagnosis::AddLine(std::string line)
{
    m_messages.push_back(std::move(line));
}

void CDiagnosis::AddLocation(uint8_t blockType, uint16_t number, uint16_t address)
{
    const std::string name = BlockTypeName(blockType);
    if (address != 0)
        AddLine(formatText(diag_text::kLocation, { name, unsigned(number), unsigned(address) }));
    else
        AddLine(FormatArgs("%s %d", { name, unsigned(number) }));
}

void CDiagnosis::AddLocationList(const NodeList& nodes)
{
    for (const DiagNode& node : nodes)
        AddLine(formatText(diag_text::kLocation,
            { BlockTypeName(node.blockType), unsigned(node.blockNumber), unsigned(positionOf(node)) }));
}

// ---- the run ----

void CDiagnosis::Run(CS5Doc* context, const std::optional<std::string>& operand)
{
    m_context = context;
    m_operand = operand ? *operand : LastOperand();
    ClearMessages();

    m_plc = m_host.OpenPlcDocument();
    if (!m_plc) {
        AddMessage(diag_text::kNotReachable);
        m_host.ShowResult(m_messages);
        return;
    }
    // The run holds the connection for all its jobs; while another job
    // holds it the run does not start.
    if (!m_host.TryEnterBusy())
        return;
    // From here on each way out has to give the busy state back, or later jobs would find it
    // taken.
    S7& ag = m_host.Record();
    // Set only when this run opened the connection itself; one found open is left open at the end.
    bool opened = false;
    if (ag.AGIstInitialisiert) {
        m_host.ShowProgress(diag_text::kProgress);
        if (m_host.Driver().S5FlushCom)
            m_host.Driver().S5FlushCom(&ag);
    } else if (m_host.OpenConnection(ag)) {
        opened = true;
    } else {
        m_host.LeaveBusy();
        AddMessage(diag_text::kNotReachable);
        m_host.ShowResult(m_messages);
        return;
    }

    if (IsPlcStopped())
        AnalyseStop();
    else
        RunTrace();

    if (opened && !m_host.CloseConnection(ag))
        AddMessage(diag_text::kCloseFailed);
    m_host.EndProgress();
    // Given back before the result is shown, because the result window waits for the user and
    // would hold up other jobs meanwhile.
    m_host.LeaveBusy();
    m_host.ShowResult(m_messages);
}

void CDiagnosis::RunTrace()
{
    AddMessage(diag_text::kTraceStart);
    const bool s7 = m_host.IsS7Mode();
    const bool hasOb1 = blockOf(BlockType::OB, 1) != nullptr;
    // PB 1 counts as an entry block in S5 mode only. When neither block exists the probe is
    // skipped and the trace goes on without it.
    const bool hasPb1 = !s7 && blockOf(BlockType::PB, 1) != nullptr;
    if (hasOb1 || hasPb1) {
        const bool answers = hasOb1 ? ProbeBlockStatus(BlockType::OB, 1) : ProbeBlockStatus(BlockType::PB, 1);
        if (!answers) {
            for (uint32_t id = diag_text::kNoEntryAnswer; id < diag_text::kNoEntryAnswer + 5; ++id)
                AddMessage(id);
            return;
        }
    }

    const std::optional<OperandChoice> choice = m_host.AskOperand(m_context, m_operand);
    if (!choice)
        return;
    const std::string chosen = choice->shownOperand.empty() ? choice->operandText : choice->shownOperand;
    // Stored before the text is shortened and before the next question, so it is remembered even
    // if that one is cancelled.
    LastOperand() = chosen;
    std::string operandText;
    // ParseDiagOperand wants upper case without blanks: "e 1.0" becomes "E1.0". The cut to 11
    // characters comes first, so blanks count towards it.
    for (char c : chosen.substr(0, 11))
        if (c != ' ')
            operandText += char(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    m_operand = operandText;

    const std::optional<int> wanted = m_host.AskWantedState(m_operand, choice->symbol, choice->comment);
    if (!wanted)
        return;

    ResetTrace();
    DiagOperand op;
    ParseDiagOperand(op, m_operand);
    if (*wanted != 0)
        op.kind |= kWantsOneKind;
    TraceOperand(op, 0);

    AddMessage(diag_text::kResultHead);
    AddMessage(diag_text::kResultHead + 1);
    AddOperandLine(op);
    AddMessage(diag_text::kOperandTail);
    if (!m_conditions.empty()) {
        AddMessage(diag_text::kConditionsHead);
        AddMessage(diag_text::kConditionsHead + 1);
        AddConditionList(m_conditions);
        m_conditions.clear();
    } else {
        for (uint32_t id = diag_text::kNoConditions; id < diag_text::kNoConditions + 3; ++id)
            AddMessage(id);
    }
    if (!m_unobservable.empty()) {
        AddMessage(diag_text::kUnobservableHead);
        AddLocationList(m_unobservable);
        m_unobservable.clear();
    }
}

void CDiagnosis::ResetTrace()
{
    m_conditions.clear();
    m_unobservable.clear();
    m_sequence = 0;
}

// ---- code access ----

Block* CDiagnosis::blockOf(uint8_t type, uint16_t number)
{
    return m_plc ? m_plc->FindBlock(keyOf(type, number)) : nullptr;
}

std::optional<std::vector<uint16_t>> CDiagnosis::codeOf(uint8_t type, uint16_t number, bool reread)
{
    Block* block = blockOf(type, number);
    if (!block)
        return std::nullopt;
    const std::optional<std::span<uint8_t>> data = block->GetData(!reread);
    if (!data || data->size() < kHeaderBytes)
        return std::nullopt;
    // The code words the block's length names, never more than the image
    // holds.
    size_t words = (data->size() - kHeaderBytes) / 2;
    // The smaller of the two sizes wins: a 30-byte image holds 10 words, but a block length of 26
    // cuts them to 8. A length below the header size is ignored.
    if (block->length >= kHeaderBytes)
        words = std::min<size_t>(words, (block->length - kHeaderBytes) / 2);
    std::vector<uint16_t> code(words);
    for (size_t i = 0; i < words; ++i)
        code[i] = uint16_t(((*data)[kHeaderBytes + 2 * i] << 8) | (*data)[kHeaderBytes + 2 * i + 1]);
    return code;
}

DiagNode CDiagnosis::nodeAt(
    const std::vector<uint16_t>& code, size_t position, uint8_t type, uint16_t number, uint16_t plcAddress) const
{
    DiagNode node;
    for (size_t k = 0; k < node.code.size() && position + k < code.size(); ++k)
        node.code[k] = code[position + k];
    node.position = uint16_t(position);
    // Positions count words and addresses bytes: position 5 in a block at 0x1000 gives 0x100A.
    // Widening first keeps the sum from wrapping at 16 bits.
    node.address = uint32_t(plcAddress) + 2 * uint32_t(position);
    node.blockType = type;
    node.blockNumber = uint8_t(number);
    return node;
}

NodeList CDiagnosis::FindInstructions(uint16_t code, bool firstByteOnly, uint8_t value)
{
    NodeList found;
    if (!m_plc)
        return found;
    uint32_t seq = 0;
    for (size_t k = 0; k < m_plc->GetKeyCount(); ++k) {
        const BlockKey* key = m_plc->GetKeyAt(k);
        if (!key || !isCodeBlockType(key->type))
            continue;
        Block* block = m_plc->FindBlock(*key);
        if (!block)
            continue;
        const std::optional<std::vector<uint16_t>> words = codeOf(key->type, key->number, false);
        if (!words)
            continue;
        const std::vector<uint16_t> index = BuildInstructionIndex(*words, key->type);
        for (size_t i = 0; i < index.size(); ++i) {
            const uint16_t w = (*words)[index[i]];
            // The jump belongs to the call before it; without this test a search for 0x2D00 by
            // first byte would report it as a hit.
            if (i > 0 && IsParameterJump(w, (*words)[index[i - 1]]))
                continue;
            // For a first-byte search the caller passes the low byte as zero: 0x3D00 finds 0x3D05,
            // while a code of 0x3D05 would match nothing.
            if ((firstByteOnly ? (w & 0xFF00) : w) != code)
                continue;
            DiagNode node = nodeAt(*words, index[i], key->type, key->number, block->plcAddress);
            // Numbers the hits from 1 in the order found; as each goes to the front, the returned
            // list runs from the highest number down.
            node.seq = ++seq;
            node.value = value;
            found.insert(found.begin(), node);
        }
    }
    return found;
}

const BlockKey* CDiagnosis::FindBlockAtAddress(uint16_t address)
{
    if (!m_plc)
        return nullptr;
    for (size_t k = 0; k < m_plc->GetKeyCount(); ++k) {
        const BlockKey* key = m_plc->GetKeyAt(k);
        if (!key)
            continue;
        const Block* block = m_plc->FindBlock(*key);
        // The 16-bit subtraction tests both ends at once. With start 0x1000 and length 0x20,
        // 0x100A gives 0x0A and hits, while 0x0FFE wraps to 0xFFFE and misses.
        if (block && uint16_t(address - block->plcAddress) < block->length)
            return key;
    }
    return nullptr;
}

bool CDiagnosis::runStatusJob(StatusOperand* items, int32_t count, uint8_t type, uint16_t number, uint16_t start)
{
    const DriverApi& d = m_host.Driver();
    S7& ag = m_host.Record();
    const uint8_t slot = BlockTypeSlot(type);
    if (slot > 6 || count <= 0 || !d.S5StatusBstInit || !d.S5StatusBstRequestData || !d.S5StatusBstData)
        return false;
    ag.Fehler = 0;
    if (!d.S5StatusBstInit(&ag, items, count, slot, number, start))
        return false;
    // The PLC answers once it has run the watched instructions: asked
    // again until then, for a bounded time. A job still waiting at the end
    // counts as not answered.
    bool answered = false;
    if (d.S5StatusBstRequestData(&ag)) {
        const int budget = m_host.AnswerWaitMs();
        // The question comes before the time check, so even a budget of 0 asks once; a budget of
        // 50 asks at 0, 10 and so on up to 50, six times in all.
        for (int waited = 0;; waited += kPollMs) {
            uint16_t first = 0;
            if (d.S5StatusBstData(&ag, items, count, &first) == 1) {
                answered = true;
                break;
            }
            if (ag.Fehler != 0 || waited >= budget)
                break;
            m_host.Pause(kPollMs);
        }
    }
    // Reached whenever the start succeeded, answered or not, so a started job is ended on each
    // path.
    if (d.S5StatusExit)
        d.S5StatusExit(&ag, 0);
    return answered;
}

uint16_t CDiagnosis::ReadInstructionStatus(const DiagNode& node, uint16_t position, uint16_t mode)
{
    // Read anew so that position is checked against the code now in the PLC and not against an
    // older copy.
    const std::optional<std::vector<uint16_t>> code = codeOf(node.blockType, node.blockNumber, true);
    if (!code || position >= code->size())
        return kNoStatus;
    const uint16_t w = (*code)[position];
    const uint16_t e = FindOpEntry(w, op_range::kAll);
    if (e == kNoEntry)
        return kNoStatus;
    const Mc5Pattern& entry = Mc5Patterns()[e];
    if (entry.flags & (op_flag::kOpenBracket | op_flag::kCloseBracket | op_flag::kBlockCall))
        return kNoStatus;

    StatusOperand item {};
    const uint8_t b2 = uint8_t(w & 0xFF);
    const uint16_t ar = AreaOf(entry.kind);
    const uint16_t size = SizeClassOf(entry.kind);
    auto set = [&item](uint8_t itemCode, int address) {
        item.kind = itemCode;
        if (address >= 0)
            item.address = uint16_t(address);
    };
    // Chooses the kind of status item from the operand's size and area. Input and output addresses
    // keep seven bits of the low byte, so 0x85 asks for address 5; flags, timers and counters use
    // the whole byte.
    if (size == size_class::kWord) {
        switch (ar) {
        case area::kInput: set(7, b2 & 0x7F); break;
        case area::kOutput: set(8, b2 & 0x7F); break;
        case area::kFlag: set(9, b2); break;
        case area::kTimer: set(5, b2); break;
        case area::kCounter: set(4, b2); break;
        case area::kData: set(node.blockType == BlockType::DB ? 6 : 17, b2); break;
        case area::kSFlag: set(11, b2); break;
        case area::kConstant: set(20, -1); break;
        default: break;
        }
    } else if (size == size_class::kByte) {
        switch (ar) {
        case area::kInput: set(1, b2 & 0x7F); break;
        case area::kOutput: set(2, b2 & 0x7F); break;
        case area::kFlag: set(3, b2); break;
        case area::kSFlag: set(10, b2); break;
        case area::kConstant: set(20, -1); break;
        default: break;
        }
    } else if (size == size_class::kCompare) {
        set(20, -1);
    } else if (mode != 2) {
        set(21, -1);
    } else {
        // For the operand value of a bit instruction the whole byte holding the bit is requested;
        // the remaining areas use an item without address.
        switch (ar) {
        case area::kInput: set(1, b2 & 0x7F); break;
        case area::kOutput: set(2, b2 & 0x7F); break;
        case area::kFlag: set(3, b2); break;
        case area::kSFlag: set(10, b2); break;
        default: set(21, -1); break;
        }
    }
    if (mode < 1 || mode > 4)
        return kNoStatus;
    const uint16_t start = editor::ScaleAddressForCpu(m_host.Record(), uint16_t(position & 0x7FFF));
    if (!runStatusJob(&item, 1, node.blockType, node.blockNumber, start))
        return kNoStatus;
    switch (mode) {
    case 1: return item.statusS5;
    case 2: return item.value;
    case 3: return item.accu1High;
    default: return item.accu2High;
    }
}

bool CDiagnosis::buildProbeRequest()
{
    const bool s7 = m_host.IsS7Mode();
    stl::LineListPtr lines;
    BlockKey key = keyOf(BlockType::OB, 1);
    lines = stl::CodeBlockToLines(key, m_plc, true);
    if ((!lines || lines->empty()) && !s7) {
        key = keyOf(BlockType::PB, 1);
        lines = stl::CodeBlockToLines(key, m_plc, true);
    }
    // Without lines from either block, a request built by an earlier call is used again if there
    // is one.
    if (!lines || lines->empty())
        return !m_probeItems.empty();
    editor::TxtDoc doc;
    shell::EditorKey editorKey;
    shell::MakeEditorKey(m_plc, key, editorKey, s7);
    doc.SetEditorKey(editorKey);
    doc.SetTextLines(std::move(lines));
    editor::StatusRequest request
        = s7 ? editor::BuildStatusListS7(doc, 0) : editor::BuildStatusListS5(doc, 0, m_host.Record());
    if (request.items.size() > kMaxProbeItems)
        request.items.resize(kMaxProbeItems);
    m_probeItems = std::move(request.items);
    m_probeStart = request.startAddress;
    return !m_probeItems.empty();
}

bool CDiagnosis::ProbeBlockStatus(uint8_t blockType, uint16_t number)
{
    if (!buildProbeRequest())
        return false;
    // The driver fills in the items it is given, so it gets a copy and the stored request stays as
    // built.
    std::vector<StatusOperand> items = m_probeItems;
    return runStatusJob(items.data(), int32_t(items.size()), blockType, number, m_probeStart);
}

} // namespace tarlon::diagnostics
