/*
 * Holds the 256 rows of the status sheet and moves their values between the user's texts and the
 * emulated PLC. ParseOperand turns an operand text into a row, readRow and WriteRow exchange that
 * row's value with the engine, and the text methods show it in several notations. A row stores its
 * area as a display letter, which areaOf translates through the letters of the language pack
 * before a rule or an engine letter is looked up. The first m_count rows are in use; without an
 * engine the sheet can still be edited, but nothing is read or written.
 */
#include "emulator/frontend/core/StatusSheet.h"

#include "emulator/frontend/core/SheetTexts.h"

#include "platform/ResourceStrings.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace tarlon::quorl {

namespace {

constexpr int kAreaRows = 32;

// What each area means to the engine and how far it reaches.
struct AreaRule
{
    SheetArea area;
    char engineLetter;
    int limit; // highest address (byte, data word, timer or counter number)
};

// The engine letters are fixed, whereas the letters shown to the user come from the language pack.
// SheetArea::None has no entry, so ruleOf answers null for an empty row.
constexpr AreaRule kAreaRules[] = {
    { SheetArea::Inputs, 'E', 127 },
    { SheetArea::Outputs, 'A', 127 },
    { SheetArea::Flags, 'M', 255 },
    { SheetArea::DataBlock, 'D', 255 },
    { SheetArea::Timers, 'T', 127 },
    { SheetArea::Counters, 'Z', 127 },
    { SheetArea::ExtDataBlock, 'X', 255 },
};

const AreaRule* ruleOf(SheetArea area)
{
    for (const AreaRule& rule : kAreaRules)
        if (rule.area == area)
            return &rule;
    return nullptr;
}

bool isByteArea(SheetArea area)
{
    return area == SheetArea::Inputs || area == SheetArea::Outputs || area == SheetArea::Flags;
}

bool isBlockArea(SheetArea area)
{
    return area == SheetArea::DataBlock || area == SheetArea::ExtDataBlock;
}

// A word of a byte area takes the byte and the next one, so its address
// stays one below the area's last byte.
int addressLimit(SheetArea area, uint8_t type)
{
    const AreaRule* rule = ruleOf(area);
    // No address can satisfy a limit of -1, which inRange relies on to refuse rows without an
    // area.
    if (!rule)
        return -1;
    // A flag byte may be 255 but a flag word at most 254, as it covers bytes 254 and 255. Timers,
    // counters and data words are numbered as units and keep their full limit.
    return isByteArea(area) && type == 'W' ? rule->limit - 1 : rule->limit;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

char upper(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

void zeroRow(StatusSheetRow& row)
{
    std::memset(&row, 0, sizeof row);
}

} // namespace

// Reads leading blanks, one optional sign and then digits up to the first other character. The
// index of that character goes to used, and digits tells a missing number from a real 0.
long ParseInt(std::string_view text, size_t* used, bool* digits)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    constexpr long kSaturation = 1000000000L;
    long value = 0;
    bool any = false;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        any = true;
        // Beyond the bound further digits are still consumed, so that used ends behind the whole
        // number, but they no longer change the value.
        if (value < kSaturation)
            value = value * 10 + (text[i] - '0');
    }
    if (used)
        *used = i;
    if (digits)
        *digits = any;
    return negative ? -value : value;
}

// Removes blanks and control characters anywhere in the text, not just at its ends: "DB 10 DW 5"
// becomes "DB10DW5".
void StripBlanks(std::string& text)
{
    std::string kept;
    kept.reserve(text.size());
    for (char c : text)
        if (static_cast<unsigned char>(c) > ' ' && c != 0x7F)
            kept.push_back(c);
    text.swap(kept);
}

StatusSheet::StatusSheet()
{
    loadAreaLetters();
}

