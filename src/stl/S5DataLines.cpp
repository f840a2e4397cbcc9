/*
 * Writes, checks and edits the data lines of S5 data blocks and keeps their word addresses
 * continuous when a line changes size. Edits work on a copy: the field checks turn typed text into
 * code bytes, ApplyDbLineTransition fits the copy to its new format, and UpdateDbLine then changes
 * the list around the stored line. Both choose their action from the old and new format through
 * kTransitions, so the stored line must still carry its old format when they run. The split and
 * join helpers settle the word counts, from which ReaddressDbLines derives the addresses that
 * follow.
 */
#include "stl/S5DataLines.h"

#include "stl/ConstantFormats.h"
#include "stl/Engine.h"
#include "stl/Formatter.h"
#include "stl/LineTypes.h"
#include "stl/ListingTexts.h"
#include "stl/Messages.h"
#include "stl/TextScan.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace tarlon::stl {

namespace {

const std::string& text(uint32_t id)
{
    return engine().texts.text(id);
}

void statusMessage(uint32_t id)
{
    if (engine().lineCheckMessages)
        engine().ui().setStatusText(engine().languageText(id));
}

// n counts words, not bytes: word 1 is bytes 2-3, the second word of a KG value.
uint16_t le16(const TextLine& line, int n)
{
    return uint16_t(line.code[2 * n] | (line.code[2 * n + 1] << 8));
}

void setLe16(TextLine& line, int n, uint16_t word)
{
    line.code[2 * n] = uint8_t(word & 0xFF);
    line.code[2 * n + 1] = uint8_t(word >> 8);
}

void swapWord(TextLine& line, int n)
{
    std::swap(line.code[2 * n], line.code[2 * n + 1]);
}

// The words a number format holds; 0 for characters and formats not set.
int numericWords(int format)
{
    return IsDbOneWordFormat(format) ? 1 : format == DbKG ? 2 : 0;
}

// The format group for the transitions: 11 counts as KY, 12 as KC.
int group(int format)
{
    return format == DbKY2 ? DbKY : format == DbKC2 ? DbKC : format;
}

// Row = old format, column = new format.
// clang-format off
constexpr uint8_t kTransitions[9][9] = {
    /*        0  1  2  3  4  5  6  7  8 */
    /* 0 */ { 0, 0, 0, 0, 0, 0, 0, 0, 0 },
    /* 1 */ { 0, 0, 0, 0, 1, 0, 0, 0, 5 },
    /* 2 */ { 0, 0, 0, 0, 1, 0, 0, 0, 5 },
    /* 3 */ { 0, 0, 0, 0, 1, 0, 0, 0, 5 },
    /* 4 */ { 0, 6, 6, 6, 2, 6, 6, 6, 7 },
    /* 5 */ { 0, 0, 0, 0, 1, 0, 0, 0, 5 },
    /* 6 */ { 0, 0, 0, 0, 1, 0, 0, 0, 5 },
    /* 7 */ { 0, 0, 0, 0, 1, 0, 0, 0, 5 },
    /* 8 */ { 0, 4, 4, 4, 3, 4, 4, 4, 0 },
};
// clang-format on

int transition(int oldFormat, int newFormat)
{
    // The result names the change: 1 one-word number to characters, 2 characters to characters, 3
    // KG to characters, 4 KG to one word, 5 one word to KG, 6 characters to one word, 7 characters
    // to KG, 0 nothing to restructure. KH to KG reads row 2, column 8 and gives 5.
    const int row = group(oldFormat);
    const int column = group(newFormat);
    // Formats without a row, such as DbNotSet (128), count as no transition, and the table is not
    // read outside its bounds.
    if (row < 0 || row > 8 || column < 0 || column > 8)
        return 0;
    return kTransitions[row][column];
}

bool isDataLine(const TextLine& line)
{
    return line.lineType == LtDbLine || line.lineType == LtDbChars;
}

uint32_t keywordId(int format)
{
    switch (format) {
    case DbKM: return 20245;
    case DbKY: return 20247;
    case DbKC: return 20248;
    case DbKF: return 20249;
    case DbKT: return 20250;
    case DbKZ: return 20251;
    case DbKG: return 20252;
    case DbKY2: return 20253;
    case DbKC2: return 20254;
    default: return 20246;
    }
}

void markPrintable(TextLine& line)
{
    if (IsPrintableValue(line))
        line.flags &= uint8_t(~DbUnprintable);
    else
        line.flags |= DbUnprintable;
}

void makeCharLine(TextLine& line)
{
    line.textLength = uint8_t(2 * line.codeLength);
    line.lineType = LtDbChars;
    markPrintable(line);
}

// Unlike makeCharLine this can set the unprintable mark but does not clear one that is already
// there.
void makeCharLineKeepMark(TextLine& line)
{
    line.textLength = uint8_t(2 * line.codeLength);
    line.lineType = LtDbChars;
    if (!IsPrintableValue(line))
        line.flags |= DbUnprintable;
}

// Removes the first value word of a line (the word went to the line before
// it); a line of one word goes.
void giveUpFirstWord(LineList& list, LinePos next)
{
    // The iterator must not be used by the caller afterwards, since the line may be erased here.
    if (next->codeLength <= 1) {
        list.erase(next);
        return;
    }
    // The remaining words move to the front while the address goes up by one, so each keeps its
    // own address: three words at 20 become two words at 21.
    const int words = next->codeLength;
    std::memmove(next->code, next->code + 2, size_t(2 * (words - 1)));
    next->code[2 * (words - 1)] = 0;
    next->code[2 * (words - 1) + 1] = 0;
    next->codeLength = uint8_t(words - 1);
    ++next->address;
    // The text length follows the new word count, and the mark is judged again because the word
    // that left may have held the unprintable bytes.
    if (IsDbCharFormat(next->dataFormat))
        makeCharLine(*next);
    FormatDbLine(*next);
}

// Whether UpdateDbLine changed the list besides the Enter rule.
struct Change
{
    bool structural = false;
};

// The one-word line becomes KG; the following line gives up the word that
// the KG line now covers.
int joinIntoKg(LineList& list, LinePos o, TextLine& edited, Change& change)
{
    // Tested before anything is changed, so a result of 0 leaves both lines as they were.
    LinePos next = std::next(o);
    if (next == list.end())
        return 0;
    o->lineType = LtDbLine;
    edited.lineType = LtDbLine;
    edited.codeLength = 2;
    // A line without a value has no word to keep. It grows from 0 to 2 words and takes nothing
    // from the next line; the addresses behind it move instead.
    if (o->codeLength == 0) {
        o->codeLength = 2;
    } else {
        const uint8_t oldFormat = o->dataFormat;
        o->codeLength = 2;
        // A KG line at 6 behind a one-word line at 5 covers 6 and 7. The new KG line covers 5 and
        // 6, so the next one is left with word 7 and takes the format the joined line had.
        if (next->dataFormat == DbKG && next->codeLength >= 2) {
            // The KG line keeps its second word as its only word.
            setLe16(*next, 0, le16(*next, 1));
            setLe16(*next, 1, 0);
            next->codeLength = 1;
            next->dataFormat = oldFormat;
            next->lineType = LtDbLine;
            ++next->address;
            FormatDbLine(*next);
        } else if (isDataLine(*next) && next->codeLength > 0) {
            giveUpFirstWord(list, next);
        }
        change.structural = true;
    }
    // After a join the next line already starts two words behind this one, so no address moves;
    // the change still counts as structural because the next line was altered or erased.
    ReaddressDbLines(list, &*o, edited, &o);
    change.structural = true;
    return 2;
}

void splitKg(LineList& list, LinePos o, TextLine& edited, Change& change)
{
    edited.lineType = LtDbLine;
    // The second word of the KG value goes to a new line in the new format. It is read from word 1
    // of the edited copy, which must therefore still hold it.
    if (edited.codeLength != 0) {
        TextLine inserted = NewClearedLine();
        inserted.lineType = LtDbLine;
        inserted.dataFormat = edited.dataFormat;
        // The new line starts with the address of the line it was split from. That mismatch makes
        // ReaddressDbLines walk the list and place it one word further on; the lines behind it
        // come out at their old addresses.
        inserted.address = edited.address;
        setLe16(inserted, 0, le16(edited, 1));
        inserted.codeLength = 1;
        edited.codeLength = 1;
        setLe16(edited, 1, 0);
        FormatDbLine(*list.insert(std::next(o), inserted));
        change.structural = true;
    }
    if (ReaddressDbLines(list, &*o, edited, &o) == 2)
        change.structural = true;
}

// The character line hands its words from `from` on to a new character line
// behind it.
void splitOffChars(LineList& list, LinePos o, int from)
{
    TextLine inserted = NewClearedLine();
    inserted.lineType = o->lineType;
    inserted.dataFormat = o->dataFormat;
    inserted.address = o->address;
    // With 5 words and a `from` of 2, words 2-4 go to the new line. The stored line itself is not
    // shortened here; the caller does that through the edited line's length.
    const int words = std::min(int(o->codeLength) - from, kDbMaxCharWords - from);
    std::memcpy(inserted.code, o->code + 2 * from, size_t(2 * words));
    inserted.codeLength = uint8_t(words);
    makeCharLine(inserted);
    FormatDbLine(*list.insert(std::next(o), inserted));
}

void splitKc(LineList& list, LinePos o, TextLine& edited, Change& change)
{
    edited.lineType = LtDbLine;
    if (o->codeLength == 0) {
        edited.codeLength = 1;
        if (ReaddressDbLines(list, &*o, edited, &o) == 2)
            change.structural = true;
    } else if (o->codeLength > 1) {
        // Must come before ReaddressDbLines, which overwrites the stored word count that tells
        // splitOffChars how many words to hand on.
        splitOffChars(list, o, 1);
        edited.codeLength = 1;
        change.structural = true;
        ReaddressDbLines(list, &*o, edited, &o);
    }
    FormatDbLine(edited);
}

int kcToKg(LineList& list, LinePos o, TextLine& edited, Change& change)
{
    if (std::next(o) == list.end())
        return 0;
    const int words = o->codeLength;
    // One word is too few for a KG value, so the second comes from the next line, as for a
    // one-word number.
    if (words == 1)
        return joinIntoKg(list, o, edited, change);
    o->lineType = LtDbLine;
    if (words == 0) {
        edited.codeLength = 2;
        if (ReaddressDbLines(list, &*o, edited, &o) == 2)
            change.structural = true;
    } else if (words == 2) {
        FormatDbLine(edited);
    } else {
        // Two words stay as the KG value and the rest remain characters: a line of 5 words becomes
        // a KG line and a character line of 3.
        splitOffChars(list, o, 2);
        edited.codeLength = 2;
        change.structural = true;
        ReaddressDbLines(list, &*o, edited, &o);
    }
    return 1;
}

int appendOnEnter(LineList& list, LinePos o, const TextLine& edited, int key)
{
    if (key != kKeyEnter)
        return 1;
    // An empty line is not continued: the new line's address is this one's plus its word count,
    // which would give both the same address.
    if (o == list.end() || edited.codeLength == 0)
        return 0;
    // Enter appends only at the end of the list; elsewhere the next line already exists.
    if (std::next(o) != list.end())
        return 1;
    TextLine added = NewClearedLine();
    added.flags = DbValueNotSet;
    added.lineType = edited.lineType == LtDbHead ? LtDbLine : edited.lineType;
    added.address = uint16_t(edited.address + edited.codeLength);
    added.dataFormat = edited.dataFormat;
    FormatDbLine(added);
    list.push_back(added);
    return 2;
}

// LineText may give fewer characters than asked for; the padding gives the parsers a field of
// fixed width.
std::string fieldText(const TextLine& line, int from, int width)
{
    std::string field(LineText(line, from, width));
    field.resize(size_t(width), ' ');
    return field;
}

} // namespace

