// The parameter blocks DB 1, DX 0 and DB 254.

#include "directory/core/ParameterBlocks.h"

#include "blocks/AppContext.h"
#include "blocks/Block.h"
#include "blocks/BlockNames.h"
#include "directory/core/DirectoryCommands.h"
#include "program/ProgramDoc.h"
#include "document/CS5Doc.h"
#include "platform/ByteOrder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace tarlon::directory {

namespace {

// Both writers end their block with this word. ReadDb1 meets it as a value above 256, which closes
// a list still open. ReadDx0 meets it after the last group and takes it for the head of a group
// EE, for which no rule exists, so it changes no field.
constexpr uint16_t kEndWord = 0xEEEE;
// Announces that the next word is a plain value. DB 1 uses it for bb, and group 02 of DX 0 uses it
// for control 2534.
constexpr uint16_t kBbWord = 0xBB00;
// Compared with DW 0 read high byte first, so a matching image holds 09 5F at bytes 10 and 11.
constexpr uint16_t kDb254Mark = 2399;

// The list headers of DB 1 in the order of Db1Parameters::lists.
constexpr std::array<uint16_t, 4> kDb1Headers { 0xDA00, 0xDE00, 0xCA00, 0xCE00 };
// The order in which DB 1 writes its lists.
constexpr std::array<Db1List, 4> kDb1WriteOrder { Db1List::DE00, Db1List::DA00, Db1List::CE00, Db1List::CA00 };

ParameterLine kh(uint16_t value)
{
    return { ParameterLine::Format::KH, { value } };
}

ParameterLine kf(uint16_t value)
{
    return { ParameterLine::Format::KF, { value } };
}

// Packs the six marker characters into three words, first character in the high byte, so "MASK01"
// becomes 4D41, 534B, 3031. The terminating zero is not stored, and HasMarker compares the same
// six bytes.
ParameterLine markerLine(const char marker[7])
{
    ParameterLine line { ParameterLine::Format::KC, {} };
    for (int i = 0; i < 6; i += 2)
        line.words.push_back(uint16_t((uint8_t(marker[i]) << 8) | uint8_t(marker[i + 1])));
    return line;
}

// ---- DX 0 tables ----

enum class Rule {
    // With states = 3 and word 1000 hex, the words 1000, 1001 and 1002 give the values 0, 1 and 2.
    Check, // word .. word + states - 1: the field is the difference
    Inverted, // word = 1, word + 1 = 0
    Value, // word, then the value (divided by scale)
    CheckValue, // word or word + 1 sets the check, then the number
    // The word of such a rule is not looked at; Dx0SelectionNumber alone decides whether a word
    // belongs to it.
    Selection, // a selection word of group 06
};

// One way a word inside a group sets a field when a block is read. WriteDx0 does not use these
// rules but spells out its words itself, so a changed rule needs the matching change there and in
// Dx0FieldsOf.
struct Dx0Rule
{
    uint8_t group;
    uint16_t word;
    Rule rule;
    int control;
    int second = 0; // the number of a CheckValue
    // How many consecutive words from word on a Check accepts; the other kinds ignore it.
    int states = 2;
    // Block units per dialog unit of a Value. With scale 10 a stored 150 is read as 15, and
    // WriteDx0 multiplies by 10 again for control 2545.
    int scale = 1;
};

// The rules for reading one dialog's fields. The two dialogs need separate tables because the same
// group and word can mean different things: group 04, word 1000 hex sets control 2545 in tenths in
// the first, and control 2549 unscaled in the second. The tables are built once, so the returned
// reference stays valid.
const std::vector<Dx0Rule>& rulesOf(Dx0Dialog dialog)
{
    static const std::vector<Dx0Rule> first {
        { 0x02, 0x1000, Rule::Check, 2628 },
        { 0x02, 0x2000, Rule::Check, 2629 },
        { 0x02, 0x3000, Rule::Check, 2632 },
        { 0x02, 0x6000, Rule::Check, 2635 },
        { 0x02, kBbWord, Rule::Value, 2534 },
        { 0x04, 0x1000, Rule::Value, 2545, 0, 2, 10 },
        { 0x04, 0x4000, Rule::Inverted, 2631 },
        { 0x06, 0, Rule::Selection, 2544 },
        { 0x06, 0x2000, Rule::Check, 2543 },
        { 0x10, 0x1000, Rule::Check, 2541 },
        { 0x10, 0x1200, Rule::Check, 2542 },
        { 0x10, 0x1400, Rule::Check, 2633 },
        { 0x10, 0x1800, Rule::Check, 2638 },
        { 0x10, 0x1A00, Rule::Check, 2639 },
        { 0x10, 0x1C00, Rule::Check, 2636 },
        { 0x10, 0x1E00, Rule::Check, 2637 },
    };
    static const std::vector<Dx0Rule> second {
        { 0x01, 0x1000, Rule::Check, 2630 },
        { 0x02, 0x1000, Rule::Check, 2628, 0, 3 },
        { 0x02, 0x2000, Rule::Check, 2629 },
        { 0x02, kBbWord, Rule::Value, 2534 },
        { 0x02, 0x4000, Rule::Check, 2732 },
        { 0x04, 0x1000, Rule::Value, 2549 },
        { 0x04, 0x4000, Rule::Inverted, 2631 },
        { 0x05, 0x1000, Rule::CheckValue, 2736, 2735 },
        { 0x05, 0x2000, Rule::Value, 2737 },
        { 0x05, 0x3000, Rule::Check, 2738 },
        { 0x05, 0x4000, Rule::CheckValue, 2640, 2739 },
        { 0x05, 0x5000, Rule::CheckValue, 2644, 2641 },
        { 0x05, 0x6000, Rule::CheckValue, 2645, 2642 },
        { 0x05, 0x7000, Rule::CheckValue, 2546, 2643 },
        { 0x05, 0x8000, Rule::CheckValue, 2547, 2548 },
    };
    return dialog == Dx0Dialog::First ? first : second;
}

// Ties a selection number to its words in group 06. A number may be read from two words but is
// written as one, so a block read with 122C hex and saved again holds 100C.
struct SelectionEntry
{
    int number;
    uint16_t written;
    // 0 means there is no second word. Dx0SelectionNumber must test for that, or a word 0 in the
    // group would be read as number 10.
    uint16_t alsoRead;
};
constexpr std::array<SelectionEntry, 12> kSelection { {
    { 1, 0x100C, 0x122C },
    { 2, 0x1006, 0x1204 },
    { 3, 0x100A, 0x1224 },
    { 4, 0x1008, 0x121C },
    { 10, 0x1216, 0 },
    { 11, 0x1214, 0 },
    { 12, 0x1212, 0 },
    { 13, 0x1210, 0 },
    { 14, 0x120E, 0 },
    { 15, 0x120C, 0 },
    { 16, 0x120A, 0 },
    { 17, 0x1208, 0 },
} };

// The value of a control, or 0 when the map has no entry, without adding one to it. For control
// 2544 that 0 has no selection word, so WriteDx0 refuses fields that lack it.
int field(const Dx0Fields& fields, int control)
{
    const auto it = fields.find(control);
    return it == fields.end() ? 0 : it->second;
}

} // namespace

