/*
 * Builds, sorts, stores and formats the cross-reference list of a PLC program. Build turns the
 * lines of the chosen blocks into records in m_scan through AcceptLine and MakeRecord; sortScan
 * orders them and, in the compact form, merges equal uses. Distribute must follow: it moves them
 * to m_records with a header line before each area and an end record. A list can also come from a
 * file through ParseQvl. Filtering, resorting and writing work on m_records, and FormatLine makes
 * the text of one record. m_firstLine holds where each area begins, so code that moves records has
 * to set it again.
 */
#include "lists/xref/core/XrefList.h"

#include "blocks/BlockNames.h"
#include "document/CS5Doc.h"
#include "platform/AtomicFile.h"
#include "platform/ByteOrder.h"
#include "platform/Codepage.h"
#include "platform/ResourceStrings.h"
#include "platform/TextFormat.h"
#include "settings/ProfileSettings.h"
#include "stl/Engine.h"
#include "stl/FrontDoor.h"
#include "stl/LineSearch.h"
#include "stl/LineTypes.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace tarlon::lists {

// ---- records ----

void QvlRecord::encode(std::span<uint8_t, kSize> out) const
{
    // The layout is fixed by the file format, little-endian whatever the machine: numbers in bytes
    // 0 to 11, the text from 12, seven line numbers from 112 and seven network numbers from 126,
    // so the last one ends at byte 140. A change here needs the same change in decode.
    uint8_t* p = out.data();
    storeLe16(p, kind);
    p[2] = access;
    p[3] = refCount;
    storeLe16(p + 4, operandNumber);
    storeLe16(p + 6, bitNumber);
    p[8] = reserved;
    p[9] = blockType;
    storeLe16(p + 10, blockNumber);
    std::memcpy(p + 12, text.data(), text.size());
    for (size_t i = 0; i < 7; ++i) {
        storeLe16(p + 112 + 2 * i, line[i]);
        storeLe16(p + 126 + 2 * i, network[i]);
    }
}

// Reads the fields from the same offsets as encode and judges none of them; ParseQvl sorts out
// kinds and reference counts that make no sense.
QvlRecord QvlRecord::decode(std::span<const uint8_t, kSize> in)
{
    const uint8_t* p = in.data();
    QvlRecord r;
    r.kind = loadLe16(p);
    r.access = p[2];
    r.refCount = p[3];
    r.operandNumber = loadLe16(p + 4);
    r.bitNumber = loadLe16(p + 6);
    r.reserved = p[8];
    r.blockType = p[9];
    r.blockNumber = loadLe16(p + 10);
    std::memcpy(r.text.data(), p + 12, r.text.size());
    for (size_t i = 0; i < 7; ++i) {
        r.line[i] = loadLe16(p + 112 + 2 * i);
        r.network[i] = loadLe16(p + 126 + 2 * i);
    }
    return r;
}

// Two words of 0xFFFF, the version and the form (1 compact, 0 normal); the bytes behind them stay
// zero. TestQvlFile compares the whole array, so a new value in it makes the files written before
// fail that test.
std::array<uint8_t, QvlHeader::kSize> QvlHeader::make(bool compact)
{
    std::array<uint8_t, kSize> h {};
    storeLe16(h.data(), 0xFFFF);
    storeLe16(h.data() + 2, 0xFFFF);
    storeLe16(h.data() + 4, kVersion);
    storeLe16(h.data() + 6, compact ? 1 : 0);
    return h;
}

// One host shared by the lists that were given none, made on the first call, so that m_host is
// never null and the calls through it need no test.
XrefHost& defaultXrefHost()
{
    static XrefHost host;
    return host;
}

// Groups the width codes into four classes, 0 for a code without one. widthKey takes the class as
// a bit of the sort settings: code 6 is class 3 and so bit 4.
int WidthClassOf(int code)
{
    if (code == 1)
        return 1;
    if (code >= 2 && code <= 4)
        return 2;
    if (code >= 5 && code <= 7)
        return 3;
    if (code == 8)
        return 4;
    return 0;
}

namespace {

// The block types that hold no statements to list.
bool isExcludedType(uint8_t type)
{
    switch (type) {
    case 1: case 6: case 10: case 12: case 13: case 17: case 32: case 33: case 49: case 65: case 81: case 90:
    case 91: case 92: case 100: case 242: case 243: case 245: case 246: case 247: case 248: case 249: case 251:
    case 252: case 254: case 255:
        return true;
    // The types 225 to 237 are left out as a range besides those named above; a type that is not
    // known here is scanned.
    default: return type >= 225 && type <= 237;
    }
}

// The list order bit of each area (index 1-10), and the order in which the
// areas of one row are laid out.
constexpr std::array<uint16_t, 11> kAreaBit { 0, 0x80, 0x10, 0x08, 0x20, 0x04, 0x02, 0x01, 0x40, 0x100, 0x200 };
constexpr std::array<int, 10> kLayoutOrder { 7, 6, 5, 8, 4, 3, 2, 1, 9, 10 };

// The most records room is made for before the scan (about 37 MB).
constexpr size_t kScanReserveLimit = size_t(1) << 18;

// The kind of a record by the index of its operand token; -1 none.
int kindOfToken(int token)
{
    // The index is the place of the token in the operand token list, so the text resource and this
    // table must keep the same order. The high four bits are the area: token 0 gives 0x71 and thus
    // area 7, and the entries 0x90 are block references, area 9.
    static constexpr std::array<int, 44> kKinds { 0x71, 0x72, 0x77, 0x78, 0x61, 0x62, 0x67, 0x68, 0x51, 0x52, 0x57,
        0x58, 0x81, 0x82, 0x87, 0x90, 0x88, 0x46, 0x45, 0x42, 0x41, 0x90, 0x90, 0x48, 0x34, 0x23, 0x90, 0x18, 0x90,
        0x90, 0x90, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0x17, 0x12, 0x12, 0x17 };
    return token >= 0 && token < int(kKinds.size()) ? kKinds[size_t(token)] : -1;
}


// The rest of a line from a column on, up to the fixed line width; a column outside the line gives
// an empty view. The view points into the line and must not outlive it.
std::string_view lineText(const stl::TextLine& line, int from)
{
    if (from < 0 || from >= stl::kLineWidth)
        return {};
    return std::string_view(line.text + from, size_t(stl::kLineWidth - from));
}

std::string_view skipBlanks(std::string_view text)
{
    const size_t n = text.find_first_not_of(' ');
    return n == std::string_view::npos ? std::string_view() : text.substr(n);
}

// "%d" at a place of a text: blanks skipped, a sign, the digits; the end of
// the digits goes to end.
long readNumber(std::string_view text, size_t from, size_t& end)
{
    size_t i = from;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    long value = 0;
    const size_t digits = i;
    // At most nine digits are taken, which keeps the value within a 32-bit long. MakeRecord then
    // cuts it to 16 bits.
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - digits < 9)
        value = value * 10 + (text[i++] - '0');
    // Without a digit the end is set back to the start, even if blanks or a sign were passed, so a
    // caller sees from end > from that there was a number.
    end = i == digits ? from : i;
    return negative ? -value : value;
}

