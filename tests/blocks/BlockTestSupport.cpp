/*
 * Builds block keys and big-endian block images byte by byte, so that tests can compare them with
 * what a PLC stores or returns. An image starts zeroed, and its length fields are derived from the
 * parts passed in. The trailer variant wraps the plain S5 builder, because its check word can only
 * be computed once the header is in place.
 */
#include "BlockTestSupport.h"

#include "blocks/BlockNames.h"
#include "blocks/BlockTypes.h"
#include "platform/ByteOrder.h"

#include <algorithm>
#include <cstring>

namespace tarlon::test {

const platform::ResourcePack& germanPack()
{
    static platform::ResourcePack pack;
    // A failed load is tried again on the next call; the caller still gets the pack, as EXPECT
    // does not stop the test.
    if (!pack.isLoaded()) {
        EXPECT_EQ(pack.load("tarlonger.dll"), platform::ResourcePack::Status::Loaded) << pack.error();
    }
    return pack;
}

BlockKey blockKey(uint8_t type, uint16_t number)
{
    BlockKey k;
    k.type = type;
    k.number = number;
    return k;
}

BlockKey namedKey(const char* name)
{
    BlockKey k;
    k.type = BlockType::Named;
    // Shorter names are padded with zeros to 8 characters; a name of 8 or more gets no terminator
    // from this copy.
    std::strncpy(k.name, name, 8);
    return k;
}

BlockKey directoryKey(uint8_t type, uint16_t number)
{
    BlockKey k = blockKey(type, number);
    SetFormattedKeyName(k);
    return k;
}

std::vector<uint8_t> s5Image(uint8_t type, uint8_t number, const std::vector<uint8_t>& body, uint8_t libFlags)
{
    std::vector<uint8_t> image(10 + body.size(), 0);
    image[0] = 0x70;
    image[1] = 0x70;
    image[2] = type;
    image[3] = number;
    image[4] = libFlags;
    std::copy(body.begin(), body.end(), image.begin() + 10);
    // The word count includes the header and rounds up: a 5-byte body makes 15 bytes, stored as 8
    // words.
    storeBe16(image.data() + 8, uint16_t((image.size() + 1) / 2));
    return image;
}

std::vector<uint8_t> s5ImageWithTrailer(uint8_t type, uint8_t number, std::vector<uint8_t> body, bool spoiled)
{
    body.push_back(0x65);
    body.push_back(0x00);
    body.push_back(0);
    body.push_back(0);
    body.push_back(0x65);
    body.push_back(0x00);
    std::vector<uint8_t> image = s5Image(type, number, body, 0x00);
    // The check word makes the word sum from byte 4 to the end zero.
    uint32_t sum = 0;
    // The check word is still zero here, so it adds nothing to the sum. The body must have an even
    // length, or the last load would reach past the end.
    for (size_t i = 4; i < image.size(); i += 2)
        sum += loadBe16(image.data() + i);
    // A sum of 0x1234 gives 0xEDCC; spoiling adds one, so the total is no longer zero.
    storeBe16(image.data() + image.size() - 4, uint16_t(0x10000 - (sum & 0xFFFF) + (spoiled ? 1 : 0)));
    return image;
}

std::vector<uint8_t> mc7Image(
    uint8_t mc7Type, uint16_t number, size_t codeLength, size_t interfaceLength, size_t additionalLength)
{
    std::vector<uint8_t> image(36 + codeLength + interfaceLength + additionalLength, 0);
    // The filler depends on position and number, so shifted or mixed-up contents show: byte 36 of
    // block 12 is 264, stored as 8.
    for (size_t i = 36; i < image.size(); ++i)
        image[i] = uint8_t(i * 7 + number);
    image[0] = 0x70;
    image[1] = 0x70;
    image[2] = 1;
    image[3] = 1;
    image[4] = 1;
    image[5] = mc7Type;
    storeBe16(image.data() + 6, number);
    storeBe32(image.data() + 8, uint32_t(image.size()));
    storeBe16(image.data() + 28, uint16_t(interfaceLength));
    storeBe16(image.data() + 30, uint16_t(additionalLength));
    storeBe16(image.data() + 34, uint16_t(codeLength));
    return image;
}

} // namespace tarlon::test