// Skips the 10 header bytes and two bytes for each word before first; with first = 3 reading
// starts at byte 16, just behind the marker. An image that ends earlier gives an empty list, and a
// single odd byte at the end is left out.
std::vector<uint16_t> DataWords(std::span<const uint8_t> image, size_t first)
{
    std::vector<uint16_t> words;
    for (size_t at = 10 + 2 * first; at + 2 <= image.size(); at += 2)
        words.push_back(loadBe16(image.data() + at));
    return words;
}

// The entries must be filled by hand, because 0 is a valid list value and could not stand for an
// empty place.
Db1Parameters::Db1Parameters()
{
    for (auto& list : lists)
        list.fill(kNoEntry);
}

// KC prints all its words as character pairs, high byte first. KH and KF print the first word
// only, and a line without words prints as 0.
std::string ParameterLine::text() const
{
    char buffer[32];
    const uint16_t value = words.empty() ? 0 : words.front();
    switch (format) {
    case Format::KC: {
        std::string out = "KC ='";
        for (uint16_t w : words) {
            out += char(w >> 8);
            out += char(w & 0xFF);
        }
        return out + "';";
    }
    case Format::KF:
        std::snprintf(buffer, sizeof buffer, "KF = +%05u;", unsigned(value));
        return buffer;
    case Format::KH:
    default:
        std::snprintf(buffer, sizeof buffer, "KH = %04X;", unsigned(value));
        return buffer;
    }
}

// The length is tested first: 10 header bytes and 6 marker bytes must be there before the
// comparison may read them.
bool HasMarker(std::span<const uint8_t> image, const char marker[7])
{
    return image.size() >= 16 && std::memcmp(image.data() + 10, marker, 6) == 0;
}

