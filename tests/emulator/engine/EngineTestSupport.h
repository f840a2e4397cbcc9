#pragma once

// An emulated PLC of its own for each test (the section on the heap, the
// program image in a temporary folder), hand-assembled MC5 words, and a
// programming-device client for the AS511 tests.

#include "emulator/engine/Blocks.h"
#include "emulator/engine/EngineState.h"
#include "emulator/engine/Execution.h"
#include "emulator/engine/Memory.h"

#include "support/TestEnvironment.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace tarlon::emulator::test {

// MC5 instruction words by mnemonic; bit operands as (byte, bit).
namespace mc5 {
constexpr uint16_t op(uint8_t opcode, uint8_t parameter) { return uint16_t((opcode << 8) | parameter); }
constexpr uint16_t U_M(int byte, int bit) { return op(uint8_t(0x80 + bit), uint8_t(byte)); }
constexpr uint16_t O_M(int byte, int bit) { return op(uint8_t(0x88 + bit), uint8_t(byte)); }
constexpr uint16_t S_M(int byte, int bit) { return op(uint8_t(0x90 + bit), uint8_t(byte)); }
constexpr uint16_t SET_M(int byte, int bit) { return op(uint8_t(0x98 + bit), uint8_t(byte)); } // = M
constexpr uint16_t UN_M(int byte, int bit) { return op(uint8_t(0xA0 + bit), uint8_t(byte)); }
constexpr uint16_t ON_M(int byte, int bit) { return op(uint8_t(0xA8 + bit), uint8_t(byte)); }
constexpr uint16_t R_M(int byte, int bit) { return op(uint8_t(0xB0 + bit), uint8_t(byte)); }
constexpr uint16_t U_E(int byte, int bit) { return op(uint8_t(0xC0 + bit), uint8_t(byte)); }
constexpr uint16_t U_A(int byte, int bit) { return op(uint8_t(0xC0 + bit), uint8_t(byte + 128)); }
constexpr uint16_t UN_E(int byte, int bit) { return op(uint8_t(0xE0 + bit), uint8_t(byte)); }
constexpr uint16_t O_E(int byte, int bit) { return op(uint8_t(0xC8 + bit), uint8_t(byte)); }
constexpr uint16_t SET_A(int byte, int bit) { return op(uint8_t(0xD8 + bit), uint8_t(byte + 128)); } // = A
constexpr uint16_t S_A(int byte, int bit) { return op(uint8_t(0xD0 + bit), uint8_t(byte + 128)); }
constexpr uint16_t R_A(int byte, int bit) { return op(uint8_t(0xF0 + bit), uint8_t(byte + 128)); }
constexpr uint16_t L_KB(int n) { return op(0x28, uint8_t(n)); }
constexpr uint16_t L_K = 0x3000; // followed by the constant
constexpr uint16_t L_MB(int n) { return op(0x0A, uint8_t(n)); }
constexpr uint16_t T_MB(int n) { return op(0x0B, uint8_t(n)); }
constexpr uint16_t L_MW(int n) { return op(0x12, uint8_t(n)); }
constexpr uint16_t T_MW(int n) { return op(0x13, uint8_t(n)); }
constexpr uint16_t L_EW(int n) { return op(0x52, uint8_t(n)); }
constexpr uint16_t T_AW(int n) { return op(0x53, uint8_t(n + 128)); }
constexpr uint16_t T_AB(int n) { return op(0x4B, uint8_t(n + 128)); }
constexpr uint16_t L_DW(int n) { return op(0x32, uint8_t(n)); }
constexpr uint16_t T_DW(int n) { return op(0x33, uint8_t(n)); }
constexpr uint16_t L_DL(int n) { return op(0x22, uint8_t(n)); }
constexpr uint16_t T_DL(int n) { return op(0x23, uint8_t(n)); }
constexpr uint16_t L_DR(int n) { return op(0x2A, uint8_t(n)); }
constexpr uint16_t T_DR(int n) { return op(0x2B, uint8_t(n)); }
constexpr uint16_t A_DB(int n) { return op(0x20, uint8_t(n)); }
constexpr uint16_t L_T(int n) { return op(0x02, uint8_t(n)); }
constexpr uint16_t LC_T(int n) { return op(0x0C, uint8_t(n)); }
constexpr uint16_t L_Z(int n) { return op(0x42, uint8_t(n)); }
constexpr uint16_t LC_Z(int n) { return op(0x4C, uint8_t(n)); }
constexpr uint16_t ADD_F = 0x7900;
constexpr uint16_t SUB_F = 0x5900;
constexpr uint16_t ADD_BF(int n) { return op(0x50, uint8_t(n)); }
constexpr uint16_t ADD_KF = 0x5800; // followed by the constant
constexpr uint16_t INC(int n) { return op(0x11, uint8_t(n)); }
constexpr uint16_t DEC(int n) { return op(0x19, uint8_t(n)); }
constexpr uint16_t UW = 0x4100;
constexpr uint16_t OW = 0x4900;
constexpr uint16_t XOW = 0x5100;
constexpr uint16_t KEW = 0x0100;
constexpr uint16_t KZW = 0x0900;
constexpr uint16_t SLW(int n) { return op(0x61, uint8_t(n)); }
constexpr uint16_t SRW(int n) { return op(0x69, uint8_t(n)); }
constexpr uint16_t CMP(int kind) { return op(0x21, uint8_t(kind)); } // 0x20 >F, 0x40 <F, 0x60 ><F, 0x80 !=F, 0xA0 >=F, 0xC0 <=F
constexpr uint16_t TAK = 0x7002;
constexpr uint16_t STP = 0x7003;
constexpr uint16_t SPR = 0x700B; // followed by the displacement
constexpr uint16_t BE = 0x6500;
constexpr uint16_t BEB = 0x0500;
constexpr uint16_t SPA(int d) { return op(0x2D, uint8_t(int8_t(d))); }
constexpr uint16_t SPB(int d) { return op(0xFA, uint8_t(int8_t(d))); }
constexpr uint16_t SPZ(int d) { return op(0x45, uint8_t(int8_t(d))); }
constexpr uint16_t SPN(int d) { return op(0x35, uint8_t(int8_t(d))); }
constexpr uint16_t SPP(int d) { return op(0x15, uint8_t(int8_t(d))); }
constexpr uint16_t SPM(int d) { return op(0x25, uint8_t(int8_t(d))); }
constexpr uint16_t SPO(int d) { return op(0x0D, uint8_t(int8_t(d))); }
constexpr uint16_t SPA_FB(int n) { return op(0x3D, uint8_t(n)); }
constexpr uint16_t SPB_FB(int n) { return op(0x1D, uint8_t(n)); }
constexpr uint16_t SPA_PB(int n) { return op(0x75, uint8_t(n)); }
constexpr uint16_t SPB_PB(int n) { return op(0x55, uint8_t(n)); }
constexpr uint16_t SPA_SB(int n) { return op(0x7D, uint8_t(n)); }
constexpr uint16_t SPA_OB(int n) { return op(0x6D, uint8_t(n)); }
constexpr uint16_t U_OPEN = 0xBA00;
constexpr uint16_t O_OPEN = 0xBB00;
constexpr uint16_t CLOSE = 0xBF00;
constexpr uint16_t O = 0xFB00;
constexpr uint16_t U_T(int n) { return op(0xF8, uint8_t(n)); }
constexpr uint16_t U_Z(int n) { return op(0xB8, uint8_t(n)); }
constexpr uint16_t SI_T(int n) { return op(0x34, uint8_t(n)); }
constexpr uint16_t SV_T(int n) { return op(0x1C, uint8_t(n)); }
constexpr uint16_t SE_T(int n) { return op(0x24, uint8_t(n)); }
constexpr uint16_t SS_T(int n) { return op(0x2C, uint8_t(n)); }
constexpr uint16_t SA_T(int n) { return op(0x14, uint8_t(n)); }
constexpr uint16_t R_T(int n) { return op(0x3C, uint8_t(n)); }
constexpr uint16_t FR_T(int n) { return op(0x04, uint8_t(n)); }
constexpr uint16_t ZV(int n) { return op(0x6C, uint8_t(n)); }
constexpr uint16_t ZR(int n) { return op(0x54, uint8_t(n)); }
constexpr uint16_t S_Z(int n) { return op(0x5C, uint8_t(n)); }
constexpr uint16_t R_Z(int n) { return op(0x7C, uint8_t(n)); }
constexpr uint16_t FR_Z(int n) { return op(0x44, uint8_t(n)); }
constexpr uint16_t AF = 0x0880; // enable the timed interrupt
// Status bits, short.
constexpr uint8_t ER = status::ER;
constexpr uint8_t VKE = status::VKE;
constexpr uint8_t STA = status::STA;
constexpr uint8_t OR = status::OR;
constexpr uint16_t AS = 0x0800;
} // namespace mc5

