/*
 * Drives the emulated PLC for the front end through the engine's exports. attach obtains the
 * handle that the PLC commands need, and detach gives up the connection. OnSimulatorRun only
 * starts the loop: the host then calls runPass again and again, and clockTick beside it. Stopping
 * works through the shared flag m_running, which the next pass sees and answers by ending the
 * loop. The loop and the PLC's own run or stop state are separate, so a stopped PLC does not end
 * the loop.
 */
#include "emulator/frontend/app/core/RunControl.h"

#include "emulator/frontend/app/core/QuorlAppCore.h"
#include "emulator/frontend/app/core/QuorlCommands.h"

namespace tarlon::quorl {

namespace {

// Answers of the engine's step calls.
constexpr int32_t kCycleEnded = 1;
constexpr int32_t kStopped = 2;
// States of QuorlSetStatus and QuorlGetStatus.
constexpr int32_t kRun = 0;
// Also what plcStatus answers without a handle, so an unattached PLC shows as stopped.
constexpr int32_t kStop = 2;
// Operand areas the reset clears.
constexpr int32_t kFlags = 'M';
// The area letters are the German ones of STEP 5: A for outputs, E for inputs, Z for counters.
constexpr int32_t kOutputs = 'A';
constexpr int32_t kInputs = 'E';
constexpr int32_t kTimers = 'T';
constexpr int32_t kCounters = 'Z';

} // namespace

RunControl::RunControl(const emulator::QuorlApi* api, QuorlAppCore& app, RunHost& host)
    : m_api(api)
    , m_app(app)
    , m_host(host)
{
    addCommands();
}

RunControl::~RunControl()
{
    detach();
}

// Calling it again while attached changes nothing. A null m_api gives false, and the other methods
// then leave the engine alone.
bool RunControl::attach()
{
    if (!m_api)
        return false;
    if (m_handle)
        return true;
    // The front end drives the engine's clock itself while it is attached,
    // whoever opened the engine; the engine starts no timer of its own here.
    m_api->QuorlSetTimerHook(nullptr, nullptr, nullptr);
    // Set before the engine is opened, so that messages of the opening already arrive. The engine
    // keeps this pointer, so the object must stay at its address until detach takes the hook back.
    m_api->QuorlSetMessageHook(&RunControl::onEngineMessage, this);
    EmulatorHandle h = m_api->QuorlGetCPU();
    m_opened = false;
    // An engine that is already open is shared; only without one is it opened here, and then
    // without a port.
    if (!h) {
        h = m_api->QuorlOpen(kQuorlNoPort);
        m_opened = h != nullptr;
    }
    if (!h) {
        m_api->QuorlSetMessageHook(nullptr, nullptr);
        return false;
    }
    m_handle = h;
    m_api->QuorlConnectionStart(h, kQuorlClientFrontEnd);
    return true;
}

// Also run by the destructor, and harmless when repeated. m_api needs no check, because attach
// sets a handle only when there is one.
void RunControl::detach()
{
    m_running = false;
    if (!m_handle)
        return;
    m_api->QuorlConnectionStop(m_handle, kQuorlClientFrontEnd);
    m_api->QuorlSetMessageHook(nullptr, nullptr);
    m_handle = nullptr;
}

int RunControl::plcStatus() const
{
    return m_handle ? m_api->QuorlGetStatus(m_handle) : kStop;
}

int RunControl::clients() const
{
    return m_handle ? m_api->QuorlGetConnection(m_handle) : 0;
}

// Despite the name, true lets the engine's timers run and false holds them.
void RunControl::holdTimers(bool run)
{
    if (m_api)
        m_api->QuorlEnableTimer(run ? 1 : 0);
}

void RunControl::OnSimulatorOneCycle()
{
    holdTimers(true);
    if (m_handle)
        m_api->QuorlRunZyklus(m_handle, 1);
    // A cycle made while the loop runs leaves the loop's timers running.
    holdTimers(m_running);
    m_host.sendRefresh();
}

void RunControl::OnSimulatorRun()
{
    if (m_running) {
        // The loop ends after its current pass.
        m_running = false;
        return;
    }
    if (!m_handle)
        return;
    m_running = true;
    m_cycleLatch = false;
    m_lastStopped = false;
    m_notedTick = m_host.tickMs();
    holdTimers(true);
    // From here the host has to keep calling runPass, as nothing in this class repeats it.
    m_host.loopStarted();
}

// Only lowers the flag; the next runPass holds the timers and sends the last refresh through
// endLoop.
void RunControl::OnSimulatorStop()
{
    m_running = false;
}

// Does a bounded number of steps, so that the window's thread gets back to its events between
// passes.
RunControl::Pass RunControl::runPass()
{
    if (!m_running || !m_handle) {
        endLoop();
        return Pass::Ended;
    }
    int32_t cycles = 0;
    const int32_t r = m_api->QuorlRunSteps(m_handle, kStepsPerPass, &cycles);
    if (r == kCycleEnded || cycles > 0)
        m_cycleLatch = true;
    m_lastStopped = r == kStopped;
    // At most one refresh per tick value, and none before the first cycle has ended or the PLC is
    // stopped. If the run starts at tick 500 and the first cycle ends at 502, that pass refreshes;
    // another at 502 does not, but one at 503 does, even in mid-cycle, because the latch stays set
    // until the next start.
    if ((m_cycleLatch || m_lastStopped) && m_host.tickMs() != m_notedTick) {
        m_host.postRefresh();
        m_host.updateCommandStates();
        m_notedTick = m_host.tickMs();
    }
    return m_lastStopped ? Pass::Stopped : Pass::Stepped;
}

// Reached as well when detach has taken the handle; the timers are still held, but there is no PLC
// left to refresh from.
void RunControl::endLoop()
{
    const bool wasAttached = m_handle != nullptr;
    m_running = false;
    holdTimers(false);
    if (wasAttached)
        m_host.sendRefresh();
}

// attach has removed the timer hook, so the engine's clock moves on through these calls.
void RunControl::clockTick()
{
    if (m_handle)
        m_api->TimFn(nullptr, 0, 0, 0);
}

void RunControl::OnPlcRun()
{
    if (m_handle)
        m_api->QuorlSetStatus(m_handle, kRun);
}

void RunControl::OnPlcStop()
{
    if (m_handle)
        m_api->QuorlSetStatus(m_handle, kStop);
}

// Stops the PLC before clearing and always leaves it in run, even if it was stopped before.
void RunControl::OnPlcReset()
{
    if (!m_handle)
        return;
    m_api->QuorlSetStatus(m_handle, kStop);
    // Every byte of the flags and of both process images, no further: the
    // words at the even addresses cover them.
    for (int a = 0; a < kFlagBytes; a += 2)
        m_api->QuorlWrW(m_handle, kFlags, 0, a, 0);
    for (int a = 0; a < kImageBytes; a += 2)
        m_api->QuorlWrW(m_handle, kOutputs, 0, a, 0);
    for (int a = 0; a < kImageBytes; a += 2)
        m_api->QuorlWrW(m_handle, kInputs, 0, a, 0);
    // Timers and counters are addressed by number, not by byte, so the step is one; both areas
    // have the same count.
    for (int n = 0; n < kTimerCount; ++n) {
        m_api->QuorlWrW(m_handle, kTimers, 0, n, 0);
        m_api->QuorlWrW(m_handle, kCounters, 0, n, 0);
    }
    m_api->QuorlSetStatus(m_handle, kRun);
}

// The word is read back after setLanguage because that replaces an unknown one with German.
void RunControl::OnLanguage(int language)
{
    m_app.setLanguage(language);
    if (m_api)
        m_api->QuorlSetLanguage(QuorlAppCore::engineLanguage(m_app.language()));
    m_host.languageChanged();
}

// A plain function for the engine's hook; context is the object that attach passed. Null texts
// become empty ones, since a std::string must not be built from null.
void RunControl::onEngineMessage(void* context, const char* title, const char* text)
{
    auto* self = static_cast<RunControl*>(context);
    self->m_host.engineMessage(title ? title : "", text ? text : "");
}

void RunControl::addCommands()
{
    m_commands.add(command::kSimulatorOneCycle, [this] { OnSimulatorOneCycle(); });
    m_commands.add(command::kSimulatorRun, [this] { OnSimulatorRun(); }, {}, [this] { return m_running; });
    m_commands.add(command::kSimulatorStop, [this] { OnSimulatorStop(); }, {}, [this] { return !m_running; });
    m_commands.add(command::kPlcRun, [this] { OnPlcRun(); }, {}, [this] { return plcStatus() == kRun; });
    m_commands.add(command::kPlcStop, [this] { OnPlcStop(); }, {}, [this] { return plcStatus() == kStop; });
    m_commands.add(command::kPlcReset, [this] { OnPlcReset(); });
    // The index is the language word, so the order must match kGerman, kEnglish and kFrench: n = 2
    // is French.
    const int languages[] = { command::kLanguageGerman, command::kLanguageEnglish, command::kLanguageFrench };
    for (int n = 0; n < kLanguageCount; ++n)
        m_commands.add(languages[n], [this, n] { OnLanguage(n); }, {}, [this, n] { return m_app.language() == n; });
}

} // namespace tarlon::quorl