// Walks the words once. A header word opens its list, BB00 hex takes the next word as bb, and
// other words are skipped. Parameters that do not occur keep their empty or default value. If a
// header occurs twice, the second list is written over the first from entry 0 on.
Db1Parameters ReadDb1(std::span<const uint16_t> words)
{
    Db1Parameters out;
    size_t i = 0;
    while (i < words.size()) {
        const uint16_t word = words[i++];
        const auto header = std::find(kDb1Headers.begin(), kDb1Headers.end(), word);
        if (header != kDb1Headers.end()) {
            auto& list = out.lists[size_t(header - kDb1Headers.begin())];
            size_t count = 0;
            // Stops after 64 values so that the list cannot overflow; further small values fall
            // through to the outer loop, which ignores them.
            while (i < words.size() && count < kDb1ListSize) {
                const uint16_t value = words[i++];
                if (value < 256) {
                    list[count++] = value;
                    continue;
                }
                // A value of exactly 256 ends the list and is used up. A larger one is handed back
                // so that the outer loop can examine it: in DA00, 12, 7, DE00 the list DA00 gets
                // 12 and 7, then DE00 is read again as a header.
                if (value > 256)
                    --i; // the next header
                break;
            }
        } else if (word == kBbWord && i < words.size()) {
            out.bb = words[i++];
        }
    }
    return out;
}

// The counterpart of ReadDb1. With only 12 in list DA00 and bb at 256 the lines are the marker, KH
// DA00, KF 12, KH BB00, KH 0100 and KH EEEE.
std::vector<ParameterLine> WriteDb1(const Db1Parameters& parameters)
{
    std::vector<ParameterLine> lines { markerLine(kDb1Marker) };
    for (Db1List which : kDb1WriteOrder) {
        const auto& list = parameters.lists[size_t(which)];
        // A list without a value from 0 to 255 is left out together with its header, and reading
        // the block gives it back as an empty list.
        if (std::none_of(list.begin(), list.end(), [](int32_t v) { return v >= 0 && v < 256; }))
            continue;
        lines.push_back(kh(kDb1Headers[size_t(which)]));
        // Empty places between values are dropped, so entries 5, none, 7 are written as 5, 7 and
        // come back in places 0 and 1. No end mark is needed, since the next header or BB00 hex is
        // above 256 and closes the list for the reader.
        for (int32_t value : list)
            if (value >= 0 && value < 256)
                lines.push_back(kf(uint16_t(value)));
    }
    lines.push_back(kh(kBbWord));
    lines.push_back(kh(uint16_t(parameters.bb)));
    lines.push_back(kh(kEndWord));
    return lines;
}

// Cuts the text at separators and checks each word in turn, stopping at the first one refused. The
// entries taken before a refusal stay in the result, so a caller has to look at refusal first.
// Empty text is accepted as an empty list.
Db1TypedList ReadDb1List(std::string_view text)
{
    Db1TypedList list;
    list.entries.fill(kNoEntry);
    size_t count = 0;
    size_t at = 0;
    auto separator = [](char c) { return c == ' ' || c == '\t' || c == ',' || c == ';' || c == '\n' || c == '\r'; };
    while (at < text.size()) {
        if (separator(text[at])) {
            ++at;
            continue;
        }
        size_t end = at;
        while (end < text.size() && !separator(text[end]))
            ++end;
        const std::string_view word = text.substr(at, end - at);
        at = end;
        // Kept before the checks so that every refusal already carries its word; it is cleared
        // once the whole text has been accepted.
        list.word = std::string(word);
        // Signs are not digits, so "-5" and "+5" are refused here as no number.
        if (!std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            list.refusal = Db1TypedList::Refusal::NotANumber;
            return list;
        }
        // Capping at 1000 after each digit keeps a very long number from overflowing int while it
        // still counts as too large: "99999" goes 9, 99, 999, 1000, 1000.
        int value = 0;
        for (char c : word)
            value = std::min(value * 10 + (c - '0'), 1000);
        if (value > 255) {
            list.refusal = Db1TypedList::Refusal::TooLarge;
            return list;
        }
        // Tested after the value itself, so a 65th word of 300 is refused as too large and not as
        // one too many.
        if (count == kDb1ListSize) {
            list.refusal = Db1TypedList::Refusal::TooMany;
            return list;
        }
        list.entries[count++] = value;
    }
    list.word.clear();
    return list;
}

// The text for TooMany takes only the label, while the other two also name the refused word.
std::string Db1RefusalText(const Db1TypedList& list, std::string_view listLabel)
{
    constexpr uint32_t kNotANumber = 5900; // %1 the list, %2 the word
    constexpr uint32_t kTooLarge = 5901;
    constexpr uint32_t kTooMany = 5902; // %1 the list
    const std::string label(listLabel);
    switch (list.refusal) {
    case Db1TypedList::Refusal::None:
        return {};
    case Db1TypedList::Refusal::NotANumber:
        return appContext().FormatString(kNotANumber, { label, list.word });
    case Db1TypedList::Refusal::TooLarge:
        return appContext().FormatString(kTooLarge, { label, list.word });
    case Db1TypedList::Refusal::TooMany:
        return appContext().FormatString(kTooMany, { label });
    }
    return {};
}