bool isCallParam(int type) { return stl::IsCallParamLineType(type) != 0; }

// The operand of a statement line: its field from the operand column up to
// the comment, so that a statement without an operand names none whatever
// its comment says.
std::string_view operandField(const stl::TextLine& line)
{
    const int from = stl::GetOperandCol(line.lineType);
    const int comment = stl::GetCommentCol(line.lineType);
    std::string_view text = lineText(line, from);
    // The cut is made when the comment column lies behind the operand column and within the text;
    // otherwise the rest of the line is the field.
    if (comment > from && size_t(comment - from) < text.size())
        text = text.substr(0, size_t(comment - from));
    return skipBlanks(text);
}

const char* blockTypeName(uint8_t type)
{
    switch (type) {
    case 1: return "DB";
    case 2: return "SB";
    case 4: return "PB";
    case 5: return "FX";
    case 6: return "DV";
    case 8: return "FB";
    case 10: return "FVX";
    case 12: return "DX";
    case 13: return "FV";
    case 16: return "OB";
    case 17: return "DVX";
    case 32: return "DOK";
    case 33: return "SK";
    case 49: return "PK";
    case 65: return "FK";
    case 81: return "OK";
    case 90: return "FKX";
    case 91: return "DK";
    case 92: return "DKX";
    case 244: return "FC";
    case 247: return "SDB";
    case 250: return "SFC";
    case 253: return "SFB";
    // An unknown type still gets a text, so the formats filled with it need no test for null.
    default: return "UNKNOWN ";
    }
}

// A format of the pack filled with its arguments in order: each conversion
// takes the next argument, a text for "%s", a number for the others.
struct FormatArg
{
    // Either text or number counts, as isText says; fillFormat itself goes by the letter of the
    // conversion, so the arguments must stand in the order the resource text expects.
    std::string text;
    long long number = 0;
    bool isText = false;
};

// Splits the format into plain text and single conversions and has each conversion formatted by
// itself. This way a resource text with more or fewer conversions than arguments does no harm to
// the stack, as a plain printf call would.
std::string fillFormat(std::string_view format, std::initializer_list<FormatArg> args)
{
    std::string out;
    auto arg = args.begin();
    size_t i = 0;
    while (i < format.size()) {
        if (format[i] != '%') {
            out += format[i++];
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '%') {
            out += '%';
            i += 2;
            continue;
        }
        size_t j = i + 1;
        while (j < format.size() && std::strchr("-+ #0123456789.hl", format[j]))
            ++j;
        // A format that ends inside a conversion is copied as it stands from the percent sign on.
        if (j >= format.size()) {
            out += format.substr(i);
            break;
        }
        const std::string_view conversion = format.substr(i, j - i + 1);
        // More conversions than arguments: the surplus ones appear unfilled in the result.
        if (arg == args.end()) {
            out += conversion;
        } else {
            out += format[j] == 's' ? platform::formatWithString(conversion, arg->text) : platform::formatWithInt(conversion, arg->number);
            ++arg;
        }
        i = j + 1;
    }
    return out;
}

// Writes over a part of a line without changing its length: the text is cut at the width and at
// the line's end, and columns the text does not reach keep what they hold. Zero characters become
// blanks, since records can hold them.
void put(std::string& line, size_t column, std::string_view text, size_t width)
{
    for (size_t i = 0; i < width && i < text.size() && column + i < line.size(); ++i)
        line[column + i] = text[i] == '\0' ? ' ' : text[i];
}

// A fixed-width text without trailing blanks and zeros.
std::string trimmed(const char* text, size_t width)
{
    // The text ends at the first zero or at the width, as a field filled to its last character has
    // no zero; then the blanks at its end go.
    size_t n = 0;
    while (n < width && text[n] != '\0')
        ++n;
    while (n > 0 && text[n - 1] == ' ')
        --n;
    return std::string(text, n);
}

// Drops blanks and zeros everywhere, not just at the ends, so that "MW 10" and "MW10" compare
// equal in KeepOperand.
std::string withoutBlanks(std::string_view text)
{
    std::string out;
    for (char c : text)
        if (c != ' ' && c != '\0')
            out += c;
    return out;
}

} // namespace

// ---- the list ----

XrefList::XrefList(const XrefSettings& settings, XrefHost* host)
    : m_settings(settings)
    , m_host(host ? host : &defaultXrefHost())
    , m_header(QvlHeader::make(settings.compact))
{
    m_firstLine.fill(-1);
    // The token lists come from the listing texts of the engine. AcceptLine, MakeRecord and
    // kindOfToken know the tokens by their index in these lists, so their order is part of the
    // code.
    const stl::ListingTexts& texts = stl::engine().texts;
    m_areaTokens = TokenList(texts.text(xref_text::kAreaTokens));
    m_operandTokens = TokenList(texts.text(xref_text::kOperandTokens));
    m_operationTokens = TokenList(texts.text(xref_text::kOperationTokens));
}

// Splits the list at line feeds and keeps the tokens in upper case. Beside them, m_byFirst holds
// for each first character the indices of its tokens, so a lookup tests just the few that can
// match.
XrefList::TokenList::TokenList(std::string_view list)
{
    for (size_t start = 0; !list.empty();) {
        const size_t end = std::min(list.find('\n', start), list.size());
        std::string token(list.substr(start, end - start));
        for (char& c : token)
            c = platform::cp1252ToUpper(c);
        // An empty token cannot match and enters no bucket, but it is still stored below and takes
        // an index, so that the tokens behind it keep their numbers.
        if (!token.empty())
            m_byFirst[uint8_t(token[0])].push_back(int(m_tokens.size()));
        m_tokens.push_back(std::move(token));
        if (end >= list.size())
            break;
        start = end + 1;
    }
    // The longer tokens first, the earlier of two as long first: the first
    // that matches is the one to take.
    for (std::vector<int>& tokens : m_byFirst)
        std::stable_sort(tokens.begin(), tokens.end(),
            [this](int a, int b) { return m_tokens[size_t(a)].size() > m_tokens[size_t(b)].size(); });
}

