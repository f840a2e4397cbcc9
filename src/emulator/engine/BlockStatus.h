#pragma once

// Variable status (the current values of a list of operands) and block
// status (the registers and operands of the instructions of one block as
// they execute), as the engine interface and the programming-device link
// serve them. Block status arms a trigger address; from the step at which
// execution reaches it, the state after each following instruction of the
// watched block is recorded until the request is filled.

#include "emulator/engine/EngineState.h"

#include "common/SharedTypes.h"

#include <cstdint>

namespace tarlon::emulator {

// Record kinds of a block-status trace.
namespace record {
constexpr uint8_t registers = 1; // SAZ, status, accumulators
constexpr uint8_t step = 2; // SAZ and status
constexpr uint8_t statusOnly = 4;
constexpr uint8_t byteOperand = 5;
constexpr uint8_t wordOperand = 6;
constexpr uint8_t dwordOperand = 7;
constexpr uint8_t blockWord = 8;
constexpr uint8_t blockDword = 9;
constexpr uint8_t group = 10;
constexpr uint8_t skipped = 11;
constexpr uint8_t stepByte = 12;
constexpr uint8_t stepWord = 13;
} // namespace record

// What a status code asks for: the record kind (0: not a record code) and
// whether an operand word follows it on the line.
struct StatusCode
{
    uint8_t kind;
    bool operand;
};
// Codes of the first level: the digits '0' to '6' and '9' (a group).
StatusCode firstLevelCode(uint8_t code);
// Codes inside a group; 0xF0 (kind record::group here) ends the group,
// 0x70 makes two skipped records, and kind 0 ends the request.
StatusCode groupCode(uint8_t code);

// Called by the step: before each instruction, and after each step.
void EmuStatusStarten(EngineShared& e);
void EmuStatusAufzeichnen(EngineShared& e);

// The engine interface's status entries (items: the 37-byte status items).
int statusVarEin(EngineShared& e, const StatusOperand* items, int count);
int statusVarData(EngineShared& e, StatusOperand* items, int count, uint8_t* runFlag);
int statusBstEin(
    EngineShared& e, const StatusOperand* items, int count, unsigned type, unsigned number, uint16_t offset);
int statusBstRequestData(EngineShared& e);
int statusBstData(EngineShared& e, StatusOperand* items, int count, uint16_t* dbAddress);
int statusExit(EngineShared& e);

// The value of an armed variable for the engine interface: a byte for the
// byte kinds, a word for the word kinds; false for other kinds.
bool variableValue(const EmuCpuState& c, uint8_t kind, uint16_t address, uint16_t* value);

// A block-status request built record by record (the programming-device
// link): begin, add records (false once the table is full), then arm.
void beginBlockStatus(EngineShared& e, unsigned type, unsigned number, uint16_t offset);
bool addBlockStatusRecord(EngineShared& e, uint8_t kind, uint16_t address, uint16_t index);
void armBlockStatus(EngineShared& e);

} // namespace tarlon::emulator
