/*
 * Reads box templates from a resource text and finds the template, name code or picture that
 * belongs to an element code. LoadText runs the lines through a section state machine and hands
 * each finished template to publish, which files it in the list of all templates, in the variant
 * lists and in the named slots. TemplateOf goes from a code back to a template through those lists
 * and slots, with the "UND+" slot as the fallback. The variant lists hold plain pointers that the
 * list of all templates keeps alive. LoadText adds to what is already loaded; Free empties it.
 */
#include "graphic/model/BoxLibrary.h"

#include "platform/ResourcePack.h"

#include <algorithm>
#include <cstring>

namespace tarlon::graphic {

namespace {

// Template names are Windows-1252 bytes, as the packs hand them out.
#define UP_COUNTER "Z\xe4hler Vorw\xe4rts"
#define UP_COUNTER1 "Z\xe4hler1 Vorw\xe4rts"
#define UP_COUNTER2 "Z\xe4hler2 Vorw\xe4rts"
// The literal is split after \xfc because a hex escape takes every hex digit that follows, and the
// "c" of the next part is one.
#define DOWN_COUNTER "Z\xe4hler R\xfc" "ckw\xe4rts"
#define DOWN_COUNTER1 "Z\xe4hler1 R\xfc" "ckw\xe4rts"
#define DOWN_COUNTER2 "Z\xe4hler2 R\xfc" "ckw\xe4rts"

// One row serves three lookups: from name to code, from name to slot while loading, and from code
// to slot when a template is wanted. "UNDNICHT", for example, is code 1 in a ladder library and 3
// in a function block diagram library.
struct NameRule
{
    const char* name;
    int prefix; // 0: the whole name
    int code; // in a ladder library
    int fbdCode = 0; // in a function block diagram library, when it differs
    int slotPrefix = 0; // the prefix of the name's slot: 0 the same, -1 no slot
};

// Both strings must be at least as long as the prefix, so a shortened name does not match. "SPA FB
// 10" matches "SPA FB " on its first 7 characters, the blanks included.
bool nameMatches(std::string_view name, const char* wanted, int prefix)
{
    const std::string_view w(wanted);
    if (prefix == 0)
        return name == w;
    const size_t n = size_t(prefix);
    return name.size() >= n && w.size() >= n && name.substr(0, n) == w.substr(0, n);
}

bool nameMatches(std::string_view name, const NameRule& rule)
{
    return nameMatches(name, rule.name, rule.prefix);
}

// The template names, in the order in which the element code of a name is
// looked up (the first that matches): "SET" takes every name beginning with
// it that is neither "SETSET" nor "SETZ". A name with a slot is the template
// of its code; the timers, counters and flip-flops take theirs from the
// variant lists; "ESET" to "ZSETZ" have slots and draw with the default.
constexpr NameRule kNames[] = {
    { "SETSET", 6, 144 }, { "CLRCLR", 6, 145 }, { "SETZ", 4, 11 }, { "GLEICH", 6, 10 }, { "RUECK", 5, 12 },
    { "SIT", 3, 20, 0, -1 }, { "SAT", 3, 22, 0, -1 }, { "SET", 3, 21, 0, -1 }, { "SST", 3, 24, 0, -1 },
    { "SVT", 3, 23, 0, -1 }, { "VSIT", 4, 150, 0, -1 }, { "VSAT", 4, 152, 0, -1 }, { "VSET", 4, 151, 0, -1 },
    { "VSST", 4, 154, 0, -1 }, { "VSVT", 4, 153, 0, -1 },
    { UP_COUNTER, 15, 36, 0, -1 }, { UP_COUNTER1, 15, 36, 0, -1 }, { UP_COUNTER2, 15, 36, 0, -1 },
    { "V" UP_COUNTER, 16, 156, 0, -1 }, { DOWN_COUNTER, 15, 35, 0, -1 }, { DOWN_COUNTER1, 15, 35, 0, -1 },
    { DOWN_COUNTER2, 15, 35, 0, -1 }, { "V" DOWN_COUNTER, 16, 155, 0, -1 },
    { "S/R", 3, 58, 0, -1 }, { "R/S", 3, 59, 0, -1 }, { "ZWISCHENMERKER", 0, 77 },
    { "UND+", 4, 1 }, { "ODER+", 5, 2 }, { "XODER+", 6, 5 },
    { "UNDNICHT", 8, 1, 3 }, { "ODERNICHT", 9, 2, 4 }, { "XODERNICHT", 10, 5, 6, 9 },
    { "FAbfrage Z1 == Z2", 16, 40 }, { "FAbfrage Z1 != Z2", 16, 41 }, { "FAbfrage Z1 > Z2", 16, 42 },
    { "FAbfrage Z1 >= Z2", 16, 43 }, { "FAbfrage Z1 < Z2", 16, 44 }, { "FAbfrage Z1 <= Z2", 16, 45 },
    { "DAbfrage Z1 == Z2", 16, 46 }, { "DAbfrage Z1 != Z2", 16, 47 }, { "DAbfrage Z1 > Z2", 16, 48 },
    { "DAbfrage Z1 >= Z2", 16, 49 }, { "DAbfrage Z1 < Z2", 16, 50 }, { "DAbfrage Z1 <= Z2", 16, 51 },
    { "GAbfrage Z1 == Z2", 16, 52 }, { "GAbfrage Z1 != Z2", 16, 53 }, { "GAbfrage Z1 > Z2", 16, 54 },
    { "GAbfrage Z1 >= Z2", 16, 55 }, { "GAbfrage Z1 < Z2", 16, 56 }, { "GAbfrage Z1 <= Z2", 16, 57 },
    { "SPA FB ", 7, 60 }, { "SPB FB ", 7, 62 }, { "SPA FX ", 7, 61 }, { "SPB FX ", 7, 63 },
    { "XODERKLAMMER", 8, 83, 0, 7 }, { "ODERKLAMMER", 7, 82 }, { "UNDKLAMMER", 7, 81 },
    { "E" UP_COUNTER, 16, 37 }, { "E" DOWN_COUNTER, 17, 38 },
    { "ESET", 4, 25 }, { "ESAT", 4, 26 }, { "ESIT", 4, 27 }, { "ESST", 4, 28 }, { "ESVT", 4, 29 },
    { "ADB", 3, 90 }, { "EDB", 3, 91 }, { "AXDX", 4, 92 }, { "EXDX", 4, 93 }, { "ZSETZ", 5, 13 },
    { "BEB", 3, 94 }, { "BEA", 3, 95 },
    { "SPAOB", 5, 65 }, { "SPBOB", 5, 68 }, { "SPAPB", 5, 67 }, { "SPBPB", 5, 70 }, { "SPASB", 5, 66 },
    { "SPBSB", 5, 69 }, { "UEBERTRAGE", 10, 14 },
    { "AS", 2, 100 }, { "AF", 2, 101 }, { "SES", 3, 102 }, { "SEF", 3, 103 }, { "TAK", 3, 104 }, { "ENT", 3, 105 },
    { "SLW", 3, 106 }, { "SLD", 3, 107 }, { "SRW", 3, 108 }, { "RLD", 3, 109 }, { "RRD", 3, 110 },
    { "SVW", 3, 111 }, { "SVD", 3, 112 }, { "KEW", 3, 113 }, { "KZW", 3, 114 }, { "KZD", 3, 115 },
    { "DEF", 3, 116 }, { "DUF", 3, 117 }, { "DED", 3, 118 }, { "DUD", 3, 119 }, { "FDG", 3, 120 },
    { "GFD", 3, 121 }, { "DEKREMENT", 9, 122 }, { "INKREMENT", 9, 123 },
    { "ADDBF", 5, 124 }, { "ADDKF", 5, 125 }, { "ADDDH", 5, 126 },
    { "+F", 2, 127 }, { "+D", 2, 128 }, { "+G", 2, 129 }, { "-F", 2, 130 }, { "-D", 2, 131 }, { "-G", 2, 132 },
    { "xF", 2, 133 }, { "xG", 2, 134 }, { ":F", 2, 135 }, { ":G", 2, 136 },
    { "UW", 2, 137 }, { "OW", 2, 138 }, { "XOW", 3, 139 },
};

// The names with a slot, each at its own index.
constexpr std::array<int, kNamedSlotCount> makeSlotIndex()
{
    // Slot numbers follow the order of the rows in kNames, so a row added or moved there shifts
    // the slots after it. A row too many is an index out of range during constant evaluation and
    // does not compile.
    std::array<int, kNamedSlotCount> index {};
    size_t n = 0;
    for (size_t i = 0; i < std::size(kNames); ++i)
        if (kNames[i].slotPrefix >= 0)
            index[n++] = int(i);
    return index;
}

constexpr size_t slotNameCount()
{
    size_t n = 0;
    for (const NameRule& r : kNames)
        n += r.slotPrefix >= 0;
    return n;
}
// With too few rows the last entries of the index would stay 0 and all point to the first name,
// "SETSET".
static_assert(slotNameCount() == kNamedSlotCount);

constexpr std::array<int, kNamedSlotCount> kSlotNames = makeSlotIndex();
// Compares the whole name, unlike the lookups made while loading, so it finds a row by its exact
// spelling in kNames.
constexpr int slotOfName(std::string_view name)
{
    for (size_t i = 0; i < kNamedSlotCount; ++i)
        if (name == kNames[size_t(kSlotNames[i])].name)
            return int(i);
    return -1;
}
// The default template of every code without one of its own.
constexpr int kAndSlot = slotOfName("UND+");
// Every fallback goes through this slot, and a -1 here would index outside the slots.
static_assert(kAndSlot >= 0);

// The diagram code wins whatever the editor mode. Otherwise "UND+" and "UNDNICHT" would both
// answer to code 1, and code 3 would have no slot.
int slotCode(const NameRule& r)
{
    return r.fbdCode ? r.fbdCode : r.code;
}

// A slot can be filled on a shorter prefix than the one that decides the code: "XODERKLAMMER"
// needs 8 matching characters for its code but only 7 for its slot. Rows with -1 do not get here,
// since kSlotNames leaves them out.
bool inSlot(std::string_view name, const NameRule& r)
{
    return nameMatches(name, r.name, r.slotPrefix ? r.slotPrefix : r.prefix);
}

// Codes whose template is a slot of their own: the slots with a code.
// (25-29, 37, 38 and 13 have slots but draw with the default template.)
bool drawsWithOwnSlot(int code)
{
    return !(code == 13 || (code >= 25 && code <= 29) || code == 37 || code == 38);
}

// The plain and the "V" names of a kind share one list, in the order in which they are loaded.
// TemplateOf takes the first entry for the plain code and the last for the "V" code, so the plain
// template has to come first in the resource. The code in the rule is 0 because only name and
// prefix are used here.
struct VariantRule
{
    NameRule rule;
    VariantList list;
};

constexpr VariantRule kVariantRules[] = {
    { { "SIT", 3, 0 }, VariantList::PulseTimer }, { { "VSIT", 4, 0 }, VariantList::PulseTimer },
    { { "SAT", 3, 0 }, VariantList::OffDelayTimer }, { { "VSAT", 4, 0 }, VariantList::OffDelayTimer },
    { { "SET", 3, 0 }, VariantList::OnDelayTimer }, { { "VSET", 4, 0 }, VariantList::OnDelayTimer },
    { { "SST", 3, 0 }, VariantList::RetentiveTimer }, { { "VSST", 4, 0 }, VariantList::RetentiveTimer },
    { { "SVT", 3, 0 }, VariantList::ExtendedPulseTimer }, { { "VSVT", 4, 0 }, VariantList::ExtendedPulseTimer },
    { { UP_COUNTER, 15, 0 }, VariantList::UpCounter }, { { UP_COUNTER1, 15, 0 }, VariantList::UpCounter },
    { { UP_COUNTER2, 15, 0 }, VariantList::UpCounter }, { { "V" UP_COUNTER, 16, 0 }, VariantList::UpCounter },
    { { DOWN_COUNTER, 15, 0 }, VariantList::DownCounter }, { { DOWN_COUNTER1, 15, 0 }, VariantList::DownCounter },
    { { DOWN_COUNTER2, 15, 0 }, VariantList::DownCounter },
    { { "V" DOWN_COUNTER, 16, 0 }, VariantList::DownCounter },
    { { "S/R", 3, 0 }, VariantList::SetReset }, { { "R/S", 3, 0 }, VariantList::ResetSet },
};

// The rules are tested one by one here, not in the order of kNames, so the longer names that also
// begin with "SET" have to be excluded explicitly. The "VSET" rule has prefix 4 and needs no
// exclusion.
bool joinsVariantList(std::string_view name, const VariantRule& v)
{
    if (!nameMatches(name, v.rule))
        return false;
    // "SET" is the on-delay timer, not the set coil nor the set-RLO box.
    if (v.list == VariantList::OnDelayTimer && v.rule.prefix == 3)
        return name.substr(0, 4) != "SETZ" && name.substr(0, 6) != "SETSET";
    return true;
}

// ---------------------------------------------------------------------------
// The reader.

constexpr size_t kResourceLine = 255;

// The lines of a resource text as its reader hands them out: a line ends
// after its line feed or after 255 characters; bytes after the last line
// feed are not read.
class LineReader
{
public:
    // Keeps only a view of the text, and the lines handed out point into it, so the text must
    // outlive both the reader and its lines.
    explicit LineReader(std::string_view text)
        : m_text(text)
    {
    }