namespace {

// Plain ASCII is handled here without a call, as this runs for each character compared; the upper
// half goes through the code page, as the tokens did.
char upperOf(char c)
{
    if (uint8_t(c) >= 0x80)
        return platform::cp1252ToUpper(c);
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

} // namespace

// Returns the index of the longest token the text begins with, regardless of case, or -1. The
// buckets are sorted by falling length, so with tokens "A" and "AB" the text "ab 5" meets "AB"
// first.
int XrefList::TokenList::longestPrefix(std::string_view text) const
{
    if (text.empty())
        return -1;
    for (const int index : m_byFirst[uint8_t(upperOf(text[0]))]) {
        const std::string& token = m_tokens[size_t(index)];
        if (token.size() > text.size())
            continue;
        // The first character is already equal, since the bucket was chosen by it.
        size_t i = 1;
        while (i < token.size() && upperOf(text[i]) == token[i])
            ++i;
        if (i == token.size())
            return index;
    }
    return -1;
}

// An index of -1 or past the end has length 0, so a result of longestPrefix can be passed without
// a test.
size_t XrefList::TokenList::length(int index) const
{
    return index >= 0 && size_t(index) < m_tokens.size() ? m_tokens[size_t(index)].size() : 0;
}

void XrefList::progress(uint32_t id, bool quiet) const
{
    if (!quiet)
        m_host->showProgressText(platform::LoadResString(id));
}

void XrefList::endProgress(bool quiet) const
{
    if (!quiet)
        m_host->endProgress();
}

bool XrefList::SearchMatch(const stl::TextLine& line, const XrefOptions& options) const
{
    if (!options.isOn(option::kSearch) || options.searchText.empty())
        return false;
    // The engine's settings are shared, so the stricter comparison is switched on for this call
    // and put back on return. The three positions the search hands out are not needed here.
    stl::ScopedSwitch<bool> strict(stl::engine().strictSearchEnd, true);
    int matchLength = 0;
    int start = 0;
    int column = 0;
    return stl::FindInLineFields(line, options.searchText, matchLength, start, column, stl::SearchOperand) != 0;
}

// Decides cheaply whether a line is worth a record: first the operations that are passed over,
// then the search text, then the areas switched on. MakeRecord has the last word, as it looks the
// operand up in a finer token list.
bool XrefList::AcceptLine(const stl::TextLine& line, const XrefOptions& options) const
{
    const int type = line.lineType;
    // This test comes before the search, so outside S7 mode a line holding one of these texts from
    // its operation column on is refused even if its operand is the one searched for.
    if (!m_settings.s7Mode) {
        const std::string_view operation = lineText(line, stl::GetOpCol(type));
        for (const char* skipped : { "MBR ", "ADD ", "LDI ", "TDI " })
            if (operation.find(skipped) != std::string_view::npos)
                return false;
    }
    // A match is taken whatever areas are switched on, and also when the operand areas are off
    // altogether.
    if (SearchMatch(line, options))
        return true;
    if (!options.isOn(option::kOperandAreas))
        return false;
    const std::string_view operand = operandField(line);
    const int token = m_areaTokens.longestPrefix(operand);
    // The second character of the operand, which tells an area from a block reference where both
    // begin with the same token.
    const char next = operand.size() > 1 ? platform::cp1252ToUpper(operand[1]) : '\0';
    auto on = [&options](int area) { return options.isOn(option::kArea[size_t(area)]); };
    const bool blockRef = on(9);
    // Block references of S7 programs include the FCs.
    const bool callLetter = next == 'B' || next == 'X' || next == 'F' || (m_settings.s7Mode && next == 'C');
    // The cases are indices of the area token list. Token 3, for example, followed by B is a block
    // reference and needs area 9 switched on; followed by something else it needs area 8. Token 2
    // with B or X is accepted if either area 5 or area 9 is on.
    switch (token) {
    case 0: return on(7);
    case 1: return on(6);
    case 11: return on(1);
    case 2: return on(5) || ((next == 'B' || next == 'X') && blockRef);
    case 3: return next == 'B' ? blockRef : on(8);
    case 4: return next == 'B' || next == 'X' ? blockRef : on(4);
    case 5: return on(3);
    case 6: return on(2);
    case 7: return next == 'B' ? blockRef : on(1);
    case 9: return next == 'B' && blockRef;
    case 8:
    case 10: return callLetter && blockRef;
    default: return false;
    }
}

// Fills a record from an accepted line. False means that the line belongs to no area; out is then
// untouched, while area has been set to 0.
bool XrefList::MakeRecord(const stl::TextLine& line, const BlockKey& key, uint16_t lineNumber,
    const XrefOptions& options, QvlRecord& out, int& area) const
{
    const int type = line.lineType;
    QvlRecord r;
    r.text.fill(' ');
    area = 0;

    const std::string_view operand = operandField(line);
    const int token = m_operandTokens.longestPrefix(operand);
    if (options.isOn(option::kOperandAreas)) {
        const int kind = kindOfToken(token);
        // This leaves out both -1, a token without a kind, and an operand that matches no token.
        if (kind > 0) {
            r.kind = uint16_t(kind);
            area = kind >> 4;
        }
    }
    // The search goes last and overrides the area found above, so a line matching both is listed
    // once, in area 10, and not a second time in its own area.
    if (SearchMatch(line, options)) {
        r.kind = 0xA0;
        area = 10;
    }
    if (area == 0)
        return false;

    // The number stands behind the token (two characters on when the
    // operand matches none).
    size_t end = 0;
    const size_t numberAt = token >= 0 ? m_operandTokens.length(token) : 2;
    r.operandNumber = uint16_t(readNumber(operand, numberAt, end));
    // A bit number is read for width code 8 when a dot follows the digits at once: from "12.5" the
    // operand number is 12, end stands on the dot and the bit number becomes 5.
    if (r.widthCode() == 8 && end > numberAt && end < operand.size() && operand[end] == '.') {
        size_t bitEnd = 0;
        r.bitNumber = uint16_t(readNumber(operand, end + 1, bitEnd));
    }
    r.blockType = key.type;
    r.blockNumber = key.number;

    const int opCol = stl::GetOpCol(type);
    if (isCallParam(type)) {
        r.access = 4;
    } else {
        const std::string_view operation = lineText(line, opCol);
        const int op = m_operationTokens.longestPrefix(operation);
        // Access is 1 for the first four operations and 2 for the next five, or 0 if the second
        // letter of those is P. Parameters of a call have 4. An operation that matches no token
        // leaves the record's initial value. FormatLine turns these numbers into marks.
        if (op >= 0 && op <= 3)
            r.access = 1;
        else if (op >= 4 && op <= 8)
            r.access = operation.size() > 1 && platform::cp1252ToUpper(operation[1]) == 'P' ? 0 : 2;
    }

    // In S7 mode the text of a call parameter is stored from column 22 on; other lines are stored
    // from their start.
    const int from = m_settings.s7Mode && isCallParam(type) ? 22 : 0;
    const std::string_view statement = lineText(line, from);
    if (isCompact()) {
        std::memcpy(r.text.data(), statement.data(), std::min<size_t>(QvlRecord::kCompactStatementLength, statement.size()));
        // "%3u/" of the network number below 1000, then blanks.
        char reference[QvlRecord::kReferenceWidth];
        std::memset(reference, ' ', sizeof reference);
        // Written from the right, with a digit at place 2 even for network 0. Network 1023 is cut
        // to 23 and gives " 23/", network 7 gives "  7/".
        for (unsigned n = unsigned(line.network) % 1000, at = 3; at-- > 0 && (n > 0 || at == 2); n /= 10)
            reference[at] = char('0' + n % 10);
        reference[3] = '/';
        // Behind the slash stands what the use does: three characters of the operation, or # for a
        // call parameter, which has no operation.
        if (r.access == 4) {
            reference[4] = '#';
        } else {
            const std::string_view operation = lineText(line, opCol);
            std::memcpy(reference + 4, operation.data(), std::min<size_t>(3, operation.size()));
        }
        std::memcpy(r.text.data() + QvlRecord::kReferenceOffset, reference, QvlRecord::kReferenceWidth);
        // A new record holds one reference in slot 0. sortScan adds the further ones of equal uses
        // when it merges.
        r.refCount = 1;
    } else {
        // The statement without its comment, at most 40 characters, which is also the width
        // FormatLine prints. The clamp keeps a negative column from becoming a huge size.
        const size_t n = size_t(std::clamp(stl::GetStatementEndCol(type), 0, 40));
        std::memcpy(r.text.data(), statement.data(), std::min(n, statement.size()));
    }
    r.line[0] = lineNumber;
    r.network[0] = line.network;
    out = r;
    return true;
}

// Scans the blocks into m_scan, sorted and merged; the lines appear once Distribute has run.
// Returns 1 when the scan is done, also when it ended at the record limit or left blocks out, and
// 0 when there is no program, the busy state is not granted or the scan is broken off.
int XrefList::Build(const XrefOptions& options, bool quiet)
{
    if (!m_program)
        return 0;
    // Just an online program needs the busy state. What was taken is remembered here, so that it
    // is given back at the end exactly if it was entered.
    const bool took = m_program->IsOnline();
    if (took && !m_host->tryEnterBusy())
        return 0;

    // The key list may change while events are let through: the scan walks
    // a copy of it.
    const std::vector<BlockKey> keys = m_program->GetKeyList();
    m_program->SetCrossReferenceRun(true);
    if (m_building)
        *m_building = true;
    stl::EngineContext& engine = stl::engine();
    int result = 1;
    std::string leftOut;
    {
        // The switches hold while the blocks are listed and go back at the end of this scope,
        // however the loop ends. Operands must be listed in their absolute form, as the tokens and
        // numbers are read from the line text.
        stl::ScopedSwitch<bool> symbolic(engine.settings.symbolicDisplay, false);
        stl::ScopedSwitch<bool> comment(engine.settings.symbolComment, false);
        stl::ScopedSwitch<bool> absolute(engine.settings.symbolAbsOperand, false);
        stl::ScopedSwitch<bool> questions(engine.suppressListingQuestions, true);

        const bool anyMarked = std::any_of(keys.begin(), keys.end(), [](const BlockKey& k) { return k.selected; });
        // Marked blocks restrict the scan unless the options ask for all; with nothing marked all
        // blocks are scanned, not none.
        const bool all = !anyMarked || options.isOn(option::kScanAll);
        // Room for a use in every word of the blocks (no statement is
        // shorter), so that the records are never moved while the scan
        // grows them; room not used is never touched.
        size_t words = 0;
        for (const BlockKey& listed : keys)
            if (!isExcludedType(listed.type) && (all || listed.selected))
                words += listed.length / 2;
        m_scan.reserve(m_scan.size() + std::min<size_t>(words, kScanReserveLimit));
        int64_t made = 0;
        bool stop = false;
        for (const BlockKey& listed : keys) {
            if (!m_host->programStillOpen(m_program)) {
                result = 0;
                break;
            }
            if (isExcludedType(listed.type) || (!all && !listed.selected))
                continue;
            BlockKey key = listed;
            if (!quiet)
                m_host->showProgressText(
                    platform::formatWithString(platform::LoadResString(xref_text::kScanning), FormatBlockName(key)));
            // Listed as the editor lists it, so that a use opens at its line.
            stl::LineListPtr lines = stl::BlockToLines(key, m_program, false);
            if (!lines) {
                // A block that cannot be listed is left out; the others are
                // still listed, and the user is told which ones are missing.
                if (!leftOut.empty())
                    leftOut += ", ";
                leftOut += FormatBlockName(listed);
                continue;
            }
            // Counts every line, including those passed over below, because a reference must name
            // the line as the editor counts it. It is raised before the tests, so the first line
            // sees 2 and hands on 2 - 1 = 1.
            uint16_t counter = 1;
            for (const stl::TextLine& line : *lines) {
                ++counter;
                // Breaking off makes the result 0, unlike the record limit below, which keeps 1.
                // The records found so far stay in m_scan in both cases.
                if (m_settings.cancellable && m_host->escapePressed()) {
                    result = 0;
                    stop = true;
                    break;
                }
                if (!quiet)
                    m_host->updateClock();
                const int type = line.lineType;
                // Titles, comments and other lines without an operation hold no use; statements,
                // S7 statements and call parameters go on.
                if (!stl::IsInstructionLineType(type) && !isCallParam(type) && type != stl::LtS7Statement)
                    continue;
                if (type == stl::LtUndecodable || !AcceptLine(line, options))
                    continue;
                // The limit counts the uses made by this scan, before equal ones are merged.
                if (made >= kMaxRecords) {
                    if (!quiet)
                        m_host->message(xref_text::kTooManyRecords, {});
                    stop = true;
                    break;
                }
                QvlRecord record;
                int area = 0;
                // The record gets the key as it stands in the copied key list, not the one handed
                // to the listing calls.
                if (MakeRecord(line, listed, uint16_t(counter - 1), options, record, area)) {
                    m_scan.push_back(record);
                    ++made;
                }
            }
            if (stop)
                break;
        }
    }
    // Runs after a stopped scan too, so m_scan is in order whatever the result.
    sortScan(true);
    if (m_building)
        *m_building = false;
    endProgress(quiet);
    m_program->SetCrossReferenceRun(false);
    if (took)
        m_host->leaveBusy();
    // The message waits until the busy state and the progress text are gone, as it may stand until
    // the user answers.
    if (result == 1 && !leftOut.empty() && !quiet)
        m_host->message(xref_text::kBlocksLeftOut, leftOut);
    return result;
}

// Packs what Compare weighs into two numbers, so that sorting compares integers instead of
// searching the settings and the text each time. The place of the area is not set here; the caller
// does that.
XrefList::SortKey XrefList::sortKey(const QvlRecord& r, uint32_t index) const
{
    // Each number Compare weighs, made non-negative, in bits of its own:
    // the operand and bit numbers (-65535 to 65535, or -1) in 17 bits, the
    // width key (-1 to 63) in 7, the block ranks (-1 to 6) in 3, the block
    // number in 16 and the access in 8.
    auto numberKey = [](uint8_t mode, uint16_t value) -> uint64_t {
        // Mode 0 sorts upwards, mode 1 downwards, and another mode gives each record the same
        // value, so the number does not count. For the number 10 this is 65546, 65526 or 65535.
        return uint64_t((mode == 0 ? long(value) : mode == 1 ? -long(value) : -1L) + 65536);
    };
    const uint64_t operand = numberKey(m_settings.sortOperand, r.operandNumber);
    const uint64_t block = uint64_t(blockRank(r.blockType) + 1) << 16 | r.blockNumber;
    SortKey key;
    key.index = index;
    // Block references sort by the kind of block they name first, then by its number, then by the
    // block they stand in. Width, bit number and access do not count for them.
    if (r.area() == 9) {
        key.high = uint64_t(blockRankOfName(operandOf(r, 2)) + 1) << 17 | operand;
        key.low = block << 8;
    } else {
        key.high = (operand << 7 | uint64_t(widthKey(r) + 1)) << 17 | numberKey(m_settings.sortBit, r.bitNumber);
        // The compact form leaves the access out: a read and a write of one operand in the same
        // block have equal keys and can share a record.
        key.low = block << 8 | (isCompact() ? 0 : r.access);
    }
    return key;
}

// Numbers the areas in the order they are shown: row by row of the settings, and within a row by
// kLayoutOrder. A row with the bits 0x80 and 0x10 names areas 1 and 2; area 2 comes first in the
// layout and gets the lower place. An area named twice keeps its first place, and one never named
// keeps kNoPlace.
std::array<uint8_t, kAreaCount + 1> XrefList::areaPlaces() const
{
    std::array<uint8_t, kAreaCount + 1> places;
    places.fill(kNoPlace);
    uint8_t next = 0;
    for (const uint16_t row : m_settings.sortAreas)
        for (const int area : kLayoutOrder)
            if ((row & kAreaBit[size_t(area)]) && places[size_t(area)] == kNoPlace)
                places[size_t(area)] = next++;
    return places;
}

void XrefList::sortScan(bool merge)
{
    // Keys that hold the area's place and what Compare weighs, the record's
    // place last; the records then follow their keys in place.
    const std::array<uint8_t, kAreaCount + 1> places = areaPlaces();
    std::vector<SortKey> keys;
    keys.reserve(m_scan.size());
    for (size_t i = 0; i < m_scan.size(); ++i) {
        SortKey key = sortKey(m_scan[i], uint32_t(i));
        const int area = m_scan[i].area();
        key.place = area >= 1 && area <= kAreaCount ? places[size_t(area)] : kNoPlace;
        keys.push_back(key);
    }
    std::sort(keys.begin(), keys.end(), [](const SortKey& a, const SortKey& b) {
        if (a.place != b.place)
            return a.place < b.place;
        // The index as the last criterion leaves no two keys equal, so std::sort keeps equal uses
        // in scan order, as a stable sort would.
        return a.high != b.high ? a.high < b.high : a.low != b.low ? a.low < b.low : a.index < b.index;
    });
    // Each cycle of the order: every place takes the record its key names.
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i].index == i)
            continue;
        // One record is saved, the others move along the cycle. With the indices 2, 0, 1 place 0
        // takes record 2, place 2 takes record 1, and place 1 takes the saved record 0.
        const QvlRecord first = m_scan[i];
        size_t to = i;
        for (;;) {
            const size_t from = keys[to].index;
            // Marks the place as done, so that the outer loop passes over it later. Without it the
            // cycle would be turned again.
            keys[to].index = uint32_t(to);
            if (from == i) {
                m_scan[to] = first;
                break;
            }
            m_scan[to] = m_scan[from];
            to = from;
        }
    }
    // Records of the normal form hold one use each and are never merged; neither are those of a
    // resort.
    if (!merge || !isCompact())
        return;
    // Equal uses gather into records of up to seven references, in the order
    // of the scan. The key of the last record kept, which the next record
    // must match to go into it (a block reference's key reads its text,
    // which the merge changes).
    size_t kept = 0;
    SortKey last;
    for (size_t i = 0; i < m_scan.size(); ++i) {
        const SortKey& key = keys[i];
        // Equal keys stand next to each other after the sort, so the last kept record is the one
        // to compare with. A full record is closed and the next equal use opens another: nine
        // equal uses give records of seven and two.
        if (kept > 0 && m_scan[kept - 1].refCount < QvlRecord::kMaxReferences && last.place == key.place
            && last.high == key.high && last.low == key.low) {
            QvlRecord& into = m_scan[kept - 1];
            const QvlRecord& r = m_scan[i];
            // The count is also the next free slot, since slots start at 0. The test above keeps
            // it below seven.
            const size_t k = into.refCount;
            std::memcpy(into.text.data() + QvlRecord::kReferenceOffset + QvlRecord::kReferenceWidth * k,
                r.text.data() + QvlRecord::kReferenceOffset, QvlRecord::kReferenceWidth);
            into.line[k] = r.line[0];
            into.network[k] = r.network[0];
            ++into.refCount;
            if (into.area() == 9) {
                // sortKey does not fill the place, so it is carried over by hand; without it the
                // next equal use would not match.
                const uint8_t place = last.place;
                last = sortKey(into, 0);
                last.place = place;
            }
        } else {
            // Kept records move forward over those merged. kept never exceeds i, so nothing still
            // to be read is overwritten.
            if (kept != i)
                m_scan[kept] = m_scan[i];
            ++kept;
            last = key;
        }
    }
    m_scan.resize(kept);
}

