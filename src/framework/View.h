#pragma once

// A view shows one document in a child window of the document area. It is
// told of the document's changes, handles the commands that belong to it
// (first in the chain while it is active) and leaves the rest to its
// document and the frames around it.
//
// ChildFrame is the child window of the document area that holds one view;
// its title follows the document's ("PROG.S5D", with ":2" for a second
// window on the same document), and closing the last window of a document
// asks to save its changes first and then closes the document.
//
// A window that has closed waits for its deletion in the event queue; from
// the moment its close is accepted it is no command target any more: the
// document area no longer counts it as active, so that no enable rule, pane
// text or key of its view is asked while its document is gone.

#include "common/Geometry.h"
#include "framework/Document.h"

#include <QMdiSubWindow>
#include <QWidget>

namespace tarlon::framework {

class DocTemplate;
class ChildFrame;

class View : public QWidget, public CommandTarget, public DocumentObserver
{
    Q_OBJECT
public:
    explicit View(Document* document, QWidget* parent = nullptr);
    ~View() override;

    Document* GetDocument() const { return m_document; }
    // Once, after the view and its frame are made and before they show.
    virtual void OnInitialUpdate() { }
    // The document changed; the default repaints.
    virtual void OnUpdate(DocumentObserver* sender, int hint);

    CommandTable& commands() { return m_commands; }
    bool onCommand(int id) override { return m_commands.onCommand(id); }
    bool onUpdateCommand(int id, CommandState& state) override { return m_commands.onUpdateCommand(id, state); }

    // The text the view gives a pane of the main window's status bar (by
    // the pane's indicator id); a null text leaves the pane to the frame.
    virtual QString statusPaneText(int paneId) const
    {
        (void)paneId;
        return {};
    }

    void documentUpdated(DocumentObserver* sender, int hint) override { OnUpdate(sender, hint); }
    void documentTitleChanged() override;

    // The document is going: the view no longer refers to it.
    void detachDocument();

    // The child window that holds the view; null while it has none.
    ChildFrame* frame() const;
    // The child window's place in the document area, and the window put
    // there (the window rectangle of the pending commands of the editors).
    RectL frameRect() const;
    void placeFrame(const RectL& rect);

private:
    Document* m_document;
    CommandTable m_commands;
};

class ChildFrame : public QMdiSubWindow
{
    Q_OBJECT
public:
    ChildFrame(DocTemplate* kind, View* view);
    ~ChildFrame() override;

    View* view() const { return m_view; }
    Document* document() const;
    DocTemplate* docTemplate() const { return m_kind; }
    // The close was accepted (or the window is being taken down): the
    // window waits to be deleted.
    bool isClosing() const { return m_closing; }
    // Marks the window as closing and tells the document area.
    void markClosing();

    // The title from the document: its title, ":n" when it has more than
    // one window, "*" while it is modified.
    void updateTitle();
    // Brings the window to the front of the document area.
    void ActivateFrame();

signals:
    void closing();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    DocTemplate* m_kind;
    View* m_view;
    bool m_closing = false;
};

} // namespace tarlon::framework
