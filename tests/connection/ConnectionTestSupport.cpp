/*
 * Plays the application, the library files and the PLC driver from values a test sets beforehand.
 * Loading a library fills the caller's driver table with generated functions. Each of them turns
 * its arguments into integers and passes them to dispatch of the one shared driver, which logs the
 * call, picks a result and updates the connection record as the entry would. That driver outlives
 * a single test, so its log and scripted results stay until reset.
 */
#include "ConnectionTestSupport.h"

#include "platform/DynamicLibrary.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <tuple>
#include <type_traits>

namespace tarlon::connection::test {

// ---- host ----

std::string ScriptedHost::LoadString(uint32_t id) const
{
    const auto it = strings.find(id);
    return it == strings.end() ? std::string() : it->second;
}

int ScriptedHost::SendS7Password()
{
    ++passwordCalls;
    return passwordResult;
}

int32_t ScriptedHost::ShowPhonebook(int32_t lineHandle, int32_t language)
{
    phonebookCalls.emplace_back(lineHandle, language);
    if (phonebookAnswers.empty())
        return kModemCancelled;
    const int32_t answer = phonebookAnswers.front();
    phonebookAnswers.pop_front();
    return answer;
}

// With no answer queued, station keeps the caller's value.
int32_t ScriptedHost::RunStationScan(int32_t& station)
{
    ++scans;
    if (scanAnswers.empty())
        return kScanNoStation;
    const auto [answer, chosen] = scanAnswers.front();
    scanAnswers.pop_front();
    station = chosen;
    return answer;
}

// ---- driver ----

namespace {

// Evaluated at compile time as a template argument in fill; a name not in the table gives
// kDriverEntryCount, one past the last index.
constexpr size_t entryIndex(std::string_view name)
{
    for (size_t i = 0; i < size_t(kDriverEntryCount); ++i)
        if (name == kDriverEntryNames[i])
            return i;
    return size_t(kDriverEntryCount);
}

template <typename T>
intptr_t asNumber(T value)
{
    // The branch must be chosen at compile time, since reinterpret_cast from a narrower integer to
    // intptr_t does not compile.
    if constexpr (std::is_pointer_v<T>)
        return reinterpret_cast<intptr_t>(value);
    else
        return intptr_t(value);
}

template <size_t I, typename Fn>
struct ScriptedEntry;

// Every entry hands its arguments to the one scripted driver; the record,
// when the entry takes one, comes first.
template <size_t I, typename R, typename... A>
struct ScriptedEntry<I, R (*)(A...)>
{
    static R call(A... args)
    {
        // The trailing 0 keeps the array from being empty for an entry without parameters; the
        // count passed on leaves it out.
        const intptr_t values[] = { asNumber(args)..., 0 };
        return R(ScriptedDriver::current().dispatch(kDriverEntryNames[I], values, sizeof...(A)));
    }
};

const std::set<std::string> kSettingsEntries = { "S5SetTimeOut", "S5SetRepeat", "S5SetFlags", "S5SetBlockPause",
    "S5SetAdapterName", "S5OpenAll", "S5CloseAll" };

// Entries whose first argument is no connection record.
const std::set<std::string> kNoRecord = { "S5SetTimeOut", "S5SetRepeat", "S5SetFlags", "S5SetBlockPause",
    "S5SetAdapterName", "S5GetAdapterName", "S5OpenAll", "S5CloseAll", "ComGetHandle", "NewZorbetCom",
    "S5GetBaudrate" };

} // namespace

ScriptedDriver& ScriptedDriver::current()
{
    static ScriptedDriver driver;
    return driver;
}

void ScriptedDriver::reset()
{
    *this = ScriptedDriver {};
}

void ScriptedDriver::fill(DriverApi& api, const std::set<std::string>& notExported)
{
// An entry not exported is skipped, so its pointer in the table stays as the caller had it.
#define TARLON_SCRIPTED(name, result, params) \
    if (!notExported.count(#name))            \
        api.name = &ScriptedEntry<entryIndex(#name), name##Fn>::call;
    TARLON_DRIVER_ENTRIES(TARLON_SCRIPTED)
#undef TARLON_SCRIPTED
}

int32_t ScriptedDriver::dispatch(const char* entry, const intptr_t* args, size_t count)
{
    const std::string name = entry;
    DriverCall call { name, file, {}, {} };
    S7* record = nullptr;
    size_t first = 0;
    // The record is left out of the log but still counts in args: the address of S5RdAdr is
    // args[1] here and args[0] in the logged call.
    if (!kNoRecord.count(name) && count > 0) {
        record = reinterpret_cast<S7*>(args[0]);
        first = 1;
    }
    call.args.assign(args + first, args + count);
    // The bytes are copied now because the caller's buffers may be gone when the test looks;
    // without a selector only the 6 station bytes are logged.
    if (name == "S5ConnectH1CP") {
        const auto* station = reinterpret_cast<const uint8_t*>(args[1]);
        const auto* tsap = reinterpret_cast<const uint8_t*>(args[2]);
        call.bytes.assign(station, station + 6);
        if (tsap)
            call.bytes.insert(call.bytes.end(), tsap, tsap + 8);
    }
    // Logged before the result is chosen, so failing calls count too.
    calls.push_back(call);

    int32_t result = 1;
    // S5OpenAll and ComGetHandle return before queued and results are consulted; entries there
    // under these names have no effect.
    if (name == "S5OpenAll") {
        const auto it = openResults.find(file);
        return it == openResults.end() ? 1 : it->second;
    }
    if (name == "ComGetHandle")
        return lineHandle;
    // With 0 queued and a fixed result of 5, the first call gives 0 and later ones 5.
    if (auto q = queued.find(name); q != queued.end() && !q->second.empty()) {
        result = q->second.front();
        q->second.pop_front();
    } else if (auto r = results.find(name); r != results.end()) {
        result = r->second;
    }
    if (!record)
        return result;

    if (!result)
        record->Fehler = failStatus;
    if (name == "S5Init" || name == "S5InitPGBus" || name == "S5InitForPath") {
        if (result && name == "S5Init")
            record->Fehler = 0;
        // A failed S5Init also clears the mark, unless initMarksConnected is off, which leaves the
        // field untouched.
        if (name != "S5Init" || initMarksConnected)
            record->AGIstInitialisiert = result;
    } else if (name == "S5Exit") {
        record->AGIstInitialisiert = 0;
    } else if (name == "S5AGTest" && result) {
        record->Sys = sys;
        record->Fehler = 0;
    } else if (name == "S5RdAdr" && result && args[1] == 0xEA50) {
        // Copies at most 8 bytes, fewer if the caller's count is smaller; other addresses leave
        // the buffer unchanged.
        std::memcpy(reinterpret_cast<void*>(args[2]), cpuName.data(), std::min<size_t>(8, size_t(args[4])));
    } else if (name == "S7GetCPUName" && result) {
        const size_t n = std::min(protection.size(), size_t(args[3]));
        if (n > 0)
            std::memcpy(reinterpret_cast<void*>(args[2]), protection.data(), n);
    }
    return result;
}

int ScriptedDriver::count(const std::string& entry) const
{
    return int(std::count_if(calls.begin(), calls.end(), [&](const DriverCall& c) { return c.entry == entry; }));
}

std::vector<std::string> ScriptedDriver::jobs() const
{
    std::vector<std::string> names;
    for (const DriverCall& c : calls)
        if (!kSettingsEntries.count(c.entry))
            names.push_back(c.entry);
    return names;
}

std::vector<intptr_t> ScriptedDriver::lastArgs(const std::string& entry) const
{
    for (auto it = calls.rbegin(); it != calls.rend(); ++it)
        if (it->entry == entry)
            return it->args;
    return {};
}

// ---- libraries ----

void ScriptedLibraries::present(std::initializer_list<const char*> names)
{
    for (const char* n : names)
        files[platform::sharedObjectName(n)] = File::Present;
}

std::string ScriptedLibraries::Locate(std::string_view file) const
{
    return "/program/" + platform::sharedObjectName(file);
}

bool ScriptedLibraries::Exists(std::string_view file) const
{
    // A Broken file exists too; only LoadDriver tells it apart.
    return files.count(platform::sharedObjectName(file)) != 0;
}

DriverLibraries::Load ScriptedLibraries::LoadDriver(std::string_view file, DriverApi& table)
{
    const std::string name = platform::sharedObjectName(file);
    const auto it = files.find(name);
    if (it == files.end())
        return Load::Missing;
    if (it->second == File::Broken)
        return Load::Refused;
    loads.push_back(name);
    ScriptedDriver::current().file = name;
    // A library without an entry in notExported gets an empty set here, so its whole table is
    // bound.
    ScriptedDriver::current().fill(table, notExported[name]);
    return Load::Loaded;
}

void ScriptedLibraries::ReleaseDriver()
{
    ++releases;
    ScriptedDriver::current().file.clear();
}

bool ScriptedLibraries::LoadEngine()
{
    if (!Exists("QUORLDLL32.DLL"))
        return false;
    ++engineLoads;
    return true;
}

void ScriptedLibraries::ReleaseEngine()
{
    ++engineReleases;
}

} // namespace tarlon::connection::test
