#pragma once

// One online diagnosis of the S5 program running in the connected PLC.
//
// In STOP it tells why the PLC stopped: the cause bits of the system data
// and the interrupt stack, the place of the stop, and for two causes the
// places of the program that may have caused it. In RUN it traces an
// operand the user chose back through the program: every instruction that
// writes it, the conditions of each writer that block status shows keeping
// the operand from the wanted state, and the operands those conditions
// scan, until no new writer turns up. The result is a list of lines.
//
//   CDiagnosis diagnosis(host);
//   diagnosis.Run(programDocument, operandText);   // shows the result
//
// The run reaches the PLC through the PLC document "AG" (its blocks and
// their addresses) and the driver's block status; everything it needs of
// the windows comes through DiagnosisHost.

#include "common/SharedTypes.h"
#include "diagnostics/DiagnosisHost.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarlon {
class Block;
class CS5Doc;
} // namespace tarlon

namespace tarlon::diagnostics {

// The messages of a run; the texts are in the language packs.
namespace diag_text {
inline constexpr uint32_t kNotReachable = 25000;
inline constexpr uint32_t kCloseFailed = 25001;
inline constexpr uint32_t kTraceStart = 25002;
inline constexpr uint32_t kNoEntryAnswer = 25003; // 25003-25007
inline constexpr uint32_t kResultHead = 25009; // 25009, 25010
inline constexpr uint32_t kOperandTail = 25011;
inline constexpr uint32_t kConditionsHead = 25012; // 25012, 25013
inline constexpr uint32_t kNoConditions = 25014; // 25014-25016
inline constexpr uint32_t kUnobservableHead = 25017;
inline constexpr uint32_t kStopHead = 25018;
inline constexpr uint32_t kStackRead = 25054;
inline constexpr uint32_t kLocation = 25055;
inline constexpr uint32_t kBitLine = 25057;
inline constexpr uint32_t kCountLine = 25059;
inline constexpr uint32_t kCodeLocation = 25060;
inline constexpr uint32_t kCallLine = 25061;
inline constexpr uint32_t kCallHead = 25062;
inline constexpr uint32_t kConstantLine = 25063;
inline constexpr uint32_t kAccuLine = 25064;
inline constexpr uint32_t kProgress = 5002;
} // namespace diag_text

// Flags of a node.
namespace node_flag {
inline constexpr uint16_t kVisited = 1;
inline constexpr uint16_t kExpanded = 2; // conditions were found behind it
inline constexpr uint16_t kWantsOne = 4;
} // namespace node_flag

inline constexpr uint8_t kNoValue = 0xFF;
inline constexpr uint16_t kNoStatus = 0xFFFF;

// One instruction found in the program.
struct DiagNode
{
    // The instruction word and the words behind it as they stand in the
    // block (zero beyond its end).
    std::array<uint16_t, 3> code {};
    uint16_t flags = 0;
    uint32_t seq = 0;
    uint16_t level = 0;
    // The block's PLC start address plus twice the word position.
    uint32_t address = 0;
    uint16_t position = 0; // word position in the block's code
    uint8_t blockType = 0;
    uint8_t blockNumber = 0;
    // The operand's bit 0..7, bit + 8 for the high byte of the addressed
    // word, or kNoValue.
    uint8_t value = kNoValue;
    uint32_t status1 = 0;
    uint32_t status2 = 0;
};
using NodeList = std::vector<DiagNode>;

// An operand to trace: a kind of the pattern table (plus 0x80 when it
// ought to be 1), byte (or timer, counter) number and bit.
struct DiagOperand
{
    uint16_t kind = 0;
    uint16_t byte = 0;
    uint8_t bit = 0;
};
inline constexpr uint16_t kWantsOneKind = 0x80;

// Fills the operand from an upper-case text without blanks ("E1.0",
// "M12,3", "T5"); a first letter outside the list leaves the kind.
void ParseDiagOperand(DiagOperand& operand, std::string_view text);

// The CPU class 0..5 of the connected S5 CPU, from its system data.
int GetCpuClass(const S7& record);

// A format text of the language pack filled with its arguments in order;
// each conversion takes the next argument that fits it, and a conversion
// without one stays as written.
struct FormatArg
{
    FormatArg(long long v)
        : number(v)
    {
    }
    FormatArg(int v)
        : number(v)
    {
    }
    FormatArg(unsigned v)
        : number(v)
    {
    }
    FormatArg(std::string v)
        : text(std::move(v))
        , isText(true)
    {
    }
    long long number = 0;
    std::string text;
    bool isText = false;
};
std::string FormatArgs(std::string_view format, const std::vector<FormatArg>& args);

class CDiagnosis
{
public:
    explicit CDiagnosis(DiagnosisHost& host);
    CDiagnosis(const CDiagnosis&) = delete;
    CDiagnosis& operator=(const CDiagnosis&) = delete;