    bool next(std::string_view& line)
    {
        if (m_at >= m_text.size())
            return false;
        const size_t lf = m_text.find('\n', m_at);
        size_t end = lf == std::string_view::npos ? m_text.size() : lf + 1;
        // The length is tested before the missing line feed. A line of 300 characters comes out as
        // 255 and then the rest; a tail of 300 without a line feed still gives its first 255, and
        // the other 45 are dropped.
        if (end - m_at > kResourceLine)
            end = m_at + kResourceLine;
        else if (lf == std::string_view::npos)
            return false;
        line = m_text.substr(m_at, end - m_at);
        m_at = end;
        ++m_line;
        return true;
    }
    // Counts the pieces handed out, so a line of more than 255 characters counts more than once
    // and the numbers after it run ahead of those in the text.
    int lineNumber() const { return m_line; }

private:
    std::string_view m_text;
    size_t m_at = 0;
    int m_line = 0;
};

// Line ends removed from the last character back to the second, the
// comment cut off.
std::string_view prepared(std::string_view line)
{
    // One character is always left: a blank line arrives as its line end, not as an empty line,
    // and LoadText does not skip it. Among the elements it is an unknown letter and ends the
    // loading.
    while (line.size() > 1 && (line.back() == '\r' || line.back() == '\n'))
        line.remove_suffix(1);
    // The first semicolon cuts the line even inside a quoted text. A line that begins with one
    // becomes empty and is skipped by LoadText.
    const size_t semicolon = line.find(';');
    if (semicolon != std::string_view::npos)
        line = line.substr(0, semicolon);
    return line;
}

// Numbers of an element line: tokens separated by runs of blanks and commas,
// after the letter and the characters glued to it.
class Tokens
{
public:
    // Stops at the first blank or comma, so that for "T05 1 2" the first number read is 1. The
    // line is held as a view and must outlive the reader.
    explicit Tokens(std::string_view line)
        : m_line(line)
    {
        while (m_at < m_line.size() && !separator(m_line[m_at]))
            ++m_at;
    }

