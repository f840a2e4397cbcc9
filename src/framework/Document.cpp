/*
 * Holds a document's title, path and modified flag, tells its observers of changes, and lets a
 * kind own the open documents. Closing is split in two: SaveModified asks whether the close may go
 * on, and CloseDocument removes and deletes without asking. Saving runs through OnSaveDocument,
 * whose base version only clears the modified flag, so a derived document has to do the real
 * writing. The kind also matches paths against its open documents and its extension.
 */
#include "framework/Document.h"

#include "platform/Codepage.h"
#include "platform/ResourcePack.h"

#include <algorithm>

namespace tarlon::framework {

namespace {
// Not owned: whoever installs a host has to take it out again before deleting it.
DocumentHost* g_host = nullptr;
} // namespace

DocumentHost* documentHost()
{
    return g_host;
}

void setDocumentHost(DocumentHost* host)
{
    g_host = host;
}

Document::Document() = default;

Document::~Document() = default;

void Document::SetTitle(std::string_view title)
{
    m_title = std::string(title);
    titleChanged();
}

void Document::SetPathName(std::string_view path)
{
    m_path = std::string(path);
    // Sets the title directly, so an overridden SetTitle is not called from here.
    m_title = m_path;
    titleChanged();
}

void Document::SetModifiedFlag(bool modified)
{
    // Observers hear only of real changes; setting the same value again does nothing.
    if (m_modified == modified)
        return;
    m_modified = modified;
    titleChanged();
}

bool Document::OnNewDocument()
{
    m_path.clear();
    SetModifiedFlag(false);
    return true;
}

bool Document::OnOpenDocument(const std::string&)
{
    SetModifiedFlag(false);
    return true;
}

bool Document::OnSaveDocument(const std::string&)
{
    SetModifiedFlag(false);
    return true;
}

SaveResult Document::DoFileSave()
{
    if (m_path.empty())
        return DoSaveAs();
    return OnSaveDocument(m_path) ? SaveResult::Saved : SaveResult::NotSaved;
}

SaveResult Document::DoSaveAs()
{
    // Without a host there is no path, and the save ends as NotSaved.
    const std::optional<std::string> path = g_host ? g_host->choosePathToSave(*this) : std::nullopt;
    if (!path || path->empty())
        return SaveResult::NotSaved;
    if (!OnSaveDocument(*path))
        return SaveResult::NotSaved;
    // The new path is taken over only after the write succeeded, so a failed "save as" keeps the
    // old path and title.
    SetPathName(*path);
    return SaveResult::Saved;
}

bool Document::SaveModified()
{
    if (!m_modified)
        return true;
    // With no host the answer is 1, discard, so the close goes on. Any answer other than 1 or 2
    // stops it.
    const int answer = g_host ? g_host->askSaveChanges(*this) : 1;
    if (answer == 1)
        return true;
    if (answer != 2)
        return false;
    return DoFileSave() == SaveResult::Saved;
}

void Document::addObserver(DocumentObserver* observer)
{
    // An observer added twice is kept once and so is told once per change. The list does not own
    // its observers.
    if (std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        m_observers.push_back(observer);
}

void Document::removeObserver(DocumentObserver* observer)
{
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
}

void Document::UpdateAllViews(DocumentObserver* sender, int hint)
{
    // A copy: a view may close itself while it is told.
    const std::vector<DocumentObserver*> observers = m_observers;
    for (DocumentObserver* observer : observers) {
        if (observer != sender)
            observer->documentUpdated(sender, hint);
    }
}

void Document::titleChanged()
{
    const std::vector<DocumentObserver*> observers = m_observers;
    for (DocumentObserver* observer : observers)
        observer->documentTitleChanged();
}

// ---- document kinds ----

DocKind::DocKind(uint32_t resourceId, Factory factory)
    : m_resourceId(resourceId)
    , m_factory(std::move(factory))
{
}

DocKind::~DocKind()
{
    // Clears the back pointers before the member list deletes the documents, so none of them sees
    // a half-destroyed kind.
    for (auto& document : m_documents)
        document->m_kind = nullptr;
}

std::string DocKind::GetDocString(int index) const
{
    const platform::ResourcePack* pack = platform::currentResourcePack();
    const std::optional<std::string> text = pack ? pack->string(m_resourceId) : std::nullopt;
    if (!text || index < 0)
        return {};
    // Skips one newline per index. For "A\nB\nC" and index 1, start becomes 2 and end is 3, which
    // gives "B". An index past the last entry gives an empty string.
    size_t start = 0;
    for (int n = 0; n < index; ++n) {
        const size_t next = text->find('\n', start);
        if (next == std::string::npos)
            return {};
        start = next + 1;
    }
    const size_t end = text->find('\n', start);
    return text->substr(start, end == std::string::npos ? std::string::npos : end - start);
}

Document* DocKind::CreateNewDocument()
{
    std::unique_ptr<Document> document = m_factory ? m_factory() : nullptr;
    if (!document)
        return nullptr;
    Document* raw = document.get();
    AddDocument(std::move(document));
    return raw;
}

void DocKind::AddDocument(std::unique_ptr<Document> document)
{
    if (!document)
        return;
    document->m_kind = this;
    m_documents.push_back(std::move(document));
}

std::unique_ptr<Document> DocKind::RemoveDocument(Document* document)
{
    const auto it = std::find_if(m_documents.begin(), m_documents.end(),
        [document](const std::unique_ptr<Document>& d) { return d.get() == document; });
    if (it == m_documents.end())
        return nullptr;
    std::unique_ptr<Document> out = std::move(*it);
    m_documents.erase(it);
    // The caller's document no longer points to this kind, which it may now outlive.
    out->m_kind = nullptr;
    return out;
}

void DocKind::CloseDocument(Document* document)
{
    // The document is off the list, with no kind set, before OnCloseDocument runs. One that is not
    // in this kind's list is left alone.
    std::unique_ptr<Document> owned = RemoveDocument(document);
    if (!owned)
        return;
    owned->OnCloseDocument();
    owned.reset();
    // Runs after the deletion, and only on this way out; RemoveDocument alone does not trigger it.
    if (m_documents.empty() && m_onEmpty)
        m_onEmpty();
}

bool DocKind::contains(const Document* document) const
{
    return std::any_of(m_documents.begin(), m_documents.end(),
        [document](const std::unique_ptr<Document>& d) { return d.get() == document; });
}

std::vector<Document*> DocKind::documents() const
{
    std::vector<Document*> out;
    out.reserve(m_documents.size());
    for (const auto& document : m_documents)
        out.push_back(document.get());
    return out;
}

bool DocKind::samePath(const std::string& a, const std::string& b) const
{
    return platform::equalsNoCase(a, b);
}

MatchLevel DocKind::MatchDocType(const std::string& path, Document*& match) const
{
    match = nullptr;
    for (const auto& document : m_documents) {
        // Untitled documents have an empty path and are never matched.
        if (!document->GetPathName().empty() && samePath(document->GetPathName(), path)) {
            match = document.get();
            return MatchLevel::AlreadyOpen;
        }
    }
    const std::string ext = GetDocString(FilterExt);
    // Compares the end of the path without regard to case: with ".S5D", "a.s5d" is cut at 5 - 4 =
    // 1 and ".s5d" matches. The length test keeps the subtraction from wrapping around on short
    // paths.
    if (!ext.empty() && path.size() >= ext.size()
        && platform::equalsNoCase(std::string_view(path).substr(path.size() - ext.size()), ext))
        return MatchLevel::Native;
    return MatchLevel::Foreign;
}

std::string DocKind::nextUntitledTitle()
{
    std::string name = GetDocString(DocName);
    if (name.empty())
        name = "Untitled";
    // The counter belongs to the kind and never goes back, so closing a document does not free its
    // number.
    return name + std::to_string(++m_untitledCount);
}

} // namespace tarlon::framework
