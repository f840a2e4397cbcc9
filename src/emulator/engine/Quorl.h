#pragma once

// The exports of the emulator engine library "quorldll32.so". Hosts load it
// by name (platform::DynamicLibrary "QUORLDLL32.DLL") and bind the entries
// listed here; QuorlApi.h binds them all into one table.
//
// All results are 32-bit integers; byte and word arguments are passed as
// 32-bit values of which the low part counts. Area letters: 'A', 'B', 'D',
// 'E', 'M', 'S', 'T', 'X', 'Z'. Block type codes: 1 DB, 2 SB, 4 PB, 5 FX,
// 8 FB, 12 DX, 16 OB. Block headers cross the interface as 10 bytes: the
// first 8 in PLC byte order, then the length in words (header included) as
// a host-order 16-bit value; bodies in PLC byte order.
//
// Starting the engine headless (a test, the programming-device port host):
//   TARLON_EMULATOR_DIR   folder of the program image "S5PROG.BIN"
//   TARLON_EMULATOR_SHM   name of the shared section (one emulated PLC per
//                         name; the default is per user)
//   TARLON_COM<n>         device of COM port n (QuorlOpen(n - 1)): a path,
//                         or "fd:<number>" for a descriptor the host holds
// then QuorlOpen(port), QuorlConnectionStart(handle, 2), and TimFn every
// 55 ms and DoAGCom whenever the port has input (see quorl-pgport).

#include "common/SharedTypes.h"

#include <cstdint>

typedef void* EmulatorHandle;

// The host shows the engine's messages (run-time errors, a program image
// that cannot be saved): title and text in Windows-1252. Without a hook
// they go to the standard error stream.
typedef void (*QuorlMessageHook)(void* context, const char* title, const char* text);
// QuorlRunSteps runs up to that many steps as one batch (a run loop's pass
// without a lock per instruction): 2 when the PLC stopped, else 1 when a
// cycle ended in the batch, else 0; the number of cycle ends in
// cyclesEnded.
// The host's 55 ms timer: start returns an identifier (0: none) and calls
// TimFn at every tick; stop removes it.
typedef uintptr_t (*QuorlTimerStart)(void* context, uint32_t intervalMs);
typedef void (*QuorlTimerStop)(void* context, uintptr_t timerId);

// X(name, result, (parameters))
#define TARLON_QUORL_ENTRIES(X)                                                                                   \
    X(QuorlOpen, EmulatorHandle, (int32_t port))                                                                  \
    X(QuorlClose, int32_t, (void))                                                                                \
    X(QuorlGetCPU, EmulatorHandle, (void))                                                                        \
    X(QuorlSetStatus, void, (EmulatorHandle h, int32_t state))                                                    \
    X(QuorlGetStatus, int32_t, (EmulatorHandle h))                                                                \
    X(QuorlStep, int32_t, (EmulatorHandle h))                                                                     \
    X(QuorlRunZyklus, int32_t, (EmulatorHandle h, int32_t cycles))                                                \
    X(QuorlRunSteps, int32_t, (EmulatorHandle h, int32_t steps, int32_t * cyclesEnded))                          \
    X(QuorlEnableTimer, int32_t, (int32_t flag))                                                                  \
    X(QuorlConnectionStart, void, (EmulatorHandle h, int32_t client))                                             \
    X(QuorlConnectionStop, void, (EmulatorHandle h, int32_t client))                                              \
    X(QuorlGetConnection, int32_t, (EmulatorHandle h))                                                            \
    X(QuorlSetLanguage, int32_t, (int32_t language))                                                              \
    X(QuorlGetErr, int32_t, (EmulatorHandle h))                                                                   \
    X(TimFn, void, (void* window, uint32_t message, uintptr_t timerId, uint32_t time))                            \
    X(DoAGCom, void, (void))                                                                                      \
    X(WEP, int32_t, (int32_t reason))                                                                             \
    X(QuorlRdB, int32_t, (EmulatorHandle h, int32_t area, int32_t address, uint8_t * out))                        \
    X(QuorlWrB, int32_t, (EmulatorHandle h, int32_t area, int32_t address, int32_t value))                        \
    X(QuorlRdBi, int32_t,                                                                                         \
        (EmulatorHandle h, int32_t area, int32_t block, int32_t address, int32_t bit, uint8_t * out))             \
    X(QuorlWrBi, int32_t,                                                                                         \
        (EmulatorHandle h, int32_t area, int32_t block, int32_t address, int32_t bit, int32_t value))             \
    X(QuorlRdW, int32_t, (EmulatorHandle h, int32_t area, int32_t block, int32_t address, uint16_t * out))        \
    X(QuorlWrW, int32_t, (EmulatorHandle h, int32_t area, int32_t block, int32_t address, int32_t value))         \
    X(QuorlSetAB, int32_t, (EmulatorHandle h, int32_t address, int32_t value))                                    \
    X(QuorlGetAGInfo, int32_t, (EmulatorHandle h, uint8_t * out44))                                               \
    X(QuorlGetSPAUS, int32_t, (EmulatorHandle h, uint16_t * start, uint16_t * free))                              \
    X(QuorlRdDir, int32_t, (EmulatorHandle h, int32_t type, uint16_t * out))                                      \
    X(QuorlRdBst, int32_t, (EmulatorHandle h, int32_t type, int32_t number, uint8_t * header, uint8_t * body))    \
    X(QuorlBstInfo, int32_t,                                                                                      \
        (EmulatorHandle h, int32_t type, int32_t number, uint8_t * header, uint16_t * address))                   \
    X(QuorlCreateBst, int32_t,                                                                                    \
        (EmulatorHandle h, int32_t type, int32_t number, const uint8_t* header, const uint8_t* body))             \
    X(QuorlDelBst, int32_t, (EmulatorHandle h, int32_t type, int32_t number))                                     \
    X(QuorlCompress, int32_t, (EmulatorHandle h))                                                                 \
    X(QuorlClearAll, int32_t, (EmulatorHandle h))                                                                 \
    X(QuorlUstack, int32_t, (EmulatorHandle h, uint16_t * out16))                                                 \
    X(QuorlBstack, int32_t, (EmulatorHandle h, uint16_t * out30, uint16_t * count))                               \
    X(QuorlStatusVarEin, int32_t, (EmulatorHandle h, StatusOperand * items, int32_t count))                       \
    X(QuorlStatusVarData, int32_t, (EmulatorHandle h, StatusOperand * items, int32_t count, uint8_t * running))   \
    X(QuorlStatusBstEin, int32_t,                                                                                 \
        (EmulatorHandle h, StatusOperand * items, int32_t count, int32_t type, int32_t number, int32_t offset))   \
    X(QuorlStatusBstRequestData, int32_t, (EmulatorHandle h))                                                     \
    X(QuorlStatusBstData, int32_t, (EmulatorHandle h, StatusOperand * items, int32_t count, uint16_t * dbAddress)) \
    X(QuorlStatusExit, int32_t, (EmulatorHandle h))                                                               \
    X(QuorlSetMessageHook, void, (QuorlMessageHook hook, void* context))                                          \
    X(QuorlSetTimerHook, void, (QuorlTimerStart start, QuorlTimerStop stop, void* context))

#define TARLON_QUORL_DECLARE(name, result, parameters) result name parameters;
extern "C" {
TARLON_QUORL_ENTRIES(TARLON_QUORL_DECLARE)
}
#undef TARLON_QUORL_DECLARE

constexpr int32_t kQuorlNoPort = 65535;
constexpr int32_t kQuorlClientFrontEnd = 1;
constexpr int32_t kQuorlClientProgrammingDevice = 2;
