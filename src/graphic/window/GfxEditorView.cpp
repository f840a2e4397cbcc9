/*
 * Joins a GfxEditor to a Qt window: the editor holds the rules of the network and calls back into
 * the view for dialogs, clipboard, scrolling, font heights and frame placement. Commands are
 * offered to the view's own printing first, then to the editor, then to the base view. Both ways
 * of printing end in printOn, which draws on a surface of its own or on one that another window's
 * job has begun. The editor can be missing, either from the start or once the document is gone, so
 * code that can run then tests the pointer first.
 */
#include "graphic/window/GfxEditorView.h"

#include "graphic/window/GfxBoxDialogs.h"


#include "blockdoc/TxtDoc.h"
#include "framework/CommandIds.h"
#include "framework/FontDialog.h"
#include "framework/MessageBoxes.h"
#include "framework/NetworkDialog.h"
#include "printing/ListingPrinter.h"
#include "printing/PrinterSurface.h"
#include "printing/RemotePrinterJob.h"
#include "blocks/AppContext.h"
#include "framework/Texts.h"
#include "services/AppCore.h"
#include "services/NetworkTitleDialog.h"
#include "settings/ProfileSettings.h"

#include <QApplication>
#include <QClipboard>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QScrollBar>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QFontMetrics>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tarlon::graphic {

namespace {

// The dialog and field numbers select texts through framework::dialogText, the two message numbers
// go to ShowMessageId.
constexpr uint32_t kZoomDialog = 107;
constexpr uint32_t kZoomField = 1127;
constexpr uint32_t kZoomNotPositive = 5594;
constexpr uint32_t kCannotStartPrinting = 61702;

// Builds a font sized in pixels, which askFont relies on when it reads pixelSize() back. The sign
// of the height is dropped, so -13 and 13 both give 13 pixels, and a height of 0 takes the
// fallback.
QFont fontOf(const shell::LogFont& logFont, int fallbackHeight)
{
    QFont font(QString::fromLatin1(logFont.faceName.data()));
    font.setPixelSize(logFont.height == 0 ? fallbackHeight : std::abs(logFont.height));
    // The stored weight is a number but the font gets just bold or not: 700 is bold, 500 stays
    // normal.
    if (logFont.weight >= 600)
        font.setBold(true);
    font.setItalic(logFont.italic != 0);
    return font;
}

// The printer as the network printing sees it: the page printer's surface
// and the network drawn with its painter at the printer's resolution.
class PrinterDevice : public GfxPrintDevice
{
public:
    // On a surface of the printer that its owner began (a print job of
    // another window), or on one of its own.
    PrinterDevice(QPrinter& printer, lists::PrinterSurface* surface, const QFont& cellFont, const QFont& titleFont)
        : m_own(surface ? nullptr : std::make_unique<lists::PrinterSurface>(printer))
        , m_surface(surface ? *surface : *m_own)
        , m_cellFont(cellFont)
        , m_titleFont(titleFont)
        , m_printer(printer)
    {
        // The fonts at the printer's resolution.
        m_titleFont.setPixelSize(std::max(1, m_titleFont.pixelSize() * printer.resolution() / 96));
    }
    lists::PrinterSurface& printer() { return m_surface; }
    lists::PrintSurface& surface() override { return m_surface; }
    void drawNetwork(GfxNetwork& network, int x, int y, const RectL& clip, int fontHeight) override
    {
        // Without a page painter nothing can be drawn, and the call returns with no output.
        QPainter* painter = m_surface.pagePainter();
        if (!painter)
            return;
        painter->save();
        // The clip is set before the translation, so it is read in page coordinates, while the
        // network below draws from its own origin moved to x, y. The other order would shift the
        // clip as well.
        painter->setClipRect(QRect(clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top));
        painter->translate(x, y);
        QFont cell = m_cellFont;
        cell.setPixelSize(std::max(1, fontHeight));
        // The empty rectangle makes IsVisible accept each area, so cutting off at the page part is
        // left to the painter's clip.
        QtGfxPainter device(*painter, cell, m_titleFont, true, QRect());
        network.Draw(device);
        painter->restore();
    }
    // Measures with the printer as paint device, so the height fits what drawNetwork prints at the
    // same fontHeight. The view's own CharacterHeight is the counterpart for the screen.
    int CharacterHeight(int fontHeight) const override
    {
        QFont font = m_cellFont;
        font.setPixelSize(std::max(1, fontHeight));
        return QFontMetrics(font, &m_printer).height();
    }
    int TitleHeight() const override { return QFontMetrics(m_titleFont, &m_printer).height(); }

private:
    // Must stay declared before m_surface: members are initialised in the order of declaration,
    // and m_surface refers to *m_own when no surface was passed in.
    std::unique_ptr<lists::PrinterSurface> m_own;
    lists::PrinterSurface& m_surface;
    // Keeps the size it was given; drawing and measuring work on copies that take the fontHeight
    // of the call.
    QFont m_cellFont;
    // Scaled once in the constructor from 96 dots per inch: 13 pixels at 600 dpi become 13 * 600 /
    // 96 = 81.
    QFont m_titleFont;
    QPrinter& m_printer;
};

} // namespace

