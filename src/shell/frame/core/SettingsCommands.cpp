/*
 * Carries out the general settings command and the commands around the reference program, with
 * theSettings as the shared state. OnSettings lets the dialog edit a copy and hands it to
 * writeBack, which stores the plain options first and then deals with library, look, password and
 * function-key bar, calling the host where one of them needs an effect. The reference program goes
 * another way: its flag and file name are set in theSettings by SwitchReferenceOn and
 * chooseReference, before writeBack runs. A refusal or cancel there leaves the stored file name as
 * it was.
 */
#include "shell/frame/core/SettingsCommands.h"

#include "platform/ResourceStrings.h"
#include "services/AccessLock.h"
#include "shell/core/AppCommands.h"
#include "services/AppCore.h"
#include "services/ProjectPaths.h"

#include <array>

namespace tarlon::shell {

namespace {

using P = ProfileSettings;
namespace ctl = settings_control;

// The access classes of the commands.
constexpr int kSettingsAccess = 128; // asks for the password
// Tested by the toggle and by both ways of choosing the file; SwitchReferenceOn has no test of its
// own, so its callers must have made one.
constexpr int kReferenceAccess = 132;

// The look of the palette and of the graphic editor: a change redraws both.
constexpr std::array<int32_t P::*, 18> kLookFields = {
    &P::toolbarPlainColors, &P::smallToolbar, &P::wireFM, &P::wireFD, &P::wireKM, &P::wireKD, &P::fillFM,
    &P::fillFD, &P::fillKM, &P::fillKD, &P::frameFM, &P::frameFD, &P::frameKM, &P::frameKD, &P::pictureFM,
    &P::pictureFD, &P::pictureKM, &P::pictureKD,
};

int ask(TarlonAppCore& app, MessageKind kind, uint32_t id)
{
    return app.ShowBox(BoxRequest::ofId(kind, id));
}

} // namespace

// ---- the commands ----

SettingsCommands::SettingsCommands(TarlonAppCore& app, SettingsCommandHost& host)
    : m_app(app)
    , m_host(host)
{
}

bool SettingsCommands::SwitchReferenceOn()
{
    // Both must hold: without an online document, an open program of that name does not stand in
    // the way.
    if (m_host.onlineDocumentOpen() && m_host.programOpen(theSettings.referenceFile)) {
        m_app.ShowBox(BoxRequest::ofId(MessageKind::ShowMessageId, settings_message::kReferenceInUse));
        return false;
    }
    if (m_host.onlineEditorOpen()) {
        m_app.ShowBox(BoxRequest::ofId(MessageKind::ShowMessageId, settings_message::kOnlineEditorOpen));
        return false;
    }
    theSettings.useReferenceFile = 1;
    m_host.reloadOnlineProjectFiles();
    return true;
}

void SettingsCommands::OnToggleReference()
{
    if (m_app.IsAccessLocked(kReferenceAccess))
        return;
    // Off to on sets 1 before the checks, and a refusal puts 0 back; on to off ends without a
    // reload.
    theSettings.useReferenceFile = theSettings.useReferenceFile ? 0 : 1;
    if (theSettings.useReferenceFile == 0)
        return;
    if (!SwitchReferenceOn())
        theSettings.useReferenceFile = 0;
}

void SettingsCommands::OnChooseReference()
{
    if (m_app.IsAccessLocked(kReferenceAccess))
        return;
    if (m_host.onlineEditorOpen()) {
        m_app.ShowBox(BoxRequest::ofId(MessageKind::ShowMessageId, settings_message::kOnlineEditorOpen));
        return;
    }
    if (chooseReference())
        m_host.reloadOnlineProjectFiles();
}

std::optional<std::string> SettingsCommands::ChooseReferenceFile()
{
    if (m_app.IsAccessLocked(kReferenceAccess))
        return std::nullopt;
    return chooseReference();
}

std::optional<std::string> SettingsCommands::chooseReference()
{
    const bool s7 = m_app.IsS7Mode() != 0;
    const std::optional<std::string> chosen = m_host.chooseReferenceFile(s7, theSettings.referenceFile.substr(0, 259));
    if (!chosen)
        return std::nullopt;
    const std::string file = MakeProjectFileName(*chosen, s7 ? file_kind::kS7Project : file_kind::kS5Program);
    if (!m_host.fileExists(file)) {
        if (ask(m_app, MessageKind::AskYesNoId, settings_message::kAskCreateReference) != 2)
            return std::nullopt;
        if (!m_host.createEmptyProgram(file))
            return std::nullopt;
        // Done only for a file just made; LoadProjectInterface below then runs for new and
        // existing files alike.
        m_app.SaveProjectInterface(file);
    }
    if (m_host.programOpen(file)) {
        m_app.ShowBox(BoxRequest::ofId(MessageKind::ShowMessageId, settings_message::kReferenceInUse));
        return std::nullopt;
    }
    m_app.LoadProjectInterface(file);
    // Stored last, after the checks, so each earlier return leaves the old name in force.
    theSettings.referenceFile = file;
    return file;
}

void SettingsCommands::OnSettings()
{
    if (m_app.IsAccessLocked(kSettingsAccess))
        return;
    SettingsDialogData data;
    data.values = theSettings;
    data.fkeyBar = m_host.fkeyBarVisible();
    data.s7 = m_app.IsS7Mode() != 0;
    if (data.values.compareComments)
        data.values.compareBinary = 0;
    if (data.s7)
        data.values.library = 1;
    // The stored password is never shown: an empty field keeps it.
    for (;;) {
        if (!m_host.runSettingsDialog(data))
            return;
        if (theSettings.useReferenceFile == 0 && data.values.useReferenceFile && !theSettings.referenceFile.empty()) {
            if (!SwitchReferenceOn()) {
                // The refused tick is cleared in the copy and the dialog runs again on the same
                // data, so the user's other entries are not lost.
                data.values.useReferenceFile = 0;
                continue;
            }
        }
        break;
    }
    // An open online editor is excluded because OnChooseReference would refuse with a message
    // straight after the question.
    if (data.values.useReferenceFile && theSettings.referenceFile.empty() && m_host.onlineDocumentOpen()
        && !m_host.onlineEditorOpen()) {
        // 5111 holds the place of 5121.
        const BoxRequest question = BoxRequest::ofIdText(MessageKind::AskOkCancelIdStr, settings_message::kNoReference,
            platform::LoadResString(settings_message::kChooseReferenceNow));
        if (m_app.ShowBox(question) == 2)
            OnChooseReference();
    }
    // A file chosen just now is not overwritten: writeBack does not copy referenceFile from the
    // dialog data.
    writeBack(data);
}

void SettingsCommands::writeBack(const SettingsDialogData& data)
{
    P& live = theSettings;
    const P before = live;
    const P& v = data.values;
    for (const SettingsOption& o : SettingsOptions()) {
        if (o.field == &P::library || o.field == &P::toolbarPlainColors || o.field == &P::smallToolbar)
            continue;
        bool look = false;
        for (auto field : kLookFields)
            look = look || field == o.field;
        // Look fields wait for the block below, which stores them together and redraws once.
        if (!look)
            live.*o.field = v.*o.field;
    }
    live.rightMouseButton = v.rightMouseButton;
    live.dbPreset = v.dbPreset;
    live.workFolder = settings_dialog::TrimWorkFolder(v.workFolder);

    // The default library program.
    const int32_t library = data.s7 ? 1 : v.library;
    // S7 mode always wants 1: with 0 stored, each OK tries the load, and a failed load stores 0
    // again, so the next OK tries once more.
    if (library != before.library) {
        live.library = library;
        if (live.library == 0)
            m_host.clearLibrary();
        else if (!m_host.loadLibrary())
            live.library = 0;
    }

    // The look of the palette and the graphic editor.
    bool lookChanged = v.toolbarSize != before.toolbarSize;
    for (auto field : kLookFields)
        lookChanged = lookChanged || v.*field != before.*field;
    if (lookChanged) {
        for (auto field : kLookFields)
            live.*field = v.*field;
        live.toolbarSize = v.toolbarSize;
        m_host.applyLook();
    }

    applyPassword(data);

    // The function-key bar, and with it the start dialog.
    if (!data.fkeyBar) {
        m_host.showFKeyBar(false);
    } else if (!m_host.fkeyBarVisible() && !data.s7) {
        // Reached only when the bar was hidden, so an OK with the bar already showing does not
        // bring up the start dialog.
        m_host.showFKeyBar(true);
        m_host.postCommand(app_command::kStartDialog);
    }
}

void SettingsCommands::applyPassword(const SettingsDialogData& data)
{
    P& live = theSettings;
    if ((data.values.usePassword != 0) == (live.usePassword != 0))
        return;
    // The password in force after the change: a new one typed now, or the
    // stored one. The change holds only when the user confirms it; a new
    // password that is not confirmed is not stored.
    std::string inForce = live.password;
    if (data.values.usePassword && !data.password.empty())
        inForce = PasswortSecure(data.password);
    // Protection without any password would lock with an empty one.
    if (data.values.usePassword && inForce.empty())
        return;
    const auto askFor = [this](std::string& entered) { return m_host.askPassword(entered); };
    // Checked against inForce, not the stored password, so a newly typed one must be entered a
    // second time; a nonzero result leaves both settings as they were.
    if (IsAccessLocked(kSettingsAccess, true, inForce, askFor) != 0)
        return;
    live.usePassword = data.values.usePassword;
    // Switching off forgets the password, so switching on again later needs a newly typed one.
    live.password = live.usePassword ? inForce : std::string();
}

} // namespace tarlon::shell
