#pragma once

// The H1 link at the packet level: the network adapter (an Ethernet
// interface, named as the system names it), opened as a raw packet socket
// with the H1 receive filter in the kernel, shared by every connection of
// the library; the receive thread that hands every frame to the transport
// engine and runs its timers; the sending of frames; the marker "H1Driver"
// that exists while the adapter is open.
//
// Raw packet sockets need CAP_NET_RAW: give it to the program that loads
// the driver (setcap cap_net_raw+ep), never run the workbench as root.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tarlon::h1 {

class IsoEngine;

// One opened adapter.
class FrameDevice
{
public:
    virtual ~FrameDevice() = default;
    // Waits up to timeoutMs real milliseconds for one frame addressed to
    // this station; its length, 0 when none came, -1 when the device failed.
    virtual int receive(uint8_t* buffer, size_t capacity, int timeoutMs) = 0;
    // 0 when the frame went out.
    virtual int send(const uint8_t* frame, size_t n) = 0;
    virtual bool stationAddress(uint8_t out[6]) = 0;
};

// Opens an adapter by name; null when it cannot be opened or is no
// Ethernet (802.3) adapter.
using FrameDeviceOpener = std::function<std::unique_ptr<FrameDevice>(const std::string& name)>;

// The raw packet socket on a named interface.
std::unique_ptr<FrameDevice> openPacketSocket(const std::string& name);

// Tests put devices of their own in the socket's place (an empty function
// restores the packet socket).
void setFrameDeviceOpener(FrameDeviceOpener opener);

// The Ethernet interfaces of the system, loopback excluded, in name order.
std::vector<std::string> ethernetInterfaces();

// The receive filter: the 10 instructions of the classic BPF program that
// passes only H1 frames (DSAP and SSAP 0xFE, UI, inactive network layer).
struct FilterInstruction
{
    uint16_t code;
    uint8_t jt;
    uint8_t jf;
    uint32_t k;
};
const FilterInstruction* receiveFilter(size_t* count);
// Runs the filter over a frame as the kernel does: true when it passes.
bool filterPasses(const uint8_t* frame, size_t n);

class PacketIo
{
public:
    explicit PacketIo(IsoEngine& engine);
    ~PacketIo();

    // The adapter's name; empty when none was found.
    const std::string& adapterName() const { return m_adapterName; }
    // The first Ethernet interface that opens; false when none.
    bool findAdapter();
    bool testAdapter(const std::string& name);
    // 1 when the name was taken; 0 while the adapter is open, when the name
    // does not fit 63 characters, or the adapter cannot be opened.
    int setAdapterName(const std::string& name);

    // 1 when the adapter is open (now or already); each success is a use.
    int openAdapter();
    // Drops one use, the last closes the adapter: 0, or -1 with no use left.
    int releaseAdapter();
    bool isOpen() const { return m_device != nullptr; }
    int useCount() const { return m_uses; }
    // Sets the use count to 1 and releases it (the library closes).
    void closeAll();

    int sendPacket(const uint8_t* frame, size_t n);
    int queryStationAddress(uint8_t out[6]);

private:
    void startReceiver();
    void stopReceiver();
    void receiveLoop();

    struct Receiver;
    IsoEngine& m_engine;
    std::string m_adapterName;
    std::unique_ptr<FrameDevice> m_device;
    int m_uses = 0;
    uint8_t m_station[6] {};
    bool m_stationValid = false;
    std::unique_ptr<Receiver> m_receiver;
    int m_marker = -1;
};

} // namespace tarlon::h1
