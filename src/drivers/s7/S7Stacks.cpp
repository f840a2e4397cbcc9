// The block stack, the interrupt stack and the toggle job: programmer
// commands whose answers go to the caller as they come.

#include "drivers/s7/S7Link.h"

#include "common/DriverEntries.h"

#include <cstring>

using namespace tarlon;
using namespace tarlon::s7;

namespace {

// Builds three programmer-command jobs, sends them to the PLC and puts what comes back in the
// caller's memory or in the status. The two stack reads share one path: the entry checks its
// pointers, then stackJob fills the parameters, sends with repeats and waits for the answer. The
// toggle job runs its own send loop and judges the outcome by the error code of the answer.
constexpr int kBlockStackBytes = 908;
constexpr int kInterruptStackBytes = 88;

void stackParams(uint8_t out[12], uint8_t subfunction)
{
    const uint8_t t[12] = { 0x00, 0x01, 0x12, 0x08, 0x12, 0x41, subfunction, 0x00, 0x00, 0x00, 0x00, 0x00 };
    std::memcpy(out, t, 12);
}

// Writes up to capacity bytes straight into buffer, so the caller must provide that much room. The
// flag becomes 1 after an answer has arrived; on a failure it keeps the value it had.
int32_t stackJob(S7& r, uint8_t subfunction, uint8_t last, uint8_t* buffer, int capacity, uint16_t* flag)
{
    uint8_t params[12];
    stackParams(params, subfunction);
    const uint8_t data[30] = { 0xFF, 0x09, 0x00, 0x1A, 0x00, 0x14, 0x00, 0x02, 0, 0, 0, 0, 0, 0x01, 0x00, 0x00, 0x00,
        0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, last, 0x00 };
    if (!sendRepeated(r, 7, 12, 30, params, data))
        return 0;
    uint8_t answerParams[12] = {};
    if (!answerRepeated(r, 12, capacity, answerParams, buffer))
        return 0;
    if (flag)
        *flag = 1;
    return 1;
}

} // namespace

int32_t S5BStack(S7* ag, uint16_t* flag, void* buffer)
{
    if (!ag || !buffer)
        return 0;
    return stackJob(*ag, 0x04, 0x00, static_cast<uint8_t*>(buffer), kBlockStackBytes, flag);
}

// Clears the flag before the pointer checks, so a call without a link or buffer leaves 0 there,
// not an old 1.
int32_t S5Ustack(S7* ag, void* buffer, uint16_t* flag)
{
    if (flag)
        *flag = 0;
    if (!ag || !buffer)
        return 0;
    return stackJob(*ag, 0x03, 0x01, static_cast<uint8_t*>(buffer), kInterruptStackBytes, flag);
}

int32_t S7ToggleRead(S7* ag)
{
    if (!ag)
        return 0;
    S7& r = *ag;
    uint8_t params[12];
    stackParams(params, 0x10);
    const uint8_t data[32] = { 0xFF, 0x09, 0x00, 0x1C, 0x00, 0x14, 0x00, 0x04, 0, 0, 0, 0, 0, 0x01, 0x00, 0x00, 0x00,
        0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0, 0, 0, 0, 0, 0 };
    bool sent = false;
    for (int32_t i = 0; i < attempts() && !sent; ++i) {
        sent = S7VarAuftrag(r, 7, 12, 32, params, data);
        if (!sent && r.Fehler == status::TooLong)
            return 0;
    }
    if (!sent)
        return 0;
    // Parameters and data of the answer share one buffer: the data
    // overwrite the parameters.
    uint8_t answer[12] = {};
    AnswerInfo info;
    if (!answerRepeated(r, 12, 12, answer, answer, &info))
        return 0;
    // A refusal stays visible to the caller.
    if (info.errorCode == 0)
        r.Fehler = 0;
    return 1;
}