// The rank is the row of the sort settings that holds the type's bit: type 8 has bit 8 and, if row
// 2 holds it, rank 2. A type without a bit or in no row gets -1 and sorts in front.
int XrefList::blockRank(uint8_t type) const
{
    int bit = 0;
    switch (type) {
    case 16: bit = 1; break;
    case 4: bit = 2; break;
    case 2: bit = 4; break;
    case 8: bit = 8; break;
    case 1: bit = 16; break;
    case 5: bit = 32; break;
    case 12: bit = 64; break;
    default: return -1;
    }
    for (size_t row = 0; row < m_settings.sortBlockTypes.size(); ++row)
        if (m_settings.sortBlockTypes[row] & bit)
            return int(row);
    return -1;
}

// The same rank for a block named by an operand, from its first two letters; they must match
// exactly, in upper case.
int XrefList::blockRankOfName(std::string_view letters) const
{
    static constexpr std::array<std::pair<const char*, uint8_t>, 7> kNames { { { "OB", 16 }, { "PB", 4 }, { "SB", 2 },
        { "FB", 8 }, { "DB", 1 }, { "FX", 5 }, { "DX", 12 } } };
    for (const auto& [name, type] : kNames)
        if (letters == name)
            return blockRank(type);
    return -1;
}

// Row times 16 plus the code, so the row decides and the code orders within it. Code 3 has class 2
// and bit 2; found in row 1 it gives 1 * 16 + 3 = 19. Widths in no row give -1 and come first.
int XrefList::widthKey(const QvlRecord& record) const
{
    const int widthClass = WidthClassOf(record.widthCode());
    if (widthClass == 0)
        return -1;
    const uint8_t bit = uint8_t(1u << (widthClass - 1));
    for (size_t row = 0; row < m_settings.sortWidths.size(); ++row)
        if (m_settings.sortWidths[row] & bit)
            return int(row) * 16 + record.widthCode();
    return -1;
}