bool IsDbCharFormat(int format)
{
    return format == DbKC || format == DbKC2;
}

bool IsDbOneWordFormat(int format)
{
    switch (format) {
    case DbKM: case DbKH: case DbKY: case DbKY2: case DbKF: case DbKT: case DbKZ: return true;
    default: return false;
    }
}

// Other than numericWords, a format not set or unknown counts as one word here, which matches its
// being written as KH.
int DbFormatWords(int format)
{
    return IsDbCharFormat(format) ? 0 : format == DbKG ? 2 : 1;
}

uint16_t DbValueWord(const TextLine& line, int n)
{
    if (n < 0 || n >= 16)
        return 0;
    // The bytes 41 42 give 0x4142 on a character line but 0x4241 on a number line.
    if (IsDbCharFormat(line.dataFormat))
        return uint16_t((line.code[2 * n] << 8) | line.code[2 * n + 1]);
    return le16(line, n);
}

void SetDbValueWord(TextLine& line, int n, uint16_t word)
{
    if (n < 0 || n >= 16)
        return;
    if (IsDbCharFormat(line.dataFormat)) {
        line.code[2 * n] = uint8_t(word >> 8);
        line.code[2 * n + 1] = uint8_t(word & 0xFF);
    } else {
        setLe16(line, n, word);
    }
}

