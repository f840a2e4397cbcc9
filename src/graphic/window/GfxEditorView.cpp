#include "graphic/window/GfxEditorView.h"

#include "graphic/window/GfxBoxDialogs.h"


#include "blockdoc/TxtDoc.h"
#include "framework/MessageBoxes.h"
#include "framework/Texts.h"
#include "services/AppCore.h"
#include "settings/ProfileSettings.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QFontMetrics>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdlib>

namespace tarlon::graphic {

namespace {

constexpr uint32_t kZoomDialog = 107;
constexpr uint32_t kZoomField = 1127;
constexpr uint32_t kZoomNotPositive = 5594;

QFont fontOf(const shell::LogFont& logFont, int fallbackHeight)
{
    QFont font(QString::fromLatin1(logFont.faceName.data()));
    font.setPixelSize(logFont.height == 0 ? fallbackHeight : std::abs(logFont.height));
    if (logFont.weight >= 600)
        font.setBold(true);
    font.setItalic(logFont.italic != 0);
    return font;
}

} // namespace

GfxEditorView::GfxEditorView(framework::Document* document, int editorMode, QWidget* parent)
    : View(document, parent)
    , m_editorMode(editorMode)
{
    auto* doc = dynamic_cast<editor::TxtDoc*>(document);
    m_doc = doc;
    m_canvas = new GfxCanvas(this);
    m_canvas->setObjectName(QStringLiteral("canvas"));
    m_canvas->setFonts(fontOf(shell::theSettings.grxFont, 11), fontOf(shell::theSettings.grxNwFont, 13));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_canvas);
    setFocusProxy(m_canvas);

    const BoxLibrary* library = GfxBoxLibrary(editorMode);
    if (doc && library) {
        m_editor = std::make_unique<GfxEditor>(*doc, editorMode, *library, *this);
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
        doc->setViewHooks(this, std::move(hooks));
    }
    framework::addFunctionKeyCommands(commands(), *this);
    m_canvas->setResized([this] {
        if (m_editor && m_editor->layout().zoomMode == kZoomModeFit)
            m_editor->Refresh();
    });
}

GfxEditorView::~GfxEditorView()
{
    m_canvas->setEditor(nullptr);
    m_editor.reset();
    if (m_doc)
        m_doc->removeViewHooks(this);
}

void GfxEditorView::OnInitialUpdate()
{
    if (!m_editor) {
        // Without its box library the mode cannot show the block (the
        // message said why).
        QTimer::singleShot(0, this, [this] { closeWindow(); });
        return;
    }
    const bool modified = m_doc && m_doc->IsModified();
    m_editor->OnInitialUpdate();
    if (m_doc)
        m_doc->SetModifiedFlag(modified);
}

QSize GfxEditorView::sizeHint() const
{
    return QSize(640, 420);
}

bool GfxEditorView::onCommand(int id)
{
    if (m_editor && m_editor->commands().onCommand(id))
        return true;
    return View::onCommand(id);
}

bool GfxEditorView::onUpdateCommand(int id, framework::CommandState& state)
{
    if (m_editor && m_editor->commands().onUpdateCommand(id, state))
        return true;
    return View::onUpdateCommand(id, state);
}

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

bool GfxEditorView::askZoomPercent(double& percent)
{
    GfxZoomDialog dialog(percent, this);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    percent = dialog.percent();
    return true;
}

void GfxEditorView::postCommand(int id)
{
    QTimer::singleShot(0, this, [this, id] {
        if (m_editor)
            m_editor->RunPostedCommand(id);
    });
}

void GfxEditorView::showArea(int x, int y, int width, int height)
{
    m_canvas->showArea(QRect(x, y, width, height));
}

int GfxEditorView::functionKeyLevel(int currentLevel) const
{
    return m_editor ? m_editor->FunctionKeyLevel(currentLevel) : -1;
}

void GfxEditorView::onFunctionKeyAction(int level, int key)
{
    if (m_editor)
        m_editor->FunctionKeyAction(level, key);
}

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

void GfxZoomDialog::accept()
{
    bool ok = false;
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

bool GfxEditorView::askYesNo(const std::string& text)
{
    return framework::AskYesNoText(text) == 2;
}

void GfxEditorView::symbolStored(CS5Doc& document, const symbols::SymbolEntry& entry, bool added)
{
    if (shell::TarlonAppCore* app = shell::tarlonApp())
        app->SymbolEntryStored(document, entry, added);
}

framework::View* MakeFbdEditorView(framework::Document* document)
{
    return new GfxEditorView(document, 1);
}

framework::View* MakeLadEditorView(framework::Document* document)
{
    return new GfxEditorView(document, 2);
}

} // namespace tarlon::graphic