    // A missing token, or one that does not begin with a digit, gives 0, so short lines are filled
    // up with zeros. What follows the digits in the same token is passed over: "12x7" gives 12.
    long number(int base)
    {
        skipSeparators();
        long value = 0;
        bool any = false;
        while (m_at < m_line.size()) {
            const int digit = digitValue(m_line[m_at], base);
            if (digit < 0)
                break;
            // The cap is applied at every digit, which keeps the next multiplication within a
            // 32-bit long however many digits follow.
            value = std::min<long>(value * base + digit, 0xFFFFFF);
            any = true;
            ++m_at;
        }
        while (m_at < m_line.size() && !separator(m_line[m_at]))
            ++m_at;
        return any ? value : 0;
    }

    // The text after the next token's first character, up to a closing
    // quote or the end of the line.
    std::string_view quoted()
    {
        skipSeparators();
        if (m_at >= m_line.size())
            return {};
        // The opening character is skipped without being checked. A missing closing quote is
        // allowed; the text then runs to the end of the line.
        const size_t from = m_at + 1;
        size_t end = m_line.find('"', from);
        if (end == std::string_view::npos)
            end = m_line.size();
        m_at = std::min(end + 1, m_line.size());
        return from <= end ? m_line.substr(from, end - from) : std::string_view();
    }

private:
    static bool separator(char c) { return c == ' ' || c == ','; }
    static int digitValue(char c, int base)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (base == 16 && c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (base == 16 && c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }
    void skipSeparators()
    {
        while (m_at < m_line.size() && separator(m_line[m_at]))
            ++m_at;
    }

    std::string_view m_line;
    size_t m_at = 0;
};

// A text longer than the field is cut so that the last byte stays free for the terminating zero.
void putText(TemplateElement& e, std::string_view text)
{
    const size_t n = std::min(text.size(), sizeof e.text - 1);
    if (n > 0) // an empty text may have no data at all
        std::memcpy(e.text, text.data(), n);
    e.text[n] = 0;
}

// The calls are separate statements because each one moves the reader on, so their order is the
// order of the numbers in the line. Only the low 8 bits are kept: 256 becomes 0.
void readCorners(Tokens& t, TemplateElement& e)
{
    e.x1 = uint8_t(t.number(10));
    e.y1 = uint8_t(t.number(10));
    e.x2 = uint8_t(t.number(10));
    e.y2 = uint8_t(t.number(10));
}

// Answers 0 for a character that is no pin letter, lower case included; readPin takes that as an
// error.
uint16_t pinBit(char c)
{
    switch (c) {
    case 'A': return PinA;
    case 'B': return PinB;
    case 'D': return PinD;
    case 'E': return PinE;
    case 'F': return PinF;
    case 'I': return PinI;
    case 'K': return PinK;
    case 'L': return PinL;
    case 'M': return PinM;
    case 'R': return PinR;
    case 'T': return PinT;
    case 'W': return PinW;
    case 'Y': return PinY;
    case 'Z': return PinZ;
    default: return 0;
    }
}

// The order within a text: the header up to a line beginning with '-', then templates, each opened
// by a '#' line with its name. Elements, pins, patterns and values follow, each closed by a '-',
// and after the values the state returns to Between.
enum class Section { Header, Between, Elements, Pins, Patterns, Values };

// The result goes back to the caller of LoadText, the message number into the message list.
struct Failure
{
    int16_t result;
    uint32_t message;
};

// One element line; a failure when its letter is unknown.
bool readElement(std::string_view line, TemplateElement& e)
{
    // The line must not be empty; LoadText skips empty lines before it gets here.
    e.kind = line[0];
    Tokens t(line);
    switch (e.kind) {
    case 'C':
    case 'F':
    case 'L':
    case 'R':
        readCorners(t, e);
        e.colour = uint16_t(t.number(10));
        e.pen = uint8_t(t.number(10));
        return true;
    case 'I':
        readCorners(t, e);
        // Read as hex while the corners before it are decimal: "10" means 16 here.
        e.align = uint16_t(t.number(16));
        putText(e, t.quoted());
        return true;
    case 'T': {
        // The role counts only as two digits glued to the letter: "T05" gives 5, but "T5 " gives 0
        // because its third character is a blank.
        const bool role = line.size() > 2 && line[1] >= '0' && line[1] <= '9' && line[2] >= '0' && line[2] <= '9';
        e.pen = role ? uint8_t((line[1] - '0') * 10 + (line[2] - '0')) : 0;
        readCorners(t, e);
        e.colour = uint16_t(t.number(10));
        e.align = uint16_t(t.number(16));
        putText(e, t.quoted());
        return true;
    }
    case 'K':
    case 'k':
        // Takes up to three characters glued to the letter; places the line does not reach keep
        // their initial value. The second one is the letter that PinLetter answers.
        for (size_t i = 0; i < 3 && i + 1 < line.size(); ++i)
            e.connector[i] = line[i + 1];
        return true;
    case 'P':
        if (line.size() > 1)
            e.connector[2] = line[1];
        readCorners(t, e);
        return true;
    default:
        return false;
    }
}

// One pin line: 1 a pin, 0 the end of the pins, -1 a character not allowed.
int readPin(std::string_view line, TemplatePin& pin)
{
    // Letters are collected as flags until white space, then the number is read: "EM 12" sets PinE
    // and PinM with pin number 12. A '-' ends the pins even when letters stand before it, and a
    // line without white space leaves the number at its initial value.
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '-')
            return 0;
        if (c == ' ' || c == '\t') {
            size_t at = i;
            while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
                ++at;
            int number = 0;
            // Capped at 0x7FFF at every digit, so the sum cannot overflow and the result fits the
            // 16-bit pin number.
            for (; at < line.size() && line[at] >= '0' && line[at] <= '9'; ++at)
                number = std::min(number * 10 + (line[at] - '0'), 0x7FFF);
            pin.pinNumber = int16_t(number);
            return 1;
        }
        const uint16_t bit = pinBit(c);
        if (!bit)
            return -1;
        pin.pinFlags = uint16_t(pin.pinFlags | bit);
    }
    return 1;
}

void readValues(std::string_view line, BoxTemplate& t)
{
    // Three numbers separated by white space: hex, decimal, hex.
    std::string blanks(line);
    // Tokens separates at blanks and commas only; a tab would be taken as the end of a number and
    // hide the next one.
    std::replace(blanks.begin(), blanks.end(), '\t', ' ');
    std::string_view rest(blanks);
    // The first number is a token of its own: give the reader a letter to skip.
    const std::string withLead = "V " + std::string(rest);
    // Tokens keeps a view, so the string with the leading letter needs a name of its own; a
    // temporary would be gone before the first number is read.
    Tokens numbers(withLead);
    // Each call overwrites all three values, so with several value lines the last one counts.
    t.templateFlags = uint16_t(numbers.number(16));
    t.value2 = uint16_t(numbers.number(10));
    t.value3 = uint16_t(numbers.number(16));
}

} // namespace

