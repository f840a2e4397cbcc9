/*
 * Keeps a block's statement lines together with their key, and mediates between the windows that
 * show them and the program that saves them. The lines live in a list; a vector of pointers into
 * it gives access by index and is rebuilt on demand once marked stale, so whoever inserts or
 * removes lines has to mark it before the views ask again. Saving first has the editors commit
 * their open edit lines, then runs an installed hook or the application's own save. Each window
 * registers callbacks under its address, through which it is asked about a running status and told
 * when the document goes.
 */
#include "blockdoc/TxtDoc.h"

#include "document/CS5Doc.h"
#include "services/AppCore.h"
#include "services/ControlBinding.h"
#include "services/PendingCommand.h"
#include "stl/Engine.h"
#include "stl/Formatter.h"
#include "stl/InstrTable.h"
#include "stl/LineTypes.h"
#include "stl/S7Blocks.h"
#include "stl/SymbolTableLines.h"
#include "symbols/SymbolEntry.h"

#include <algorithm>
#include <cstring>

namespace tarlon::editor {

TxtDoc::TxtDoc()
{
    // Starting from the current settings keeps the first unforced ApplyDisplaySettings from seeing
    // a change where there was none.
    const stl::EngineSettings& s = stl::engine().settings;
    m_appliedSymbolic = s.symbolicDisplay;
    m_appliedComment = s.symbolComment;
    m_appliedAbsolute = s.symbolAbsOperand;
}

TxtDoc::~TxtDoc()
{
    // Each window hears it once; none may call back into the list.
    std::vector<std::pair<const void*, ViewHooks>> hooks = std::move(m_viewHooks);
    // A moved-from vector has no guaranteed contents. Once it is cleared, a window that calls
    // removeViewHooks from its gone hook finds nothing, and the loop below runs undisturbed over
    // the local list.
    m_viewHooks.clear();
    for (auto& [view, hook] : hooks)
        if (hook.gone)
            hook.gone();
}

void TxtDoc::setViewHooks(const void* view, ViewHooks hooks)
{
    // The view's address is the key: a second call for the same view replaces its hooks instead of
    // adding an entry.
    for (auto& [owner, hook] : m_viewHooks)
        if (owner == view) {
            hook = std::move(hooks);
            return;
        }
    m_viewHooks.emplace_back(view, std::move(hooks));
}

void TxtDoc::removeViewHooks(const void* view)
{
    std::erase_if(m_viewHooks, [view](const auto& entry) { return entry.first == view; });
}

void TxtDoc::SetLineList(std::vector<std::string> lines)
{
    m_texts = std::move(lines);
    UpdateAllViews(nullptr);
}

void TxtDoc::SetTextLines(stl::LineListPtr lines)
{
    m_lines = std::move(lines);
    // The index still points into the old list, so it is marked stale before the views hear of the
    // change and ask for lines.
    m_indexValid = false;
    UpdateAllViews(nullptr);
}

stl::LineListPtr TxtDoc::TakeTextLines()
{
    // The index must not outlive the list it points into. The views are not told here; they hear
    // of the next list through SetTextLines.
    m_indexValid = false;
    m_index.clear();
    return std::move(m_lines);
}

void TxtDoc::rebuildIndex() const
{
    m_index.clear();
    if (m_lines) {
        m_index.reserve(m_lines->size());
        for (stl::TextLine& line : *m_lines)
            m_index.push_back(&line);
    }
    m_indexValid = true;
}

void TxtDoc::LinesChanged()
{
    // Required after each insertion or removal made directly on the list: until then GetLineAt may
    // return a pointer to an erased line or miss a new one.
    m_indexValid = false;
}

int TxtDoc::GetLineCount() const
{
    return m_lines ? int(m_lines->size()) : 0;
}

stl::TextLine* TxtDoc::GetLineAt(int index) const
{
    if (!m_indexValid)
        rebuildIndex();
    if (index < 0 || size_t(index) >= m_index.size())
        return nullptr;
    return m_index[size_t(index)];
}

int TxtDoc::IndexOf(const stl::TextLine* line) const
{
    if (!m_indexValid)
        rebuildIndex();
    // Compares addresses, not contents, so a copy of a line gives -1. The search is linear.
    const auto it = std::find(m_index.begin(), m_index.end(), line);
    return it == m_index.end() ? -1 : int(it - m_index.begin());
}

stl::LinePos TxtDoc::PositionAt(int index) const
{
    stl::TextLine* line = GetLineAt(index);
    // Without a list there is no end() to return; the default position belongs to no list and must
    // not be compared with a position of one.
    if (!line || !m_lines)
        return m_lines ? m_lines->end() : stl::LinePos {};
    return stl::FindLine(*m_lines, line);
}

bool TxtDoc::IsCodeBlock() const
{
    // The same type number can mean code in one key mode and not in the other, so the mode is
    // tested first; modes other than 0 and 1 have no code blocks.
    const int type = m_key.block.type;
    if (m_key.mode == 0)
        return type == 2 || type == 4 || type == 5 || type == 8 || type == 16;
    if (m_key.mode == 1)
        return type == 8 || type == 16 || type == 244 || type == 250 || type == 253;
    return false;
}

bool TxtDoc::HasLineAddresses() const
{
    // Covers each type IsCodeBlock accepts, and in addition 1 and 12 in mode 0, and 1 and 247 in
    // mode 1. A type added there usually belongs here too.
    const int type = m_key.block.type;
    if (m_key.mode == 0)
        return type == 1 || type == 2 || type == 4 || type == 5 || type == 8 || type == 12 || type == 16;
    if (m_key.mode == 1)
        return type == 1 || type == 8 || type == 16 || type == 244 || type == 247 || type == 250 || type == 253;
    return false;
}

bool TxtDoc::IsSymbolTable() const
{
    return IsSymbolTableKey(m_key.block);
}

stl::BlockSource* TxtDoc::source() const
{
    return m_key.document;
}

int TxtDoc::ApplyDisplaySettings(bool force)
{
    const stl::EngineSettings& s = stl::engine().settings;
    const bool changed = s.symbolicDisplay != m_appliedSymbolic || s.symbolComment != m_appliedComment
        || s.symbolAbsOperand != m_appliedAbsolute;
    // The settings count as applied even when there are no lines to format; lines set later are
    // reformatted only by force or after a further change.
    m_appliedSymbolic = s.symbolicDisplay;
    m_appliedComment = s.symbolComment;
    m_appliedAbsolute = s.symbolAbsOperand;
    if (!(changed || force) || !m_lines || IsSymbolTable())
        return 0;
    stl::RefreshLineList(m_lines.get(), source());
    return 1;
}

namespace {

bool operandEquals(const stl::TextLine& line, const char* operand)
{
    // Compares the full fixed width, padding included, so operand must point to at least
    // kOperandWidth bytes padded like the line's text.
    return line.lineType == stl::LtSymbol
        && std::memcmp(line.text + stl::kSymbolOperandCol, operand, symbols::kOperandWidth) == 0;
}

void fillSymbolLine(stl::TextLine& line, const symbols::SymbolEntry& entry)
{
    line.lineType = stl::LtSymbol;
    // The entry's fields are passed with their fixed widths and so need no terminating zero.
    stl::PutTextN(line, stl::kSymbolOperandCol, std::string_view(entry.operand, symbols::kOperandWidth), 11);
    stl::PutTextN(line, stl::kSymbolNameCol, std::string_view(entry.symbol, symbols::kSymbolWidth), 24);
    stl::PutTextN(line, stl::kSymbolCommentCol, std::string_view(entry.comment, symbols::kCommentWidth), 80);
}

} // namespace

namespace {

// A line of a block's interface: the declaration part of an S7 block, the
// name and parameter lines of an S5 FB.
bool isInterfaceLine(const stl::TextLine& line)
{
    return stl::IsDeclarationPartLine(line) || line.lineType == stl::LtFbName || stl::IsFbParamDeclLineType(line.lineType);
}

} // namespace

bool TxtDoc::NetworkDeletion(int network, int& from, int& to, std::vector<stl::TextLine>& kept) const
{
    kept.clear();
    const int count = GetLineCount();
    int first = -1;
    for (int i = 0; i < count; ++i) {
        // Interface lines can carry the network's number as well; skipping them puts first on the
        // network's header or its first statement.
        if (GetLineAt(i)->network == network && !isInterfaceLine(*GetLineAt(i))) {
            first = i;
            break;
        }
    }
    if (first < 0)
        return false;
    const stl::TextLine& last = *GetLineAt(count - 1);
    auto isEnd = [](const stl::TextLine& l) { return (l.stmtFlags & stl::StmtBlockEnd) != 0; };
    from = first;
    // The block's only network. With a header at 0, interface lines at 1 and 2, statements at 3 to
    // 5 and the block end at 6, this gives from 3 and to 6; with no statements from equals to and
    // the result is false.
    if (network == 1 && last.network == 1) {
        if (stl::IsNetworkLineType(GetLineAt(from)->lineType))
            ++from;
        while (from < count && isInterfaceLine(*GetLineAt(from)))
            ++from;
        to = from;
        while (to < count && !isEnd(*GetLineAt(to)) && !stl::IsNetworkLineType(GetLineAt(to)->lineType))
            ++to;
        return to > from;
    }
    // Deleting the last network also takes the line before it. With its header at 5 and the block
    // end at 8, the range is [4, 8).
    if (last.network == network && from > 0)
        --from;
    to = from;
    while (to < count) {
        const stl::TextLine& l = *GetLineAt(to);
        // The network's own header lies inside the range, so only a header with a higher number
        // stops the loop.
        if (isEnd(l) || (stl::IsNetworkLineType(l.lineType) && l.network > network))
            break;
        ++to;
    }
    // Past this point only a first network followed by another header is left; in the other cases
    // the range alone describes the deletion.
    if (network != 1 || to >= count || !stl::IsNetworkLineType(GetLineAt(to)->lineType))
        return to > from;
    for (int i = from; i < to; ++i)
        if (isInterfaceLine(*GetLineAt(i)))
            kept.push_back(*GetLineAt(i));
    // With from at 0 the work goes on even when nothing was kept, because the block's first line
    // carries the library number that must be saved.
    if (from > 0 && kept.empty())
        return to > from;
    // The second network's header goes along and comes back in front.
    stl::TextLine header = *GetLineAt(to++);
    // Example: header at 0, FB name at 1, statements at 2 to 4, second header at 5. The range
    // becomes [0, 6) and kept holds the second header and the name, so the block shrinks by four
    // lines.
    if (from == 0) {
        header.libFlags = GetLineAt(0)->libFlags;
        std::memcpy(header.libNumber, GetLineAt(0)->libNumber, sizeof header.libNumber);
    }
    kept.insert(kept.begin(), header);
    return true;
}

void TxtDoc::UpdateSymbolLine(const symbols::SymbolEntry& entry)
{
    if (!m_lines)
        return;
    // Only the first line with this operand is rewritten. No line is added or removed, so the
    // index stays valid; without a match nothing is marked modified.
    for (stl::TextLine& line : *m_lines) {
        if (operandEquals(line, entry.operand)) {
            fillSymbolLine(line, entry);
            SetModifiedFlag(true);
            UpdateAllViews(nullptr, 1);
            return;
        }
    }
}

void TxtDoc::AddSymbolLine(const symbols::SymbolEntry& entry)
{
    if (!m_lines)
        return;
    stl::TextLine* line = stl::AddNewLineTail(*m_lines);
    if (!line)
        return;
    fillSymbolLine(*line, entry);
    // The index goes stale before the views are notified, since they may read lines by index while
    // updating.
    LinesChanged();
    SetModifiedFlag(true);
    UpdateAllViews(nullptr, 1);
}

void TxtDoc::RemoveSymbolLine(const char* operand)
{
    if (!m_lines)
        return;
    for (auto it = m_lines->begin(); it != m_lines->end(); ++it) {
        if (operandEquals(*it, operand)) {
            // Erasing invalidates the iterator, so the function has to leave the loop here.
            m_lines->erase(it);
            LinesChanged();
            SetModifiedFlag(true);
            UpdateAllViews(nullptr, 1);
            return;
        }
    }
}

bool TxtDoc::CommitEditLine()
{
    uint16_t answer = 0;
    shell::PendingCommand record;
    // The record points to a local answer that is read right after the call, so the editors have
    // to answer before PostPendingCommand returns.
    record.editor = &m_key;
    record.result = &answer;
    if (!shell::PostPendingCommand(shell::pending_command::kCommit, record))
        return false;
    return answer != shell::pending_command::kStay;
}

framework::SaveResult TxtDoc::DoFileSave()
{
    if (!CommitEditLine())
        return framework::SaveResult::NotSaved;
    // An installed hook replaces the whole remaining save, including the reset of the modified
    // flag.
    if (m_save)
        return m_save();
    shell::TarlonAppCore* app = shell::tarlonApp();
    if (!app)
        return framework::SaveResult::NotSaved;
    // The project-control add-on hears of the save once, with the block
    // before and after it, not of each change the save makes.
    CS5Doc* program = m_key.document;
    const bool reported = program && program->addOnProject != 0;
    // Taken before the save, because afterwards the program holds the new block.
    const std::vector<uint8_t> before = reported ? shell::ControlBlockRecord(*program, m_key.block) : std::vector<uint8_t>();
    shell::SuspendConDatenEintrag(1);
    const int saved = app->SaveEditorBlock(m_key, 0);
    // Lifted before the result is tested, so that a failed save does not leave the reporting
    // suspended.
    shell::SuspendConDatenEintrag(0);
    if (!saved)
        return framework::SaveResult::NotSaved;
    if (reported)
        shell::ReportControlBlockSave(*program, m_key.block, before, shell::ControlBlockRecord(*program, m_key.block));
    SetModifiedFlag(false);
    return framework::SaveResult::Saved;
}

framework::SaveResult TxtDoc::DoSaveAs()
{
    if (!CommitEditLine())
        return framework::SaveResult::NotSaved;
    if (m_saveAs)
        return m_saveAs();
    shell::TarlonAppCore* app = shell::tarlonApp();
    if (!app || !app->SaveEditorBlockAs(m_key, 0, 15450))
        return framework::SaveResult::NotSaved;
    SetModifiedFlag(false);
    return framework::SaveResult::Saved;
}

bool TxtDoc::SaveModified()
{
    // The running block status of this document keeps the window open; it
    // is stopped, so that a second close succeeds.
    bool running = false;
    for (const auto& [view, hook] : m_viewHooks)
        running = running || (hook.statusRunning && hook.statusRunning());
    if (running) {
        if (shell::TarlonAppCore* app = shell::tarlonApp())
            app->ReportError(msg::kStatusRunsClose);
        // Works on a copy, because a window may set or remove its hooks while it stops, which
        // would invalidate a loop over the member. Each window with a stop hook is called, not
        // just the one found running.
        const std::vector<std::pair<const void*, ViewHooks>> hooks = m_viewHooks;
        for (const auto& [view, hook] : hooks)
            if (hook.stopStatus)
                hook.stopStatus();
        return false;
    }
    return framework::Document::SaveModified();
}

} // namespace tarlon::editor
