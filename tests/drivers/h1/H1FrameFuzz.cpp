// Frame dispatch of the H1 transport under hostile frames: the input is a
// connection state and a list of frames (a two-byte length before each),
// all from the connection's partner; every frame goes through dispatch and
// a timer pass.

#include "drivers/h1/IsoTransport.h"
#include "platform/LineClock.h"
#include "support/FuzzTarget.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

TARLON_FUZZ_TARGET(h1_frames)(const uint8_t* data, size_t size)
{
    using namespace tarlon::h1;
    static const bool virtualTime = (tarlon::platform::setLineVirtualTime(true), true);
    (void)virtualTime;
    if (size < 2)
        return 0;
    IsoEngine engine;
    size_t sent = 0;
    engine.setSender([&sent](const uint8_t*, size_t n) {
        sent += n;
        return 0;
    });
    engine.setRefBaseOnce();
    H1Connection c;
    const uint8_t peer[6] = { 0x02, 0, 0, 0, 0, 0x02 };
    std::memcpy(c.RemoteStation, peer, 6);
    AnswerArea answer;
    engine.sendConnect(c);
    // The state to start from: connected and in a job, or still connecting.
    const uint8_t mode = data[0] % 4;
    if (mode > 0) {
        c.Connected = 1;
        c.Busy = 0;
        c.State = 0;
        c.RemoteRef = 0x4711;
        putBe16(c.AckHeader + 17, data[1] & 1);
        if (mode >= 2)
            engine.startJob(c, mode == 2 ? 6 : 0x1A, nullptr, &answer, 0, mode == 2 ? int32_t(kAnswerRoom) : 8);
    }
    size_t at = 2;
    std::vector<uint8_t> frame;
    while (at + 2 <= size) {
        const size_t n = std::min<size_t>((data[at] << 8) | data[at + 1], size - at - 2);
        at += 2;
        frame.assign(data + at, data + at + n);
        at += n;
        // The frame is from the partner to us, with our reference.
        if (frame.size() >= 22) {
            std::memcpy(frame.data() + 6, peer, 6);
            putBe16(frame.data() + 20, c.OwnRef);
        }
        engine.dispatchFrame(frame.data(), frame.size());
        engine.timerService();
        tarlon::platform::lineSleepMs(55);
        engine.timerService();
    }
    if (c.AnswerCount < 0 || c.AnswerCount > c.AnswerCapacity)
        __builtin_trap();
    return 0;
}