// The view points into the element and is valid only as long as the element is.
std::string_view TemplateElement::textView() const
{
    return std::string_view(text, strnlen(text, sizeof text));
}

std::string_view StatementPattern::statement() const
{
    // A negative length is raised to 0 first, since the conversion to size_t would turn it into a
    // huge one.
    return std::string_view(text + 5, size_t(std::max(0, GetParamNameLength(text))));
}

char BoxTemplate::PinLetter(int n) const
{
    const int index = FindConnector(n);
    // FindConnector answers 0 when there is no connector, so an empty template is caught here and
    // an element of another kind below; both give 0.
    if (index < 0 || index >= elementCount())
        return 0;
    const TemplateElement& e = elements[size_t(index)];
    return (e.kind == 'K' || e.kind == 'k') ? e.connector[1] : 0;
}

// Counts 'K' and 'k' elements from 1 and answers an index into all elements. With connectors at
// indexes 1 and 3, n = 2 gives 3, while n = 5 falls back to the first, 1. Without any connector
// the answer is 0, which need not be a connector.
int BoxTemplate::FindConnector(int n) const
{
    int first = -1;
    int seen = 0;
    for (int i = 0; i < elementCount(); ++i) {
        if (elements[size_t(i)].kind != 'K' && elements[size_t(i)].kind != 'k')
            continue;
        if (first < 0)
            first = i;
        if (++seen == n)
            return i;
    }
    return first < 0 ? 0 : first;
}