bool IsValidKtWord(uint16_t word)
{
    // The top digit may be 0-3 and the other three must be decimal: 0x2125 passes, 0x212A and
    // 0x4000 do not.
    return word <= 0x3FFF && ((word >> 8) & 15) <= 9 && ((word >> 4) & 15) <= 9 && (word & 15) <= 9;
}

bool IsValidKzWord(uint16_t word)
{
    // Three decimal digits with nothing above them, so 0x0999 is the largest valid word.
    return word <= 0x0FFF && ((word >> 8) & 15) <= 9 && ((word >> 4) & 15) <= 9 && (word & 15) <= 9;
}

bool IsPrintableValue(const TextLine& line)
{
    const int n = std::min<int>(2 * line.codeLength, int(sizeof line.code));
    for (int i = 0; i < n; ++i) {
        // Control codes are refused in both halves of the byte range, so a zero byte makes a line
        // unprintable. A line without words passes.
        const uint8_t c = line.code[i];
        if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0))
            return false;
    }
    return true;
}

bool IsDbFormatLetter(int character)
{
    // toupper is defined only for EOF and values that fit an unsigned char, so other key codes
    // must be turned away first.
    if (character <= 0 || character > 255)
        return false;
    const int upper = std::toupper(character);
    return text(TxtDbFormatLetters).find(char(upper)) != std::string::npos;
}