void StatusSheet::loadAreaLetters()
{
    // A pack whose string is not 14 letters long would leave positions
    // without a letter; the program's own letters serve then.
    std::string letters = platform::LoadResString(text::AreaLetters);
    if (letters.size() != m_letters.size())
        letters = std::string(kOwnAreaLetters);
    // Upper case, because ParseOperand compares the letters with a text it has put in upper case.
    for (size_t i = 0; i < m_letters.size(); ++i)
        m_letters[i] = upper(letters[i]);
}

// Several positions of the letter string can stand for one area, such as 1 and 8 for inputs.
// Positions 11, 12 and 14 name no area here. If a pack uses a letter twice, the order of these
// tests decides.
SheetArea StatusSheet::areaOf(uint8_t letter) const
{
    const char c = char(letter);
    if (c == 0)
        return SheetArea::None;
    if (c == areaLetter(4))
        return SheetArea::DataBlock;
    if (c == areaLetter(7))
        return SheetArea::ExtDataBlock;
    if (c == areaLetter(5))
        return SheetArea::Timers;
    if (c == areaLetter(1) || c == areaLetter(8))
        return SheetArea::Inputs;
    if (c == areaLetter(2) || c == areaLetter(9))
        return SheetArea::Outputs;
    if (c == areaLetter(3) || c == areaLetter(10))
        return SheetArea::Flags;
    if (c == areaLetter(6) || c == areaLetter(13))
        return SheetArea::Counters;
    return SheetArea::None;
}

void StatusSheet::Clear()
{
    for (StatusSheetRow& row : m_rows)
        zeroRow(row);
    m_count = 0;
    // Loaded once the rows are empty: a row stores its area as a letter, and new letters could
    // give an old row another meaning.
    loadAreaLetters();
}

void StatusSheet::setRowCount(uint16_t count)
{
    // The count is clamped because the loops over the rows in use index the array with it
    // unchecked.
    m_count = count > kSheetRows ? uint16_t(kSheetRows) : count;
}

void StatusSheet::AddArea(char letter)
{
    // 'X' is not looked up as an area here; it fills the rest of the sheet with empty rows. After
    // three areas the count is 96, and 160 rows follow.
    if (letter == 'X') {
        while (m_count < kSheetRows)
            zeroRow(m_rows[m_count++]);
        return;
    }
    const SheetArea area = areaOf(uint8_t(letter));
    char display = 0;
    uint8_t type = 'B';
    switch (area) {
    case SheetArea::Inputs: display = areaLetter(1); break;
    case SheetArea::Outputs: display = areaLetter(2); break;
    case SheetArea::Flags: display = areaLetter(3); break;
    case SheetArea::Timers: display = areaLetter(5); type = 'W'; break;
    case SheetArea::Counters: display = areaLetter(6); type = 'W'; break;
    // Data blocks have no default rows, since they would need a block number; unknown letters add
    // nothing either.
    default: return;
    }
    // Makes addresses 0 to 31, fewer if the sheet fills up first.
    for (int address = 0; address < kAreaRows && m_count < kSheetRows; ++address) {
        StatusSheetRow& row = m_rows[m_count++];
        zeroRow(row);
        row.area = uint8_t(display);
        row.type = type;
        row.address = uint16_t(address);
    }
}

// Checks a row before it reaches the engine. Rows can also come from a file, where area, type and
// numbers may hold anything, so the checks of ParseOperand alone are not enough.
bool StatusSheet::inRange(const StatusSheetRow& row) const
{
    const SheetArea area = areaOf(row.area);
    const int limit = addressLimit(area, row.type);
    if (limit < 0 || row.address > limit)
        return false;
    if (row.type == 'I' && row.bit > 7)
        return false;
    return !isBlockArea(area) || row.db <= 255;
}

// The engine takes a data word number of a block without looking at the
// block's length; a word past its end would be another block's memory.
bool StatusSheet::blockHoldsWord(SheetArea area, const StatusSheetRow& row) const
{
    uint8_t header[10] = {};
    uint16_t start = 0;
    const int type = area == SheetArea::DataBlock ? 1 : 12;
    if (m_engine.api->QuorlBstInfo(m_engine.handle, type, row.db, header, &start) == 0)
        return false;
    uint16_t words = 0;
    // Bytes 8 and 9 of the header give the block's length in words, of which five are not data
    // words. A length of 21 leaves 16 data words, 0 to 15; a length of 5 or less leaves none. The
    // copy avoids an unaligned access.
    std::memcpy(&words, header + 8, sizeof words);
    return words > 5 && row.address < words - 5;
}