int BoxLibrary::Load(int editorMode, std::string_view resourceName)
{
    const platform::ResourcePack* pack = platform::currentResourcePack();
    std::optional<std::string> text = pack ? pack->text(resourceName) : std::nullopt;
    // A missing pack, a missing text and an empty one end alike; templates from an earlier load
    // stay in place.
    if (!text || text->empty()) {
        m_editorMode = editorMode;
        m_messages.clear();
        m_errorLine = 0;
        return BoxLoadNoResource;
    }
    // The views made while parsing point into this local text; the templates copy what they keep,
    // so it may go afterwards.
    return LoadText(editorMode, *text);
}

// A template joins every variant list and every slot whose rule fits, without stopping at the
// first. The lists keep all their templates in loading order, while a slot keeps only the last one
// loaded.
void BoxLibrary::publish(std::shared_ptr<BoxTemplate> tmpl)
{
    const std::string_view name = tmpl->name;
    const BoxTemplate* raw = tmpl.get();
    for (const VariantRule& v : kVariantRules)
        if (joinsVariantList(name, v))
            m_variants[size_t(v.list)].push_back(raw);
    for (size_t i = 0; i < kNamedSlotCount; ++i)
        if (inSlot(name, kNames[size_t(kSlotNames[i])]))
            m_slots[i] = tmpl;
    // Moved only at the end, because the slots above still copy the pointer. This entry is what
    // keeps the plain pointers in the variant lists valid.
    m_templates.push_back(std::move(tmpl));
}