// The canvas is built before the editor, because the editor receives this view as its host and the
// host calls go on to the canvas.
GfxEditorView::GfxEditorView(framework::Document* document, int editorMode, QWidget* parent)
    : View(document, parent)
    , m_editorMode(editorMode)
{
    // The cast gives null for a document of another kind; the view then stays without an editor
    // and closes itself in OnInitialUpdate.
    auto* doc = dynamic_cast<editor::TxtDoc*>(document);
    m_doc = doc;
    m_canvas = new GfxCanvas(this);
    m_canvas->setObjectName(QStringLiteral("canvas"));
    m_canvas->setFonts(fontOf(shell::theSettings.grxFont, 11), fontOf(shell::theSettings.grxNwFont, 13));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_canvas);
    setFocusProxy(m_canvas);

    std::shared_ptr<const BoxLibrary> library = GfxBoxLibrary(editorMode);
    if (doc && library) {
        m_editor = std::make_unique<GfxEditor>(*doc, editorMode, std::move(library), *this);
        m_canvas->setEditor(m_editor.get());
        editor::TxtDoc::ViewHooks hooks;
        hooks.statusRunning = [] { return false; };
        hooks.stopStatus = [] {};
        // The window closes after its document: the editor and its copy of
        // the lines go with the document, nothing reaches them afterwards.
        hooks.gone = [this] {
            m_canvas->setEditor(nullptr);
            m_editor.reset();
            m_doc = nullptr;
        };
        // The view's address is the key of the hooks; the destructor removes them with the same
        // one.
        doc->setViewHooks(this, std::move(hooks));
    }
    framework::addFunctionKeyCommands(commands(), *this);
    // In the fit mode the zoom follows from the window's size, so a resize needs a new layout. The
    // lambda looks at m_editor on each call because the editor may have gone with the document.
    m_canvas->setResized([this] {
        if (m_editor && m_editor->layout().zoomMode == kZoomModeFit)
            m_editor->Refresh();
    });
}

GfxEditorView::~GfxEditorView()
{
    // The canvas holds a plain pointer to the editor, so it is cleared before the editor is
    // destroyed.
    m_canvas->setEditor(nullptr);
    m_editor.reset();
    // Null once the gone hook has run, which keeps this call away from a document that no longer
    // exists.
    if (m_doc)
        m_doc->removeViewHooks(this);
}

void GfxEditorView::OnInitialUpdate()
{
    // The close is queued for the event loop, so the frame does not close while this call is still
    // running in it.
    if (!m_editor) {
        // Without its box library the mode cannot show the block (the
        // message said why).
        QTimer::singleShot(0, this, [this] { closeWindow(); });
        return;
    }
    // The flag is saved around the editor's first update so that merely opening a block does not
    // mark it as changed, while a document that was already modified stays so.
    const bool modified = m_doc && m_doc->IsModified();
    m_editor->OnInitialUpdate();
    if (m_doc)
        m_doc->SetModifiedFlag(modified);
}

QSize GfxEditorView::sizeHint() const
{
    return QSize(640, 420);
}

