/*
 * Turns the decoded fields of a listing line into its fixed-column text. FormatLineList builds one
 * context and passes each line to FormatLine, which picks a formatter by line type;
 * RefreshLineList redoes just the lines whose look follows the display settings. Statement, call
 * and parameter lines share a few building blocks: statement text, depth column, then symbol
 * column. These communicate through the line itself: the text already written, the flags
 * LineShifted and LineSymbolComment, and savedComment. Parameter references also search the
 * declaration lines of the same list for a name, so these must already carry their text.
 */
#include "stl/Formatter.h"

#include "stl/BlockSource.h"
#include "stl/ConstantFormats.h"
#include "stl/Engine.h"
#include "stl/LineTypes.h"
#include "stl/ListingTexts.h"
#include "stl/S5DataLines.h"
#include "stl/S7Blocks.h"
#include "stl/S7Calls.h"
#include "stl/Symbols.h"
#include "stl/TextScan.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace tarlon::stl {

namespace {

// Number of columns by which depth and comment move right when a symbol is shown beside the
// absolute operand. Moving, blanking and writing all use this one value, so a shifted line can be
// turned back exactly.
constexpr int kShift = 11;

const std::string& text(uint32_t id)
{
    return engine().texts.text(id);
}

void putColon(TextLine& line)
{
    PutText(line, GetColonCol(line.lineType), ":");
}

std::string hex2(uint8_t b)
{
    return formatHex(b, 2);
}

char symbolPrefix()
{
    return SymbolPrefixChar();
}

// Moves n characters inside the line text, clipped to the line.
void moveText(TextLine& line, int from, int to, int n)
{
    if (n <= 0 || from < 0 || to < 0)
        return;
    // Clipped against both ends, since either the source or the target may lie nearer to the edge
    // of the line. The two ranges usually overlap (a shift of 11 with up to 40 characters), which
    // is why memmove is used and not memcpy.
    n = std::min({ n, kLineWidth - from, kLineWidth - to });
    if (n > 0)
        std::memmove(line.text + to, line.text + from, size_t(n));
}

// The word index counts 16-bit words with the high byte first: bytes 12 34 at the start give word
// 0 = 0x1234. The index isn't checked here, so callers pass 0 or 1.
uint16_t codeWord(const TextLine& line, int word)
{
    return uint16_t((line.code[word * 2] << 8) | line.code[word * 2 + 1]);
}

// Writes a parameter declaration line: keyword, heading, kind and, for two of the line types, the
// data type. A kind or type value without a known text leaves its field blank or untouched and is
// no error.
void formatFbParamLine(TextLine& line)
{
    const int t = line.lineType;
    const int fieldStart3 = FieldStart(t, 3);
    const int fieldStart4 = FieldStart(t, 4);
    const int fieldStart5 = FieldStart(t, 5);
    const int fieldStart6 = FieldStart(t, 6);
    const int lineEnd = GetLineEndCol(t);
    // Blanking starts at a different field for each type. An LtFbParamEA line keeps what stands in
    // field 4, so with kind 0 that text remains; the other types are cleared from their kind field
    // or earlier.
    if (t == LtFbParamEA)
        BlankColumns(line, fieldStart5, lineEnd);
    else if (t == LtFbParamD)
        BlankColumns(line, fieldStart4, lineEnd);
    else
        BlankColumns(line, fieldStart3, lineEnd);
    PutTextN(line, 0, text(TxtDeclKeyword), 4);
    putColon(line);
    PutTextN(line, fieldStart3, text(TxtKindHeading), 12);
    if (t == LtFbParamEA) {
        if (line.kind != 0)
            PutTextN(line, fieldStart4, text(line.kind == 2 ? TxtKindE : TxtKindA), 2);
        if (line.paramType != 0) {
            PutTextN(line, fieldStart5, text(TxtEaTypeHeading), 10);
            uint32_t id = 0;
            // Each type is one bit of paramType, so values are compared whole. A combination such
            // as 48 matches no case and leaves the type field blank after its heading.
            switch (line.paramType) {
            case 16: id = TxtTypeD; break;
            case 32: id = TxtTypeW; break;
            case 64: id = TxtTypeBY; break;
            case 128: id = TxtTypeBI; break;
            default: break;
            }
            if (id)
                PutTextN(line, fieldStart6, text(id), 2);
        }
    } else if (t == LtFbParamD) {
        if (line.kind != 0)
            PutTextN(line, fieldStart4, text(TxtKindD), 2);
        if (line.paramType != 0) {
            PutTextN(line, fieldStart5, text(TxtDTypeHeading), 24);
            uint32_t id = 0;
            switch (line.paramType) {
            case 1: id = 20351; break;
            case 2: id = 20350; break;
            case 4: id = 20349; break;
            case 8: id = 20352; break;
            case 16: id = 20348; break;
            case 32: id = 20347; break;
            case 64: id = 20346; break;
            case 128: id = 20345; break;
            default: break;
            }
            if (id)
                PutText(line, fieldStart6, text(id));
            else
                PutText(line, fieldStart6, "   ");
        }
    } else {
        uint32_t id = 0;
        switch (line.kind) {
        case 5: id = TxtKindT; break;
        case 6: id = TxtKindZ; break;
        case 7: id = TxtKindB; break;
        default: break;
        }
        if (id)
            PutTextN(line, fieldStart4, text(id), 2);
    }
}

// The label is four characters long and need not end in a zero, hence the explicit length. A first
// character of zero means no label, and then the label column is left as it is, not blanked.
void formatJumpLabel(TextLine& line)
{
    if (line.label[0] != 0 && IsInstructionLineType(line.lineType))
        PutTextN(line, GetLabelCol(line.lineType), std::string_view(line.label, 4), 4);
}

void formatNumberedLine(LineList& list, TextLine& line, bool section)
{
    if (list.empty())
        return;
    const int t = line.lineType;
    const int f0 = FieldStart(t, 0);
    const int f1 = FieldStart(t, 1);
    BlankColumns(line, f0, f1);
    BlankColumns(line, f1, GetCommentCol(t));
    if (section) {
        PutText(line, f0, text(TxtSectionLine));
        PutText(line, f1, formatDecimal(line.network));
    } else {
        // The choice of text belongs to the whole list, not to this line: the flag is read from
        // the first line, so changing it there affects every numbered line formatted afterwards.
        // This is also why an empty list returns early.
        const bool fromZero = (list.front().flags & LineFirstFlag) != 0;
        PutText(line, f0, text(fromZero ? TxtNumberedLineFrom0 : TxtNumberedLine));
        PutText(line, f1, formatDecimal(line.address));
    }
}

} // namespace

