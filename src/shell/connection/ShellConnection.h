#pragma once

// The PLC connection subsystem wired to the application: its driver
// binding and connection, with the application object answering what they
// ask (settings, error display, status bar, S7 password, LAN port, modem
// flags and phone book, station scan), and the application reaching them
// as its PlcAccess.

#include "connection/DriverBinding.h"
#include "connection/PlcConnection.h"
#include "services/DriverChoice.h"

namespace tarlon::shell {

class TarlonAppCore;

class ShellConnection : public PlcAccess, public connection::ConnectionHost
{
public:
    // Drivers from the program folder, or from the libraries given.
    explicit ShellConnection(TarlonAppCore& app);
    ShellConnection(TarlonAppCore& app, connection::DriverLibraries& libraries);
    ~ShellConnection() override;

    connection::DriverBinding& binding() { return m_binding; }
    connection::PlcConnection& connection() { return m_connection; }

    // ---- PlcAccess ----
    int LoadDefaultDriver() override { return m_binding.LoadDefaultDriver(); }
    int UnloadDriver() override { return m_binding.UnloadDriver(); }
    int UnloadEmulatorEngine() override { return m_binding.UnloadEmulatorEngine(); }
    int LoadEmulatorDriver() override;
    const DriverApi* Driver() const override;
    int OpenPlcConnection(S7& record, bool retry) override;
    int ClosePlcConnection(S7& record) override;
    int ReinitPlcConnection(S7& record) override { return m_connection.ReinitPlcConnection(record); }

    // ---- ConnectionHost ----
    bool IsS7Mode() const override;
    connection::ConnectionSettings Settings() const override;
    void SetInterfaceType(int32_t type) override;
    void SetBlockPause(int32_t pause) override;
    void SetSlaveNumber(int32_t station) override;
    void ReportError(int32_t id, const std::string& text) override;
    void ReportErrorNumber(int32_t id, int32_t number) override;
    void ReportConnectionError(const S7& record) override;
    int Message(const MessageRequest& request) override;
    void SetStatusText(const std::string& text) override;
    void UpdateClock() override;
    bool IsActiveDocSimulator() const override;
    int SendS7Password() override;
    int32_t OpenLanCom(int32_t port) override;
    int32_t ModemOption() const override;
    bool ModemConnected() const override;
    void SetModemConnected(bool connected) override;
    int32_t ShowPhonebook(int32_t lineHandle, int32_t language) override;
    int32_t RunStationScan(int32_t& station) override;
    void Pause(int milliseconds) override;

private:
    TarlonAppCore& m_app;
    connection::DriverBinding m_binding;
    connection::PlcConnection m_connection;
};

} // namespace tarlon::shell
