#pragma once

// The engine's own serial port layer, on which it serves a programming
// device: open and close a COM port by index, send one character, test for
// and read one received character, read the line's error state.
//
// Port n (0 is COM1) is the device the settings give for COM n+1
// (platform/ComPorts.h: $TARLON_COM<n+1>, "ports.ini", else /dev/ttyS<n>).
// The name "fd:<number>" adopts a descriptor the host opened already (the
// master side of a pseudo-terminal, say). A device belongs to the process
// that opened it; the shared section only records its settings.

#include <cstdint>
#include <string>

namespace tarlon::emulator {

int EmuComOpen(unsigned port, uint32_t baud, int dataBits, int parity, int stopBits);
int EmuComClose(unsigned port);
int EmuComTxC(unsigned port, uint8_t character);
int EmuComCInQ(unsigned port);
// 0 no line error, -3 a break, -2 another line error; reading clears it.
int EmuComLineState(unsigned port);
int EmuComRxC(unsigned port, uint8_t* character);

// Waits up to the time for a received character; true when one waits.
bool comWaitInput(unsigned port, int timeoutMs);
// The device name port n maps to.
std::string comDeviceName(unsigned port);
// The descriptor of an open port in this process, -1 when not open.
int comDescriptor(unsigned port);

constexpr unsigned kComPorts = 8;

} // namespace tarlon::emulator