// Copies the S7 mode once, so a context doesn't follow a later change of the setting, while many
// formatters read the engine settings directly. The document may be null: FormatSymbolColumn then
// looks up no symbols.
FormatContext MakeFormatContext(BlockSource* document, const BlockKey& key)
{
    FormatContext c;
    c.s7Mode = engine().settings.s7Mode;
    c.key = key;
    c.document = document;
    return c;
}

// A small replacement for printf whose format comes from the text table. Examples: "%5u" with 12
// gives three blanks and 12, "%-4u" with 7 gives 7 and three blanks. Blank and plus flags are
// skipped without effect, and "%d" prints the value as unsigned too.
std::string FormatTwoNumbers(const std::string& format, unsigned a, unsigned b)
{
    // Only "%u" / "%d" with flags and widths, and "%%", are accepted.
    std::string out;
    int used = 0;
    const unsigned values[2] = { a, b };
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            out += format[i];
            continue;
        }
        size_t j = i + 1;
        if (j < format.size() && format[j] == '%') {
            out += '%';
            i = j;
            continue;
        }
        bool zero = false;
        bool left = false;
        while (j < format.size() && (format[j] == '0' || format[j] == '-' || format[j] == ' ' || format[j] == '+')) {
            zero = zero || format[j] == '0';
            left = left || format[j] == '-';
            ++j;
        }
        int width = 0;
        while (j < format.size() && format[j] >= '0' && format[j] <= '9')
            width = width * 10 + (format[j++] - '0');
        if (j < format.size() && format[j] == 'l')
            ++j;
        // A format with another conversion, a third number, a width above 20 or a lone percent
        // sign at its end is dropped as a whole, including the text built so far. The fixed
        // "%u/%u" is itself valid, so the recursion ends after one step.
        if (j >= format.size() || (format[j] != 'u' && format[j] != 'd') || used >= 2 || width > 20)
            return FormatTwoNumbers("%u/%u", a, b);
        // Zero padding goes through the digit count, blank padding is added below. A minus flag
        // wins over a zero flag: with both, the number is made with a single digit minimum and
        // filled with blanks on the right.
        std::string number = formatDecimal(values[used++], false, zero && !left ? width : 1);
        if (int(number.size()) < width) {
            if (left)
                number.append(size_t(width) - number.size(), ' ');
            else
                number.insert(0, size_t(width) - number.size(), ' ');
        }
        out += number;
        i = j;
    }
    return out;
}

std::string UndecodableText(const TextLine& line)
{
    return "??? " + hex2(line.code[0]) + " " + hex2(line.code[1]);
}

// Reduces the line to one code word, the two bytes that UndecodableText prints. The line type
// changes as well, so code that reads columns after this call gets those of LtUndecodable, while
// callers that fetched their columns before keep the old ones.
void MakeUndecodable(TextLine& line)
{
    line.codeLength = 1;
    line.stmtFlags = 0;
    line.instrClass = 0;
    line.lineType = LtUndecodable;
    line.flags |= LineUndecodable;
}

// Rebuilds the text from the code bytes, which also removes a symbol written over the operand in
// an earlier pass. Later steps rely on that, because they read the operand back from the text.
void FormatStatementText(TextLine& line)
{
    const int t = line.lineType;
    putColon(line);
    const int from = GetOpCol(t);
    // On a shifted line the symbol stands 11 columns further right, so the range to be cleared
    // grows by the same amount; otherwise the end of an old symbol would remain.
    const int to = GetStatementEndCol(t) + ((line.flags & LineShifted) ? kShift : 0);
    std::string statement;
    uint16_t flags = 0;
    uint32_t cls = 0;
    // codeLength counts words: 2 offers the disassembler 4 bytes, so it can't read past the
    // instruction. A length of 0 means not yet known and offers the whole buffer.
    const size_t available = line.codeLength ? std::min<size_t>(size_t(line.codeLength) * 2, sizeof line.code) : sizeof line.code;
    if (DisassembleInstruction(std::span<const uint8_t>(line.code, available), statement, flags, cls) == 0) {
        MakeUndecodable(line);
        statement = UndecodableText(line);
    } else {
        line.stmtFlags = flags;
        line.instrClass = cls;
    }
    BlankColumns(line, from, to);
    PutTextN(line, from, statement, to - from);
}