    // One complete diagnosis from a program document (or none) and an
    // operand text (none: the one of the last run); shows the result.
    void Run(CS5Doc* context, const std::optional<std::string>& operand);

    // The operand chosen in the last run of the program.
    static std::string& LastOperand();

    // ---- the message list ----
    const std::vector<std::string>& Messages() const { return m_messages; }
    void AddMessage(uint32_t id);
    void AddLine(std::string text);
    void AddLocation(uint8_t blockType, uint16_t number, uint16_t address);
    void AddLocationList(const NodeList& nodes);
    void ClearMessages() { m_messages.clear(); }

    // ---- code access on the PLC document ----
    void SetPlcDocument(CS5Doc* document) { m_plc = document; }
    // Every instruction of the code blocks that equals the code (the first
    // byte only, or the whole word); the last hit first.
    NodeList FindInstructions(uint16_t code, bool firstByteOnly, uint8_t value);
    // The key of the block whose PLC memory holds the address.
    const BlockKey* FindBlockAtAddress(uint16_t address);
    // The block status of one instruction: by mode 1 the status byte, 2 the
    // operand value word, 3 and 4 the two accumulator words; kNoStatus when
    // there is none.
    uint16_t ReadInstructionStatus(const DiagNode& node, uint16_t position, uint16_t mode);
    // Whether block status answers for a block at all.
    bool ProbeBlockStatus(uint8_t blockType, uint16_t number);

    // ---- the condition trace ----
    NodeList CollectWriters(const DiagOperand& operand);
    NodeList FindLogicConditions(const DiagNode& node, uint16_t wanted, int from, int to);
    NodeList FindLoadConditions(const DiagNode& node, uint16_t wanted, int from, int to);
    bool TraceOperand(const DiagOperand& operand, uint16_t level);
    bool IsListedCondition(const DiagNode& node) const;
    void AddOperandLine(const DiagOperand& operand);
    void AddConditionList(const NodeList& nodes);
    NodeList& ConditionList() { return m_conditions; }
    NodeList& UnobservableList() { return m_unobservable; }
    void ResetTrace();

    // ---- the stop cause ----
    bool IsPlcStopped();
    void AnalyseStop();
    NodeList KeepMissingBlockRefs(NodeList nodes, int kind);

private:
    void RunTrace();
    void AnalyseUstack();
    void AnalyseUstackEx();
    void addPlainStackForm(int form, int32_t entryWords);
    void addBlockEndList();
    void addMissingBlockLists();
    void addLocationOfAddress(uint16_t lookup, uint16_t shown);
    Block* blockOf(uint8_t type, uint16_t number);
    // The code words of a block (behind its header), read from the PLC
    // anew or taken from the copy already read.
    std::optional<std::vector<uint16_t>> codeOf(uint8_t type, uint16_t number, bool reread);
    DiagNode nodeAt(const std::vector<uint16_t>& code, size_t position, uint8_t type, uint16_t number,
        uint16_t plcAddress) const;
    uint16_t positionOf(const DiagNode& node) const { return node.position; }
    // One block-status job: started, its answer waited for, ended; false
    // when the job was refused or the PLC did not answer in time.
    bool runStatusJob(StatusOperand* items, int32_t count, uint8_t type, uint16_t number, uint16_t start);
    bool buildProbeRequest();
    std::string text(uint32_t id) const;
    std::string formatText(uint32_t id, const std::vector<FormatArg>& args) const;

    DiagnosisHost& m_host;
    std::string m_operand;
    CS5Doc* m_context = nullptr;
    CS5Doc* m_plc = nullptr;
    std::vector<std::string> m_messages;
    std::vector<StatusOperand> m_probeItems;
    uint16_t m_probeStart = 0;
    NodeList m_unobservable;
    NodeList m_conditions;
    uint32_t m_sequence = 0;
};

} // namespace tarlon::diagnostics

namespace tarlon::diagnostics {

// The word position of every instruction of a block's code, walked as the
// PLC runs it: an FB or FX starts behind its parameter names, and the
// parameter words behind a block call are jumped over.
std::vector<uint16_t> BuildInstructionIndex(const std::vector<uint16_t>& code, uint8_t blockType);
// The first instruction at or behind a word position (the count when none).
uint16_t IndexOfPosition(const std::vector<uint16_t>& index, uint16_t position);
// Whether a word is the jump over the parameter words of the block call
// before it.
bool IsParameterJump(uint16_t word, uint16_t previous);

} // namespace tarlon::diagnostics
