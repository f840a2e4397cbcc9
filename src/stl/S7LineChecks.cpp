/*
 * Checks one edited line of an S7 block listing and turns its typed text into the line's code
 * bytes. InstallS7LineChecks registers five small adapters, which lead to the checks for comments,
 * statements, labels, declarations and call parameters. Each check works on the edited line and
 * uses the stored line for what the edit must not lose, such as member counts or cut string
 * values. A positive result accepts the line; a rejected field gives a negative one, usually the
 * negated column where the typing is wrong. Statements and call operands end in AssembleLine, and
 * resource texts, hooks and the user interface come from the shared engine context.
 */
#include "stl/S7LineChecks.h"

#include "stl/BlockSource.h"
#include "stl/ConstantFormats.h"
#include "stl/Decoder.h"
#include "stl/Engine.h"
#include "stl/Formatter.h"
#include "stl/InstrTable.h"
#include "stl/LineAssembly.h"
#include "stl/LineTypes.h"
#include "stl/ListingTexts.h"
#include "stl/Messages.h"
#include "stl/OpcodePatterns.h"
#include "stl/S7Blocks.h"
#include "stl/S5Checks.h"
#include "stl/S7Calls.h"
#include "stl/S7Messages.h"
#include "stl/TextScan.h"
#include "stl/TimeFormats.h"

#include "blocks/BlockNames.h"
#include "platform/ResourceStrings.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace tarlon::stl {