// The fields of a dialog with their ranges and defaults. A control that shares group and word with
// another, such as 2736 and 2735, is the check whose word is followed by that number. The tables
// are built once and returned by reference.
const std::vector<Dx0FieldInfo>& Dx0FieldsOf(Dx0Dialog dialog)
{
    using K = Dx0FieldInfo::Kind;
    static const std::vector<Dx0FieldInfo> first {
        { 2628, K::Check, 0, 1, 0, 0x02, 0x1000 },
        { 2629, K::Check, 0, 1, 0, 0x02, 0x2000 },
        { 2632, K::Check, 0, 1, 0, 0x02, 0x3000 },
        { 2635, K::Check, 0, 1, 0, 0x02, 0x6000 },
        { 2534, K::Number, 0, 256, 256, 0x02, kBbWord },
        { 2545, K::Number, 0, 600, 15, 0x04, 0x1000 },
        { 2631, K::Check, 0, 1, 1, 0x04, 0x4000 },
        { 2544, K::Selection, 1, 17, 1, 0x06, 0x1000 },
        { 2543, K::Check, 0, 1, 0, 0x06, 0x2000 },
        { 2541, K::Check, 0, 1, 0, 0x10, 0x1000 },
        { 2542, K::Check, 0, 1, 0, 0x10, 0x1200 },
        { 2633, K::Check, 0, 1, 0, 0x10, 0x1400 },
        { 2638, K::Check, 0, 1, 0, 0x10, 0x1800 },
        { 2639, K::Check, 0, 1, 0, 0x10, 0x1A00 },
        { 2636, K::Check, 0, 1, 0, 0x10, 0x1C00 },
        { 2637, K::Check, 0, 1, 1, 0x10, 0x1E00 },
    };
    static const std::vector<Dx0FieldInfo> second {
        { 2630, K::Check, 0, 1, 0, 0x01, 0x1000 },
        { 2628, K::TriState, 0, 2, 0, 0x02, 0x1000 },
        { 2629, K::Check, 0, 1, 0, 0x02, 0x2000 },
        { 2534, K::Number, 0, 256, 256, 0x02, kBbWord },
        { 2732, K::Check, 0, 1, 0, 0x02, 0x4000 },
        { 2549, K::Number, 1, 255, 20, 0x04, 0x1000 },
        { 2631, K::Check, 0, 1, 1, 0x04, 0x4000 },
        { 2736, K::Check, 0, 1, 0, 0x05, 0x1000 },
        { 2735, K::Number, 1, 5, 1, 0x05, 0x1000 },
        { 2737, K::Number, 1, 255, 10, 0x05, 0x2000 },
        { 2738, K::Check, 0, 1, 0, 0x05, 0x3000 },
        { 2640, K::Check, 0, 1, 1, 0x05, 0x4000 },
        { 2739, K::Number, 1, 5, 2, 0x05, 0x4000 },
        { 2644, K::Check, 0, 1, 1, 0x05, 0x5000 },
        { 2641, K::Number, 1, 5, 2, 0x05, 0x5000 },
        { 2645, K::Check, 0, 1, 1, 0x05, 0x6000 },
        { 2642, K::Number, 1, 5, 2, 0x05, 0x6000 },
        { 2546, K::Check, 0, 1, 1, 0x05, 0x7000 },
        { 2643, K::Number, 1, 5, 2, 0x05, 0x7000 },
        { 2547, K::Check, 0, 1, 0, 0x05, 0x8000 },
        { 2548, K::Number, 1, 5, 2, 0x05, 0x8000 },
    };
    return dialog == Dx0Dialog::First ? first : second;
}

// Gives every control of the dialog an entry. ReadDx0 starts from this map, so a field whose word
// is absent from the block shows its default.
Dx0Fields Dx0Defaults(Dx0Dialog dialog)
{
    Dx0Fields fields;
    for (const Dx0FieldInfo& info : Dx0FieldsOf(dialog))
        fields[info.control] = info.defaultValue;
    return fields;
}

std::optional<uint16_t> Dx0SelectionWord(int number)
{
    for (const SelectionEntry& entry : kSelection)
        if (entry.number == number)
            return entry.written;
    return std::nullopt;
}

// 1206 and 1220 hex are known words without a number. They give 0, which Dx0SelectionWord cannot
// turn back into a word, so another number must be chosen before the block can be written.
std::optional<int> Dx0SelectionNumber(uint16_t word)
{
    if (word == 0x1206 || word == 0x1220)
        return 0;
    for (const SelectionEntry& entry : kSelection)
        if (entry.written == word || (entry.alsoRead != 0 && entry.alsoRead == word))
            return entry.number;
    return std::nullopt;
}