int BoxLibrary::LoadText(int editorMode, std::string_view text)
{
    m_editorMode = editorMode;
    m_messages.clear();
    m_errorLine = 0;
    LineReader reader(text);
    Section section = Section::Header;
    std::shared_ptr<BoxTemplate> current;
    std::string_view raw;
    // Templates published before the failure stay loaded; the one being read is dropped with the
    // local pointer.
    auto fail = [&](Failure f) {
        m_messages.push_back(f.message);
        m_errorLine = reader.lineNumber();
        return int(f.result);
    };
    while (reader.next(raw)) {
        const std::string_view line = prepared(raw);
        if (line.empty())
            continue;
        const char first = line[0];
        switch (section) {
        case Section::Header:
            if (first == '#')
                break;
            if (first == '-') {
                section = Section::Between;
                break;
            }
            {
                // Takes up to four hex digits from the start of the line and stops at the first
                // other character. Each header line that begins with neither '#' nor '-' replaces
                // the flags, so the last one counts.
                uint32_t flags = 0;
                int digits = 0;
                for (char c : line) {
                    const int v = c >= '0' && c <= '9' ? c - '0'
                        : c >= 'a' && c <= 'f'         ? c - 'a' + 10
                        : c >= 'A' && c <= 'F'         ? c - 'A' + 10
                                                       : -1;
                    if (v < 0 || digits == 4)
                        break;
                    flags = flags * 16 + uint32_t(v);
                    ++digits;
                }
                m_flags = flags;
            }
            break;
        case Section::Between:
            if (first != '#')
                break;
            if (line.size() - 1 > size_t(kMaxTemplateName))
                return fail({ BoxLoadNameTooLong, MsgBoxNameTooLong });
            current = std::make_shared<BoxTemplate>();
            // The name is kept byte for byte after the '#'. A blank left in front of a comment
            // belongs to it and would make a whole-name match such as "ZWISCHENMERKER" fail.
            current->name = std::string(line.substr(1));
            section = Section::Elements;
            break;
        case Section::Elements:
            if (first == '-') {
                section = Section::Pins;
                break;
            }
            {
                TemplateElement e;
                if (!readElement(line, e))
                    return fail({ BoxLoadBadElement, MsgBoxBadElement });
                if (current->elementCount() == kMaxTemplateElements)
                    return fail({ BoxLoadTooManyElements, MsgBoxTooManyElements });
                current->elements.push_back(e);
            }
            break;
        case Section::Pins: {
            TemplatePin pin;
            const int r = readPin(line, pin);
            if (r < 0)
                return fail({ BoxLoadBadPin, MsgBoxBadPin });
            if (r == 0) {
                section = Section::Patterns;
                break;
            }
            if (current->pinCount() == kMaxTemplatePins)
                return fail({ BoxLoadTooManyPins, MsgBoxTooManyPins });
            current->pins.push_back(pin);
            break;
        }
        case Section::Patterns:
            if (first == '-') {
                section = Section::Values;
                break;
            }
            {
                if (current->patternCount() == kMaxTemplatePatterns)
                    return fail({ BoxLoadTooManyPatterns, MsgBoxTooManyPatterns });
                StatementPattern pattern;
                std::memcpy(pattern.text, line.data(), std::min(line.size(), sizeof pattern.text));
                // The recorded operands of a match are kept per parameter:
                // a number outside them would be written past that table.
                const int parameter = line.size() >= 2 ? pattern.parameter() : -1;
                if (parameter < 0 || parameter > kMaxPatternParameter)
                    return fail({ BoxLoadBadParameter, MsgBoxBadParameter });
                current->patterns.push_back(pattern);
            }
            break;
        case Section::Values:
            if (first == '-') {
                // The move leaves the pointer null, so a text that ends after this line does not
                // publish the template again.
                publish(std::move(current));
                section = Section::Between;
                break;
            }
            readValues(line, *current);
            break;
        }
    }
    // A text that ends inside a template still gives it, as far as it was read.
    if (current && section != Section::Between && section != Section::Header)
        publish(std::move(current));
    // Reached without any template too: a text with only a header counts as loaded.
    return BoxLoadDone;
}