// Needs an editor, which both callers check. The caller sets the page range and the callbacks in
// job; settings, font choice, screen resolution and zoom are filled in here before PrintBlock
// starts.
GfxPrintResult GfxEditorView::printOn(QPrinter& printer, lists::PrinterSurface* surface, GfxPrintJob& job)
{
    // "Schriftart verwenden": the networks in the print font.
    job.settings = lists::PrintSettings::current();
    job.printerFont = shell::theSettings.usePrinterFont != 0;
    QFont cellFont = m_canvas->cellFont();
    // The print font replaces just the family of the cell font; its size and the title font stay
    // those of the canvas.
    if (job.printerFont && !job.settings.printFont.face.empty())
        cellFont.setFamily(QString::fromStdString(job.settings.printFont.face));
    PrinterDevice device(printer, surface, cellFont, m_canvas->titleFont());
    // A surface passed in was begun by its owner, so begin() is called for an own surface alone.
    // It has to succeed before PrintBlock draws.
    if (!surface && !device.printer().begin()) {
        framework::ShowMessageId(kCannotStartPrinting);
        return GfxPrintResult::Failed;
    }
    // Without a primary screen the job keeps the resolution it came with.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        job.screenDpiX = int(screen->logicalDotsPerInchX());
        job.screenDpiY = int(screen->logicalDotsPerInchY());
    }
    // A setting below 1 leaves the job's own zoom in place. The fraction is cut off: 87.5 prints
    // at 87 percent.
    if (shell::theSettings.graphicPrintZoom >= 1.0f)
        job.zoomPercent = int(shell::theSettings.graphicPrintZoom);
    const GfxPrintResult result = m_editor->PrintBlock(device, job);
    // An own surface is closed here, with end() after a complete print and abort() for every other
    // result. A foreign surface stays open, since its owner may print more on it.
    if (!surface) {
        if (result == GfxPrintResult::Printed)
            device.printer().end();
        else
            device.printer().abort();
    }
    return result;
}

bool GfxEditorView::PrintTo(QPrinter& printer, uint32_t fromPage, uint32_t toPage)
{
    if (!m_editor)
        return false;
    // Name and colour mode have to be set before printOn begins the print job; the name is cut to
    // 31 characters.
    printer.setDocName(windowTitle().left(31));
    if (shell::theSettings.colorPrint == 0)
        printer.setColorMode(QPrinter::GrayScale);
    GfxPrintJob job;
    job.fromPage = fromPage;
    job.toPage = toPage;
    // The status window while the pages print; its Cancel stops the job
    // after the page in print.
    lists::CPrintStatusDlg status(this, printer.docName(), printer);
    status.show();
    // Both callbacks hold status by reference. That works because printOn returns before status
    // leaves its scope.
    job.page = [&status](uint32_t page) { status.setPage(page); };
    // Printing blocks the event loop, so waiting events are handled here first; otherwise a click
    // on Cancel would not have arrived when userAbort() is read.
    job.aborted = [&status] {
        QApplication::processEvents();
        return status.userAbort();
    };
    return printOn(printer, nullptr, job) == GfxPrintResult::Printed;
}

// Returns Failed for a job that is no RemotePrinterJob. Passing the job's surface tells printOn to
// leave beginning and ending to the other window.
GfxPrintResult GfxEditorView::printInto(shell::RemotePrintJob& remote)
{
    auto* printerJob = dynamic_cast<lists::RemotePrinterJob*>(&remote);
    if (!printerJob || !m_editor)
        return GfxPrintResult::Failed;
    // Every page of the block; Esc held stops the job after a page.
    GfxPrintJob job;
    job.aborted = [] { return appContext().TakeEscapePressed(); };
    return printOn(printerJob->printer(), &printerJob->surface(), job);
}

void GfxEditorView::runPrintDialog()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setMinMax(1, 65535);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The defaults match the dialog's limits and stand for the whole block.
    uint32_t from = 1;
    uint32_t to = 65535;
    if (printer.printRange() == QPrinter::PageRange) {
        // The end is raised to the start if it lies before it: a range of 5 to 3 prints page 5.
        from = uint32_t(std::max(1, printer.fromPage()));
        to = uint32_t(std::max(printer.fromPage(), printer.toPage()));
    }
    // The job chooses the pages itself; the printer prints all it gets.
    printer.setPrintRange(QPrinter::AllPages);
    printer.setFromTo(0, 0);
    PrintTo(printer, from, to);
}

bool GfxEditorView::onCommand(int id)
{
    // Without an editor the print command is not taken here and reaches the base view.
    if (id == framework::command::kFilePrint && m_editor) {
        runPrintDialog();
        return true;
    }
    if (m_editor && m_editor->commands().onCommand(id))
        return true;
    return View::onCommand(id);
}

