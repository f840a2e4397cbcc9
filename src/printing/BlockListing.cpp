// Block listings on the page printer.

#include "printing/BlockListing.h"

#include "blocks/AppContext.h"
#include "blocks/BlockNames.h"
#include "blocks/BlockTypes.h"
#include "document/CS5Doc.h"
#include "services/EditorKey.h"
#include "stl/Engine.h"
#include "stl/FrontDoor.h"
#include "stl/LineSearch.h"
#include "stl/LineTypes.h"
#include "stl/SymbolTableLines.h"
#include "stl/Symbols.h"
#include "symbols/SymbolEntry.h"

#include <algorithm>
#include <cstring>
#include <deque>

namespace tarlon::lists {

namespace {

// Turns a block into a list of printable lines and draws that list page by page. PrintLinePage
// copies or lists the lines and weaves in network comments and symbol lists. PrintBlockPage then
// consumes such a list through printState(), whose printPos moves on with each call, so printLines
// and printPos must be set before the first page. When the list runs out, endOfList either stops
// the job or rewinds for the second pass of two-sided printing. PrintListLine lays out a single
// line in columns, and the network functions at the end count runs of lines without drawing.
constexpr uint8_t kEndMark = 0xA6;
constexpr uint8_t kEndMarkLast = 0xB6;
// Rows 0 to 2 belong to the header, so listing lines start at row 3 and a page holds linesPerPage
// - 3 of them.
constexpr int kHeaderRows = 3;
constexpr size_t kMaxFields = 16;

bool isEndMark(char c)
{
    // The cast matters where plain char is signed: there 0xA6 reads as -90 and would not equal the
    // constant.
    return uint8_t(c) == kEndMark || uint8_t(c) == kEndMarkLast;
}

// The end mark of a documentation line ('¦' or '¶' at its text length)
// prints as a blank.
void blankEndMark(stl::TextLine& line)
{
    // The mark sits one column behind the text, so a line filled to kLineWidth has no such column
    // and must not be read there.
    if (line.textLength < stl::kLineWidth && isEndMark(line.text[line.textLength]))
        line.text[line.textLength] = ' ';
}

stl::LineListPtr copyOf(const ListingSource& source, const PrintInfo* info)
{
    auto list = std::make_unique<stl::LineList>();
    // The selection counts only when the dialog asked for it and a first line is known; otherwise
    // every line is copied. Both ends are inclusive and counted from 0: 3 and 5 copy the fourth,
    // fifth and sixth lines.
    const bool range = info && info->selectionOnly && source.firstSelected >= 0;
    int index = 0;
    for (const stl::TextLine& line : *source.lines) {
        if (!range || (index >= source.firstSelected && index <= source.lastSelected))
            list->push_back(line);
        ++index;
    }
    return list;
}

// The block's lines without questions, as when many blocks are listed.
stl::LineListPtr listQuietly(BlockKey key, CS5Doc* document)
{
    stl::EngineContext& e = stl::engine();
    // The previous value is put back instead of false, so a caller that had already silenced the
    // questions keeps them silenced.
    const bool quiet = e.suppressListingQuestions;
    e.suppressListingQuestions = true;
    stl::LineListPtr lines = stl::BlockToLines(key, document, false);
    e.suppressListingQuestions = quiet;
    return lines;
}

stl::TextLine blankLine(unsigned network = 0)
{
    stl::TextLine line = stl::NewClearedLine();
    line.network = uint16_t(network);
    return line;
}

bool isBlank(std::string_view text)
{
    return text.find_first_not_of(' ') == std::string_view::npos;
}

std::string_view rtrim(std::string_view text)
{
    const size_t end = text.find_last_not_of(' ');
    // An all-blank text becomes an empty view, which drawAt takes as nothing to draw.
    return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

void drawAt(PrintSurface& dc, int column, int y, std::string_view text)
{
    // While s.drawing() is false nothing reaches the surface, but the callers still move through
    // the lines, so page division does not depend on whether a page is drawn.
    const PrintState& s = printState();
    text = rtrim(text);
    if (text.empty() || !s.drawing())
        return;
    dc.drawText(s.left + column * dc.metrics().columnWidth(), y, text);
}

// The end of the listing: the job ends, or in the first pass of two-sided
// printing the second pass begins with the list's first line.
void endOfList(PrintInfo& info)
{
    PrintState& s = printState();
    // Pass 0 prints the odd sheets and pass 1 the even ones. The job is over after pass 1, or at
    // once when printing is one-sided. Otherwise sheet count, running page number and line
    // position start again, so that pass 1 counts the same sheets as pass 0 did.
    if (!s.settings.twoSided || s.pass == 1) {
        info.continuePrinting = false;
        info.maxPage = 65535;
        info.currentPage = 65535;
    } else {
        appContext().ShowMessageId(print_msg::kSecondPass);
        s.sheet = 0;
        s.runningPageNo = 1;
        if (s.printLines)
            s.printPos = s.printLines->begin();
    }
    s.pass = 1;
}

bool linesLeft()
{
    // A missing list counts as an exhausted one, so callers need no null check of their own.
    const PrintState& s = printState();
    return s.printLines && s.printPos != s.printLines->end();
}

} // namespace

stl::LineListPtr PrintLinePage(const ListingSource& source, const PrintInfo* info)
{
    // A symbol table is printed from the given lines alone; it gets no comments or symbol lists
    // and cannot be listed from the document here.
    if (source.symbolTable) {
        if (!source.lines)
            return nullptr;
        stl::LineListPtr list = copyOf(source, info);
        return list->empty() ? nullptr : std::move(list);
    }
    CS5Doc* document = source.document;
    BlockKey key = source.key;
    BlockKey docKey {};
    MakeDocFileKey(key, docKey);
    bool comments = false;
    bool symbolLists = false;
    // The type decides what is woven in: comments only, comments and symbol lists, or neither for
    // types not named. Type 32 returns from its own case, because its lines are documentation text
    // and need just their end marks blanked.
    switch (key.type) {
    case 1:
    case 12:
        comments = true;
        break;
    case 2:
    case 4:
    case 5:
    case 8:
    case 16:
        comments = true;
        symbolLists = true;
        break;
    case 32: {
        stl::LineListPtr list = source.lines ? copyOf(source, info) : listQuietly(key, document);
        if (list)
            for (stl::TextLine& line : *list)
                blankEndMark(line);
        return list && !list->empty() ? std::move(list) : nullptr;
    }
    default:
        break;
    }
    // The key as the document lists it takes precedence over the one built by MakeDocFileKey.
    // Without a document, or when the block is not found, the listing goes on without comments.
    if (comments) {
        const BlockKey* listed = document ? document->FindKey(docKey) : nullptr;
        comments = document && document->FindBlock(listed ? *listed : docKey) != nullptr;
        if (comments && listed)
            docKey = *listed;
    }

    stl::LineListPtr lines = source.lines ? copyOf(source, info) : listQuietly(key, document);
    stl::LineListPtr docLines;
    if (comments && printState().settings.networkComments)
        docLines = listQuietly(docKey, document);
    // From here on comments means that documentation lines are really at hand, which makes the
    // later dereferences of docLines valid.
    comments = docLines != nullptr;
    const stl::EngineSettings& display = stl::engine().settings;
    if (!((display.symbolicDisplay || display.symbolComment) && printState().settings.symbolList) || !document)
        symbolLists = false;
    if (!lines || lines->empty())
        return nullptr;

    // The extra line carries network 0 and gives the symbols of the last network a fixed place to
    // be inserted before. It is taken out again at the end. The iterator to it is held across all
    // insertions, so the list type must keep iterators valid.
    lines->push_back(blankLine());
    const stl::LinePos endMarker = std::prev(lines->end());
    unsigned net = lines->front().network;
    stl::LinePos pos = lines->begin();
    // A leading head line is stepped over so that the first comment lands below it, not above.
    // After an LtDbHead line the network is set to 1, whatever number the line carries.
    if (stl::IsNetworkLineType(pos->lineType)) {
        ++pos;
    } else if (pos->lineType == stl::LtDbHead) {
        ++pos;
        net = 1;
    }
    if (comments)
        InsertNetworkComment(*lines, pos, net, *docLines);
    // A change of network number marks the next head line. With net 1 and a head line of network 2
    // at pos, the symbols of network 1 go in before the head line and the comment of network 2
    // behind it, then net becomes 2. Inserted lines lie before pos, so the loop does not visit
    // them.
    while (pos != lines->end()) {
        if (pos->network != net) {
            if (symbolLists && net < pos->network)
                InsertNetworkSymbols(*document, *lines, pos, net);
            const stl::TextLine& passed = *pos;
            ++pos;
            if (comments)
                InsertNetworkComment(*lines, pos, net + 1, *docLines);
            // A line of type 0 leaves net alone. The end marker therefore does not reset it to 0,
            // and the call after the loop still gets the last real network.
            if (passed.lineType != 0)
                net = passed.network;
            if (pos == lines->end())
                break;
        }
        ++pos;
    }
    if (symbolLists)
        InsertNetworkSymbols(*document, *lines, endMarker, net);
    if (endMarker->lineType == 0)
        lines->erase(endMarker);
    return lines->empty() ? nullptr : std::move(lines);
}

void InsertNetworkComment(stl::LineList& lines, stl::LinePos position, unsigned network, stl::LineList& doc)
{
    // The comment is the run of lines between this network's mark line and the next mark line.
    stl::TextLine* mark = stl::FindMarkLine(doc, network);
    if (!mark)
        return;
    stl::LinePos next = std::next(stl::FindLine(doc, mark));
    auto isMark = [](const stl::TextLine& line) {
        unsigned n = 0;
        return stl::ParseMarkLine(std::string_view(line.text, stl::kLineWidth), n);
    };
    // An empty comment inserts nothing, not even the blank line. It counts as empty when the next
    // mark follows at once, or when one empty line is all there is before the next mark or the end
    // of the documentation.
    if (next != doc.end()) {
        const stl::LinePos after = std::next(next);
        if (next->textLength == 0 && after == doc.end())
            return;
        if (isMark(*next))
            return;
        if (next->textLength == 0 && after != doc.end() && isMark(*after))
            return;
    }
    // Any network's mark ends the comment, as does a line that begins with the last end mark. The
    // lines are copied, so doc stays unchanged, and each copy takes the network number of the
    // listing around it.
    for (stl::LinePos it = next; it != doc.end(); ++it) {
        if (isMark(*it) || uint8_t(it->text[0]) == kEndMarkLast)
            break;
        stl::TextLine copy = *it;
        copy.network = uint16_t(network);
        blankEndMark(copy);
        lines.insert(position, copy);
    }
    lines.insert(position, blankLine(network));
}

void InsertNetworkSymbols(CS5Doc& document, stl::LineList& lines, stl::LinePos position, unsigned network)
{
    // This blank line goes in even when no symbol is found, and it is also the starting point of
    // the backward search.
    const stl::LinePos blank = lines.insert(position, blankLine(network));
    const stl::EngineSettings& display = stl::engine().settings;
    std::deque<const symbols::SymbolEntry*> found;
    // The walk goes back to the network's head line and puts each new entry in front. For
    // statements using A, B, A it meets A, then B, then A again, which is already known, and the
    // list reads B, A.
    for (stl::LinePos it = blank; it != lines.begin();) {
        --it;
        if (stl::IsNetworkLineType(it->lineType))
            break;
        if (!stl::IsCodeAreaLineType(it->lineType))
            continue;
        const int column = stl::GetOperandCol(it->lineType);
        // The symbol begins one column behind the operand column, so the line must have 25 columns
        // from there on or the read could run past its end.
        if (column < 0 || column + 25 > stl::kLineWidth)
            continue;
        // The search goes by what the line text shows: the absolute operand, or the symbol name
        // when symbolic display is on without absolute operands.
        const symbols::SymbolEntry* entry = !display.symbolicDisplay || display.symbolAbsOperand
            ? stl::SearchSymLstAbs(&document, it->text + column, symbols::kOperandWidth)
            : stl::SearchSymLstSym(&document, std::string_view(it->text + column + 1, symbols::kSymbolWidth));
        if (!entry || isBlank(std::string_view(entry->operand, symbols::kOperandWidth)))
            continue;
        // Duplicates are recognised by the address of the entry, so the searches must return the
        // same pointer for the same symbol.
        if (std::find(found.begin(), found.end(), entry) == found.end())
            found.push_front(entry);
    }
    const int c1 = stl::GetColonCol(stl::LtSymbol) + 2;
    const int c2 = stl::GetCommentCol(stl::LtSymbol) + 2;
    const int c3 = stl::GetLineEndCol(stl::LtSymbol) + 2;
    for (const symbols::SymbolEntry* entry : found) {
        stl::TextLine line = blankLine(network);
        line.lineType = stl::LtSymbol;
        const int operandWidth = std::min(c1, 11);
        stl::PutTextN(line, 0, std::string_view(entry->operand, symbols::kOperandWidth), operandWidth);
        stl::PutText(line, operandWidth, " = ");
        // Each width is limited by the distance to the next column, so a long symbol or comment is
        // cut rather than run into its neighbour.
        stl::PutTextN(line, c1, std::string_view(entry->symbol, symbols::kSymbolWidth), std::min(c2 - c1, 24));
        stl::PutTextN(line, c2, std::string_view(entry->comment, symbols::kCommentWidth), std::min(c3 - c2, 80));
        lines.insert(position, line);
    }
    if (!found.empty())
        lines.insert(position, blankLine(network));
}

PageHeading HeadingOf(CS5Doc* document, const BlockKey& key, bool symbolTable)
{
    if (symbolTable)
        return { shell::GetSymbolFileName(document), {}, 0 };
    // Apart from type 32 the length is halved and rounded up: 7 gives 4.
    const int32_t length = key.type == 32 ? key.length : (key.length + 1) / 2;
    return { document ? document->GetPathName() : std::string(), FormatBlockName(key), length };
}

void PrintBlockPage(PrintSurface& dc, PrintInfo& info, CS5Doc* document, const PageHeading& heading,
    const LinePrefix& prefix)
{
    // One call normally prints one page. Two-sided, it first passes over a sheet of the other pass
    // and then prints the following one: in pass 0 the calls print sheets 1, 3 and 5, in pass 1
    // sheets 2, 4 and 6. If the lines end during the skipping, nothing is drawn in that call.
    PrintState& s = printState();
    ++s.pageCounter;
    ++s.sheet;
    if (s.settings.twoSided && (((s.sheet & 1) && s.pass == 1) || (!(s.sheet & 1) && s.pass == 0))) {
        // This sheet belongs to the other pass: its lines are passed over.
        for (int row = kHeaderRows; row < s.linesPerPage && linesLeft(); ++row) {
            // This loop must use the same rows and the same page-break rule as the printing loop
            // below. Otherwise the two passes would cut the listing at different lines and the
            // sheets would repeat or lose text.
            const bool pageBreak = stl::IsReservedLinePrefix(*s.printPos);
            ++s.printPos;
            if (pageBreak)
                break;
        }
        if (!linesLeft()) {
            endOfList(info);
            return;
        }
        ++s.sheet;
    }
    const PrintFont previous = dc.font();
    dc.setFont(s.printerFont);
    // Two-sided, a sheet shows the page of the listing it holds, whichever
    // pass prints it.
    uint32_t pageNo = s.settings.twoSided ? s.sheet : info.currentPage;
    // Continuous numbering overrides the sheet or page number unless each block is to have its own
    // numbers.
    if (s.continuousNumbering && !s.settings.pageNumbersPerBlock)
        pageNo = s.runningPageNo;
    ++s.runningPageNo;
    PrintPageHeader(dc, document, s.left, s.top, kHeaderFile | kHeaderBlock | kHeaderLength | kHeaderDate,
        heading.fileName, heading.blockName, heading.length, pageNo);
    for (int row = kHeaderRows; row < s.linesPerPage && linesLeft(); ++row) {
        const stl::TextLine& line = *s.printPos;
        // The position moves on before the line is drawn, so a page-break line is used up too and
        // the next page starts behind it.
        ++s.printPos;
        if (!PrintListLine(dc, line, row, prefix ? prefix(line) : std::string()))
            break;
    }
    if (s.footerOn && s.printFooter)
        PrintFooterBlock(dc, s.left, s.top + s.lineHeight * s.linesPerPage, *s.printFooter, pageNo);
    // This comes after the footer, so the last page is complete before the job ends or the message
    // for the second pass appears.
    if (!linesLeft())
        endOfList(info);
    dc.setFont(previous);
    // The page range is checked against pageCounter, which goes up once per call, including calls
    // that pass over a sheet.
    if (s.pageCounter >= s.printTo) {
        info.continuePrinting = false;
        info.maxPage = 65535;
        info.currentPage = 65535;
        s.pass = 1;
    }
}

// Returns false, with the line and the output parameters untouched, unless symbol comments are
// displayed, the setting is on and the line is a statement. The buffer must hold 32 characters; it
// is filled with blanks and has no terminating zero.
bool TakeLineComment(stl::TextLine& line, char* buffer, int& printColumn, int& printEnd)
{
    const stl::EngineSettings& display = stl::engine().settings;
    if (!display.symbolComment || !printState().settings.commentBesideSymbolComment
        || !stl::IsStatementLineType(line.lineType))
        return false;
    const int shift = (line.flags & stl::LineShifted) ? 11 : 0;
    printColumn = stl::GetLineEndCol(line.lineType) + shift;
    printEnd = printColumn + 32;
    // With this flag the statement's own comment is taken from savedComment. Without it the
    // comment is still in the text and is blanked there after copying, so it does not print twice.
    // If only 20 columns remain in the line, 20 characters are copied and 12 stay blank.
    if (line.flags & stl::LineSymbolComment) {
        std::memcpy(buffer, line.savedComment, 32);
    } else {
        const int column = stl::GetCommentCol(line.lineType) + shift;
        std::memset(buffer, ' ', 32);
        if (column >= 0 && column < stl::kLineWidth) {
            const int n = std::min(32, stl::kLineWidth - column);
            std::memcpy(buffer, line.text + column, size_t(n));
            stl::BlankColumns(line, column, column + n);
        }
    }
    return true;
}

bool PrintListLine(PrintSurface& dc, const stl::TextLine& source, int row, const std::string& prefix)
{
    if (stl::IsReservedLinePrefix(source))
        return false;
    const PrintState& s = printState();
    const int y = s.rowY(row);
    const int prefixWidth = int(prefix.size());
    drawAt(dc, 0, y, prefix);
    // The line is copied because TakeLineComment may blank its comment, and the listing must stay
    // whole for a second pass.
    stl::TextLine line = source;
    char comment[32];
    int printColumn = 0;
    int printEnd = 0;
    const bool ownComment = TakeLineComment(line, comment, printColumn, printEnd);

    const stl::EngineSettings& display = stl::engine().settings;
    const bool statement = stl::IsStatementLineType(line.lineType);
    std::vector<int> starts = statement && display.symbolicDisplay ? stl::GetLineFieldStarts(line.lineType)
                                                                   : stl::GetLineTabStops(line);
    // The fields must cover the line from column 0 in ascending order, as each one ends where the
    // next begins. Starts outside the line are dropped and a missing 0 is added. When the list is
    // cut to kMaxFields, the last field reaches to the line's end, so no text is lost.
    std::erase_if(starts, [](int start) { return start < 0 || start >= stl::kLineWidth; });
    if (starts.empty() || starts.front() != 0)
        starts.insert(starts.begin(), 0);
    if (starts.size() > kMaxFields)
        starts.resize(kMaxFields);

    // A symbolic operand is cut to its leading character plus symbolPrintLength characters, and
    // everything after it moves by the difference from 22. A length of 8 prints 9 characters and
    // pulls the later fields 14 columns left; 24 pushes them 2 columns right.
    const bool symbolShown = display.symbolicDisplay && (line.flags & stl::LineSymbolic);
    const int symbolLength = std::clamp(s.settings.symbolPrintLength, 0, 24);
    const int operandColumn = stl::GetOperandCol(line.lineType);
    int shift = 0;
    for (size_t i = 0; i < starts.size(); ++i) {
        const int from = starts[i];
        const int to = i + 1 < starts.size() ? starts[i + 1] : stl::kLineWidth;
        std::string_view text(line.text + from, size_t(to - from));
        const bool operand = symbolShown && from == operandColumn;
        if (operand)
            text = text.substr(0, std::min(text.size(), size_t(symbolLength + 1)));
        drawAt(dc, prefixWidth + from + shift, y, text);
        if (operand)
            shift = symbolLength - 22;
    }
    if (ownComment)
        drawAt(dc, prefixWidth + printColumn + shift, y, std::string_view(comment, size_t(printEnd - printColumn)));
    return true;
}

bool IsLineOfNetwork(const stl::TextLine& line, int kind, unsigned network)
{
    // The number is cut to 16 bits, as the lines store it, so 65537 would match network 1.
    const bool ofNetwork = line.network == uint16_t(network);
    switch (kind) {
    case 19:
        return ofNetwork && stl::IsStatementLineType(line.lineType);
    case 30:
        return ofNetwork && (line.lineType == stl::LtDocText || stl::IsStatementLineType(line.lineType));
    case 31:
        return ofNetwork && line.lineType == stl::LtSymbol;
    default:
        return false;
    }
}

std::optional<stl::LinePos> FindFirstLineOfNetwork(
    stl::LineList& list, int kind, unsigned network, std::optional<stl::LinePos> position)
{
    // A position handed in is returned unchecked; this lets CountLinesOfNetwork resume behind a
    // page break.
    if (position)
        return position;
    for (stl::LinePos it = list.begin(); it != list.end(); ++it)
        if (IsLineOfNetwork(*it, kind, network))
            return it;
    return std::nullopt;
}

int CountLinesOfNetwork(stl::LineList& list, int kind, unsigned network, std::optional<stl::LinePos>& position)
{
    // Counts the run of matching lines up to a page break or the first line that does not match.
    // For two matching lines, a page break, one more and then another kind, the first call returns
    // 2 and leaves position behind the break; the second returns 1 and clears position.
    position = FindFirstLineOfNetwork(list, kind, network, position);
    if (!position)
        return 0;
    int count = 0;
    for (stl::LinePos it = *position; it != list.end(); ++it) {
        if (stl::IsReservedLinePrefix(*it)) {
            position = std::next(it);
            return count;
        }
        if (!IsLineOfNetwork(*it, kind, network)) {
            position = std::nullopt;
            return count;
        }
        ++count;
    }
    return count;
}

} // namespace tarlon::lists
