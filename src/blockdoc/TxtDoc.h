#pragma once

// The document behind every block editor window (statement list, graphic
// view, symbol table): a block's statement lines with the key that names the
// block and its program document. It does not read or write block images:
// the program document turns a block into lines when an editor opens and
// compiles the lines back when it is saved. The document carries the lines
// between the two, keeps an index of them for the views, knows whether the
// block is code and has addresses, and keeps its lines' symbol display in
// step with the settings.
//
// The views that edit the document's lines commit their edit lines before
// a save or a compile when the document asks them (pending command 9009); a
// failed commit stops the save with the caret on the error.

#include "framework/Document.h"
#include "services/EditorKey.h"
#include "stl/CodeListing.h"
#include "stl/TextLine.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tarlon::symbols {
struct SymbolEntry;
}

namespace tarlon::editor {

// Messages of the editor document.
namespace msg {
inline constexpr int32_t kStatusRunsClose = 5066; // the block status runs: the window stays
inline constexpr int32_t kSaveChanges = 5547;
} // namespace msg

class TxtDoc : public framework::Document
{
public:
    TxtDoc();
    ~TxtDoc() override;

    const shell::EditorKey& GetEditorKey() const { return m_key; }
    void SetEditorKey(const shell::EditorKey& key) { m_key = key; }

    // The plain text lines of an editor opened with texts only.
    const std::vector<std::string>& lines() const { return m_texts; }
    void SetLineList(std::vector<std::string> lines);

    // The statement lines; null until set. The document owns them.
    stl::LineList* GetLineList() const { return m_lines.get(); }
    void SetTextLines(stl::LineListPtr lines);
    // Hands the lines over (the list of a sort or an import replaces them).
    stl::LineListPtr TakeTextLines();
    int GetLineCount() const;
    // Null outside 0 .. count - 1.
    stl::TextLine* GetLineAt(int index) const;
    // The index of a line of the list, -1 when it is none of them.
    int IndexOf(const stl::TextLine* line) const;
    // The list position of an index; end() outside.
    stl::LinePos PositionAt(int index) const;
    // What a deletion of a network does: the lines [from, to) go and the
    // kept lines take their place. The only network of a block keeps its
    // header and the block end; the last one takes the network end in front
    // of it along; the block's interface stays (the declarations of an S7
    // block, the name and parameters of an S5 FB behind the first header),
    // and so does the library number of the block's first line: the first
    // network of an S5 block goes with the header of the second, which
    // comes back in front with them. False when the block has no such
    // network or nothing would go.
    bool NetworkDeletion(int network, int& from, int& to, std::vector<stl::TextLine>& kept) const;
    // After lines were inserted or removed: the index is built again.
    void LinesChanged();

    // The block is edited as statement-list code / its lines carry
    // addresses.
    bool IsCodeBlock() const;
    bool HasLineAddresses() const;
    bool IsSymbolTable() const;
    // The program document's block source (null for the application's own
    // symbol table).
    stl::BlockSource* source() const;

    // Re-formats the lines when a symbol display setting changed since the
    // last call, or with force; 1 when it did.
    int ApplyDisplaySettings(bool force = false);

    // Symbol lines of a symbol-table editor (line type 31).
    void UpdateSymbolLine(const symbols::SymbolEntry& entry);
    void AddSymbolLine(const symbols::SymbolEntry& entry);
    void RemoveSymbolLine(const char* operand);

    // The editors of the document commit their edit lines (pending command
    // 9009); false when a line's check failed (that editor shows where) or
    // the command could not be sent.
    bool CommitEditLine();

    // What a window on the document is told and asked, one entry per
    // window (several windows may show one document): whether its block
    // status runs (a close is then refused and the status stopped), and
    // that the document goes (a window may outlive it for a moment).
    struct ViewHooks {
        std::function<bool()> statusRunning;
        std::function<void()> stopStatus;
        std::function<void()> gone;
    };
    void setViewHooks(const void* view, ViewHooks hooks);
    void removeViewHooks(const void* view);

    // A save of its own (the symbol table into its symbol file) in place of
    // the program's save; and its "save as" (the table into a chosen file).
    void setSaveHooks(std::function<framework::SaveResult()> save, std::function<framework::SaveResult()> saveAs)
    {
        m_save = std::move(save);
        m_saveAs = std::move(saveAs);
    }

    framework::SaveResult DoFileSave() override;
    framework::SaveResult DoSaveAs() override;
    bool SaveModified() override;

private:
    void rebuildIndex() const;

    shell::EditorKey m_key;
    std::vector<std::string> m_texts;
    stl::LineListPtr m_lines;
    mutable std::vector<stl::TextLine*> m_index;
    mutable bool m_indexValid = false;
    bool m_appliedSymbolic = false;
    bool m_appliedComment = false;
    bool m_appliedAbsolute = false;
    std::vector<std::pair<const void*, ViewHooks>> m_viewHooks;
    std::function<framework::SaveResult()> m_save;
    std::function<framework::SaveResult()> m_saveAs;
};

} // namespace tarlon::editor