void FormatDbAddress(TextLine& line)
{
    const int col = FieldStart(line.lineType, 0);
    PutText(line, col, formatDecimal(line.address, false, 1, 5) + ":");
}

void FormatDbKeyword(TextLine& line)
{
    if (line.flags & DbBlankLine)
        return;
    // This changes the line's data, not just its text: a format not set becomes KH for good.
    if (line.dataFormat == DbNotSet)
        line.dataFormat = DbKH;
    std::string keyword = text(keywordId(line.dataFormat)).substr(0, 3);
    keyword.resize(3, ' ');
    // Character lines use one column less here; CheckDbValueField reads one column more for their
    // value, 26 instead of 25.
    keyword += IsDbCharFormat(line.dataFormat) ? "=" : "= ";
    PutText(line, FieldStart(line.lineType, 1), keyword);
}

void FormatDbValue(TextLine& line)
{
    if (line.flags & DbBlankLine)
        return;
    const int t = line.lineType;
    BlankColumns(line, FieldStart(t, 2), FieldStart(t, 3));
    const bool notSet = (line.flags & DbValueNotSet) != 0;
    const int words = std::min<int>(line.codeLength, 16);
    std::string value;
    size_t length = 0;
    switch (line.dataFormat) {
    case DbKC: case DbKC2: {
        // Only the display gets question marks; the code bytes keep the real characters.
        const std::string chars = (line.flags & DbUnprintable)
            ? std::string(size_t(2 * words), '?')
            : std::string(reinterpret_cast<const char*>(line.code), size_t(2 * words));
        value = FormatKC(chars, words, true);
        length = value.size() - 2;
        break;
    }
    case DbKM: value = notSet ? std::string() : FormatKM(le16(line, 0)); break;
    case DbKY: case DbKY2: value = notSet ? std::string() : FormatKY(le16(line, 0)); break;
    case DbKF: value = notSet ? std::string() : FormatKF(le16(line, 0)); break;
    case DbKT: value = notSet ? std::string() : FormatKT(le16(line, 0)); break;
    case DbKZ: value = notSet ? std::string() : FormatKZ(le16(line, 0)); break;
    // Word 0 is the high word of a KG value, yet FormatKG takes the low word first, hence the
    // reversed order. CheckDbValueField stores the two the same way round.
    case DbKG: value = notSet ? std::string() : FormatKG(le16(line, 1), le16(line, 0), false); break;
    default: value = notSet ? std::string() : FormatKH(le16(line, 0)); break;
    }
    if (!IsDbCharFormat(line.dataFormat))
        length = value.size();
    // The field was blanked above, so a number not yet entered shows nothing, not even the
    // semicolon.
    if (notSet && value.empty()) {
        line.textLength = 0;
        return;
    }
    const int col = FieldStart(t, 2);
    // The width limit keeps a long value from running into the mark column.
    PutTextN(line, col, value + ";", FieldStart(t, 3) - col);
    line.textLength = uint8_t(length);
}

