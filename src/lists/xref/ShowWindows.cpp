/*
 * Opens the cross-reference windows of a workspace and finds those that are open. Both public open
 * calls end in open(), which marks the program, makes a document and a frame for it, hands over a
 * search operand if there is one, and only then runs the initial update that fills the list. The
 * program's listInPreparation mark is the shared state: it is set here, taken back here when the
 * document or frame can't be made, and otherwise cleared by ShowViewCore::OnInitialUpdate.
 */
#include "lists/xref/ShowWindows.h"

#include "document/CS5Doc.h"
#include "framework/DocTemplate.h"
#include "framework/MessageBoxes.h"
#include "framework/Texts.h"
#include "framework/Workspace.h"
#include "lists/xref/XrefDialogs.h"
#include "settings/ProfileSettings.h"
#include "services/ProjectPaths.h"

namespace tarlon::lists {

// The five order values pass unchanged, while the four stored numbers become flags by a test
// against 0, so a stored 2 counts as on just like 1.
XrefSettings XrefSettingsOf(const shell::ProfileSettings& s, bool s7Mode, bool symbolicDisplay)
{
    XrefSettings x;
    x.sortAreas = s.crossRefSort;
    x.sortWidths = s.crossRefSortType;
    x.sortBlockTypes = s.crossRefSortBlock;
    x.sortOperand = s.crossRefSortOperand;
    x.sortBit = s.crossRefSortBit;
    x.compact = s.crossRefShort != 0;
    x.blankRepeated = s.crossRefDisplay != 0;
    x.cancellable = s.crossRefCancellable != 0;
    x.symbolComments = s.crossRefWithSymbolComments != 0;
    x.symbolicDisplay = symbolicDisplay;
    x.s7Mode = s7Mode;
    return x;
}

// Only the order goes back. The flags in order, such as compact, are ignored and the profile keeps
// its own.
void StoreXrefOrder(const XrefSettings& order, shell::ProfileSettings& s)
{
    s.crossRefSort = order.sortAreas;
    s.crossRefSortType = order.sortWidths;
    s.crossRefSortBlock = order.sortBlockTypes;
    s.crossRefSortOperand = order.sortOperand;
    s.crossRefSortBit = order.sortBit;
}

ShowWindows::ShowWindows(framework::Workspace& workspace, std::function<XrefSettings()> settings)
    : m_workspace(workspace)
    , m_settings(std::move(settings))
{
}

ShowWindows::~ShowWindows()
{
    // Only the installed object takes itself out, so another one installed in the meantime stays.
    if (shell::listWindows() == this)
        shell::setListWindows(nullptr);
}

framework::DocTemplate& ShowWindows::kind()
{
    // Made on first use and then kept; the workspace receives the template itself, and m_kind only
    // points to it.
    if (!m_kind) {
        auto documents = [] { return std::make_unique<CShowDoc>(); };
        auto views = [this](framework::Document* document) -> framework::View* {
            auto* show = dynamic_cast<CShowDoc*>(document);
            if (!show)
                return nullptr;
            // Filled each time a view is made, not when the template is, so a host or callback set
            // later still reaches the next window opened.
            ShowEnvironment environment;
            environment.settings = m_settings ? m_settings() : XrefSettings {};
            environment.host = m_host;
            environment.workspace = &m_workspace;
            environment.openBlockAt = m_openBlockAt;
            environment.orderChanged = m_orderChanged;
            return new CShowView(show, environment);
        };
        m_kind = m_workspace.addTemplate(
            std::make_unique<framework::DocTemplate>(kResourceId, m_workspace, documents, views));
    }
    return *m_kind;
}

bool ShowWindows::OpenShowWindow(CS5Doc& program)
{
    return open(program, std::nullopt);
}

bool ShowWindows::OpenShowWindowForOperand(CS5Doc& program, std::string_view operand)
{
    return open(program, std::string(operand));
}

bool ShowWindows::open(CS5Doc& program, std::optional<std::string> operand)
{
    if (program.listInPreparation) {
        framework::ShowMessageId(show_text::kInPreparation);
        return false;
    }
    program.listInPreparation = true;
    framework::DocTemplate& showKind = kind();
    auto* document = dynamic_cast<CShowDoc*>(showKind.CreateNewDocument());
    if (!document) {
        program.listInPreparation = false;
        return false;
    }
    document->SetProgramDocument(&program);
    document->SetTitle(shell::MakeDocTitle(program.GetPathName()) + " - " + framework::loadString(show_text::kTitle));
    framework::ChildFrame* frame = showKind.CreateNewFrame(document);
    if (!frame) {
        showKind.CloseDocument(document);
        program.listInPreparation = false;
        return false;
    }
    // The operand has to be in the view before the initial update, because that is where the core
    // chooses between the search and the questions about the list.
    if (operand)
        if (auto* view = dynamic_cast<CShowView*>(frame->view()))
            view->SetSearchOperand(*operand);
    showKind.InitialUpdateFrame(frame, document);
    return true;
}

// Programs are told apart by address, not by path or title.
bool ShowWindows::IsShowWindowOpen(const CS5Doc& program) const
{
    for (CShowView* view : views())
        if (auto* doc = dynamic_cast<CShowDoc*>(view->GetDocument()); doc && doc->boundProgram() == &program)
            return true;
    return false;
}

std::vector<CShowView*> ShowWindows::views() const
{
    std::vector<CShowView*> out;
    // Looks at m_kind rather than calling kind(), so merely asking for the windows never creates
    // the template.
    if (!m_kind)
        return out;
    for (framework::Document* document : m_kind->documents())
        for (framework::ChildFrame* frame : m_kind->framesOf(document))
            if (auto* view = dynamic_cast<CShowView*>(frame->view()))
                out.push_back(view);
    return out;
}

} // namespace tarlon::lists
