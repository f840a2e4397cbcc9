/*
 * Holds the rules of the cross-reference window apart from its widgets: it gets the list, formats
 * its lines, finds operands and the blocks behind lines, and copies, sorts and prints. A search
 * operand must be set before OnInitialUpdate, which fills m_list from the list file or by a new
 * build; the calls after it work on those records until Close frees them. Since a program can be
 * closed while its list is shown, GetProgramDocument asks the host each time whether it is still
 * open. m_noSave decides whether Close writes the list file.
 */
#include "lists/xref/core/ShowViewCore.h"

#include "blocks/BlockNames.h"
#include "document/CS5Doc.h"
#include "platform/Codepage.h"
#include "platform/ResourceStrings.h"
#include "printing/ListPages.h"
#include "stl/LineTypes.h"
#include "stl/Symbols.h"

#include <algorithm>

namespace tarlon::lists {

namespace {

// The area of each jump command 15106-15115 and of each entry of the key
// list.
constexpr std::array<int, 10> kJumpArea { 6, 9, 4, 7, 5, 10, 1, 8, 3, 2 };
// Indexed by a key's place in the resource text kAreaKeys, so table and text must be changed
// together. Index 2 gives area 5.
constexpr std::array<int, 10> kKeyArea { 6, 7, 5, 3, 2, 8, 4, 1, 9, 10 };
// The printed title of each area 1-10.
constexpr std::array<uint32_t, 10> kAreaTitle { 5083, 5082, 5081, 5080, 5079, 5078, 5077, 5084, 5091, 5133 };

// Drops blanks and zeros anywhere in the text, so typed text and padded operands compare alike: "e
// 1.0" becomes "E1.0".
std::string upperWithoutBlanks(std::string_view text)
{
    std::string out;
    for (char c : text)
        if (c != ' ' && c != '\0')
            out += platform::cp1252ToUpper(c);
    return out;
}

// The text cut after its last character that is no blank or zero, but not
// below keep characters.
std::string cutTrailing(std::string text, size_t keep)
{
    while (text.size() > keep && (text.back() == ' ' || text.back() == '\0'))
        text.pop_back();
    return text;
}

} // namespace

// Gives 0, which is no area, for a command outside the jump range. Command 15108 has index 2 and
// gives area 4.
int AreaOfJumpCommand(int command)
{
    if (command < show_command::kFirstAreaJump || command > show_command::kLastAreaJump)
        return 0;
    return kJumpArea[size_t(command - show_command::kFirstAreaJump)];
}

// An area outside the table gives 0, for which PrintRows prints an empty title row.
uint32_t AreaTitleOf(int area)
{
    return area >= 1 && area <= kAreaCount ? kAreaTitle[size_t(area - 1)] : 0;
}

ShowViewCore::ShowViewCore(const XrefSettings& settings, ShowHost* host)
    : m_host(host)
    , m_list(settings, host)
{
}

void ShowViewCore::SetProgramDocument(CS5Doc* program)
{
    m_program = program;
    m_list.SetProgramDocument(program);
}

// m_program keeps its value after the program is closed, so other methods go through this test
// before they use it. Without a host the default host answers.
CS5Doc* ShowViewCore::GetProgramDocument() const
{
    if (!m_program)
        return nullptr;
    XrefHost& host = m_host ? *m_host : defaultXrefHost();
    return host.programStillOpen(m_program) ? m_program : nullptr;
}

// The operand is held at exactly 15 characters, cut or filled with blanks. m_noSave keeps a list
// of one operand from replacing the program's list file.
void ShowViewCore::SetSearchOperand(std::string_view operand)
{
    m_searchOperand = std::string(operand.substr(0, std::min<size_t>(15, operand.size())));
    m_searchOperand.resize(15, ' ');
    m_searchMode = true;
    m_noSave = true;
}

std::string ShowViewCore::symbolOperand(std::string text, size_t cut) const
{
    // "-name" stands for the operand of the symbol name.
    if (text.empty() || text[0] != '-' || !m_list.settings().symbolicDisplay)
        return text;
    CS5Doc* program = GetProgramDocument();
    if (!program)
        return text;
    // The name is cut or filled to 24 characters for the lookup: "-Motor" searches for "Motor" and
    // 19 blanks. If no symbol is found, the text comes back as it was, dash included.
    std::string name = text.substr(1);
    name.resize(24, ' ');
    if (const stl::SymbolEntry* symbol = stl::SearchSymLstSym(program, name)) {
        std::string operand(symbol->operand, sizeof symbol->operand);
        operand.resize(std::min(cut, operand.size()));
        return operand;
    }
    return text;
}

// Gets the records by one of three ways: the search for one operand, the existing list file, or a
// new build. True means the window has a list to show, false that it is to close.
bool ShowViewCore::OnInitialUpdate()
{
    CS5Doc* program = GetProgramDocument();
    XrefOptions options;
    // Without a program or a marked block, the choice of marked blocks is locked.
    const bool noneMarked = !program
        || std::none_of(program->GetKeyList().begin(), program->GetKeyList().end(),
            [](const BlockKey& k) { return k.selected; });
    // The list covers the program unless the person chooses the marked
    // blocks (opening a block from the directory marks its row, and the
    // list offered after it held that block alone).
    options.setValue(option::kScanMarked, 0);
    options.setValue(option::kScanAll, 1);
    options.markedLocked = noneMarked;
    m_list.SetProgramDocument(program);
    const std::string path = XrefList::GetDefaultListPath(program);
    // Kept for Close, which may run when the program can no longer be asked for its path.
    m_listPath = path;

    // Each return below goes through close or complete, because both clear the program's mark. If
    // it stayed set, ShowWindows would refuse further windows for this program.
    auto close = [program] {
        if (program)
            program->listInPreparation = false;
        return false;
    };
    auto complete = [program] {
        if (program)
            program->listInPreparation = false;
        return true;
    };

    // The search asks no questions. It first cuts an existing list file down to the operand, and
    // builds a new list only if there is no usable file or nothing is left of it.
    if (m_searchMode) {
        options.setValue(option::kOperandAreas, 0);
        options.setValue(option::kSearch, 1);
        for (int area = 1; area <= 9; ++area)
            options.setValue(option::kArea[size_t(area)], 0);
        for (int id : option::kWidths)
            options.setValue(id, 1);
        options.setValue(option::kScanMarked, 0);
        options.setValue(option::kScanAll, 1);
        options.markedLocked = true;
        const std::string search = upperWithoutBlanks(cutTrailing(m_searchOperand, 2));
        options.setSearchText(search);
        if (search.empty())
            return close();
        if (m_list.TestQvlFile(path)) {
            m_list.ReadQvl(path, false);
            m_list.KeepOperand(m_searchOperand, false);
            m_noSave = true;
            if (m_list.recordCount() > 0)
                return complete();
        }
        m_list.FreeRecords(true);
        if (!m_list.Build(options, false)) {
            m_noSave = true;
            return close();
        }
        m_list.Distribute(&options);
        return complete();
    }

    // The codes are those of the file dialog: 1 loads, 25 builds anew, 2 closes. Without a list
    // file it is 25 unasked; with a file but no host it is 1.
    int choice = m_list.TestQvlFile(path) ? (m_host ? m_host->askFileChoice() : 1) : 25;
    if (choice == 25) {
        if (m_host && !m_host->askOptions(options)) {
            choice = 2;
        } else if (options.isOn(option::kSearch)) {
            std::string text = options.searchText;
            // 25 characters are the dash and the 24 of a symbol name.
            text.resize(std::max<size_t>(text.size(), 25), ' ');
            options.setSearchText(upperWithoutBlanks(symbolOperand(text, 10)));
            if (options.searchText.empty())
                return close();
        }
    }
    // No options were chosen on these ways, so all are switched on and the filter after loading is
    // not narrowed by defaults.
    if (choice == 1 || choice == 2) {
        options.allOn();
        options.setSearchText({});
    }
    if (choice == 1) {
        m_list.ReadQvl(path, false);
        m_list.FilterByOptions(options, false);
        m_noSave = true;
        if (m_list.recordCount() == 0)
            choice = 25;
    }
    if (choice == 25) {
        m_list.FreeRecords(true);
        if (!m_list.Build(options, false)) {
            m_noSave = true;
            return close();
        }
        m_list.Distribute(&options);
        m_list.FilterByOptions(options, false);
        // The file gets the list after filtering. Close writes it once more, and so also keeps an
        // order changed by Resort in between.
        if (!m_noSave)
            m_list.WriteQvl(path, false);
        return complete();
    }
    if (choice == 1)
        return complete();
    return close();
}

void ShowViewCore::Close()
{
    // The list goes beside its program, also when the program was closed
    // first.
    if (!m_noSave)
        m_list.WriteQvl(m_listPath.empty() ? XrefList::GetDefaultListPath(GetProgramDocument()) : m_listPath, false);
    // Set after writing, so that a second Close does not write the emptied list over the file.
    m_noSave = true;
    m_list.FreeRecords(true);
}

size_t ShowViewCore::lineCount() const
{
    return std::min<size_t>(m_list.recordCount(), size_t(kMaxRecords));
}

void ShowViewCore::followProgram() const
{
    // A program closed while its list is shown leaves the list without one.
    CS5Doc* program = GetProgramDocument();
    if (program != m_list.programDocument())
        m_list.SetProgramDocument(program);
}

std::string ShowViewCore::lineText(size_t line, bool afterPrevious) const
{
    followProgram();
    // The first line has no line before it. The bound keeps record(line - 1) within the list even
    // if line is past its end.
    const QvlRecord* previous = afterPrevious && line > 0 && line <= m_list.recordCount() ? &m_list.record(line - 1) : nullptr;
    return m_list.FormatLine(line, previous);
}

// The code is looked up as a single character, so only 1 to 255 can match; 0 means the key stands
// for no area.
int ShowViewCore::areaOfKey(int keyCode) const
{
    if (keyCode <= 0 || keyCode > 255)
        return 0;
    const std::string key(1, char(keyCode));
    const int index = platform::FindLongestPrefix(platform::LoadResString(xref_text::kAreaKeys), key, '\n');
    return index >= 0 && index < int(kKeyArea.size()) ? kKeyArea[size_t(index)] : 0;
}

std::optional<Reference> ShowViewCore::ReferenceAt(size_t line, int column) const
{
    CS5Doc* program = GetProgramDocument();
    if (!program || line >= m_list.recordCount())
        return std::nullopt;
    const QvlRecord& r = m_list.record(line);
    if (!r.isUse() && !r.isSymbolComment())
        return std::nullopt;
    BlockKey key;
    key.type = r.blockType;
    key.number = r.blockNumber;
    SetFormattedKeyName(key);
    // The block may have been deleted since the list was made, in which case there is nothing to
    // open. The reference carries the program's own key, not the one put together here.
    const BlockKey* listed = program->FindKey(key);
    if (!listed)
        return std::nullopt;
    int slot = 0;
    // In the compact form the column picks one of the references, each 8 columns wide and counted
    // from column 46. With three references, column 55 gives (55 - 46) / 8 = 1, the second; from
    // column 65 on the last one is taken. Columns up to 47 and the normal form use slot 0. The
    // clamps keep the slot within the seven entries whatever refCount holds.
    if (m_list.isCompact() && column > 47) {
        const int count = std::clamp<int>(r.refCount, 1, QvlRecord::kMaxReferences);
        slot = column < 8 * count + 41 ? (column - 46) / 8 : count - 1;
        slot = std::clamp(slot, 0, count - 1);
    }
    Reference ref;
    ref.key = *listed;
    ref.network = r.network[size_t(slot)];
    ref.line = r.line[size_t(slot)];
    return ref;
}

int ShowViewCore::FindOperand(std::string_view text)
{
    std::string search(text.substr(0, std::min<size_t>(255, text.size())));
    if (!search.empty() && search[0] == '-' && GetProgramDocument()) {
        search.resize(25, ' ');
        search = symbolOperand(search, 10);
    }
    search = upperWithoutBlanks(cutTrailing(search, 2));
    // Nothing typed (or only blanks) looks for nothing and says nothing.
    const size_t n = std::min<size_t>(search.size(), 11);
    if (n == 0)
        return -1;
    // The search starts at the top each time and stops at the first operand that begins with the
    // text: "E1" matches "E1.0" as well as "E12.3". At most 11 characters are compared.
    for (size_t i = 0; i < m_list.recordCount(); ++i) {
        const QvlRecord& r = m_list.record(i);
        if (!r.isUse() && !r.isSymbolComment())
            continue;
        const std::string operand = upperWithoutBlanks(XrefList::operandOf(r, 11));
        if (operand.size() >= n && operand.compare(0, n, search, 0, n) == 0)
            return int(i);
    }
    if (m_host)
        m_host->message(show_text::kOperandNotFound, search);
    return -1;
}

std::string ShowViewCore::CopyText(size_t first, size_t last) const
{
    // The two ends may come in either order.
    if (first > last)
        std::swap(first, last);
    std::string out;
    if (first >= m_list.recordCount())
        return out;
    followProgram();
    // The test above ensures at least one record, so the subtraction can't wrap round.
    last = std::min(last, m_list.recordCount() - 1);
    out.reserve((last - first + 1) * (kLineLength + 3));
    for (size_t i = first; i <= last; ++i) {
        // The first copied line gets no predecessor, since the line above it is not part of the
        // copy.
        out += m_list.FormatLine(i, i == first ? nullptr : &m_list.record(i - 1));
        out += " \r\n";
    }
    return out;
}

void ShowViewCore::Resort(const XrefSettings& settings)
{
    if (m_host)
        m_host->showProgressText(platform::LoadResString(xref_text::kSorting));
    // Only the order is taken over. The other settings stay, above all the compact flag, which has
    // to match the form of the records already held.
    XrefSettings& own = m_list.settings();
    own.sortAreas = settings.sortAreas;
    own.sortBlockTypes = settings.sortBlockTypes;
    own.sortWidths = settings.sortWidths;
    own.sortOperand = settings.sortOperand;
    own.sortBit = settings.sortBit;
    m_list.Resort();
    if (m_host)
        m_host->endProgress();
}

// ---- function keys ----

bool ShowViewCore::PrintRows(PrintSurface& dc, size_t& position, size_t end, int firstRow, int rowCount) const
{
    // Prints one page from position on and moves position to the first line not yet printed; true
    // asks for another page. row also counts lines that no longer fit, which print then leaves
    // out.
    followProgram();
    end = std::min(end, m_list.recordCount());
    const int stop = firstRow + rowCount;
    int row = firstRow;
    // A line of the list without its last character.
    auto print = [&](std::string_view text) {
        if (row < stop)
            PrintListRow(dc, row, text.substr(0, std::min<size_t>(text.size(), kLineLength - 1)));
        ++row;
    };
    const size_t pageStart = position;
    while (row < stop && position < end) {
        const QvlRecord& record = m_list.record(position);
        // The end line is not printed and finishes the job, even if end lies further on.
        if (record.isEnd()) {
            position = end;
            break;
        }
        // With 60 rows from row 0, a header reached at row 57 moves to the next page; at row 56
        // the blank row, title and header take 56 to 58 and the first use gets row 59. The test
        // against pageStart ensures progress: on a page too short for this, the header would
        // otherwise be put off for ever.
        if (record.isHeader()) {
            // The blank row, the title and the header need a line of the
            // area below them; an empty page takes them as they fit.
            if (row >= stop - 3 && position != pageStart)
                return true;
            // A header's own kind is 0 and names no area, so the title comes from the record after
            // it.
            const size_t next = position + 1;
            const uint32_t title = next < m_list.recordCount() ? AreaTitleOf(m_list.record(next).area()) : 0;
            ++row;
            print(title ? platform::LoadResString(title) : std::string());
        }
        // The first line of a page is formatted without a predecessor, because that one stands on
        // the page before.
        print(m_list.FormatLine(position, position == pageStart ? nullptr : &m_list.record(position - 1)));
        ++position;
    }
    // A page that ends just before the end line is the last one.
    if (position < end && m_list.record(position).isEnd())
        position = end;
    return position < end;
}

} // namespace tarlon::lists
