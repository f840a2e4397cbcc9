#include "stl/S7Calls.h"

#include "stl/BlockSource.h"
#include "stl/Engine.h"
#include "stl/Formatter.h"
#include "stl/InstrTable.h"
#include "stl/LineAssembly.h"
#include "stl/LineTypes.h"
#include "stl/OpcodePatterns.h"
#include "stl/S7Blocks.h"
#include "stl/S7Compiler.h"
#include "stl/TextScan.h"

#include "blocks/BlockNames.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <tuple>

namespace tarlon::stl {

namespace {

uint16_t be16(const uint8_t* p)
{
    return uint16_t((p[0] << 8) | p[1]);
}

uint32_t be32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

void addMissing(MissingBlocks& missing, const std::string& name)
{
    if (std::find(missing.begin(), missing.end(), name) == missing.end())
        missing.push_back(name);
}

// One statement into a scratch line: its text at the operation column,
// code, flags and class; the words it takes, 0 when undecodable.
int decodeInto(std::span<const uint8_t> code, TextLine& line)
{
    std::string text;
    uint16_t flags = 0;
    uint32_t cls = 0;
    const int bytes = DisassembleInstruction(code, text, flags, cls);
    std::memset(line.code, 0, sizeof line.code);
    if (bytes == 0) {
        line.code[0] = code.size() > 0 ? code[0] : 0;
        line.code[1] = code.size() > 1 ? code[1] : 0;
        return 0;
    }
    std::memcpy(line.code, code.data(), size_t(bytes));
    line.codeLength = uint8_t(bytes / 2);
    line.stmtFlags = flags;
    line.instrClass = cls;
    const int opCol = GetOpCol(line.lineType);
    BlankColumns(line, opCol, GetStatementEndCol(line.lineType));
    PutTextN(line, opCol, text, GetStatementEndCol(line.lineType) - opCol);
    return bytes / 2;
}

// A parameter line collected from the statements of a sequence.
struct Collected
{
    TextLine line;
    bool hasAddress = false;
};

// The S7 parameter table records (0x02 0x65, section, type, 24-character
// name) that a block of a program file carries from byte 10 on.
struct ParamRecord
{
    uint8_t section;
    uint8_t type;
    std::string_view name;
};

std::vector<ParamRecord> parameterTable(std::span<const uint8_t> image)
{
    std::vector<ParamRecord> records;
    for (size_t at = 10; at + 28 <= image.size(); at += 128) {
        if (image[at] != 0x02 || image[at + 1] != 0x65)
            break;
        records.push_back({ image[at + 2], image[at + 3],
            std::string_view(reinterpret_cast<const char*>(image.data() + at + 4), 24) });
    }
    return records;
}

bool isParameterSection(uint8_t section)
{
    const int s = section & 7;
    return s == 1 || s == 2 || s == 3 || s == 6;
}

// The places of parameters known by their section and type alone (the
// parameter table of a block without interface, the pointer list of a
// call), laid out as the declarations of a block are.
class ParameterPlaces
{
public:
    uint32_t next(uint8_t section, uint8_t type)
    {
        TextLine line = NewClearedLine();
        line.kind = uint8_t(section & 7);
        line.paramType = type;
        m_counter.next(line);
        return DeclAddress(line);
    }

private:
    DeclAddressCounter m_counter;
};

// The place that additions to AR2 (+AR2 P#byte.bit, their operands byte x
// 8 + bit added up) move on by, byte x 16 + bit.
uint32_t ar2Place(uint32_t added)
{
    return added / 8 * 16 + (added & 7);
}

// The byte*8+bit address of a temporary operand ("LW 22", "L 4.1"), read
// behind the operand column.
bool temporaryAddress(const TextLine& line, uint32_t& address)
{
    const int col = GetOperandCol(line.lineType) + 2;
    const std::string_view text = LineText(line, col, GetStatementEndCol(line.lineType) - col);
    size_t p = 0;
    while (p < text.size() && !(text[p] >= '0' && text[p] <= '9'))
        ++p;
    TextScanner scan(text.substr(p));
    int64_t byte = 0;
    if (!scan.decimal(byte))
        return false;
    int64_t bit = 0;
    if (scan.literal('.'))
        scan.decimal(bit);
    address = uint32_t(byte * 8 + bit);
    return true;
}

std::string_view opField(const TextLine& line)
{
    const int col = GetOpCol(line.lineType);
    return LineText(line, col, GetOperandCol(line.lineType) - col);
}

std::string_view operandField(const TextLine& line)
{
    const int col = GetOperandCol(line.lineType);
    return LineText(line, col, GetStatementEndCol(line.lineType) - col);
}

// The states of a CALL sequence as its statements come: an FB or SFB call
// with its instance (BLD 3, 9, 14, 16) walks through the first eight, an FC
// (BLD 1) and an SFC (BLD 7) call through the last four.
enum CallState : int {
    AwaitCdb = 0, // CDB before the instance DB
    AwaitOpnDi = 1, // OPN DI of the instance
    AwaitTar2 = 2, // TAR2 LD: the address register saved
    ActualOperand = 3, // actual operands, LAR2/+AR2 of the call, or the end
    ParameterAddress = 4, // the statement that stores into the parameter
    AwaitCall = 5, // the UC of the block
    AwaitLar2 = 6, // LAR2 LD: the address register restored
    Closing = 7, // the statement behind the closing CDB
    FcPointers = 8, // statements before the UC FC with its pointer list
    FcEnd = 9, // statements up to BLD 2
    SfcPointers = 10, // statements before the UC SFC with its pointer list
    SfcEnd = 11, // statements up to BLD 8
};

// Two statements that move one actual parameter through the temporary
// area: the one that loads and the one that stores.
struct Pair
{
    TextLine first;
    TextLine second;
};

// What the statements of one CALL sequence give, collected as they come.
struct CallSequence
{
    uint8_t bld = 0; // the opening BLD number
    int state = AwaitCdb;
    int consumed = 0; // words, the opening statement included
    bool ended = false;

