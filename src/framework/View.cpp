/*
 * Connects a document to the windows that show it: a View observes the document, and a ChildFrame
 * holds the view as an MDI window. Views find their frame by walking up their parents, and frames
 * of the same document find each other through framesOf() of their template. closeEvent() is where
 * the order matters: it asks about saving, announces the closing, detaches the view and only then
 * closes the document or renews the other titles.
 */
#include "framework/View.h"

#include "framework/DocTemplate.h"
#include "framework/Texts.h"

#include <QCloseEvent>
#include <QMdiArea>

namespace tarlon::framework {

View::View(Document* document, QWidget* parent)
    : QWidget(parent)
    , m_document(document)
{
    if (m_document)
        m_document->addObserver(this);
}

ChildFrame* View::frame() const
{
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* f = qobject_cast<ChildFrame*>(w))
            return f;
    }
    return nullptr;
}

// Right and bottom lie one past the last pixel, unlike QRect::right(): left 10 and width 100 give
// 110. placeFrame() subtracts them again, so a rectangle read here restores the same size. Outside
// a frame the result is a default RectL.
RectL View::frameRect() const
{
    const ChildFrame* f = frame();
    if (!f)
        return {};
    const QRect g = f->geometry();
    return RectL { g.left(), g.top(), g.left() + g.width(), g.top() + g.height() };
}

void View::placeFrame(const RectL& rect)
{
    if (ChildFrame* f = frame())
        f->setGeometry(QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top));
}

View::~View()
{
    detachDocument();
}

void View::detachDocument()
{
    if (m_document)
        m_document->removeObserver(this);
    // Clearing the pointer makes a second call harmless, which happens when closeEvent() has
    // detached the view and the destructor runs later.
    m_document = nullptr;
}

void View::OnUpdate(DocumentObserver*, int)
{
    update();
}

void View::documentTitleChanged()
{
    // Every window of the document shows the new title, and its number.
    DocTemplate* kind = nullptr;
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* frame = qobject_cast<ChildFrame*>(w)) {
            kind = frame->docTemplate();
            break;
        }
    }
    if (!kind || !m_document)
        return;
    for (ChildFrame* frame : kind->framesOf(m_document))
        frame->updateTitle();
}

ChildFrame::ChildFrame(DocTemplate* kind, View* view)
    : m_kind(kind)
    , m_view(view)
{
    // Closing deletes the frame, and with it the view, which setWidget() makes its child.
    setAttribute(Qt::WA_DeleteOnClose);
    setWidget(view);
}

ChildFrame::~ChildFrame() = default;

Document* ChildFrame::document() const
{
    return m_view ? m_view->GetDocument() : nullptr;
}

void ChildFrame::markClosing()
{
    // The flag ensures that closing() is emitted only once.
    if (m_closing)
        return;
    m_closing = true;
    emit closing();
}

void ChildFrame::updateTitle()
{
    Document* doc = document();
    if (!doc)
        return;
    QString title = toQString(doc->GetTitle());
    const std::vector<ChildFrame*> frames = m_kind->framesOf(doc);
    // Numbers appear only when there are several windows; the second of three gets ":2". They
    // follow the order of framesOf().
    if (frames.size() > 1) {
        for (size_t i = 0; i < frames.size(); ++i) {
            if (frames[i] == this)
                title += QStringLiteral(":%1").arg(i + 1);
        }
    }
    // Qt shows its modified mark in place of "[*]", and setWindowModified() turns it on or off.
    setWindowTitle(title + QStringLiteral("[*]"));
    setWindowModified(doc->IsModified());
}

void ChildFrame::ActivateFrame()
{
    // A minimized window is restored first, since activating it alone would leave it minimized.
    if (isMinimized())
        showNormal();
    if (QMdiArea* area = mdiArea())
        area->setActiveSubWindow(this);
    else
        setFocus();
}

void ChildFrame::closeEvent(QCloseEvent* event)
{
    Document* doc = document();
    if (!doc) {
        event->accept();
        markClosing();
        return;
    }
    // Only the last window asks about saving; while others remain, the document stays open and
    // nothing can be lost. The result is kept because it also decides the steps after detaching.
    const bool last = m_kind->framesOf(doc).size() <= 1;
    if (last && !doc->SaveModified()) {
        // Not saved and not to be discarded: the window stays.
        event->ignore();
        return;
    }
    event->accept();
    // Out of the command chain before the document goes.
    markClosing();
    m_view->detachDocument();
    // The document may have moved to another kind since this window was
    // made (an editor shown in another representation).
    if (last) {
        // The local doc pointer is still needed here, as the view has already let go of the
        // document.
        if (auto* kind = dynamic_cast<DocTemplate*>(doc->GetDocKind()))
            kind->CloseDocument(doc);
    } else {
        for (ChildFrame* other : m_kind->framesOf(doc))
            other->updateTitle();
    }
}

} // namespace tarlon::framework
