/*
 * Records editor changes in one undo and one redo list shared by all editors, and replays them on
 * a target the caller supplies. Text entries carry whole lines and are applied at a list position;
 * graphic entries carry a snapshot that is exchanged with the current grid. An entry moves between
 * the lists as it is undone or redone, while a state flag keeps the replay from being recorded as
 * a new change. Undo and redo take the newest entry without comparing it with the target's key, so
 * the caller first has to establish that it belongs there.
 */
#include "blockdoc/UndoList.h"

#include "blocks/AppContext.h"
#include "blocks/BlockTypes.h"
#include "document/CS5Doc.h"
#include "stl/LineEdits.h"
#include "stl/Networks.h"

#include <cstdio>
#include <cstring>
#include <iostream>
#include <iterator>

namespace tarlon::editor {

namespace {

std::string fileOf(const shell::EditorKey& key, char kind)
{
    // Symbol tables are told apart by their symbol file, blocks by the program's path. Without a
    // document the path is empty, and such entries are distinguished by kind and block only.
    if (kind == 'S')
        return shell::GetSymbolFileName(key.document);
    return key.document ? key.document->GetPathName() : std::string();
}

// While a change is recorded, undone or redone, the status line says so
// with an empty bar (text 5065), unless a longer job shows its own.
class ChangeProgress
{
public:
    ChangeProgress()
        : m_shown(!appContext().IsShowingProgress())
    {
        if (m_shown)
            appContext().ShowProgress(kChangeText, 100, 0);
    }
    ~ChangeProgress()
    {
        // Ends only a bar this object opened itself; a bar of an enclosing job stays up.
        if (m_shown)
            appContext().EndProgress();
    }
    // A copy would end the same progress display twice.
    ChangeProgress(const ChangeProgress&) = delete;
    ChangeProgress& operator=(const ChangeProgress&) = delete;

private:
    static constexpr int32_t kChangeText = 5065;
    bool m_shown;
};

stl::LinePos positionAt(stl::LineList& list, int index)
{
    // A negative index, the list's size and anything beyond all give end(), so insertions there
    // append and erasures there do nothing.
    if (index < 0 || size_t(index) >= list.size())
        return list.end();
    return std::next(list.begin(), index);
}

// Writes lines over the lines from a position on; lines missing at the end
// are appended.
void overwrite(stl::LineList& list, int position, const std::vector<stl::TextLine>& lines)
{
    // Example: two lines written at position 3 of a four-line list replace the last line and
    // append the second.
    stl::LinePos at = positionAt(list, position);
    for (const stl::TextLine& line : lines) {
        if (at == list.end()) {
            list.push_back(line);
            at = list.end();
        } else {
            *at = line;
            ++at;
        }
    }
}

void insertAt(stl::LineList& list, int position, const std::vector<stl::TextLine>& lines)
{
    list.insert(positionAt(list, position), lines.begin(), lines.end());
}

void eraseAt(stl::LineList& list, int position, size_t count)
{
    stl::LinePos at = positionAt(list, position);
    // Stops at the end of the list when fewer than count lines are left.
    while (count-- > 0 && at != list.end())
        at = list.erase(at);
}

void replaceAll(stl::LineList& list, const std::vector<stl::TextLine>& lines)
{
    list.assign(lines.begin(), lines.end());
}

// One direction of an entry: from the lines `from` to the lines `to`.
void apply(UndoTarget& target, const UndoEntry& entry, bool undo)
{
    stl::LineList& list = target.undoLines();
    // before is what the list should hold now, after is what it holds when the step is done; undo
    // simply exchanges the two.
    const std::vector<stl::TextLine>& before = undo ? entry.newLines : entry.oldLines;
    const std::vector<stl::TextLine>& after = undo ? entry.oldLines : entry.newLines;
    switch (entry.action) {
    case 'A':
        // Writes over lines and removes none, so this action fits only changes that keep the
        // number of lines.
        overwrite(list, entry.position, after);
        break;
    case 'E':
        // The inserted lines go again, or come back.
        if (undo)
            eraseAt(list, entry.position, entry.oldLines.size());
        else
            insertAt(list, entry.position, entry.oldLines);
        break;
    case 'L':
        if (undo)
            insertAt(list, entry.position, entry.oldLines);
        else
            eraseAt(list, entry.position, entry.oldLines.size());
        break;
    case 'R':
        replaceAll(list, after);
        break;
    case 'X':
        // A run of lines replaced by another.
        eraseAt(list, entry.position, before.size());
        insertAt(list, entry.position, after);
        break;
    default:
        (void)before;
        break;
    }
    // The lines of a documentation block keep their own numbers (a
    // numbered line's address is its number, not a code offset).
    if (entry.kind != 'S' && !IsCommentBlockType(entry.block.type) && !list.empty()) {
        stl::NumberNetworks(nullptr, list);
        stl::RenumberLines(list, list.front());
    }
    // Comes last, so that the target sees the finished, renumbered list when it refreshes its
    // index.
    target.undoLinesChanged();
}

} // namespace

UndoList& UndoList::instance()
{
    static UndoList lists;
    return lists;
}

bool UndoList::Belongs(const UndoEntry& entry, const shell::EditorKey& key)
{
    // The kind is part of the match, so graphic entries never belong here, even for the same
    // block; BelongsGraphic tests those.
    const char kind = IsSymbolTableKey(key.block) ? 'S' : 'A';
    return entry.kind == kind && entry.file == fileOf(key, kind) && BlockKeyEquals(entry.block, key.block);
}

void UndoList::AddLineChange(const shell::EditorKey& key, char action, int position,
    std::vector<stl::TextLine> oldLines, std::vector<stl::TextLine> newLines)
{
    // Replaying an entry can make the editor report a change; recording it would put the undo
    // itself on the list.
    if (m_undoState == 1 || m_redoState == 1)
        return;
    const ChangeProgress shown;
    UndoEntry entry;
    entry.kind = IsSymbolTableKey(key.block) ? 'S' : 'A';
    entry.action = action;
    entry.position = position;
    entry.oldLines = std::move(oldLines);
    entry.newLines = std::move(newLines);
    entry.file = fileOf(key, entry.kind);
    entry.block = key.block;
    m_undo.push_back(std::move(entry));
    // With 100 entries kept, the 101st change drops the oldest, which can then no longer be
    // undone.
    if (m_undo.size() > kMaxEntries)
        m_undo.pop_front();
    // Redo entries hold positions in the list as it stood before this change, and would hit the
    // wrong lines afterwards.
    if (m_undoState != -2)
        m_redo.clear();
}

std::optional<UndoList::Place> UndoList::NewestPlace(bool redo) const
{
    const UndoEntry* entry = redo ? GetLastRedo() : GetLastUndo();
    if (!entry)
        return std::nullopt;
    // A copy, which stays valid when the entry itself is later moved or dropped.
    return Place { entry->kind, entry->file, entry->block };
}

void UndoList::DiscardLastUndo()
{
    // The entry does not go to the redo list: the change is forgotten, not undone.
    if (!m_undo.empty())
        m_undo.pop_back();
}

void UndoList::Clear()
{
    m_undo.clear();
    m_redo.clear();
}

bool UndoList::UndoText(UndoTarget& target)
{
    if (m_undo.empty())
        return false;
    const ChangeProgress shown;
    // Set before the lines change and reset only after the entry has moved, so AddLineChange
    // ignores whatever the target reports in between.
    m_undoState = 1;
    UndoEntry entry = std::move(m_undo.back());
    m_undo.pop_back();
    apply(target, entry, true);
    m_redo.push_back(std::move(entry));
    m_undoState = 0;
    return true;
}

bool UndoList::RedoText(UndoTarget& target)
{
    if (m_redo.empty())
        return false;
    const ChangeProgress shown;
    m_redoState = 1;
    UndoEntry entry = std::move(m_redo.back());
    m_redo.pop_back();
    apply(target, entry, false);
    // Pushed directly, since AddLineChange would refuse it while redo runs. No trimming is needed:
    // moving an entry leaves the total of both lists unchanged.
    m_undo.push_back(std::move(entry));
    m_redoState = 0;
    return true;
}

void UndoList::AddGraphicChange(const shell::EditorKey& key, int editorMode, unsigned network, std::string snapshot)
{
    if (m_undoState == 1 || m_redoState == 1)
        return;
    const ChangeProgress shown;
    UndoEntry entry;
    // Mode 1 gives '1'; any other mode counts as '2'.
    entry.kind = editorMode == 1 ? '1' : '2';
    entry.action = 'G';
    entry.network = network;
    entry.snapshot = std::move(snapshot);
    // Uses 'A' rather than the entry's own kind, which gives the program's path; BelongsGraphic
    // builds its comparison the same way.
    entry.file = fileOf(key, 'A');
    entry.block = key.block;
    m_undo.push_back(std::move(entry));
    if (m_undo.size() > kMaxEntries)
        m_undo.pop_front();
    m_redo.clear();
}

bool UndoList::BelongsGraphic(const UndoEntry& entry, const shell::EditorKey& key)
{
    // Both graphic kinds match whatever the editor's present mode, and the network is not
    // compared; the caller finds it in the entry.
    return (entry.kind == '1' || entry.kind == '2') && entry.file == fileOf(key, 'A')
        && BlockKeyEquals(entry.block, key.block);
}

bool UndoList::moveGraphic(GraphicUndoTarget& target, bool undo)
{
    std::deque<UndoEntry>& from = undo ? m_undo : m_redo;
    std::deque<UndoEntry>& to = undo ? m_redo : m_undo;
    // A text entry on top also ends the attempt, and both lists stay as they were.
    if (from.empty() || from.back().action != 'G')
        return false;
    const ChangeProgress shown;
    int& state = undo ? m_undoState : m_redoState;
    state = 1;
    UndoEntry& entry = from.back();
    // Taken before the restore, which overwrites the grid. If the grid shows B and the entry holds
    // A, undo shows A and leaves B in the entry for redo.
    std::string now = target.graphicSnapshot();
    const bool restored = target.restoreGraphicSnapshot(entry.snapshot);
    // Reset before the result is tested; otherwise a failed restore would block all further
    // recording.
    state = 0;
    // On failure the entry is still on its list with its snapshot unchanged, because it is only
    // referred to until here.
    if (!restored)
        return false;
    entry.snapshot = std::move(now);
    to.push_back(std::move(entry));
    // Removed last, because entry refers to this element until its contents have been moved over.
    from.pop_back();
    return true;
}

bool UndoList::UndoGraphic(GraphicUndoTarget& target)
{
    return moveGraphic(target, true);
}

bool UndoList::RedoGraphic(GraphicUndoTarget& target)
{
    return moveGraphic(target, false);
}

namespace {

const char* dumpKindName(char kind)
{
    switch (kind) {
    case '1': return "FUP-EDITOR    :";
    case '2': return "KOP-EDITOR    :";
    case 'A': return "AWL-EDITOR    :";
    case 'S': return "SYMBOLIK      :";
    case 'D': return "DATEIFUNKTION :";
    case 'E': return "EINSTELLUNGEN :";
    case 'F': return "SCHRIFTFUSS   :";
    case 'L': return "DATENLOGGER   :";
    case 'P': return "AGFUNKTION    :";
    case 'V': return "ST.VARIABLE   :";
    default: return "KEINE         :";
    }
}

// The actions without a name of their own (a grid, a replaced list or run)
// are shown by their letter.
std::string dumpActionName(char action)
{
    switch (action) {
    case ' ': return "KEINE\n";
    case 'A': return "ÄNDERN\n";
    case 'E': return "EINFÜGEN\n";
    case 'L': return "LÖSCHEN\n";
    default: return std::string(1, action) + "\n";
    }
}

} // namespace

std::string UndoList::DumpText() const
{
    if (m_undo.empty())
        return "UNDO-Liste ist Leer\n";
    std::string out;
    char buffer[32];
    for (const UndoEntry& entry : m_undo) {
        out += "--------------------\n";
        out += dumpKindName(entry.kind);
        out += dumpActionName(entry.action);
        std::string bytes;
        long count = 0;
        if (entry.action == 'G') {
            bytes = entry.snapshot;
            bytes.push_back('\0');
            count = long(bytes.size());
        } else {
            for (const auto* lines : { &entry.oldLines, &entry.newLines })
                for (const stl::TextLine& line : *lines)
                    bytes.append(reinterpret_cast<const char*>(&line), sizeof line);
            // Two new and three old lines give 2 * 65536 + 3 = 131075.
            count = long(entry.newLines.size()) * 65536 + long(entry.oldLines.size());
        }
        // An entry that holds no lines shows only its heading.
        if (count < 1)
            continue;
        std::snprintf(buffer, sizeof buffer, "Länge: %ld\n", count);
        out += buffer;
        for (size_t i = 0; i < bytes.size(); ++i) {
            if (i % 16 == 0)
                out += '\n';
            // Without the cast to unsigned char, a byte such as 0xFF could be sign-extended where
            // char is signed and print as FFFFFFFF.
            std::snprintf(buffer, sizeof buffer, "%02X ", unsigned(static_cast<unsigned char>(bytes[i])));
            out += buffer;
        }
    }
    return out;
}

void UndoList::DumpUndoList() const
{
    std::cerr << DumpText() << std::flush;
}

} // namespace tarlon::editor