// A block image as the engine interface takes it.
struct BlockImage
{
    uint8_t header[10];
    std::vector<uint8_t> body;
};
BlockImage makeBlock(uint8_t type, uint8_t number, const std::vector<uint16_t>& body, uint8_t pgByte = 0x00);
// An FB with its name, parameter declarations (kind, type, name) and code.
struct FbParameter
{
    uint8_t kind;
    uint8_t type;
    const char* name;
};
std::vector<uint16_t> fbBody(const char* name, std::initializer_list<FbParameter> parameters,
    std::initializer_list<uint16_t> code);

class Plc
{
public:
    Plc();
    ~Plc();

    EngineShared& e() { return *m_e; }
    EmuCpuState& c() { return m_e->cpu; }

    // Creates a block through the interface's create operation; true on
    // success.
    bool load(uint8_t type, uint8_t number, const std::vector<uint16_t>& body);
    // OB 1 with these words followed by BE, and the PLC restarted into it.
    void program(std::initializer_list<uint16_t> words);
    // Steps; the last step's result.
    int step(int count = 1);
    // Runs until a cycle ended (result 1) or the PLC stopped (2).
    int cycle();
    // Steps at most count times; the run-time error code that stopped the
    // PLC, 0 when none did.
    int runToError(int count);

    uint8_t status() const { return statusByte(m_e->cpu); }
    void setStatus(uint8_t s) { setStatusByte(m_e->cpu, s); }
    uint8_t flagByte(int n) const { return rdByte(m_e->cpu, uint16_t(m_e->cpu.Sys.AdrM + n)); }
    void setFlagByte(int n, uint8_t v) { wrByte(m_e->cpu, uint16_t(m_e->cpu.Sys.AdrM + n), v); }
    uint16_t flagWord(int n) const { return rdWord(m_e->cpu, uint16_t(m_e->cpu.Sys.AdrM + n)); }
    void setFlagWord(int n, uint16_t v) { wrWord(m_e->cpu, uint16_t(m_e->cpu.Sys.AdrM + n), v); }
    uint8_t inputByte(int n) const { return rdByte(m_e->cpu, uint16_t(m_e->cpu.Sys.AdrPAE + n)); }
    void setInputByte(int n, uint8_t v) { wrByte(m_e->cpu, uint16_t(m_e->cpu.Sys.AdrPAE + n), v); }
    uint8_t outputByte(int n) const { return rdByte(m_e->cpu, uint16_t(m_e->cpu.Sys.AdrPAA + n)); }
    uint16_t outputWord(int n) const { return rdWord(m_e->cpu, uint16_t(m_e->cpu.Sys.AdrPAA + n)); }
    uint16_t timerWord(int n) const { return rdWord(m_e->cpu, uint16_t(m_e->cpu.Sys.AdrT + 2 * n)); }
    uint16_t counterWord(int n) const { return rdWord(m_e->cpu, uint16_t(m_e->cpu.Sys.AdrZ + 2 * n)); }
    uint16_t dataWord(int db, int n) const;
    uint8_t mode() const { return betriebszustand(m_e->cpu); }
    bool running() const { return isRunning(m_e->cpu); }
    // The messages the engine raised since the last call.
    std::vector<std::string> messages();

    const std::filesystem::path& dataFolder() const { return m_dir; }

private:
    std::filesystem::path m_dir;
    std::unique_ptr<EngineShared> m_e;
};

} // namespace tarlon::emulator::test