const std::vector<int>& Dx0SelectionNumbers()
{
    static const std::vector<int> numbers = [] {
        std::vector<int> out;
        for (const SelectionEntry& entry : kSelection)
            out.push_back(entry.number);
        return out;
    }();
    return numbers;
}

// Finds the word by experiment instead of from a table: the block is written twice, differing only
// in this control, and the first differing line holds the word. For control 2631 the value 1 gives
// 4000 hex, compared with 4001 for 0. This needs each check to affect a single word in WriteDx0.
std::optional<uint16_t> Dx0CheckWord(Dx0Dialog dialog, int control, int value)
{
    const auto& infos = Dx0FieldsOf(dialog);
    const auto info = std::find_if(infos.begin(), infos.end(), [&](const Dx0FieldInfo& f) { return f.control == control; });
    if (info == infos.end() || (info->kind != Dx0FieldInfo::Kind::Check && info->kind != Dx0FieldInfo::Kind::TriState))
        return std::nullopt;
    // The word where the block written with this value differs from the
    // block written with another.
    Dx0Fields fields = Dx0Defaults(dialog);
    fields[control] = value;
    const auto with = WriteDx0(dialog, fields);
    // The second value must differ from the first: 0 is compared with 1, and both 1 and 2 with 0.
    fields[control] = value == 0 ? 1 : 0;
    const auto other = WriteDx0(dialog, fields);
    if (!with || !other)
        return std::nullopt;
    for (size_t line = 0; line < with->size() && line < other->size(); ++line)
        if ((*with)[line].words != (*other)[line].words)
            return (*with)[line].words.front();
    return std::nullopt;
}

// Tries WriteDx0 and drops its result. The selection is the only field it can refuse, so one text
// is enough.
std::string Dx0RefusalText(Dx0Dialog dialog, const Dx0Fields& fields, std::string_view selectionLabel)
{
    constexpr uint32_t kNoSelection = 5903; // %1 the selection
    if (WriteDx0(dialog, fields))
        return {};
    return appContext().FormatString(kNoSelection, { std::string(selectionLabel) });
}

// A group head holds the group number in its high byte and the count of words that follow in its
// low byte: 0403 hex is group 04 with three words. The words 1000, 150 and 4000 hex after it set
// control 2545 of the first dialog to 15 and control 2631 to 1.
Dx0Fields ReadDx0(Dx0Dialog dialog, std::span<const uint16_t> words)
{
    Dx0Fields fields = Dx0Defaults(dialog);
    const std::vector<Dx0Rule>& rules = rulesOf(dialog);
    size_t i = 0;
    unsigned group = 0;
    unsigned remaining = 0;
    // The value word behind a matched word, when the group still holds one.
    auto takeValue = [&]() -> std::optional<uint16_t> {
        if (remaining == 0 || i >= words.size())
            return std::nullopt;
        --remaining;
        return words[i++];
    };
    while (i < words.size()) {
        const uint16_t word = words[i++];
        // Outside a group a word is a head. One with a low byte of 0 announces no words and is
        // passed over.
        if (remaining == 0) {
            if ((word & 0xFF) != 0) {
                group = word >> 8;
                remaining = word & 0xFF;
            }
            continue;
        }
        // Counted before the rules are tried, so words no rule knows are used up too and the next
        // head is still found.
        --remaining;
        for (const Dx0Rule& rule : rules) {
            if (rule.group != group)
                continue;
            bool matched = true;
            switch (rule.rule) {
            case Rule::Check:
                matched = word >= rule.word && word < rule.word + rule.states;
                if (matched)
                    fields[rule.control] = word - rule.word;
                break;
            case Rule::Inverted:
                matched = word == rule.word || word == rule.word + 1;
                // 4000 hex gives 1 and 4001 gives 0, the reverse of a Check; WriteDx0 undoes it
                // with 4001 minus the value.
                if (matched)
                    fields[rule.control] = 1 - (word - rule.word);
                break;
            case Rule::Value:
                matched = word == rule.word;
                // A matched word at the end of its group or of the data has no value behind it,
                // and the field keeps its default.
                if (matched)
                    if (const auto value = takeValue())
                        fields[rule.control] = *value / rule.scale;
                break;
            case Rule::CheckValue:
                matched = word == rule.word || word == rule.word + 1;
                if (matched) {
                    // The check is set even when the number behind it is missing; the number then
                    // keeps its default.
                    fields[rule.control] = word - rule.word;
                    if (const auto value = takeValue())
                        fields[rule.second] = *value;
                }
                break;
            case Rule::Selection: {
                const std::optional<int> number = Dx0SelectionNumber(word);
                matched = number.has_value();
                if (matched)
                    fields[rule.control] = *number;
                break;
            }
            }
            // The first rule that matches ends the search, so each word is used by one rule only.
            if (matched)
                break;
        }
    }
    return fields;
}

