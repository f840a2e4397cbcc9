/*
 * Derives the CPU kind, the address step, block type codes and list lengths from the system data
 * alone, without touching the line.
 */
#include "drivers/s5service/S5Service.h"

namespace tarlon::s5 {

int S5CpuKind(const S7SYSDATEN& sys)
{
    const uint16_t h = sys.BstKopfLaenge;
    const uint16_t k2 = sys.ZweiteCPUKennung;
    if (h != 5)
        return (k2 & 0xFF) == 0x05 ? 4 : 0;
    if ((k2 & 0xFF) == 0x17)
        return 1;
    // Must precede the nibble tests: 0x0106 ends in 6 and would otherwise become kind 3, a wide
    // CPU.
    if (k2 == 0x0106 || (k2 == 0x0127 && sys.CPUKennung == 0x0202))
        return 5;
    if ((k2 & 0xF) == 6 || (k2 & 0xF) == 8 || k2 == 0xD10A)
        return 3;
    if ((k2 & 0xF) == 9)
        return 5;
    return 2;
}

bool isWideCpu(int kind)
{
    return kind == 3 || kind == 4;
}

uint16_t wordStep(const S7SYSDATEN& sys)
{
    const uint16_t step = uint16_t(sys.BstKopfLaenge / 5);
    // Header lengths below 5 divide to 0; raising that to 1 keeps addressListEntries from dividing
    // by zero.
    return step == 0 ? 1 : step;
}

uint8_t blockTypeCode(int32_t index)
{
    static constexpr uint8_t kCodes[7] = { 0x01, 0x02, 0x04, 0x08, 0x10, 0x05, 0x0C };
    return index >= 0 && index < 7 ? kCodes[index] : 0;
}

uint32_t addressListEntries(const S7SYSDATEN& sys, int32_t index)
{
    if (index < 0 || index >= 7)
        return 0;
    return sys.LaengeDerBstListe[index] / wordStep(sys);
}

} // namespace tarlon::s5
