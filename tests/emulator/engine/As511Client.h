#pragma once

// The programming-device side of AS511 as a scripted client on a
// descriptor, for the tests of the engine's PLC side: every byte it
// receives is kept, so tests can look at the line itself.

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace tarlon::emulator::test {

using Bytes = std::vector<uint8_t>;

class As511Client
{
public:
    explicit As511Client(int fd, int timeoutMs = 3000);

    void sendRaw(const Bytes& bytes);
    // One received character, -1 after the time-out.
    int readRaw();
    // Reads the characters and compares; false at the first difference.
    bool expectRaw(const Bytes& bytes);

    // STX, the job code, and the PLC's answer telegram: true when it is the
    // acceptance (SYN), false for anything else; the answer's first byte in
    // answerByte. A refusal (the reject sequence) is finished here.
    bool startJob(uint8_t code, uint8_t* answerByte = nullptr);
    // Data bytes (a DLE doubled), then DLE and the end character, and the
    // PLC's DLE ACK; false when another answer came.
    bool sendData(const Bytes& data, uint8_t end = 0x04);
    // A PLC telegram: STX, DLE ACK from us, data up to DLE ETX, DLE ACK.
    bool readTelegram(Bytes* data);
    // The end telegram DC2.
    bool jobEnd();
    // A whole job with parameters and one answer telegram; empty on failure.
    Bytes job(uint8_t code, const Bytes& parameters, uint8_t end = 0x04);

    // Everything received so far.
    const Bytes& received() const { return m_received; }
    void clearReceived() { m_received.clear(); }

private:
    int m_fd;
    int m_timeoutMs;
    Bytes m_received;
};

Bytes word(uint16_t w);

} // namespace tarlon::emulator::test