// Builds the groups in fixed order from the fields. The low byte of each group head must equal the
// number of words listed after it, values included; a word added without raising it would be read
// as the next group head. Values are not checked against the ranges of Dx0FieldsOf.
std::optional<std::vector<ParameterLine>> WriteDx0(Dx0Dialog dialog, const Dx0Fields& fields)
{
    auto f = [&](int control) { return uint16_t(field(fields, control)); };
    std::vector<uint16_t> words;
    if (dialog == Dx0Dialog::First) {
        const std::optional<uint16_t> selection = Dx0SelectionWord(field(fields, 2544));
        if (!selection)
            return std::nullopt;
        // A clear control 2635 is written as 0, not 6000 hex. ReadDx0 has no rule for 0 in group
        // 02, so the field keeps its default of 0. The word still has to be there to fill the six
        // that 0206 announces.
        words = { 0x0206, uint16_t(0x1000 + f(2628)), uint16_t(0x2000 + f(2629)), uint16_t(0x3000 + f(2632)),
            uint16_t(f(2635) ? 0x6001 : 0x0000), kBbWord, f(2534), //
            0x0403, 0x1000, uint16_t(f(2545) * 10), uint16_t(0x4001 - f(2631)), //
            0x0602, *selection, uint16_t(0x2000 + f(2543)), //
            0x1007, uint16_t(0x1000 + f(2541)), uint16_t(0x1200 + f(2542)), uint16_t(0x1400 + f(2633)),
            uint16_t(0x1800 + f(2638)), uint16_t(0x1A00 + f(2639)), uint16_t(0x1C00 + f(2636)),
            uint16_t(0x1E00 + f(2637)) };
    } else {
        // 050F hex announces 15 words: seven pairs of a word and its value, and the single word
        // for control 2738.
        words = { 0x0101, uint16_t(0x1000 + f(2630)), //
            0x0205, uint16_t(0x1000 + f(2628)), uint16_t(0x2000 + f(2629)), kBbWord, f(2534),
            uint16_t(0x4000 + f(2732)), //
            0x0403, 0x1000, f(2549), uint16_t(0x4001 - f(2631)), //
            0x050F, uint16_t(0x1000 + f(2736)), f(2735), 0x2000, f(2737), uint16_t(0x3000 + f(2738)),
            uint16_t(0x4000 + f(2640)), f(2739), uint16_t(0x5000 + f(2644)), f(2641), uint16_t(0x6000 + f(2645)),
            f(2642), uint16_t(0x7000 + f(2546)), f(2643), uint16_t(0x8000 + f(2547)), f(2548) };
    }
    words.push_back(kEndWord);
    std::vector<ParameterLine> lines { markerLine(kDx0Marker) };
    for (uint16_t word : words)
        lines.push_back(kh(word));
    return lines;
}

// Each word is stored high byte first, as DataWords reads it. The three marker words take bytes 10
// to 15, so the first parameter word lands at DW 3.
std::vector<uint8_t> ParameterImage(const std::vector<ParameterLine>& lines)
{
    std::vector<uint8_t> image(10, 0);
    for (const ParameterLine& line : lines)
        for (uint16_t word : line.words) {
            image.push_back(uint8_t(word >> 8));
            image.push_back(uint8_t(word & 0xFF));
        }
    return image;
}

// ---- DB 254 ----

