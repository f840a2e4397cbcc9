#include "services/AppCore.h"

#include "blocks/PlcTransfer.h"
#include "blocks/TextFormat.h"
#include "blocks/step7/ProgramFileBridge.h"
#include "document/CS5Doc.h"
#include "platform/Process.h"
#include "platform/Profile.h"
#include "platform/ResourceStrings.h"
#include "platform/StoredPath.h"
#include "platform/TextFormat.h"
#include "services/AccessLock.h"
#include "services/DriverChoice.h"
#include "services/ErrorDisplay.h"
#include "settings/OwnStrings.h"
#include "services/PelvarBinding.h"
#include "settings/ProfileSettings.h"
#include "services/ProjectPaths.h"
#include "stl/Engine.h"
#include "stl/S7Blocks.h"
#include "stl/SymbolTableLines.h"

#include <algorithm>
#include <chrono>
#include <system_error>
#include <thread>

namespace tarlon::shell {

namespace fs = std::filesystem;

namespace {

TarlonAppCore* g_app = nullptr;

constexpr uint8_t kBusyBit = 2;
constexpr size_t kMaxProfileText = 259;

constexpr uint32_t kDefaultHelpContext = 0x20002;
constexpr uint32_t kAddOnHelpFirst = 32771;
constexpr uint32_t kAddOnHelpLast = 32780;
constexpr uint32_t kAddOnHelpExcluded = 32775;
const char* const kAddOnHelpGerman = "CONDEU.CHM";
const char* const kAddOnHelpEnglish = "CONENG.CHM";

constexpr uint32_t kAskChooseSymbolFile = 5113;
constexpr int32_t kPasswordRefused = 5648;

constexpr int32_t kCloseFailed = 5512;
constexpr int32_t kInitLineOnly = 1;
constexpr int32_t kExitLine = 2;
constexpr int32_t kScanNoStation = 5;

constexpr char kPasswordPad = ' ';
constexpr uint8_t kPasswordKey = 0x55;

} // namespace

// ---- the services other libraries reach the application through ----

class TarlonAppCore::Services
{
public:
    explicit Services(TarlonAppCore& app)
        : context(app)
        , engineUi(app)
    {
    }

    // The block store's view of the application.
    class Context : public AppContext
    {
    public:
        explicit Context(TarlonAppCore& app)
            : m_app(app)
        {
        }
        bool IsS7Mode() const override { return m_app.IsS7Mode() != 0; }
        BlockStoreSettings Settings() const override
        {
            const ProfileSettings& s = theSettings;
            const bool s7 = IsS7Mode();
            BlockStoreSettings b;
            b.singleAccess = (s7 ? s.singleAccessS7 : s.singleAccess) != 0;
            b.quickBlockInfo = (s7 ? s.quickDirBlockInfoS7 : s.quickDirBlockInfo) != 0;
            b.quickFbNames = (s7 ? s.quickDirFbNamesS7 : s.quickDirFbNames) != 0;
            b.alwaysOverwrite = s.alwaysOverwrite != 0;
            for (size_t i = 0; i < b.directoryOrder.size() && i < s.blockDirOrder.size(); ++i)
                b.directoryOrder[i] = s.blockDirOrder[i];
            b.directorySortFlags = s.blockDirSortFlags;
            return b;
        }
        void ReportError(int32_t id, const ReportArg& arg) override { m_app.ReportError(id, arg); }
        void ReportSaveLoadError(
            const std::string& fileName, bool saving, int32_t defaultMessageId, const std::string& reason) override
        {
            shell::ReportSaveLoadError(fileName, -1, saving, uint32_t(defaultMessageId), reason);
        }
        int Message(const MessageRequest& request) override
        {
            return m_app.ShowBox(request);
        }
        void ShowProgress(int32_t stringId, int maximum, int position) override
        {
            m_app.ShowProgress(uint32_t(stringId), maximum, position);
        }
        void ShowProgressText(const std::string& text, int maximum, int position) override
        {
            m_app.ShowProgressText(text, maximum, position);
        }
        void SetStatusText(const std::string& text) override { m_app.SetStatusText(text); }
        void EndProgress() override { m_app.EndProgress(); }
        bool IsShowingProgress() const override { return m_app.IsShowingProgress(); }
        void UpdateClock() override { m_app.UpdateClock(); }
        bool PumpMessages() override { return m_app.PumpMessages(); }
        bool TakeEscapePressed() override { return m_app.TakeEscapePressed(); }
        void ClearEscapeState() override { m_app.ClearEscapeState(); }
        void Pause(int milliseconds) override { m_app.Pause(milliseconds); }
        S7& Connection() override { return m_app.AG; }
        const DriverApi& Driver() override { return m_app.Driver(); }
        int OpenPlcConnection(S7& record, bool retry) override { return m_app.OpenPlcConnection(record, retry); }
        int ClosePlcConnection(S7& record) override { return m_app.ClosePlcConnection(record); }