    TextLine instanceDb = NewClearedLine();
    TextLine callStatement = NewClearedLine();
    bool haveCall = false;
    bool haveInstanceDb = false;
    uint32_t ar2Added = 0; // the operands of the additions to AR2, byte x 8 + bit
    int dbNumber = 0;
    bool dbPending = false;
    std::vector<Collected> collected;
    int pending = -1;
    size_t pointerStart = 0;
    int pointerWords = 0;
    std::vector<Pair> pairs;
    std::vector<TextLine> counted;
    int rloBit = -1; // the local bit (byte x 8 + bit) that keeps the result of logic operation
    int ar2At = -1; // the local double word that keeps AR2

    // "= L x.y" at the start of the sequence: the result bit's place.
    void takeResultBit(const TextLine& statement)
    {
        const uint8_t* c = statement.code;
        if (rloBit < 0 && c[0] == 0x41 && (c[1] >> 4) == 0x6)
            rloBit = int(be16(c + 2)) * 8 + (c[1] & 7);
    }

    Collected& pendingLine()
    {
        if (pending < 0) {
            collected.push_back(Collected { NewClearedLine(), false });
            pending = int(collected.size()) - 1;
        }
        return collected[size_t(pending)];
    }

    // Statements around an FC or SFC call pair up: before the call the odd
    // one loads and the even one stores, behind it the other way round.
    void countForPairs(const TextLine& statement, bool beforeCall)
    {
        counted.push_back(statement);
        const size_t n = counted.size();
        if (n >= 4 && n % 2 == 0) {
            const TextLine& odd = counted[n - 2];
            const TextLine& even = counted[n - 1];
            pairs.push_back(beforeCall ? Pair { odd, even } : Pair { even, odd });
        }
    }
};

// An actual-operand statement of an instance call: the operand of the
// pending parameter line; an operand of the instance's own DB ("DI") that
// follows an OPN DI names that DB.
void takeActualOperand(CallSequence& s, const TextLine& statement, BlockSource* document)
{
    const bool fresh = s.pending < 0;
    Collected& p = s.pendingLine();
    const uint32_t keptAddress = DeclAddress(p.line);
    p.line = statement;
    SetDeclAddress(p.line, p.hasAddress ? keptAddress : 0);
    const std::string_view operand = operandField(p.line);
    if (s.dbPending && operand.substr(0, 2) == "DI") {
        const std::string rest(operand.substr(2));
        const int col = GetOperandCol(p.line.lineType);
        BlankColumns(p.line, col, GetStatementEndCol(p.line.lineType));
        PutText(p.line, col, "DB " + formatDecimal(s.dbNumber, false, 1, 3) + ".DB" + rest);
        AssembleLine(p.line, document);
    }
    if (!fresh && p.hasAddress) {
        s.pending = -1;
        s.dbPending = false;
    }
}

// The statement that stores into a parameter of the instance, or loads
// from it: its address (byte x 16 + bit, as the declarations count) goes to
// the pending parameter line. The instance DB's own operands carry their
// byte in the operand word (T DIW 4, = DIX 10.1 with the bit in the second
// code byte); those of a multi-instance are relative to AR2 and carry
// byte x 8 + bit (T DIW [AR2,P#4.0]).
void takeParameterAddress(CallSequence& s, const TextLine& statement)
{
    const bool fresh = s.pending < 0;
    Collected& p = s.pendingLine();
    const uint8_t c0 = statement.code[0];
    const uint8_t c1 = statement.code[1];
    const uint16_t o = be16(statement.code + 2);
    uint32_t address = 0;
    if (c0 == op::kLoadTransferWide)
        address = uint32_t(o) * 16;
    else if ((c0 == 0x00 || c0 == 0x41) && (c1 & 0xF0) == 0x50)
        address = uint32_t(o) * 16 + (c1 & 0x07);
    else
        address = uint32_t(o / 8) * 16 + (o & 7);
    SetDeclAddress(p.line, address);
    p.hasAddress = true;
    if (!fresh)
        s.pending = -1;
}

// One statement of an FB or SFB call with its instance.
void stepInstanceCall(CallSequence& s, const TextLine& statement, BlockSource* document)
{
    const uint8_t c0 = statement.code[0];
    const uint8_t c1 = statement.code[1];
    const uint16_t o = be16(statement.code + 2);
    const uint8_t* code = statement.code;
    switch (s.state) {
    case AwaitCdb:
        if (op::matches(code, op::kCdb))
            s.state = AwaitOpnDi;
        else
            s.takeResultBit(statement);
        break;
    case AwaitOpnDi:
        if (op::matches(code, op::kOpnDi) || op::matches(code, op::kOpnDiIndirectLocal)) {
            s.instanceDb = statement;
            s.haveInstanceDb = true;
            s.state = AwaitTar2;
        }
        break;
    case AwaitTar2:
        if (op::matches(code, op::kTar2Ld)) {
            s.ar2At = o;
            s.state = ActualOperand;
        }
        break;
    case ActualOperand:
        if (op::matches(code, op::kLar2Pointer)) {
            s.state = AwaitCall;
        } else if (op::matches(code, op::kAddAr2Pointer)) {
            s.ar2Added = o;
            s.state = AwaitCall;
        } else if (c0 == op::kBld && op::isFbCallEnd(c1)) {
            s.ended = true;
        } else if (op::matches(code, op::kCdb)) {
            s.state = Closing;
        } else if (op::matches(code, op::kOpnDi)) {
            s.dbNumber = o;
            s.dbPending = true;
        } else {
            takeActualOperand(s, statement, document);
            s.state = ParameterAddress;
        }
        break;
    case ParameterAddress:
        if (op::matches(code, op::kCdb)) {
            s.state = Closing;
        } else if (!op::matches(code, op::kOpnDi) && !op::matches(code, op::kOpnDiIndirectLocal)) {
            takeParameterAddress(s, statement);
            s.state = ActualOperand;
        }
        break;
    case AwaitCall:
        // An instance beyond 4 KiB is reached by more than one addition.
        if (op::matches(code, op::kAddAr2Pointer))
            s.ar2Added += o;
        else if (c0 == op::kUcFbShort || op::matches(code, op::kUcSfb) || op::matches(code, op::kUcFbLong)) {
            s.callStatement = statement;
            s.haveCall = true;
            s.state = AwaitLar2;
        }
        break;
    case AwaitLar2:
        if (op::matches(code, op::kLar2Ld))
            s.state = ParameterAddress;
        break;
    case Closing:
        s.ended = true;
        break;
    default:
        break;
    }
}

// One statement of an FC or SFC call; `at` is where the statement starts in
// the code. The call's pointer list is skipped here and read when the
// parameter lines are made.
void stepPointerCall(CallSequence& s, const TextLine& statement, std::span<const uint8_t> code, size_t at)
{
    const int totalWords = int(code.size() / 2);
    const uint8_t* c = statement.code;
    switch (s.state) {
    case FcPointers:
    case SfcPointers: {
        const bool fc = s.state == FcPointers;
        const bool call = fc ? (c[0] == op::kUcFcShort || op::matches(c, op::kUcFcLong)) : op::matches(c, op::kUcSfc);
        if (call) {
            s.callStatement = statement;
            s.haveCall = true;
            const bool short3D = c[0] == op::kUcFcShort;
            const size_t lengthAt = short3D ? 4 : 6;
            if (at + lengthAt + 2 <= code.size()) {
                const int b = be16(code.data() + at + lengthAt);
                s.pointerStart = at + (short3D ? 6 : 8);
                s.pointerWords = std::max(0, std::min(b - 2, totalWords - int(s.pointerStart / 2)));
                s.consumed = std::min(totalWords, s.consumed + std::max(0, b - 2));
            }
            s.state = fc ? FcEnd : SfcEnd;
        } else if (!(fc && (op::matches(c, op::kTar2Ld) || op::matches(c, op::kLar2Ld)))) {
            if (s.counted.size() == 1)
                s.takeResultBit(statement);
            s.countForPairs(statement, true);
        }
        break;
    }
    case FcEnd:
    case SfcEnd: {
        const uint8_t closing = s.state == FcEnd ? op::kBldEndFcCall : op::kBldEndSfcCall;
        if (op::matches(c, op::Pattern { op::kBld, closing }))
            s.ended = true;
        else
            s.countForPairs(statement, false);
        break;
    }
    default:
        break;
    }
}

// Reads the statements of the sequence behind the opening BLD until its end
// or the end of the code.
void scanCallSequence(std::span<const uint8_t> code, const TextLine& call, BlockSource* document, CallSequence& s)
{
    const int totalWords = int(code.size() / 2);
    while (!s.ended && s.consumed < totalWords) {
        TextLine statement = NewClearedLine();
        statement.lineType = GetBaseLineType(call.lineType);
        const size_t at = size_t(s.consumed) * 2;
        const int n = decodeInto(code.subspan(at), statement);
        if (n == 0) {
            engine().listingStatus = 5;
            break;
        }
        s.consumed += n;
        if (s.state >= FcPointers)
            stepPointerCall(s, statement, code, at);
        else
            stepInstanceCall(s, statement, document);
    }
}

// The CALL record in the code bytes of the call line (see S7Calls.h).
void writeCallRecord(TextLine& call, const BlockKey& key, const CallSequence& s)
{
    int typeIndex = BlockTypeIndex(key.type, 0, true);
    if (typeIndex < 0)
        typeIndex = 0;
    std::memset(call.code + 2, 0, sizeof call.code - 2);
    call.code[2] = uint8_t(typeIndex);
    call.code[3] = uint8_t(key.number);
    if ((s.bld == op::kBldCallFb || s.bld == op::kBldCallSfb) && s.haveInstanceDb) {
        call.code[4] = s.instanceDb.code[2];
        call.code[5] = s.instanceDb.code[3];
    }
    SetCallInstanceOffset(call, ar2Place(s.ar2Added));
    call.code[8] = uint8_t(key.number >> 8);
    call.code[9] = uint8_t(key.number);
    if (s.rloBit >= 0) {
        call.code[kCallRloAt] = uint8_t(s.rloBit >> 8);
        call.code[kCallRloAt + 1] = uint8_t(s.rloBit);
        const int ar2 = std::max(0, s.ar2At);
        call.code[kCallAr2At] = uint8_t(ar2 >> 8);
        call.code[kCallAr2At + 1] = uint8_t(ar2);
        call.code[kCallKeptFlag] = 1;
        if (op::callsMultiInstance(s.bld) && op::matches(s.instanceDb.code, op::kOpnDiIndirectLocal)) {
            call.code[kCallDiNumberAt] = s.instanceDb.code[2];
            call.code[kCallDiNumberAt + 1] = s.instanceDb.code[3];
        }
    }
    call.codeLength = 5;
}

// The parameters of the called block: the lines of its declarations
// (records and their addresses) or, without an interface, the parameter
// table a block of a program file carries.
struct CalledParameters
{
    std::vector<ParamRecord> records;
    std::vector<uint32_t> declAddresses;
    std::unique_ptr<LineList> interface;
};

} // namespace

struct S7InterfaceMemoScope::Memo
{
    // By document, block type and number: the listed interface, null for none.
    std::map<std::tuple<const BlockSource*, uint8_t, uint16_t>, std::unique_ptr<LineList>> listed;
};

namespace {

thread_local S7InterfaceMemoScope::Memo* t_interfaces = nullptr;

std::unique_ptr<LineList> listInterface(const BlockKey& key, BlockSource* document)
{
    if (!t_interfaces)
        return engine().hooks.interfaceLister(key, document);
    const auto id = std::make_tuple(static_cast<const BlockSource*>(document), key.type, key.number);
    auto found = t_interfaces->listed.find(id);
    if (found == t_interfaces->listed.end())
        found = t_interfaces->listed.emplace(id, engine().hooks.interfaceLister(key, document)).first;
    return found->second ? std::make_unique<LineList>(*found->second) : nullptr;
}

CalledParameters calledParameters(const BlockKey& key, BlockSource* document, std::span<const uint8_t> image)
{
    CalledParameters p;
    // The S7 listing reads the declarations with their addresses, from the
    // interface of a STEP 7 project's or the PLC's block and from the
    // records of a program file's: the actual operands of an instance go
    // to their parameters by address (in their order they would not: the
    // copies of the outputs follow those of all inputs, an in/out
    // parameter has two, a parameter without an actual operand none).
    if (document && engine().hooks.interfaceLister)
        p.interface = listInterface(key, document);
    if (p.interface) {
        // An array's element line and a structure's members are no
        // parameters of their own.
        const std::vector<bool> top = TopLevelDeclarations(*p.interface);
        size_t k = 0;
        for (const TextLine& d : *p.interface) {
            if (d.lineType != LtS7DeclObDb && d.lineType != LtS7DeclFb)
                continue;
            if (!top[k++])
                continue;
            p.records.push_back({ d.kind, d.paramType, LineText(d, GetParamNameCol(d.lineType), 24) });
            p.declAddresses.push_back(DeclAddress(d));
        }
    } else {
        p.records = parameterTable(image);
    }
    return p;
}

void nameParameterLine(TextLine& line, const ParamRecord& r)
{
    PutTextN(line, 0, r.name, 24);
    PutText(line, 24, r.type == 20 ? "P#" : "  :=   ");
}

// The four loads that build an ANY from constants (L 16#10tt with the data
// type, L count, L DB number, L P#area pointer) into the line's code, where
// an ANY actual keeps them; false when the statements are not these.
bool keepAnyLoads(TextLine& line, const TextLine* const (&words)[4])
{
    const bool constants = words[0]->code[0] == 0x30 && words[0]->code[1] == 0x00 && words[0]->code[2] == 0x10
        && words[0]->codeLength == 2 && words[1]->code[0] == 0x30 && words[1]->codeLength == 2
        && words[2]->code[0] == 0x30 && words[2]->codeLength == 2 && words[3]->code[0] == 0x38
        && words[3]->code[1] == 0x04 && words[3]->codeLength == 3;
    if (!constants)
        return false;
    uint8_t code[32] = {};
    std::memcpy(code, words[0]->code, 4);
    std::memcpy(code + 4, words[1]->code, 4);
    std::memcpy(code + 8, words[2]->code, 4);
    std::memcpy(code + 12, words[3]->code, 6);
    std::memcpy(line.code, code, sizeof code);
    line.codeLength = kAnyActualWords;
    return true;
}

// An ANY parameter of an instance filled word by word with constants: the
// loads of its four words (the first one in `line`, the others behind
// `next`) into the line's code; false when they are not that.
bool takeAnyActual(TextLine& line, const std::vector<Collected>& collected, size_t next, unsigned wanted)
{
    if (next + 3 > collected.size())
        return false;
    const TextLine* words[4] = { &line, &collected[next].line, &collected[next + 1].line, &collected[next + 2].line };
    for (int k = 1; k < 4; ++k)
        if (!collected[next + size_t(k) - 1].hasAddress || DeclAddress(*words[k]) != wanted + unsigned(k) * 32)
            return false;
    return keepAnyLoads(line, words);
}

// Instance calls with an interface: the collected lines by address, one
// per address, against the declarations of the parameter sections.
void addInstanceParamsByAddress(LineList& list, LinePos at, int paramType, CallSequence& s, const CalledParameters& p)
{
    std::vector<Collected>& collected = s.collected;
    std::stable_sort(collected.begin(), collected.end(),
        [](const Collected& a, const Collected& b) { return DeclAddress(a.line) < DeclAddress(b.line); });
    collected.erase(std::unique(collected.begin(), collected.end(),
                        [](const Collected& a, const Collected& b) { return DeclAddress(a.line) == DeclAddress(b.line); }),
        collected.end());
    size_t next = 0;
    for (size_t i = 0; i < p.records.size(); ++i) {
        const ParamRecord& r = p.records[i];
        if (!isParameterSection(r.section))
            continue;
        const uint32_t wanted = p.declAddresses[i] + ar2Place(s.ar2Added);
        while (next < collected.size() && DeclAddress(collected[next].line) < wanted)
            ++next;
        TextLine* line = InsertNewLineAfter(list, at);
        ++at;
        if (next < collected.size() && DeclAddress(collected[next].line) == wanted) {
            *line = collected[next++].line;
            if (r.type == S7Any && takeAnyActual(*line, collected, next, wanted))
                next += 3;
        }
        line->lineType = paramType;
        line->kind = uint8_t(r.section & 7);
        line->paramType = r.type;
        SetDeclAddress(*line, p.declAddresses[i]);
        nameParameterLine(*line, r);
    }
}

// Instance calls without an interface: the collected lines in their order
// against the parameter table.
void addInstanceParamsInOrder(LineList& list, LinePos at, int paramType, const CallSequence& s, const CalledParameters& p)
{
    ParameterPlaces places;
    size_t next = 0;
    for (const ParamRecord& r : p.records) {
        if (!isParameterSection(r.section))
            break;
        TextLine* line = InsertNewLineAfter(list, at);
        ++at;
        if (next < s.collected.size())
            *line = s.collected[next++].line;
        line->lineType = paramType;
        line->kind = r.section;
        line->paramType = r.type;
        SetDeclAddress(*line, places.next(r.section, r.type));
        nameParameterLine(*line, r);
    }
}

// The actual operand of a pointer into the temporary area: the operand the
// statement pair that fills that address loads (TRUE and FALSE for SET and
// CLR of a BOOL), and for a compound type the address of its second pair.
void takePairedOperand(TextLine& line, const ParamRecord& r, uint32_t pointer, const std::vector<Pair>& pairs)
{
    for (size_t k = 0; k < pairs.size(); ++k) {
        uint32_t address = 0;
        if (!temporaryAddress(pairs[k].second, address) || (0x87000000u | address) != pointer)
            continue;
        const std::string_view opText = opField(pairs[k].first);
        std::string text;
        if (r.type == 1 && opText.find("SET") != std::string_view::npos)
            text = "TRUE";
        else if (r.type == 1 && opText.find("CLR") != std::string_view::npos)
            text = "FALSE";
        else
            text = std::string(operandField(pairs[k].first));
        BlankColumns(line, 31, GetStatementEndCol(line.lineType));
        PutText(line, 31, text);
        if (IsS7CompoundType(r.type) && k + 1 < pairs.size()) {
            uint32_t compound = 0;
            if (temporaryAddress(pairs[k + 1].first, compound)) {
                const uint32_t value = 0x87000000u | compound;
                line.code[4] = uint8_t(value >> 24);
                line.code[5] = uint8_t(value >> 16);
                line.code[6] = uint8_t(value >> 8);
                line.code[7] = uint8_t(value);
            }
        }
        break;
    }
}

// An ANY actual of an FC or SFC call built from constants in the caller's
// local data at the pointer: the four statement pairs that fill its ten
// bytes (L 16#10tt, T LW s; L count, T LW s+2; L DB number, T LW s+4;
// L P#area pointer, T LD s+6), their loads kept in the line's code as an
// instance's ANY keeps them; false when they are not there.
bool takeLocalAny(TextLine& line, uint32_t pointer, const std::vector<Pair>& pairs)
{
    if ((pointer >> 24) != 0x87 || (pointer & 7))
        return false;
    const unsigned at = (pointer & 0xFFFFFF) / 8;
    auto stores = [](const TextLine& t, uint8_t form, unsigned byte) {
        return t.codeLength == 2 && t.code[0] == op::kLoadTransferWide && t.code[1] == form && be16(t.code + 2) == byte;
    };
    for (size_t k = 0; k + 4 <= pairs.size(); ++k) {
        if (!stores(pairs[k].second, 0x66, at))
            continue;
        const TextLine* words[4] = { &pairs[k].first, &pairs[k + 1].first, &pairs[k + 2].first, &pairs[k + 3].first };
        const bool filled = stores(pairs[k + 1].second, 0x66, at + 2) && stores(pairs[k + 2].second, 0x66, at + 4)
            && stores(pairs[k + 3].second, 0x67, at + 6);
        return filled && keepAnyLoads(line, words);
    }
    return false;
}

// FC and SFC calls: one line per pointer of the call's pointer list.
void addPointerParams(std::span<const uint8_t> code, LineList& list, LinePos at, int paramType, const CallSequence& s,
    const CalledParameters& p)
{
    ParameterPlaces places;
    size_t pointer = s.pointerStart;
    const size_t pointerEnd = std::min(code.size(), s.pointerStart + size_t(s.pointerWords) * 2);
    for (size_t i = 0; i < p.records.size(); ++i) {
        const ParamRecord& r = p.records[i];
        if (!isParameterSection(r.section)) {
            if (p.interface)
                continue;
            break;
        }
        if (pointer + 4 > pointerEnd)
            break;
        TextLine* line = InsertNewLineAfter(list, at);
        ++at;
        line->lineType = paramType;
        line->kind = uint8_t((r.section & 7) | 0x80);
        line->paramType = r.type;
        SetDeclAddress(*line, p.interface ? p.declAddresses[i] : places.next(r.section, r.type));
        PutTextN(*line, 0, r.name, 24);
        const uint32_t value = be32(code.data() + pointer);
        pointer += 4;
        MakeS7ParamOperand(*line, value);
        if (!(r.type == S7Any && takeLocalAny(*line, value, s.pairs)))
            takePairedOperand(*line, r, value, s.pairs);
    }
}

int recognizeS7Call(std::span<const uint8_t> code, LineList& list, LinePos position, BlockSource* document,
    MissingBlocks& missing, int firstWords)
{
    TextLine& call = *position;
    CallSequence s;
    s.bld = call.code[1];
    s.state = s.bld == op::kBldCallFc ? FcPointers : s.bld == op::kBldCallSfc ? SfcPointers : AwaitCdb;
    s.consumed = firstWords;
    // The statements of an FC or SFC sequence count from the opening BLD
    // on: the BLD and the save of the result of logic operation come
    // before the first pair.
    if (s.state >= FcPointers)
        s.counted.push_back(call);
    scanCallSequence(code, call, document, s);

    if (s.consumed < 2)
        return s.consumed;
    BlockKey key;
    if (s.haveCall)
        key = GetCalledBlockKey(s.callStatement);
    BlockImage image;
    bool found = false;
    if (s.haveCall && document) {
        DefaultProgramLookup lookup(document);
        found = document->hasBlock(key);
        if (found)
            image = document->blockData(key);
    }
    if (!found) {
        if (s.haveCall)
            addMissing(missing, FormatBlockName(key));
        return firstWords;
    }
    if (!image) {
        addMissing(missing, FormatBlockName(key));
        return 0;
    }
    const TextLine statement = call;
    call.lineType = GetCallLineType(call.lineType);
    writeCallRecord(call, key, s);

    const CalledParameters parameters = calledParameters(key, document, *image);
    const int paramType = GetCallParamLineType(call.lineType);
    if (op::callsWithInstance(s.bld) && parameters.interface)
        addInstanceParamsByAddress(list, position, paramType, s, parameters);
    else if (op::callsWithInstance(s.bld))
        addInstanceParamsInOrder(list, position, paramType, s, parameters);
    else if ((s.bld == op::kBldCallFc || s.bld == op::kBldCallSfc) && s.pointerWords > 0 && s.consumed > 8)
        addPointerParams(code, list, position, paramType, s, parameters);
    // A sequence that the CALL line would not compile back into stays the
    // statements it is, so that the block keeps its code and its meaning.
    const size_t bytes = std::min(code.size(), size_t(s.consumed) * 2);
    if (!S7CallExpandsTo(list, position, document, code.subspan(0, bytes))) {
        for (LinePos p = std::next(position); p != list.end() && IsCallParamLineType(p->lineType);)
            p = list.erase(p);
        call = statement;
        return firstWords;
    }
    return s.consumed;
}

// The pointer blocks of UC/CC calls of FCs: one parameter line per pointer;
// a word left over behind the last pointer is a line of its own, so that
// the list holds every word the jump goes over.
void addPointerParamLines(std::span<const uint8_t> pointers, LineList& list, LinePos position, int words)
{
    LinePos at = position;
    size_t p = 0;
    ParameterPlaces places;
    while (words > 0 && p + 2 <= pointers.size()) {
        TextLine* line = InsertNewLineAfter(list, at);
        ++at;
        line->lineType = LtS7CallParam;
        line->kind = 0x81;
        line->paramType = S7Pointer;
        SetDeclAddress(*line, places.next(SectionIn, S7Pointer));
        const bool whole = words > 1 && p + 4 <= pointers.size();
        const uint32_t pointer = whole ? be32(pointers.data() + p) : uint32_t(be16(pointers.data() + p)) << 16;
        MakeS7ParamOperand(*line, pointer);
        line->codeLength = whole ? 2 : 1;
        p += whole ? 4 : 2;
        words -= whole ? 2 : 1;
    }
}

} // namespace

uint32_t CallInstanceOffset(const TextLine& call)
{
    return uint32_t(call.code[6]) | (uint32_t(call.code[7]) << 8) | (uint32_t(call.code[kCallOffsetHighAt]) << 16);
}

S7InterfaceMemoScope::S7InterfaceMemoScope()
    : m_memo(std::make_unique<Memo>())
    , m_outer(t_interfaces)
{
    if (!t_interfaces)
        t_interfaces = m_memo.get();
}

S7InterfaceMemoScope::~S7InterfaceMemoScope()
{
    if (t_interfaces == m_memo.get())
        t_interfaces = m_outer;
}

void SetCallInstanceOffset(TextLine& call, uint32_t offset)
{
    call.code[6] = uint8_t(offset);
    call.code[7] = uint8_t(offset >> 8);
    call.code[kCallOffsetHighAt] = uint8_t(offset >> 16);
}

bool IsS7AnyActual(const TextLine& line)
{
    const uint8_t* c = line.code;
    return line.paramType == 22 && line.codeLength == kAnyActualWords && c[0] == 0x30 && c[1] == 0x00 && c[2] == 0x10
        && c[12] == 0x38 && c[13] == 0x04;
}

std::string S7AnyActualText(const TextLine& line)
{
    const uint8_t* c = line.code;
    static const char* const kAreas[] = { "P", "E", "A", "M", "DBX", "DIX", "L", "V" };
    const uint16_t count = be16(c + 6);
    const uint16_t db = be16(c + 10);
    const uint32_t bits = (uint32_t(c[15]) << 16) | (uint32_t(c[16]) << 8) | c[17];
    std::string text = "P#";
    if (db)
        text += "DB " + formatDecimal(db) + ".";
    text += std::string(kAreas[c[14] & 7]) + " " + formatDecimal(bits / 8) + "." + formatDecimal(bits % 8);
    std::string type = S7TypeName(c[3]);
    while (!type.empty() && type.back() == ' ')
        type.pop_back();
    return text + " " + type + " " + formatDecimal(count);
}

bool ParseS7AnyActual(std::string_view text, TextLine& line)
{
    static const char* const kAreas[] = { "P", "E", "A", "M", "DBX", "DIX", "L", "V" };
    TextScanner scan(text);
    // The next run of letters (with digits too: S5TIME), upper-cased; "#"
    // and "_" belong to it (P#, DATE_AND_TIME).
    auto word = [&](bool digits) {
        scan.skipSpace();
        std::string out;
        for (char c : scan.rest()) {
            const bool digit = c >= '0' && c <= '9';
            if (std::isalpha(static_cast<unsigned char>(c)) == 0 && c != '#' && c != '_' && !(digits && digit))
                break;
            out += char(std::toupper(static_cast<unsigned char>(c)));
        }
        for (size_t i = 0; i < out.size(); ++i)
            scan.literal(scan.rest()[0]);
        return out;
    };
    auto number = [&](int64_t maximum, int64_t& value) {
        scan.skipSpace();
        const std::string_view rest = scan.rest();
        return !rest.empty() && rest[0] >= '0' && rest[0] <= '9' && scan.decimal(value) && value <= maximum;
    };
    auto point = [&]() {
        scan.skipSpace();
        return scan.literal('.');
    };
    std::string head = word(false);
    if (head.compare(0, 2, "P#") != 0)
        return false;
    std::string area = head.substr(2);
    if (area.empty())
        area = word(false);
    int64_t db = 0;
    if (area == "DB") {
        if (!number(65535, db) || !point())
            return false;
        area = word(false);
    }
    const auto at = std::find(std::begin(kAreas), std::end(kAreas), area);
    int64_t byte = 0;
    int64_t bit = 0;
    if (at == std::end(kAreas) || !number(65535, byte) || !point() || !number(7, bit))
        return false;
    const std::string type = word(true);
    int code = 0;
    for (int c = 1; c < 32 && !code; ++c) {
        std::string name = S7TypeName(c);
        while (!name.empty() && name.back() == ' ')
            name.pop_back();
        if (!name.empty() && name == type)
            code = c;
    }
    int64_t count = 0;
    if (!code || !number(65535, count))
        return false;
    scan.skipSpace();
    if (!scan.atEnd())
        return false;
    const uint32_t bits = uint32_t(byte * 8 + bit);
    const uint8_t loads[18] = { 0x30, 0x00, 0x10, uint8_t(code), 0x30, 0x03, uint8_t(count >> 8), uint8_t(count), 0x30,
        0x03, uint8_t(db >> 8), uint8_t(db), 0x38, 0x04, uint8_t(0x80 | (at - std::begin(kAreas))), uint8_t(bits >> 16),
        uint8_t(bits >> 8), uint8_t(bits) };
    std::memset(line.code, 0, sizeof line.code);
    std::memcpy(line.code, loads, sizeof loads);
    line.codeLength = kAnyActualWords;
    return true;
}

void MakeS7ParamOperand(TextLine& line, uint32_t pointer)
{
    const int area = int((pointer >> 24) & 7);
    const long byteAddress = long((pointer >> 3) & 0xFFFF);
    const int bit = int(pointer & 7);
    line.code[0] = uint8_t(pointer >> 24);
    line.code[1] = uint8_t(pointer >> 16);
    line.code[2] = uint8_t(pointer >> 8);
    line.code[3] = uint8_t(pointer);
    line.codeLength = 2;
    const int opCol = GetOpCol(line.lineType);
    int col = 0;
    if (line.paramType == 20) {
        PutText(line, 24, "P#");
        col = opCol + 2;
    } else {
        PutText(line, 24, "  :=   ");
        col = opCol + 5;
    }
    std::string text;
    switch (area) {
    case 0: text = "PEW"; break;
    case 1: text = "E"; break;
    case 2: text = "A"; break;
    case 3: text = "M"; break;
    case 4: text = "DB"; break;
    case 5: text = "DI"; break;
    case 7: text = "L"; break;
    default: break;
    }
    const uint8_t t = line.paramType;
    char width = 0;
    if (t == 1) {
        if (area == 4 || area == 5)
            width = 'X';
    } else if (t == 2 || t == 3) {
        width = 'B';
    } else if (t == 4 || t == 5 || t == 9 || t == 12) {
        width = 'W';
    } else if (t == 6 || t == 7 || t == 8 || t == 10 || t == 11) {
        width = 'D';
    }
    // The periphery's "PEW" starts one column early, so that its width
    // letter stands where the others' does: PEB, PEW, PED.
    if (width && area == 0)
        text[2] = width;
    else if (width)
        text += width;
    long number = byteAddress;
    switch (t) {
    case 21: case 23: text = "FB"; number = long(pointer >> 16); break;
    case 24: text = "FC"; number = long(pointer >> 16); break;
    case 25: text = "DB"; number = long(pointer >> 16); break;
    case 26: text = "SDB"; number = long(pointer >> 16); break;
    case 27: text = "SFB"; number = long(pointer >> 16); break;
    case 28: text = " Z "; number = long(pointer >> 16); break;
    case 29: text = " T "; number = long(pointer >> 16); break;
    default: break;
    }
    // The periphery's three letters start one column early.
    if (text.rfind("PE", 0) == 0)
        col = std::max(0, col - 1);
    text += "  " + formatDecimal(number, false, 1, 5);
    if (t == 1 || t == 20)
        text += "." + formatDecimal(bit);
    PutText(line, col, text);
}

bool IsMultiInstanceSequence(std::span<const uint8_t> code)
{
    if (code.size() < 30)
        return false;
    const uint8_t* c = code.data();
    return c[0] == 0x7E && c[1] == 0x67 && c[4] == 0x70 && c[5] == 0x02 && c[6] == 0x7E && c[7] == 0x67 && c[10] == 0xBE
        && c[11] == 0x5A && c[14] == 0x7E && c[15] == 0x66 && c[18] == 0x7E && c[19] == 0x63 && c[22] == 0x7E
        && c[23] == 0x63 && c[26] == 0xBF && (c[27] & 0x70) == 0x60;
}

bool IsMultiInstanceSequenceLine(const TextLine& line)
{
    return engine().settings.s7Mode && line.codeLength == 15
        && IsMultiInstanceSequence(std::span<const uint8_t>(line.code, 30));
}

void FormatMultiInstanceText(LineList& list, TextLine& line)
{
    const uint8_t* c = line.code;
    TextLine scratch = NewClearedLine();
    scratch.lineType = GetBaseLineType(line.lineType);
    auto undecodable = [&] {
        scratch.lineType = LtUndecodable;
        scratch.flags |= LineUndecodable;
        engine().listingStatus = 5;
        return "??? " + formatHex(c[0], 2) + " " + formatHex(c[1], 2);
    };
    const int opCol = GetOpCol(line.lineType);
    const int operandCol = GetOperandCol(line.lineType);
    const int endCol = GetStatementEndCol(line.lineType);
    BlankColumns(line, opCol, endCol);
    if (decodeInto(std::span<const uint8_t>(c + 26, 4), scratch) == 0)
        PutText(line, opCol, undecodable());
    else
        PutTextN(line, opCol, LineText(scratch, GetOpCol(scratch.lineType), endCol - opCol), endCol - opCol);
    TextLine addressing = NewClearedLine();
    addressing.lineType = GetBaseLineType(line.lineType);
    BlankColumns(line, operandCol, endCol);
    if (decodeInto(std::span<const uint8_t>(c + 10, 4), addressing) == 0) {
        PutText(line, operandCol, undecodable());
        return;
    }
    const int from = GetOperandCol(addressing.lineType);
    PutTextN(line, operandCol, LineText(addressing, from, endCol - from), endCol - operandCol);
    if (TextLine* decl = FindParamDecl(list, addressing)) {
        BlankColumns(line, operandCol, endCol);
        PutText(line, operandCol, "#");
        PutTextN(line, operandCol + 1, LineText(*decl, GetOpCol(decl->lineType), 24), 24);
    }
}

int RecogniseMultiInstanceCall(std::span<const uint8_t> code, LineList& list, TextLine& line)
{
    if (!IsMultiInstanceSequence(code))
        return 0;
    std::memset(line.code, 0, sizeof line.code);
    std::memcpy(line.code, code.data(), 30);
    line.codeLength = 15;
    FormatMultiInstanceText(list, line);
    return 15;
}

int DecodeS7Sequence(std::span<const uint8_t> code, LineList& list, LinePos position, BlockSource* document,
    MissingBlocks& missing, int words)
{
    TextLine& line = *position;
    const uint8_t* c = line.code;
    if (!engine().settings.noS7Call && c[0] == op::kBld && op::opensCall(c[1]))
        return recognizeS7Call(code, list, position, document, missing, words);
    if (const int at = op::parameterJumpAt(c); at != 0 && code.size() >= size_t(at) + 4) {
        const int b = be16(code.data() + at + 2);
        const int callWords = at / 2 + 2;
        const int extra = std::max(0, std::min(b - 2, int(code.size() / 2) - callWords));
        addPointerParamLines(code.subspan(size_t(callWords) * 2, size_t(extra) * 2), list, position, extra);
        return words + extra;
    }
    if (op::matches(c, op::kMultiInstanceCallStart)) {
        const int n = RecogniseMultiInstanceCall(code, list, line);
        return n ? n : words;
    }
    return words;
}

} // namespace tarlon::stl
