/*
 * Starts and ends the program and answers the questions of its one document. InitInstance goes in
 * order of need: the settings name the language, the language selects the pack, the engine is
 * bound before the main frame that attaches to it, and the document comes last because its engine
 * link takes the handle from the frame's run control. A missing engine does not stop the start,
 * but a missing pack or first sheet does. The frame deletes itself on closing, which turns m_frame
 * null, and ExitInstance then stores the settings.
 */
#include "emulator/frontend/app/Quorl32App.h"

#include "emulator/frontend/app/AboutDlg.h"
#include "emulator/frontend/app/FrameTexts.h"
#include "emulator/frontend/app/core/QuorlCommands.h"
#include "emulator/frontend/sheet/Quorl32View.h"

#include "framework/CommandIds.h"
#include "framework/FileDialogs.h"
#include "framework/MessageBoxes.h"
#include "framework/ProgramLook.h"
#include "framework/Workspace.h"

#include <filesystem>

namespace tarlon::quorl {

namespace {
constexpr const char* kSheetExtension = "sim";
} // namespace

CQuorl32App::CQuorl32App()
    : m_kind(std::make_unique<framework::DocKind>(kFrameResource, [] { return std::make_unique<CQuorl32Doc>(); }))
    , m_sheetCommands(std::make_unique<SheetCommands>(m_core, *m_kind))
{
    m_commands.add(framework::command::kAppAbout, [this] { OnAppAbout(); });
    m_sheetCommands->setOpenChooser([this] { return chooseSheet(false); });
}

CQuorl32App::~CQuorl32App()
{
    // The frame goes first: it holds plain pointers to both command tables and to m_engine. After
    // a normal close the pointer is already null and the delete does nothing. The sheet commands
    // refer to the document kind, so they go before it.
    delete m_frame.data();
    m_sheetCommands.reset();
    m_kind.reset();
    // The two globals are cleared only while they still point to this object, so a later
    // registration by another owner stays.
    if (framework::documentHost() == this)
        framework::setDocumentHost(nullptr);
    if (platform::currentResourcePack() == &m_pack)
        platform::setCurrentResourcePack(nullptr);
}

bool CQuorl32App::InitInstance(const std::vector<std::string>& arguments)
{
    // The settings and the language word; the language pack of the word
    // becomes the source of every text, or the program cannot start.
    m_core.loadSettings();
    std::string message;
    if (!m_core.LoadLanguageLibrary(m_core.language(), m_pack, message)) {
        framework::showMessageBox(message, framework::style::kOk | framework::style::kIconStop);
        return false;
    }
    framework::installQtTranslations(m_core.language());
    framework::setProgramIcon(framework::programIcon(QLatin1Char('Q'), QColor(0x2E, 0x7D, 0x32)));
    // The logo is optional: a picture that cannot be used is told, and the
    // start goes on without it.
    if (const uint32_t refused = QuorlAppCore::LoadLogo(m_logo))
        framework::ShowMessageId(refused);

    // The engine's own messages follow the language of the user interface.
    bindEngine();
    // The engine has fewer languages than the user interface: French, word 2, becomes 1 here, so
    // its messages come in English.
    if (m_engineBound)
        m_engine.QuorlSetLanguage(QuorlAppCore::engineLanguage(m_core.language()));
    framework::setDocumentHost(this);

    m_frame = new CMainFrame(m_core, engine());
    m_frame->setAttribute(Qt::WA_DeleteOnClose);
    m_frame->setAppCommands(&m_commands);
    m_frame->setFileCommands(&m_sheetCommands->commands());
    m_frame->workspace().setNumberedItems(command::kFileMruFirst, QuorlAppCore::kRecentFileCount,
        [this] { return m_sheetCommands->recentTexts(); });
    m_frame->workspace().rebuildMenus();
    m_frame->setCloseCheck([this] { return !m_document || m_document->SaveModified(); });
    m_frame->setDropHandler([this](const std::string& path) { m_sheetCommands->OpenSheet(path); });

    // The one document: the sheet the command line names, else a new one;
    // without either the program does not start.
    m_document = static_cast<CQuorl32Doc*>(m_kind->CreateNewDocument());
    // The handle can be asked for only now, after the frame's constructor has attached the run
    // control to the PLC.
    m_document->setEngine(EngineLink { engine(), m_frame->runControl().handle() });
    m_sheetHost.setParent(m_frame);
    m_document->setHost(&m_sheetHost);
    m_sheetCommands->setDocument(m_document);
    auto* view = new CQuorl32View(m_document);
    m_frame->setDocument(m_document, view);
    const bool first = arguments.empty() ? m_sheetCommands->OnFileNew() : m_sheetCommands->OpenSheet(arguments.front());
    // Deleting the frame detaches from the PLC. The caller still goes through ExitInstance, which
    // finds m_frame null and stores the settings even after a failed start.
    if (!first) {
        delete m_frame.data();
        return false;
    }
    view->OnInitialUpdate();
    m_frame->show();
    return true;
}

// The exit code comes back unchanged even when the settings cannot be written; the user is only
// told the reason.
int CQuorl32App::ExitInstance(int code)
{
    delete m_frame.data();
    std::string error;
    if (!m_core.saveSettings(&error))
        framework::ShowMessageText(error);
    return code;
}

// Leaves engine() null unless the library loads and its exports bind. The exports are bound into a
// local first, so m_engine never holds a half-bound set, and m_engineBound is set last.
void CQuorl32App::bindEngine()
{
    if (m_engineBound)
        return;
    if (m_engineLibrary.load(emulator::kQuorlLibrary) != platform::DynamicLibrary::Status::Loaded)
        return;
    emulator::QuorlApi api;
    if (!api.bind(m_engineLibrary)) {
        m_engineLibrary.unload();
        return;
    }
    m_engine = api;
    m_engineBound = true;
}

// ---- the document's questions ----

int CQuorl32App::askSaveChanges(const framework::Document& document)
{
    // The title may be a whole path; the question names only its last part, so "/plant/line1.sim"
    // is asked about as "line1.sim".
    const std::string name = std::filesystem::path(document.GetTitle()).filename().string();
    return framework::AskYesNoCancelIdStr(text::kAskSaveChanges, name);
}

std::optional<std::string> CQuorl32App::choosePathToSave(const framework::Document&)
{
    return chooseSheet(true);
}

// Serves both directions: the sheet commands' open chooser passes false, the save question of the
// document passes true. Filter and extension are the same for both.
std::optional<std::string> CQuorl32App::chooseSheet(bool saving)
{
    framework::FileDialogRequest request;
    request.saving = saving;
    request.filter = m_kind->GetDocString(framework::DocKind::FilterName);
    request.defaultExtension = kSheetExtension;
    return framework::chooseFile(m_frame, request);
}

void CQuorl32App::reportFileError(const framework::Document&, const std::string&, bool, const std::string& reason)
{
    framework::ShowMessageText(reason);
}

void CQuorl32App::OnAppAbout()
{
    CAboutDlg dialog(m_logo, m_frame);
    dialog.exec();
}

} // namespace tarlon::quorl
