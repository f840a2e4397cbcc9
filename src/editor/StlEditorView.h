#pragma once

// The statement-list editor window of a block, and the symbol-table editor
// window: a framework view over a TxtDoc whose rules are StlEditor's; the
// window paints the grid (LineGridWidget), hands the clipboard over as plain
// text and offers the editor's commands with their enable rules.

#include "editor/LineGridWidget.h"
#include "editor/core/StlEditor.h"
#include "editor/core/TxtDoc.h"
#include "framework/View.h"

#include <memory>

namespace tarlon::editor {

class StlEditorView : public framework::View
{
    Q_OBJECT
public:
    explicit StlEditorView(framework::Document* document, QWidget* parent = nullptr);
    ~StlEditorView() override;

    StlEditor& editor() { return *m_editor; }
    LineGridWidget& grid() { return *m_grid; }
    TxtDoc& txtDoc() const;

    void OnInitialUpdate() override;
    void OnUpdate(framework::DocumentObserver* sender, int hint) override;
    QSize sizeHint() const override;

private:
    void addCommands();

    std::unique_ptr<StlEditor> m_editor;
    LineGridWidget* m_grid = nullptr;
};

// The view factory of the editor kinds.
framework::View* MakeStlEditorView(framework::Document* document);

} // namespace tarlon::editor
