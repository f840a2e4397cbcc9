#pragma once

// The communication driver in use: exactly one driver library at a time,
// loaded from the program folder and bound by entry name into the table
// DriverApi, through which every online function of the program calls it;
// the emulator engine QUORLDLL32, kept loaded once the emulator is used;
// and the choice of the driver by mode and interface type with its fallback
// to the plain serial S5 driver.

#include "common/DriverApi.h"
#include "connection/ConnectionHost.h"

#include "platform/DynamicLibrary.h"

#include <set>
#include <string>
#include <string_view>

namespace tarlon::connection {

// Where the libraries come from: the program folder, or a test's script.
class DriverLibraries
{
public:
    enum class Load { Loaded, Missing, Refused };

    DriverLibraries() = default;
    virtual ~DriverLibraries() = default;
    DriverLibraries(const DriverLibraries&) = delete;
    DriverLibraries& operator=(const DriverLibraries&) = delete;

    // The full path of a library file in the program folder.
    virtual std::string Locate(std::string_view file) const = 0;
    // The file is there and opens for reading.
    virtual bool Exists(std::string_view file) const = 0;
    // Loads a driver library and binds the entry names into the table;
    // names the library does not export stay empty. One driver at a time.
    virtual Load LoadDriver(std::string_view file, DriverApi& table) = 0;
    virtual void ReleaseDriver() = 0;
    virtual bool LoadEngine() = 0;
    virtual void ReleaseEngine() = 0;
};

// The libraries of the program folder, loaded with dlopen by absolute path.
class ProgramFolderLibraries final : public DriverLibraries
{
public:
    std::string Locate(std::string_view file) const override;
    bool Exists(std::string_view file) const override;
    Load LoadDriver(std::string_view file, DriverApi& table) override;
    void ReleaseDriver() override;
    bool LoadEngine() override;
    void ReleaseEngine() override;

private:
    platform::DynamicLibrary m_driver;
    platform::DynamicLibrary m_engine;
};

// The driver of a mode and an interface type, as the driver choice at
// start, after a mode switch and after the interface settings, and the
// fallback of a failed load both take it.
struct DriverChoice
{
    const char* file = nullptr;
    int32_t type = 0; // the interface type it stands for (4 or 5 for the LAN drivers)
    bool needsEngine = false; // DornakE: the emulator engine is loaded first
    bool fallsBackToDornak = false; // S5 outside and LAN drivers: Dornak in their place
    bool alsoH1 = false; // Dornak, then DornakH1 for an H1 bus path
};
DriverChoice ChooseDriver(bool s7Mode, const ConnectionSettings& settings);

class DriverBinding
{
public:
    // Libraries from the program folder.
    explicit DriverBinding(ConnectionHost& host);
    DriverBinding(ConnectionHost& host, DriverLibraries& libraries);
    // Releases the driver and then the engine.
    ~DriverBinding();
    DriverBinding(const DriverBinding&) = delete;
    DriverBinding& operator=(const DriverBinding&) = delete;

    // The table of the bound driver. While a driver is bound every entry is
    // set: an entry the library does not export answers through a stand-by
    // (0, and status 0x8006 in a record passed to it). With no driver bound
    // every entry is empty.
    const DriverApi& Api() const { return m_api; }

    // 1 when the file of that name in the program folder opens for reading.
    int ProgramFileExists(std::string_view file) const;
    // Binds the named driver library; 1 bound, 0 failed (reported, and the
    // driver of the configured interface bound in its place).
    int LoadDriver(std::string_view file);
    // 1 when a driver was bound and is now released, 0 when none was.
    int UnloadDriver();
    int LoadEmulatorEngine();
    int UnloadEmulatorEngine();
    // Binds the driver of the configured interface type, with the fallback;
    // 1 when that driver is bound, 0 when the fallback ran.
    int LoadDefaultDriver();
    int IsDriverLoaded() const { return m_bound ? 1 : 0; }

    // The full path of the library bound last (kept after unloading).
    const std::string& DriverPath() const { return m_path; }
    // The bound driver is DornakE, the way to the emulated PLC.
    bool IsEmulatorDriverBound() const;
    bool IsEngineLoaded() const { return m_engineLoaded; }

private:
    enum class Failure { None, Missing, Refused };

    // The driver of the configured interface, within a chain of loads.
    int bindDefault();
    Failure bindChoice(const DriverChoice& choice);
    int bindOrFail(std::string_view file, bool& refused);
    void report(std::string_view file, Failure failure);
    void releaseRefused();

    ConnectionHost& m_host;
    ProgramFolderLibraries m_ownLibraries;
    DriverLibraries& m_libraries;
    DriverApi m_api {};
    bool m_bound = false;
    std::string m_path;
    bool m_engineLoaded = false;
    bool m_inFallback = false;
    // Files whose failure this chain of loads has reported already.
    std::set<std::string> m_reported;
};

} // namespace tarlon::connection
