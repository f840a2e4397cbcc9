#pragma once

// Documents and their kinds, without windows.
//
// A document owns the data of one window's content (a program, an editor's
// block, a status table): its title, its path, whether it changed since it
// was saved, and the commands it handles itself. Views show a document and
// are told of its changes (DocumentObserver); several views of one document
// share its data and its modified flag.
//
// A document kind (DocKind) makes the documents of one class and keeps the
// list of those that are open; its resource id names its menu bar, its
// window title texts and its document strings in the resource packs. The
// window part of a kind (framework/DocTemplate.h) adds the frames and views.
//
// The questions a document asks before it is closed or saved go to a host
// (DocumentHost); the windows install one that asks the user, tests their
// own.

#include "framework/CommandTable.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarlon::framework {

class DocKind;
class Document;

// What a view of a document is told.
class DocumentObserver
{
public:
    virtual ~DocumentObserver() = default;
    // The document changed; hint says how (0: redraw everything).
    virtual void documentUpdated(DocumentObserver* sender, int hint) = 0;
    // Its title, path or modified flag changed.
    virtual void documentTitleChanged() { }
};

// How a save ended. A save that did not happen (cancelled or refused)
// never counts as done: the document stays modified and a close that waits
// for it does not go on.
enum class SaveResult { Saved, NotSaved };

class DocumentHost
{
public:
    virtual ~DocumentHost() = default;
    // The question before a changed document closes: 2 save, 1 discard,
    // 0 cancel the close.
    virtual int askSaveChanges(const Document& document) = 0;
    // A path for a document that has none yet (or for "save as"); nullopt
    // when the user cancelled.
    virtual std::optional<std::string> choosePathToSave(const Document& document) = 0;
    // A load or save that failed, with its reason.
    virtual void reportFileError(const Document& document, const std::string& path, bool saving,
        const std::string& reason) = 0;
};

// The host documents ask; none installed: changes are discarded quietly
// and no path is chosen.
DocumentHost* documentHost();
void setDocumentHost(DocumentHost* host);

class Document : public CommandTarget
{
public:
    Document();
    ~Document() override;
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    const std::string& GetTitle() const { return m_title; }
    virtual void SetTitle(std::string_view title);
    const std::string& GetPathName() const { return m_path; }
    // The path the document is stored under; the title becomes the path's
    // display form unless the kind keeps titles of its own.
    virtual void SetPathName(std::string_view path);
    bool IsModified() const { return m_modified; }
    void SetModifiedFlag(bool modified = true);

    // The kind the document belongs to; null while it belongs to none.
    DocKind* GetDocKind() const { return m_kind; }

    // A new, empty document; false when it cannot be made.
    virtual bool OnNewDocument();
    // Reads the document from a path; false (reported) when it cannot.
    virtual bool OnOpenDocument(const std::string& path);
    // Writes the document to a path; false (reported) when it cannot.
    virtual bool OnSaveDocument(const std::string& path);
    // The document's last view is closing.
    virtual void OnCloseDocument() { }

    // Saves under the document's path, asking for one when it has none.
    virtual SaveResult DoFileSave();
    // Asks for a path and saves there.
    virtual SaveResult DoSaveAs();
    // Before the document closes: true to go on. A changed document asks
    // the host whether to save it; a save that did not happen keeps it
    // open.
    virtual bool SaveModified();

    // Views.
    void addObserver(DocumentObserver* observer);
    void removeObserver(DocumentObserver* observer);
    const std::vector<DocumentObserver*>& observers() const { return m_observers; }
    void UpdateAllViews(DocumentObserver* sender, int hint = 0);

    // The document's own commands.
    CommandTable& commands() { return m_commands; }
    bool onCommand(int id) override { return m_commands.onCommand(id); }
    bool onUpdateCommand(int id, CommandState& state) override { return m_commands.onUpdateCommand(id, state); }

protected:
    void titleChanged();

private:
    friend class DocKind;

    std::string m_title;
    std::string m_path;
    bool m_modified = false;
    DocKind* m_kind = nullptr;
    std::vector<DocumentObserver*> m_observers;
    CommandTable m_commands;
};

// How well a kind fits a path it is asked to open.
enum class MatchLevel {
    None = 0,
    Foreign = 1, // could try, the file is of another kind
    Native = 4, // the file's extension is this kind's
    AlreadyOpen = 5, // a document of this kind has the path open
};

class DocKind
{
public:
    using Factory = std::function<std::unique_ptr<Document>()>;

    DocKind(uint32_t resourceId, Factory factory);
    virtual ~DocKind();
    DocKind(const DocKind&) = delete;
    DocKind& operator=(const DocKind&) = delete;

    uint32_t resourceId() const { return m_resourceId; }

    // Entry n of the kind's document string (string resourceId of the
    // current pack, entries separated by newlines): 0 the window title,
    // 1 the base name of new documents, 2 the name in the "new" choice,
    // 3 the file-dialog filter, 4 the extension (".S5D"), 5 the file-type
    // identifier, 6 the file-type name.
    enum DocStringIndex { WindowTitle, DocName, FileNewName, FilterName, FilterExt, RegFileTypeId, RegFileTypeName };
    std::string GetDocString(int index) const;

    // A new document of the kind, added to its list; null when none could
    // be made.
    Document* CreateNewDocument();
    // Takes a document into the kind's list, and out of it (the caller
    // then owns it).
    void AddDocument(std::unique_ptr<Document> document);
    std::unique_ptr<Document> RemoveDocument(Document* document);
    // Removes the document and deletes it.
    void CloseDocument(Document* document);
    // Called when CloseDocument left the kind without documents.
    void setOnEmpty(std::function<void()> onEmpty) { m_onEmpty = std::move(onEmpty); }
    bool contains(const Document* document) const;
    std::vector<Document*> documents() const;
    size_t documentCount() const { return m_documents.size(); }

    // How well the kind fits the path; an open document with the path is
    // given back for AlreadyOpen.
    virtual MatchLevel MatchDocType(const std::string& path, Document*& match) const;
    // Whether two paths name one file (the default: the same text without
    // regard to case).
    virtual bool samePath(const std::string& a, const std::string& b) const;

    // The title of the next untitled document: the document name and its
    // number ("Programm1", "Programm2" ...).
    std::string nextUntitledTitle();

private:
    uint32_t m_resourceId;
    Factory m_factory;
    std::vector<std::unique_ptr<Document>> m_documents;
    int m_untitledCount = 0;
    std::function<void()> m_onEmpty;
};

} // namespace tarlon::framework
