#pragma once

// The editor windows of blocks, one per EditorKey: the templates of the
// four view kinds (statement list 18, text 11, FBD 13, LAD 14), made when
// first needed and dropped again when their last editor closed; opening a
// block's lines in a new editor, finding the editor of a key again, and
// reopening an editor in the representation its key now asks for.
//
// The statement-list kind (and the text kind of symbol tables) open in the
// statement-list editor (editor::StlEditorView); the editors of later
// subsystems register their document and view for a kind (registerKind);
// until one does, a kind opens in the plain text editor (TextEditorView).
//
// The registry is also the program documents' way to their editors
// (directory::ProgramEditors): it opens a block chosen in the directory,
// compiles the editors' lines back into their blocks before a save, asks
// the changed editors before their program closes and closes them with it.
//
//   EditorKey key;
//   MakeEditorKey(doc, block, key);
//   if (EditorDocument* open = registry.FindEditorView(key))
//       registry.Activate(open);
//   else
//       registry.OpenBlockEditor(key, lines, MakeEditorTitle(doc, block));

#include "common/Geometry.h"
#include "blockdoc/TxtDoc.h"
#include "framework/DocTemplate.h"
#include "framework/View.h"
#include "services/EditorKey.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QPlainTextEdit;

namespace tarlon::shell {

// The document of an editor: the key of its block and the block's lines.
// Saving goes through the application's saving by source, so that a block
// of a program without a target asks for one; a save that did not happen
// keeps the editor open and modified.
class EditorDocument : public editor::TxtDoc
{
};

// The plain editor of a block's lines.
class TextEditorView : public framework::View
{
    Q_OBJECT
public:
    explicit TextEditorView(framework::Document* document);
    QPlainTextEdit* editor() const { return m_edit; }
    void OnInitialUpdate() override;

private:
    QPlainTextEdit* m_edit;
};

class SymbolWindows;

class EditorRegistry
{
public:
    using DocFactory = framework::DocKind::Factory;
    using ViewFactory = framework::DocTemplate::ViewFactory;

    explicit EditorRegistry(framework::Workspace& workspace);
    ~EditorRegistry();

    // The document and view of a kind; the document must be an
    // EditorDocument.
    void registerKind(int kind, DocFactory documents, ViewFactory views);

    // The symbol-table commands in the windows.
    SymbolWindows& symbols() { return *m_symbols; }

    // The template of a kind, made on first use; null for a kind that is
    // none of the four.
    framework::DocTemplate* GetEditorTemplate(int kind);
    // The template of a kind as it is now, without making one.
    framework::DocTemplate* templateOf(int kind) const;

    // A new editor window for a block's lines; null when none could be made.
    EditorDocument* OpenBlockEditor(const EditorKey& key, std::vector<std::string> lines, const std::string& caption);
    EditorDocument* OpenBlockEditor(const EditorKey& key, stl::LineListPtr lines, const std::string& caption);
    // The editors of a program document, in the registry's order.
    std::vector<EditorDocument*> editorsOf(const CS5Doc* document) const;
    // The open editor of an equal key; null when there is none.
    EditorDocument* FindEditorView(const EditorKey& key) const;
    // Every open editor, kind by kind in the registry's order.
    std::vector<EditorDocument*> editors() const;
    // Moves the editor into the kind its key asks for now and gives it a
    // window there (the old window stays for the caller to close).
    bool ReopenEditorView(EditorDocument* document);
    // The same, and the editor shows the network in the old window's place
    // (pending command 9004): how the statement list and the graphic
    // editors hand a block over. The old window stays for the caller.
    bool ReopenAtNetwork(EditorDocument* document, int network, const RectL& window);
    void Activate(EditorDocument* document);
    // The documentation file of a block opened, or brought forward, with
    // the caret on the mark of a network (made when missing); 1 when it
    // shows, 0 for a block without one or when it could not be opened.
    int OpenBlockDocumentation(const EditorKey& key, int network);

    // Drops the templates that hold no editor.
    void ReleaseEditorTemplates();

private:
    struct Entry
    {
        int kind;
        framework::DocTemplate* kind_template = nullptr;
    };
    class Programs;
    class FbCallEditors;
    class Changes;
    EditorDocument* openEditor(const EditorKey& key, const std::function<void(EditorDocument&)>& fill,
        const std::string& caption);
    framework::Workspace& m_workspace;
    std::vector<Entry> m_entries;
    std::map<int, std::pair<DocFactory, ViewFactory>> m_factories;
    std::unique_ptr<Programs> m_programs;
    std::unique_ptr<SymbolWindows> m_symbols;
    std::unique_ptr<Changes> m_changes;
};

} // namespace tarlon::shell
