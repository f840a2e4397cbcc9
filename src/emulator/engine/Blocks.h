#pragma once

// The emulated PLC's program memory: the block address lists, the user
// memory with its free pointer, creating, invalidating and compressing
// blocks, the rebuild of the lists from memory, and the program image file
// "S5PROG.BIN" that keeps the user memory from one run to the next.

#include "emulator/engine/EngineState.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace tarlon::emulator {

// S5 address of the block's first body word, 0 when absent. Only DB, SB,
// PB, FB and OB have lists; with the fallback a missing OB 21, OB 22 or OB 1
// yields OB 1's entry.
uint16_t EmuBstAdresse(const EmuCpuState& c, unsigned type, unsigned number, bool fallback);
// Number of body words (header length minus 5); a missing block raises the
// transfer error (HALT and Steuerbits 16) and gives 0.
uint16_t EmuBstLaenge(EmuCpuState& c, unsigned type, unsigned number);
// Writes a list entry; 0 (with a transfer error) for an unknown type code.
int EmuBstEintragen(EmuCpuState& c, unsigned type, unsigned number, uint16_t address);
// FreiZeiger when that many words (header included) fit, else 0.
uint16_t EmuPlatzFrei(const EmuCpuState& c, uint32_t words);
// Makes the block just copied to FreiZeiger the valid block of its number.
void EmuBstAnlegen(EmuCpuState& c, unsigned type, unsigned number, uint32_t words);
// 1 when the block was invalidated; 0 when absent or outside user memory.
int EmuBstUngueltig(EmuCpuState& c, unsigned type, unsigned number);
void EmuKomprimieren(EmuCpuState& c);
void EmuBstListenAufbauen(EmuCpuState& c);

// The number of data words a block whose first body word is at the given
// address can be reached by: its header length minus 5, never below 0 and
// never reaching past the end of the address space.
uint16_t dataWordsAt(const EmuCpuState& c, uint16_t firstBodyWord);

// The program image file in the emulator's data folder.
std::filesystem::path EmuDateiPfad(const std::string& fileName);
// Saves the user memory; a failure is reported through the process's
// message queue and answered false.
bool EmuProgrammSichern(EngineShared& e);
// Loads the user memory when the file exists, then restarts without
// clearing memory (which rebuilds the lists).
void EmuProgrammLaden(EngineShared& e);

// The block operations of the engine interface; each sets c.Fehler as the
// interface specifies and saves the program image after a change.
int createBlock(EngineShared& e, unsigned type, unsigned number, const uint8_t* header, const uint8_t* body);
int deleteBlock(EngineShared& e, unsigned type, unsigned number);
int compressMemory(EngineShared& e);
int clearAll(EngineShared& e);
// The part of an overall reset that does not save: invalidation of the
// numbered blocks, the integrated blocks and the list rebuild.
void overallReset(EngineShared& e);
// The compression of the interface and the programming-device link: at
// once while the time bases stand, otherwise at the next cycle end or stop.
void requestCompression(EngineShared& e);

// Fehler values of the block operations.
namespace fehler {
constexpr uint16_t blockAbsent = 1;
constexpr uint16_t badTypeOrRun = 2;
constexpr uint16_t noList = 3;
constexpr uint16_t noRoom = 4;
constexpr uint16_t fixedBlock = 6;
constexpr uint16_t badHeader = 7;
constexpr uint16_t setOutputInRun = 18;
constexpr uint16_t deleteAbsent = 20;
} // namespace fehler

} // namespace tarlon::emulator