namespace {

// Where a check mark of a viewer comes from: a bit of a data word, or
// whether its high or its low byte is not 0.
constexpr int kHighByte = -1;
// Both marks are negative so that they cannot be confused with a bit number from 0 to 15.
constexpr int kLowByte = -2;
// DecodeDb254 reads a check mark from this description and Db254FlagLabels names it from the same
// one.
struct FlagSource
{
    uint8_t word;
    int bit;
};

std::vector<FlagSource> bitsOf(uint8_t word, std::initializer_list<int> bits)
{
    std::vector<FlagSource> out;
    for (int bit : bits)
        out.push_back({ word, bit });
    return out;
}

std::vector<FlagSource> bitRange(uint8_t word, int count)
{
    std::vector<FlagSource> out;
    for (int bit = 0; bit < count; ++bit)
        out.push_back({ word, bit });
    return out;
}

// The groups of check marks of each viewer, in the dialog's order.
std::vector<std::vector<FlagSource>> groupsOf(int command)
{
    // This switch also decides which commands are DB 254 viewers: IsDb254Command accepts a command
    // when it has groups here. The order of groups and bits is the order of the flags and labels,
    // so changing it moves the marks in the dialog.
    switch (command) {
    case cmd::kDb254Inputs: {
        std::vector<FlagSource> high, low;
        for (uint8_t i = 0; i < 16; ++i) {
            high.push_back({ uint8_t(40 + i), kHighByte });
            low.push_back({ uint8_t(40 + i), kLowByte });
        }
        return { high, low };
    }
    case cmd::kDb254Errors: return { bitsOf(56, { 10, 11, 14, 15, 1, 5, 0, 4, 8, 12, 2, 3, 6, 7 }) };
    case cmd::kDb254Restart:
        return { bitsOf(37, { 3, 2, 1, 14, 9, 11, 4, 13, 6, 8, 10, 15 }), bitsOf(34, { 7, 6, 2, 0, 3, 1 }) };
    case cmd::kDb254Interrupts: return { { { 39, kHighByte } }, bitRange(38, 16), bitRange(39, 6) };
    case cmd::kDb254Cycle: return { bitRange(36, 16), bitRange(35, 16) };
    default: return {};
    }
}

// The last data word a viewer reads; the restart viewer also reads DW 62.
size_t lastWordOf(int command)
{
    size_t last = command == cmd::kDb254Restart ? 62 : 0;
    for (const auto& group : groupsOf(command))
        for (const FlagSource& source : group)
            last = std::max<size_t>(last, source.word);
    return last;
}

} // namespace

bool IsDb254Command(int command)
{
    return !groupsOf(command).empty();
}

// Keeps the groups apart, while Db254Values::flags holds the same marks in one row. Counting
// through the groups in order gives the index of the matching flag.
std::vector<std::vector<std::string>> Db254FlagLabels(int command)
{
    std::vector<std::vector<std::string>> out;
    for (const auto& group : groupsOf(command)) {
        std::vector<std::string>& labels = out.emplace_back();
        for (const FlagSource& source : group) {
            const std::string word = "DW " + std::to_string(source.word);
            labels.push_back(source.bit == kHighByte ? word + " DL"
                    : source.bit == kLowByte         ? word + " DR"
                                                     : word + "." + std::to_string(source.bit));
        }
    }
    return out;
}

std::optional<Db254Values> DecodeDb254(int command, std::span<const uint8_t> image)
{
    const std::vector<std::vector<FlagSource>> groups = groupsOf(command);
    // The length must be settled before dw is used, because dw reads without a check of its own. A
    // command without groups is turned away here too.
    if (groups.empty() || image.size() < 10 + 2 * (lastWordOf(command) + 1))
        return std::nullopt;
    // The restart viewer reads its event table up to byte 393.
    if (command == cmd::kDb254Restart && image.size() < kDb254EventBytes)
        return std::nullopt;
    auto dw = [&](size_t n) { return loadBe16(image.data() + 10 + 2 * n); };
    if (dw(0) != kDb254Mark)
        return std::nullopt;
    Db254Values out;
    for (const auto& group : groups)
        for (const FlagSource& source : group) {
            const uint16_t word = dw(source.word);
            const int flag = source.bit == kHighByte ? (word >> 8) != 0
                : source.bit == kLowByte             ? (word & 0xFF) != 0
                                                     : (word >> source.bit) & 1;
            out.flags.push_back(uint8_t(flag));
        }
    // Only the restart viewer fills these; for the others selection and dw1 stay without a value
    // and entries stays empty.
    if (command == cmd::kDb254Restart) {
        // Byte 134 is the low byte of the number, byte 135 its high byte.
        const int value = image[134] | (image[135] << 8);
        out.selection = Db254EntryWalk(value).index();
        out.dw1 = dw(1);
        out.position = Db254Position(image);
        out.entries = Db254EntriesOf(image);
    }
    return out;
}

// ---- the commands ----

namespace {

// The key of a fixed block name, formatted; none with message 5526.
std::optional<BlockKey> fixedKey(const CS5Doc& program, const char* text)
{
    BlockKey key;
    // Only a result of 1 counts as a parsed name.
    if (ParseBlockName(text, key, program.s7Mode) != 1) {
        appContext().ReportError(5526);
        return std::nullopt;
    }
    SetFormattedKeyName(key);
    return key;
}

// Takes out the old block, stores the new one and rebuilds the key lists before the views are
// updated, so that they draw from the finished state. It also runs when the program had no such
// block, and RemoveBlock is then called for a key that is absent.
void replaceBlock(ProgramDoc& document, const BlockKey& key, std::vector<uint8_t> image)
{
    CS5Doc& program = document.program();
    program.GetProgramFile().RemoveBlock(key);
    program.storeBlock(key, std::move(image));
    program.RebuildKeyLists();
    document.SetModifiedFlag(true);
    program.SetContentChanged(true);
    document.UpdateAllViews(nullptr, 0);
}

} // namespace

