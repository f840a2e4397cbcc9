// The print job of an editor.

#include "editor/core/EditorPrinting.h"

#include "document/CS5Doc.h"
#include "editor/core/StlEditor.h"

#include <algorithm>

namespace tarlon::editor {

// Collects what the listing needs from the document and the editor. The prefix function keeps a
// reference to the editor, so the job must not outlive it.
lists::ListingJob MakeListingJob(StlEditor& editor, bool selectionOnly)
{
    TxtDoc& doc = editor.document();
    const shell::EditorKey& key = doc.GetEditorKey();
    lists::ListingJob job;
    job.settings = lists::PrintSettings::current();
    job.source.document = key.document;
    job.source.symbolTable = doc.IsSymbolTable();
    BlockKey block = key.block;
    // The program's own directory entry replaces the editor's key when there is one; otherwise the
    // editor's key stays.
    if (key.document && !job.source.symbolTable)
        if (const BlockKey* listed = key.document->FindKey(block))
            block = *listed;
    job.source.key = block;
    job.source.lines = doc.GetLineList();
    // Without a selection selectionOnly has no effect. A selection may run upwards, so the smaller
    // row becomes the first.
    if (editor.selectionExists()) {
        job.source.firstSelected = std::min(editor.selectionStart().line, editor.selectionEnd().line);
        job.source.lastSelected = std::max(editor.selectionStart().line, editor.selectionEnd().line);
        job.selectionOnly = selectionOnly;
    }
    job.heading = lists::HeadingOf(key.document, block, job.source.symbolTable);
    job.prefix = [&editor](const stl::TextLine& line) {
        const int width = editor.PrefixWidthOf(line);
        if (width == 0)
            return std::string();
        std::string prefix = editor.FormatLineAddress(line);
        // A four-digit address gets two blanks here to fill the six columns.
        prefix.resize(size_t(width), ' ');
        return prefix;
    };
    return job;
}

} // namespace tarlon::editor
