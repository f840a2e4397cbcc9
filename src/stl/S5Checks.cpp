/*
 * Checks a field or line that was edited in an S5 block and, when it is accepted, writes the
 * result back as text, code bytes and flags. S5LineCheck picks the check by a code number. A
 * statement with an operand marker is read as a jump to a label, then as the use of a declared
 * parameter, and then as a plain statement; the first two work on a copy that replaces the line
 * only on success. A positive result accepts, zero or less refuses, and a negative result can
 * carry the column to go to. Status texts appear only while the engine's lineCheckMessages is on.
 */
#include "stl/S5Checks.h"

#include "stl/ConstantFormats.h"
#include "stl/DocLines.h"
#include "stl/Engine.h"
#include "stl/InstrTable.h"
#include "stl/LineAssembly.h"
#include "stl/LineTypes.h"
#include "stl/ListingTexts.h"
#include "stl/Messages.h"
#include "stl/S5DataLines.h"
#include "stl/S7Messages.h"
#include "stl/Symbols.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <vector>

namespace tarlon::stl {

namespace {

// Operand columns that testAssemble keeps when symbol and absolute operand are shown together.
constexpr int kShift = 11;

const std::string& text(uint32_t id)
{
    return engine().texts.text(id);
}

// Code that tries one reading after another turns lineCheckMessages off, so that a refused try
// leaves no text in the status bar.
void statusMessage(uint32_t id)
{
    if (engine().lineCheckMessages)
        engine().ui().setStatusText(engine().languageText(id));
}

bool isFbCodeLine(int t)
{
    return t == 9 || (t >= 12 && t <= 14);
}

bool isS7StatementLine(int t)
{
    return t == LtS7Statement || t == LtS7DeclOperand;
}

// Relies on the declaration line types having consecutive numbers, with LtFbParamEA first and
// LtFbParamBTZ last.
bool isDeclLine(int t)
{
    return t >= LtFbParamEA && t <= LtFbParamBTZ;
}

// An empty text gives 0, and CheckFbParamKind skips that value, so a missing keyword never matches
// a blank field.
char firstOf(uint32_t id)
{
    const std::string& t = text(id);
    return t.empty() ? '\0' : char(std::toupper(uint8_t(t[0])));
}

void upperColumns(TextLine& line, int col, int n)
{
    // The cast to uint8_t is needed because toupper is undefined for negative values, which a
    // signed char gives for characters above 127.
    for (int c = col; c < col + n && c < kLineWidth; ++c)
        line.text[c] = char(std::toupper(uint8_t(line.text[c])));
}

int typeColumn(int lineType)
{
    return FieldStart(lineType, 6);
}

// Callers may have no list at hand; an empty one then stands in for it.
void reformat(LineList* list, TextLine& line)
{
    LineList none;
    FormatLine(list ? *list : none, line, MakeFormatContext(nullptr, BlockKey {}));
}

// FormalOperandOpTable: first code byte -> the (kind, type) pairs that may
// stand behind the operation.
struct FormalOperandRow
{
    std::vector<uint8_t> codes;
    std::vector<unsigned> pairs;
};

// The kind goes into the high byte and the type into the low one, so pair(8, 0x80) is 0x880.
// IsParamKindCompatible takes the two apart again.
constexpr unsigned pair(unsigned kind, unsigned type)
{
    return kind << 8 | type;
}

const std::vector<FormalOperandRow>& formalOperandTable()
{
    // For kind 4 the type is not compared as it stands: 0x01 asks for the two-word type 0x08, and
    // 0 for any other type. Code 0x3F lists both and so takes every data type, while 0x56 takes
    // only the two-word one.
    static const std::vector<FormalOperandRow> rows = {
        { { 0x07, 0x27, 0x0F, 0x2F }, { pair(8, 0x80), pair(2, 0x80), pair(5, 0), pair(6, 0) } },
        { { 0x17, 0x37, 0x1F }, { pair(8, 0x80), pair(2, 0x80) } },
        { { 0x36, 0x26 }, { pair(5, 0) } },
        { { 0x1E, 0x2E, 0x16, 0x3E, 0x06, 0x0E }, { pair(5, 0), pair(6, 0) } },
        { { 0x46 },
            { pair(8, 0x40), pair(8, 0x20), pair(8, 0x10), pair(2, 0x40), pair(2, 0x20), pair(2, 0x10), pair(5, 0),
                pair(6, 0) } },
        { { 0x3F },
            { pair(8, 0x80), pair(8, 0x40), pair(8, 0x20), pair(8, 0x10), pair(2, 0x80), pair(2, 0x40),
                pair(2, 0x20), pair(2, 0x10), pair(4, 0), pair(4, 0x01), pair(7, 0), pair(5, 0), pair(6, 0) } },
        { { 0x66 }, { pair(8, 0x40), pair(8, 0x20), pair(8, 0x10), pair(2, 0x40), pair(2, 0x20), pair(2, 0x10) } },
        { { 0x76 }, { pair(7, 0) } },
        { { 0x7E },
            { pair(8, 0x80), pair(8, 0x40), pair(8, 0x20), pair(2, 0x80), pair(2, 0x40), pair(2, 0x20), pair(7, 0),
                pair(5, 0), pair(6, 0) } },
        { { 0x56 }, { pair(4, 0x01) } },
    };
    return rows;
}

bool formalOperandAllowed(uint8_t code, unsigned have)
{
    // Each code stands in one row only, so the first row that has it decides. A code without a row
    // refuses the parameter.
    for (const FormalOperandRow& row : formalOperandTable()) {
        if (std::find(row.codes.begin(), row.codes.end(), code) == row.codes.end())
            continue;
        for (unsigned want : row.pairs)
            if (IsParamKindCompatible(have, want))
                return true;
        return false;
    }
    return false;
}

// ResolveJumpLabelOperand: the marker and the label in the operand become
// a jump with a placeholder displacement; the line becomes a jump line.
int resolveJumpLabel(TextLine& line, int marker, const std::string& label)
{
    const bool s7 = engine().settings.s7Mode;
    // All the work is done on a copy, so the caller can go on with the untouched line when this is
    // no jump.
    TextLine copy = line;
    const int oldOperandCol = GetOperandCol(copy.lineType);
    BlankColumns(copy, marker, std::min(marker + 25, kLineWidth));
    // The assembler needs a number to recognise a jump, and the address of the label is not looked
    // up here; the zero displacement only holds its place.
    PutText(copy, marker, "+000");
    const int r = AssembleLine(copy, nullptr);
    if (r < 1)
        return r;
    FormatStatementText(copy);
    // Zero means that the statement is not a jump, or that the line may not hold one, and
    // CheckJumpLabelStatement then tries the operand as a parameter.
    if (!((copy.stmtFlags & StmtJump) && (isFbCodeLine(line.lineType) || s7)))
        return 0;
    copy.lineType = LtFbJump;
    BlankColumns(copy, GetOperandCol(LtFbJump), GetStatementEndCol(LtFbJump));
    PutText(copy, oldOperandCol, "=");
    PutTextN(copy, GetOperandCol(LtFbJump) + 1, label, 4);
    line = copy;
    return r;
}

// ResolveParameterOperand (S5): the parameter's name becomes its formal
// operand "X" and word index, and the statement is checked with it.
int resolveParameter(const FormatContext& context, LineList& list, TextLine& line, int marker, const std::string& name)
{
    TextLine* decl = nullptr;
    // The index counts words from 1, not declarations, because the two-word type takes two. Zero
    // is returned for an unknown name, so that the caller goes on with the plain check.
    const int index = FindDeclarationByName(list, name, &decl);
    if (index < 0 || !decl || isS7StatementLine(line.lineType))
        return 0;
    TextLine copy = line;
    // Five columns are the marker and the four characters of the name. They make room for the
    // formal operand: index 3 becomes X03.
    BlankColumns(copy, marker, std::min(marker + 5, kLineWidth));
    char number[8];
    std::snprintf(number, sizeof number, "X%02u", unsigned(index) % 100);
    PutText(copy, marker, number);
    bool saved = engine().lineCheckMessages;
    // A refusal by the inner check would speak of the X operand, which the user did not type. The
    // switch is restored before MsgParamUse is given in its place.
    engine().lineCheckMessages = false;
    const int r = CheckStatementLine(context, &list, copy);
    engine().lineCheckMessages = saved;
    if (r < 1) {
        statusMessage(MsgParamUse);
        return r;
    }
    // The statement assembles with any formal operand, so only now is its first code byte compared
    // with the declared kind and type. Code 0x76, for example, takes a parameter of kind 7 and
    // nothing else.
    if (!formalOperandAllowed(copy.code[0], pair(decl->kind, decl->paramType))) {
        statusMessage(MsgParamUse);
        return -marker;
    }
    FormatStatementText(copy);
    FormatParamReference(list, copy);
    line = copy;
    return 1;
}

// The test assembly of a call parameter's operand behind a mnemonic.
bool testAssemble(TextLine& line, const std::string& mnemonic, int symbolWidth, std::vector<uint8_t>& code)
{
    // Puts the mnemonic in front of the operand as if it were a statement line, padded to the
    // width of the operation field, and lets the assembler judge it. The code that comes out tells
    // the callers which operand was typed.
    const int t = line.lineType;
    const int opCol = GetOpCol(t);
    const int operandCol = GetOperandCol(t);
    const int endCol = GetStatementEndCol(t);
    std::string operand(LineText(line, operandCol, endCol - operandCol));
    // With both forms on display, the field has further text behind the first symbolWidth columns,
    // which must not reach the assembler.
    if (engine().settings.symbolAndAbsolute() && int(operand.size()) > symbolWidth)
        std::fill(operand.begin() + symbolWidth, operand.end(), ' ');
    std::string test = mnemonic.substr(0, size_t(std::max(0, operandCol - opCol)));
    test.resize(size_t(std::max(0, operandCol - opCol)), ' ');
    test += operand;
    if (!test.empty())
        test.pop_back();
    uint16_t flags = 0;
    uint32_t cls = 0;
    code.clear();
    // The value -1 is the assembler's acceptance here. At least one word of code is demanded,
    // because the callers read the first byte without a test of their own.
    return Assemble(test, code, flags, cls) == -1 && code.size() >= 2;
}

void takeCode(TextLine& line, const std::vector<uint8_t>& code)
{
    // The old bytes are cleared first, so that a shorter code leaves nothing of the previous one
    // behind. The length is in words: four bytes give 2.
    std::memset(line.code, 0, sizeof line.code);
    std::copy_n(code.begin(), std::min(code.size(), sizeof line.code), line.code);
    line.codeLength = uint8_t(code.size() / 2);
}

int refuseParam(const TextLine& line)
{
    statusMessage(MsgCallParamOperand);
    return -GetOperandCol(line.lineType);
}

int checkOperandParam(TextLine& line)
{
    struct Row
    {
        uint8_t type;
        uint32_t mnemonic;
        std::vector<uint8_t> codes;
    };
    // The three rows use the same mnemonic, so the assembler takes operands of any of these
    // widths. Only the first code byte shows whether the operand has the width that was declared,
    // which is why each type has its own list.
    static const Row rows[] = {
        { 0x40, TxtTestWord, { 0x4A, 0x0A, 0x2A, 0x22, 0x72, 0x5F } },
        { 0x20, TxtTestWord, { 0x52, 0x12, 0x32, 0x7A, 0x57 } },
        { 0x10, TxtTestWord, { 0x5A, 0x1A, 0x3A } },
    };
    std::vector<uint8_t> code;
    if (line.paramType == 0x80) {
        if (!testAssemble(line, text(TxtTestBit), kShift, code))
            return refuseParam(line);
        // A bit operand is known by its first code byte, which must lie in 0xC0 to 0xC7 or in 0x80
        // to 0x87; any other operand that assembles is refused.
        const uint8_t c = code[0];
        if (!((c >= 0xC0 && c <= 0xC7) || (c >= 0x80 && c <= 0x87)))
            return refuseParam(line);
        takeCode(line, code);
        return 1;
    }
    for (const Row& row : rows) {
        if (row.type != line.paramType)
            continue;
        if (!testAssemble(line, text(row.mnemonic), kShift, code)
            || std::find(row.codes.begin(), row.codes.end(), code[0]) == row.codes.end())
            return refuseParam(line);
        takeCode(line, code);
        return 1;
    }
    return refuseParam(line);
}

int checkTimerCounterParam(TextLine& line)
{
    std::vector<uint8_t> code;
    // Kinds 5 and 6 are tested with the same mnemonic, and the code byte separates them: 0x02 for
    // kind 5 and 0x42 for kind 6, so an operand of one kind is refused for the other.
    const uint8_t wanted = line.kind == 5 ? 0x02 : 0x42;
    if (!testAssemble(line, text(TxtTestWord), kShift, code) || code[0] != wanted)
        return refuseParam(line);
    takeCode(line, code);
    return 1;
}

int checkBlockParam(TextLine& line)
{
    std::vector<uint8_t> code;
    // The second mnemonic is tried only if the first does not assemble. Either is enough, as the
    // code byte is not looked at.
    if (!testAssemble(line, text(TxtTestCallA), 13, code) && !testAssemble(line, text(TxtTestCallB), 13, code))
        return refuseParam(line);
    takeCode(line, code);
    return 1;
}

int checkDataParam(TextLine& line)
{
    const int t = line.lineType;
    const int from = GetOperandCol(t) + 2;
    const int endCol = GetStatementEndCol(t);
    const std::string value(LineText(line, from, endCol - from));
    uint16_t word = 0;
    uint16_t low = 0;
    bool ok = false;
    int words = 1;
    switch (line.paramType) {
    case 1: ok = ParseKZ(value, word, value.size()); break;
    case 2: ok = ParseKT(value, word); break;
    case 4: ok = ParseKF(value, word, value.size()); break;
    // The only two-word type: the value is split into word, which is stored first, and low, which
    // follows it in bytes 2 and 3.
    case 8:
        ok = ParseKG(value, low, word, value.size(), false);
        words = 2;
        break;
    case 16: {
        std::string chars;
        uint8_t n = 0;
        ParseKC(value, false, chars, n, value.size());
        // Exactly two characters are needed, so a single one is filled up with a blank: A gives
        // 0x4120. This type is never refused.
        chars.resize(2, ' ');
        word = uint16_t((uint8_t(chars[0]) << 8) | uint8_t(chars[1]));
        ok = true;
        break;
    }
    case 32: ok = ParseKY(value, word); break;
    case 64: ok = ParseHex(value, word, value.size()); break;
    case 128: ok = ParseKM(value, word, value.size()); break;
    default: break;
    }
    if (!ok)
        return refuseParam(line);
    std::memset(line.code, 0, sizeof line.code);
    // The high byte comes first, whatever the byte order of the host: 0x1234 is stored as 0x12,
    // 0x34.
    line.code[0] = uint8_t(word >> 8);
    line.code[1] = uint8_t(word);
    if (words == 2) {
        line.code[2] = uint8_t(low >> 8);
        line.code[3] = uint8_t(low);
    }
    line.codeLength = uint8_t(words);
    return 1;
}

int checkParamByKind(TextLine& line)
{
    switch (line.kind) {
    case 2: case 8: return checkOperandParam(line);
    case 4: return checkDataParam(line);
    case 5: case 6: return checkTimerCounterParam(line);
    case 7: return checkBlockParam(line);
    // Zero stands for a kind that has no operand check; the caller does not take it as accepted.
    default: return 0;
    }
}

// ResolveParamSymbol: a typed symbol in the actual operand replaced by its
// absolute operand before the check.
int resolveParamSymbol(TextLine& line, BlockSource* document)
{
    EngineContext& e = engine();
    TextLine copy = line;
    std::string name;
    const int column = FindSymbolInLine(copy, name);
    // Zero leaves the decision to the check of the text as typed, in CheckCallParamLine. It is
    // returned when there is no symbol, when the symbol is unknown and for kind 3; any other
    // result is final.
    if (column < 0)
        return 0;
    const SymbolEntry* symbol = SearchSymLstSym(document, name);
    if (!symbol) {
        statusMessage(MsgSymbolUnknown);
        e.symbolResolveResult = SymbolUnknown;
        return 0;
    }
    // The field is blanked up to the end of the statement before the operand is written, or the
    // rest of a longer symbol would be assembled with it.
    BlankColumns(copy, column, GetStatementEndCol(copy.lineType));
    PutTextN(copy, column, std::string_view(symbol->operand, symbols::kOperandWidth), int(symbols::kOperandWidth));
    if (copy.kind == 3)
        return 0;
    const int r = checkParamByKind(copy);
    if (r < 1) {
        statusMessage(MsgSymbolDoesNotFit);
        e.symbolResolveResult = SymbolDoesNotFit;
        return r;
    }
    FormatCallParamLine(copy, document);
    line = copy;
    e.symbolResolveResult = SymbolResolved;
    return 1;
}

} // namespace

bool IsEditorChar(int c)
{
    // Printable ASCII, and 167, the section sign in Latin-1. Callers convert to uint8_t first, as
    // a signed char would hold that sign as -89.
    return (c >= 32 && c <= 126) || c == 167;
}

int ParamWords(int kind, int type)
{
    // Zero for a type that is not known for its kind. FindDeclarationByName adds this value for
    // each declaration it passes, so a wrong width here shifts the index of every parameter behind
    // it.
    switch (kind) {
    case 2: case 8: return (type == 0x10 || type == 0x20 || type == 0x40 || type == 0x80) ? 1 : 0;
    case 4:
        if (type == 0x08)
            return 2;
        return (type == 0x01 || type == 0x02 || type == 0x04 || type == 0x10 || type == 0x20 || type == 0x40
                   || type == 0x80)
            ? 1
            : 0;
    case 5: case 6: case 7: return 1;
    default: return 0;
    }
}

int CheckNameField(TextLine& line)
{
    const int col = GetOpCol(line.lineType);
    const std::string_view name = LineText(line, col, 8);
    // The first column must be filled, so a name cannot start with a blank; blanks behind it are
    // accepted and count as valid characters.
    if (name.empty() || std::isspace(uint8_t(name[0])))
        return -col;
    upperColumns(line, col, 8);
    for (char c : LineText(line, col, 8))
        if (!IsEditorChar(uint8_t(c)))
            return -col;
    return 1;
}

int CheckFbParamName(LineList* list, TextLine& line, const TextLine* stored)
{
    const int col = GetParamNameCol(line.lineType);
    const std::string name(LineText(line, col, 4));
    // A blank name is let through only while the declaration has no kind yet, that is, while the
    // line is still empty.
    bool ok = !(name.empty() || (std::isspace(uint8_t(name[0])) && line.kind != 0));
    for (char c : name)
        ok = ok && IsEditorChar(uint8_t(c));
    if (ok && list && stored) {
        std::string upper = name;
        for (char& c : upper)
            c = char(std::toupper(uint8_t(c)));
        TextLine* found = nullptr;
        // The line being edited is in the list too and would be found under its own name, so a hit
        // on the stored line is no duplicate. Without a list or a stored line, the name is not
        // compared with others.
        if (FindDeclarationByName(*list, upper, &found) >= 0 && found && found != stored)
            ok = false;
    }
    if (!ok) {
        statusMessage(MsgParamUse);
        return -col;
    }
    upperColumns(line, col, 4);
    return 1;
}

int CheckFbParamType(LineList* list, TextLine& line)
{
    const int col = typeColumn(line.lineType);
    // The remaining kinds have no type, so there is nothing to refuse.
    if (line.kind != 2 && line.kind != 8 && line.kind != 4)
        return 1;
    upperColumns(line, col, 2);
    static constexpr uint8_t kEa[] = { 0x80, 0x40, 0x20, 0x10 };
    static constexpr uint8_t kData[] = { 0x80, 0x40, 0x20, 0x10, 0x04, 0x02, 0x01, 0x08 };
    const bool data = line.kind == 4;
    const uint32_t first = data ? TxtDTypeKM : TxtTypeBI;
    const int count = data ? 8 : 4;
    for (int i = 0; i < count; ++i) {
        // The texts and the value tables run in parallel: entry i of kData or kEa belongs to text
        // first + i. For data, i = 0 is TxtDTypeKM with 0x80. A new type has to be added at the
        // same place in both, and the count raised.
        const std::string& keyword = text(first + uint32_t(i));
        std::string trimmed = keyword;
        // Trailing blanks are cut so that a short keyword matches whatever stands behind it. A
        // text that is empty after that is passed over, as it would match every line.
        while (!trimmed.empty() && trimmed.back() == ' ')
            trimmed.pop_back();
        if (!trimmed.empty() && LineText(line, col, int(trimmed.size())) == trimmed) {
            line.paramType = data ? kData[i] : kEa[i];
            reformat(list, line);
            return 1;
        }
    }
    return -col;
}

int CheckFbParamKind(LineList* list, TextLine& line)
{
    const int t = line.lineType;
    if (t == LtFbParamEA || t == LtFbParamD)
        upperColumns(line, typeColumn(t), 2);
    const int col = FieldStart(t, 4);
    const char c = char(std::toupper(uint8_t(line.text[col])));
    struct Kind
    {
        uint32_t id;
        uint8_t kind;
        int lineType;
    };
    static constexpr Kind kKinds[] = {
        { TxtKindE, 2, LtFbParamEA }, { TxtKindA, 8, LtFbParamEA }, { TxtKindD, 4, LtFbParamD },
        { TxtKindB, 7, LtFbParamBTZ }, { TxtKindT, 5, LtFbParamBTZ }, { TxtKindZ, 6, LtFbParamBTZ },
    };
    for (const Kind& k : kKinds) {
        if (c == '\0' || c != firstOf(k.id))
            continue;
        const int oldType = line.lineType;
        // Kind and line type are set before the type check below, which reads both: the kind
        // selects the keywords and the line type gives the column.
        line.kind = k.kind;
        line.lineType = k.lineType;
        if (k.lineType == LtFbParamBTZ) {
            line.paramType = 0;
        } else {
            // The type letters stand at the type column of the old layout.
            if (oldType != k.lineType && oldType != LtFbParamBTZ) {
                const std::string typed(LineText(line, typeColumn(oldType), 2));
                BlankColumns(line, typeColumn(oldType), typeColumn(oldType) + 2);
                PutText(line, typeColumn(k.lineType), typed);
            }
            // Type letters that do not fit the new kind are no reason to refuse it; a default
            // takes their place, 0x40 for kind 4 and 0x80 for the others. A line changed from a BI
            // type to data, for instance, gets 0x40.
            if (CheckFbParamType(list, line) < 1)
                line.paramType = k.kind == 4 ? 0x40 : 0x80;
        }
        line.flags &= uint8_t(~LineFirstFlag);
        reformat(list, line);
        return 1;
    }
    // No kind letter matched. That is refused only on a line that already has a kind; an empty
    // declaration may stay empty.
    return line.kind != 0 ? -col : 1;
}

bool IsParamKindLetter(int character)
{
    // The limit keeps toupper within its defined range, since key codes can lie outside a single
    // byte.
    if (character <= 0 || character > 255)
        return false;
    return text(TxtKindLetters).find(char(std::toupper(character))) != std::string::npos;
}

bool IsParamTypeLetterAllowed(const TextLine& line, int character)
{
    if (character <= 0 || character > 255)
        return false;
    const char c = char(std::toupper(character));
    if (line.kind == 2 || line.kind == 8)
        return text(TxtTypeLetters1).find(c) != std::string::npos;
    if (line.kind == 4)
        return text(TxtTypeLetters2).find(c) != std::string::npos;
    return false;
}

int CheckFbOnlyStatement(TextLine& line)
{
    if (!(line.stmtFlags & StmtFbOnly))
        return 1;
    const int opCol = GetOpCol(line.lineType);
    // A jump in a function block needs a label, and one with a label that could be resolved has
    // already left through resolveJumpLabel. The negative operation column is also what
    // CheckJumpLabelStatement tests for to point at the marker instead.
    if (isFbCodeLine(line.lineType))
        return (line.stmtFlags & StmtJump) ? -opCol : 1;
    statusMessage(MsgFbOnlyStatement);
    return -opCol;
}

int CheckStatementLine(const FormatContext& context, LineList* list, TextLine& line)
{
    EngineContext& e = engine();
    int symbolResult = 0;
    bool resolved = false;
    if (e.settings.symbolicDisplay) {
        symbolResult = ResolveLineSymbol(context, line);
        if (symbolResult > 0)
            return symbolResult;
        // Positive results have returned, so this is true only after a refusal by the symbol
        // check. The line is still assembled as typed, and only if that fails too does the result
        // of the symbol check go back to the caller.
        resolved = symbolResult != 0;
    }
    const int r = AssembleLine(line, context.document);
    if (r < 1) {
        if (e.lineCheckMessages && !resolved) {
            if (!e.asmErrorText.empty())
                e.ui().setStatusText(e.asmErrorText);
            return r;
        }
        return resolved ? symbolResult : r;
    }
    const int fbOnly = CheckFbOnlyStatement(line);
    if (fbOnly < 1)
        return fbOnly;
    (void)list;
    FormatStatementLine(line, context.document);
    return 1;
}

int FindOperandMarker(const TextLine& line, std::string& name)
{
    const bool s7 = engine().settings.s7Mode;
    // S7 marks local names with #, S5 marks formal operands and labels with =.
    const char marker = s7 ? '#' : '=';
    const int t = line.lineType;
    const int from = GetOpCol(t);
    const int to = GetStatementEndCol(t);
    int at = -1;
    for (int c = from; c < to && c < kLineWidth; ++c)
        if (line.text[c] == marker) {
            at = c;
            break;
        }
    if (at < 0)
        return -1;
    bool onlyBlanks = true;
    for (int c = from; c < at; ++c)
        onlyBlanks = onlyBlanks && line.text[c] == ' ';
    // A marker with only blanks before it can be the assignment operation itself, so the next one
    // is looked for. In = =ABC the second marker counts and the name is ABC with a blank; if there
    // is no second one, the first stays.
    if (onlyBlanks) {
        for (int c = at + 1; c < to && c < kLineWidth; ++c)
            if (line.text[c] == marker) {
                at = c;
                break;
            }
    }
    const int width = isS7StatementLine(t) ? 24 : 4;
    name.assign(LineText(line, at + 1, width));
    if (isS7StatementLine(t)) {
        const size_t bracket = name.rfind(']');
        if (bracket != std::string::npos)
            name[bracket] = ' ';
    } else if (!s7) {
        for (char& c : name)
            c = char(std::toupper(uint8_t(c)));
    }
    // Filled to the full width, because label and declaration names are compared as fixed fields.
    name.resize(size_t(width), ' ');
    return at;
}

int FindDeclarationByName(LineList& list, std::string_view name, TextLine** found)
{
    if (found)
        *found = nullptr;
    if (list.empty())
        return -1;
    const int first = list.front().lineType;
    // Decided by the head line of the list, not by the engine's mode. It sets how many lines are
    // skipped at the top, two for S5 and one for S7, and where the count starts.
    const bool s7 = first == LtS7HeadObDb || first == LtS7HeadFb;
    int counter = s7 ? 0 : 1;
    auto it = list.begin();
    std::advance(it, std::min<size_t>(s7 ? 1 : 2, list.size()));
    for (; it != list.end(); ++it) {
        const int t = it->lineType;
        if (t == LtS7DeclObDb || t == LtS7DeclFb) {
            const size_t n = std::min<size_t>(name.size(), 24);
            if (LineText(*it, GetParamNameCol(t), int(n)) == name.substr(0, n)) {
                if (found)
                    *found = &*it;
                // S7 declarations answer with their address, the S5 ones below with a word index.
                // Since zero can be a valid answer, not found is -1.
                return it->address;
            }
            ++counter;
            continue;
        }
        if (!isDeclLine(t) && !(s7 && (t == LtS7Statement || t == LtS7DeclOperand)))
            return -1;
        std::string padded(name.substr(0, std::min<size_t>(name.size(), 4)));
        padded.resize(4, ' ');
        if (LineText(*it, GetParamNameCol(t), 4) == padded) {
            if (found)
                *found = &*it;
            return counter;
        }
        // The index moves on by the width of the parameter. With widths of 1, 2 and 1 words the
        // three parameters have the indexes 1, 2 and 4.
        if (t != LtS7Statement && t != LtS7DeclOperand)
            counter += ParamWords(it->kind, it->paramType);
    }
    return -1;
}

unsigned FindJumpLabelLine(LineList& list, const TextLine& line, TextLine** found, std::string_view label,
    const TextLine* excluded, bool skipExcluded)
{
    const bool s7 = engine().settings.s7Mode;
    if (found)
        *found = nullptr;
    for (TextLine& l : list) {
        // An S5 label is valid only in its own network, so other networks are passed over. The
        // loop can stop at the first higher number because the networks stand in ascending order;
        // S7 searches the whole list.
        if (!s7 && l.network < line.network)
            continue;
        if (!s7 && l.network > line.network)
            break;
        if (skipExcluded && &l == excluded)
            continue;
        if (l.label[0] != 0 && std::string_view(l.label, 4) == label) {
            if (found)
                *found = &l;
            // The address may itself be 0, the same value as for no match, so a caller that needs
            // to know whether there was one has to look at found.
            return l.address;
        }
    }
    return 0;
}

int CheckJumpLabel(LineList& list, TextLine& line, const TextLine* stored)
{
    EngineContext& e = engine();
    const int col = GetLabelCol(line.lineType);
    std::string label(LineText(line, col, 4));
    label.resize(4, ' ');
    // Blanking the field removes the label, together with its duplicate mark.
    if (label == "    ") {
        std::memset(line.label, 0, sizeof line.label);
        line.reserved1 = 0;
        line.libNumber[0] = 0;
        return 1;
    }
    for (char c : label)
        if (!IsEditorChar(uint8_t(c)))
            return -1;
    if (!e.settings.s7Mode)
        for (char& c : label)
            c = char(std::toupper(uint8_t(c)));
    TextLine* other = nullptr;
    // A stored line that was marked as a duplicate is left out of the search, so that the other
    // line with the label is found and not this one. If none is left, the mark is cleared below.
    const bool skip = stored && stored->libNumber[0] != 0;
    FindJumpLabelLine(list, line, &other, label, stored, skip);
    if (other && other != stored) {
        // A duplicate is either refused with an error, leaving the stored label as it was, or
        // accepted and marked in libNumber, depending on the engine's switch.
        if (!e.allowDuplicateLabels) {
            e.ui().reportError(MsgDuplicateLabel, label);
            return 0;
        }
        line.libNumber[0] = 1;
    } else {
        line.libNumber[0] = 0;
    }
    std::memcpy(line.label, label.data(), 4);
    line.reserved1 = 0;
    PutText(line, col, label);
    return 1;
}

int CheckJumpLabelStatement(const FormatContext& context, LineList& list, TextLine& line)
{
    EngineContext& e = engine();
    std::string name;
    const int marker = FindOperandMarker(line, name);
    if (marker >= 0) {
        // Messages are off for both tries, because a refusal here only means that the next reading
        // gets its turn. The plain check behind this block reports as usual.
        ScopedSwitch quiet(e.lineCheckMessages, false);
        const int jump = resolveJumpLabel(line, marker, name);
        if (jump > 0)
            return jump;
        const int parameter = resolveParameter(context, list, line, marker, name);
        if (parameter > 0)
            return parameter;
    }
    const int r = CheckStatementLine(context, &list, line);
    // The plain check refused the operation as a whole, but the line has a marker, so the name
    // behind it is the likelier cause: the message and the column are changed to point there.
    if (r == -GetOpCol(line.lineType) && marker >= 0 && e.lineCheckMessages) {
        statusMessage(MsgParamUse);
        return -marker;
    }
    return r;
}

int CheckCallParamLine(TextLine& line, BlockSource* document)
{
    const EngineSettings& s = engine().settings;
    // The symbol is looked up only when it is shown alone. With the absolute operand also on
    // display, the operand field is checked directly.
    if (s.symbolicDisplay && !s.symbolAbsOperand) {
        const int r = resolveParamSymbol(line, document);
        if (r != 0)
            return r;
    }
    return checkParamByKind(line);
}

int CheckCallParamAndFormat(const FormatContext& context, TextLine& line)
{
    const int r = CheckCallParamLine(line, context.document);
    if (r > 0) {
        line.flags &= uint8_t(~LineFirstFlag);
        FormatCallParamLine(line, context.document);
    }
    return r;
}

bool IsParamKindCompatible(unsigned have, unsigned want)
{
    const unsigned haveKind = have >> 8;
    const unsigned wantKind = want >> 8;
    if (haveKind != wantKind)
        return false;
    const unsigned haveType = have & 0xFF;
    const unsigned wantType = want & 0xFF;
    if (haveKind == 2 || haveKind == 8)
        return haveType == wantType;
    // In a table entry any type other than 0 stands for the two-word type 0x08: pair(4, 0x01)
    // accepts a declared 0x08 and refuses a declared 0x01, which pair(4, 0) accepts.
    if (haveKind == 4)
        return wantType != 0 ? haveType == 0x08 : haveType != 0x08;
    return true;
}

int S5LineCheck(int code, BlockSource* document, LineList& list, TextLine& edited, TextLine& stored, int key,
    bool& handled)
{
    (void)key;
    // Stays true for a known code even if the check refuses; only the result tells that. An
    // unknown code gives false with result 1. The checks change edited, while stored serves to
    // recognise the line's own entry in the list.
    handled = true;
    const FormatContext context = MakeFormatContext(document, BlockKey {});
    switch (code) {
    case 2: case 4: case 5: case 6: return DbLineCheck(code, edited);
    case 7: return CheckNameField(edited);
    case 8: return CheckFbParamName(&list, edited, &stored);
    case 9: return CheckFbParamKind(&list, edited);
    case 10: return CheckFbParamType(&list, edited);
    case 11: return CheckJumpLabelStatement(context, list, edited);
    case 12: return CheckJumpLabel(list, edited, &stored);
    case 13: return CheckCallParamAndFormat(context, edited);
    case 14: return CheckStatementLine(context, &list, edited);
    case 15: return CheckDocLine(edited);
    case 26: return CheckSectionKeyword(edited);
    case 27: return CheckNumberedLine(list, edited, &stored);
    case 28: return CheckSectionLine(list, edited, &stored);
    default: break;
    }
    handled = false;
    return 1;
}

int S5CharacterCheck(int code, TextLine& line, int field, int character, bool& handled)
{
    (void)field;
    if (code == 22) {
        handled = true;
        return IsNoMarkChar(character) ? 1 : 0;
    }
    // The same numbers as in S5LineCheck: 9 is the kind field and 10 the type field, here tested
    // for a single typed character. For codes not treated here, DbCharacterCheck also answers
    // handled.
    if (code == 9 || code == 10) {
        handled = true;
        return (code == 9 ? IsParamKindLetter(character) : IsParamTypeLetterAllowed(line, character)) ? 1 : 0;
    }
    return DbCharacterCheck(code, line, character, handled);
}

} // namespace tarlon::stl