namespace {

// Changes only the letters a to z and strips only blanks, so tabs and characters outside ASCII
// stay as typed. The comparisons with keywords and names in this code rely on both sides having
// passed through here.
std::string upperTrimmed(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    while (!out.empty() && out.front() == ' ')
        out.erase(out.begin());
    return out;
}

bool isEditorChar(char c)
{
    // Plain char may be signed, so the value is widened as unsigned first; otherwise characters
    // from 0xA0 up would compare as negative and be refused. Control characters, 0x7F and 0x80 to
    // 0x9F are what remains excluded.
    const unsigned char u = static_cast<unsigned char>(c);
    return u == ' ' || (u > 0x20 && u < 0x7F) || u >= 0xA0;
}

// Start values stand in the code bytes in the PLC's byte order, as the value
// area of the interface holds them.
void putValue(TextLine& line, uint64_t value, int bytes)
{
    // The highest byte goes first: 0x1234 in two bytes gives 12 34. A negative number cast to
    // uint64_t keeps its two's complement in the low bytes, so -2 in two bytes gives FF FE. The
    // caller checks the range, since higher bits are dropped silently.
    for (int i = 0; i < bytes; ++i)
        line.code[i] = uint8_t(value >> (8 * (bytes - 1 - i)));
}

// A whole decimal or radix number ("16#..." forms given as prefix), all of
// the text; false for anything else.
bool wholeNumber(std::string_view text, int base, int64_t& value)
{
    if (text.empty())
        return false;
    TextScanner scan(text);
    if (!(base == 16 ? scan.hexadecimal(value) : scan.decimal(value)))
        return false;
    // Trailing characters make the number invalid, so "12X" is refused instead of being read as
    // 12.
    return scan.atEnd();
}

// Removes the first prefix that matches and tells whether one did. The comparison is exact, so the
// text must be in capitals already; on false it is left untouched.
bool prefixed(std::string& text, std::initializer_list<const char*> prefixes)
{
    for (const char* p : prefixes) {
        const size_t n = std::strlen(p);
        if (text.size() >= n && text.compare(0, n, p) == 0) {
            text.erase(0, n);
            return true;
        }
    }
    return false;
}

bool inRange(int64_t v, int64_t low, int64_t high)
{
    return v >= low && v <= high;
}

// The start value text of a declaration into the line's code bytes; false
// when it does not fit the type.
bool parseStartValue(TextLine& line, std::string text, std::string_view raw)
{
    // The value is read from the capitalised text, but CHAR and STRING take their characters from
    // raw, because capitals would change the data. The parsers of this switch write from code[0]
    // on, except STRING, which keeps the declared length there.
    int64_t v = 0;
    switch (line.paramType) {
    case S7Bool:
        if (text == "TRUE" || text == "1")
            line.code[0] = 1;
        else if (text == "FALSE" || text == "0")
            line.code[0] = 0;
        else
            return false;
        line.codeLength = 1;
        return true;
    case S7Byte:
        // The prefix decides the radix, and prefixed has removed it by the time wholeNumber runs:
        // "B#16#1F" is read as hexadecimal 1F and stored as 31, while a bare "31" is read as
        // decimal and gives the same byte.
        if (prefixed(text, { "B#16#" }) ? !wholeNumber(text, 16, v) : !wholeNumber(text, 10, v))
            return false;
        if (!inRange(v, 0, 255))
            return false;
        putValue(line, uint64_t(v), 1);
        line.codeLength = 1;
        return true;
    case S7Char: {
        // Skips leading blanks by hand, since raw is untrimmed; when it holds nothing but blanks
        // the offset falls back to 0, because substr with npos would throw.
        const std::string_view r = raw.substr(raw.find_first_not_of(' ') == std::string_view::npos ? 0 : raw.find_first_not_of(' '));
        if (!r.empty() && r[0] == '\'') {
            if (r.size() < 2)
                return false;
            line.code[0] = uint8_t(r[1]);
        } else {
            if (!wholeNumber(text, 10, v) || !inRange(v, 0, 255))
                return false;
            line.code[0] = uint8_t(v);
        }
        line.codeLength = 1;
        return true;
    }
    case S7Word:
        if (prefixed(text, { "W#16#" }) ? !wholeNumber(text, 16, v) : !wholeNumber(text, 10, v))
            return false;
        if (!inRange(v, 0, 0xFFFF))
            return false;
        putValue(line, uint64_t(v), 2);
        line.codeLength = 2;
        return true;
    case S7Int:
        if (!wholeNumber(text, 10, v) || !inRange(v, -32768, 32767))
            return false;
        putValue(line, uint64_t(v), 2);
        line.codeLength = 2;
        return true;
    case S7Dword:
        if (prefixed(text, { "DW#16#" }) ? !wholeNumber(text, 16, v) : !wholeNumber(text, 10, v))
            return false;
        if (!inRange(v, 0, 0xFFFFFFFFLL))
            return false;
        putValue(line, uint64_t(v), 4);
        line.codeLength = 4;
        return true;
    case S7Dint:
        // The result is ignored on purpose: "L#-5" and "-5" are both accepted and both give FF FF
        // FF FB.
        prefixed(text, { "L#" });
        if (!wholeNumber(text, 10, v) || !inRange(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()))
            return false;
        putValue(line, uint64_t(v), 4);
        line.codeLength = 4;
        return true;
    case S7Real: {
        double d = 0;
        size_t used = 0;
        // The whole text must be used up and the number must have an S7 REAL form; either failure
        // ends in nullopt and refuses the value. The float's bit pattern is then stored, so 1.0
        // becomes 3F 80 00 00.
        const std::optional<float> f = parseDouble(text, d, &used) && used == text.size() ? S7RealOf(d) : std::nullopt;
        if (!f)
            return false;
        putValue(line, std::bit_cast<uint32_t>(*f), 4);
        line.codeLength = 4;
        return true;
    }
    case S7Date: {
        prefixed(text, { "DATE#", "D#" });
        const int32_t day = ParseDate(text);
        if (day < 0)
            return false;
        putValue(line, uint64_t(day), 2);
        line.codeLength = 2;
        return true;
    }
    case S7TimeOfDay: {
        prefixed(text, { "TIME_OF_DAY#", "TOD#" });
        const int64_t ms = ParseTimeOfDay(text);
        if (ms < 0)
            return false;
        putValue(line, uint64_t(ms), 4);
        line.codeLength = 4;
        return true;
    }
    case S7Time:
        prefixed(text, { "TIME#", "T#" });
        putValue(line, ParseTime(text), 4);
        line.codeLength = 4;
        return true;
    case S7S5Time: {
        prefixed(text, { "S5TIME#", "S5T#" });
        const int32_t w = ParseS5Time(text);
        if (w < 0)
            return false;
        putValue(line, uint64_t(w), 2);
        line.codeLength = 2;
        return true;
    }
    case S7DateAndTime:
        prefixed(text, { "DATE_AND_TIME#", "DT#" });
        ParseDateAndTime(text, line.code);
        line.codeLength = 8;
        return true;
    case S7String: {
        const size_t open = raw.find('\'');
        if (open == std::string_view::npos)
            return false;
        std::string_view chars = raw.substr(open + 1);
        const size_t close = chars.find('\'');
        // The closing quote may be absent: the value field is only 18 columns wide, so a longer
        // string reaches this point cut off, and everything behind the opening quote is taken.
        chars = chars.substr(0, close == std::string_view::npos ? chars.size() : close);
        const size_t declared = size_t(StringDeclaredLength(line));
        if (chars.size() > declared || chars.size() > sizeof line.code - 2)
            return false;
        // Clears from the second byte on, because code[0] carries the declared length that
        // readTypeDetails put there. The layout is that of an S7 string: declared length, actual
        // length, characters. For STRING[10] and 'abc' the bytes are 10, 3, a, b, c and zeros,
        // with a code length of 12.
        std::memset(line.code + 1, 0, sizeof line.code - 1);
        line.code[1] = uint8_t(chars.size());
        std::memcpy(line.code + 2, chars.data(), chars.size());
        line.codeLength = uint8_t(std::min<size_t>(declared + 2, sizeof line.code));
        return true;
    }
    default:
        return true;
    }
}

// The declared length of "STRING[n]", the bounds of "ARRAY[a..b][c..d]" and
// the block number of "FB n", read behind the type word.
bool readTypeDetails(TextLine& line, std::string_view rest)
{
    // Expects code zeroed and codeLength preset by the caller, and fills in only what stands
    // behind the type word. Types without such details are accepted, whatever follows them.
    const uint8_t t = line.paramType;
    while (!rest.empty() && rest.front() == ' ')
        rest.remove_prefix(1);
    if (t == S7String) {
        // A bare STRING counts as STRING[254]; a bracketed length must lie between 1 and 254.
        int64_t n = 254;
        if (!rest.empty() && rest.front() == '[') {
            TextScanner scan(rest.substr(1));
            if (!scan.decimal(n) || !scan.literal(']') || !inRange(n, 1, 254))
                return false;
        }
        line.code[0] = uint8_t(n);
        return true;
    }
    if (t == S7Array) {
        int dims = 0;
        while (!rest.empty() && rest.front() == '[' && dims < 6) {
            TextScanner scan(rest.substr(1));
            int64_t low = 0;
            int64_t high = 0;
            if (!scan.decimal(low) || !scan.literal('.') || !scan.literal('.') || !scan.decimal(high) || !scan.literal(']')
                || !inRange(low, -32768, 32767) || !inRange(high, low, 32767))
                return false;
            // Bounds are stored low byte first, unlike start values, with four bytes per dimension
            // and at most six dimensions. ARRAY[1..10] gives 01 00 0A 00 and a code length of 7.
            // The upper bound may equal the lower one but not fall below it.
            line.code[4 * dims] = uint8_t(low);
            line.code[4 * dims + 1] = uint8_t(uint16_t(low) >> 8);
            line.code[4 * dims + 2] = uint8_t(high);
            line.code[4 * dims + 3] = uint8_t(uint16_t(high) >> 8);
            ++dims;
            // The scanner started behind the opening bracket, so one is added to its position to
            // reach the next dimension: for "[1..10][2..3]" six characters were scanned and seven
            // are removed.
            rest = rest.substr(1 + scan.position());
        }
        if (dims == 0)
            return false;
        line.codeLength = uint8_t(4 * dims + 3);
        return true;
    }
    if (t == S7FbInstance || t == S7SfbInstance) {
        int64_t n = 0;
        TextScanner scan(rest);
        if (!scan.decimal(n) || !inRange(n, 0, 65535))
            return false;
        line.code[0] = t;
        line.code[1] = 0;
        // The block number is stored low byte first: FB 300 gives 2C 01 in bytes 2 and 3, which is
        // how CheckDeclarationLine and typedMultiInstanceCall put it together again.
        line.code[2] = uint8_t(n);
        line.code[3] = uint8_t(n >> 8);
        return true;
    }
    return true;
}

// The parameter's pointer, high byte first, as its code; the parameter has
// its actual operand now.
int takePointer(TextLine& line, uint32_t pointer)
{
    // Old code is wiped completely, so nothing of a longer earlier operand stays behind the four
    // pointer bytes. The constant 1 is the accepting result, which lets callers return this call
    // directly.
    std::memset(line.code, 0, sizeof line.code);
    line.code[0] = uint8_t(pointer >> 24);
    line.code[1] = uint8_t(pointer >> 16);
    line.code[2] = uint8_t(pointer >> 8);
    line.code[3] = uint8_t(pointer);
    line.codeLength = 2;
    line.flags &= uint8_t(~LineFirstFlag);
    return 1;
}

bool blockIsDb(const LineList& list)
{
    // An OB has the same header line type as a DB, so the header alone does not settle it: a block
    // with any network line is not a DB. An empty list counts as no DB.
    if (list.empty() || list.front().lineType != LtS7HeadObDb)
        return false;
    return std::none_of(list.begin(), list.end(), [](const TextLine& l) { return IsNetworkLineType(l.lineType); });
}

std::string listingWord(uint32_t id)
{
    // The resource text may be padded with blanks; they are cut because the word is joined with
    // one blank and an operand to form a statement.
    std::string s = engine().texts.text(id);
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

} // namespace

bool IsCommentedStatement(const TextLine& line)
{
    if (line.lineType != LtS7Statement && line.lineType != LtS7DeclOperand)
        return false;
    // The operation column of a statement line is used for both line types. The slashes count
    // there or in the first two columns of the line; elsewhere they are ordinary text.
    const int op = FieldStart(LtS7Statement, 2);
    return (line.text[op] == '/' && line.text[op + 1] == '/') || (line.text[0] == '/' && line.text[1] == '/');
}

void MakeFreeCommentLine(TextLine& line, const TextLine& stored)
{
    // Text from column 8 on decides whether anything is kept; without it the line becomes a bare
    // "//".
    const bool any = RTrimLength(line.text + 8, size_t(kLineWidth - 8)) > 0;
    char text[kLineWidth];
    std::memset(text, ' ', sizeof text);
    text[0] = '/';
    text[1] = '/';
    if (any) {
        // The first three columns come from the stored line, since typed slashes may have
        // overwritten them in the edited one. The rest moves three columns to the right, so a
        // character in column 10 ends up in column 13 and the last three columns drop out. A
        // separate buffer is used because source and target overlap.
        std::memcpy(text + 3, stored.text, 3);
        std::memcpy(text + 6, line.text + 3, size_t(kLineWidth - 6));
    }
    std::memcpy(line.text, text, sizeof text);
    line.lineType = LtS7Comment;
    line.flags = 0;
    line.codeLength = 0;
    line.stmtFlags = 0;
}

int CheckLabelField(LineList& list, TextLine& edited, const TextLine& stored)
{
    if (IsCommentedStatement(edited)) {
        MakeFreeCommentLine(edited, stored);
        return 1;
    }
    const int col = GetLabelCol(edited.lineType);
    // A blank first column means the label is removed, even if later columns hold characters.
    // Text, label bytes and the duplicate mark are cleared together so that they stay in
    // agreement.
    if (edited.text[col] == ' ') {
        BlankColumns(edited, col, col + 4);
        std::memset(edited.label, 0, 4);
        edited.libNumber[0] = 0;
        return 1;
    }
    for (int i = 0; i < 4; ++i)
        if (!isEditorChar(edited.text[col + i]))
            return -1;
    const std::string_view label(edited.text + col, 4);
    const bool taken = std::any_of(list.begin(), list.end(), [&](const TextLine& l) {
        // The line's own entry is excluded by its address, so stored must refer to the element
        // inside list; with a copy, an unchanged label would count as its own duplicate. All four
        // characters are compared, including padding and letter case.
        return &l != &stored && l.label[0] != 0 && std::string_view(l.label, 4) == label;
    });
    EngineContext& e = engine();
    if (taken && !e.allowDuplicateLabels) {
        e.ui().reportError(MsgDuplicateLabel, std::string(label));
        return 0;
    }
    std::memcpy(edited.label, label.data(), 4);
    PutTextN(edited, col, label, 4);
    // Remembers that the label exists elsewhere too; this can be 1 only when the engine allows
    // duplicates, because otherwise the check has returned 0 above.
    edited.libNumber[0] = taken ? 1 : 0;
    return 1;
}

int CheckDeclarationLine(TextLine& edited, bool db, BlockSource* document, const TextLine* stored)
{
    // Returns 1 for acceptance and the negated column of the offending field otherwise. Other line
    // types pass unchanged. The edited line is rewritten step by step, so after a refusal it may
    // already hold a new section, type and cleared code.
    const int t = edited.lineType;
    if (t != LtS7DeclObDb && t != LtS7DeclFb)
        return 1;
    uint8_t section = SectionStat;
    if (t == LtS7DeclFb) {
        const std::string word = upperTrimmed(LineText(edited, FieldStart(t, 1), 6));
        int index = platform::FindLongestPrefix(engine().texts.text(TxtS7Sections), word, '\n');
        // The section column shows 6 characters: RET_VAL stands there cut.
        for (int i = 1; index < 1 && i <= 6 && word.size() == 6; ++i)
            if (upperTrimmed(S7SectionName(i)).substr(0, 6) == word)
                index = i;
        if (index < 1 || index > 6)
            return -FieldStart(t, 1);
        section = uint8_t(index);
    } else if (!db) {
        section = SectionTemp;
    }
    const int typeCol = DeclTypeCol(t);
    const std::string typeText = upperTrimmed(LineText(edited, typeCol, DeclValueCol(t) - typeCol));
    int type = platform::FindLongestPrefix(engine().texts.text(TxtS7Types), typeText, '\n');
    if (type < 0 || type > 29)
        return -typeCol;
    // This must come before the DB test below, so that an ANY found through entry 0 is refused in
    // a DB as well.
    if (type == 0)
        type = S7Any; // both entries spell ANY; the typed word is the parameter type
    const std::string typeWord = S7TypeName(type);
    if (db && (type == S7Pointer || type == S7Any))
        return -typeCol;
    // Taken before the code is wiped: without a stored line, was refers to this copy, and the
    // member count, instance bytes and string value are still read from it further down.
    const TextLine before = edited;
    const TextLine& was = stored ? *stored : before;
    // Assigning the bare section also drops the value bit; it is set again only if the value field
    // holds text.
    edited.kind = section;
    edited.paramType = uint8_t(type);
    std::memset(edited.code, 0, sizeof edited.code);
    switch (type) {
    case S7Bool: case S7Byte: case S7Char: edited.codeLength = 1; break;
    case S7Dword: case S7Dint: case S7Real: case S7TimeOfDay: case S7Time: edited.codeLength = 4; break;
    case S7DateAndTime: edited.codeLength = 8; break;
    case S7Pointer: case S7Any: edited.codeLength = 4; break;
    case S7Struct:
        edited.code[0] = S7Struct;
        edited.code[1] = SectionStat;
        // The member count stays (beyond 254 members in bytes 3-4).
        if (was.paramType == S7Struct)
            std::memcpy(edited.code + 2, was.code + 2, 3);
        edited.codeLength = 3;
        break;
    // Both figures are provisional: readTypeDetails replaces the 254 by the typed length, and a
    // start value sets its own code length.
    case S7String: edited.code[0] = 254; edited.codeLength = 20; break;
    case S7FbInstance: case S7SfbInstance: edited.codeLength = 3; break;
    case S7Array: case 13: case 15: case 18: break;
    default: edited.codeLength = 2; break;
    }
    // The offset is limited to the length of the typed text, because substr would throw if the
    // listed type word were longer than what stands in the field.
    if (!readTypeDetails(edited, std::string_view(typeText).substr(std::min(typeWord.size(), typeText.size()))))
        return -typeCol;
    if (type == S7FbInstance || type == S7SfbInstance) {
        edited.kind = SectionStat;
        const uint16_t number = uint16_t(edited.code[2] | (edited.code[3] << 8));
        // A line of the same instance keeps its entry's form; in a
        // project a new one takes the six bytes STEP 7 writes.
        const bool same = was.paramType == type && was.code[2] == edited.code[2] && was.code[3] == edited.code[3];
        // An unchanged instance copies its old bytes instead of asking for the size again, so
        // committing the line without a change does not alter its entry. Only a different type or
        // number leads to InstanceSize, whose result goes into bytes 4 and 5, low byte first.
        if (same && IsSixByteInstanceLine(was)) {
            std::memcpy(edited.code + 4, was.code + 4, 3);
            edited.codeLength = kSixByteInstance;
        } else if (same) {
            std::memcpy(edited.code + 4, was.code + 4, 2);
            edited.code[1] = was.code[1];
        } else {
            const uint16_t size = InstanceSize(document, uint8_t(type), number);
            edited.code[4] = uint8_t(size);
            edited.code[5] = uint8_t(size >> 8);
            if (UsesMc7Form(document))
                edited.codeLength = kSixByteInstance;
        }
    }
    // Temporary variables of this line type have no start value, so their value column is not
    // read.
    if (t == LtS7DeclObDb && !db)
        return 1;
    const int valueCol = DeclValueCol(t);
    const std::string_view raw = LineText(edited, valueCol, 18);
    const std::string value = upperTrimmed(raw);
    if (!value.empty()) {
        if (type == S7Array || type == S7Struct || type == S7FbInstance || type == S7SfbInstance || type == S7Pointer
            || type == S7Any || (type >= S7BlockFb && type <= S7BlockSdb) || type == S7Counter || type == S7Timer)
            return -valueCol;
        edited.kind |= kKindHasValue;
        if (!parseStartValue(edited, value, raw))
            return -valueCol;
        // A STRING start value shows as far as its field goes: its text
        // left as it was keeps the value the line holds.
        const auto shown = [](std::string_view text) { return text.substr(0, RTrimLength(text.data(), text.size())); };
        // The value was just parsed from the visible part only, so a cut string would lose its
        // tail. If the visible text and the declared length in code[0] are both unchanged, the
        // complete old bytes replace the parsed ones; a new declared length keeps the parsed
        // value.
        if (type == S7String && was.paramType == S7String && (was.kind & kKindHasValue) && was.code[0] == edited.code[0]
            && shown(std::string_view(DeclValueText(was)).substr(0, raw.size())) == shown(raw))
            std::memcpy(edited.code, was.code, sizeof edited.code);
    }
    return 1;
}

bool ParseDeclStartValue(TextLine& line)
{
    // Reads only the value, so the caller must have set paramType and, for a STRING, the declared
    // length beforehand. An empty field succeeds and leaves the code as it is.
    const std::string_view raw = LineText(line, DeclValueCol(line.lineType), 18);
    const std::string value = upperTrimmed(raw);
    return value.empty() || parseStartValue(line, value, raw);
}

bool ParseAreaPointer(std::string_view operand, int type, uint32_t& pointer, bool* areaOperand)
{
    // Writes pointer only on success, while areaOperand may be true together with a false result:
    // the operand is then a memory operand that does not suit the type. "M 10.3" for a BOOL gives
    // 0x83000053, from 10 * 8 + 3 = 83; "MW 10" for a WORD gives 0x83000050.
    if (areaOperand)
        *areaOperand = false;
    std::string text;
    for (char c : operand.substr(0, 20))
        if (c != ' ')
            text += char(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    if (text.empty())
        return false;
    // Everything before the first digit is the letter part, and the rest must be a number with an
    // optional bit. "DB1.DBX 0.0" therefore fails here, as letters follow its dot, and is left to
    // the statement route with areaOperand false.
    const size_t digit = text.find_first_of("0123456789");
    if (digit == std::string::npos || digit >= 19)
        return false;
    TextScanner scan(std::string_view(text).substr(digit));
    int64_t number = 0;
    int64_t bit = -1;
    scan.decimal(number);
    if (scan.literal('.')) {
        if (!scan.decimal(bit))
            return false;
    }
    if (!scan.atEnd() || number < 0 || number > 65535)
        return false;
    const char first = text[0];
    const char second = text.size() > 1 ? text[1] : ' ';
    const char third = text.size() > 2 ? text[2] : ' ';
    const std::string letters = text.substr(0, digit);
    uint32_t p = 0;
    bool areaForm = true;
    char width = second;
    switch (first) {
    case 'A': p = 0x82000000u; break;
    case 'E': p = 0x81000000u; break;
    case 'M': p = 0x83000000u; break;
    case 'D':
        // For data blocks the width is the third letter, for the other areas the second. "DBW 10"
        // thus names data in the open block, while "DB 10" has no third letter and is the block
        // itself.
        if (second == 'I') {
            p = 0x85000000u;
            width = third;
        } else if (second == 'B' && (third == 'X' || third == 'B' || third == 'W' || third == 'D')) {
            p = 0x84000000u;
            width = third;
        } else {
            areaForm = false;
        }
        break;
    case 'F': case 'S': case 'T': case 'Z': areaForm = false; break;
    default: return false;
    }
    // An area pointer counts in bits, hence the factor 8; the largest number, 65535, gives 0x7FFF8
    // and cannot reach the area byte at the top. Blocks, timers and counters put their number in
    // the upper half instead: "T 5" gives 0x00050000.
    if (areaForm)
        p |= uint32_t(number) * 8;
    else
        p = uint32_t(number) << 16;
    const bool timerLike = first == 'T' || first == 'Z' || first == 'F' || first == 'S' || !areaForm;
    const bool isDbArea = first == 'D' && areaForm;
    // An operand of the memory areas of its own: the parameter's type decides
    // alone; another operand may still be loaded as a statement.
    if (areaOperand)
        *areaOperand = areaForm && letters.size() <= 3;
    if (!isDbArea && width == ' ')
        width = ' ';
    switch (type) {
    case S7Bool:
        // A BOOL needs a bit from 0 to 7, whereas the wider types refuse any bit. Since bit starts
        // at -1, "M 10" without a dot is refused here.
        if (timerLike || bit < 0 || bit > 7)
            return false;
        if (isDbArea && width != 'X')
            return false;
        if (!isDbArea && letters.size() != 1)
            return false;
        p += uint32_t(bit);
        break;
    case S7Byte: case S7Char:
        if (timerLike || bit >= 0 || width != 'B')
            return false;
        break;
    case S7Word: case S7Int: case S7Date: case S7S5Time:
        if (timerLike || bit >= 0 || width != 'W')
            return false;
        break;
    case S7Dword: case S7Dint: case S7Real: case S7TimeOfDay: case S7Time:
        if (timerLike || bit >= 0 || width != 'D')
            return false;
        break;
    case S7BlockFb: if (letters != "FB") return false; break;
    case S7BlockFc: if (letters != "FC") return false; break;
    case S7BlockDb: if (letters != "DB") return false; break;
    case S7BlockSdb: if (letters != "SDB") return false; break;
    case S7Counter: if (letters != "Z") return false; break;
    case S7Timer: if (letters != "T") return false; break;
    default: break;
    }
    pointer = p;
    return true;
}

int CheckS7CallParamLine(BlockSource* document, TextLine& edited, const LineList* list)
{
    const int operandCol = 31;
    // An ANY written out (P#DB 1.DBX 0.0 BYTE 10) is built before the call
    // from its four constants.
    if (edited.paramType == S7Any) {
        // A shifted line has its fields eleven columns further right, so the end of the operand
        // moves with them.
        const int end = GetCommentCol(edited.lineType) - 1 + ((edited.flags & LineShifted) ? 11 : 0);
        if (ParseS7AnyActual(LineText(edited, operandCol, end - operandCol), edited))
            return 1;
    }
    const std::string_view operand = LineText(edited, operandCol, 20);
    uint32_t pointer = 0;
    // "#name" of a temporary variable: a pointer to it in the caller's
    // local data.
    const std::string actualText = upperTrimmed(operand);
    // Bit 0x80 of kind marks a parameter passed as a pointer; without it the operand's assembled
    // code is stored. A "#name" needs the list, and only temporary variables match, because the
    // pointer formed here addresses local data.
    if ((edited.kind & 0x80) && list && actualText.size() > 1 && actualText[0] == '#') {
        for (const TextLine& d : *list) {
            const int section = d.kind & 7;
            if (IsDeclarationLine(d) && (section == SectionTemp || section == SectionTempDefault)
                && upperTrimmed(DeclName(d)) == actualText.substr(1)) {
                // A declaration address counts 16 per byte with the bit in its low three bits,
                // while the pointer counts 8 per byte. Address 37 is byte 2, bit 5, and becomes
                // 0x87000000 + 16 + 5 = 0x87000015.
                pointer = 0x87000000u + DeclAddress(d) / 16 * 8 + (DeclAddress(d) & 7);
                return takePointer(edited, pointer);
            }
        }
    }
    bool areaOperand = false;
    if ((edited.kind & 0x80) && ParseAreaPointer(operand, edited.paramType, pointer, &areaOperand))
        return takePointer(edited, pointer);
    // The operand is a memory operand of the wrong width or form for this type. It must stop here,
    // since the assembler below could accept it as a statement without regard to the parameter's
    // type.
    if ((edited.kind & 0x80) && areaOperand)
        return -operandCol;
    const int type = edited.paramType;
    const bool input = (edited.kind & 7) == SectionIn;
    std::string op;
    // The operand is tested by putting an operation before it that suits the parameter's type and
    // assembling the two as a statement. Types without such an operation are refused.
    if (type == S7Bool)
        op = listingWord(TxtTestBit);
    else if (type >= S7Byte && type <= S7S5Time)
        op = listingWord(input ? uint32_t(TxtTestWord) : 20233u);
    else if (type == S7Counter || type == S7Timer)
        op = listingWord(TxtTestWord);
    else if (type == S7BlockFb || type == S7BlockFc)
        op = listingWord(TxtTestCallA);
    else if (type == S7BlockDb || type == S7BlockSdb)
        op = listingWord(TxtTestCallB);
    else
        return -operandCol;
    const int end = GetStatementEndCol(edited.lineType) + ((edited.flags & LineShifted) ? 11 : 0);
    std::string actual(LineText(edited, operandCol, end - operandCol));
    while (!actual.empty() && actual.back() == ' ')
        actual.pop_back();
    const std::string actualUpper = upperTrimmed(actual);
    std::string statement;
    // The words FALSE and TRUE count only for inputs. An empty operand becomes NOP 0, so a
    // parameter left open still assembles.
    if (input && actualUpper == "FALSE")
        statement = "CLR";
    else if (input && actualUpper == "TRUE")
        statement = "SET";
    else if (RTrimLength(actual.c_str(), actual.size()) == 0)
        statement = "NOP 0";
    else
        statement = op + " " + actual;
    // The statement is assembled on a line of its own, so a refused operand leaves the parameter
    // line's code as it was, and only the resulting code is taken over.
    TextLine probe = NewClearedLine();
    probe.lineType = LtS7Statement;
    probe.address = edited.address;
    probe.network = 1;
    probe.codeLength = 1;
    PutText(probe, FieldStart(LtS7Statement, 1), ":");
    PutText(probe, GetOpCol(LtS7Statement), statement);
    const int r = AssembleLine(probe, document);
    if (r <= 0)
        return -operandCol;
    std::memset(edited.code, 0, sizeof edited.code);
    if (edited.kind & 0x80) {
        // A pointer into the caller's local data that the compiler replaces
        // by the slot the actual is copied to; its address is one no
        // declaration has, so that the line keeps showing the actual.
        takePointer(edited, kCopySlotPointer);
    } else {
        std::memcpy(edited.code, probe.code, 10);
        edited.codeLength = probe.codeLength;
    }
    edited.flags &= uint8_t(~LineFirstFlag);
    PutText(edited, 24, type == S7Pointer ? "P#" : "  :=   ");
    // Two leading zero bytes are what NOP 0 leaves, meaning that no actual was given, so the
    // operand field is blanked. The pointer form is excepted because its text must stay visible.
    if (edited.code[0] == 0 && edited.code[1] == 0 && !(edited.kind & 0x80))
        BlankColumns(edited, 30, 38);
    // Looks at the probe and not at the edited line, whose code may be the slot pointer by now.
    // These are the codes of CLR and SET, so a typed "false" is shown as FALSE.
    if (probe.code[0] == 0x68 && probe.code[1] == 0x1C) {
        BlankColumns(edited, 31, end);
        PutText(edited, 31, "FALSE");
    } else if (probe.code[0] == 0x68 && probe.code[1] == 0x1D) {
        BlankColumns(edited, 31, end);
        PutText(edited, 31, "TRUE");
    }
    return 1;
}

namespace {

int check29(BlockSource*, LineList&, TextLine& edited, TextLine& stored, int)
{
    if (IsCommentedStatement(edited))
        MakeFreeCommentLine(edited, stored);
    return 1;
}

// "CALL #name" typed: the call of the instance that the block declares as
// static variable name (of an FB or SFB). The line becomes the CALL line of
// that multi-instance (its record: BLD 14 or 16, the block, the instance's
// declaration address as offset); 0 when the text is no such call, minus
// the column of the name when the block declares no such instance or the
// program lacks its block.
int typedMultiInstanceCall(BlockSource* document, LineList& list, TextLine& edited)
{
    const int t = edited.lineType;
    const int opCol = GetOpCol(t);
    const std::string text = upperTrimmed(LineText(edited, opCol, GetStatementEndCol(t) - opCol));
    // Most statements committed hold no instance name at all.
    if (text.find('#') == std::string::npos)
        return 0;
    // The word CALL as the mnemonics of the instruction table write it.
    const uint8_t record[10] = { op::kBld, op::kBldCallMultiInstance, 3, 0, 0, 0, 0, 0, 0, 0 };
    std::string listed;
    uint16_t flags = 0;
    uint32_t cls = 0;
    if (DisassembleInstruction(record, listed, flags, cls) == 0)
        return 0;
    const std::string call = upperTrimmed(listed.substr(0, listed.find(' ')));
    const size_t marker = text.find('#');
    // Only blanks may stand between the word CALL and the marker; with anything else, such as a
    // block name, the text is left to the ordinary statement check.
    if (call.empty() || text.compare(0, call.size(), call) != 0 || marker == std::string::npos
        || !upperTrimmed(text.substr(call.size(), marker - call.size())).empty())
        return 0;
    const std::string name = upperTrimmed(text.substr(marker + 1));
    // Searched in the untrimmed field, because text has lost its leading blanks and its positions
    // would put the error column too far left.
    const int nameCol = opCol + int(LineText(edited, opCol, kLineWidth - opCol).find('#'));
    const TextLine* decl = nullptr;
    for (const TextLine& d : list) {
        if (IsDeclarationLine(d) && (d.kind & 7) == SectionStat && (d.paramType == S7FbInstance || d.paramType == S7SfbInstance)
            && upperTrimmed(DeclName(d)) == name) {
            decl = &d;
            break;
        }
    }
    if (!decl || name.empty())
        return -nameCol;
    const bool sfb = decl->paramType == S7SfbInstance;
    const uint16_t number = uint16_t(decl->code[2] | (decl->code[3] << 8));
    // The record must be complete before GetCalledBlockKey reads the block from it. Byte 3 has
    // room only for the low part of the number; bytes 8 and 9 hold all of it, high byte first: FB
    // 300 gives 2C in byte 3 and 01 2C at the end.
    std::memset(edited.code, 0, sizeof edited.code);
    edited.code[0] = op::kBld;
    edited.code[1] = sfb ? op::kBldCallMultiInstanceSfb : op::kBldCallMultiInstance;
    edited.code[2] = sfb ? 10 : 3;
    edited.code[3] = uint8_t(number);
    SetCallInstanceOffset(edited, DeclAddress(*decl));
    edited.code[8] = uint8_t(number >> 8);
    edited.code[9] = uint8_t(number);
    edited.codeLength = 5;
    edited.stmtFlags = 0;
    edited.instrClass = 0;
    const BlockKey key = GetCalledBlockKey(edited);
    // Without a document the block counts as not found. The line type changes only after this
    // test, so a refused call remains a statement line, though its code bytes are already
    // replaced.
    if (!document || !document->hasBlock(key)) {
        EngineContext& e = engine();
        if (e.lineCheckMessages)
            e.ui().setStatusText(messageWith(MsgMissingBlocks, FormatBlockName(key)));
        return -nameCol;
    }
    edited.lineType = GetCallLineType(t);
    FormatS7CallLine(list, edited, document);
    return 1;
}

int check30(BlockSource* document, LineList& list, TextLine& edited, TextLine& stored, int key)
{
    if (IsCommentedStatement(edited)) {
        MakeFreeCommentLine(edited, stored);
        return 1;
    }
    // A CALL line stands for its whole call sequence and has no statement
    // form of its own: committed with its statement unchanged it stays as
    // it is (its parameters are checked on their own lines).
    if (edited.lineType == LtS7Call || edited.lineType == LtS7BlockCall) {
        const int from = GetOpCol(edited.lineType);
        const int to = GetStatementEndCol(edited.lineType);
        if (std::memcmp(edited.text + from, stored.text + from, size_t(to - from)) == 0)
            return 1;
    }
    // Any result but 0 is final, including a negative column: a CALL naming an unknown instance
    // must not go on to the assembler.
    if (const int call = typedMultiInstanceCall(document, list, edited))
        return call;
    // A check installed under number 11 takes over from here, and its result stands for the jump
    // attempt and the assembly below. It is looked up at each call, so the order of installation
    // does not matter.
    if (const LineCheck jumpLabel = engine().hooks.lineCheck(11))
        return jumpLabel(document, list, edited, stored, key);
    // A jump to a label ("SPA #M001") becomes a jump line; the block check
    // takes its distance to the label.
    std::string label;
    if (FindOperandMarker(edited, label) >= 0) {
        // Tried on a copy because the S5 check may alter the line even when it finds no jump. Only
        // a handled, accepted result that became a jump line is taken over; otherwise the
        // untouched text goes to the assembler.
        TextLine jump = edited;
        bool handled = false;
        const int r = S5LineCheck(11, document, list, jump, stored, key, handled);
        if (handled && r > 0 && jump.lineType == LtFbJump) {
            edited = jump;
            return r;
        }
    }
    // A statement shows as the listing shows it: behind its colon, in the
    // engine's form (it kept its typed form without the colon until the
    // block was listed again).
    const int assembled = AssembleLine(edited, document);
    if (assembled > 0 && edited.lineType == LtS7Statement)
        FormatLine(list, edited, MakeFormatContext(document, BlockKey {}));
    return assembled;
}

int check31(BlockSource*, LineList& list, TextLine& edited, TextLine& stored, int)
{
    // Passes stored on as the same object, because CheckLabelField recognises the line's own entry
    // by its address.
    return CheckLabelField(list, edited, stored);
}

int check32(BlockSource* document, LineList& list, TextLine& edited, TextLine& stored, int)
{
    // The kind of block is worked out from the list at each check; it decides which types are
    // allowed and whether a line without a section column is static or temporary.
    return CheckDeclarationLine(edited, blockIsDb(list), document, &stored);
}

int check33(BlockSource* document, LineList& list, TextLine& edited, TextLine&, int)
{
    return CheckS7CallParamLine(document, edited, &list);
}

} // namespace

void InstallS7LineChecks(EngineHooks& hooks)
{
    // The numbers are the keys under which the engine looks up a check, so each must stay with its
    // adapter. The adapters share one signature and leave out the arguments they don't need.
    hooks.setLineCheck(29, check29);
    hooks.setLineCheck(30, check30);
    hooks.setLineCheck(31, check31);
    hooks.setLineCheck(32, check32);
    hooks.setLineCheck(33, check33);
}

} // namespace tarlon::stl
