#pragma once

// The run control of Quorl32's main frame without windows: the front end
// attached to the one emulated PLC of the engine as client 1, the PLC run
// one cycle at a time or continuously from the front end, switched between
// RUN and STOP, its operand areas cleared, and the language of the engine's
// messages switched.
//
// While the front end is attached the engine's own clock does not run the
// PLC program: the PLC advances only in the one-cycle command and in the
// run loop. The loop is driven by the host: after the run command the host
// calls runPass() again and again from its event loop (each pass makes 200
// steps), so that the window and every command stay usable in between,
// until the loop ends (the run or stop command, or the frame going away).
// The host also drives the engine's 55 ms timer procedure (clockTick) while
// the front end is attached: it advances the PLC's time bases and timers.
//
// The front end never closes the engine: it detaches at the end, and the
// programming device (the main program through its driver) keeps the PLC.

#include "emulator/engine/QuorlApi.h"

#include "framework/CommandTable.h"

#include <cstdint>
#include <string>

namespace tarlon::quorl {

class QuorlAppCore;

// What the run control asks of the window around it.
class RunHost
{
public:
    virtual ~RunHost() = default;
    // The refresh command (4000) carried out before this returns.
    virtual void sendRefresh() = 0;
    // The refresh command through the event queue.
    virtual void postRefresh() = 0;
    // The command states and the tool bar brought up to date.
    virtual void updateCommandStates() = 0;
    // The loop began: call runPass() from the event loop until it answers
    // Pass::Ended.
    virtual void loopStarted() = 0;
    // The language of the user interface follows at the next start: message
    // 1013.
    virtual void languageChanged() = 0;
    // A message of the engine (a run-time error of the PLC program, a
    // program image that cannot be saved); called in the thread that made
    // the engine call, it must not block. Windows-1252.
    virtual void engineMessage(const std::string& title, const std::string& text) = 0;
    // The millisecond tick count.
    virtual uint32_t tickMs() = 0;
};

class RunControl
{
public:
    static constexpr int kStepsPerPass = 200;
    static constexpr int kTimerCount = 128; // timers and counters 0 to 127
    static constexpr int kFlagBytes = 256;
    static constexpr int kImageBytes = 128; // each process image

    enum class Pass {
        Stepped, // the PLC ran
        Stopped, // the PLC is in STOP: the steps only looked at its state
        Ended, // the loop has ended; no further pass
    };

    // api: the engine's bound exports, null when the engine is not there
    // (every PLC command is then without effect).
    RunControl(const emulator::QuorlApi* api, QuorlAppCore& app, RunHost& host);
    ~RunControl();
    RunControl(const RunControl&) = delete;
    RunControl& operator=(const RunControl&) = delete;

    // Takes the PLC another program has opened, else opens the engine
    // without a programming-device port (which starts its PLC afresh from
    // the program image), and attaches as client 1; false without a PLC.
    bool attach();
    // Ends the loop and detaches client 1; the engine stays open.
    void detach();
    EmulatorHandle handle() const { return m_handle; }
    bool attached() const { return m_handle != nullptr; }
    // Whether this front end opened the engine (rather than taking the PLC
    // another program had open).
    bool openedEngine() const { return m_opened; }

    bool running() const { return m_running; }
    // 0 RUN, 2 STOP (also without a PLC).
    int plcStatus() const;
    // The engine's client mask (1 the front end, 2 a programming device).
    int clients() const;

    // ---- commands ----
    void OnSimulatorOneCycle();
    void OnSimulatorRun();
    void OnSimulatorStop();
    void OnPlcRun();
    void OnPlcStop();
    void OnPlcReset();
    void OnLanguage(int language);

    // One pass of the run loop: 200 steps, and the refresh when a cycle
    // ended (or the PLC stands in STOP) and the tick count moved on.
    Pass runPass();
    // The engine's timer procedure, every 55 ms while attached.
    void clockTick();

    // The commands with their enable and check rules.
    framework::CommandTable& commands() { return m_commands; }

private:
    void addCommands();
    void endLoop();
    void holdTimers(bool run);
    static void onEngineMessage(void* context, const char* title, const char* text);

    const emulator::QuorlApi* m_api;
    QuorlAppCore& m_app;
    RunHost& m_host;
    EmulatorHandle m_handle = nullptr;
    bool m_opened = false;

    bool m_running = false;
    bool m_cycleLatch = false;
    bool m_lastStopped = false;
    uint32_t m_notedTick = 0;

    framework::CommandTable m_commands;
};

} // namespace tarlon::quorl
