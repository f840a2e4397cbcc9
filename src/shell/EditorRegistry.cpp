#include "shell/EditorRegistry.h"

#include "framework/Texts.h"
#include "framework/Workspace.h"
#include "shell/core/AppCore.h"

#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace tarlon::shell {

// ---- the editor document ----

void EditorDocument::SetLineList(std::vector<std::string> lines)
{
    m_lines = std::move(lines);
    UpdateAllViews(nullptr);
}

framework::SaveResult EditorDocument::DoFileSave()
{
    TarlonAppCore* app = tarlonApp();
    if (!app || !app->SaveEditorBlock(m_key, 0))
        return framework::SaveResult::NotSaved;
    SetModifiedFlag(false);
    return framework::SaveResult::Saved;
}

framework::SaveResult EditorDocument::DoSaveAs()
{
    TarlonAppCore* app = tarlonApp();
    if (!app || !app->SaveEditorBlockAs(m_key, 0, 15450))
        return framework::SaveResult::NotSaved;
    SetModifiedFlag(false);
    return framework::SaveResult::Saved;
}

// ---- the plain editor ----

TextEditorView::TextEditorView(framework::Document* document)
    : View(document)
    , m_edit(new QPlainTextEdit(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_edit);
    connect(m_edit, &QPlainTextEdit::modificationChanged, this, [this](bool changed) {
        if (changed && GetDocument())
            GetDocument()->SetModifiedFlag(true);
    });
}

void TextEditorView::OnInitialUpdate()
{
    auto* doc = dynamic_cast<EditorDocument*>(GetDocument());
    if (!doc)
        return;
    QString text;
    for (const std::string& line : doc->lines()) {
        text += framework::toQString(line);
        text += QLatin1Char('\n');
    }
    const bool modified = doc->IsModified();
    m_edit->setPlainText(text);
    m_edit->document()->setModified(false);
    doc->SetModifiedFlag(modified);
}

// ---- the registry ----

EditorRegistry::EditorRegistry(framework::Workspace& workspace)
    : m_workspace(workspace)
{
    // The order in which open editors are searched.
    for (int kind : { view_kind::kStl, view_kind::kText, view_kind::kFbd, view_kind::kLad })
        m_entries.push_back({ kind, nullptr });
}

EditorRegistry::~EditorRegistry()
{
    for (Entry& entry : m_entries) {
        if (entry.kind_template)
            m_workspace.removeTemplate(entry.kind_template);
        entry.kind_template = nullptr;
    }
}

void EditorRegistry::registerKind(int kind, DocFactory documents, ViewFactory views)
{
    m_factories[kind] = { std::move(documents), std::move(views) };
}

framework::DocTemplate* EditorRegistry::templateOf(int kind) const
{
    for (const Entry& entry : m_entries) {
        if (entry.kind == kind)
            return entry.kind_template;
    }
    return nullptr;
}

framework::DocTemplate* EditorRegistry::GetEditorTemplate(int kind)
{
    for (Entry& entry : m_entries) {
        if (entry.kind != kind)
            continue;
        if (!entry.kind_template) {
            DocFactory documents = [] { return std::make_unique<EditorDocument>(); };
            ViewFactory views = [](framework::Document* d) { return new TextEditorView(d); };
            const auto own = m_factories.find(kind);
            if (own != m_factories.end()) {
                documents = own->second.first;
                views = own->second.second;
            }
            auto made = std::make_unique<framework::DocTemplate>(uint32_t(kind), m_workspace, documents, views);
            // The template goes when its last editor has closed.
            made->setOnEmpty([this] { QTimer::singleShot(0, &m_workspace, [this] { ReleaseEditorTemplates(); }); });
            entry.kind_template = m_workspace.addTemplate(std::move(made));
        }
        return entry.kind_template;
    }
    return nullptr;
}

EditorDocument* EditorRegistry::OpenBlockEditor(
    const EditorKey& key, std::vector<std::string> lines, const std::string& caption)
{
    framework::DocTemplate* kind = GetEditorTemplate(ViewTypeForKey(key));
    if (!kind)
        return nullptr;
    auto* document = dynamic_cast<EditorDocument*>(kind->CreateNewDocument());
    if (!document)
        return nullptr;
    document->SetLineList(std::move(lines));
    document->SetEditorKey(key);
    document->SetTitle(caption);
    framework::ChildFrame* frame = kind->CreateNewFrame(document);
    if (!frame) {
        kind->CloseDocument(document);
        return nullptr;
    }
    kind->InitialUpdateFrame(frame, document, true);
    document->SetModifiedFlag(false);
    return document;
}

std::vector<EditorDocument*> EditorRegistry::editors() const
{
    std::vector<EditorDocument*> out;
    for (const Entry& entry : m_entries) {
        if (!entry.kind_template)
            continue;
        for (framework::Document* d : entry.kind_template->documents()) {
            if (auto* editor = dynamic_cast<EditorDocument*>(d))
                out.push_back(editor);
        }
    }
    return out;
}

EditorDocument* EditorRegistry::FindEditorView(const EditorKey& key) const
{
    for (EditorDocument* editor : editors()) {
        if (EditorKeyEquals(editor->GetEditorKey(), key))
            return editor;
    }
    return nullptr;
}

bool EditorRegistry::ReopenEditorView(EditorDocument* document)
{
    framework::DocTemplate* target = GetEditorTemplate(ViewTypeForKey(document->GetEditorKey()));
    if (!target)
        return false;
    framework::DocTemplate* old = m_workspace.templateOfDocument(document);
    if (old && old != target)
        target->AddDocument(old->RemoveDocument(document));
    const bool modified = document->IsModified();
    framework::ChildFrame* frame = target->CreateNewFrame(document);
    if (!frame)
        return false;
    target->InitialUpdateFrame(frame, document, true);
    document->SetModifiedFlag(modified);
    return true;
}

void EditorRegistry::Activate(EditorDocument* document)
{
    m_workspace.activateDocument(document);
}

void EditorRegistry::ReleaseEditorTemplates()
{
    for (Entry& entry : m_entries) {
        if (entry.kind_template && entry.kind_template->documentCount() == 0) {
            m_workspace.removeTemplate(entry.kind_template);
            entry.kind_template = nullptr;
        }
    }
}

} // namespace tarlon::shell