// Writes the depth behind the statement and is the place where a line is moved between its normal
// and its shifted layout. It compares the wanted layout with LineShifted and moves the comment
// just when the two differ, so repeated calls don't push the comment further.
void FormatDepthColumn(TextLine& line)
{
    const EngineSettings& s = engine().settings;
    const int t = line.lineType;
    const int end = GetStatementEndCol(t);
    const int lineEnd = GetLineEndCol(t);
    int start = 0;
    int span = 0;
    // With symbol comments on, the moved part starts at the comment prefix column, because such a
    // comment is written from there. The span leaves out 11 columns so that the moved text ends at
    // the line end: start 60 and end 100 give 29 characters, which land on columns 71 to 99.
    if (s.symbolComment) {
        start = GetCommentPrefixCol(t);
        span = lineEnd - start - kShift;
    } else {
        start = GetCommentCol(t);
        span = std::min(lineEnd - start, 32);
    }
    span = std::min(span, 40);
    int depthOffset = 0;
    if (s.symbolAndAbsolute()) {
        depthOffset = kShift;
        if (line.flags & LineShifted) {
            BlankColumns(line, end + kShift, end + kShift + 2);
        } else {
            // The old depth is cleared before the move and the opened gap after it. Blanking the
            // gap first would destroy the start of the comment that is still to be moved.
            BlankColumns(line, end, end + 2);
            moveText(line, start, start + kShift, span);
            BlankColumns(line, start, start + kShift);
            line.flags |= LineShifted;
        }
    } else {
        if (line.flags & LineShifted) {
            // Clears the shifted symbol and depth up to the comment column, then brings the
            // comment back. The tail is blanked afterwards because the move leaves the last 11
            // columns of the old copy behind.
            BlankColumns(line, end, start);
            moveText(line, start + kShift, start, span);
            BlankColumns(line, start + span, std::min(start + span + kShift, lineEnd));
            line.flags &= uint8_t(~LineShifted);
        } else {
            BlankColumns(line, end, end + 2);
        }
    }
    if (line.depth < 1)
        PutText(line, end + depthOffset, "  ");
    else
        PutText(line, end + depthOffset, formatDecimal(line.depth, false, 2));
}

// Undoes ShowSymbolComment. Without the flag there is nothing saved and the line stays untouched.
// The offset is taken from the present layout, so a comment saved before a shift is put back at
// the right place after it, cut off at the line end if needed. The result is 1 in both cases.
int RestoreLineComment(TextLine& line)
{
    if (!(line.flags & LineSymbolComment))
        return 1;
    const int t = line.lineType;
    const int offset = (line.flags & LineShifted) ? kShift : 0;
    const int lineEnd = GetLineEndCol(t);
    BlankColumns(line, GetCommentPrefixCol(t) + offset, lineEnd);
    const int n = std::min(32, lineEnd - GetCommentCol(t) - offset);
    PutTextN(line, GetCommentCol(t) + offset, std::string_view(line.savedComment, 32), n);
    line.flags &= uint8_t(~LineSymbolComment);
    return 1;
}

void ShowSymbolComment(TextLine& line, bool show, const SymbolEntry& symbol)
{
    const int t = line.lineType;
    const int offset = (line.flags & LineShifted) ? kShift : 0;
    const int from = GetCommentPrefixCol(t) + offset;
    const int to = GetLineEndCol(t);
    const std::string_view comment(symbol.comment, sizeof symbol.comment);
    // The line's own comment has already been saved. Saving again here would overwrite it with the
    // symbol's comment, which now stands in the text, and RestoreLineComment could no longer bring
    // the real one back.
    if (line.flags & LineSymbolComment) {
        BlankColumns(line, from, to);
        PutTextN(line, from, comment, to - from);
        return;
    }
    // The start column is limited so that the 32 characters lie inside the line even when the
    // comment column is shifted close to its edge.
    std::memcpy(line.savedComment, line.text + std::min(GetCommentCol(t) + offset, kLineWidth - 32), 32);
    if (show) {
        BlankColumns(line, from, to);
        PutTextN(line, from, comment, to - from);
    }
    line.flags |= LineSymbolComment;
}

// Shows one symbol found for the operand. With symbol and absolute operand together, the name goes
// 11 columns to the right and the absolute operand remains; otherwise the name replaces it.
// FormatDepthColumn must have run before, as it makes the room by moving depth and comment.
void ShowSymbol(TextLine& line, const SymbolEntry& symbol, int operandCol, int endCol)
{
    const EngineSettings& s = engine().settings;
    if (s.symbolAndAbsolute()) {
        operandCol += kShift;
        endCol += kShift;
    }
    if (s.symbolicDisplay) {
        const std::string_view name(symbol.symbol, RTrimLength(symbol.symbol, sizeof symbol.symbol));
        BlankColumns(line, operandCol, endCol);
        PutText(line, operandCol, std::string(1, symbolPrefix()));
        // One column is taken by the prefix character, so a field of 20 columns holds 19
        // characters of the name; 24 is the upper limit.
        PutTextN(line, operandCol + 1, name, std::min<int>(24, endCol - operandCol - 1));
        line.flags |= LineSymbolic;
    } else {
        line.flags &= uint8_t(~LineSymbolic);
    }
    if (s.symbolComment)
        ShowSymbolComment(line, true, symbol);
    else
        RestoreLineComment(line);
}

// Looks up the operand as it stands in the text, not in the code. The absolute operand must
// therefore have been written again before each call; a name left from an earlier pass would be
// taken for the operand.
void FormatSymbolColumn(TextLine& line, BlockSource* document)
{
    const EngineSettings& s = engine().settings;
    const int t = line.lineType;
    const int from = GetOperandCol(t);
    const int to = GetStatementEndCol(t);
    if (s.symbolicDisplay || s.symbolComment) {
        const std::string_view operand = LineText(line, from, to - from);
        const size_t length = RTrimLength(operand.data(), operand.size());
        if (length == 0) {
            RestoreLineComment(line);
            return;
        }
        if (document) {
            if (const SymbolEntry* symbol = document->findSymbolByOperand(operand.substr(0, length))) {
                ShowSymbol(line, *symbol, from, to);
                return;
            }
        }
    }
    // Reached when both symbol settings are off, there is no document, or no symbol matches: the
    // line goes back to its absolute form with its own comment.
    line.flags &= uint8_t(~LineSymbolic);
    RestoreLineComment(line);
}