// Must weigh the same fields in the same order as sortKey; a change to one belongs in the other.
// Both records are expected to be of one area, as the area of the first decides which rule
// applies.
int XrefList::Compare(const QvlRecord& a, const QvlRecord& b) const
{
    auto numberKey = [](uint8_t mode, uint16_t value) -> long {
        return mode == 0 ? long(value) : mode == 1 ? -long(value) : -1;
    };
    long d = 0;
    if (a.area() == 9) {
        d = blockRankOfName(operandOf(a, 2)) - blockRankOfName(operandOf(b, 2));
        if (d == 0)
            d = numberKey(m_settings.sortOperand, a.operandNumber) - numberKey(m_settings.sortOperand, b.operandNumber);
        if (d == 0)
            d = blockRank(a.blockType) - blockRank(b.blockType);
        if (d == 0)
            d = long(a.blockNumber) - long(b.blockNumber);
        return d < 0 ? -1 : d > 0 ? 1 : 0;
    }
    d = numberKey(m_settings.sortOperand, a.operandNumber) - numberKey(m_settings.sortOperand, b.operandNumber);
    if (d == 0)
        d = widthKey(a) - widthKey(b);
    if (d == 0)
        d = numberKey(m_settings.sortBit, a.bitNumber) - numberKey(m_settings.sortBit, b.bitNumber);
    if (d == 0)
        d = blockRank(a.blockType) - blockRank(b.blockType);
    if (d == 0)
        d = long(a.blockNumber) - long(b.blockNumber);
    if (d == 0 && !isCompact())
        d = long(a.access) - long(b.access);
    return d < 0 ? -1 : d > 0 ? 1 : 0;
}