// Pointers from TemplateOf, slot and the variant lists end here; a caller that needs a template
// for longer must hold it through SharedTemplateOf. Editor mode and flags keep their values.
void BoxLibrary::Free()
{
    m_templates.clear();
    for (auto& list : m_variants)
        list.clear();
    for (auto& s : m_slots)
        s.reset();
    m_messages.clear();
    m_errorLine = 0;
}

const BoxTemplate* BoxLibrary::slot(int index) const
{
    // The index is not checked and must lie below kNamedSlotCount. The answer is null while no
    // loaded template has filled the slot.
    return m_slots[size_t(index)].get();
}

const BoxTemplate* BoxLibrary::firstOf(VariantList list) const
{
    const auto& v = m_variants[size_t(list)];
    return v.empty() ? nullptr : v.front();
}

// With a single template in the list this is the same one as firstOf, so code 150 then draws like
// code 20.
const BoxTemplate* BoxLibrary::lastOf(VariantList list) const
{
    const auto& v = m_variants[size_t(list)];
    return v.empty() ? nullptr : v.back();
}

// Finds the owning pointer for the plain one of TemplateOf, fallback included, so the caller can
// keep the template beyond Free. Null when TemplateOf has nothing to give.
std::shared_ptr<const BoxTemplate> BoxLibrary::SharedTemplateOf(int code) const
{
    const BoxTemplate* wanted = TemplateOf(code);
    for (const auto& t : m_templates)
        if (t.get() == wanted)
            return t;
    return nullptr;
}

const BoxTemplate* BoxLibrary::TemplateOf(int code) const
{
    const BoxTemplate* found = nullptr;
    switch (code) {
    case 20: found = firstOf(VariantList::PulseTimer); break;
    case 21: found = firstOf(VariantList::OnDelayTimer); break;
    case 22: found = firstOf(VariantList::OffDelayTimer); break;
    case 23: found = firstOf(VariantList::ExtendedPulseTimer); break;
    case 24: found = firstOf(VariantList::RetentiveTimer); break;
    case 150: found = lastOf(VariantList::PulseTimer); break;
    case 151: found = lastOf(VariantList::OnDelayTimer); break;
    case 152: found = lastOf(VariantList::OffDelayTimer); break;
    case 153: found = lastOf(VariantList::ExtendedPulseTimer); break;
    case 154: found = lastOf(VariantList::RetentiveTimer); break;
    case 35: found = firstOf(VariantList::DownCounter); break;
    case 36: found = firstOf(VariantList::UpCounter); break;
    case 155: found = lastOf(VariantList::DownCounter); break;
    case 156: found = lastOf(VariantList::UpCounter); break;
    case 58: found = firstOf(VariantList::SetReset); break;
    case 59: found = firstOf(VariantList::ResetSet); break;
    default:
        // Codes excluded here, and codes that no slot carries, leave the result null and take the
        // default below.
        if (drawsWithOwnSlot(code))
            for (size_t i = 0; i < kNamedSlotCount; ++i)
                if (slotCode(kNames[size_t(kSlotNames[i])]) == code) {
                    found = slot(int(i));
                    break;
                }
        break;
    }
    // An empty variant list or slot ends here as well. The answer is still null when no "UND+"
    // template is loaded, so callers must expect that.
    return found ? found : slot(kAndSlot);
}

const BoxTemplate* BoxLibrary::DefaultTemplate() const
{
    return slot(kAndSlot);
}

// Works on the name table alone, whether or not a template of that name is loaded. The first
// matching row decides, so the order of kNames matters; an unknown name gives 0.
int BoxLibrary::ElementCodeOfName(std::string_view name, bool fbd)
{
    for (const NameRule& rule : kNames)
        if (nameMatches(name, rule))
            return fbd && rule.fbdCode ? rule.fbdCode : rule.code;
    return 0;
}

int BoxLibrary::ElementCodeOf(const BoxTemplate* tmpl) const
{
    return tmpl ? ElementCodeOfName(tmpl->name, IsFbd()) : 0;
}

int BoxLibrary::WrapPinNumber(const BoxTemplate* tmpl, int pin) const
{
    // Both values stand for no pin; 255 is what -1 becomes in an unsigned byte.
    if (pin == -1 || pin == 255)
        pin = 0;
    if (!tmpl)
        tmpl = slot(kAndSlot);
    if (!tmpl || tmpl->pinCount() == 0 || pin <= 0)
        return 0;
    // Pins count from 1, hence the shift before and after the remainder: with 3 pins, pin 3 stays
    // 3 and pin 5 becomes 2.
    return (pin - 1) % tmpl->pinCount() + 1;
}

