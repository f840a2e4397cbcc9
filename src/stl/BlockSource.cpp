/*
 * Gives the default library look-up: an image of at least 8 bytes that begins 0x70 0x70 yields
 * bytes 4 to 7, another one 0x80 and zeros.
 */
#include "stl/BlockSource.h"

namespace tarlon::stl {

bool BlockSource::blockLibrary(const BlockKey& key, uint8_t number[3], uint8_t& flags)
{
    BlockImage data = blockData(key);
    if (!data)
        return false;
    if (data->size() >= 8 && (*data)[0] == 0x70 && (*data)[1] == 0x70) {
        flags = (*data)[4];
        number[0] = (*data)[5];
        number[1] = (*data)[6];
        number[2] = (*data)[7];
    } else {
        flags = 0x80;
        number[0] = number[1] = number[2] = 0;
    }
    return true;
}

} // namespace tarlon::stl