// Reads the operand back out of the stored statement, whose column depends on whether the line was
// a call parameter. The view points into the record and is valid as long as the record stays where
// it is.
std::string_view XrefList::operandOf(const QvlRecord& record, size_t width)
{
    const int column = stl::GetOperandCol(record.access == 4 ? stl::LtFbCallParam : stl::LtObStatement);
    if (column < 0 || size_t(column) >= record.text.size())
        return {};
    return std::string_view(record.text.data() + column, std::min(width, record.text.size() - size_t(column)));
}

// Moves the sorted records of m_scan to the end of m_records. The options restrict the areas
// further; with null, as Resort calls it, the layout settings alone decide. m_scan must be sorted,
// since a header goes wherever the area changes.
void XrefList::Distribute(const XrefOptions* options)
{
    // The areas not laid out leave; each area left gets its header line in
    // front (a pass from the back moves every record to its last place
    // once).
    const std::array<uint8_t, kAreaCount + 1> places = areaPlaces();
    auto laidOut = [&](int area) {
        if (area < 1 || area > kAreaCount || places[size_t(area)] == kNoPlace)
            return false;
        if (!options)
            return true;
        // Areas 1 to 9 depend on the operand area options, area 10 on the search.
        return area <= 9 ? options->isOn(option::kOperandAreas) && options->areaEnabled(area) : options->isOn(option::kSearch);
    };
    std::array<bool, kAreaCount + 1> kept {};
    for (int area = 1; area <= kAreaCount; ++area)
        kept[size_t(area)] = laidOut(area);
    // Entry 0 of kept stays false, so a record without an area leaves as well.
    std::erase_if(m_scan, [&](const QvlRecord& r) { return !kept[size_t(std::clamp(r.area(), 0, kAreaCount))]; });
    size_t headers = 0;
    for (size_t i = 0; i < m_scan.size(); ++i)
        headers += i == 0 || m_scan[i].area() != m_scan[i - 1].area() ? 1 : 0;
    size_t from = m_scan.size();
    m_scan.resize(m_scan.size() + headers);
    // Areas 7, 7, 6 need two headers and grow from three to five places, filled from the back: 6,
    // header, 7, 7, header. to stays at or behind from, so no record is overwritten before it has
    // moved. A record as constructed serves as the header.
    for (size_t to = m_scan.size(); from > 0;) {
        m_scan[--to] = m_scan[--from];
        if (from == 0 || m_scan[from - 1].area() != m_scan[to].area())
            m_scan[--to] = QvlRecord {};
    }
    // The records will stand behind those already in the list, hence the added size; the line
    // meant is the one after the header.
    for (size_t i = 0; i + 1 < m_scan.size(); ++i)
        if (m_scan[i].isHeader())
            m_firstLine[size_t(m_scan[i + 1].area() - 1)] = int(m_records.size() + i + 1);
    // An empty list takes the whole vector over without copying, which matters with many records.
    if (m_records.empty())
        m_records = std::move(m_scan);
    else
        m_records.insert(m_records.end(), m_scan.begin(), m_scan.end());
    m_scan.clear();
    QvlRecord end;
    end.kind = QvlRecord::kKindEnd;
    m_records.push_back(end);
    if (m_settings.symbolicDisplay && m_settings.symbolComments)
        insertSymbolCommentLines();
}

