#pragma once

// What the PLC connection needs of the application: the interface
// settings in force, the three settings it writes back, the central error
// display, the status bar, the emulator test of the active window, the S7
// access password, the LAN port of the configured adapter, the modem flags
// with the phone book of the modem dialler, and the station scan. The main
// program implements it over its application object; tests script it.

#include "common/BusPath.h"
#include "common/MessageRequest.h"
#include "common/SharedTypes.h"

#include <array>
#include <cstdint>
#include <string>

namespace tarlon::connection {

// The settings of sections "Schnittstelle" and "Einstellungen" that opening
// and closing the connection read.
struct ConnectionSettings
{
    int32_t interfaceType = 0; // "Direkter Schnittstellenzugriff"
    int32_t busPathSelect = 0; // "PG-Bus-PFADANWAHL": 1 = bus path in use
    std::array<BusPathEntry, 8> busPaths {}; // "PG-Bus Art%d", "PG-Bus Adr%d%c", "PG-Bus PW%d%c"
    std::string h1AdapterName; // "H1-Adaptername"
    int32_t blockPause = 0; // "Blockpause"
    uint16_t sFlagAddress = 0; // "Adresse des S-Merkerbereichs"
    int32_t slaveNumber = 0; // "AG-Slave-Nummer"
    int32_t dynamicAccess = 0; // "dynamischer AG-Zugriff": keep the S5 connection open
    int32_t dynamicAccessS7 = 0; // "dynamischer AG-ZugriffS7"
    int32_t language = 0; // "Sprache": 0 German, 1 English, 2 French
};

// Results of the modem dialler's phone book and hang-up.
enum ModemResult : int32_t {
    kModemCancelled = 0,
    kModemConnected = 1,
    kModemStopped = 2,
    kModemSilent = 3,
    kModemBusy = 4,
    kModemNoCarrier = 5,
    kModemOtherAnswer = 6,
    kModemHungUp = 7,
    kModemHangupFailed = 8,
};

// Answers of the station scan.
enum StationScanAnswer : int32_t {
    kScanStationChosen = 1,
    kScanCancelled = 2,
    kScanNoStation = 5,
};

class ConnectionHost
{
public:
    ConnectionHost() = default;
    virtual ~ConnectionHost() = default;
    ConnectionHost(const ConnectionHost&) = delete;
    ConnectionHost& operator=(const ConnectionHost&) = delete;

    virtual bool IsS7Mode() const = 0;
    virtual ConnectionSettings Settings() const = 0;
    // Live settings the connection changes; they are saved with the others.
    virtual void SetInterfaceType(int32_t type) = 0;
    virtual void SetBlockPause(int32_t pause) = 0;
    virtual void SetSlaveNumber(int32_t station) = 0;

    // A string of the user-interface language; the default reads the
    // current resource pack (empty when it has none).
    virtual std::string LoadString(uint32_t id) const;
    // The central error display: a message with a text inserted, a message
    // with a number, and the message for the last failure of a connection
    // record (the record's status word selects it).
    virtual void ReportError(int32_t id, const std::string& text) = 0;
    virtual void ReportErrorNumber(int32_t id, int32_t number) = 0;
    virtual void ReportConnectionError(const S7& record) = 0;
    // A message box or question, answered as its kind describes.
    virtual int Message(const MessageRequest& request) = 0;
    // A message box with OK.
    void ShowMessage(int32_t id) { Message(MessageRequest::ofId(MessageKind::ShowMessageId, uint32_t(id))); }

    // The first pane of the status bar, at once.
    virtual void SetStatusText(const std::string& text) { (void)text; }
    virtual void UpdateClock() { }

    // 1 when the program document behind the active view targets the
    // emulator ("SIMUL").
    virtual bool IsActiveDocSimulator() const = 0;
    // Legitimates the program at a protected S7 CPU; 0 when that fails or
    // the user cancels.
    virtual int SendS7Password() = 0;
    // The LAN port of the mode's adapter, or the port passed in when the
    // driver opens none.
    virtual int32_t OpenLanCom(int32_t port) = 0;

    // Modem: 1 while the PLC is reached remotely; the dialled line is up.
    virtual int32_t ModemOption() const = 0;
    virtual bool ModemConnected() const = 0;
    virtual void SetModemConnected(bool connected) = 0;
    // The modem dialler's phone book over the open line whose handle the
    // driver lends; language 1 German, 2 English, 3 French.
    virtual int32_t ShowPhonebook(int32_t lineHandle, int32_t language) = 0;

    // The station scan dialog; on kScanStationChosen the station chosen.
    virtual int32_t RunStationScan(int32_t& station) = 0;

    // A wait in the user-interface thread.
    virtual void Pause(int milliseconds);
};

} // namespace tarlon::connection
