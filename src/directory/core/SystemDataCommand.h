#pragma once

// The S7 system data block SDB 0 from the block directory: the CPU's own
// and the highest bus address of its first record of kind 3 edited in its
// dialog when the program has one, else the program handed to the hardware
// configuration program, which makes one.
//
// The records of SDB 0 start 36 bytes into the block when it begins with
// 0x7070, else 78 bytes in; each begins with its length byte (0 ends the
// list) and its kind byte. The record of kind 3 holds the highest address
// at byte 8, the CPU's address at byte 9 and the highest address + 8 at
// byte 27. A record that reaches beyond the block, or one of kind 3 too
// short for byte 27, ends the walk: nothing is read past the image.
//
// An SDB 0 of another tool may hold numbers outside the ranges the dialog
// and the CPU take (a CPU address of 237): it is refused when read, with a
// message that names the number, and stays as it is. A number corrected
// into its range would be written into the configuration the CPU starts
// from without the person having chosen it; the hardware configuration
// program remains the way to change such a block.

#include "platform/Result.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tarlon::directory {

class ProgramDoc;

namespace cmd {
inline constexpr int kHandOverToHardwareConfiguration = 57671;
} // namespace cmd

namespace msg {
inline constexpr int32_t kNoHardwareConfiguration = 5241;
inline constexpr int32_t kSdb0CpuAddressOutOfRange = 5790; // %d the address
inline constexpr int32_t kSdb0HighestAddressOutOfRange = 5791; // %d the address
} // namespace msg

struct Sdb0Numbers
{
    unsigned cpuAddress = 1; // 1 .. 126
    unsigned highestAddress = 126; // at most 247 (byte 27 takes it + 8)
    bool operator==(const Sdb0Numbers&) const = default;
};

inline constexpr unsigned kSdb0MaxCpuAddress = 126;
inline constexpr unsigned kSdb0MaxHighestAddress = 247;

// The offset of the record of kind 3 in an SDB 0 image; none when there is
// none that lies whole inside the image.
std::optional<size_t> FindSdb0Record(std::span<const uint8_t> image);

// Why an image's numbers are not taken: the message (5692 without a whole
// record of kind 3) and the number it names.
struct Sdb0Refusal
{
    int32_t message = 0;
    int32_t number = 0;
    bool operator==(const Sdb0Refusal&) const = default;
};
// The numbers, refused when the image holds no such record or one of them
// lies outside its range (the byte offset of that number in the failure's
// place).
Result<Sdb0Numbers, Sdb0Refusal> ReadSdb0Numbers(std::span<const uint8_t> image);
// False, with the image unchanged, when it holds no such record or the
// numbers lie outside their ranges.
bool WriteSdb0Numbers(std::vector<uint8_t>& image, const Sdb0Numbers& numbers);

// What the command asks of the windows and the application.
class SystemDataHost
{
public:
    enum class Answer {
        Ok,
        Cancel,
        HardwareConfiguration, // the dialog's hand-over button
    };
    virtual ~SystemDataHost() = default;
    // The SDB 0 dialog on the numbers; they are taken only with Ok.
    virtual Answer editSdb0(Sdb0Numbers& numbers, ProgramDoc& document) = 0;
    // "Tessik-Pfad": the hardware configuration program; empty when unset.
    virtual std::string hardwareConfigurationProgram();
    // The restart into that program with the document's path, and the end
    // of this one.
    virtual void restartIntoHardwareConfiguration(const std::string& documentPath);
};

// True when the block was replaced or the hand-over requested. Nothing
// happens while the access lock of programs holds. An SDB 0 that
// ReadSdb0Numbers refuses gives its message, and no dialog.
bool RunSdb0Command(ProgramDoc& document, SystemDataHost& host);

} // namespace tarlon::directory