bool GfxEditorView::onUpdateCommand(int id, framework::CommandState& state)
{
    if (id == framework::command::kFilePrint) {
        // Printing is greyed out without an editor and while the network's status display is
        // active.
        state.enabled = m_editor && !m_editor->network().IsStatusActive();
        return true;
    }
    if (m_editor && m_editor->commands().onUpdateCommand(id, state))
        return true;
    return View::onUpdateCommand(id, state);
}

// Takes the viewport, not the canvas, so the space of the scroll bars is not counted.
void GfxEditorView::clientSize(int& width, int& height) const
{
    const QSize size = m_canvas->viewport()->size();
    width = size.width();
    height = size.height();
}

void GfxEditorView::refreshView(bool toTop)
{
    m_canvas->layoutChanged(toTop);
}

RectL GfxEditorView::windowRect() const
{
    return frameRect();
}

void GfxEditorView::placeWindow(const RectL& rect)
{
    placeFrame(rect);
}

void GfxEditorView::closeWindow()
{
    if (framework::ChildFrame* f = frame())
        f->close();
}

// The percent is the dialog's start value and its result; a cancelled dialog leaves it unchanged.
bool GfxEditorView::askZoomPercent(double& percent)
{
    GfxZoomDialog dialog(percent, this);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    percent = dialog.percent();
    return true;
}

// The command runs on a later turn of the event loop. Naming this view as context drops it if the
// view is destroyed first, and m_editor is tested when it runs because the document may have gone
// meanwhile.
void GfxEditorView::postCommand(int id)
{
    QTimer::singleShot(0, this, [this, id] {
        if (m_editor)
            m_editor->RunPostedCommand(id);
    });
}

void GfxEditorView::postToUiThread(std::function<void()> call)
{
    // A queued call: it runs on this window's thread and goes with it.
    QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection);
}

// Read from the scroll bars on each call, so there is no stored origin to keep in step with the
// user's scrolling.
void GfxEditorView::visibleOrigin(int& x, int& y) const
{
    x = m_canvas->horizontalScrollBar()->value();
    y = m_canvas->verticalScrollBar()->value();
}

void GfxEditorView::showArea(int x, int y, int width, int height)
{
    m_canvas->showArea(QRect(x, y, width, height));
}

// Answers -1 when there is no editor to decide on a level.
int GfxEditorView::functionKeyLevel(int currentLevel) const
{
    return m_editor ? m_editor->FunctionKeyLevel(currentLevel) : -1;
}

void GfxEditorView::onFunctionKeyAction(int level, int key)
{
    if (m_editor)
        m_editor->FunctionKeyAction(level, key);
}

// Measures on the screen with the canvas's cell font. The lower limit of 1 is needed because Qt
// does not accept a pixel size of 0 or less.
int GfxEditorView::CharacterHeight(int fontHeight) const
{
    QFont font = m_canvas->cellFont();
    font.setPixelSize(std::max(1, fontHeight));
    return QFontMetrics(font).height();
}

int GfxEditorView::TitleHeight() const
{
    return QFontMetrics(m_canvas->titleFont()).height();
}

// ---- zoom dialog ----

