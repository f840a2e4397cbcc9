#pragma once

// The system-data files "%08X.PG" of a STEP 7 project: one SDB each, in the
// file form that the main program and the hardware configuration program
// both write and read (all multi-byte values little-endian):
//
//   0  flag byte 3 of the MC7 header   1  0    2  MC7 type   3  0
//   4  block number (16 bits)           6  flag byte 2        7  flag byte 1
//   8  total length + 6 (32 bits)
//   12 code length (16 bits)            14 local data length (16 bits)
//   16 0 (32 bits)
//   20 additional-part length (low 16 bits), interface length (high 16 bits)
//   24 0 (16 bits)
//   26 creation date (6 bytes)          32 change date (6 bytes)
//   38 MC7 header bytes 12-15 (32 bits)
//   42 the last 36 bytes of the image
//   78 the image from byte 36 up to its last 36 bytes

#include "blocks/step7/StoreMessage.h"
#include "platform/Result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarlon::step7 {

constexpr size_t kPgHeaderLength = 78;

// Whether an image is an MC7 image whose total length leaves no room for
// the header and the trailer of the file form: a block container may hold
// such an SDB as a sub-block, and it stays there.
bool IsSdbSubBlockOnly(const std::vector<uint8_t>& image);

// The file form of an MC7 image (beginning 0x70 0x70); an image already in
// the file form is returned as it is. Nothing, with the message, for an
// image that cannot be stored (shorter than its header and trailer, or
// shorter than its total length says).
std::optional<std::vector<uint8_t>> pgFileFromImage(const std::vector<uint8_t>& image, const std::string& blockName,
    StoreMessage& message);

struct PgBlock
{
    uint16_t number = 0;
    std::vector<uint8_t> image; // MC7 form
};

// The MC7 image of a file; the message, with the byte offset where the file
// goes wrong (its end, or its length field), for a file shorter than its
// header or than its length field says, or whose image would have no room
// for the MC7 header and trailer or exceed what an S7 block can hold
// (kMaxS7BlockImage). The message's arguments are the file name and that
// offset.
Result<PgBlock, StoreMessage> imageFromPgFile(const std::vector<uint8_t>& file, const std::string& fileName);

// The creation and change dates of an image in either form (12 bytes).
std::string imageDates(const std::vector<uint8_t>& image);

} // namespace tarlon::step7
