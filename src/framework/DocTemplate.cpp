/*
 * Builds the window side of a document: OpenDocumentFile makes the document, then its view and
 * frame, then loads or initialises the data, and only then runs the view's first update and shows
 * the window. The kind owns the document and the workspace area holds the frame, so a failure on
 * the way has to undo both.
 */
#include "framework/DocTemplate.h"

#include "framework/View.h"
#include "framework/Workspace.h"

#include <QMdiArea>

namespace tarlon::framework {

DocTemplate::DocTemplate(uint32_t resourceId, Workspace& workspace, Factory documents, ViewFactory views)
    : DocKind(resourceId, std::move(documents))
    , m_workspace(workspace)
    , m_views(std::move(views))
{
}

DocTemplate::~DocTemplate() = default;

ChildFrame* DocTemplate::CreateNewFrame(Document* document)
{
    // The view comes first, so that without one there is no frame to take back.
    View* view = m_views ? m_views(document) : nullptr;
    if (!view)
        return nullptr;
    auto* frame = new ChildFrame(this, view);
    m_workspace.area()->addSubWindow(frame);
    m_workspace.watchFrame(frame);
    return frame;
}

void DocTemplate::InitialUpdateFrame(ChildFrame* frame, Document* document, bool visible)
{
    if (!frame)
        return;
    frame->view()->OnInitialUpdate();
    for (ChildFrame* f : framesOf(document))
        f->updateTitle();
    if (visible) {
        frame->show();
        frame->ActivateFrame();
    }
    m_workspace.updateCommandStates();
}

std::vector<ChildFrame*> DocTemplate::framesOf(const Document* document) const
{
    std::vector<ChildFrame*> out;
    if (!document)
        return out;
    for (QMdiSubWindow* window : m_workspace.area()->subWindowList(QMdiArea::CreationOrder)) {
        auto* frame = qobject_cast<ChildFrame*>(window);
        if (frame && frame->document() == document)
            out.push_back(frame);
    }
    return out;
}

Document* DocTemplate::OpenDocumentFile(const std::string& path, bool visible)
{
    if (!path.empty()) {
        Document* open = nullptr;
        // Only AlreadyOpen matters here; a path with a foreign extension is still tried.
        if (MatchDocType(path, open) == MatchLevel::AlreadyOpen && open) {
            m_workspace.activateDocument(open);
            return open;
        }
    }
    Document* document = CreateNewDocument();
    if (!document)
        return nullptr;
    ChildFrame* frame = CreateNewFrame(document);
    if (!frame) {
        // The document has been in the kind's list since CreateNewDocument, so it must be closed
        // and not just dropped. If it was the only one, this also runs the kind's on-empty
        // callback.
        CloseDocument(document);
        return nullptr;
    }
    // The frame is deleted before the document, so the document still exists while its window is
    // torn down.
    auto giveUp = [&] {
        frame->markClosing();
        frame->view()->detachDocument();
        delete frame;
        CloseDocument(document);
        return nullptr;
    };
    if (path.empty()) {
        document->SetTitle(nextUntitledTitle());
        if (!document->OnNewDocument())
            return giveUp();
    } else {
        if (!document->OnOpenDocument(path))
            return giveUp();
        // The path is taken over only after a successful read.
        document->SetPathName(path);
    }
    InitialUpdateFrame(frame, document, visible);
    return document;
}

} // namespace tarlon::framework