GfxZoomDialog::GfxZoomDialog(double percent, QWidget* parent)
    : QDialog(parent)
    , m_percent(percent)
{
    setObjectName(QStringLiteral("zoomDialog"));
    setWindowTitle(framework::dialogText(kZoomDialog, 0));
    // Written with a point and one decimal, so 100 appears as 100.0; the selection lets typing
    // replace it.
    m_edit = new QLineEdit(QString::number(percent, 'f', 1), this);
    m_edit->setObjectName(QString::number(kZoomField));
    m_edit->selectAll();
    auto* form = new QFormLayout;
    form->addRow(framework::dialogText(kZoomDialog, kZoomField), m_edit);
    QDialogButtonBox* buttons = GfxOkCancelButtons(*this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

// Returning without QDialog::accept keeps the dialog open, so a rejected entry can be corrected.
// m_percent changes after the check has passed and holds the start value until then.
void GfxZoomDialog::accept()
{
    bool ok = false;
    // Comma and point both serve as decimal sign: "87,5" is read as 87.5. With both in one number,
    // as in "1.234,5", two points result and the conversion fails.
    const double value = m_edit->text().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (!ok || value <= 0.0) {
        framework::ShowMessageId(kZoomNotPositive);
        m_edit->setFocus();
        m_edit->selectAll();
        return;
    }
    m_percent = value;
    QDialog::accept();
}

void GfxEditorView::setClipboardText(const std::string& text)
{
    QGuiApplication::clipboard()->setText(QString::fromLatin1(text));
}

// Latin-1 gives one byte per character, the same coding setClipboardText reads; characters beyond
// it do not survive the way through here.
std::string GfxEditorView::clipboardText() const
{
    return QGuiApplication::clipboard()->text().toLatin1().toStdString();
}

bool GfxEditorView::askBox(BoxDialogForm& form)
{
    GfxBoxDialog dialog(form, this);
    return dialog.exec() == QDialog::Accepted;
}

bool GfxEditorView::askBlockCall(BlockCallForm& form)
{
    GfxBlockCallDialog dialog(form, this);
    return dialog.exec() == QDialog::Accepted;
}

// An empty optional means the dialog was cancelled, which keeps it apart from an accepted but
// empty text.
std::optional<std::string> GfxEditorView::askBlock(const std::vector<std::string>& rows)
{
    GfxSelectBlockDialog dialog(rows, this);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.text();
}

void GfxEditorView::showStatusText(const std::string& text)
{
    if (shell::TarlonAppCore* app = shell::tarlonApp())
        app->SetStatusText(text);
}

bool GfxEditorView::askNetworkTitle(std::string& title, int32_t& number, stl::TextLine& line)
{
    return shell::AskNetworkTitle(title, number, line);
}

bool GfxEditorView::askFont(shell::LogFont& font)
{
    // The dialog speaks of points, the settings of pixels on the screen.
    const double dpi = logicalDpiY() > 0 ? logicalDpiY() : 96.0;
    QFont shown = fontOf(font, 11);
    // At 96 dpi, 13 pixels are shown as 13 * 72 / 96 = 9.75 points.
    shown.setPointSizeF(shown.pixelSize() * 72.0 / dpi);
    const std::optional<QFont> chosen = framework::chooseFont(this, shown);
    if (!chosen)
        return false;
    // pixelSize() is -1 for a font set in points, so the size is then worked out from the points:
    // 10 points at 96 dpi give 13.33, rounded to 13.
    const int pixels = chosen->pixelSize() > 0 ? chosen->pixelSize() : int(std::lround(chosen->pointSizeF() * dpi / 72.0));
    font.setFace(framework::fromQString(chosen->family()));
    // Stored negative, which fontOf reads through abs(). At least 1 is stored, because 0 would
    // bring in the fallback height.
    font.height = -std::max(1, pixels);
    // Other weights are reduced to these two values, which lie on either side of the 600 that
    // fontOf tests.
    font.weight = chosen->bold() ? 700 : 400;
    font.italic = chosen->italic() ? 1 : 0;
    return true;
}

// Reads the fonts from the settings again with the constructor's fallback heights, so a new font
// must be stored there before this call.
void GfxEditorView::fontsChanged()
{
    m_canvas->setFonts(fontOf(shell::theSettings.grxFont, 11), fontOf(shell::theSettings.grxNwFont, 13));
}

bool GfxEditorView::askNetwork(int& network, const std::vector<std::string>& networks)
{
    framework::NetworkDialog dialog(network, networks, this);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    network = dialog.value();
    return true;
}

bool GfxEditorView::askColours(GfxColourEditor& colours, const std::function<void()>& changed)
{
    // The caller's change is applied before the repaint is asked for, so the canvas paints with
    // the new colours while the dialog is still open.
    GfxColoursDialog dialog(colours, [this, &changed] {
        changed();
        m_canvas->viewport()->update();
    }, this);
    return dialog.exec() == QDialog::Accepted;
}

bool GfxEditorView::askYesNo(const std::string& text)
{
    // An answer of 2 counts as yes, any other as no.
    return framework::AskYesNoText(text) == 2;
}

void GfxEditorView::symbolStored(CS5Doc& document, const symbols::SymbolEntry& entry, bool added)
{
    if (shell::TarlonAppCore* app = shell::tarlonApp())
        app->SymbolEntryStored(document, entry, added);
}

// The view is created without a parent widget, so the receiver has to take it over.
framework::View* MakeFbdEditorView(framework::Document* document)
{
    return new GfxEditorView(document, 1);
}

framework::View* MakeLadEditorView(framework::Document* document)
{
    return new GfxEditorView(document, 2);
}

} // namespace tarlon::graphic
