#pragma once

// The window part of a document kind: how the windows of its documents are
// made. A template makes a document (DocKind), a child frame in the
// workspace's document area and the view of the kind in it; opening a path
// that a document of the kind already has open brings that document's
// window forward.
//
//   auto kind = std::make_unique<DocTemplate>(18, workspace,
//       [] { return std::make_unique<StlDocument>(); },
//       [](Document* d) { return new StlView(d); });
//   workspace.addTemplate(std::move(kind));
//
// Templates are owned by the workspace (framework/Workspace.h).

#include "framework/Document.h"

#include <functional>

namespace tarlon::framework {

class ChildFrame;
class View;
class Workspace;

class DocTemplate : public DocKind
{
public:
    using ViewFactory = std::function<View*(Document*)>;

    DocTemplate(uint32_t resourceId, Workspace& workspace, Factory documents, ViewFactory views);
    ~DocTemplate() override;

    Workspace& workspace() const { return m_workspace; }

    // A new child frame with a view of the document; null when no view
    // could be made. The frame is not shown yet.
    virtual ChildFrame* CreateNewFrame(Document* document);
    // Shows the frame (and activates it, when visible) after its view's
    // first update.
    virtual void InitialUpdateFrame(ChildFrame* frame, Document* document, bool visible = true);

    // A new untitled document (path empty) or the document of a path, in a
    // new window; an already open path activates its window. Null when the
    // document could not be made or read (reported by the document).
    virtual Document* OpenDocumentFile(const std::string& path, bool visible = true);

    // The frames of a document, in the order they were made.
    std::vector<ChildFrame*> framesOf(const Document* document) const;

private:
    Workspace& m_workspace;
    ViewFactory m_views;
};

} // namespace tarlon::framework