// Puts a comment line before the first use of each run with the same operand. The line is a copy
// of that use with another kind, so operandOf finds the operand in it and FormatLine can look up
// its symbol.
void XrefList::insertSymbolCommentLines()
{
    std::vector<QvlRecord> out;
    // At most one comment line comes with each record, so twice the size is enough.
    out.reserve(m_records.size() * 2);
    std::string last;
    bool any = false;
    for (const QvlRecord& r : m_records) {
        if (r.isUse()) {
            const std::string operand(operandOf(r, 11));
            if (!any || operand != last) {
                QvlRecord comment = r;
                comment.kind = QvlRecord::kKindSymbolComment;
                out.push_back(comment);
                last = operand;
                any = true;
            }
        }
        out.push_back(r);
    }
    m_records = std::move(out);
    // The inserted lines shift the areas behind them, so the places Distribute noted no longer
    // hold.
    recomputeFirstLines();
}

// Finds the areas again from the headers. The line noted is the one right after the header,
// possibly a symbol comment, while the area is read from the first use behind it. An area whose
// header has no use left stays at -1.
void XrefList::recomputeFirstLines()
{
    m_firstLine.fill(-1);
    for (size_t i = 0; i < m_records.size(); ++i) {
        if (!m_records[i].isHeader())
            continue;
        for (size_t j = i + 1; j < m_records.size(); ++j) {
            const QvlRecord& r = m_records[j];
            if (r.isHeader() || r.isEnd())
                break;
            if (r.isUse()) {
                const int area = r.area();
                if (area >= 1 && area <= kAreaCount && m_firstLine[size_t(area - 1)] < 0)
                    m_firstLine[size_t(area - 1)] = int(i + 1);
                break;
            }
        }
    }
}

void XrefList::FilterByOptions(const XrefOptions& options, bool quiet)
{
    progress(xref_text::kSorting, quiet);
    const bool areas = options.isOn(option::kOperandAreas);
    std::erase_if(m_records, [&](const QvlRecord& r) {
        // Headers and the end record stay even when all uses of an area go; recomputeFirstLines
        // then notes no line for such an area.
        if (r.isHeader() || r.isEnd())
            return false;
        const int area = r.area();
        if (areas && area >= 1 && area <= 9 && !options.areaEnabled(area))
            return true;
        if (area == 10 && !options.isOn(option::kSearch))
            return true;
        // Records whose code has no width class, such as block references or search matches
        // without one, are not subject to the width options.
        return areas && WidthClassOf(r.widthCode()) != 0 && !options.widthEnabled(r.widthCode());
    });
    // The jumps to the areas follow the lines as they are now.
    recomputeFirstLines();
    endProgress(quiet);
}

// Reduces the list to the uses of one operand and their comment lines, comparing without case or
// blanks. Headers and the end record go too, so afterwards no area has a first line.
void XrefList::KeepOperand(std::string_view text, bool quiet)
{
    // Twelve characters are taken before the blanks go, as many as are read from each record
    // below, so both sides are cut alike.
    const std::string wanted = withoutBlanks(text.substr(0, std::min<size_t>(12, text.size())));
    progress(xref_text::kSorting, quiet);
    std::erase_if(m_records, [&](const QvlRecord& r) {
        if (!r.isUse() && !r.isSymbolComment())
            return true;
        return !platform::equalsNoCase(withoutBlanks(operandOf(r, 12)), wanted);
    });
    recomputeFirstLines();
    endProgress(quiet);
}

void XrefList::Resort()
{
    // Just the uses go back to m_scan. Headers, comment lines and the end record are made anew by
    // Distribute, and would appear twice if they were kept.
    for (const QvlRecord& r : m_records) {
        const int area = r.area();
        if (r.isUse() && area >= 1 && area <= kAreaCount)
            m_scan.push_back(r);
    }
    m_records.clear();
    m_firstLine.fill(-1);
    // Records of the compact form keep their references as they are: they
    // are reordered, never merged again.
    sortScan(false);
    Distribute(nullptr);
}

// Empties the list and gives its memory back. ReadQvl and ParseQvl fill nothing but an empty list,
// so a list already shown must be freed before it is read again.
void XrefList::FreeRecords(bool quiet)
{
    progress(xref_text::kFreeing, quiet);
    m_records.clear();
    m_records.shrink_to_fit();
    m_firstLine.fill(-1);
    endProgress(quiet);
}

// ---- the file ----

std::string XrefList::GetDefaultListPath(const CS5Doc* program)
{
    // The list of the PLC's program ("SIMUL", "AG") or of an unnamed one
    // goes into the work folder, not the folder the program was started in.
    static constexpr const char* kUnnamed = "KEINNAME.QVL";
    if (!program || program->GetPathName().empty())
        return shell::InWorkDirectory(kUnnamed);
    std::string path = program->GetPathName();
    const size_t slash = path.find_last_of("/\\");
    // A dot counts as the start of an extension when it stands behind the last slash: "PLANT.S5D"
    // becomes "PLANT.QVL", while "dir.v2/PLANT" keeps its folder and becomes "dir.v2/PLANT.QVL".
    const size_t dot = path.find_last_of('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        path.resize(dot);
    return shell::InWorkDirectory(path + ".QVL");
}

bool XrefList::TestQvlFile(const std::string& path) const
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    std::array<uint8_t, QvlHeader::kSize> head {};
    const size_t n = std::fread(head.data(), 1, head.size(), file);
    std::fclose(file);
    // The header must equal m_header in every byte, which the constructor made from the settings.
    // A list of the other form or of another version therefore fails, as does a file shorter than
    // a header.
    return n == head.size() && head == m_header;
}

void XrefList::ReadQvl(const std::string& path, bool quiet)
{
    progress(xref_text::kReading, quiet);
    std::string bytes;
    // A file that cannot be read leaves the list empty without a message; the caller sees it from
    // the missing records.
    if (m_records.empty() && platform::readWholeFile(path, bytes))
        ParseQvl(bytes, quiet);
    endProgress(quiet);
}

