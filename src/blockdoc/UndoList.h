#pragma once

// The undo and redo lists of all text editors of the program: each entry
// holds the lines a change replaced and the lines it wrote, the position of
// the first of them in the editor's line list, and the file and block the
// editor shows. Undo writes the old lines back and moves the entry to the
// redo list; redo writes the new lines and moves it back. At most 100
// entries are kept; a new change after an undo empties the redo list.
//
// Actions: 'A' a line changed (old and new line), 'E' lines inserted (the
// inserted lines, recorded after the insertion), 'L' lines deleted (the
// deleted lines, recorded before the deletion; a whole network is one
// entry), 'R' the whole list replaced (a sort, an import: the old and the
// new lists), 'X' a run of lines replaced by another (an edit whose
// consequences reached further lines: the run before and after). Every action records the lines themselves, so that undoing
// and redoing an entry never depends on lines outside it.

#include "services/EditorKey.h"
#include "stl/TextLine.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace tarlon::editor {

struct UndoEntry
{
    char kind = 'A'; // 'A' a block editor, 'S' a symbol table, '1'/'2' a graphic editor
    char action = 'A';
    int position = 0; // index of the first line in the list
    std::vector<stl::TextLine> oldLines;
    std::vector<stl::TextLine> newLines;
    std::string file; // the program's path, or the symbol file
    BlockKey block {};
    // Kinds '1' (FBD) and '2' (LAD): the network and the text form of its
    // grid (action 'G').
    unsigned network = 0;
    std::string snapshot;
};

// What undo and redo change: the line list of the editor and its
// re-numbering.
class UndoTarget
{
public:
    virtual ~UndoTarget() = default;
    virtual stl::LineList& undoLines() = 0;
    // After lines were inserted or removed.
    virtual void undoLinesChanged() = 0;
};

// What undo and redo of a graphic editor change: the grid of the network
// shown, as the text form of its cells.
class GraphicUndoTarget
{
public:
    virtual ~GraphicUndoTarget() = default;
    // The grid as it is now.
    virtual std::string graphicSnapshot() = 0;
    // The grid from a snapshot; false when the snapshot cannot be read.
    virtual bool restoreGraphicSnapshot(const std::string& snapshot) = 0;
};

class UndoList
{
public:
    static constexpr size_t kMaxEntries = 100;

    // The program's one pair of lists.
    static UndoList& instance();

    // Records a change of an editor; nothing while an undo or redo runs.
    void AddLineChange(const shell::EditorKey& key, char action, int position, std::vector<stl::TextLine> oldLines,
        std::vector<stl::TextLine> newLines);

    bool IsUndoEmpty() const { return m_undo.empty(); }
    bool IsRedoEmpty() const { return m_redo.empty(); }
    const UndoEntry* GetLastUndo() const { return m_undo.empty() ? nullptr : &m_undo.back(); }
    const UndoEntry* GetLastRedo() const { return m_redo.empty() ? nullptr : &m_redo.back(); }
    // Where the newest change of the undo list (the redo list with redo)
    // was made, for those who open its editor; none for an empty list.
    struct Place
    {
        char kind = 'A';
        std::string file;
        BlockKey block {};
    };
    std::optional<Place> NewestPlace(bool redo) const;
    size_t undoCount() const { return m_undo.size(); }
    size_t redoCount() const { return m_redo.size(); }
    void DiscardLastUndo();
    void Clear();

    // The undo list for the developer, from the oldest entry: the editor
    // kind and the action by name, the length ("Länge:"; a text entry's
    // new-line count in the high 16 bits, its old-line count in the low
    // ones; a grid's text length with its end zero) and the bytes of what
    // the entry holds (old lines, then new lines; the grid's text), sixteen
    // to a line.
    std::string DumpText() const;
    // The same on the program's diagnostic output (standard error).
    void DumpUndoList() const;

    // Whether an entry belongs to the editor of a key.
    static bool Belongs(const UndoEntry& entry, const shell::EditorKey& key);

    // Undoes / redoes the newest entry on the editor's lines; false when the
    // list is empty.
    bool UndoText(UndoTarget& target);
    bool RedoText(UndoTarget& target);

    bool running() const { return m_undoState != 0 || m_redoState != 0; }

    // Records a graphic editor's change before it is made: kind '1' in FBD
    // (editor mode 1), '2' in LAD, action 'G' with the grid of the network
    // as it was; nothing while an undo or redo runs.
    void AddGraphicChange(const shell::EditorKey& key, int editorMode, unsigned network, std::string snapshot);
    // Whether an entry is a graphic change of the block of a key.
    static bool BelongsGraphic(const UndoEntry& entry, const shell::EditorKey& key);
    // Undoes / redoes the newest entry on the grid: the grid and the
    // entry's snapshot exchange, so that the entry holds the state to go
    // back to; false when the list is empty or the snapshot unreadable.
    bool UndoGraphic(GraphicUndoTarget& target);
    bool RedoGraphic(GraphicUndoTarget& target);

private:
    bool moveGraphic(GraphicUndoTarget& target, bool undo);

    std::deque<UndoEntry> m_undo;
    std::deque<UndoEntry> m_redo;
    int m_undoState = 0;
    int m_redoState = 0;
};

} // namespace tarlon::editor