void FormatDbMark(TextLine& line)
{
    const int col = FieldStart(line.lineType, 3);
    switch (line.dataFormat) {
    case DbKC: case DbKC2: PutText(line, col, (line.flags & DbUnprintable) ? "F" : " "); break;
    // A new KT or KZ line whose word is still zero gets no mark, since zero is valid in both
    // formats.
    case DbKT: PutText(line, col, IsValidKtWord(le16(line, 0)) ? " " : "F"); break;
    case DbKZ: PutText(line, col, IsValidKzWord(le16(line, 0)) ? " " : "F"); break;
    case DbKM: case DbKH: case DbKY: case DbKF: case DbKG: case DbKY2: case 13: PutText(line, col, " "); break;
    default: break;
    }
}

void FormatDbLine(TextLine& line)
{
    // The keyword comes before the mark because it turns a format not set into KH, and
    // FormatDbMark writes nothing for a format it does not list.
    FormatDbAddress(line);
    FormatDbKeyword(line);
    FormatDbValue(line);
    FormatDbMark(line);
}

void FormatDbHeaderOrLine(TextLine& line)
{
    if (line.lineType == LtDbHead)
        FormatLibraryField(line);
    else if (isDataLine(line))
        FormatDbLine(line);
}

int CheckHeaderNumberField(TextLine& line)
{
    const int t = line.lineType;
    const int col = FieldStart(t, 3);
    // When no later field gives the end, five columns are read, the longest number allowed.
    const int end = FieldStart(t, 4) > col ? FieldStart(t, 4) : col + 5;
    std::string field(LineText(line, col, end - col));
    while (!field.empty() && field.back() == ' ')
        field.pop_back();
    size_t first = 0;
    while (first < field.size() && field[first] == ' ')
        ++first;
    field.erase(0, first);
    // A blank field hides the number, while a typed 0 stores zero and keeps it shown; only the
    // flag tells the two apart.
    if (field.empty()) {
        line.libFlags &= uint8_t(~DbLibraryShown);
        std::memset(line.libNumber, 0, 3);
        FormatLibraryField(line);
        return 1;
    }
    uint32_t number = 0;
    bool valid = field.size() <= 5;
    for (char c : field) {
        if (c < '0' || c > '9') {
            valid = false;
            break;
        }
        number = number * 10 + uint32_t(c - '0');
    }
    if (!valid || number > 99999) {
        statusMessage(MsgLibraryNumber);
        return -col;
    }
    line.libFlags |= DbLibraryShown;
    // The number is kept in three bytes, high byte first: 99999 is 0x01869F and is stored as 01 86
    // 9F.
    line.libNumber[0] = uint8_t(number >> 16);
    line.libNumber[1] = uint8_t(number >> 8);
    line.libNumber[2] = uint8_t(number);
    FormatLibraryField(line);
    return 1;
}

int CheckDbFormatField(TextLine& line)
{
    static constexpr struct {
        uint32_t id;
        uint8_t format;
    } kOrder[] = {
        { 20245, DbKM }, { 20246, DbKH }, { 20247, DbKY }, { 20253, DbKY2 }, { 20248, DbKC },
        { 20254, DbKC2 }, { 20249, DbKF }, { 20250, DbKT }, { 20251, DbKZ }, { 20252, DbKG },
    };
    const int col = FieldStart(line.lineType, 1);
    std::string typed(LineText(line, col, 2));
    typed.resize(2, ' ');
    MakeUpperN(typed.data(), 2);
    uint8_t format = 0;
    for (const auto& entry : kOrder) {
        std::string keyword = text(entry.id).substr(0, 2);
        keyword.resize(2, ' ');
        // The first match in kOrder wins. Blank keywords are passed over, so an empty field cannot
        // select a format whose text is blank.
        if (keyword != "  " && keyword == typed) {
            format = entry.format;
            break;
        }
    }
    if (format == 0) {
        statusMessage(MsgDbFormat);
        return -col;
    }
    // Numbers are held low byte first, characters as the block holds them:
    // between the two the words of the number keep their bytes in the
    // block (both words of a KG value).
    const uint8_t old = line.dataFormat;
    // KH 1234 is held as 34 12 and becomes 12 34 when the line turns to characters, so DbValueWord
    // gives 0x1234 before and after. From characters to KG two words are swapped; between two
    // number formats, or two character formats, none.
    const int numberWords = IsDbCharFormat(old) ? numericWords(format) : IsDbCharFormat(format) ? numericWords(old) : 0;
    for (int w = 0; w < numberWords; ++w)
        swapWord(line, w);
    // Format and line type must change together, because FormatDbKeyword finds its column by the
    // line type.
    line.dataFormat = format;
    line.lineType = IsDbCharFormat(format) ? LtDbChars : LtDbLine;
    line.flags &= uint8_t(~DbBlankLine);
    FormatDbKeyword(line);
    return 1;
}