// The checks come before any dialog: command, access lock, block name, open editor, then the
// question about a block without a marker. The program is changed only at the end, so each earlier
// return leaves it as it was.
bool RunParameterCommand(ProgramDoc& document, int command, ParameterDialogs& dialogs)
{
    if (command != cmd::kDb1Parameters && command != cmd::kDx0FirstParameters
        && command != cmd::kDx0SecondParameters)
        return false;
    if (AccessLocked(144))
        return false;
    CS5Doc& program = document.program();
    const bool db1 = command == cmd::kDb1Parameters;
    const std::optional<BlockKey> key = fixedKey(program, db1 ? "DB 001" : "DX 000");
    if (!key)
        return false;
    AppContext& app = appContext();
    if (programEditors().showsBlock(document, *key)) {
        app.ShowMessageId(msg::kParameterBlockInUse);
        return false;
    }
    std::vector<uint16_t> words;
    bool marked = false;
    if (Block* block = program.FindBlock(*key)) {
        const auto data = block->GetData();
        // A block without data is treated as an empty image, which has no marker and so leads to
        // the question as well.
        const std::span<const uint8_t> image = data ? std::span<const uint8_t>(*data) : std::span<const uint8_t>();
        marked = HasMarker(image, db1 ? kDb1Marker : kDx0Marker);
        // Yes opens the dialog with its defaults, No leaves the block alone.
        if (!marked && app.AskYesNoId(msg::kParameterBlockInUse) != 2)
            return false;
        // The words are copied out of the block, so the parameters no longer depend on its data
        // while the dialog is open.
        if (marked)
            words = DataWords(image, 3);
    }
    std::optional<std::vector<ParameterLine>> lines;
    if (db1) {
        Db1Parameters parameters = marked ? ReadDb1(words) : Db1Parameters {};
        if (!dialogs.editDb1(parameters))
            return false;
        lines = WriteDb1(parameters);
    } else {
        const Dx0Dialog dialog = command == cmd::kDx0FirstParameters ? Dx0Dialog::First : Dx0Dialog::Second;
        Dx0Fields fields = marked ? ReadDx0(dialog, words) : Dx0Defaults(dialog);
        if (!dialogs.editDx0(dialog, fields))
            return false;
        lines = WriteDx0(dialog, fields);
    }
    // Reached with no lines when the DX 0 selection has no word; the old block then stays in
    // place.
    if (!lines)
        return false;
    // The new image holds only what the writer put out. Words of the old block that the dialog has
    // no field for are not carried over.
    replaceBlock(document, *key, ParameterImage(*lines));
    return true;
}

// Returns a copy, so the caller does not depend on the block afterwards. A missing block or one
// without the mark gives none silently, and RunDb254Command shows the message for it.
std::optional<std::vector<uint8_t>> GetDb254Image(ProgramDoc& document)
{
    CS5Doc& program = document.program();
    const std::optional<BlockKey> key = fixedKey(program, "DB 254");
    if (!key)
        return std::nullopt;
    if (programEditors().showsBlock(document, *key)) {
        appContext().ShowMessageId(msg::kParameterBlockInUse);
        return std::nullopt;
    }
    Block* block = program.GetProgramFile().FindBlock(*key);
    if (!block)
        return std::nullopt;
    const auto data = block->GetData();
    // 12 bytes are the header and DW 0, just enough to read the mark. Whether the image is long
    // enough for a certain viewer is left to DecodeDb254.
    if (!data || data->size() < 12 || loadBe16(data->data() + 10) != kDb254Mark)
        return std::nullopt;
    return std::vector<uint8_t>(data->begin(), data->end());
}

bool RunDb254Command(ProgramDoc& document, int command, ParameterDialogs& dialogs)
{
    if (!IsDb254Command(command))
        return false;
    const std::optional<std::vector<uint8_t>> image = GetDb254Image(document);
    // A missing image and one too short for this viewer both end as no values and share one
    // message. The same block can therefore open in one viewer and be refused by another that
    // reads further.
    const std::optional<Db254Values> values = image ? DecodeDb254(command, *image) : std::nullopt;
    if (!values) {
        appContext().ShowMessageId(msg::kNoDb254);
        return false;
    }
    dialogs.showDb254(command, *values);
    return true;
}

} // namespace tarlon::directory