    private:
        TarlonAppCore& m_app;
    };

    // The statement engine's questions and status display.
    class EngineUi : public stl::EngineUi
    {
    public:
        explicit EngineUi(TarlonAppCore& app)
            : m_app(app)
        {
        }
        void reportError(uint32_t messageId, const std::string& argument) override
        {
            m_app.ReportError(int32_t(messageId), argument.empty() ? ReportArg() : ReportArg::forText(argument));
        }
        int message(const MessageRequest& request) override { return m_app.ShowBox(request); }
        void setStatusText(const std::string& text) override { m_app.SetStatusText(text); }
        void drawProgressBar(uint32_t maximum, uint32_t position) override
        {
            m_app.ShowProgress(0, int(maximum), int(position));
        }
        bool checkUserAbort() override { return CheckUserAbort() != 0; }

    private:
        TarlonAppCore& m_app;
    };

    Context context;
    EngineUi engineUi;
};

// ---- life cycle ----

TarlonAppCore::TarlonAppCore()
{
    g_app = this;
    setSettingsHost(this);
}

TarlonAppCore::~TarlonAppCore()
{
    RemoveServices();
    if (settingsHost() == this)
        setSettingsHost(nullptr);
    if (g_app == this)
        g_app = nullptr;
}

int TarlonAppCore::IsAccessLocked(int accessClass) const
{
    auto* self = const_cast<TarlonAppCore*>(this);
    return shell::IsAccessLocked(accessClass, theSettings.usePassword != 0, theSettings.password,
        [self](std::string& entered) { return self->AskPlcPassword(entered); });
}

TarlonAppCore* tarlonApp()
{
    return g_app;
}

void TarlonAppCore::reportMessage(uint32_t id)
{
    ReportError(int32_t(id));
}

void TarlonAppCore::InstallServices()
{
    if (!m_services)
        m_services = std::make_unique<Services>(*this);
    setAppContext(&m_services->context);
    stl::engine().setUi(&m_services->engineUi);
    stl::InstallSymbolLineChecks(stl::engine().hooks);
    stl::InstallS7Engine(stl::engine().hooks);
    UpdateEngineSettings();

    step7::ProjectStoreHooks hooks;
    hooks.chooseProgram = [this](const std::vector<std::string>& paths) { return ChooseS7Program(paths); };
    hooks.saveAsV3 = [] { return theSettings.saveAsS7V3 != 0; };
    step7::installS7ProjectStore(std::move(hooks));

    // Paths are compared in the form the file-name convention gives them;
    // a comparison creates no project folder.
    SetProgramPathExpander([](std::string_view path, bool s7Mode) {
        FileNameRules rules;
        rules.s7Mode = s7Mode;
        rules.conforming = theSettings.conformingFileNames != 0;
        rules.createFolders = false;
        return MakeProjectFileName(path, 0, rules);
    });
}

void TarlonAppCore::RemoveServices()
{
    if (!m_services)
        return;
    if (&appContext() == &m_services->context)
        setAppContext(nullptr);
    if (&stl::engine().ui() == &m_services->engineUi)
        stl::engine().setUi(nullptr);
    SetProgramPathExpander({});
}

void TarlonAppCore::UpdateEngineSettings()
{
    stl::EngineSettings& s = stl::engine().settings;
    s.s7Mode = IsS7Mode() != 0;
    s.symbolicDisplay = IsSymbolicDisplay() != 0;
    s.symbolComment = theSettings.symbolComment != 0;
    s.symbolAbsOperand = theSettings.symbolAbsOperand != 0;
    s.editorMode = m_editorMode;
    s.noParam = m_noParam;
    s.noS7Call = m_noS7Call;
    s.spmDelete = theSettings.spmDelete != 0;
    s.enterNewLine = theSettings.enterNewLine != 0;
    s.symbolOperandCheck = theSettings.symbolEditorOperandCheck != 0;
    s.symbolSaveCheck = theSettings.symbolEditorSaveCheck != 0;
    s.sortGroups = theSettings.crossRefSort;
    s.sortWidths = theSettings.crossRefSortType;
    s.sortBlockTypes = theSettings.crossRefSortBlock;
    s.sortNumbersDescending = theSettings.crossRefSortOperand != 0;
    s.sortBitsDescending = theSettings.crossRefSortBit != 0;
    s.checkNetworkLength = theSettings.checkNetworkLength != 0;
    s.checkBlockLength = theSettings.checkBlockLength != 0;
}

// ---- mode, busy flag, options ----

int TarlonAppCore::TryEnterBusy()
{
    if (AG.bD1 & kBusyBit)
        return 1;
    AG.bD1 |= kBusyBit;
    return 0;
}

void TarlonAppCore::LeaveBusy()
{
    AG.bD1 &= uint8_t(~kBusyBit);
}

int TarlonAppCore::IsBusy() const
{
    return AG.bD1 & kBusyBit;
}

int32_t TarlonAppCore::IsSymbolComment() const
{
    return theSettings.symbolComment;
}

int32_t TarlonAppCore::IsSymbolAbsOperand() const
{
    return theSettings.symbolAbsOperand;
}

int TarlonAppCore::ToggleSymbolOption(int current, CS5Doc* document)
{
    if (current == 1)
        return 0;
    int state = 1;
    if (document && !IsS7Mode() && document->GetSymbolFileName().empty()) {
        if (ShowBox({ BoxRequest::Kind::AskOkCancelId, kAskChooseSymbolFile, {}, 0, 0 }) != 2)
            return 0;
        state = ChooseSymbolFile(*document);
    }
    if (state == 1 && document && !IsSymbolTableLoaded(*document))
        state = LoadSymbolTable(*document, true);
    return state;
}

// ---- central error display ----

void TarlonAppCore::ReportError(int32_t id, const ReportArg& arg)
{
    ReportErrorOf(AG, id, arg);
}

void TarlonAppCore::ReportErrorOf(const S7& record, int32_t id, const ReportArg& arg)
{
    const ErrorReport report = DecideReportError(id, arg, record, IsS7Mode() != 0);
    const ErrorMessage& m = report.message;
    switch (m.form) {
    case ErrorMessage::Form::None:
        break;
    case ErrorMessage::Form::Id:
        ShowBox({ BoxRequest::Kind::ShowMessageId, m.id, {}, 0, 0 });
        break;
    case ErrorMessage::Form::IdNumber:
        ShowBox({ BoxRequest::Kind::ShowMessageIdNum, m.id, {}, m.number, 0 });
        break;
    case ErrorMessage::Form::IdText:
        ShowBox({ BoxRequest::Kind::ShowMessageIdStr, m.id, m.text, 0, 0 });
        break;
    case ErrorMessage::Form::Text:
        if (!m.text.empty())
            ShowBox({ BoxRequest::Kind::ShowMessageText, 0, m.text, 0, 0 });
        break;
    case ErrorMessage::Form::IdTwoNumbers:
        ShowBox({ BoxRequest::Kind::ShowMessageText, 0,
            FormatText(platform::LoadResString(m.id), { (long long)m.number, (long long)m.number2 }), 0, 0 });
        break;
    }
    if (report.clearErrorDetail && &record == &AG)
        AG.FehlerZeichen = 0;
    if (report.forgetPassword)
        m_plcPassword = {};
}

namespace {

constexpr int32_t kEmulatorInterface = 2;

// The words of a message, as its box shows them.
std::string textOf(const ErrorMessage& m)
{
    switch (m.form) {
    case ErrorMessage::Form::None:
        return {};
    case ErrorMessage::Form::Id:
        return platform::LoadResString(m.id);
    case ErrorMessage::Form::IdNumber:
        return platform::formatWithInt(platform::LoadResString(m.id), m.number);
    case ErrorMessage::Form::IdText:
        return platform::FormatString1(platform::LoadResString(m.id), m.text);
    case ErrorMessage::Form::Text:
        return m.text;
    case ErrorMessage::Form::IdTwoNumbers:
        return FormatText(platform::LoadResString(m.id), { (long long)m.number, (long long)m.number2 });
    }
    return {};
}

} // namespace

void TarlonAppCore::ReportCommandFailure(uint32_t command, uint32_t refused)
{
    const CommandFailure failure
        = DecideCommandFailure(AG, IsS7Mode() != 0, theSettings.interfaceType == kEmulatorInterface, refused);
    if (failure.clearErrorDetail)
        AG.FehlerZeichen = 0;
    if (failure.forgetPassword)
        m_plcPassword = {};
    const std::string reason = textOf(failure.reason);
    if (reason.empty())
        return;
    std::string text = platform::LoadResString(command) + "\n" + reason;
    if (failure.advice)
        text += " " + platform::LoadResString(failure.advice);
    ShowBox({ BoxRequest::Kind::ShowMessageText, 0, text, 0, 0 });
}

// ---- INI access to an explicit file ----

std::string TarlonAppCore::GetFileProfileString(
    std::string_view section, std::string_view key, std::string_view def, const fs::path& file)
{
    std::string text = platform::profileString(file, section, key, def);
    if (text.size() > kMaxProfileText)
        text.resize(kMaxProfileText);
    return text;
}

int TarlonAppCore::GetFileProfileInt(std::string_view section, std::string_view key, int def, const fs::path& file)
{
    const std::string text = GetFileProfileString(section, key, std::to_string(def), file);
    // A value that is no decimal number reads as the default.
    return platform::scanLong(text).value_or(def);
}

int TarlonAppCore::WriteFileProfileInt(std::string_view section, std::string_view key, int value, const fs::path& file)
{
    return platform::writeProfileString(file, section, key, std::to_string(value)) ? 1 : 0;
}

int TarlonAppCore::WriteFileProfileString(
    std::string_view section, std::string_view key, std::string_view text, const fs::path& file)
{
    return platform::writeProfileString(file, section, key, text) ? 1 : 0;
}

void TarlonAppCore::SaveProjectInterface(std::string_view programPath)
{
    if (!theSettings.fileSaveInterface || IsOnlinePath(programPath))
        return;
    const std::string file = CompanionFileName(programPath, file_kind::kInterface);
    theSettings.WriteInterfaceFile(platform::resolveStoredPath(file));
}

void TarlonAppCore::LoadProjectInterface(std::string_view programPath)
{
    if (!theSettings.fileSaveInterface || IsOnlinePath(programPath))
        return;
    const fs::path file = platform::resolveStoredPath(CompanionFileName(programPath, file_kind::kInterface));
    const int32_t boundType = theSettings.interfaceType;
    // The settings now in force are shown when the program brought its own
    // interface file along and "Show the interface on opening" is ticked;
    // unticked, the program opens without the dialog (Tools, Interface of
    // the program shows it on request).
    std::error_code ec;
    const bool brought = fs::is_regular_file(file, ec);
    const bool read = theSettings.ReadInterfaceFile(file);
    // A program that brings another interface along (the emulated PLC in
    // place of a serial adapter, say) is reached through that interface's
    // driver from now on.
    if (theSettings.interfaceType != boundType)
        SelectDriver(0, 0);
    if (theSettings.showInterface && brought && read)
        ShowExtendedInterfaceDialog();
}

// ---- help ----

fs::path TarlonAppCore::HelpFileFor(uint32_t context, int language, const fs::path& folder)
{
    if (context == 0)
        context = kDefaultHelpContext;
    const uint32_t low = context & 0xFFFF;
    const int n = language >= 0 && language <= 2 ? language : 0;
    if (low >= kAddOnHelpFirst && low <= kAddOnHelpLast && low != kAddOnHelpExcluded)
        return folder / (n == 0 ? kAddOnHelpGerman : kAddOnHelpEnglish);
    return folder / std::string(ownString(own::kHelpFile + uint32_t(n)));
}

void TarlonAppCore::WinHelp(uint32_t context, int command)
{
    if (!IsFunctionKeyBarVisible() || m_bHelpAllowed == 1)
        ShowHelp(context, command);
    m_bHelpAllowed = 1;
}

void TarlonAppCore::ShowHelp(uint32_t context, int)
{
    if (context == 0)
        context = kDefaultHelpContext;
    std::error_code ec;
    const fs::path folder = fs::current_path(ec);
    OpenHelpFile(HelpFileFor(context, theSettings.language, folder), context);
}

void TarlonAppCore::OpenHelpFile(const fs::path& file, uint32_t)
{
    // The desktop's viewer shows the help file when there is one; the
    // request does nothing otherwise.
    std::error_code ec;
    if (!fs::is_regular_file(file, ec))
        return;
    platform::startDetachedProgram("xdg-open", { file.string() });
}

// ---- S7 password ----

int TarlonAppCore::SendS7Password()
{
    const bool known = std::any_of(m_plcPassword.begin(), m_plcPassword.end(), [](uint8_t b) { return b != 0; });
    if (!known) {
        std::string text;
        if (!AskPlcPassword(text))
            return 1;
        m_plcPassword = EncodePlcPassword(text);
        std::fill(text.begin(), text.end(), '\0');
    }
    const DriverApi& driver = Driver();
    const int32_t sent
        = driver.S7DoPassword ? driver.S7DoPassword(&AG, reinterpret_cast<const char*>(m_plcPassword.data())) : 0;
    if (sent == 0 || AG.FehlerZeichen != 0) {
        ReportError(kPasswordRefused, ReportArg::forNumber(AG.Fehler));
        m_plcPassword = {};
        return 0;
    }
    return 1;
}

std::array<uint8_t, 8> EncodePlcPassword(std::string_view password)
{
    std::array<uint8_t, 8> out {};
    if (password.empty())
        return out;
    std::array<uint8_t, 8> plain;
    plain.fill(uint8_t(kPasswordPad));
    for (size_t i = 0; i < plain.size() && i < password.size(); ++i)
        plain[i] = uint8_t(password[i]);
    for (size_t i = 0; i < out.size(); ++i) {
        out[i] = uint8_t(plain[i] ^ kPasswordKey);
        if (i >= 2)
            out[i] ^= out[i - 2];
    }
    return out;
}

// ---- driver ----

const DriverApi& TarlonAppCore::Driver() const
{
    static const DriverApi kNone {};
    const DriverApi* driver = m_plcAccess ? m_plcAccess->Driver() : nullptr;
    return driver ? *driver : kNone;
}

void TarlonAppCore::OnHangup()
{
    if (!m_bModemOpen)
        return;
    const DriverApi& driver = Driver();
    auto lineHandle = [&] { return driver.ComGetHandle ? driver.ComGetHandle(AG.Com & 0xFFFF) : 0; };
    int32_t handle = lineHandle();
    if (handle == 0) {
        AG.Com = OpenLanCom(AG.Com);
        if (driver.S5Init)
            driver.S5Init(&AG, kInitLineOnly);
        handle = lineHandle();
    }
    const int32_t result = PelvarApi().Hangup(handle);
    if (result == modem_result::kHungUp)
        m_bModemOpen = 0;
    else
        AG.Fehler = uint16_t(kModemStatusBase + result);
    if (driver.S5Exit)
        driver.S5Exit(&AG, kExitLine);
}

void TarlonAppCore::ReleaseConnectionAtExit()
{
    const DriverApi& driver = Driver();
    if (m_bModemOpen) {
        // The hang-up needs the open line; its answer changes nothing now.
        if (!AG.AGIstInitialisiert) {
            AG.Com = OpenLanCom(AG.Com);
            if (driver.S5Init)
                driver.S5Init(&AG, kInitLineOnly);
        }
        const int32_t handle = driver.ComGetHandle ? driver.ComGetHandle(AG.Com & 0xFFFF) : 0;
        PelvarApi().Hangup(handle);
    }
    if (AG.AGIstInitialisiert) {
        // The keep-open setting is off for this one close.
        int32_t& keepOpen = IsS7Mode() ? theSettings.dynamicAccessS7 : theSettings.dynamicAccess;
        const int32_t remembered = keepOpen;
        keepOpen = 0;
        if (!ClosePlcConnection(AG))
            ReportError(kCloseFailed, ReportArg::forNumber(AG.Fehler));
        keepOpen = remembered;
    }
    LeaveBusy();
    if (m_plcAccess) {
        m_plcAccess->UnloadDriver();
        m_plcAccess->UnloadEmulatorEngine();
    }
    UnbindPelvar();
}

// ---- defaults without windows ----

int TarlonAppCore::ShowBox(const BoxRequest&)
{
    return 0;
}

bool TarlonAppCore::AskPlcPassword(std::string&)
{
    return false;
}

int TarlonAppCore::ChooseSymbolFile(CS5Doc&)
{
    return 0;
}

bool TarlonAppCore::IsSymbolTableLoaded(CS5Doc& document)
{
    // A symbol file read without records (a new, still empty table) is
    // loaded as well.
    return document.symbolsLoaded || !document.Symbols().empty();
}

int TarlonAppCore::LoadSymbolTable(CS5Doc& document, bool)
{
    return document.Symbols().empty() ? 0 : 1;
}

void TarlonAppCore::SymbolEntryStored(CS5Doc&, const symbols::SymbolEntry&, bool) { }

int TarlonAppCore::ChooseS7Program(const std::vector<std::string>& lines)
{
    return lines.size() == 1 ? 0 : -1;
}

void TarlonAppCore::SetStatusText(const std::string&) { }

void TarlonAppCore::ShowProgress(uint32_t, int, int) { }

void TarlonAppCore::ShowProgressText(const std::string&, int, int) { }

void TarlonAppCore::Pause(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

int TarlonAppCore::OpenPlcConnection(S7& record, bool retry)
{
    return m_plcAccess ? m_plcAccess->OpenPlcConnection(record, retry) : 0;
}

int TarlonAppCore::ClosePlcConnection(S7& record)
{
    return m_plcAccess ? m_plcAccess->ClosePlcConnection(record) : 0;
}

int32_t TarlonAppCore::RunStationScan(int32_t&)
{
    // The scan itself runs in the connection (ShellConnection).
    return kScanNoStation;
}

int32_t TarlonAppCore::ChooseStation(const std::vector<std::string>& lines, int& selected)
{
    selected = -1;
    return lines.empty() ? 2 : 1;
}

} // namespace tarlon::shell
