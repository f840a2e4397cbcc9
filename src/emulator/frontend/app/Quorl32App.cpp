#include "emulator/frontend/app/Quorl32App.h"

#include "emulator/frontend/app/AboutDlg.h"
#include "emulator/frontend/app/MainFrame.h"
#include "emulator/frontend/app/core/QuorlCommands.h"

#include "framework/CommandIds.h"
#include "framework/MessageBoxes.h"
#include "framework/Workspace.h"

namespace tarlon::quorl {

CQuorl32App::CQuorl32App()
{
    m_commands.add(framework::command::kAppAbout, [this] { OnAppAbout(); });
}

CQuorl32App::~CQuorl32App()
{
    delete m_frame.data();
    if (platform::currentResourcePack() == &m_pack)
        platform::setCurrentResourcePack(nullptr);
}

bool CQuorl32App::InitInstance(const std::vector<std::string>& arguments)
{
    (void)arguments;
    // The settings and the language word; the language pack of the word
    // becomes the source of every text, or the program cannot start.
    m_core.loadSettings();
    std::string message;
    if (!m_core.LoadLanguageLibrary(m_core.language(), m_pack, message)) {
        framework::showMessageBox(message, framework::style::kOk | framework::style::kIconStop);
        return false;
    }
    // The logo is optional: a picture that cannot be used is told, and the
    // start goes on without it.
    if (const uint32_t refused = QuorlAppCore::LoadLogo(m_logo))
        framework::ShowMessageId(refused);

    // The engine's own messages follow the language of the user interface.
    bindEngine();
    if (m_engineBound)
        m_engine.QuorlSetLanguage(QuorlAppCore::engineLanguage(m_core.language()));

    m_frame = new CMainFrame(m_core, engine());
    m_frame->setAttribute(Qt::WA_DeleteOnClose);
    m_frame->setAppCommands(&m_commands);
    m_frame->show();
    return true;
}

int CQuorl32App::ExitInstance(int code)
{
    delete m_frame.data();
    std::string error;
    if (!m_core.saveSettings(&error))
        framework::ShowMessageText(error);
    return code;
}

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

void CQuorl32App::OnAppAbout()
{
    CAboutDlg dialog(m_logo, m_frame);
    dialog.exec();
}

} // namespace tarlon::quorl
