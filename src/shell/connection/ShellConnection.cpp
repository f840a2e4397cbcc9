/*
 * Joins the driver binding and the PLC connection to the application object and passes calls in
 * both directions. The application's requests to open, close or load a driver go down to the two
 * members, while the questions the members ask as their host are answered from the application and
 * the global settings. A station scan runs through a small adapter class that offers the same
 * connection, driver and progress display to the scan code. The application object is held by
 * reference and must outlive this one.
 */
#include "shell/connection/ShellConnection.h"

#include "connection/DriverFiles.h"
#include "connection/StationScan.h"
#include "platform/TextFormat.h"

#include "services/AppCore.h"
#include "services/PelvarBinding.h"
#include "settings/ProfileSettings.h"

namespace tarlon::shell {

// Members are built in the order of their declaration, not of this list. The binding has to stay
// declared before the connection, which receives it here, and it is also destroyed after it.
ShellConnection::ShellConnection(TarlonAppCore& app)
    : m_app(app)
    , m_binding(*this)
    , m_connection(*this, m_binding)
{
}

ShellConnection::ShellConnection(TarlonAppCore& app, connection::DriverLibraries& libraries)
    : m_app(app)
    , m_binding(*this, libraries)
    , m_connection(*this, m_binding)
{
}

ShellConnection::~ShellConnection()
{
    // Withdraws the registration so that the application keeps no pointer to a destroyed object.
    // If another PlcAccess has been registered meanwhile, it is left in place.
    if (m_app.plcAccess() == this)
        m_app.setPlcAccess(nullptr);
}

// The result is null while no driver is loaded. Callers should ask again for each use instead of
// keeping the pointer, since the driver can be unloaded in between.
const DriverApi* ShellConnection::Driver() const
{
    return m_binding.IsDriverLoaded() ? &m_binding.Api() : nullptr;
}

int ShellConnection::OpenPlcConnection(S7& record, bool retry)
{
    return m_connection.OpenPlcConnection(record, retry ? 1 : 0);
}

int ShellConnection::ClosePlcConnection(S7& record)
{
    return m_connection.ClosePlcConnection(record);
}

bool ShellConnection::IsS7Mode() const
{
    return m_app.IsS7Mode() != 0;
}

// The struct is filled anew on each call. A change made through the setters below reaches
// theSettings, and so shows in the next call but not in a struct returned earlier.
connection::ConnectionSettings ShellConnection::Settings() const
{
    const ProfileSettings& s = theSettings;
    connection::ConnectionSettings c;
    c.interfaceType = s.interfaceType;
    c.busPathSelect = s.busPathSelect;
    c.busPaths = s.busPaths;
    c.h1AdapterName = s.h1AdapterName;
    c.blockPause = s.blockPause;
    c.sFlagAddress = s.sFlagAddress;
    c.slaveNumber = s.slaveNumber;
    c.dynamicAccess = s.dynamicAccess;
    c.dynamicAccessS7 = s.dynamicAccessS7;
    c.language = s.language;
    return c;
}

void ShellConnection::SetInterfaceType(int32_t type)
{
    theSettings.interfaceType = type;
}

void ShellConnection::SetBlockPause(int32_t pause)
{
    theSettings.blockPause = pause;
}

void ShellConnection::SetSlaveNumber(int32_t station)
{
    theSettings.slaveNumber = station;
}

void ShellConnection::ReportError(int32_t id, const std::string& text)
{
    m_app.ReportError(id, ReportArg::forText(text));
}

void ShellConnection::ReportErrorNumber(int32_t id, int32_t number)
{
    m_app.ReportError(id, ReportArg::forNumber(number));
}

void ShellConnection::ReportConnectionError(const S7& record)
{
    m_app.ReportErrorOf(record, 0);
}

int ShellConnection::Message(const MessageRequest& request)
{
    return m_app.ShowBox(request);
}

void ShellConnection::SetStatusText(const std::string& text)
{
    m_app.SetStatusText(text);
}

void ShellConnection::UpdateClock()
{
    m_app.UpdateClock();
}

bool ShellConnection::IsActiveDocSimulator() const
{
    return m_app.IsActiveDocSimulator();
}

int ShellConnection::SendS7Password()
{
    return m_app.SendS7Password();
}

int32_t ShellConnection::OpenLanCom(int32_t port)
{
    return m_app.OpenLanCom(port);
}

int32_t ShellConnection::ModemOption() const
{
    return m_app.m_bModemMode;
}

bool ShellConnection::ModemConnected() const
{
    return m_app.m_bModemOpen != 0;
}

void ShellConnection::SetModemConnected(bool connected)
{
    m_app.m_bModemOpen = connected ? 1 : 0;
}

int32_t ShellConnection::ShowPhonebook(int32_t lineHandle, int32_t language)
{
    return PelvarApi().ShowPhonebook(lineHandle, language);
}

namespace {

// The scan's questions answered by the connection and the application.
class ShellScanHost final : public connection::StationScanHost
{
public:
    ShellScanHost(ShellConnection& shell, TarlonAppCore& app)
        : m_shell(shell)
        , m_app(app)
    {
    }
    bool IsS7Mode() const override { return m_shell.IsS7Mode(); }
    int OpenPlcConnection(S7& record, int retry) override { return m_shell.connection().OpenPlcConnection(record, retry); }
    int ReinitPlcConnection(S7& record) override { return m_shell.connection().ReinitPlcConnection(record); }
    int ClosePlcConnection(S7& record) override { return m_shell.connection().ClosePlcConnection(record); }
    int32_t DriverTimeout(int32_t ticks) override
    {
        // The table is fetched for each call, and its entry may be null even with a driver loaded.
        // Either case answers 0.
        const DriverApi* api = m_shell.Driver();
        return api && api->S5SetTimeOut ? api->S5SetTimeOut(ticks) : 0;
    }
    int32_t DriverRepeat(int32_t count) override
    {
        const DriverApi* api = m_shell.Driver();
        return api && api->S5SetRepeat ? api->S5SetRepeat(count) : 0;
    }
    bool EscapePressed() override
    {
        // Pending messages are handled first, because the scan occupies this thread and a key
        // press could not be noticed otherwise.
        m_app.PumpMessages();
        return m_app.TakeEscapePressed();
    }
    void ShowProbe(const std::string& text) override
    {
        // An empty text leaves the progress display as it is.
        if (!text.empty())
            m_app.ShowProgressText(text, 100, 0);
    }
    void EndProgress() override { m_app.EndProgress(); }
    void LeaveBusy() override { }
    void ReportError(uint32_t id, int32_t number) override { m_shell.ReportErrorNumber(int32_t(id), number); }
    std::string Text(uint32_t id, int32_t number) const override
    {
        return platform::formatWithInt(m_shell.LoadString(id), number);
    }

private:
    ShellConnection& m_shell;
    TarlonAppCore& m_app;
};

} // namespace

// Scans for stations, lets the user pick one and returns a kScan code. This code writes the
// station only after a valid choice; an empty scan gives kScanNoStation, and a dismissed list
// gives kScanCancelled.
int32_t ShellConnection::RunStationScan(int32_t& station)
{
    // The application may answer for itself (a scripted test host).
    const int32_t own = m_app.RunStationScan(station);
    // Any answer of the application other than kScanNoStation is final. The real scan needs a
    // loaded driver, so without one kScanNoStation is returned too.
    if (own != connection::kScanNoStation || !Driver())
        return own;
    ShellScanHost host(*this, m_app);
    const connection::StationScanResult result = connection::runStationScan(host, m_app.AG);
    if (result.answer == connection::kScanNoStation)
        return connection::kScanNoStation;
    int selected = -1;
    if (m_app.ChooseStation(result.lines, selected) != connection::kScanStationChosen)
        return connection::kScanCancelled;
    // The selected index refers to the result's lines, and 0xFFFF means that it stands for no
    // station.
    const uint16_t chosen = connection::chosenStation(result, selected);
    if (chosen == 0xFFFF)
        return connection::kScanCancelled;
    station = chosen;
    return connection::kScanStationChosen;
}

void ShellConnection::Pause(int milliseconds)
{
    m_app.Pause(milliseconds);
}

// Returns -1 if one of the two files is missing, 0 if loading fails and 1 on success. The files
// are checked before anything is unloaded, so after -1 the previous driver is still in place;
// after 0 it has already been unloaded.
int ShellConnection::LoadEmulatorDriver()
{
    if (!m_binding.ProgramFileExists(connection::files::kDornakE) || !m_binding.ProgramFileExists(connection::files::kEmulatorEngine))
        return -1;
    m_binding.UnloadDriver();
    // The engine is loaded before the emulator's driver, and if that fails the driver is not
    // tried.
    if (!m_binding.LoadEmulatorEngine())
        return 0;
    return m_binding.LoadDriver(connection::files::kDornakE) ? 1 : 0;
}

} // namespace tarlon::shell
