#pragma once

// The S7 system data block SDB 0 from the block directory: edited in its
// dialog when the program has one, else the program handed to the hardware
// configuration program, which makes one.

#include <cstdint>
#include <string>
#include <vector>

namespace tarlon::directory {

class ProgramDoc;

namespace msg {
inline constexpr int32_t kNoHardwareConfiguration = 5241;
} // namespace msg

// What the command asks of the windows and the application.
class SystemDataHost
{
public:
    virtual ~SystemDataHost() = default;
    // The SDB 0 dialog on a copy of the block's bytes; true for OK.
    virtual bool editSdb0(std::vector<uint8_t>& bytes, ProgramDoc& document) = 0;
    // "Tessik-Pfad": the hardware configuration program; empty when unset.
    virtual std::string hardwareConfigurationProgram() = 0;
    // The restart into that program with the document's path, and the end
    // of this one.
    virtual void restartIntoHardwareConfiguration(const std::string& documentPath) = 0;
};

// True when the block was replaced or the hand-over requested. Nothing
// happens while the access lock of programs holds.
bool RunSdb0Command(ProgramDoc& document, SystemDataHost& host);

} // namespace tarlon::directory
