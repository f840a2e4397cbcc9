#pragma once

// One block of a program: its identifying fields and its image, the header
// followed by the body, in the PLC's byte order.
//
// A block read from the PLC's directory carries its fields only and lives
// in the PLC (inPlc); GetData uploads its image through the driver the first
// time it is asked for. Before a block goes to a program file, a STEP 7
// project or the PLC, BuildHeader writes the header the target expects: the
// 10-byte S5 block header, the short headers of pre-header and comment
// blocks, or the 36-byte MC7 header of S7 blocks.
//
// The image always holds exactly `length` bytes while the block has one
// (an S7 image beyond 65,535 bytes: `length` is 65,535, as in its key, and
// image() holds it whole); every operation that trims or replaces it keeps
// the two in step.

#include "common/SharedTypes.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace tarlon {

class ProgramDocument;
class SectorFile;

// The header forms of BuildHeader.
enum class HeaderForm { S5, S7 };

class Block
{
public:
    Block();
    explicit Block(uint16_t number);
    // Takes up to 8 characters as the name of a named block.
    explicit Block(std::string_view name);

    // The first 10 body bytes of an FB or FX that lives in the PLC, read for
    // the directory (with a parameter header: 0x2D, its distance and the
    // 8-character name); 10 blanks when they could not be read; else zero.
    std::array<uint8_t, 10> bodyHead {};
    uint8_t type = 0;
    uint8_t inPlc = 0; // the image still lives in the PLC
    uint8_t loaded = 0; // the block holds the image
    uint16_t number = 0;
    char name[9] = {}; // named blocks (type 32): 8 characters and a zero
    uint16_t length = 0; // of the image, header included (KeyLengthOf)
    uint8_t libNumber[3] = { 0, 0, 0 }; // S5 header bytes 5-7
    uint8_t libFlags = 0x80; // S5 header byte 4, the PG identification
    uint16_t plcAddress = 0; // from the PLC's block address list
    char secondName[9] = {}; // set by the STEP 7 project import

    uint16_t GetNumber() const { return number; }
    const char* GetName() const { return name; }
    const char* GetSecondName() const { return secondName; }
    char* GetSecondName() { return secondName; }

    // The image the block holds now, without uploading; none when it holds
    // none.
    bool hasData() const { return m_hasData; }
    std::span<const uint8_t> image() const { return m_data; }

    // The image; a block that lives in the PLC is uploaded when it is not
    // loaded or useCached is false. None when there is no image or the
    // upload failed (reported).
    std::optional<std::span<uint8_t>> GetData(bool useCached = true);

    // Takes length, library number and flags from the key and, when given,
    // the buffer as the new image (cut or zero-filled to the key's length;
    // a buffer beyond 65,535 bytes, which no key tells, stays whole);
    // with a buffer the block is loaded, takes its type from the key and the
    // image is checked as it arrives (CheckBody).
    void SetData(std::optional<std::vector<uint8_t>> buffer, const BlockKey& key);
    void FreeData();
    // A block of the PLC uploads again on its next GetData.
    void ForgetPlcData();

    // Writes the header the target expects over the first bytes of the
    // image: the S7 form for a STEP 7 project, or for the PLC or the
    // emulator in S7 mode; the S5 form otherwise.
    void BuildHeader(uint8_t typeCode, const ProgramDocument* document);
    void BuildHeader(uint8_t typeCode, HeaderForm form);

    // The checks on the image of an S5 PLC block (S5 mode only; the images
    // of other types keep their bytes): the library question for FB and FX
    // with a parameter header and, when the image has just arrived, the
    // check-word trailer, which is removed once when its sum is right.
    void CheckBody(bool arriving = false);

    // Fill the block from a directory entry of a program file (15 bytes, or
    // 19 for named blocks) and read its image from the type area that
    // starts at areaStart. With check set (PLC block types) the flags come
    // from the image and the image is checked.
    int LoadFromDirEntry(SectorFile& file, std::span<const uint8_t> entry, uint32_t areaStart, bool check);
    int LoadNamedFromDirEntry(SectorFile& file, std::span<const uint8_t> entry, uint32_t areaStart);

    // Installs an image (ownership passes), keeping length in step; does not
    // touch loaded or run any check. For readers that build images. An image
    // beyond what an S7 block can hold (kMaxS7BlockImage) is refused (false)
    // and the block keeps what it had.
    bool setImage(std::vector<uint8_t> image);

private:
    bool upload();

    std::vector<uint8_t> m_data;
    bool m_hasData = false;
};

// The image of an S5 upload: the 10 header bytes of the transfer record with
// the word count big-endian, then the body from the transfer buffer, placed
// where the PLC's block-header length puts it. False when the length the
// record gives does not fit the body that arrived.
bool BuildS5UploadImage(
    const S7BST& record, const S7& connection, std::span<const uint8_t> body, std::vector<uint8_t>& image);

// S5 word count of a length: rounded up.
inline uint16_t WordsFor(uint32_t length)
{
    return uint16_t(length / 2 + (length & 1));
}

// The MC7 type byte of a type code for the S7 header form; 0 for codes that
// get no S7 header.
uint8_t Mc7TypeOf(uint8_t typeCode);
// The type code of an MC7 type byte (0x08 OB, 0x0A DB, 0x0B SDB, 0x0C FC,
// 0x0D SFC, 0x0E FB, 0x0F SFB); 0 for others.
uint8_t TypeOfMc7(uint8_t mc7Type);

} // namespace tarlon
