// The project-control add-on in the application: bound at start with the
// program documents as what its requests reach, let go at the end.

#include "shell/TarlonApp.h"

#include "directory/core/AddOnCommands.h"
#include "directory/core/BlockRename.h"
#include "program/ProgramDoc.h"
#include "shell/MainFrame.h"
#include "services/ControlBinding.h"
#include "settings/ProfileSettings.h"

namespace tarlon::shell {

namespace {

// The message display's code for a ready text.
constexpr int32_t kShowText = 3;

// Passes each request of the add-on on to the application or to a program document. Requests name
// a CS5Doc, so the methods that need its document look it up with ProgramDocOf; when that gives
// null, that part of the request is skipped without a message.
class AppControlHost : public ControlHost
{
public:
    explicit AppControlHost(CTarlonApp& app)
        : m_app(app)
    {
    }
    std::vector<CS5Doc*> documents() override
    {
        // Two queries are joined into one new list, the S7 programs after the others.
        std::vector<CS5Doc*> all = m_app.ProgramDocuments(false);
        const std::vector<CS5Doc*> s7 = m_app.ProgramDocuments(true);
        all.insert(all.end(), s7.begin(), s7.end());
        return all;
    }
    void saveIfModified(CS5Doc& document) override
    {
        if (directory::ProgramDoc* doc = m_app.ProgramDocOf(document))
            doc->SaveModified();
    }
    void refresh(CS5Doc& document) override
    {
        // The key lists are rebuilt before the views update, so that the views draw from the new
        // lists. The rebuild happens even when no document is found.
        document.RebuildKeyLists();
        if (directory::ProgramDoc* doc = m_app.ProgramDocOf(document))
            doc->UpdateAllViews(nullptr);
    }
    void setModified(CS5Doc& document) override
    {
        if (directory::ProgramDoc* doc = m_app.ProgramDocOf(document))
            doc->SetModifiedFlag(true);
    }
    void showError(const std::string& text) override
    {
        ReportArg arg;
        arg.text = text;
        m_app.ReportError(kShowText, arg);
    }
    void renameBlock(CS5Doc& document, const BlockKey& oldKey, const BlockKey& newKey, bool withCompanions) override
    {
        if (directory::ProgramDoc* doc = m_app.ProgramDocOf(document))
            directory::RenameBlockTo(*doc, oldKey, newKey, withCompanions);
    }
    void editLine(CS5Doc& document, int32_t code, const BlockKey& key, int32_t position,
        const stl::TextLine& line) override
    {
        if (directory::ProgramDoc* doc = m_app.ProgramDocOf(document))
            directory::CarryOutLineRequest(*doc, code, key, position, line);
    }

private:
    CTarlonApp& m_app;
};

} // namespace

void CTarlonApp::BindControlAddOn()
{
    // The host must exist and be set before the library loads, so that it is there from the
    // library's first request on. The tool bar is laid out last, once the library is in.
    m_controlHost = std::make_unique<AppControlHost>(*this);
    setControlHost(m_controlHost.get());
    LoadControlDll(kControlLibrary, theSettings.language);
    if (m_mainFrame)
        m_mainFrame->layoutToolBar();
}

void CTarlonApp::ReleaseControlAddOn()
{
    // The reverse of binding: the library goes first, then the registered pointer, then the host,
    // so that neither is left pointing at a destroyed host.
    UnloadControlDll();
    setControlHost(nullptr);
    m_controlHost.reset();
}

} // namespace tarlon::shell