// The order is fixed. The text must be fresh before the symbol lookup reads the operand from it,
// and the depth step must settle the layout before a symbol or its comment is placed.
void FormatStatementLine(TextLine& line, BlockSource* document)
{
    FormatStatementText(line);
    FormatDepthColumn(line);
    FormatSymbolColumn(line, document);
}

// The library number belongs to the block, so it appears just on its first network line or on a
// line with network 0. The number has three bytes, highest first: 01 02 03 gives 66051. Without
// bit 0x02 in libFlags the field is blanked.
void FormatLibraryField(TextLine& line)
{
    if (line.network > 1)
        return;
    const int t = line.lineType;
    PutTextN(line, FieldStart(t, 2), engine().languageText(20430), 6);
    if (line.libFlags & 0x02) {
        const uint32_t number = (uint32_t(line.libNumber[0]) << 16) | (uint32_t(line.libNumber[1]) << 8) | line.libNumber[2];
        PutTextN(line, FieldStart(t, 3), formatDecimal(number, false, 5), 5);
    } else {
        PutText(line, FieldStart(t, 3), "     ");
    }
}

void FormatNetworkLine(LineList& list, TextLine& line)
{
    // The total is taken from the last line of the list, so that line must carry the highest
    // network number. With an empty list the line's own number serves as the total.
    const unsigned count = list.empty() ? line.network : list.back().network;
    const std::string header = FormatTwoNumbers(text(TxtNetworkHeader), line.network, count);
    const int commentCol = GetCommentCol(line.lineType);
    // Cleared and written up to the comment column only, so a network title or comment to the
    // right of it survives. The blanking also removes the library field, which is why it is
    // written after the header.
    BlankColumns(line, 0, commentCol);
    PutTextN(line, 0, header, commentCol);
    if (line.network == 1)
        FormatLibraryField(line);
}

void FormatCallNameLine(TextLine& line)
{
    PutTextN(line, FieldStart(line.lineType, 0), text(TxtNameKeyword), 4);
    putColon(line);
    FormatDepthColumn(line);
}

// Shows a placeholder for the expected kind of operand. Unknown types fall back to a default text,
// 20246 for kind 4 for example; an unknown kind writes nothing.
void FormatCallParamSkeleton(TextLine& line)
{
    uint32_t id = 0;
    switch (line.kind) {
    case 2: id = line.paramType == 64 ? 20260 : line.paramType == 32 ? 20261 : line.paramType == 16 ? 20262 : 20259; break;
    case 8: id = line.paramType == 64 ? 20256 : line.paramType == 32 ? 20257 : line.paramType == 16 ? 20258 : 20255; break;
    case 4: {
        switch (line.paramType) {
        case 128: id = 20245; break;
        case 64: id = 20246; break;
        case 32: id = 20247; break;
        case 16: id = 20248; break;
        case 4: id = 20249; break;
        case 2: id = 20250; break;
        case 1: id = 20251; break;
        case 8: id = 20252; break;
        default: id = 20246; break;
        }
        break;
    }
    case 5: id = TxtSkeletonTimer; break;
    case 6: id = TxtSkeletonCounter; break;
    case 7: id = TxtSkeletonBlock; break;
    default: break;
    }
    if (id)
        PutText(line, GetOperandCol(line.lineType), text(id));
}

void FormatCallParamLine(TextLine& line, BlockSource* document)
{
    // Comes first here, unlike in FormatStatementLine, because the end of the field to be cleared
    // depends on LineShifted, which this call may change.
    FormatDepthColumn(line);
    putColon(line);
    // A line with this flag shows a skeleton and no operand, so neither its code nor a symbol is
    // looked at. On the first line of a list, formatNumberedLine reads the same flag with another
    // meaning.
    if (line.flags & LineFirstFlag) {
        FormatCallParamSkeleton(line);
        return;
    }
    const int t = line.lineType;
    const int opCol = GetOpCol(t);
    const int operandCol = GetOperandCol(t);
    const int end = GetStatementEndCol(t) + ((line.flags & LineShifted) ? kShift : 0);
    BlankColumns(line, opCol, end);
    // For kind 4 the code bytes are the constant itself and no instruction, so paramType decides
    // how they are read. The value starts three columns after the operand column, behind the
    // two-letter keyword and a blank. An unknown type leaves the field empty.
    if (line.kind == 4) {
        uint32_t keyword = 0;
        std::string value;
        const uint16_t w0 = codeWord(line, 0);
        switch (line.paramType) {
        case 128: keyword = 20245; value = FormatKM(w0); break;
        case 64: keyword = 20246; value = FormatKH(w0); break;
        case 32: keyword = 20247; value = FormatKY(w0); break;
        case 16: keyword = 20248; value = FormatKC(std::string_view(reinterpret_cast<const char*>(line.code), 2), 1, false); break;
        case 4: keyword = 20249; value = FormatKF(w0); break;
        case 2: keyword = 20250; value = FormatKT(w0); break;
        case 1: keyword = 20251; value = FormatKZ(w0); break;
        // KG is the one constant of two words; the second word is passed first.
        case 8: keyword = 20252; value = FormatKG(codeWord(line, 1), w0, engine().settings.s7Mode); break;
        default: break;
        }
        if (keyword) {
            PutTextN(line, operandCol, text(keyword), end - operandCol);
            PutTextN(line, operandCol + 3, value, end - operandCol - 3);
        }
    } else {
        std::string statement;
        uint16_t flags = 0;
        uint32_t cls = 0;
        // At least one word is offered, so a length of 0 gives 2 bytes and a length of 2 gives 4.
        // FormatStatementText instead offers the whole buffer for length 0.
        const size_t available = std::max<size_t>(2, std::min<size_t>(size_t(line.codeLength) * 2, sizeof line.code));
        if (DisassembleInstruction(std::span<const uint8_t>(line.code, available), statement, flags, cls) == 0) {
            MakeUndecodable(line);
            statement = UndecodableText(line);
        }
        // The whole statement is written so that the operand lands in its usual column, then the
        // operation part is blanked. What remains is the bare operand that the symbol lookup below
        // reads.
        PutTextN(line, opCol, statement, end - opCol);
        BlankColumns(line, opCol, operandCol);
    }
    FormatSymbolColumn(line, document);
}

