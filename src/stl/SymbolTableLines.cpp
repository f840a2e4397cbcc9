/*
 * Turns a symbol list into fixed-column text lines for editing and back into entries, and checks,
 * searches and sorts those lines in between. The line type steers the handling: 0 is the heading,
 * LtSymbol carries operand, name and comment fields, and LtSymbolComment carries one long comment
 * from column 1. The line checks run through hooks that must be installed first; they may rewrite
 * a line or change its type, and report a bad field as its negated column. Duplicates are matched
 * character by character, so they rely on the operand check having brought operands into one
 * uniform form. Settings, texts, status bar and the last duplicate pair are shared through the
 * engine.
 */
#include "stl/SymbolTableLines.h"

#include "stl/Engine.h"
#include "stl/InstrTable.h"
#include "stl/LineTypes.h"
#include "stl/ListingTexts.h"
#include "stl/Messages.h"

#include "platform/Codepage.h"
#include "platform/TextFormat.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <unordered_map>

namespace tarlon::stl {

namespace {

using symbols::kCommentWidth;
using symbols::kOperandWidth;
using symbols::kSymbolWidth;

constexpr int kSymbolFieldWidth = 25; // the symbol columns 12-36, of which 24 are used
constexpr int kCommentLineWidth = int(kCommentWidth);

std::string_view field(const TextLine& line, int column, int width)
{
    return LineText(line, column, width);
}

// A field of length zero counts as blank too, because all_of is true for an empty range.
bool isBlankField(const TextLine& line, int column, int width)
{
    const std::string_view f = field(line, column, width);
    return std::all_of(f.begin(), f.end(), [](char c) { return c == ' '; });
}

TextLine* addLine(LineList& list, int type)
{
    TextLine* line = AddNewLineTail(list);
    line->lineType = type;
    return line;
}

// Progress of a long search or sort in the status bar: the pack's format
// with the percentage done.
class Progress
{
public:
    // The text changes only on every m_every-th item: 5000 lines in 1000 steps give every 5th,
    // while 300 lines would give 0 and are raised to 1. Both lower limits keep the modulo and the
    // division in at() away from zero on short or empty lists.
    Progress(uint32_t textId, size_t total, size_t steps)
        : m_format(engine().languageText(textId))
        , m_every(std::max<size_t>(1, total / steps))
        , m_total(std::max<size_t>(1, total))
    {
    }
    // Clearing the status bar here covers early returns and exceptions in the functions that hold
    // a Progress.
    ~Progress() { engine().ui().setStatusText({}); }
    void at(size_t i)
    {
        if (i % m_every == 0 && !m_format.empty())
            engine().ui().setStatusText(platform::formatWithInt(m_format, (long long)(i * 100 / m_total)));
    }

private:
    std::string m_format;
    size_t m_every;
    size_t m_total;
};

uint32_t testStatement(size_t i)
{
    return TxtTestBit + uint32_t(i);
}

// The operand in the form a test statement prints it, or nothing.
std::optional<std::string> normalisedOperand(std::string_view operand)
{
    // A dot marks a bit operand, which is tried with test statements 0 and 1; other operands are
    // tried with 2 to 9. The first statement that assembles and disassembles again decides the
    // result.
    const bool bit = operand.find('.') != std::string_view::npos;
    const size_t first = bit ? 0 : 2;
    const size_t last = bit ? 2 : 10;
    for (size_t i = first; i < last; ++i) {
        const std::string& prefix = engine().texts.text(testStatement(i));
        if (prefix.empty())
            continue;
        std::string text = prefix + " " + std::string(operand);
        std::vector<uint8_t> code;
        uint16_t flags = 0;
        uint32_t cls = 0;
        // Here -1 is the result for a statement that was accepted; other values move on to the
        // next test statement.
        if (engine().instructions.assemble(text, code, flags, cls) != -1)
            continue;
        std::string statement;
        if (DisassembleInstruction(code, statement, flags, cls) == 0 || statement.size() < prefix.size())
            continue;
        // The disassembled statement is cut by the length of the prefix and loses its blanks, so a
        // remainder of " M 1.0" becomes "M1.0". Different spellings of one operand thus end up as
        // the same text.
        std::string out;
        for (char c : std::string_view(statement).substr(prefix.size()))
            if (c != ' ')
                out += c;
        return out;
    }
    return std::nullopt;
}

// Counts the symbol lines whose field equals that of the edited line and hands back the first of
// them, or null if there is none. The stored version of the edited line is counted as well if it
// is in the list, so callers must allow for one match with itself.
int dupCounter(LineList& list, int column, int width, const TextLine& edited, const TextLine*& first)
{
    int n = 0;
    first = nullptr;
    const std::string_view key = field(edited, column, width);
    for (TextLine& line : list) {
        if (line.lineType != LtSymbol || field(line, column, width) != key)
            continue;
        if (n++ == 0)
            first = &line;
    }
    return n;
}

// ---- the operand sort ----

struct OperandKey
{
    // Stays at the top value when no number could be read, so such operands come after the
    // numbered ones in ascending order and before them in descending order.
    uint16_t number = 0xFFFF;
    uint16_t bit = 0xFFFF;
    int group = 0;
    int groupOrder = 0;
    int widthOrder = 0;
    // Stays below the valid positions 0 to 6 for letters that name no block type, which puts them
    // first within group 7.
    int blockOrder = -1;
};

// Packs two values into one number: the upper four bits are the sort group, the lower four the
// width class. Index 4 gives 19, or 0x13, which is group 1 and width 3; index 7 gives 16, group 1
// and width 0. The indexes are positions in the area text, so reordering that text means changing
// this table too.
int areaClassOfIndex(int index)
{
    if (index >= 0 && index <= 3)
        return 3 - index;
    if (index >= 4 && index <= 7)
        return 19 - (index - 4);
    if (index >= 8 && index <= 11)
        return 35 - (index - 8);
    if (index >= 12 && index <= 14)
        return 99 - (index - 12);
    switch (index) {
    case 16: return 96;
    case 17:
    case 18: return 81;
    case 19: return 82;
    case 20: return 83;
    case 23: return 80;
    case 24: return 48;
    case 25: return 64;
    case 15:
    case 21:
    case 22:
    case 26:
    case 28:
    case 29:
    case 30:
    // 112 is 0x70, group 7, the one group that CompareOperandKeys orders by block type before
    // number.
    case 44: return 112;
    case 40:
    case 42: return 129;
    case 27:
    case 41:
    case 43: return 130;
    // The same value as index 3, so unlisted areas sort in group 0 with width 0.
    default: return 0;
    }
}

// The index of the longest entry of text 20361 that begins the key, -1 none.
int areaIndex(std::string_view key)
{
    const std::string& areas = engine().texts.text(TxtOperandAreas);
    int best = -1;
    size_t bestLength = 0;
    size_t start = 0;
    int index = 0;
    while (start <= areas.size()) {
        size_t end = areas.find('\n', start);
        if (end == std::string::npos)
            end = areas.size();
        const std::string_view entry(areas.data() + start, end - start);
        // The strict comparison keeps the earlier of two matching entries of equal length, and a
        // longer match replaces a shorter one wherever it stands in the text.
        if (!entry.empty() && entry.size() > bestLength && entry.size() <= key.size()
            && platform::equalsNoCase(entry, key.substr(0, entry.size()))) {
            best = index;
            bestLength = entry.size();
        }
        // Empty entries are counted as well, because the index must stay the position in the text
        // that areaClassOfIndex expects.
        ++index;
        start = end + 1;
    }
    return best;
}

// Looks up the area by the first character, joined by the second unless that is a digit: "M10.3"
// is looked up as "M", "MW10" as "MW". An operand without a known area gets class 0.
int OperandAreaClass(std::string_view operand)
{
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    std::string key;
    if (!operand.empty())
        key += operand[0];
    if (operand.size() > 1 && !isDigit(operand[1]))
        key += operand[1];
    int index = areaIndex(key);
    if (index < 0 && operand.size() > 2) {
        // Second attempt with three characters, where a digit in third place is replaced by a
        // blank: "AB5" is looked up as "AB ". This reaches entries that the shorter key could not
        // match because they are longer than it.
        key = std::string(operand.substr(0, 2)) + (isDigit(operand[2]) ? ' ' : operand[2]);
        index = areaIndex(key);
    }
    return index < 0 ? 0 : areaClassOfIndex(index);
}

// Gives the position of the block type in the user's sort order, or -1 if the letters name no
// block type or no position contains it. Each position holds a bit mask, so several types can
// share one: "DB" is bit 16, and if the mask at position 2 contains 16 the result is 2.
int BlockTypeSortIndex(std::string_view letters)
{
    const EngineSettings& s = engine().settings;
    int bit = 0;
    const std::string l = platform::cp1252ToUpper(letters);
    if (l == "DB")
        bit = 16;
    else if (l == "DX" || l == "VA")
        bit = 64;
    else if (l == "FB")
        bit = 8;
    else if (l == "FC" || l == "FX")
        bit = 32;
    else if (l == "OB")
        bit = 1;
    else if (l == "PB")
        bit = 2;
    else if (l == "SB" || l == "SF")
        bit = 4;
    for (int p = 0; p < 7 && bit; ++p)
        if (s.sortBlockTypes[size_t(p)] & bit)
            return p;
    return -1;
}

// Splits the operand into letters, number and bit, and translates its area into positions of the
// configured sort order, so that the comparison itself needs no text work.
OperandKey ParseOperandSortKey(const TextLine& line)
{
    const EngineSettings& s = engine().settings;
    const std::string operand(field(line, kSymbolOperandCol, int(kOperandWidth)));
    OperandKey key;
    char letters[3] = {};
    unsigned number = 0;
    unsigned bit = 0;
    const bool digitSecond = operand.size() > 1 && operand[1] >= '0' && operand[1] <= '9';
    // "M10.3" yields three values, "M", 10 and 3, and "MW 10" yields two, since %u skips blanks
    // before the number. The count n tells which parts are valid; missing ones keep the default of
    // the key.
    const int n = std::sscanf(operand.c_str(), digitSecond ? "%1[^ 0-9]%u.%u" : "%2[^ 0-9]%u.%u", letters, &number, &bit);
    if (n >= 2)
        key.number = uint16_t(std::min(number, 0xFFFFu));
    if (n >= 3)
        key.bit = uint16_t(std::min(bit, 0xFFFFu));
    const int cls = OperandAreaClass(operand);
    key.group = cls >> 4;
    const int width = cls & 0x0F;
    // The loop does not stop at a match, so the last position containing the group wins, and 0
    // remains if none does. The width loop below works the same way.
    for (int p = 0; p < 10; ++p)
        if (s.sortGroups[size_t(p)] & (1u << key.group))
            key.groupOrder = p;
    for (int p = 0; p < 4; ++p)
        if (width < 8 && (s.sortWidths[size_t(p)] & (1u << width)))
            key.widthOrder = p;
    key.blockOrder = BlockTypeSortIndex(letters);
    return key;
}

// The flag swaps the two unequal results: 1 against 2 gives -1 ascending and 1 descending.
int compareUnsigned(unsigned a, unsigned b, bool descending)
{
    if (a == b)
        return 0;
    return ((a < b) != descending) ? -1 : 1;
}

// Within one group the number comes first, or the block type and then the number in group 7.
// Across groups only the configured group position counts. A negative result puts a before b.
int CompareOperandKeys(const OperandKey& a, const OperandKey& b)
{
    const EngineSettings& s = engine().settings;
    int r = 0;
    if (a.group == b.group) {
        if (a.group == 7) {
            r = a.blockOrder < b.blockOrder ? -1 : a.blockOrder > b.blockOrder ? 1 : 0;
            if (r == 0)
                r = compareUnsigned(a.number, b.number, s.sortNumbersDescending);
        } else {
            r = compareUnsigned(a.number, b.number, s.sortNumbersDescending);
            // Bits are compared only between operands of equal width position; with different
            // widths the width rule at the end decides.
            if (r == 0 && a.widthOrder == b.widthOrder)
                r = compareUnsigned(a.bit, b.bit, s.sortBitsDescending);
        }
    } else {
        r = a.groupOrder < b.groupOrder ? -1 : a.groupOrder > b.groupOrder ? 1 : 0;
    }
    // Last tie-break, where the higher width position comes first: with equal numbers, position 3
    // stands before position 1.
    if (r == 0)
        r = a.widthOrder > b.widthOrder ? -1 : a.widthOrder < b.widthOrder ? 1 : 0;
    return r;
}

bool hasBlankOperand(const TextLine& line)
{
    return isBlankField(line, kSymbolOperandCol, int(kOperandWidth));
}

// ---- the line checks ----

int checkOperandField(BlockSource*, LineList&, TextLine& edited, TextLine&, int)
{
    return CheckSymbolOperand(edited);
}

int checkDuplicates(BlockSource*, LineList& list, TextLine& edited, TextLine& stored, int)
{
    return CheckSymbolDuplicates(list, edited, stored);
}

int checkComment(BlockSource*, LineList&, TextLine& edited, TextLine&, int)
{
    return CheckSymbolComment(edited);
}

} // namespace

// Builds the heading and then one line per entry. When memory runs out it sets listingStatus to 1
// and returns null, and the lines built so far are released.
LineListPtr SymbolsToLines(const symbols::SymbolList& list)
{
    try {
        auto lines = std::make_unique<LineList>();
        // The heading must stay the first line with type 0: the conversion back and the duplicate
        // search skip it by its type, the sort by its position.
        TextLine* header = addLine(*lines, 0);
        PutText(*header, kSymbolOperandCol, engine().texts.text(20431));
        PutText(*header, kSymbolNameCol, engine().texts.text(20432));
        PutText(*header, kSymbolCommentCol, engine().texts.text(20433));
        for (const auto& entry : list) {
            // Only an entry with neither operand nor symbol may become a comment line, since that
            // line has no columns in which to keep them.
            const bool comment = symbols::IsCommentEntry(*entry) && symbols::OperandOf(*entry).empty()
                && symbols::SymbolOf(*entry).empty();
            if (comment) {
                TextLine* line = addLine(*lines, LtSymbolComment);
                PutTextN(*line, 1, std::string_view(entry->comment, kCommentWidth), kCommentLineWidth);
                continue;
            }
            TextLine* line = addLine(*lines, LtSymbol);
            PutTextN(*line, kSymbolOperandCol, std::string_view(entry->operand, kOperandWidth), int(kOperandWidth));
            PutTextN(*line, kSymbolNameCol, std::string_view(entry->symbol, kSymbolWidth), int(kSymbolWidth));
            PutTextN(*line, kSymbolCommentCol, std::string_view(entry->comment, kCommentWidth), int(kCommentWidth));
        }
        // Only the heading is there, so an empty table gets one blank symbol line to type into.
        if (lines->size() == 1)
            addLine(*lines, LtSymbol);
        return lines;
    } catch (const std::bad_alloc&) {
        engine().listingStatus = 1;
        return nullptr;
    }
}

// Replaces the contents of the list and the maps with what the lines hold; the old entries are
// freed first, so pointers to them must not be used afterwards. Lines of other types, such as the
// heading, produce no entry.
int LinesToSymbols(LineList& lines, symbols::SymbolList& list, symbols::SymbolMap* operands, symbols::SymbolMap* names)
{
    symbols::FreeSymbolTable(list, operands, names);
    const symbols::SymbolRules rules = CurrentSymbolRules();
    int operandAsSymbol = 0; // 0 not asked, 1 No, 2 Yes
    for (TextLine& line : lines) {
        symbols::SymbolEntry e = symbols::BlankSymbolEntry();
        if (line.lineType == LtSymbol) {
            if (!IsReservedLinePrefix(line) && !isBlankField(line, kSymbolOperandCol, int(kOperandWidth))
                && isBlankField(line, kSymbolNameCol, int(kSymbolWidth))) {
                // The question appears at the first line that has an operand but no symbol, and
                // the answer holds for the rest of the run. With Yes the operand is written into
                // the line itself, so the edited text changes along with the entry.
                if (operandAsSymbol == 0)
                    operandAsSymbol = engine().ui().askYesNo(MsgOperandAsSymbol, {}) == 2 ? 2 : 1;
                if (operandAsSymbol == 2)
                    PutTextN(line, kSymbolNameCol, field(line, kSymbolOperandCol, int(kOperandWidth)), int(kOperandWidth));
            }
            // The entry fields have a fixed width and are copied whole, blanks included, so
            // field() must deliver the full width here.
            std::memcpy(e.operand, field(line, kSymbolOperandCol, int(kOperandWidth)).data(), kOperandWidth);
            std::memcpy(e.symbol, field(line, kSymbolNameCol, int(kSymbolWidth)).data(), kSymbolWidth);
            std::memcpy(e.comment, field(line, kSymbolCommentCol, int(kCommentWidth)).data(), kCommentWidth);
        } else if (line.lineType == LtSymbolComment) {
            std::memcpy(e.comment, field(line, 1, kCommentLineWidth).data(), kCommentWidth);
        } else {
            continue;
        }
        // The list owns the entry and the maps get a plain pointer to it. As the entry is
        // allocated separately, that pointer stays valid while the list grows.
        list.push_back(std::make_unique<symbols::SymbolEntry>(e));
        symbols::AddToSymbolMaps(operands, names, list.back().get(), rules);
    }
    return 1;
}

bool IsReservedLinePrefix(const TextLine& line)
{
    return symbols::HasReservedPrefix(std::string_view(line.text, kLineWidth), CurrentSymbolRules());
}

// Read anew on each call, so a changed setting or language pack takes effect at the next check.
symbols::SymbolRules CurrentSymbolRules()
{
    symbols::SymbolRules rules;
    rules.saveCheck = engine().settings.symbolSaveCheck;
    rules.reserved1 = engine().languageText(20223);
    rules.reserved2 = engine().languageText(20224);
    return rules;
}

// Returns 1 for a blank or successfully rewritten operand and -11 if no test statement accepts it.
// In the latter case the buffer is left as it was, which CheckSymbolOperand relies on when it
// looks at the text again.
int NormalizeSymbolOperand(char* operand)
{
    const std::string_view text = symbols::TrimmedField(operand, kOperandWidth);
    if (text.find_first_not_of(' ') == std::string_view::npos)
        return 1;
    const std::optional<std::string> form = normalisedOperand(text);
    if (!form)
        return -11;
    symbols::SetField(operand, kOperandWidth, *form);
    return 1;
}

// A leading semicolon turns the line into a comment, and lines with a reserved prefix or a blank
// operand pass unchanged. Otherwise the operand is normalised in a copy and written back only on
// success, so a rejected line keeps what the user typed.
int CheckSymbolOperand(TextLine& line)
{
    line.flags = 0;
    if (line.text[kSymbolOperandCol] == ';') {
        line.lineType = LtSymbolComment;
        return 1;
    }
    if (IsReservedLinePrefix(line) || hasBlankOperand(line))
        return 1;
    char operand[kOperandWidth];
    std::memcpy(operand, line.text + kSymbolOperandCol, kOperandWidth);
    if (NormalizeSymbolOperand(operand) == 1) {
        PutTextN(line, kSymbolOperandCol, std::string_view(operand, kOperandWidth), int(kOperandWidth));
        return 1;
    }
    // Operands beginning with OB, UDT or VAT are accepted as typed even though no test statement
    // took them. Upper case and the removal of leading blanks make " ob1" pass like "OB1".
    std::string upper = platform::cp1252ToUpper(symbols::TrimmedField(operand, kOperandWidth));
    upper.erase(0, upper.find_first_not_of(' '));
    if (upper.starts_with("OB") || upper.starts_with("UDT") || upper.starts_with("VAT"))
        return 1;
    if (engine().lineCheckMessages)
        engine().ui().setStatusText(engine().languageText(MsgNotAnOperand));
    return -kSymbolOperandCol;
}

// Returns 1 if the line may be stored, the negated column of the field that clashes, or 0 if the
// operand matches one line and the symbol a different one. The caller must pass the element of the
// list itself as stored, because it is recognised by its address.
int CheckSymbolDuplicates(LineList& list, TextLine& edited, const TextLine& stored)
{
    if (!engine().settings.symbolOperandCheck)
        return 1;
    const TextLine* firstOperand = nullptr;
    const TextLine* firstSymbol = nullptr;
    const int j = dupCounter(list, kSymbolOperandCol, int(kOperandWidth), edited, firstOperand);
    const int i = dupCounter(list, kSymbolNameCol, kSymbolFieldWidth, edited, firstSymbol);
    if (j >= 2)
        return -kSymbolOperandCol;
    if (i >= 2)
        return -kSymbolNameCol;
    if (i == 1 && j == 1 && firstSymbol != firstOperand)
        return 0;
    // A single match is harmless only if it is the line being edited. Changing just the comment
    // matches stored in both fields and gives 1; typing an operand that another line has gives the
    // negated operand column.
    if (j == 1 && firstOperand != &stored)
        return -kSymbolOperandCol;
    if (i == 1 && firstSymbol != &stored)
        return -kSymbolNameCol;
    return 1;
}

// Keeps the three fields and blanks the columns between them, where text may remain from a long
// comment. The fields are read from the old line while a copy is rebuilt, as blanking the line
// directly would erase them first.
void MakeSymbolLine(TextLine& line)
{
    TextLine fresh = line;
    BlankColumns(fresh, 0, kLineWidth);
    PutTextN(fresh, kSymbolOperandCol, field(line, kSymbolOperandCol, int(kOperandWidth)), int(kOperandWidth));
    PutTextN(fresh, kSymbolNameCol, field(line, kSymbolNameCol, int(kSymbolWidth)), int(kSymbolWidth));
    PutTextN(fresh, kSymbolCommentCol, field(line, kSymbolCommentCol, int(kCommentWidth)), int(kCommentWidth));
    fresh.lineType = LtSymbol;
    line = fresh;
}

int CheckSymbolComment(TextLine& line)
{
    if (line.text[1] == ';')
        line.lineType = LtSymbolComment;
    else
        MakeSymbolLine(line);
    return 1;
}

// Switches the line type while typing: a semicolon in column 1 makes a symbol line a comment. A
// comment becomes a symbol line on a key other than backspace in column 1, or on backspace in
// column 2.
int SymbolLineKeyFilter(TextLine& line, int character, int column)
{
    if (line.lineType == LtSymbol) {
        if (character == ';' && column == 1)
            line.lineType = LtSymbolComment;
    } else if (line.lineType == LtSymbolComment) {
        if ((character != kKeyBackspace && column == 1) || (character == kKeyBackspace && column == 2))
            MakeSymbolLine(line);
    }
    return 1;
}

// Enter adds a line after the last one regardless of the setting, and after other lines only if
// enterNewLine is on. The new line takes over the type of the stored one, so comments continue as
// comments. The result is 2 if a line was inserted, otherwise 1.
int UpdateSymbolLine(LineList& list, TextLine& stored, int key)
{
    if (key != kKeyEnter)
        return 1;
    const LinePos position = FindLine(list, &stored);
    if (position == list.end())
        return 1;
    const bool last = std::next(position) == list.end();
    if (!last && !engine().settings.enterNewLine)
        return 1;
    TextLine* line = InsertNewLineAfter(list, position);
    if (!line)
        return 1;
    line->lineType = stored.lineType;
    return 2;
}

// Compares the columns from firstColumn up to but not including endColumn. Returns the index of
// the second line of the pair, or -1, and leaves both indexes in the engine; they count from the
// heading as 0.
int FindDuplicateInColumns(LineList& list, int firstColumn, int endColumn)
{
    EngineContext& e = engine();
    e.dupFirstLine = 0;
    e.dupSecondLine = 0;
    const int width = endColumn - firstColumn;
    Progress progress(TxtSearchingDuplicates, list.size(), 1000);
    // The first pair in the order of the search: the line with the lowest
    // index that has a later equal line, and the first of those.
    std::unordered_map<std::string_view, int> firstIndex;
    int bestFirst = -1;
    int bestSecond = -1;
    int index = 0;
    for (TextLine& line : list) {
        progress.at(size_t(index));
        const int i = index++;
        if (line.lineType == 0 || line.lineType == LtSymbolComment || IsReservedLinePrefix(line)
            || isBlankField(line, firstColumn, width))
            continue;
        const auto [it, added] = firstIndex.try_emplace(field(line, firstColumn, width), i);
        if (!added && (bestFirst < 0 || it->second < bestFirst)) {
            bestFirst = it->second;
            bestSecond = i;
        }
    }
    if (bestFirst < 0) {
        e.dupFirstLine = -1;
        e.dupSecondLine = -1;
        return -1;
    }
    e.dupFirstLine = bestFirst;
    e.dupSecondLine = bestSecond;
    return bestSecond;
}

int FindDuplicateOperand(LineList& list)
{
    return FindDuplicateInColumns(list, kSymbolOperandCol, kSymbolNameCol);
}

int FindDuplicateSymbol(LineList& list)
{
    return FindDuplicateInColumns(list, kSymbolNameCol, kSymbolCommentCol);
}

int GetDupFirstLine()
{
    return engine().dupFirstLine;
}

int GetDupSecondLine()
{
    return engine().dupSecondLine;
}

// Sets the same values as a search without a result.
void ResetDupLines()
{
    engine().dupFirstLine = -1;
    engine().dupSecondLine = -1;
}

// Writes sorted copies into the second list and leaves the first as it is. The two must be
// different lists, since the target is cleared before the source is read.
void SortSymbolLines(LineList& list, LineList& sorted, int column, int width)
{
    Progress progress(TxtSortingSymbols, list.size(), 100);
    sorted.clear();
    if (list.empty())
        return;
    const bool bySymbol = column == kSymbolNameCol;
    // The keys are computed once per line; a run of sortable lines is
    // sorted stably, comment lines and lines without operand stay in place.
    std::vector<TextLine*> lines;
    for (TextLine& line : list)
        lines.push_back(&line);
    std::vector<OperandKey> keys(lines.size());
    if (!bySymbol)
        for (size_t i = 1; i < lines.size(); ++i)
            keys[i] = ParseOperandSortKey(*lines[i]);
    std::vector<size_t> order(lines.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    auto less = [&](size_t a, size_t b) {
        // Symbols are compared byte by byte, and the width is limited so that the comparison ends
        // within the line.
        if (bySymbol)
            return std::memcmp(lines[a]->text + column, lines[b]->text + column, size_t(std::clamp(width, 0, kLineWidth - column))) < 0;
        return CompareOperandKeys(keys[a], keys[b]) < 0;
    };
    size_t runStart = 1;
    for (size_t i = 1; i <= lines.size(); ++i) {
        progress.at(i);
        const bool fixed = i == lines.size() || lines[i]->lineType == LtSymbolComment || hasBlankOperand(*lines[i]);
        if (!fixed)
            continue;
        std::stable_sort(order.begin() + long(runStart), order.begin() + long(i), less);
        runStart = i + 1;
    }
    for (size_t i : order)
        sorted.push_back(*lines[i]);
    for (TextLine& line : sorted)
        line.flags = 0;
}

// Without this call the hook table does not know these checks. The numbers are the slots under
// which they are registered.
void InstallSymbolLineChecks(EngineHooks& hooks)
{
    hooks.setLineCheck(16, checkOperandField);
    hooks.setLineCheck(17, checkDuplicates);
    hooks.setLineCheck(18, checkComment);
}

} // namespace tarlon::stl
