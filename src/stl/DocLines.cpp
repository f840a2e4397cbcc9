/*
 * Edits documentation text and numbered comment lines, and keeps paragraphs, network marks and
 * numbers consistent after a change. The check functions read typed text into a line's fields; the
 * update, insert, delete and toggle functions then change the list, renumber from the affected
 * line on and reformat what they renumbered. Where both `stored` and `edited` are passed, `stored`
 * is the line in the list and `edited` a working copy, so positions are looked up through
 * `stored`. Documentation lines share one rule: the closing mark sits at column textLength and is
 * not counted in it, which is how ReflowDocLines sees where a paragraph ends.
 */
#include "stl/DocLines.h"

#include "stl/Engine.h"
#include "stl/LineSearch.h"
#include "stl/LineTypes.h"
#include "stl/ListingTexts.h"
#include "stl/Messages.h"
#include "stl/TextBlocks.h"
#include "stl/TextScan.h"

#include <algorithm>

namespace tarlon::stl {

namespace {

// Stays silent while lineCheckMessages is off. The order checks refuse a number either way, so the
// setting hides their text but not their result.
void statusMessage(uint32_t id)
{
    if (engine().lineCheckMessages)
        engine().ui().setStatusText(engine().languageText(id));
}

bool isMark(uint8_t c)
{
    return c == kParagraphMark || c == kTextEndMark;
}

// The text of a documentation line up to and including its first mark, or
// up to its end-mark column without one.
std::string docText(const TextLine& line)
{
    std::string out;
    for (int c = 0; c < kLineWidth; ++c) {
        // The cast matters because both marks lie above 0x7F and would compare as negative values
        // where char is signed.
        const uint8_t ch = uint8_t(line.text[c]);
        if (isMark(ch)) {
            out += char(ch);
            return out;
        }
        // Tested after the mark, because the mark stands at column textLength itself and must
        // still be copied.
        if (c >= line.textLength)
            break;
        out += char(ch);
    }
    return out;
}

// Rewrites the whole line and restores the textLength rule: "ab" plus a mark gives length 2 with
// the mark at column 2. Text without a mark counts in full. The cap at kLineWidth - 1 keeps
// textLength a valid column index.
void setDocText(TextLine& line, const std::string& text)
{
    BlankColumns(line, 0, kLineWidth);
    PutTextN(line, 0, text, kLineWidth);
    const size_t mark = text.find_first_of(std::string { char(kParagraphMark), char(kTextEndMark) });
    line.textLength = uint8_t(std::min<size_t>(mark == std::string::npos ? text.size() : mark, kLineWidth - 1));
}

// A line for which this is false continues its paragraph in the next line, so this test is what
// stops or permits a reflow.
bool endsWithMark(const TextLine& line)
{
    return line.textLength < kLineWidth && isMark(uint8_t(line.text[line.textLength]));
}

TextLine docLine(const std::string& text)
{
    TextLine line = NewClearedLine();
    line.lineType = LtDocText;
    setDocText(line, text);
    return line;
}

int firstNumber(const LineList& list)
{
    return IsZeroBasedNumbering(list) ? 0 : 1;
}

// The number of a numbered line ("%hu" from field 1 to the text column).
bool readNumber(const TextLine& line, int& number)
{
    // The number may occupy the columns from field 1 up to the start of field 2. Values above
    // 0xFFFF are refused because address and network are stored as 16-bit numbers.
    const int t = line.lineType;
    const int from = FieldStart(t, 1);
    const int to = FieldStart(t, 2);
    TextScanner scan(LineText(line, from, to - from));
    int64_t v = 0;
    if (!scan.decimal(v, size_t(to - from)) || v < 0 || v > 0xFFFF)
        return false;
    number = int(v);
    return true;
}

// Searches strictly before `at`, so a section line at `at` itself does not count. The result is -1
// without a section; callers that need a base to count from raise that to 0.
int sectionBefore(LineList& list, LinePos at)
{
    while (at != list.begin()) {
        --at;
        if (at->lineType == LtSection)
            return at->network;
    }
    return -1;
}

// Steps past `at` before the first test, so `at` must not be the end of the list.
int sectionAfter(LineList& list, LinePos at)
{
    for (++at; at != list.end(); ++at)
        if (at->lineType == LtSection)
            return at->network;
    return -1;
}

} // namespace

std::string MarkText(unsigned network)
{
    std::string number = std::to_string(network);
    // Pads to five columns but never cuts: network 12 gives "$12   @" and the paragraph mark. With
    // up to five digits the "@" lands at column 6, the last column that CheckDocLine looks at.
    number.resize(std::max<size_t>(number.size(), 5), ' ');
    return "$" + number + "@" + char(kParagraphMark);
}

// Relies on the marks standing in ascending order: the search stops at the first mark with a
// higher number and inserts in front of it. With marks 1 and 4, network 3 goes before mark 4 and
// the result is the index that mark 4 had.
int InsertMarkLine(LineList& list, unsigned network)
{
    int index = 1;
    LinePos it = list.begin();
    for (; it != list.end(); ++it, ++index) {
        unsigned n = 0;
        if (it->lineType == LtDocText && ParseMarkLine(std::string_view(it->text, kLineWidth), n)) {
            if (n == network)
                return index;
            if (n > network)
                break;
        }
    }
    LinePos before = it;
    if (it == list.end() && !list.empty() && uint8_t(list.back().text[0]) == kTextEndMark) {
        // In front of the text's end line, which moves down.
        before = std::prev(list.end());
        // The loop ended one past the last line, but the new mark takes the place of the end line.
        // In a list of three lines index is 4 here and becomes 3.
        --index;
    }
    TextLine mark = docLine(MarkText(network));
    list.insert(before, mark);
    // Inserted at the same position as the mark, so it lands behind the mark and in front of the
    // line `before` points to.
    list.insert(before, docLine(std::string(1, char(kParagraphMark))));
    return index;
}

// Only marks from k = a + 1 on are touched. With a = 2 and b = 1, a new mark 3 with an empty
// paragraph is inserted, old mark 3 becomes 4 and 4 becomes 5. With b = -1, mark 3 is removed
// together with its text and 4 becomes 3. `first` makes sure that the insertion or removal happens
// once.
int ShiftDocNetworkMarks(LineList& list, unsigned a, int b)
{
    const unsigned k = a + 1;
    bool first = true;
    for (LinePos it = list.begin(); it != list.end();) {
        unsigned m = 0;
        if (!(it->lineType == LtDocText && ParseMarkLine(std::string_view(it->text, kLineWidth), m)) || m < k) {
            ++it;
            continue;
        }
        if (first && b > 0) {
            list.insert(it, docLine(MarkText(k)));
            list.insert(it, docLine(std::string(1, char(kParagraphMark))));
        } else if (first && b < 0 && m == k) {
            // Removes the mark and the text behind it, up to the next mark or the end line. If the
            // first mark found is higher than k, the network had no text of its own, so nothing is
            // removed and the marks are only renumbered.
            it = list.erase(it);
            while (it != list.end()) {
                unsigned next = 0;
                if (ParseMarkLine(std::string_view(it->text, kLineWidth), next) || uint8_t(it->text[0]) == kTextEndMark)
                    break;
                it = list.erase(it);
            }
            first = false;
            // Leaves `it` on the line that stopped the removal, so that a following mark is still
            // renumbered by the next pass.
            continue;
        }
        first = false;
        setDocText(*it, MarkText(unsigned(int(m) + b)));
        ++it;
    }
    // No mark from k on was found, so the new network's mark goes behind the existing text, but in
    // front of the end line if there is one.
    if (first && b > 0) {
        LinePos before = list.end();
        if (!list.empty() && uint8_t(list.back().text[0]) == kTextEndMark)
            before = std::prev(list.end());
        list.insert(before, docLine(MarkText(k)));
        list.insert(before, docLine(std::string(1, char(kParagraphMark))));
    }
    return 1;
}

bool IsNoMarkChar(int character)
{
    // Only the low byte is compared, so a sign-extended character such as -74 is still recognised
    // as 0xB6.
    return !isMark(uint8_t(character));
}

bool IsZeroBasedNumbering(const LineList& list)
{
    // The flag is read from the front line alone and decides for the whole list; an empty list
    // counts as numbered from 1.
    return !list.empty() && (list.front().flags & LineFirstFlag);
}

void GetNeighbourNumbers(LineList& list, const TextLine& line, int& previous, int& next)
{
    // Both stay -1 when the line is not found in the list, which the callers treat as having no
    // neighbours.
    previous = next = -1;
    LinePos at = FindLine(list, &line);
    if (at == list.end())
        return;
    if (at != list.begin() && std::prev(at)->lineType == LtNumbered)
        previous = std::prev(at)->address;
    if (std::next(at) != list.end() && std::next(at)->lineType == LtNumbered)
        next = std::next(at)->address;
}

// Moves a run of numbered lines by one common difference, so gaps within it survive: 5, 6, 9
// shifted to start at 7 become 7, 8, 11. The run ends at the next section line, because numbers
// are kept per section.
void ShiftLineAddresses(const FormatContext& context, LineList& list, TextLine& line, int number)
{
    LinePos at = FindLine(list, &line);
    if (at == list.end())
        return;
    const int delta = number - int(at->address);
    for (LinePos it = at; it != list.end() && (it == at || it->lineType != LtSection); ++it) {
        if (it->lineType != LtNumbered)
            continue;
        it->address = uint16_t(int(it->address) + delta);
        FormatLine(list, *it, context);
    }
}

// Numbers the section lines consecutively from this line on, continuing from the nearest section
// before it, or from 1 without one. Unlike ShiftLineAddresses it closes gaps. The line may itself
// be a numbered line; it then only marks where to begin.
void RenumberSectionLines(const FormatContext& context, LineList& list, TextLine& line)
{
    LinePos at = FindLine(list, &line);
    if (at == list.end())
        return;
    int number = std::max(sectionBefore(list, at), 0);
    for (LinePos it = at; it != list.end(); ++it) {
        if (it->lineType != LtSection)
            continue;
        it->network = uint16_t(++number);
        FormatLine(list, *it, context);
    }
}

int CheckDocLine(TextLine& line)
{
    // Derives textLength from the text as typed: trailing blanks are dropped, then a closing mark
    // is taken off the count.
    int length = int(RTrimLength(line.text, kLineWidth));
    if (length > 0 && isMark(uint8_t(line.text[length - 1])))
        --length;
    line.textLength = uint8_t(length);
    // A line starting with "$" has to look like a network mark: up to the "@" or column 6 only
    // digits and blanks are accepted, so "$12x" is refused.
    if (line.text[0] == '$') {
        for (int c = 1; c <= 6; ++c) {
            const char ch = line.text[c];
            if (ch == '@')
                break;
            if (ch != ' ' && (ch < '0' || ch > '9'))
                return 0;
        }
    }
    return 1;
}

// Never refuses. The keyword comes from the text table, and a line without it, or an empty table
// entry, makes a numbered line. The type set here decides whether the line counts as a section
// when the list is renumbered.
int CheckSectionKeyword(TextLine& line)
{
    const std::string& keyword = engine().texts.text(TxtSectionLine);
    const int col = FieldStart(line.lineType, 0);
    const bool section = !keyword.empty() && LineText(line, col, int(keyword.size())) == keyword;
    line.lineType = section ? LtSection : LtNumbered;
    return 1;
}

int CheckNumberedLine(LineList& list, TextLine& line, const TextLine* stored)
{
    const int col = FieldStart(line.lineType, 1);
    int number = 0;
    // With messages on, an unreadable number is refused at once. Otherwise it becomes 0 and still
    // has to pass the order check below, unless duplicates are allowed.
    if (!readNumber(line, number)) {
        if (engine().lineCheckMessages) {
            statusMessage(MsgLineNumberUnreadable);
            return -col;
        }
        number = 0;
    }
    if (!engine().allowDuplicateLabels) {
        int previous = -1;
        int next = -1;
        GetNeighbourNumbers(list, stored ? *stored : line, previous, next);
        if (previous < 0)
            previous = IsZeroBasedNumbering(list) ? -1 : 0;
        if (next < 0)
            next = kMaxLineNumber + 1;
        if (number <= previous || number >= next) {
            statusMessage(MsgLineNumberOutOfOrder);
            return -col;
        }
    }
    line.address = uint16_t(number);
    FormatLine(list, line, MakeFormatContext(nullptr, BlockKey {}));
    return 1;
}

int CheckSectionLine(LineList& list, TextLine& line, const TextLine* stored)
{
    const int col = FieldStart(line.lineType, 1);
    int number = 0;
    if (!readNumber(line, number)) {
        if (engine().lineCheckMessages) {
            statusMessage(MsgSectionNumberUnreadable);
            return -col;
        }
        number = 0;
    }
    if (!engine().allowDuplicateLabels) {
        // Compares with the nearest sections, however many numbered lines lie between. Without a
        // later section the highest number is 0x7FFE; in a list numbered from 0 the limit of 2
        // leaves only section 1.
        LinePos at = FindLine(list, stored ? stored : &line);
        const int before = at == list.end() ? 0 : std::max(sectionBefore(list, at), 0);
        int after = at == list.end() ? -1 : sectionAfter(list, at);
        if (after < 0)
            after = IsZeroBasedNumbering(list) ? 2 : 0x7FFF;
        if (number <= before || number >= after) {
            statusMessage(MsgSectionNumberOutOfOrder);
            return -col;
        }
    }
    line.network = uint16_t(number);
    FormatLine(list, line, MakeFormatContext(nullptr, BlockKey {}));
    return 1;
}

// Pulls text forward until a line ends with its mark or no documentation line follows. With 80
// columns, 50 characters followed by 40 and a mark become a line of 80 and one of 10 and the mark.
// Only the following line is ever erased, so `from` stays valid for callers that use it
// afterwards.
void ReflowDocLines(LineList& list, TextLine& from)
{
    LinePos a = FindLine(list, &from);
    while (a != list.end()) {
        LinePos b = std::next(a);
        if (b == list.end() || b->lineType != LtDocText || endsWithMark(*a))
            return;
        std::string joined(a->text, std::min<size_t>(a->textLength, kLineWidth));
        joined += docText(*b);
        const size_t mark = joined.find_first_of(std::string { char(kParagraphMark), char(kTextEndMark) });
        size_t take = mark == std::string::npos ? joined.size() : mark + 1;
        take = std::min<size_t>(take, kDocLineWidth);
        setDocText(*a, joined.substr(0, take));
        const std::string rest = joined.substr(take);
        if (rest.empty()) {
            list.erase(b);
            // The next line was used up completely, so the same line tries again with the one that
            // now follows.
            continue;
        }
        const size_t nextMark = rest.find_first_of(std::string { char(kParagraphMark), char(kTextEndMark) });
        setDocText(*b, rest.substr(0, nextMark == std::string::npos ? rest.size() : nextMark + 1));
        a = b;
    }
}

int UpdateMarkLine(LineList& list, TextLine& stored, TextLine& edited, int key, int column)
{
    if (key != kKeyEnter)
        return 1;
    LinePos at = FindLine(list, &stored);
    if (at == list.end())
        return 0;
    TextLine added = NewClearedLine();
    added.lineType = LtDocText;
    // The caret is behind the mark, so nothing has to be split and an empty paragraph is added
    // below.
    if (column > edited.textLength) {
        added.text[0] = char(kParagraphMark);
        list.insert(std::next(at), added);
        return 5;
    }
    std::string tail;
    // Takes the text from the caret up to and including its mark. Enter at column 3 of "abcdef"
    // leaves "abc" with a new paragraph mark here and moves "def" with the old mark to the new
    // line.
    for (int c = std::max(column, 0); c < kLineWidth - 1; ++c) {
        tail += edited.text[c];
        if (isMark(uint8_t(edited.text[c])))
            break;
    }
    setDocText(added, tail);
    list.insert(std::next(at), added);
    BlankColumns(edited, column, kLineWidth);
    edited.text[column] = char(kParagraphMark);
    edited.textLength = uint8_t(column);
    stored = edited;
    ReflowDocLines(list, stored);
    return 5;
}

int UpdateNumberedLine(const FormatContext& context, LineList& list, TextLine& stored, TextLine& edited, int key)
{
    LinePos at = FindLine(list, &stored);
    if (at == list.end())
        return 0;
    const bool last = std::next(at) == list.end();
    // Enter on the last line adds a line regardless of the setting; elsewhere enterNewLine
    // decides. At the highest number nothing is added and the result is 1.
    if (key == kKeyEnter && (last || engine().settings.enterNewLine)) {
        if (edited.address >= kMaxLineNumber)
            return 1;
        TextLine added = NewClearedLine();
        added.lineType = edited.lineType;
        added.address = uint16_t(edited.address + 1);
        FormatLine(list, *list.insert(std::next(at), added), context);
        return 2;
    }
    // In this mode CheckNumberedLine does not enforce the order, so the typed number is replaced
    // by the one that follows from the line before.
    if (engine().allowDuplicateLabels) {
        const bool previousNumbered = at != list.begin() && std::prev(at)->lineType == LtNumbered;
        edited.address = uint16_t(previousNumbered ? std::prev(at)->address + 1 : firstNumber(list));
        FormatLine(list, edited, context);
    }
    return 1;
}

int UpdateSectionLine(const FormatContext& context, LineList& list, TextLine& stored, TextLine& edited, int key)
{
    LinePos at = FindLine(list, &stored);
    if (at == list.end())
        return 0;
    const bool last = std::next(at) == list.end();
    if (key == kKeyEnter && (last || engine().settings.enterNewLine)) {
        if (edited.network >= 0x7FFF)
            return 1;
        TextLine added = NewClearedLine();
        added.lineType = edited.lineType;
        added.network = uint16_t(edited.network + 1);
        FormatLine(list, *list.insert(std::next(at), added), context);
    }
    // The type must reach the stored line first, since renumbering counts only section lines in
    // the list. The number is then copied back, so a typed section number gives way to the
    // consecutive one.
    stored.lineType = edited.lineType;
    RenumberSectionLines(context, list, stored);
    edited.network = stored.network;
    FormatLine(list, edited, context);
    return 2;
}

int InsertNumberedLine(const FormatContext& context, LineList& list, TextLine& current, const TextLine* given,
    bool useGiven)
{
    LinePos at = FindLine(list, &current);
    if (at == list.end())
        return 0;
    TextLine line = useGiven && given ? *given : NewClearedLine();
    line.lineType = LtNumbered;
    const bool previousNumbered = at != list.begin() && std::prev(at)->lineType == LtNumbered;
    int number = previousNumbered ? std::prev(at)->address + 1 : firstNumber(list);
    // There is no free number between the neighbours, so the new line takes the current one's
    // number and the run behind moves up by one. Between 4 and 5 the new line becomes 5 and the
    // old 5 becomes 6; between 4 and 8 it becomes 5 and 8 stays.
    if (current.lineType == LtNumbered && number >= int(current.address)) {
        number = current.address;
        ShiftLineAddresses(context, list, current, number + 1);
    }
    line.address = uint16_t(number);
    FormatLine(list, *list.insert(at, line), context);
    return 1;
}

int InsertSectionLine(const FormatContext& context, LineList& list, TextLine& current, const TextLine* given,
    bool useGiven)
{
    if (IsZeroBasedNumbering(list))
        return 1;
    LinePos at = FindLine(list, &current);
    if (at == list.end())
        return 0;
    int m = 0;
    if (at == list.begin()) {
        m = int(current.network) - 1;
    } else {
        LinePos before = std::prev(at);
        // The line before is tested separately because sectionBefore leaves out its own starting
        // position.
        m = before->lineType == LtSection ? before->network : std::max(sectionBefore(list, before), 0);
    }
    TextLine line = useGiven && given ? *given : NewClearedLine();
    line.lineType = LtSection;
    line.network = uint16_t(m + 1);
    LinePos inserted = list.insert(at, line);
    current.network = uint16_t(m + 2);
    FormatLine(list, *inserted, context);
    FormatLine(list, current, context);
    RenumberSectionLines(context, list, current);
    return 1;
}

int DeleteNumberedLine(const FormatContext& context, LineList& list, TextLine& line)
{
    LinePos at = FindLine(list, &line);
    if (at == list.end())
        return 0;
    // With two lines left the line is not erased but emptied and given the first number again.
    if (list.size() == 2) {
        line.address = uint16_t(firstNumber(list));
        BlankColumns(line, FieldStart(LtNumbered, 2), kLineWidth);
        FormatLine(list, line, context);
        return 1;
    }
    // Read before the erase, which destroys `line`. The next run then starts at this number:
    // deleting 5 from 5, 9, 10 leaves 5, 6.
    const int number = line.address;
    LinePos next = list.erase(at);
    if (next != list.end() && next->lineType == LtNumbered)
        ShiftLineAddresses(context, list, *next, number);
    return 1;
}

int DeleteSectionLine(const FormatContext& context, LineList& list, TextLine& line)
{
    LinePos at = FindLine(list, &line);
    if (at == list.end())
        return 0;
    if (at == list.begin()) {
        LinePos next = std::next(at);
        // The first section line can go only if another section line follows, so the list still
        // begins with a section afterwards.
        if (next == list.end() || next->lineType != LtSection)
            return 0;
        next = list.erase(at);
        next->network = 1;
        RenumberSectionLines(context, list, *next);
        return 2;
    }
    if (list.size() == 2) {
        line.lineType = LtNumbered;
        line.network = 0;
        line.address = uint16_t(firstNumber(list));
        BlankColumns(line, FieldStart(LtNumbered, 2), kLineWidth);
        FormatLine(list, line, context);
        return 1;
    }
    LinePos previous = std::prev(at);
    LinePos next = list.erase(at);
    RenumberSectionLines(context, list, *previous);
    // Removing the section joins two runs. If their numbers overlap, the second continues the
    // first: 7 followed by 1, 2 becomes 7, 8, 9. Numbers that already ascend are left alone.
    if (next != list.end() && next->lineType == LtNumbered && previous->lineType == LtNumbered
        && next->address <= previous->address)
        ShiftLineAddresses(context, list, *next, previous->address + 1);
    return 1;
}

int ToggleNumberedLine(const FormatContext& context, LineList& list, TextLine& line)
{
    if (IsZeroBasedNumbering(list))
        return 0;
    LinePos at = FindLine(list, &line);
    if (at == list.end())
        return 0;
    LinePos next = std::next(at);
    if (line.lineType == LtSection) {
        int previous = -1;
        int following = -1;
        GetNeighbourNumbers(list, line, previous, following);
        line.lineType = LtNumbered;
        line.network = 0;
        if (previous < 0) {
            line.address = 1;
            if (following >= 0 && following <= 1)
                ShiftLineAddresses(context, list, *next, 2);
        } else {
            // The former section line joins the run before it. After 7 it becomes 8, and a
            // following run that starts at 8 or lower is moved to start at 9.
            line.address = uint16_t(previous + 1);
            if (following >= 0 && following <= previous + 1)
                ShiftLineAddresses(context, list, *next, previous + 2);
        }
        FormatLine(list, line, context);
        if (next != list.end())
            RenumberSectionLines(context, list, *next);
        return 1;
    }
    if (line.lineType != LtNumbered)
        return 0;
    const int section = sectionBefore(list, at);
    // A numbered line can become a section only behind an existing one. The numbered lines after
    // it then form the new section's run and start again at 1.
    if (section < 0)
        return 0;
    line.lineType = LtSection;
    line.network = uint16_t(section + 1);
    line.address = 0;
    FormatLine(list, line, context);
    RenumberSectionLines(context, list, line);
    if (next != list.end() && next->lineType == LtNumbered)
        ShiftLineAddresses(context, list, *next, 1);
    return 1;
}

int EditMarkLine(LineList& list, TextLine& stored, TextLine& edited, int key, TextLine*& caretLine, int& caretColumn)
{
    caretLine = nullptr;
    caretColumn = 0;
    if (stored.lineType != LtDocText)
        return 0;
    LinePos at = FindLine(list, &stored);
    if (at == list.end())
        return 0;
    if (key == kKeyDeleteAtEnd) {
        stored = edited;
        // Overwriting the mark with a counted blank turns the line into an unfinished one;
        // otherwise ReflowDocLines would return at once. The blank also separates the joined
        // texts.
        if (endsWithMark(stored))
            stored.text[stored.textLength++] = ' ';
        ReflowDocLines(list, stored);
        caretLine = &stored;
        caretColumn = stored.textLength;
        return 1;
    }
    if (key == kKeyBackspace && at != list.begin()) {
        TextLine& previous = *std::prev(at);
        if (previous.lineType != LtDocText)
            return 0;
        // Saved before the blank and the reflow change textLength, since the caret belongs where
        // the two texts meet.
        const int column = previous.textLength;
        if (endsWithMark(previous))
            previous.text[previous.textLength++] = ' ';
        ReflowDocLines(list, previous);
        caretLine = &previous;
        caretColumn = column;
        return 1;
    }
    return 0;
}

void MarkLineCaretMoved(LineList& list, TextLine& stored, TextLine& edited, int column, int key)
{
    if (edited.lineType != LtDocText)
        return;
    const bool del = key == kKeyDeleteAtEnd;
    if (key == kKeyBackspace && column > 0)
        --edited.textLength;
    else if (del && column < kDocLineWidth && edited.textLength != 0)
        --edited.textLength;
    bool marked = false;
    // The upper bound includes column textLength, where the mark stands.
    for (int c = 0; c < std::min<int>(edited.textLength + 1, kLineWidth - 1); ++c)
        marked = marked || isMark(uint8_t(edited.text[c]));
    if (!marked && FindLine(list, &stored) != list.end()) {
        // The reflow works on lines in the list, so the edited text is stored first and copied
        // back afterwards with whatever flowed in from the next line.
        stored = edited;
        ReflowDocLines(list, stored);
        edited = stored;
    }
    ++edited.textLength;
}

} // namespace tarlon::stl
