#include "connection/DriverBinding.h"

#include "common/DriverStandby.h"
#include "connection/DriverFiles.h"
#include "connection/Messages.h"

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace tarlon::connection {

namespace {

using Libraries = DriverLibraries;

// Interface types of the setting "Direkter Schnittstellenzugriff" that the
// choice tells apart; every other value is the serial adapter.
constexpr int32_t kTypeOutside = 1;
constexpr int32_t kTypeEmulator = 2;
constexpr int32_t kTypeS5Lan = 4;
constexpr int32_t kTypeS7Lan = 5;
constexpr int32_t kTypeNone = -1;

// The kind of the first bus path entry that names an H1 processor as the
// programming device's access to the bus.
constexpr uint16_t kKindMask = 0x07FF;
constexpr uint16_t kKindH1Access = 4;

// The driver by mode and interface type: one table for the choice and for
// the fallback. In S5 mode the outside drivers, the emulator's and the LAN
// driver fall back to the serial Dornak; in S7 mode no S5 driver stands in
// for an S7 one.
struct ChoiceRow
{
    bool s7;
    int32_t type; // 1, 2, 4 (also 5) or 0 (any other)
    const char* file;
    int32_t typeAfter; // kKeep: the configured value stays
    bool engine;
    bool fallback;
};
constexpr int32_t kKeep = -100;
constexpr ChoiceRow kChoices[] = {
    { false, kTypeOutside, files::kDornakO, kKeep, false, true },
    { false, kTypeEmulator, files::kDornakE, kKeep, true, true },
    { false, kTypeS5Lan, files::kDornakIP, kTypeS5Lan, false, true },
    { false, 0, files::kDornak, kKeep, false, false },
    { true, kTypeOutside, files::kTivrelO, kKeep, false, false },
    { true, kTypeEmulator, files::kDornakE, kKeep, true, false },
    { true, kTypeS5Lan, files::kTivrelIP, kTypeS7Lan, false, false },
    { true, 0, files::kTivrel, kKeep, false, false },
};

int32_t choiceGroup(int32_t type)
{
    switch (type) {
    case kTypeOutside:
    case kTypeEmulator:
        return type;
    case kTypeS5Lan:
    case kTypeS7Lan:
        return kTypeS5Lan;
    default:
        return 0;
    }
}

bool sameFile(std::string_view a, std::string_view b)
{
    return platform::sharedObjectName(a) == platform::sharedObjectName(b);
}

} // namespace

// ---- the program folder ----

std::string ProgramFolderLibraries::Locate(std::string_view file) const
{
    return platform::DynamicLibrary::locate(file).string();
}

bool ProgramFolderLibraries::Exists(std::string_view file) const
{
    const std::string path = Locate(file);
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

Libraries::Load ProgramFolderLibraries::LoadDriver(std::string_view file, DriverApi& table)
{
    using Status = platform::DynamicLibrary::Status;
    const Status status = m_driver.load(file);
    if (status == Status::Missing)
        return Load::Missing;
    if (status != Status::Loaded)
        return Load::Refused;
#define TARLON_BIND_ENTRY(name, result, params) table.name = m_driver.entry<name##Fn>(#name);
    TARLON_DRIVER_ENTRIES(TARLON_BIND_ENTRY)
#undef TARLON_BIND_ENTRY
    return Load::Loaded;
}

void ProgramFolderLibraries::ReleaseDriver()
{
    m_driver.unload();
}

bool ProgramFolderLibraries::LoadEngine()
{
    if (m_engine.isLoaded())
        return true;
    return m_engine.load(files::kEmulatorEngine) == platform::DynamicLibrary::Status::Loaded;
}

void ProgramFolderLibraries::ReleaseEngine()
{
    m_engine.unload();
}

// ---- the choice ----

DriverChoice ChooseDriver(bool s7Mode, const ConnectionSettings& settings)
{
    const int32_t group = choiceGroup(settings.interfaceType);
    DriverChoice choice;
    for (const ChoiceRow& row : kChoices) {
        if (row.s7 != s7Mode || row.type != group)
            continue;
        choice.file = row.file;
        choice.type = row.typeAfter == kKeep ? settings.interfaceType : row.typeAfter;
        choice.needsEngine = row.engine;
        choice.fallsBackToDornak = row.fallback;
        break;
    }
    choice.alsoH1 = !s7Mode && group == 0 && settings.busPathSelect == 1
        && (settings.busPaths[0].type & kKindMask) == kKindH1Access;
    return choice;
}

// ---- the binding ----

DriverBinding::DriverBinding(ConnectionHost& host)
    : m_host(host)
    , m_libraries(m_ownLibraries)
{
}

DriverBinding::DriverBinding(ConnectionHost& host, DriverLibraries& libraries)
    : m_host(host)
    , m_libraries(libraries)
{
}

DriverBinding::~DriverBinding()
{
    UnloadDriver();
    UnloadEmulatorEngine();
}

int DriverBinding::ProgramFileExists(std::string_view file) const
{
    return m_libraries.Exists(file) ? 1 : 0;
}

bool DriverBinding::IsEmulatorDriverBound() const
{
    return m_bound && m_path == m_libraries.Locate(files::kDornakE);
}

int DriverBinding::LoadDriver(std::string_view file)
{
    const std::string path = m_libraries.Locate(file);
    if (m_bound && path == m_path)
        return 1;
    if (!m_inFallback)
        m_reported.clear();
    UnloadDriver();

    bool refused = false;
    if (bindOrFail(file, refused))
        return 1;
    if (!m_inFallback) {
        // A driver asked for by name that cannot be bound is reported here;
        // the driver of the configured interface then takes its place.
        report(file, refused ? Failure::Refused : Failure::Missing);
        bindDefault();
    }
    return 0;
}

int DriverBinding::bindOrFail(std::string_view file, bool& refused)
{
    refused = false;
    m_api = DriverApi {};
    const Libraries::Load load = m_libraries.LoadDriver(file, m_api);
    if (load != Libraries::Load::Loaded) {
        m_api = DriverApi {};
        refused = load == Libraries::Load::Refused;
        return 0;
    }
    m_path = m_libraries.Locate(file);
    m_bound = true;
    fillStandbyEntries(m_api);
    // A library without S5OpenAll answers through the stand-by: refused.
    if (m_api.S5OpenAll() != 0)
        return 1;
    refused = true;
    releaseRefused();
    return 0;
}

void DriverBinding::releaseRefused()
{
    // The library refused to start: it is released without S5CloseAll.
    m_libraries.ReleaseDriver();
    m_api = DriverApi {};
    m_bound = false;
}

int DriverBinding::UnloadDriver()
{
    if (!m_bound)
        return 0;
    m_api.S5CloseAll();
    m_libraries.ReleaseDriver();
    m_api = DriverApi {};
    m_bound = false;
    return 1;
}

int DriverBinding::LoadEmulatorEngine()
{
    if (m_engineLoaded)
        return 1;
    m_engineLoaded = m_libraries.LoadEngine();
    return m_engineLoaded ? 1 : 0;
}

int DriverBinding::UnloadEmulatorEngine()
{
    if (!m_engineLoaded)
        return 0;
    m_libraries.ReleaseEngine();
    m_engineLoaded = false;
    return 1;
}

DriverBinding::Failure DriverBinding::bindChoice(const DriverChoice& choice)
{
    if (!m_libraries.Exists(choice.file))
        return Failure::Missing;
    if (choice.needsEngine) {
        if (!m_libraries.Exists(files::kEmulatorEngine))
            return Failure::Missing;
        LoadEmulatorEngine();
    }
    return LoadDriver(choice.file) ? Failure::None : Failure::Refused;
}

void DriverBinding::report(std::string_view file, Failure failure)
{
    std::string key = platform::sharedObjectName(file);
    if (!m_reported.insert(key).second)
        return;
    // The emulator's files are named together: DornakE with the engine.
    const bool emulator = sameFile(file, files::kDornakE);
    if (emulator && (failure == Failure::Missing || !m_libraries.Exists(files::kEmulatorEngine))) {
        const std::string text = m_host.LoadString(msg::kEmulatorFiles);
        m_host.ReportError(msg::kFileMissing, text.empty() ? key : text);
        return;
    }
    // The message names the file as it lies in the program folder.
    m_host.ReportError(failure == Failure::Missing ? msg::kFileMissing : msg::kLoadFailed, key);
}

int DriverBinding::LoadDefaultDriver()
{
    if (!m_inFallback)
        m_reported.clear();
    return bindDefault();
}

int DriverBinding::bindDefault()
{
    UnloadDriver();

    const bool outer = !m_inFallback;
    m_inFallback = true;
    struct Restore
    {
        bool& flag;
        bool value;
        ~Restore() { flag = value; }
    } restore { m_inFallback, !outer };

    const ConnectionSettings settings = m_host.Settings();
    const DriverChoice choice = ChooseDriver(m_host.IsS7Mode(), settings);
    if (choice.type != settings.interfaceType)
        m_host.SetInterfaceType(choice.type);

    Failure failure = bindChoice(choice);
    if (failure == Failure::None && choice.alsoH1) {
        // The H1 bus path needs DornakH1 in place of Dornak.
        failure = bindChoice(DriverChoice { files::kDornakH1, choice.type, false, false, false });
        if (failure != Failure::None) {
            UnloadDriver();
            report(files::kDornakH1, failure);
            m_host.SetInterfaceType(kTypeNone);
            return 0;
        }
    }
    if (failure == Failure::None)
        return 1;

    report(choice.file, failure);
    if (!choice.fallsBackToDornak) {
        m_host.SetInterfaceType(kTypeNone);
        return 0;
    }
    m_host.SetInterfaceType(0);
    if (!m_libraries.Exists(files::kDornak)) {
        report(files::kDornak, Failure::Missing);
        m_host.SetInterfaceType(kTypeNone);
    } else if (!LoadDriver(files::kDornak)) {
        m_host.SetInterfaceType(kTypeNone);
    }
    return 0;
}

} // namespace tarlon::connection