// Fills an empty list from the bytes of a file. The header is taken over and not compared; a
// caller that wants a certain form asks TestQvlFile first.
void XrefList::ParseQvl(std::string_view bytes, bool quiet)
{
    if (!m_records.empty() || bytes.size() < QvlHeader::kSize)
        return;
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    // Comes before isCompact is asked, and from here on the list keeps the header of the file,
    // which QvlBytes writes out again.
    std::copy(data, data + QvlHeader::kSize, m_header.begin());
    const bool compact = isCompact();
    // The condition asks for a whole record, so a rest shorter than one at the end of the file is
    // left unread.
    for (size_t at = QvlHeader::kSize; at + QvlRecord::kSize <= bytes.size(); at += QvlRecord::kSize) {
        if (m_records.size() >= size_t(kMaxRecords)) {
            if (!quiet)
                m_host->message(xref_text::kTooManyRecords, {});
            break;
        }
        QvlRecord r = QvlRecord::decode(std::span<const uint8_t, QvlRecord::kSize>(data + at, QvlRecord::kSize));
        // A damaged file can hold kinds no list makes; such records are
        // left out, and a compact record holds 1 to 7 references.
        const bool known = r.kind == QvlRecord::kKindHeader || r.kind == QvlRecord::kKindEnd
            || r.kind == QvlRecord::kKindSymbolComment || (r.kind <= 0xAF && r.area() >= 1);
        if (!known)
            continue;
        if (compact && !r.isHeader() && !r.isEnd())
            r.refCount = uint8_t(std::clamp<int>(r.refCount, 1, QvlRecord::kMaxReferences));
        m_records.push_back(r);
    }
    recomputeFirstLines();
}

// The inverse of ParseQvl: the header, then the records in list order, including headers, comment
// lines and the end record. The string gets its full size at once and is filled in place.
std::string XrefList::QvlBytes() const
{
    std::string bytes(QvlHeader::kSize + m_records.size() * QvlRecord::kSize, '\0');
    auto* data = reinterpret_cast<uint8_t*>(bytes.data());
    std::copy(m_header.begin(), m_header.end(), data);
    size_t at = QvlHeader::kSize;
    for (const QvlRecord& r : m_records) {
        r.encode(std::span<uint8_t, QvlRecord::kSize>(data + at, QvlRecord::kSize));
        at += QvlRecord::kSize;
    }
    return bytes;
}

bool XrefList::WriteQvl(const std::string& path, bool quiet)
{
    // An empty list writes nothing and counts as success, so a list file already there stays as it
    // is.
    if (m_records.empty())
        return true;
    progress(xref_text::kWriting, quiet);
    const bool ok = bool(platform::writeFileAtomically(path, QvlBytes()));
    endProgress(quiet);
    return ok;
}

// ---- the lines ----

std::array<int, 5> XrefList::zones(bool compact)
{
    // From the third value on these are columns FormatLine fills: 39 the block, then 46 the
    // references of the compact form or 65 the statement of the normal one. Changing a column
    // there needs the same change here.
    return compact ? std::array<int, 5> { 0, 10, 39, 46, 105 } : std::array<int, 5> { 0, 10, 39, 65, 105 };
}

// Gives the text of one line, with the length kLineLength in each case; an index past the end
// gives blanks. previous is the line shown above, or null if the operand is to be written out
// whatever came before.
std::string XrefList::FormatLine(size_t index, const QvlRecord* previous) const
{
    std::string out(kLineLength, ' ');
    if (index >= m_records.size())
        return out;
    const QvlRecord& r = m_records[index];
    if (r.isHeader() || r.isEnd()) {
        const uint32_t id = r.isEnd() ? xref_text::kEndLine : isCompact() ? xref_text::kHeaderCompact : xref_text::kHeaderNormal;
        put(out, 0, platform::LoadResString(id), kLineLength);
        return out;
    }

    const std::string operand(operandOf(r, m_settings.s7Mode ? 11 : 9));
    bool repeated = false;
    // A header or end line above does not count as a repeat. The comment line of an operand does,
    // as it holds the same operand, so the use below it leaves the operand blank.
    if (m_settings.blankRepeated && previous && !previous->isHeader() && !previous->isEnd())
        repeated = operandOf(*previous, 11) == operandOf(r, 11);
    if (!repeated || r.isSymbolComment()) {
        put(out, 0, operand, 15);
        const stl::SymbolEntry* symbol = nullptr;
        if (m_settings.symbolicDisplay && m_program) {
            // The symbol lookup gets the operand in upper case without the blanks at its end; a
            // blank operand is not looked up.
            const std::string key = platform::cp1252ToUpper(trimmed(operand.data(), operand.size()));
            if (!key.empty())
                symbol = m_program->findSymbolByOperand(key);
        }
        // The symbol fills columns 15 to 38; on a comment line its comment follows from 39, where
        // other lines have the block.
        if (symbol) {
            put(out, 15, trimmed(symbol->symbol, sizeof symbol->symbol), 24);
            if (r.isSymbolComment())
                put(out, 39, trimmed(symbol->comment, sizeof symbol->comment), 40);
        }
    }
    if (r.isSymbolComment())
        return out;

    const FormatArg type { blockTypeName(r.blockType), 0, true };
    if (isCompact()) {
        // The block name is left blank under the same block. A comment line above is excepted: it
        // carries the block of the use it was copied from but does not show it, so the name would
        // appear nowhere. repeated implies that previous is not null.
        const bool sameBlock = repeated && previous->blockType == r.blockType && previous->blockNumber == r.blockNumber
            && !previous->isSymbolComment();
        if (!sameBlock)
            put(out, 39, fillFormat(platform::LoadResString(xref_text::kBlockFormat), { type, { {}, r.blockNumber } }), 7);
        put(out, 46,
            std::string_view(r.text.data() + QvlRecord::kReferenceOffset, QvlRecord::kReferenceWidth * QvlRecord::kMaxReferences),
            56);
    } else {
        const std::string use = fillFormat(platform::LoadResString(xref_text::kUseFormat),
            { type, { {}, r.blockNumber }, { {}, r.network[0] }, { {}, r.line[0] } });
        put(out, 39, use, 24);
        // The mark shows the access set by MakeRecord: 0 a dash, 2 a star, 4 a P, and blanks for
        // the rest, such as 1.
        const char* mark = r.access == 0 ? "- " : r.access == 2 ? "* " : r.access == 4 ? "P " : "  ";
        put(out, 63, mark, 2);
        put(out, 65, std::string_view(r.text.data(), 40), 40);
    }
    return out;
}

} // namespace tarlon::lists
