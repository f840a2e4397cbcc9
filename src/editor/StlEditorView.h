#pragma once

// The statement-list editor window of a block, and the symbol-table editor
// window: a framework view over a TxtDoc whose rules are StlEditor's; the
// window paints the grid (LineGridWidget), hands the clipboard over as plain
// text and offers the editor's commands with their enable rules.

#include "editor/EditorDialogs.h"
#include "linegrid/LineGridWidget.h"
#include "blockstatus/BlockStatus.h"
#include "editor/core/EditorCommands.h"
#include "editor/core/StlEditor.h"
#include "blockdoc/TxtDoc.h"
#include "framework/FunctionKeys.h"
#include "framework/View.h"

#include <QTimer>

class QPrinter;

#include <memory>

namespace tarlon::editor {

class StlEditorView : public framework::View, public framework::FunctionKeyView
{
    Q_OBJECT
public:
    explicit StlEditorView(framework::Document* document, QWidget* parent = nullptr);
    ~StlEditorView() override;

    StlEditor& editor() { return *m_editor; }
    EditorCommands& editorCommands() { return *m_commands; }
    LineGridWidget& grid() { return *m_grid; }
    TxtDoc& txtDoc() const;

    // The online block status of the block (commands 15200 and 15201).
    bool CanStartBlockStatus() const;
    void StartBlockStatus();
    void StopBlockStatus();
    bool blockStatusRunning() const { return m_status && m_status->running(); }
    // One pass of the status: what the timer runs; public for tests that
    // step it themselves.
    int PollBlockStatus();
    BlockStatusJob* statusJob() const { return m_status.get(); }

    // The function-key bar: the editor's levels and the actions of its
    // keys (action code = level x 8 + key).
    int functionKeyLevel(int currentLevel) const override;
    void onFunctionKeyAction(int level, int key) override;
    int toolBarMode() const override { return 4; }
    void RunFunctionKeyAction(int code);

    // The symbol table: a ".SEQ" file read into the table in place of its
    // records; a file that cannot be read leaves the table as it was.
    bool ImportSymbolFile(const std::string& path);

    // The place of the editor's window in the document area (the window
    // rectangle of the pending commands), and the window put there.
    RectL windowRect() const;
    // The block into the graphic editor of mode 1 (FBD) or 2 (LAD) at the
    // caret line's network (commands 15057 and 15080); this window closes.
    void SwitchToGraphic(uint8_t mode);
    void PlaceEditorWindow(const RectL& rect);
    // File Print (57607): the print dialog, then the block's listing with
    // its header and the project's footer. PrintTo prints on a printer the
    // caller set up (pages fromPage to toPage), as tests do.
    void OnFilePrint();
    bool PrintTo(QPrinter& printer, bool selectionOnly = false, uint32_t fromPage = 1, uint32_t toPage = 65535);

    void OnInitialUpdate() override;
    void OnUpdate(framework::DocumentObserver* sender, int hint) override;
    QSize sizeHint() const override;
    QString statusPaneText(int paneId) const override;
    // The font and colours of the text views: the font chooser and the
    // colour dialog (15159, 15055), stored in the settings and given to
    // every editor window.
    void ChooseTextFont();
    void ChooseTextColours();
    void ApplyTextAppearance();
    bool onCommand(int id) override { return !m_gone && View::onCommand(id); }
    bool onUpdateCommand(int id, framework::CommandState& state) override
    {
        return !m_gone && View::onUpdateCommand(id, state);
    }

private:
    QString printDocName() const;
    void addCommands();
    void addSymbolTableCommands();
    void addDialogCommands();
    void addHandOverCommands();

    void endBlockStatus();
    bool onEscapeWithBar();
    void closeWindow(std::function<void()> after = {});
    void copyColumns(int from, int to);

    TxtDoc* m_doc = nullptr;
    std::unique_ptr<StlEditor> m_editor;
    LineGridWidget* m_grid = nullptr;
    std::unique_ptr<WindowEditorDialogs> m_dialogs;
    std::unique_ptr<EditorCommands> m_commands;
    std::unique_ptr<BlockStatusJob> m_status;
    QTimer m_statusTimer;
    bool m_stopRequested = false;
    bool m_wasReadOnly = false;
    bool m_gone = false; // the document went before the window
};

// The view factory of the editor kinds.
framework::View* MakeStlEditorView(framework::Document* document);

} // namespace tarlon::editor