int CheckDbValueField(TextLine& line)
{
    const int t = line.lineType;
    const int col = FieldStart(t, 2);
    std::string field = fieldText(line, col, t == LtDbChars ? 26 : 25);
    bool valid = false;
    uint16_t word = 0;
    int words = 1;
    switch (line.dataFormat) {
    case DbKM: {
        // A text length of 0 says nothing about what was typed, so the width then runs up to the
        // semicolon, or over the whole field without one.
        size_t width = line.textLength;
        if (width == 0) {
            const size_t semicolon = field.find(';');
            width = semicolon == std::string::npos ? field.size() : semicolon;
        }
        valid = ParseKM(field, word, width);
        break;
    }
    case DbKY: case DbKY2: valid = ParseKY(field, word); break;
    case DbKF: valid = ParseKF(field, word, field.size()); break;
    case DbKT: valid = ParseKT(field, word); break;
    case DbKZ: valid = ParseKZ(field, word, field.size()); break;
    case DbKG: {
        uint16_t low = 0;
        uint16_t high = 0;
        valid = ParseKG(field, low, high, field.size(), false);
        // Both words are stored here, and `words` is set to 0 so that the one-word store below
        // does not overwrite them.
        if (valid) {
            setLe16(line, 0, high);
            setLe16(line, 1, low);
            line.codeLength = 2;
        }
        words = 0;
        break;
    }
    case DbKC: case DbKC2: {
        // The field shows question marks in place of the data, and parsing them would overwrite
        // the real bytes. DbCharacterCheck clears the flag when a character is typed, after which
        // the text is taken.
        if (line.flags & DbUnprintable)
            return 1;
        field[0] = '\'';
        std::string chars;
        uint8_t count = 0;
        ParseKC(field, true, chars, count, field.size());
        // The count is in words of two characters, so at most 24 characters are kept.
        count = uint8_t(std::min<int>(count, kDbMaxCharWords));
        std::memset(line.code, 0, sizeof line.code);
        std::memcpy(line.code, chars.data(), size_t(2 * count));
        line.codeLength = count;
        line.textLength = uint8_t(2 * count);
        valid = true;
        words = 0;
        break;
    }
    default: valid = ParseHex(field, word, field.size()); break;
    }
    if (valid && words == 1) {
        setLe16(line, 0, word);
        line.codeLength = 1;
    }
    if (valid) {
        line.flags &= uint8_t(~DbValueNotSet);
        FormatDbValue(line);
        return 1;
    }
    const bool blank = field.find_first_not_of(' ') == std::string::npos;
    // A new line may be left without a value: it keeps its flag and its word count.
    if ((line.flags & DbValueNotSet) && blank)
        return 1;
    statusMessage(MsgDbValue);
    return -col;
}

int ReaddressDbLines(LineList& list, TextLine* stored, TextLine& edited, LinePos* position)
{
    LinePos o = position ? *position : FindLine(list, stored);
    if (o == list.end())
        return 1;
    LinePos next = std::next(o);
    if (next == list.end())
        return 1;
    // The edited line is written again even when no address has to move, provided another line
    // follows.
    if (isDataLine(*o))
        FormatDbLine(edited);
    // Only the next line is compared. Callers that insert a line rely on its address not fitting
    // here, since a match ends the work before the walk.
    if (unsigned(edited.address) + edited.codeLength == next->address)
        return 1;
    o->codeLength = edited.codeLength;
    // The walk adds up word counts from the edited line on: an edited line of 2 words at 10,
    // followed by lines of 3 words and 1 word, puts those at 12 and 15.
    unsigned address = edited.address;
    unsigned words = edited.codeLength;
    for (LinePos p = next; p != list.end(); ++p) {
        address += words;
        p->address = uint16_t(address);
        words = p->codeLength;
        if (isDataLine(*p))
            FormatDbLine(*p);
    }
    return 2;
}