// Fetches the row's value with the engine call that suits its area and type. When the row is
// refused or the call answers 0, the old value and mark stay and the answer is false.
bool StatusSheet::readRow(StatusSheetRow& row) const
{
    const SheetArea area = areaOf(row.area);
    const AreaRule* rule = ruleOf(area);
    if (!rule || !inRange(row))
        return false;
    const auto& q = *m_engine.api;
    const EmulatorHandle h = m_engine.handle;
    const int letter = rule->engineLetter;
    uint8_t byte = 0;
    uint16_t word = 0;
    bool isWord = false;
    // Stays 0 for a type that none of the branches handles, so such a row ends as not read.
    int ok = 0;
    if (isByteArea(area)) {
        if (row.type == 'B') {
            ok = q.QuorlRdB(h, letter, row.address, &byte);
        } else if (row.type == 'W') {
            ok = q.QuorlRdW(h, letter, 0, row.address, &word);
            isWord = true;
        } else if (row.type == 'I') {
            ok = q.QuorlRdBi(h, letter, 0, row.address, row.bit, &byte);
        }
    } else if (row.type == 'W') {
        if (isBlockArea(area) && !blockHoldsWord(area, row))
            return false;
        // The block number matters for data blocks alone; timers and counters pass 0.
        ok = q.QuorlRdW(h, letter, isBlockArea(area) ? row.db : 0, row.address, &word);
        isWord = true;
    }
    if (ok == 0)
        return false;
    if (isWord) {
        // The mark is set here but not taken back, so it lasts until ClearChangeMarks, even if
        // later reads find the same value.
        if (word != row.value)
            row.changeMark = 1;
        row.value = word;
    } else {
        // Only the low byte is compared because an edit can leave more in the row. 300 typed into
        // a byte row is stored as 0x012C and written as 0x2C; reading 0x2C back is then no change.
        if (byte != (row.value & 0xFF))
            row.changeMark = 1;
        row.value = byte;
    }
    return true;
}

void StatusSheet::ReadAll()
{
    if (!m_engine.attached())
        return;
    // A row that cannot be read does not stop the others.
    for (int i = 0; i < m_count; ++i)
        readRow(m_rows[size_t(i)]);
}

// Sends the stored value to the PLC with the same area, range and block checks as readRow. The
// engine's answer is not kept; the next read shows what the PLC holds.
void StatusSheet::WriteRow(int index)
{
    if (!m_engine.attached() || index < 0 || index >= kSheetRows)
        return;
    const StatusSheetRow& row = m_rows[size_t(index)];
    const SheetArea area = areaOf(row.area);
    const AreaRule* rule = ruleOf(area);
    if (!rule || !inRange(row))
        return;
    const auto& q = *m_engine.api;
    const EmulatorHandle h = m_engine.handle;
    const int letter = rule->engineLetter;
    if (isByteArea(area)) {
        if (row.type == 'B')
            q.QuorlWrB(h, letter, row.address, row.value & 0xFF);
        else if (row.type == 'W')
            q.QuorlWrW(h, letter, 0, row.address, row.value);
        else if (row.type == 'I')
            q.QuorlWrBi(h, letter, 0, row.address, row.bit, row.value & 0xFF);
    } else if (row.type == 'W') {
        // The block may have changed since the operand was entered, so its length is asked again
        // before each write.
        if (isBlockArea(area) && !blockHoldsWord(area, row))
            return;
        q.QuorlWrW(h, letter, isBlockArea(area) ? row.db : 0, row.address, row.value);
    }
}