namespace {

// S5: the declaration lines of an FB from the third line on.
TextLine* findS5Decl(LineList& list, int wanted)
{
    if (list.size() < 3)
        return nullptr;
    // Parameters are numbered from 1 by the words they take, not by their lines. If the first is a
    // KG constant (kind 4, type 8) it covers 1 and 2, and the next parameter is number 3; a search
    // for 2 still finds the first. Types that take no word can't be found and don't move the
    // count.
    int count = 1;
    for (auto it = std::next(list.begin(), 2); it != list.end() && IsFbParamDeclLineType(it->lineType); ++it) {
        int words = 0;
        switch (it->kind) {
        case 2:
        case 8:
            words = (it->paramType == 128 || it->paramType == 64 || it->paramType == 32 || it->paramType == 16) ? 1 : 0;
            break;
        case 4:
            words = it->paramType == 8 ? 2
                : (it->paramType == 128 || it->paramType == 64 || it->paramType == 32 || it->paramType == 16
                      || it->paramType == 4 || it->paramType == 2 || it->paramType == 1)
                ? 1
                : 0;
            break;
        case 5:
        case 6:
        case 7: words = 1; break;
        default: break;
        }
        if (words > 0 && wanted >= count && wanted < count + words)
            return &*it;
        count += words;
    }
    return nullptr;
}

bool isS7Decl(int type)
{
    return type == LtS7DeclObDb || type == LtS7DeclFb;
}

// The section is the low three bits of kind. Searches with a minimum of 5 use it to keep to the
// temporary variables.
int sectionOf(const TextLine& decl)
{
    return decl.kind & 7;
}

uint32_t be16(const uint8_t* p)
{
    return uint32_t((p[0] << 8) | p[1]);
}

// The FB forms that address an FC parameter by its position: bits, timers
// (R T included), counters, bytes, words and double words, and the block
// parameters that are called or opened.
bool isOrdinalForm(uint8_t c1)
{
    return (c1 >= 0x80 && c1 <= 0x85) || (c1 >= 0x90 && c1 <= 0x92) || c1 == 0x94 || c1 == 0x95
        || (c1 >= 0xA0 && c1 <= 0xA6) || (c1 >= 0xA8 && c1 <= 0xAF) || (c1 >= 0xB0 && c1 <= 0xB6)
        || (c1 >= 0xB8 && c1 <= 0xBB) || c1 == 0xBD || c1 == 0xBF || (c1 >= 0xC1 && c1 <= 0xC3)
        || (c1 >= 0xC5 && c1 <= 0xC7) || c1 == 0xD0 || c1 == 0xD2 || c1 == 0xD8;
}

// The declaration lines stand before the first network: a search for one
// ends there, so that it does not cost the block's length for every line.
template <typename F>
TextLine* findS7Decl(LineList& list, F matches)
{
    if (list.empty())
        return nullptr;
    // Starts at the second line, as the first one is not a declaration. The predicate is called
    // once for each declaration in list order and the first match wins; findS7DeclByOrdinal
    // depends on this.
    for (auto it = std::next(list.begin()); it != list.end() && !IsNetworkLineType(it->lineType); ++it)
        if (isS7Decl(it->lineType) && matches(*it))
            return &*it;
    return nullptr;
}

// Addresses have the form byte * 16 + bit. The same address can occur in more than one section,
// for example at 0.0, and the minimum section tells which one is meant.
TextLine* findS7DeclByAddress(LineList& list, uint32_t address, int minimumSection)
{
    return findS7Decl(
        list, [&](const TextLine& d) { return DeclAddress(d) == address && sectionOf(d) >= minimumSection; });
}

TextLine* findS7DeclByOrdinal(LineList& list, uint32_t ordinal)
{
    uint32_t n = 0;
    // The counter works because the predicate runs just for declaration lines: ordinal 3 is the
    // third of them. Ordinal 0 exists for no declaration and would otherwise cost a full search.
    return ordinal == 0 ? nullptr : findS7Decl(list, [&](const TextLine&) { return ++n == ordinal; });
}

bool isCompound(uint8_t type)
{
    return type == 14 || type == 16 || type == 17 || type == 19;
}

} // namespace