int ApplyDbLineTransition(LineList& list, TextLine& stored, TextLine& edited)
{
    int result = 1;
    switch (transition(stored.dataFormat, edited.dataFormat)) {
    case 1: makeCharLine(edited); break;
    case 5: {
        TextLine* next = GetNextLine(list, &stored);
        if (!next)
            return 0;
        edited.lineType = LtDbLine;
        if (edited.codeLength != 0) {
            // The KG line borrows the next line's first word as its second, in the copy only;
            // joinIntoKg takes it off that line when the change is committed. DbValueWord allows
            // for the byte order of a character line.
            setLe16(edited, 1, next->codeLength > 0 ? DbValueWord(*next, 0) : 0);
            result = 2;
        }
        edited.codeLength = 2;
        break;
    }
    case 6:
        // The word count is left as it is; splitKc cuts it to one and passes the rest on at
        // commit.
        makeCharLine(edited);
        edited.lineType = LtDbLine;
        edited.flags &= uint8_t(~DbUnprintable);
        break;
    case 7:
        edited.lineType = LtDbLine;
        edited.codeLength = 2;
        break;
    // Both words stay in the copy: as characters they still fit one line, and for a one-word
    // format splitKg needs the second.
    case 3: case 4: break;
    default:
        if (IsDbCharFormat(edited.dataFormat)) {
            edited.lineType = LtDbChars;
            markPrintable(edited);
        } else {
            edited.lineType = LtDbLine;
            edited.flags &= uint8_t(~DbUnprintable);
        }
        break;
    }
    FormatDbLine(edited);
    return result;
}

int UpdateDbLine(LineList& list, TextLine& stored, TextLine& edited, int key)
{
    LinePos o = FindLine(list, &stored);
    Change change;
    if (o != list.end()) {
        // The stored line's old format decides here, so the caller may copy the edited line over
        // it only afterwards.
        switch (transition(o->dataFormat, edited.dataFormat)) {
        case 1: makeCharLine(*o); break;
        case 2: break;
        case 3: makeCharLineKeepMark(*o); break;
        case 4: splitKg(list, o, edited, change); break;
        case 5:
            // Failure returns before Enter is handled, so no line is appended behind a change that
            // could not be made.
            if (joinIntoKg(list, o, edited, change) == 0)
                return 0;
            break;
        case 6: splitKc(list, o, edited, change); break;
        case 7:
            if (kcToKg(list, o, edited, change) == 0)
                return 0;
            break;
        default: break;
        }
    }
    // Runs after the transition, which settles the edited line's word count and with it the
    // address of an appended line.
    const int result = appendOnEnter(list, o, edited, key);
    // This also covers a change of length without a change of format: a character line growing
    // from 2 to 3 words moves the lines behind it up by one.
    if (ReaddressDbLines(list, &stored, edited, o != list.end() ? &o : nullptr) == 2)
        change.structural = true;
    // A structural change raises only a plain 1 to 2; a 0 from appendOnEnter is passed on.
    return result == 1 && change.structural ? 2 : result;
}

int DbLineCheck(int code, TextLine& edited)
{
    switch (code) {
    case 2: return CheckHeaderNumberField(edited);
    case 4: return CheckDbFormatField(edited);
    case 5: case 6: return CheckDbValueField(edited);
    default: return 1;
    }
}

int DbCharacterCheck(int code, TextLine& line, int character, bool& handled)
{
    handled = true;
    if (code == 4)
        return IsDbFormatLetter(character) ? 1 : 0;
    if (code == 5) {
        // Typing replaces the question marks with real text, so CheckDbValueField may parse the
        // field again.
        line.flags &= uint8_t(~DbUnprintable);
        return 1;
    }
    // For other codes `handled` tells the caller that no decision was made here.
    handled = false;
    return 1;
}

} // namespace tarlon::stl