// Builds the operand text from the area part and the type part: block 5, word 7 gives "DB 5 DW 7".
// An empty row gives an empty text. Like the other text methods it does not check the index, which
// must lie in 0 to 255.
std::string StatusSheet::AddressText(int index) const
{
    const StatusSheetRow& row = m_rows[size_t(index)];
    const SheetArea area = areaOf(row.area);
    std::string text;
    switch (area) {
    case SheetArea::Inputs: text = areaLetter(1); break;
    case SheetArea::Outputs: text = areaLetter(2); break;
    case SheetArea::Flags: text = areaLetter(3); break;
    case SheetArea::Timers: text = areaLetter(5); break;
    case SheetArea::Counters: text = areaLetter(6); break;
    case SheetArea::DataBlock: text = "DB " + std::to_string(row.db) + " D"; break;
    case SheetArea::ExtDataBlock: text = "DX " + std::to_string(row.db) + " D"; break;
    case SheetArea::None: break;
    }
    const std::string address = std::to_string(row.address);
    switch (row.type) {
    case 'B': text += "B " + address; break;
    case 'I': text += " " + address + "." + std::to_string(row.bit); break;
    case 'W':
        if (area == SheetArea::Timers || area == SheetArea::Counters)
            text += "  " + address;
        else
            text += "W " + address;
        break;
    default: break;
    }
    return text;
}

std::string StatusSheet::KFText(int index) const
{
    const StatusSheetRow& row = m_rows[size_t(index)];
    if (row.area == 0)
        return {};
    // The word is shown as a signed number, so 0xFFFF gives "-1"; the values read for bytes and
    // bits stay positive.
    return std::to_string(int(int16_t(row.value)));
}

std::string StatusSheet::KHText(int index) const
{
    const StatusSheetRow& row = m_rows[size_t(index)];
    if (row.area == 0)
        return {};
    char buffer[8];
    // The width follows the type: one digit for a bit, two for a byte, four for a word.
    if (row.type == 'I')
        std::snprintf(buffer, sizeof buffer, "%X", unsigned(row.value));
    else if (row.type == 'B')
        std::snprintf(buffer, sizeof buffer, "%02X", unsigned(row.value));
    else
        std::snprintf(buffer, sizeof buffer, "%04X", unsigned(row.value));
    return buffer;
}

std::string StatusSheet::KMText(int index) const
{
    const StatusSheetRow& row = m_rows[size_t(index)];
    if (row.area == 0)
        return {};
    const int bits = row.type == 'I' ? 1 : row.type == 'B' ? 8 : 16;
    std::string text;
    for (int bit = bits - 1; bit >= 0; --bit) {
        // Goes from the highest bit down, with a blank between the two bytes of a word: 0x1234
        // gives "00010010 00110100".
        text.push_back((row.value >> bit) & 1 ? '1' : '0');
        if (bit == 8)
            text.push_back(' ');
    }
    return text;
}

std::string StatusSheet::CommentText(int index) const
{
    // A row from a file may hold no terminator: at most the 21 bytes count.
    const StatusSheetRow& row = m_rows[size_t(index)];
    return std::string(row.comment, strnlen(row.comment, kCommentLength));
}

