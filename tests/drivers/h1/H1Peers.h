#pragma once

// Test peers of the H1 link: a pair of adapters joined in memory, with
// faults on request (frames lost, doubled or held back), and a
// communication processor that answers the transport as the passive side
// (CR/CC, DT/AK, DR/DC, retransmission) and relays each AS511 job of the PG
// connection to an emulated PLC, playing the programming device towards
// its programming port.

#include "drivers/h1/PacketIo.h"
#include "emulator/engine/EngineState.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace tarlon::test {

using Frame = std::vector<uint8_t>;

// What a fault hook does with a frame on its way.
enum class FrameFate
{
    Pass,
    Drop,
    Double,
    HoldBack, // delivered after the next frame of the same direction
};

// Two adapters on one wire. Side 0 and side 1 have stations
// 02:00:00:00:00:01 and 02:00:00:00:00:02.
class FrameWire
{
public:
    using Fault = std::function<FrameFate(int fromSide, const Frame& frame)>;

    FrameWire();
    ~FrameWire();

    std::unique_ptr<h1::FrameDevice> device(int side);
    void setFault(Fault fault);
    // Frames that crossed the wire from a side (after the faults).
    std::vector<Frame> sentFrom(int side);
    static const uint8_t* station(int side);

    struct Shared;

private:
    std::shared_ptr<Shared> m_shared;
};

// Two byte queues between the PLC's programming port and the processor.
class ByteChannel
{
public:
    void put(uint8_t c);
    bool take(uint8_t* c, int timeoutMs);
    bool waiting();

private:
    std::mutex m_lock;
    std::condition_variable m_ready;
    std::deque<uint8_t> m_bytes;
};

class CpPeer
{
public:
    // The processor on a device, the PLC behind it.
    CpPeer(std::unique_ptr<h1::FrameDevice> device, emulator::EngineShared& plc);
    ~CpPeer();

    void start();
    void stop();

    // Faults and behaviours.
    std::atomic<bool> refuseConnect { false }; // a CR is answered with a DR
    std::atomic<bool> silent { false }; // nothing is answered
    std::atomic<bool> ccWithoutCredit { false }; // CC with credit 0, an AK with credit follows
    std::atomic<int> crCount { 0 };
    std::atomic<int> jobCount { 0 };
    std::atomic<int> resentDts { 0 };

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace tarlon::test
