#pragma once

// Scripted stand-ins for what the PLC connection talks to: the application
// (ScriptedHost), the library files of the program folder
// (ScriptedLibraries) and the driver entries of whichever file is bound
// (ScriptedDriver, which logs every call with its arguments).

#include "common/DriverApi.h"
#include "connection/ConnectionHost.h"
#include "connection/DriverBinding.h"

#include <array>
#include <deque>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace tarlon::connection::test {

class ScriptedHost : public ConnectionHost
{
public:
    bool s7Mode = false;
    ConnectionSettings settings;
    bool activeDocSimulator = false;
    int32_t modemOption = 0;
    bool modemConnected = false;
    int passwordResult = 1;
    std::deque<int32_t> phonebookAnswers; // then kModemCancelled
    std::deque<std::pair<int32_t, int32_t>> scanAnswers; // answer, station; then kScanNoStation
    std::map<uint32_t, std::string> strings;

    struct Report
    {
        int32_t id;
        std::string text;
        int32_t number;
        bool operator==(const Report&) const = default;
        friend void PrintTo(const Report& r, std::ostream* os) { *os << r.id << " '" << r.text << "' " << r.number; }
    };
    std::vector<Report> reports; // ReportError, ReportErrorNumber, Message; id 0 the connection's error
    std::vector<std::string> statusTexts;
    std::vector<int> pauses;
    std::vector<std::pair<int32_t, int32_t>> phonebookCalls; // handle, language
    int scans = 0;
    int passwordCalls = 0;

    bool IsS7Mode() const override { return s7Mode; }
    ConnectionSettings Settings() const override { return settings; }
    void SetInterfaceType(int32_t type) override { settings.interfaceType = type; }
    void SetBlockPause(int32_t pause) override { settings.blockPause = pause; }
    void SetSlaveNumber(int32_t station) override { settings.slaveNumber = station; }
    std::string LoadString(uint32_t id) const override;
    void ReportError(int32_t id, const std::string& text) override { reports.push_back({ id, text, 0 }); }
    void ReportErrorNumber(int32_t id, int32_t number) override { reports.push_back({ id, {}, number }); }
    void ReportConnectionError(const S7& record) override { reports.push_back({ 0, {}, record.Fehler }); }
    int Message(const MessageRequest& request) override
    {
        reports.push_back({ int32_t(request.id), request.text, 0 });
        return 2;
    }
    void SetStatusText(const std::string& text) override { statusTexts.push_back(text); }
    bool IsActiveDocSimulator() const override { return activeDocSimulator; }
    int SendS7Password() override;
    int32_t OpenLanCom(int32_t port) override { return port; }
    int32_t ModemOption() const override { return modemOption; }
    bool ModemConnected() const override { return modemConnected; }
    void SetModemConnected(bool connected) override { modemConnected = connected; }
    int32_t ShowPhonebook(int32_t lineHandle, int32_t language) override;
    int32_t RunStationScan(int32_t& station) override;
    void Pause(int milliseconds) override { pauses.push_back(milliseconds); }
};

// One call of a scripted driver entry: the file it went to and its integer
// arguments after the record (pointers as numbers).
struct DriverCall
{
    std::string entry;
    std::string file;
    std::vector<intptr_t> args;
    std::vector<uint8_t> bytes; // S5ConnectH1CP: the station address and the selector given
};

class ScriptedDriver
{
public:
    // The one driver behind every bound table of a test.
    static ScriptedDriver& current();
    void reset();

    std::string file; // the library bound now ("dornak.so")
    std::vector<DriverCall> calls;

    // Results: the next ones queued per entry, else a fixed one, else 1.
    std::map<std::string, std::deque<int32_t>> queued;
    std::map<std::string, int32_t> results;
    // S5OpenAll's answer per library (1 when not named).
    std::map<std::string, int32_t> openResults;
    // The status word a failing PLC entry leaves.
    uint16_t failStatus = 0x0001;
    // Off: S5Init answers without marking the record connected.
    bool initMarksConnected = true;

    S7SYSDATEN sys {}; // what S5AGTest puts into the record
    std::array<char, 8> cpuName {}; // the bytes at 0xEA50
    std::vector<uint8_t> protection; // the answer of S7GetCPUName
    int32_t lineHandle = 77;

    void fill(DriverApi& api, const std::set<std::string>& notExported);
    int32_t dispatch(const char* entry, const intptr_t* args, size_t count);

    int count(const std::string& entry) const;
    // The entries called, in order, leaving out the settings entries.
    std::vector<std::string> jobs() const;
    // The arguments of the last call of an entry.
    std::vector<intptr_t> lastArgs(const std::string& entry) const;
};

class ScriptedLibraries : public DriverLibraries
{
public:
    enum class File { Present, Broken };
    // Library files by shared-object name ("dornak.so"); absent ones are
    // missing. Broken ones do not load.
    std::map<std::string, File> files;
    std::map<std::string, std::set<std::string>> notExported;
    std::vector<std::string> loads;
    int releases = 0;
    int engineLoads = 0;
    int engineReleases = 0;

    void present(std::initializer_list<const char*> names);

    std::string Locate(std::string_view file) const override;
    bool Exists(std::string_view file) const override;
    Load LoadDriver(std::string_view file, DriverApi& table) override;
    void ReleaseDriver() override;
    bool LoadEngine() override;
    void ReleaseEngine() override;
};

} // namespace tarlon::connection::test