// Turns an operand text into a row, built aside in prepared and stored at the very end, so a
// refused text leaves the sheet unchanged. Blanks must already be gone, as WriteCell sees to.
bool StatusSheet::ParseOperand(std::string_view input, int index)
{
    if (index < 0 || index >= kSheetRows || input.empty())
        return false;
    std::string text(input);
    for (char& c : text)
        c = upper(c);

    StatusSheetRow prepared {};
    // The comment survives a new operand; value, change mark, bit and block number start at zero.
    std::memcpy(prepared.comment, m_rows[size_t(index)].comment, sizeof prepared.comment);

    // The first letter of the area letters, in their order, that occurs in
    // the text decides the area.
    int position = 0;
    for (size_t i = 0; i < m_letters.size() && position == 0; ++i)
        if (text.find(m_letters[i]) != std::string::npos)
            position = int(i) + 1;
    // A text whose area letter stands elsewhere than at its start ("1B5M")
    // would make a row of no area.
    if (position == 0 || text[0] != areaLetter(position))
        return false;

    int limit = 0;
    size_t next = 1;
    bool wordsOnly = false;
    bool blockRule = false;
    prepared.area = uint8_t(text[0]);
    switch (position) {
    case 1:
    case 2:
    case 8:
    case 9: limit = 127; break;
    case 3:
    case 10: limit = 255; break;
    case 5:
    case 6:
    case 13:
        limit = 127;
        wordsOnly = true;
        prepared.type = 'W';
        break;
    case 4: blockRule = true; break;
    // Reached for positions 7, 11, 12 and 14. The letter at 7 is accepted only as the second
    // character of a block operand.
    default: return false;
    }

    if (blockRule) {
        // "DB n D..." or "DX n D...": the block number in digits alone, up
        // to the next 'D'.
        if (text.size() < 2)
            return false;
        if (text[1] == areaLetter(7))
            prepared.area = uint8_t(areaLetter(7));
        else if (text[1] != 'B')
            return false;
        // The search starts at index 2 to pass over the leading letters. In "DB10DW5" it finds
        // index 4, so the block number is "10" and the selector is the 'W' at index 5.
        const size_t d = text.find('D', 2);
        if (d == std::string::npos || d == 2)
            return false;
        for (size_t i = 2; i < d; ++i)
            if (!isDigit(text[i]))
                return false;
        const long db = ParseInt(std::string_view(text).substr(2, d - 2));
        if (db > 255)
            return false;
        prepared.db = uint16_t(db);
        next = d + 1;
        limit = 255;
    }

    if (next >= text.size())
        return false;
    const char selector = text[next];
    size_t numberStart = next + 1;
    if (isDigit(selector)) {
        // A digit right after the area letter is already the number: that of a timer or counter,
        // else the address in front of a bit number.
        prepared.type = wordsOnly ? 'W' : 'I';
        numberStart = next;
    } else if (selector == 'B' && !blockRule && !wordsOnly) {
        prepared.type = 'B';
    } else if (selector == 'W') {
        prepared.type = 'W';
    } else {
        return false;
    }
    if (prepared.type == 'W' && !wordsOnly && !blockRule)
        --limit; // a word of a byte area ends on the next byte

    size_t used = 0;
    bool digits = false;
    const std::string_view rest = std::string_view(text).substr(numberStart);
    const long address = ParseInt(rest, &used, &digits);
    // ParseInt accepts a sign, so negative numbers have to be refused here.
    if (!digits || address < 0 || address > limit)
        return false;
    prepared.address = uint16_t(address);

    if (prepared.type == 'I') {
        // For "10.3" used is 2, the index of the point, and the bit number is read behind it.
        if (used >= rest.size() || rest[used] != '.')
            return false;
        const long bit = ParseInt(rest.substr(used + 1), nullptr, &digits);
        if (!digits || bit < 0 || bit > 7)
            return false;
        prepared.bit = uint8_t(bit);
    }
    m_rows[size_t(index)] = prepared;
    return true;
}

