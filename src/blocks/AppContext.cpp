/*
 * Gives the answers the block store gets when no context is installed, and the shared logic that
 * sits on top of the virtual methods. Calls go through appContext(), which picks the installed
 * pointer or falls back to a silent object created on first use. The PLC helpers work on a
 * connection record, whose AGIstInitialisiert field tells open from closed and whose bD1 byte
 * carries the busy flag.
 */
#include "blocks/AppContext.h"

#include "platform/ResourcePack.h"

#include <chrono>
#include <thread>

namespace tarlon {

namespace {

AppContext& silentContext()
{
    static AppContext context;
    return context;
}

AppContext* g_context = nullptr;

constexpr uint8_t kBusyBit = 2;

} // namespace

std::optional<std::string> AppContext::LoadString(uint32_t id) const
{
    const platform::ResourcePack* pack = platform::currentResourcePack();
    if (!pack)
        return std::nullopt;
    return pack->string(id);
}

void AppContext::ReportError(int32_t, const ReportArg&) { }

void AppContext::ReportSaveLoadError(const std::string&, bool, int32_t, const std::string&) { }

int AppContext::Message(const MessageRequest&)
{
    return 0;
}

void AppContext::ShowProgress(int32_t, int, int) { }

void AppContext::ShowProgressText(const std::string&, int, int) { }

void AppContext::SetStatusText(const std::string&) { }

void AppContext::Pause(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

int AppContext::OpenPlcConnection(S7&, bool)
{
    return 0;
}

int AppContext::ClosePlcConnection(S7& record)
{
    if (!record.AGIstInitialisiert)
        return 1;
    if (!Driver().S5Exit)
        return 0;
    return Driver().S5Exit(&record, 0);
}

// OpenPlcConnection answers nonzero for success, so the default, which returns 0, ends here in a
// reported error. An already open connection leaves openedHere false, which tells the caller that
// it is not the one to close it.
bool AppContext::OpenIfClosed(S7& record, bool& openedHere)
{
    openedHere = false;
    if (record.AGIstInitialisiert)
        return true;
    if (!OpenPlcConnection(record, true)) {
        ReportError(0);
        return false;
    }
    openedHere = true;
    return true;
}

// The flag does not count entries: after a false answer the caller must not call LeaveBusy, or it
// would release the flag for the job that holds it.
bool AppContext::TryEnterBusy()
{
    S7& record = Connection();
    if (record.bD1 & kBusyBit)
        return false;
    record.bD1 |= kBusyBit;
    return true;
}

void AppContext::LeaveBusy()
{
    Connection().bD1 &= uint8_t(~kBusyBit);
}

bool AppContext::IsBusy()
{
    return (Connection().bD1 & kBusyBit) != 0;
}

std::string AppContext::FormatString(uint32_t id, std::initializer_list<FormatArg> args) const
{
    const std::optional<std::string> format = LoadString(id);
    if (!format)
        return {};
    return FormatText(*format, args);
}

AppContext& appContext()
{
    return g_context ? *g_context : silentContext();
}

void setAppContext(AppContext* context)
{
    g_context = context;
}

ScopedAppContext::ScopedAppContext(AppContext* context)
    : m_previous(g_context)
{
    g_context = context;
}

// Nested scopes must end in reverse order, since each puts back the pointer it found.
ScopedAppContext::~ScopedAppContext()
{
    g_context = m_previous;
}

} // namespace tarlon
