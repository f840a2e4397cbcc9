#pragma once

// The graphic editor window of a block, in LAD or FBD: a framework view
// over the block's document whose rules are GfxEditor's. It paints the
// shown network in its canvas, measures the fonts for the zoom, offers the
// editor's commands and asks the zoom percent in its dialog.

#include "graphic/window/GfxModel.h"
#include "graphic/window/GfxCanvas.h"

#include "framework/FunctionKeys.h"
#include "framework/View.h"

#include <QDialog>

#include <memory>

class QLineEdit;
class QPrinter;

namespace tarlon::editor {
class TxtDoc;
}

namespace tarlon::lists {
class PrinterSurface;
}

namespace tarlon::graphic {

class GfxEditorView : public framework::View,
                      public framework::FunctionKeyView,
                      public GfxEditorHost,
                      public FontMeasure
{
    Q_OBJECT
public:
    // editorMode: 1 FBD, 2 LAD.
    GfxEditorView(framework::Document* document, int editorMode, QWidget* parent = nullptr);
    ~GfxEditorView() override;

    // Null when the box library of the mode could not be read, or after the
    // document went.
    GfxEditor* editor() const { return m_editor.get(); }
    GfxCanvas& canvas() const { return *m_canvas; }
    int editorMode() const { return m_editorMode; }

    void OnInitialUpdate() override;
    QSize sizeHint() const override;
    // The block printed on a printer (a PDF file in tests), the pages of a
    // range; false when nothing could be printed.
    bool PrintTo(QPrinter& printer, uint32_t fromPage, uint32_t toPage);
    // GfxEditorHost: the block printed into another window's print job.
    GfxPrintResult printInto(shell::RemotePrintJob& job) override;
    bool onCommand(int id) override;
    bool onUpdateCommand(int id, framework::CommandState& state) override;

    // FunctionKeyView: the graphic tool bar, and the element palette of
    // the mode.
    int toolBarMode() const override { return 2; }
    int functionKeyLevel(int currentLevel) const override;
    void onFunctionKeyAction(int level, int key) override;
    int paletteMode() const override { return m_editorMode; }

    // GfxEditorHost
    const FontMeasure& fontMeasure() const override { return *this; }
    void clientSize(int& width, int& height) const override;
    void refreshView(bool toTop) override;
    RectL windowRect() const override;
    void placeWindow(const RectL& rect) override;
    void closeWindow() override;
    bool askZoomPercent(double& percent) override;
    void postCommand(int id) override;
    void showArea(int x, int y, int width, int height) override;
    bool askBox(BoxDialogForm& form) override;
    bool askBlockCall(BlockCallForm& form) override;
    std::optional<std::string> askBlock(const std::vector<std::string>& rows) override;
    bool askYesNo(const std::string& text) override;
    void symbolStored(CS5Doc& document, const symbols::SymbolEntry& entry, bool added) override;
    void setClipboardText(const std::string& text) override;
    std::string clipboardText() const override;
    bool hasScrollBar(bool vertical) const override { return m_canvas->hasScrollBar(vertical); }
    void scroll(GfxScroll step) override { m_canvas->scrollStep(step); }
    bool pointerPosition(int& x, int& y) const override { return m_canvas->pointerPosition(x, y); }
    void movePointer(int x, int y) override { m_canvas->movePointer(x, y); }
    void showStatusText(const std::string& text) override;
    bool askNetworkTitle(std::string& title, int32_t& number, stl::TextLine& line) override;
    void postToUiThread(std::function<void()> call) override;
    void visibleOrigin(int& x, int& y) const override;
    bool askFont(shell::LogFont& font) override;
    void fontsChanged() override;
    bool askNetwork(int& network, const std::vector<std::string>& networks) override;
    bool askColours(GfxColourEditor& colours, const std::function<void()>& changed) override;

    // FontMeasure
    int CharacterHeight(int fontHeight) const override;
    int TitleHeight() const override;

private:
    void runPrintDialog();
    // The block on a printer: on a surface that another window's job began,
    // or (null) on one of its own, begun and ended here.
    GfxPrintResult printOn(QPrinter& printer, lists::PrinterSurface* surface, GfxPrintJob& job);

    int m_editorMode;
    editor::TxtDoc* m_doc = nullptr;
    GfxCanvas* m_canvas = nullptr;
    std::unique_ptr<GfxEditor> m_editor;
};

// The zoom dialog (template 107): the percent, one decimal.
class GfxZoomDialog : public QDialog
{
    Q_OBJECT
public:
    GfxZoomDialog(double percent, QWidget* parent = nullptr);
    double percent() const { return m_percent; }
    void accept() override;

private:
    QLineEdit* m_edit;
    double m_percent;
};

framework::View* MakeFbdEditorView(framework::Document* document);
framework::View* MakeLadEditorView(framework::Document* document);

} // namespace tarlon::graphic
