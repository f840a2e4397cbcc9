#pragma once

// DornakE's way to the emulated PLC: the emulator engine QUORLDLL32 from the
// program folder with its exports bound by name, the engine opened (or the
// one another program opened taken over) and attached as the
// programming-device client, the engine's 55 ms clock while attached, and
// the PLC's memory by S5 byte address.
//
// The driver stays attached from the first opening of its "line" until the
// library is closed (S5CloseAll), so that the emulated PLC keeps running
// between the jobs of the main program as a real PLC does; S5Exit only
// closes the line.

#include "emulator/engine/QuorlApi.h"

#include "platform/DynamicLibrary.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace tarlon::dornake {

class EmulatorLink
{
public:
    EmulatorLink() = default;
    ~EmulatorLink();
    EmulatorLink(const EmulatorLink&) = delete;
    EmulatorLink& operator=(const EmulatorLink&) = delete;

    // Loads the engine and binds its exports; false when it is missing or
    // lacks an export.
    bool bindEngine();
    bool engineBound() const { return m_bound; }

    // Opens the line: the engine attached as the programming device.
    bool openLine();
    void closeLine() { m_lineOpen = false; }
    bool lineOpen() const { return m_lineOpen && m_handle; }
    // Ends the attachment (the PLC no longer runs for this driver).
    void detach();

    const emulator::QuorlApi& q() const { return m_api; }
    EmulatorHandle handle() const { return m_handle; }

    // The engine's own system data.
    S7SYSDATEN systemData() const;
    // PLC bytes by S5 address, within 0 to 0xFFFF. The BS words are read
    // and written through the engine's live copy, not its memory mirror.
    bool readBytes(uint32_t address, uint8_t* out, uint32_t count) const;
    bool writeBytes(uint32_t address, const uint8_t* in, uint32_t count) const;
    // 0 while the PLC runs, 2 in STOP.
    int32_t plcState() const;

private:
    void startClock();
    void stopClock();
    static bool inBsWords(uint32_t address, uint32_t bsBase, uint16_t& word);
    bool readByte(uint32_t address, uint32_t bsBase, uint8_t& value) const;
    bool writeByte(uint32_t address, uint32_t bsBase, uint8_t value) const;

    platform::DynamicLibrary m_library;
    emulator::QuorlApi m_api {};
    bool m_bound = false;
    EmulatorHandle m_handle = nullptr;
    bool m_attached = false;
    bool m_lineOpen = false;

    std::thread m_clock;
    std::mutex m_clockLock;
    std::condition_variable m_clockWake;
    bool m_clockStop = false;
};

EmulatorLink& emulatorLink();

} // namespace tarlon::dornake
