#pragma once

// What the engine interface does to the PLC state, one routine per export
// (the exports in Exports.cpp add the handle check, the section lock, the
// process's timer and port, and the delivery of messages). Every routine
// here works on the state in the caller's thread and sets Fehler as the
// interface specifies.

#include "emulator/engine/EngineState.h"

#include <cstdint>

namespace tarlon::emulator {

// Initialises the PLC afresh with a cleared memory and loads the program
// image (the state part of QuorlOpen).
void openState(EngineShared& e);

void setStatus(EngineShared& e, int state);
int getStatus(const EngineShared& e);

void connectionStart(EngineShared& e, uint16_t bit);
void connectionStop(EngineShared& e, uint16_t bit);

// The PLC address of an operand: area letter "A", "B", "D", "E", "M", "S",
// "T", "X" or "Z", block number (D, X), address; false when it cannot be
// resolved. Area "B" refreshes the image's mirror of the system data first.
bool EmuOperandAdresse(EmuCpuState& c, int area, unsigned block, uint16_t address, uint16_t* plcAddress);

int readByte(EngineShared& e, int area, uint16_t address, uint8_t* out);
int writeByte(EngineShared& e, int area, uint16_t address, uint8_t value);
int readBit(EngineShared& e, int area, unsigned block, uint16_t address, unsigned bit, uint8_t* out);
int writeBit(EngineShared& e, int area, unsigned block, uint16_t address, unsigned bit, uint16_t value);
int readWord(EngineShared& e, int area, unsigned block, uint16_t address, uint16_t* out);
int writeWord(EngineShared& e, int area, unsigned block, uint16_t address, uint16_t value);
int setOutputByte(EngineShared& e, uint16_t address, uint8_t value);

int getAgInfo(EngineShared& e, uint8_t* out44);
int getMemoryUse(EngineShared& e, uint16_t* start, uint16_t* free);
// out: 256 words (48 for OBs).
int readDirectory(EngineShared& e, unsigned type, uint16_t* out);
// header: 10 bytes, the first 8 in PLC order and the length in host order;
// body: the header length minus 5 words, in PLC byte order.
int readBlock(EngineShared& e, unsigned type, unsigned number, uint8_t* header, uint8_t* body);
int blockInfo(EngineShared& e, unsigned type, unsigned number, uint8_t* header, uint16_t* address);
// out: 16 words, of which 3 to 15 are written.
int interruptStack(EngineShared& e, uint16_t* out);
// out: up to kBlockStackWords words.
constexpr int kBlockStackWords = 2 * kMaxFrames;
int blockStack(EngineShared& e, uint16_t* out, uint16_t* count);

} // namespace tarlon::emulator