// Applies an edited cell according to its column letter. The answer is 1 when the text was taken,
// also when it was empty and changed nothing, and 0 when it was refused; message is set for a
// wrong character in a value.
int StatusSheet::WriteCell(std::string_view input, char column, int index, uint32_t* message)
{
    if (input.empty())
        return 1;
    if (index < 0 || index >= kSheetRows)
        return 0;
    // The text is cut before the blanks go, so blanks count towards the length. The 17 of column
    // 'M' are 16 binary digits and the blank that KMText puts between the bytes.
    const auto cut = [&](size_t length) {
        std::string text(input.substr(0, length));
        StripBlanks(text);
        return text;
    };
    const auto refuse = [&] {
        if (message)
            *message = text::BadCharacter;
        return 0;
    };

    uint32_t value = 0;
    switch (column) {
    case 'A': {
        const std::string text = cut(17);
        if (!ParseOperand(text, index))
            return 0;
        // An operand entered below the rows in use extends them up to its row; otherwise ReadAll
        // would pass it over.
        if (index >= m_count)
            m_count = uint16_t(index + 1);
        ReadAll();
        return 1;
    }
    case 'F': {
        const std::string text = cut(6);
        if (text.empty())
            return 1;
        for (char c : text)
            if (!isDigit(c) && c != '+' && c != '-')
                return refuse();
        size_t i = 0;
        const bool negative = text[0] == '-';
        if (text[0] == '+' || text[0] == '-')
            ++i;
        for (; i < text.size() && isDigit(text[i]); ++i)
            value = (value * 10 + uint32_t(text[i] - '0')) & 0xFFFF;
        if (negative)
            value = (0x10000 - value) & 0xFFFF;
        break;
    }
    case 'H': {
        const std::string text = cut(5);
        if (text.empty())
            return 1;
        for (char c : text) {
            const char u = upper(c);
            if (isDigit(u))
                value = (value << 4) | uint32_t(u - '0');
            else if (u >= 'A' && u <= 'F')
                value = (value << 4) | uint32_t(u - 'A' + 10);
            else
                return refuse();
        }
        break;
    }
    case 'M': {
        const std::string text = cut(17);
        if (text.empty())
            return 1;
        for (char c : text) {
            if (c != '0' && c != '1')
                return refuse();
            value = (value << 1) | uint32_t(c - '0');
        }
        break;
    }
    case 'K': {
        StatusSheetRow& row = m_rows[size_t(index)];
        std::memset(row.comment, 0, sizeof row.comment);
        // Takes the raw input, so blanks in a comment are kept. A comment of 21 bytes or more
        // fills the field without a terminator, which CommentText allows for.
        std::memcpy(row.comment, input.data(), std::min(input.size(), size_t(kCommentLength)));
        return 1;
    }
    default: return 0;
    }
    // Five hexadecimal digits can exceed a word; "12345" is stored as 0x2345. The value must be in
    // the row before WriteRow, which sends it from there.
    m_rows[size_t(index)].value = uint16_t(value & 0xFFFF);
    WriteRow(index);
    return 1;
}

// Answers 1 even when the sheet is full and nothing was inserted, so callers cannot tell from the
// result.
int StatusSheet::InsertRow(int index)
{
    if (m_count >= kSheetRows || index < 0 || index >= kSheetRows)
        return 1;
    // Copies from the end upwards, so no row is overwritten before it has moved. With three rows
    // and index 1, row 2 goes to 3 and row 1 to 2.
    for (int i = m_count; i > index; --i)
        m_rows[size_t(i)] = m_rows[size_t(i - 1)];
    ++m_count;
    zeroRow(m_rows[size_t(index)]);
    return 1;
}

void StatusSheet::DeleteRow(int index)
{
    if (m_count == 0 || index < 0 || index >= kSheetRows)
        return;
    zeroRow(m_rows[size_t(index)]);
    // A row beyond those in use is just emptied; nothing moves up and the count stays.
    if (index >= m_count)
        return;
    --m_count;
    for (int i = index; i < m_count; ++i)
        m_rows[size_t(i)] = m_rows[size_t(i + 1)];
    // After the move the old last row still holds a copy of its content, which is emptied here.
    zeroRow(m_rows[m_count]);
}

// Empties the row in place, including its comment; the count and the other rows stay as they are.
int StatusSheet::ClearRow(int index)
{
    if (index < 0 || index >= kSheetRows)
        return 0;
    zeroRow(m_rows[size_t(index)]);
    return 1;
}

// Sets the mark of the rows in use to the given value; the document passes 0 once its views have
// shown the changes.
void StatusSheet::ClearChangeMarks(uint32_t value)
{
    for (int i = 0; i < m_count; ++i)
        m_rows[size_t(i)].changeMark = value;
}

} // namespace tarlon::quorl
