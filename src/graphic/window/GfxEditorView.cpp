#include "graphic/window/GfxEditorView.h"


#include "blockdoc/TxtDoc.h"
#include "framework/MessageBoxes.h"
#include "framework/Texts.h"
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
constexpr uint32_t kCancelCaption = 21502;
// The texts of the operand dialogs stand in the packs under 1000 + their
// template (135 and 137 name dialogs of the statement-list editor there).
constexpr uint32_t kElementTexts = 1000;
constexpr uint32_t kOperandField = 1676;
constexpr uint32_t kContactChoice = 1816; // and 1817
constexpr uint32_t kCoilChoice = 1556; // to 1558

QFont fontOf(const shell::LogFont& logFont, int fallbackHeight)
{
    QFont font(QString::fromLatin1(logFont.faceName.data()));
    font.setPixelSize(logFont.height == 0 ? fallbackHeight : std::abs(logFont.height));
    if (logFont.weight >= 600)
        font.setBold(true);
    font.setItalic(logFont.italic != 0);
    return font;
}

// OK (control 1) and Cancel (2) of a dialog, connected to it.
QDialogButtonBox* okCancelButtons(QDialog& dialog)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    buttons->button(QDialogButtonBox::Cancel)->setText(framework::loadQString(kCancelCaption));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    return buttons;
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
    QDialogButtonBox* buttons = okCancelButtons(*this);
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

// ---- the operand dialog of a contact or a coil ----

GfxElementDialog::GfxElementDialog(const ElementDialog& data, QWidget* parent)
    : QDialog(parent)
    , m_data(data)
{
    const uint32_t id = kElementTexts + uint32_t(data.templateId);
    setObjectName(QStringLiteral("elementDialog%1").arg(data.templateId));
    setWindowTitle(framework::dialogText(id, 0));
    m_operand = new QLineEdit(QString::fromLatin1(data.operand), this);
    m_operand->setObjectName(QString::number(kOperandField));
    m_operand->setMaxLength(24);
    m_operand->selectAll();
    auto* form = new QFormLayout;
    form->addRow(framework::dialogText(id, kOperandField), m_operand);
    auto* choices = new QVBoxLayout;
    const uint32_t first = data.templateId == kContactDialog ? kContactChoice : kCoilChoice;
    const int count = data.templateId == kContactDialog ? 2 : 3;
    for (int i = 0; i < count; ++i) {
        auto* button = new QRadioButton(framework::dialogText(id, first + uint32_t(i)), this);
        button->setObjectName(QString::number(first + uint32_t(i)));
        button->setChecked(i == data.choice);
        m_choices.addButton(button, i);
        choices->addWidget(button);
    }
    QDialogButtonBox* buttons = okCancelButtons(*this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(choices);
    layout->addWidget(buttons);
}

void GfxElementDialog::accept()
{
    m_data.operand = m_operand->text().toLatin1().toStdString();
    m_data.choice = m_choices.checkedId();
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

bool GfxEditorView::askElement(ElementDialog& dialog)
{
    GfxElementDialog box(dialog, this);
    if (box.exec() != QDialog::Accepted)
        return false;
    dialog = box.data();
    return true;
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
