#pragma once

// The PLC side of AS511: the emulated PLC answers a programming device on a
// serial line, one job per call, byte for byte as an S5 CPU's programmer
// port does. The line is abstract so that the link runs on a COM port of
// the engine's port layer or, in tests, on any pair of descriptors.
//
// State is touched only under the section lock, and never while the link
// waits for a character: a job's data is gathered first, then applied, and
// answers are taken from the state before they are sent.

#include "emulator/engine/EngineState.h"

#include <cstdint>
#include <vector>

namespace tarlon::emulator {

class PgLine
{
public:
    virtual ~PgLine() = default;
    virtual bool inputWaiting() = 0;
    // Waits up to the time for input; true when a character waits.
    virtual bool waitInput(int timeoutMs) = 0;
    virtual bool receive(uint8_t* c) = 0;
    virtual bool transmit(uint8_t c) = 0;
    // 0 no line error, -3 a break, -2 another line error.
    virtual int lineState() = 0;
};

// A COM port of the engine's port layer.
class ComPortLine : public PgLine
{
public:
    explicit ComPortLine(unsigned port)
        : m_port(port)
    {
    }
    bool inputWaiting() override;
    bool waitInput(int timeoutMs) override;
    bool receive(uint8_t* c) override;
    bool transmit(uint8_t c) override;
    int lineState() override;

private:
    unsigned m_port;
};

namespace as511 {
constexpr uint8_t STX = 0x02;
constexpr uint8_t ETX = 0x03;
constexpr uint8_t EOT = 0x04;
constexpr uint8_t ACK = 0x06;
constexpr uint8_t DLE = 0x10;
constexpr uint8_t DC1 = 0x11;
constexpr uint8_t DC2 = 0x12;
constexpr uint8_t NAK = 0x15;
constexpr uint8_t SYN = 0x16;
} // namespace as511

class As511Server
{
public:
    As511Server(EngineShared& e, PgLine& line, int charTimeoutMs);

    // One call of the link: serves one job when a character waits, then
    // delivers a finished block-status trace that was asked for.
    void serve();
    void serveJob();
    void deliverTrace();

private:
    bool waitChar(uint8_t* c);
    bool send(uint8_t c);
    bool sendDle(uint8_t c);
    bool expect(uint8_t c);
    bool waitDleAck();
    bool sendData(uint8_t b);
    bool sendDataWord(uint16_t w);
    bool frame(const std::vector<uint8_t>& data);
    bool readDataByte(uint8_t* b);
    bool readDataWord(uint16_t* w);
    bool readPgEnd();
    bool readRaw(int count);
    bool reject();
    bool acceptJob();
    bool beginJob();
    bool beginBlockJob(uint8_t* type, uint8_t* number);
    void reply(const std::vector<uint8_t>& data);
    void finishAndSave();
    bool stoppedOrReject(bool* stopped);

    void writeMemory();
    void readMemory();
    void writeBlock(bool replacing);
    void readBlock();
    void compress();
    void deleteBlock();
    void overallReset();
    void variableStatusRequest();
    void blockStatusRequest();
    void systemData();
    void memoryUse();
    void blockInformation();
    void directory();
    void blockStack();
    void interruptStack();
    void statusNext();
    void statusEnd();

    EngineShared& m_e;
    PgLine& m_line;
    int m_timeoutMs;
};

// DoAGCom for this process: serves its programming-device port.
void serveProgrammingDevice();

} // namespace tarlon::emulator