bool BoxLibrary::PinHasNoGroup(int code, const BoxTemplate* tmpl, int pin) const
{
    // Codes 1 to 4 are answered without a look at the patterns, whatever the template and pin.
    if (code >= 1 && code <= 4)
        return true;
    // The wrapped number is compared, so a pin beyond the template's own pins takes the answer of
    // the pin it repeats. A null template means the default one in both steps.
    const int wrapped = WrapPinNumber(tmpl, pin);
    if (!tmpl)
        tmpl = slot(kAndSlot);
    if (!tmpl)
        return true;
    for (const StatementPattern& p : tmpl->patterns)
        if (p.firstGroup() == wrapped || p.secondGroup() == wrapped)
            return false;
    return true;
}

ElementPicture PictureOfCode(int code, bool fbd)
{
    struct Strip
    {
        uint16_t coloured;
        uint16_t plain;
    };
    // The four logic codes pair up differently: in FBD 1 and 3 share a picture, as do 2 and 4; in
    // LAD 1 and 2 share one, as do 3 and 4.
    const Strip logic = fbd ? Strip { 501, 500 } : Strip { 531, 530 };
    constexpr Strip coil { 527, 528 }, timer { 518, 519 }, counter { 524, 525 }, compare { 521, 522 },
        call { 506, 507 }, arithmetic { 503, 504 }, word { 509, 510 }, statement { 515, 516 };
    auto at = [](Strip s, int index) { return ElementPicture { s.coloured, s.plain, index }; };
    // Codes 40 to 57 are three groups of the same six comparisons in the same order, so the
    // remainder by 6 picks the picture: 40, 46 and 52 all give entry 0, picture 1.
    constexpr int kComparePictures[6] = { 1, 0, 4, 2, 5, 3 };
    // Indexed by code - 127, in the order of the names from "+F" to ":G". The strip is ordered
    // differently: "+F", "-F", "xF" and ":F" (127, 130, 133, 135) are pictures 0 to 3.
    constexpr int kArithmeticPictures[10] = { 0, 8, 4, 1, 9, 5, 2, 6, 3, 7 };
    constexpr int kConversionPictures[6] = { 13, 14, 15, 16, 17, 18 };
    switch (code) {
    case 1: return at(logic, 0);
    case 2: return at(logic, fbd ? 1 : 0);
    case 3: return at(logic, fbd ? 0 : 1);
    case 4: return at(logic, 1);
    case 10: return at(coil, 0);
    case 11: return at(coil, 1);
    case 12: return at(coil, 2);
    case 77: return at(coil, 3);
    case 58: return at(coil, 4);
    case 59: return at(coil, 5);
    case 14: return at(word, 19);
    case 20: case 150: return at(timer, 2);
    case 21: case 151: return at(timer, 0);
    case 22: case 152: return at(timer, 1);
    case 23: case 153: return at(timer, 4);
    case 24: case 154: return at(timer, 3);
    // These give the same pictures as the timers without the "E": 25 ("ESET") shows picture 0 like
    // 21 ("SET"), and 27 ("ESIT") picture 2 like 20 ("SIT").
    case 25: case 26: case 27: case 28: case 29: return at(timer, code - 25);
    case 30: return at(timer, 5);
    case 35: case 155: case 38: return at(counter, 1);
    case 36: case 156: case 37: return at(counter, 0);
    case 60: return at(call, 0);
    case 61: return at(call, 2);
    case 62: return at(call, 1);
    case 63: return at(call, 3);
    case 65: case 66: case 67: return at(call, 4);
    case 68: case 69: case 70: return at(call, 5);
    case 90: case 91: case 92: case 93: return at(call, 6 + (code - 90));
    case 94: return at(statement, 7);
    case 95: return at(statement, 6);
    case 144: return at(statement, 8);
    case 145: return at(statement, 9);
    case 122: return at(arithmetic, 13);
    case 123: return at(arithmetic, 14);
    case 137: return at(word, 1);
    case 138: return at(word, 2);
    case 139: return at(word, 0);
    default:
        break;
    }
    // The ranges below depend on the codes being consecutive within each group; a code inserted in
    // a group needs a matching picture in the strip or table.
    if (code >= 40 && code <= 57)
        return at(compare, kComparePictures[(code - 40) % 6]);
    if (code >= 100 && code <= 105)
        return at(statement, code - 100);
    if (code >= 106 && code <= 112)
        return at(word, 6 + (code - 106));
    if (code >= 113 && code <= 115)
        return at(word, 3 + (code - 113));
    if (code >= 116 && code <= 121)
        return at(word, kConversionPictures[code - 116]);
    if (code >= 124 && code <= 126)
        return at(arithmetic, 10 + (code - 124));
    if (code >= 127 && code <= 136)
        return at(arithmetic, kArithmeticPictures[code - 127]);
    // Codes without a picture, such as 0, 5 or 81, get a default-constructed ElementPicture.
    return {};
}

} // namespace tarlon::graphic
