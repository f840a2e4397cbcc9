/*
 * Turns a statement line's operation and operand into an element class, and that class plus the
 * line's mark into the code of the graphic element that shows it. ClassifyStatementLine runs the
 * keyword tables over the text and stores the result in instrClass. GetElementCode and the line
 * predicates read that field, so a line has to be classified first, and again once its text
 * changes. Element codes are a separate numbering with predicates of their own: an assign has
 * class 64 but code 10 or 77. The keywords and the S7 setting are shared program state, read anew
 * on each use.
 */
#include "graphic/model/Classify.h"

#include "graphic/model/Keywords.h"

#include "stl/Engine.h"
#include "stl/LineTypes.h"

namespace tarlon::graphic {

namespace {

struct KeywordClass
{
    uint32_t id;
    uint32_t cls;
};

// The operations compared first, in this order; a later match overwrites an
// earlier one.
constexpr KeywordClass kFirstOperations[] = {
    { KwLoad, 0x80000001 }, { KwLoadSecond, 0x80000001 }, { KwTransfer, 0x80000002 },
    { KwUnshowable, 0x40000000 }, { KwBlockEnd, 0x20000000 }, { KwBlockEndSecond, 0x20000000 },
    { KwBlockEndAlways, 0x20000001 }, { KwBlockEndIf, 0x20000002 },
    { 19019, 0x8000001 }, { 19024, 0x1000001 }, { 19023, 0x800001 }, { 19022, 0x4000001 },
    { 19021, 0x2000001 }, { 19020, 0x10000001 },
    { 19085, 0x8000002 }, { 19090, 0x1000002 }, { 19089, 0x800002 }, { 19088, 0x4000002 },
    { 19087, 0x2000002 }, { 19086, 0x10000002 },
    { 19091, 0x8000003 }, { 19096, 0x1000003 }, { 19095, 0x800003 }, { 19094, 0x4000003 },
    { 19093, 0x2000003 }, { 19092, 0x10000003 },
    { KwCountDown, ClsCountDown }, { KwCountUp, ClsCountUp },
    { KwExtendedPulseTimer, ClsExtendedPulseTimer }, { KwRetentiveTimer, ClsRetentiveTimer },
    { KwPulseTimer, ClsPulseTimer }, { KwOnDelayTimer, ClsOnDelayTimer }, { KwOffDelayTimer, ClsOffDelayTimer },
    { KwLayout, ClsLayout },
};

// Brackets, coils and the logic operations: the negated forms, the plain
// forms, the forms with bracket.
constexpr KeywordClass kLogicOperations[] = {
    { KwCloseBracket, ClsCloseBracket }, { KwSet, ClsSet }, { KwReset, ClsReset }, { KwAssign, ClsAssign },
    { KwXorNot, ClsXorNot }, { KwOrNot, ClsOrNot }, { KwAndNot, ClsAndNot }, { KwXor, ClsXor }, { KwOr, ClsOr },
    { KwAnd, ClsAnd }, { KwXorBracket, ClsXorBracket }, { KwOrBracket, ClsOrBracket },
    { KwAndBracket, ClsAndBracket },
};

// Arithmetic, word operations, statement boxes and data block operations.
constexpr KeywordClass kBoxOperations[] = {
    { 19053, 0x40000001 }, { 19054, 0x40000002 }, { 19055, 0x40000003 }, { 19056, 0x40000004 },
    { 19057, 0x40000011 }, { 19058, 0x40000012 }, { 19059, 0x40000013 }, { 19060, 0x40000014 },
    { 19061, 0x40000021 }, { 19062, 0x40000022 },
    { 19063, 0x40000031 }, { 19083, 0x40000032 }, { 19084, 0x40000033 }, { 19098, 0x40000034 },
    { 19099, 0x40000035 },
    { 19064, 0x40000101 }, { 19065, 0x40000102 }, { 19066, 0x40000103 }, { 19067, 0x40000104 },
    { 19068, 0x40000105 }, { 19069, 0x40000106 }, { 19070, 0x40000107 }, { 19071, 0x40000108 },
    { 19072, 0x40000109 }, { 19073, 0x4000010A }, { 19074, 0x4000010B }, { 19075, 0x4000010C },
    { 19076, 0x4000010D },
    { 19077, 0x4000010E }, { 19079, 0x4000010F }, { 19078, 0x40000110 }, { 19080, 0x40000111 },
    { 19081, 0x40000112 }, { 19082, 0x40000113 },
    { 19047, 0x40000200 }, { 19048, 0x40000201 }, { 19049, 0x40000202 }, { 19050, 0x40000203 },
    { 19051, 0x40000204 }, { 19052, 0x40000205 }, { KwSetRlo, 0x40000206 }, { KwClearRlo, 0x40000207 },
    { KwOpenDb, 0x20000003 }, { KwCreateDb, 0x20000005 }, { KwOpenDx, 0x20000004 }, { KwCreateDx, 0x20000006 },
};

// A row applies only when both keywords match. The operation alone does not settle the class,
// since the same jump operation serves function blocks here and organization, program and sequence
// blocks in kBlockJumps.
struct CallClass
{
    uint32_t operation;
    uint32_t operand;
    uint32_t cls;
};

constexpr CallClass kCalls[] = {
    { KwCallFxAlways, KwFxPrefix, ClsCallFx }, { KwCallFxIf, KwFxPrefix, ClsCallFxIf },
    { KwJumpIf, KwFbPrefix, ClsCallFbIf }, { KwJumpAlways, KwFbPrefix, ClsCallFb },
};

// The class numbers must stay consecutive within each group of three, because ElementCodeOfClass
// computes the element codes from the distance to 2049 and 4097.
constexpr CallClass kBlockJumps[] = {
    { KwJumpAlways, KwObPrefix, 2049 }, { KwJumpAlways, KwPbPrefix, 2051 }, { KwJumpAlways, KwSbPrefix, 2050 },
    { KwJumpIf, KwObPrefix, 4097 }, { KwJumpIf, KwPbPrefix, 4099 }, { KwJumpIf, KwSbPrefix, 4098 },
};

// Runs through the whole table without stopping at a match, so the last matching row wins. Without
// a match cls keeps its value, which lets several tables be applied one after the other.
template <size_t N>
void compareAll(const KeywordClass (&table)[N], const GfxKeywords& keywords, std::string_view op, uint32_t& cls)
{
    for (const KeywordClass& k : table)
        if (keywords.matches(k.id, op))
            cls = k.cls;
}

template <size_t N>
void compareCalls(const CallClass (&table)[N], const GfxKeywords& keywords, std::string_view op,
    std::string_view operand, uint32_t& cls)
{
    for (const CallClass& c : table)
        if (keywords.matches(c.operation, op) && keywords.matches(c.operand, operand))
            cls = c.cls;
}

// Both ends are included. The comparison is unsigned, as classes from 0x80000000 up would be
// negative in a signed one.
bool inRange(uint32_t v, uint32_t a, uint32_t b)
{
    return v >= a && v <= b;
}

bool isTimerClass(uint32_t c)
{
    return c == ClsPulseTimer || c == ClsOnDelayTimer || c == ClsOffDelayTimer || c == ClsExtendedPulseTimer
        || c == ClsRetentiveTimer;
}

// Splits the class into the relation bit and the two low bits for the number kind: 0x8000002 is
// relation 0x8000000 (equal) with kind 2 (double). A relation bit without a kind is no compare.
bool isCompareClass(uint32_t c)
{
    const uint32_t relation = c & ~3u;
    const uint32_t kind = c & 3u;
    return kind != 0
        && (relation == ClsCompareGreater || relation == ClsCompareLess || relation == ClsCompareGreaterEqual
            || relation == ClsCompareLessEqual || relation == ClsCompareEqual || relation == ClsCompareNotEqual);
}

// The compares in element-code order: ==, !=, >, >=, <, <=.
constexpr uint32_t kCompareOrder[] = { ClsCompareEqual, ClsCompareNotEqual, ClsCompareGreater,
    ClsCompareGreaterEqual, ClsCompareLess, ClsCompareLessEqual };

// Asked at each call and not remembered, so IsPlaceholderLine can answer differently for an
// already classified line once the setting changes.
bool s7Mode()
{
    return stl::engine().settings.s7Mode;
}

} // namespace

// The view runs to the end of the line, so it also holds what stands behind the operation. It owns
// no characters and must not be kept longer than the line's text.
std::string_view OperationText(const stl::TextLine& line)
{
    const int col = stl::GetOpCol(line.lineType);
    return stl::LineText(line, col, stl::kLineWidth - col);
}

std::string_view OperandText(const stl::TextLine& line)
{
    const int col = stl::GetOperandCol(line.lineType);
    return stl::LineText(line, col, stl::kLineWidth - col);
}

// Applies the tables in a fixed order in which a later match replaces an earlier one, so moving a
// step can change the class of a line that matches in two of them.
void ClassifyStatementLine(stl::TextLine& line, const GfxKeywords& keywords)
{
    // Leaves before anything is written: lines of other types keep whatever their class field
    // held.
    if (!stl::IsInstructionLineType(line.lineType))
        return;
    const std::string_view op = OperationText(line);
    const std::string_view operand = OperandText(line);
    uint32_t cls = 0;
    compareAll(kFirstOperations, keywords, op, cls);
    compareCalls(kCalls, keywords, op, operand, cls);
    if (keywords.matches(KwPlaceholder, op))
        cls = ClsPlaceholder;
    // The conditional operator binds last here, so both conditions must hold for ClsLayout. An
    // operand that starts with "101" gives a placeholder in S7 mode too, and outside S7 mode the
    // operand does not matter.
    if (keywords.matches(KwDisplay, op))
        cls = s7Mode() && operand.substr(0, 3) != "101" ? ClsLayout : ClsPlaceholder;
    compareAll(kLogicOperations, keywords, op, cls);
    compareAll(kBoxOperations, keywords, op, cls);
    compareCalls(kBlockJumps, keywords, op, operand, cls);
    // Written even when nothing matched, so a line whose operation is no longer recognized drops
    // its former class and becomes 0.
    line.instrClass = cls;
}

void ClassifyStatementLine(stl::TextLine& line)
{
    ClassifyStatementLine(line, gfxKeywords());
}

// The hook captures no keywords; each call goes through the overload that asks gfxKeywords() at
// that moment.
void InstallGraphicClassifier()
{
    stl::engine().hooks.classifier = [](stl::TextLine& line) { ClassifyStatementLine(line); };
}

// Compares whole class values, not single bits. Classes without an element of their own, such as
// the closing bracket, the layout line or the bare ClsUnshowable, fall through to 0.
int ElementCodeOfClass(uint32_t c, uint8_t mark)
{
    const bool boxed = mark == 'K';
    switch (c) {
    case ClsAnd:
    case ClsAndBracket:
        return 1;
    case ClsOr:
    case ClsOrBracket:
        return 2;
    case ClsAndNot:
        return 3;
    case ClsOrNot:
        return 4;
    case ClsXor:
    case ClsXorBracket:
        return 5;
    case ClsXorNot:
        return 6;
    case ClsPulseTimer:
        return 20;
    case ClsOnDelayTimer:
        return 21;
    case ClsOffDelayTimer:
        return 22;
    case ClsExtendedPulseTimer:
        return 23;
    case ClsRetentiveTimer:
        return 24;
    // A timer or counter class plus 1 is a variant with its own code from 150 to 156. The keyword
    // tables above never assign these classes.
    case ClsPulseTimer + 1:
        return 150;
    case ClsOnDelayTimer + 1:
        return 151;
    case ClsOffDelayTimer + 1:
        return 152;
    case ClsExtendedPulseTimer + 1:
        return 153;
    case ClsRetentiveTimer + 1:
        return 154;
    case ClsCountDown:
        return 35;
    case ClsCountUp:
        return 36;
    case ClsCountDown + 1:
        return 155;
    case ClsCountUp + 1:
        return 156;
    case 0x40000001:
        return 127;
    case 0x40000002:
        return 130;
    case 0x40000003:
        return 133;
    case 0x40000004:
        return 135;
    case 0x40000011:
        return 129;
    case 0x40000012:
        return 132;
    case 0x40000013:
        return 134;
    case 0x40000014:
        return 136;
    case 0x40000021:
        return 128;
    case 0x40000022:
        return 131;
    case 0x40000031:
        return 124;
    case 0x40000032:
        return 125;
    case 0x40000033:
        return 126;
    case 0x40000034:
        return 122;
    case 0x40000035:
        return 123;
    case 0x40000101:
        return 139;
    case 0x40000102:
        return 137;
    case 0x40000103:
        return 138;
    case 0x40000104:
        return 113;
    case 0x40000105:
        return 114;
    case 0x40000106:
        return 115;
    case 0x40000206:
        return 144;
    case 0x40000207:
        return 145;
    case 0x80000001:
    case 0x80000002:
        return 14;
    case 0x20000001:
        return 95;
    case 0x20000002:
        return 94;
    case 0x20000003:
        return 90;
    case 0x20000005:
        return 91;
    case 0x20000004:
        return 92;
    case 0x20000006:
        return 93;
    // Jumps to OB, SB and PB become 65, 66 and 67, the conditional ones 68, 69 and 70: class 2051
    // gives 65 + 2 = 67.
    case 2049:
    case 2050:
    case 2051:
        return int(65 + (c - 2049));
    case 4097:
    case 4098:
    case 4099:
        return int(68 + (c - 4097));
    // For set, reset and assign the mark 'K' selects the box form of the same statement, so the
    // code can change while the class stays.
    case ClsSet:
        return boxed ? 58 : 11;
    case ClsReset:
        return boxed ? 59 : 12;
    case ClsAssign:
        return boxed ? 77 : 10;
    case ClsCallFb:
        return 60;
    case ClsCallFx:
        return 61;
    case ClsCallFbIf:
        return 62;
    case ClsCallFxIf:
        return 63;
    default:
        break;
    }
    // These runs have consecutive codes: 0x40000109 gives 106 + 2 = 108. Rows 0x40000104 to
    // 0x40000106 are not part of the run and have their own cases, 113 to 115.
    if (inRange(c, 0x40000107, 0x4000010D))
        return int(106 + (c - 0x40000107));
    if (inRange(c, 0x4000010E, 0x40000113))
        return int(116 + (c - 0x4000010E));
    if (inRange(c, 0x40000200, 0x40000205))
        return int(100 + (c - 0x40000200));
    // Six codes for each number kind, from 40: greater-or-equal in floating point is 0x2000003, so
    // kind is 2 and i is 3, giving 40 + 12 + 3 = 55. The highest is 57, the upper limit in
    // IsCompareCode. The loop always finds its relation because isCompareClass admits just these
    // six.
    if (isCompareClass(c)) {
        const uint32_t relation = c & ~3u;
        const int kind = int(c & 3u) - 1;
        for (int i = 0; i < 6; ++i)
            if (kCompareOrder[i] == relation)
                return 40 + kind * 6 + i;
    }
    return 0;
}

int GetElementCode(const stl::TextLine& line)
{
    return ElementCodeOfClass(line.instrClass, line.graphicMark);
}

// One character reads as a hexadecimal digit, with 'X' as the special value 98; two characters
// read as a decimal number, "12" giving 12. Characters are not checked, so a blank counts as 32 -
// 48 = -16. Any other width gives 0.
int DecodeTemplateDigit(const char* text, int width)
{
    if (width == 1) {
        const int c = static_cast<unsigned char>(text[0]);
        if (c == 'X')
            return 98;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return c - '0';
    }
    if (width == 2)
        return (static_cast<unsigned char>(text[0]) - '0') * 10 + (static_cast<unsigned char>(text[1]) - '0');
    return 0;
}

// The text starts at index 5. In a numbered pattern it runs to '@' and may contain blanks;
// otherwise the first blank ends it. With "L KH@" from index 5, a pattern starting "03" has length
// 4, one starting "00" has length 1.
int GetParamNameLength(const char* pattern)
{
    // The text ends within the pattern's 20 characters at the latest: a
    // pattern that fills them has 15 characters of text, never more.
    constexpr int kPatternWidth = 20;
    const bool numbered = DecodeTemplateDigit(pattern, 2) != 0;
    // A numbered pattern's first text character is taken without a look, so its length is at least
    // 1; an unnumbered one can have length 0.
    int at = numbered ? 6 : 5;
    for (; at < kPatternWidth; ++at) {
        const char c = pattern[at];
        if (c == 0 || (numbered && c == '@') || (!numbered && c == ' '))
            break;
    }
    return at - 5;
}

// Puts the plain, negated and bracket forms of an operation into one family. The answers are
// family numbers, not classes: 32 means XOR here, while class 32 is ClsOrNot.
int GetLogicFamily(uint32_t c)
{
    if (c == 1 || c == 4 || c == 16)
        return 16;
    if (c == 2 || c == 8 || c == 32)
        return 8;
    if (c == 3 || c == 9 || c == 33)
        return 32;
    return 0;
}

bool IsBracketOpenLine(const stl::TextLine* line)
{
    return line && inRange(line->instrClass, 1, 3);
}

bool IsBracketCloseLine(const stl::TextLine& line)
{
    return line.instrClass == ClsCloseBracket;
}

bool IsAndLine(const stl::TextLine& line)
{
    return line.instrClass == ClsAnd || line.instrClass == ClsAndNot;
}

bool IsOrLine(const stl::TextLine& line)
{
    return line.instrClass == ClsOr || line.instrClass == ClsOrNot;
}

bool IsXorLine(const stl::TextLine& line)
{
    return line.instrClass == ClsXor || line.instrClass == ClsXorNot;
}

// An OR whose operand field begins with two blanks, that is, one without an operand. A field
// shorter than two characters does not qualify.
bool IsContinuationLine(const stl::TextLine& line)
{
    return line.instrClass == ClsOr && OperandText(line).substr(0, 2) == "  ";
}

// Looks at the class alone, so it also holds for lines marked 'K', whose element codes 58, 59 and
// 77 are not coil codes for IsCoilCode.
bool IsCoilLine(const stl::TextLine& line)
{
    return line.instrClass == ClsAssign || line.instrClass == ClsReset || line.instrClass == ClsSet;
}

bool IsAssignLine(const stl::TextLine& line)
{
    return line.instrClass == ClsAssign;
}

bool IsResetLine(const stl::TextLine& line)
{
    return line.instrClass == ClsReset;
}

bool IsSetLine(const stl::TextLine& line)
{
    return line.instrClass == ClsSet;
}

// In S7 mode a layout line answers true both here and in IsLayoutLine, so the order of the two
// questions matters to a caller that treats them differently.
bool IsPlaceholderLine(const stl::TextLine& line)
{
    return line.instrClass == ClsPlaceholder || (s7Mode() && line.instrClass == ClsLayout);
}

bool IsLayoutLine(const stl::TextLine& line)
{
    return line.instrClass == ClsLayout;
}

// Subtracting 1 also catches the plus-1 variants. For class 0 the unsigned value wraps to
// 0xFFFFFFFF, which is no timer.
bool IsTimerLine(const stl::TextLine& line)
{
    const uint32_t c = line.instrClass;
    return isTimerClass(c) || isTimerClass(c - 1);
}

bool IsCounterLine(const stl::TextLine& line)
{
    const uint32_t c = line.instrClass;
    return c == ClsCountUp || c == ClsCountDown || c == ClsCountUp + 1 || c == ClsCountDown + 1;
}

// Includes the classes of KwSetRlo and KwClearRlo, although their codes 144 and 145 belong to
// IsStatementBoxCode and not to IsCompareCode.
bool IsCompareLine(const stl::TextLine& line)
{
    return isCompareClass(line.instrClass) || line.instrClass == 0x40000206 || line.instrClass == 0x40000207;
}

bool IsBlockCallLine(const stl::TextLine& line)
{
    const uint32_t c = line.instrClass;
    return c == ClsCallFb || c == ClsCallFbIf || c == ClsCallFx || c == ClsCallFxIf;
}

bool IsUnconditionalCallLine(const stl::TextLine& line)
{
    return line.instrClass == ClsCallFb || line.instrClass == ClsCallFx;
}

bool IsFxCallLine(const stl::TextLine& line)
{
    return line.instrClass == ClsCallFx || line.instrClass == ClsCallFxIf;
}

// Only the bare class counts; the unconditional and conditional block ends, plus 1 and plus 2, are
// simple boxes.
bool IsBlockEndLine(const stl::TextLine& line)
{
    return line.instrClass == ClsBlockEnd;
}

bool IsSimpleBoxLine(const stl::TextLine& line)
{
    const uint32_t c = line.instrClass;
    return inRange(c, 0x20000001, 0x20000006) || inRange(c, 0x40000001, 0x40000113)
        || inRange(c, 0x40000200, 0x40000205) || inRange(c, 2049, 2051) || inRange(c, 4097, 4099);
}

// Matches the codes of IsStatementBoxCode. 0x20000002 is left out on purpose of the ranges: the
// conditional block end has code 94, a coil form.
bool IsStatementBoxClass(uint32_t c)
{
    return inRange(c, 2049, 2051) || inRange(c, 4097, 4099) || c == 0x20000001 || inRange(c, 0x20000003, 0x20000006)
        || inRange(c, 0x40000200, 0x40000207);
}

bool IsUnshowableLine(const stl::TextLine& line)
{
    return line.instrClass == ClsUnshowable;
}

bool IsLoadTransferLine(const stl::TextLine& line)
{
    return inRange(line.instrClass, 0x80000000, 0x80000002);
}

bool IsBoxMarked(const stl::TextLine& line)
{
    // The function block marking of branches also marks a timer or counter
    // that a branch follows ('Z'); it still stands as its box.
    return line.graphicMark == 'K' || (line.graphicMark == 'Z' && (IsTimerLine(line) || IsCounterLine(line)));
}

bool IsJumpLabelOperand(const stl::TextLine& line)
{
    return OperandText(line).substr(0, 1) == "=";
}

// A load or transfer has an element only when marked 'K'. ElementCodeOfClass gives it 14 whatever
// the mark, so a code other than 0 does not replace this test.
bool HasGraphicElement(const stl::TextLine& line)
{
    if (IsLayoutLine(line))
        return false;
    if (GetLogicFamily(line.instrClass) != 0 || IsTimerLine(line) || IsCounterLine(line) || IsCompareLine(line)
        || IsCoilLine(line) || IsBlockCallLine(line) || IsSimpleBoxLine(line))
        return true;
    return IsLoadTransferLine(line) && IsBoxMarked(line);
}

// A label operand decides first, whatever the class. Otherwise, of the classes the tables assign,
// only 0 gets through. This is not the opposite of HasGraphicElement: a closing bracket gets false
// from both.
bool IsPlainStatement(const stl::TextLine& line)
{
    if (IsJumpLabelOperand(line))
        return true;
    if (GetLogicFamily(line.instrClass) != 0 || IsBracketCloseLine(line) || IsTimerLine(line) || IsCounterLine(line)
        || IsCompareLine(line) || IsCoilLine(line) || IsBlockCallLine(line))
        return false;
    return !(IsUnshowableLine(line) || IsLoadTransferLine(line) || IsPlaceholderLine(line) || IsLayoutLine(line)
        || IsBlockEndLine(line) || IsSimpleBoxLine(line));
}

// Uses the family numbers of GetLogicFamily, but the XOR codes 5 and 6 give 0.
int GetContactFamily(int code)
{
    if (code == 1 || code == 3)
        return 16;
    if (code == 2 || code == 4)
        return 8;
    return 0;
}

bool IsNegatingLogicCode(int code)
{
    return code == 3 || code == 4;
}

bool IsCoilCode(int code)
{
    return code >= 10 && code <= 12;
}

bool IsMidlineCode(int code)
{
    return code == 77;
}

bool IsFlipFlopCode(int code)
{
    return code == 58 || code == 59;
}

bool IsTimerCode(int code)
{
    return (code >= 20 && code <= 24) || (code >= 150 && code <= 154);
}

bool IsCounterCode(int code)
{
    return code == 35 || code == 36 || code == 155 || code == 156;
}

bool IsTimerCounterVariant(int code)
{
    return code >= 150 && code <= 156;
}

bool IsCompareCode(int code)
{
    return code >= 40 && code <= 57;
}

bool IsBlockCallCode(int code)
{
    return code >= 60 && code <= 63;
}

bool IsUnconditionalCallCode(int code)
{
    return code == 60 || code == 61;
}

bool IsConditionalCallCode(int code)
{
    return code == 62 || code == 63;
}

bool IsArithmeticCode(int code)
{
    return code >= 127 && code <= 139;
}

// Code 14 is the load or transfer box; the range 106 to 126 joins several separately mapped groups
// of classes.
bool IsWordOpCode(int code)
{
    return code == 14 || (code >= 106 && code <= 126);
}

bool IsStatementBoxCode(int code)
{
    return (code >= 65 && code <= 70) || (code >= 90 && code <= 93) || code == 95 || (code >= 100 && code <= 105)
        || code == 144 || code == 145;
}

// Of these codes ElementCodeOfClass returns only 94, the conditional block end.
bool IsCoilFormCode(int code)
{
    return code == 13 || (code >= 25 && code <= 30) || code == 37 || code == 38 || code == 72 || code == 94
        || (code >= 140 && code <= 143);
}

// Conditional calls (62, 63) are missing here, as are the conditional block end and the timers and
// counters.
bool IsBoxWithoutLogicInput(int code)
{
    return IsCompareCode(code) || IsUnconditionalCallCode(code) || IsStatementBoxCode(code) || IsArithmeticCode(code)
        || IsWordOpCode(code);
}

// Only the low byte counts, and only whether it is 8: 8 and 0x108 agree, 3 and 5 agree, 8 and 5 do
// not.
bool IsSamePinDirection(int a, int b)
{
    return ((a & 0xFF) == 8) == ((b & 0xFF) == 8);
}

} // namespace tarlon::graphic