// Finds the declaration that a line's operand refers to, or null, which callers must expect. The
// various code forms are first brought to the address form of the declarations, byte * 16 + bit:
// byte 10, bit 3 is 163. The pointer returned is to a line of the list and is valid as long as
// that line is.
TextLine* FindParamDecl(LineList& list, const TextLine& line)
{
    const uint8_t* c = line.code;
    const int t = line.lineType;
    if (t == LtS7Call) {
        const uint32_t address = CallInstanceOffset(line);
        return findS7Decl(list,
            [&](const TextLine& d) { return (d.paramType == 27 || d.paramType == 21) && DeclAddress(d) == address; });
    }
    // Lines with this bit pass a pointer. A DID operand in the line's text is tried first, then
    // the pointer in the code, so the text must not be cleared before this call.
    if (line.kind & 0x80) {
        if (c[0] != 0x87)
            return nullptr;
        const std::string_view tail = LineText(line, 30, kLineWidth - 30);
        const size_t did = tail.find("DID");
        if (did != std::string_view::npos) {
            TextScanner scan(tail.substr(did + 3));
            int64_t n = 0;
            // The number behind DID advances by two for each declaration: 6 gives ordinal 3. If no
            // number can be read, the pointer below decides.
            if (scan.decimal(n) && n >= 0)
                return findS7DeclByOrdinal(list, uint32_t(n / 2));
        }
        // For the compound types the pointer starts four bytes later in the code.
        const uint8_t* p = isCompound(line.paramType) ? c + 4 : c;
        const uint32_t pointer = (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
        // From a bit address with an area byte to the declaration form: 0x87000053 gives byte 10
        // and bit 3, hence 163. The mask removes what the area byte leaves in the upper bits.
        const uint32_t address = (((pointer / 8) * 16) & 0x1FFFFFF) + (pointer & 7);
        return findS7DeclByAddress(list, address, 5);
    }
    if (engine().settings.noParam)
        return nullptr;
    if (t != LtS7Statement && t != LtS7DeclOperand && t != LtS7Call && t != LtS7CallParam)
        return findS5Decl(list, c[1]);
    const uint32_t s = be16(c + 2);
    int minimum = 0;
    uint32_t wanted = 0;
    if (c[0] == 0xBE || c[0] == 0x79) {
        // The word is a bit address here: 0x0053 is 83, byte 10 and bit 3, so 163. The minimum
        // stays 0 and every section is accepted.
        wanted = (s / 8) * 16 + (c[3] & 7);
    } else if (c[0] == 0xFB) {
        if (!isOrdinalForm(c[1])) {
            minimum = 5;
            wanted = s * 16;
        } else {
            // The word is twice the ordinal: 4 means the second declaration. Its own address and
            // section then go into the common search at the end.
            const TextLine* byOrdinal = findS7DeclByOrdinal(list, s / 2);
            if (!byOrdinal)
                return nullptr;
            wanted = DeclAddress(*byOrdinal);
            minimum = sectionOf(*byOrdinal);
        }
    } else {
        minimum = 5;
        if (c[0] == 0xFE && (c[1] == 0x03 || c[1] == 0x0B)) {
            // LAR1 / LAR2 P#..: the pointer's bit address (byte * 8 + bit).
            const uint32_t bitAddress = (uint32_t(c[3]) << 16) | be16(c + 4);
            wanted = (bitAddress / 8) * 16 + (bitAddress & 7);
        } else if (c[0] == 0x7E || c[0] == 0x59 || c[0] == 0x58 || c[0] == 0x51 || c[0] == 0xBA || c[0] == 0xBB
            || c[0] == 0xBF || c[0] == 0xFE) {
            // A byte, word or double word in the temporary area, or the
            // pointer word of a memory-indirect operand: its byte number.
            wanted = s * 16;
        } else {
            // Bit forms keep the byte number in the second word and the bit in the low three bits
            // of the second byte: byte 10 with a second byte of 0x63 gives 163.
            wanted = s * 16 + (c[1] & 7);
        }
    }
    return findS7DeclByAddress(list, wanted, minimum);
}

// Replaces the operand of an already written statement by the parameter's name. The statement is
// not disassembled here, so its text must be present. Without a declaration, or with names
// switched off, the line gets its base type and keeps the text it has.
void FormatParamReference(LineList& list, TextLine& line)
{
    const bool s7 = engine().settings.s7Mode;
    const char marker = s7 ? '#' : '=';
    formatJumpLabel(line);
    putColon(line);
    FormatDepthColumn(line);
    TextLine* decl = FindParamDecl(list, line);
    const int opCol = GetOpCol(line.lineType);
    if (!decl || engine().settings.noParam) {
        line.lineType = GetBaseLineType(line.lineType);
        return;
    }
    if (line.lineType != LtS7Statement && line.lineType != LtS7DeclOperand) {
        for (int c = opCol; c < opCol + 5 && c < kLineWidth; ++c)
            if (line.text[c] == 'X')
                line.text[c] = ' ';
        // The type is set before the operand column is fetched, since columns depend on it. The
        // operation column above was taken with the old type.
        line.lineType = LtFbParamOperand;
        const int operandCol = GetOperandCol(line.lineType);
        PutText(line, operandCol, std::string(1, marker));
        PutTextN(line, operandCol + 1, LineText(*decl, GetParamNameCol(decl->lineType), 4), 4);
        return;
    }
    // S7: the last 'L' or "DI" within 20 columns from the operation column.
    int at = -1;
    bool di = false;
    for (int c = opCol; c < opCol + 20 && c + 1 < kLineWidth; ++c) {
        if (line.text[c] == 'D' && line.text[c + 1] == 'I') {
            at = c;
            di = true;
        } else if (line.text[c] == 'L') {
            at = c;
            di = false;
        }
    }
    // Nothing in the text can be replaced by a name, so the line becomes a plain statement again.
    if (at < 0) {
        line.lineType = LtS7Statement;
        return;
    }
    // For an L the marker overwrites that letter and the name runs over the address behind it. For
    // DI the three columns are cleared first. With DI at column 30, code 0xFB puts the marker at
    // 29, or at 28 if column 29 is occupied; other codes put it at 33.
    int markerCol = at;
    if (di) {
        BlankColumns(line, at, at + 3);
        if (line.code[0] == 0xFB)
            markerCol = (at >= 1 && line.text[at - 1] != ' ') ? at - 2 : at - 1;
        else
            markerCol = at + 3;
    }
    markerCol = std::max(markerCol, 0);
    line.lineType = LtS7DeclOperand;
    PutText(line, markerCol, std::string(1, marker));
    const std::string_view name = LineText(*decl, decl->lineType == LtS7DeclObDb ? GetColonCol(LtS7DeclObDb) : GetOpCol(decl->lineType), 24);
    PutTextN(line, markerCol + 1, name, 24);
    // A name inside brackets has overwritten the closing one, so it is set again right behind the
    // name: marker at 30 and a name of three characters put it at 34.
    if (markerCol >= 1 && line.text[markerCol - 1] == '[') {
        const int last = int(RTrimLength(name.data(), name.size()));
        PutText(line, markerCol + 1 + last, "]");
    }
}

void FormatS7CallLine(LineList& list, TextLine& line, BlockSource* document)
{
    FormatStatementText(line);
    // Must follow the statement text, which clears the operand field and would wipe out the name.
    // The name goes five columns behind the operation column.
    if (TextLine* decl = FindParamDecl(list, line)) {
        const int col = GetOpCol(line.lineType) + 5;
        PutText(line, col, "#");
        const int nameCol = decl->lineType == LtS7DeclObDb ? GetColonCol(LtS7DeclObDb) : GetOpCol(decl->lineType);
        PutTextN(line, col + 1, LineText(*decl, nameCol, 24), 24);
    }
    FormatDepthColumn(line);
    FormatSymbolColumn(line, document);
}

namespace {

// Whether a statement's operand lies in the local data: the 4-byte bit
// forms with area 6 (L), and L/T of LB, LW, LD.
bool addressesLocalData(const TextLine& line)
{
    const uint8_t* c = line.code;
    // An address takes a second word; shorter instructions can't name a local variable.
    if (line.codeLength < 2)
        return false;
    // The area is the high half of the second byte, so 0x63 is area 6. The bit forms accept E as
    // well, which is the same area with the top bit set; the L/T forms accept 6 alone.
    const int area = c[1] >> 4;
    switch (c[0]) {
    case 0x00: case 0x01: case 0x05: case 0x09: case 0x41: case 0x49:
        return area == 0x6 || area == 0xE;
    case 0x7E:
        return area == 0x6;
    default:
        return false;
    }
}

} // namespace

// Writes one actual parameter of an S7 call, with ":=" at fixed column 24 and the operand from
// column 31. An ANY is finished in its own branch; a line with bit 0x80 in kind keeps its present
// text, and any other is disassembled again before a temporary variable's name replaces the
// operand.
void FormatS7CallParamLine(LineList& list, TextLine& line)
{
    const int t = line.lineType;
    if (IsS7AnyActual(line)) {
        putColon(line);
        BlankColumns(line, GetOpCol(t), GetStatementEndCol(t));
        PutText(line, 24, "  :=   ");
        // An ANY with a DB number is longer than the operand field: it runs
        // on into the free columns before the comment, and where these are
        // too few the comment moves on by the shift of the symbol display.
        const std::string any = S7AnyActualText(line);
        const int comment = GetCommentCol(t);
        if (int(any.size()) > comment - 1 - 31 && !(line.flags & LineShifted)) {
            // The move ends at the line end, so the last 11 columns of the comment field are given
            // up. It comes before the blanking, and the flag makes sure that it happens once.
            moveText(line, comment, comment + kShift, GetLineEndCol(t) - comment - kShift);
            BlankColumns(line, comment, comment + kShift);
            line.flags |= LineShifted;
        }
        // One column before the comment stays free. With a comment column of 50, 18 characters fit
        // unshifted and 29 shifted.
        const int end = comment - 1 + ((line.flags & LineShifted) ? kShift : 0);
        BlankColumns(line, GetStatementEndCol(t), end);
        PutTextN(line, 31, any, end - 31);
        return;
    }
    if (!(line.kind & 0x80)) {
        putColon(line);
        std::string statement;
        uint16_t flags = 0;
        uint32_t cls = 0;
        const size_t available = std::max<size_t>(2, std::min<size_t>(size_t(line.codeLength) * 2, sizeof line.code));
        if (DisassembleInstruction(std::span<const uint8_t>(line.code, available), statement, flags, cls) == 0) {
            MakeUndecodable(line);
            statement = UndecodableText(line);
        }
        BlankColumns(line, GetOpCol(t), GetStatementEndCol(t));
        PutTextN(line, GetOpCol(t), statement, GetStatementEndCol(t) - GetOpCol(t));
    }
    // The actual operand of an instance parameter names a temporary
    // variable only when it lies in the local data; one without an actual
    // operand (no code, or NOP 0) names none, the variable at 0.0 neither.
    const bool unassigned = !(line.kind & 0x80) && line.code[0] == 0 && line.code[1] == 0;
    const bool local = (line.kind & 0x80) || addressesLocalData(line);
    TextLine* decl = unassigned || !local ? nullptr : FindParamDecl(list, line);
    if (decl) {
        const int col = GetOpCol(t) + 5;
        PutText(line, col, "#");
        const int nameCol = decl->lineType == LtS7DeclObDb ? GetColonCol(LtS7DeclObDb) : GetOpCol(decl->lineType);
        PutTextN(line, col + 1, LineText(*decl, nameCol, 24), 24);
    }
    PutText(line, 24, line.paramType == 20 ? "P#" : "  :=   ");
    if (!decl) {
        // No actual operand: nothing behind the "P#" or ":=" (the NOP 0 of
        // the empty code showed behind the shorter "P#").
        if (line.code[0] == 0 && line.code[1] == 0)
            BlankColumns(line, line.paramType == 20 ? 26 : 30, 38);
        // A constant bit has no operand to show: the codes 68 1C and 68 1D (CLR and SET) stand for
        // the values FALSE and TRUE.
        if (line.code[0] == 0x68 && line.code[1] == 0x1C)
            PutText(line, 31, "FALSE");
        else if (line.code[0] == 0x68 && line.code[1] == 0x1D)
            PutText(line, 31, "TRUE");
        // Written last, so the letter replaces whatever character stands in column 31 at that
        // point.
        if (line.paramType == 28)
            PutText(line, 31, "Z");
        else if (line.paramType == 29)
            PutText(line, 31, "T");
    }
}

namespace {

// The fifteen words of a multi-instance's timer or counter access: one
// statement line, its text taken from the statements that make it.
void formatMultiInstanceLine(LineList& list, TextLine& line, BlockSource* document)
{
    putColon(line);
    FormatMultiInstanceText(list, line);
    FormatDepthColumn(line);
    FormatSymbolColumn(line, document);
    formatJumpLabel(line);
}

} // namespace

// Formats one line by its type; a type outside 1 to 45 is left alone. The type is read once, so a
// formatter that changes it, as FormatParamReference does, doesn't cause a second one to run.
void FormatLine(LineList& list, TextLine& line, const FormatContext& context)
{
    const int t = line.lineType;
    if (t < 1 || t > 45)
        return;
    // A registered formatter replaces the built-in one completely, so it must also write colon,
    // depth and label if the line needs them.
    if (const LineFormatter f = engine().hooks.lineFormatter(t)) {
        f(list, line, context);
        return;
    }
    switch (t) {
    case 1: FormatLibraryField(line); break;
    case 2: case 3: FormatDbLine(line); break;
    case 4: case 15: case 20: case 25: FormatNetworkLine(list, line); break;
    case 5:
        PutTextN(line, 0, text(TxtNameKeyword), 4);
        PutText(line, 5, ":");
        break;
    case 6: case 7: case 8: formatFbParamLine(line); break;
    case 9: case 16: case 21: case 26: FormatStatementLine(line, context.document); break;
    case 10: case 17: case 22: case 27: FormatCallNameLine(line); break;
    case 11: case 18: case 23: case 28: FormatCallParamLine(line, context.document); break;
    case 12: case 35:
        // This test comes first because such a line holds a whole sequence of statements; the
        // plain path would show just the first instruction of it.
        if (IsMultiInstanceSequenceLine(line)) {
            formatMultiInstanceLine(list, line, context.document);
            break;
        }
        FormatStatementLine(line, context.document);
        formatJumpLabel(line);
        break;
    case 13: putColon(line); break;
    case 14: case 41:
        if (IsMultiInstanceSequenceLine(line))
            formatMultiInstanceLine(list, line, context.document);
        else
            FormatParamReference(list, line);
        break;
    case 19: case 24: case 29:
        FormatStatementLine(line, context.document);
        // These types show a jump label in S7 mode only; the types above show it in both modes.
        if (context.s7Mode)
            formatJumpLabel(line);
        break;
    case 33: formatNumberedLine(list, line, false); break;
    case 34: formatNumberedLine(list, line, true); break;
    case 36: PutText(line, 0, "// "); break;
    case 37: case 38:
        BlankColumns(line, 0, kLineWidth);
        PutText(line, 0, text(t == 37 ? TxtS7HeadOb : TxtS7HeadFb));
        break;
    case 42: case 44: FormatS7CallLine(list, line, context.document); break;
    case 43: case 45: FormatS7CallParamLine(list, line); break;
    default: break;
    }
}

void FormatLineList(LineList& list, BlockSource* document, const BlockKey& key)
{
    const FormatContext context = MakeFormatContext(document, key);
    for (TextLine& line : list)
        FormatLine(list, line, context);
}

// Brings existing lines up to date after a change of the display settings. A null list is allowed,
// and types not named here keep their text. Plain statements don't get their jump label written
// again, since FormatStatementLine clears nothing to the left of the operation column.
void RefreshLineList(LineList* list, BlockSource* document)
{
    if (!list)
        return;
    for (TextLine& line : *list) {
        // Tested before the switch, because these types would otherwise be formatted as a single
        // statement or parameter reference.
        if ((line.lineType == LtS7Statement || line.lineType == LtS7DeclOperand) && IsMultiInstanceSequenceLine(line)) {
            formatMultiInstanceLine(*list, line, document);
            continue;
        }
        switch (line.lineType) {
        case 12: case 19: case 24: case 29: case 35:
        case 9: case 16: case 21: case 26:
            FormatStatementLine(line, document);
            break;
        case 10: case 17: case 22: case 27: FormatCallNameLine(line); break;
        case 11: case 18: case 23: case 28: FormatCallParamLine(line, document); break;
        case 14: case 41: FormatParamReference(*list, line); break;
        case 42: case 44: FormatS7CallLine(*list, line, document); break;
        case 43: case 45: FormatS7CallParamLine(*list, line); break;
        default: break;
        }
    }
}

} // namespace tarlon::stl
