// SDB 0 images as a PLC or another tool may leave them: the walk over the
// records never reads past the image, numbers that are read are numbers the
// dialog can save (a foreign SDB 0 gave the CPU address 237, which the
// dialog's OK then refused), and writing them back changes only their three
// bytes and reads back the same.

#include "directory/core/ParameterBlocks.h"
#include "directory/core/SystemDataCommand.h"
#include "support/FuzzTarget.h"

#include <cstdlib>

using namespace tarlon::directory;

TARLON_FUZZ_TARGET(sdb0_numbers)(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> image(data, data + size);
    const std::optional<size_t> at = FindSdb0Record(image);
    const auto read = ReadSdb0Numbers(image);
    if (at.has_value() != (read.ok() || read.message().message != msg::kNoDb254))
        std::abort();
    if (!at)
        return 0;
    if (*at + 28 > size || image[*at] < 28 || image[*at + 1] != 3)
        std::abort();
    std::vector<uint8_t> written = image;
    if (!read) {
        if (WriteSdb0Numbers(written, { 5, 63 }) != true)
            std::abort(); // the record itself is whole: other numbers go in
        return 0;
    }
    if (!WriteSdb0Numbers(written, *read))
        std::abort();
    for (size_t i = 0; i < size; ++i)
        if (written[i] != image[i] && i != *at + 8 && i != *at + 9 && i != *at + 27)
            std::abort();
    const auto again = ReadSdb0Numbers(written);
    if (!again || !(*again == *read) || written[*at + 27] != uint8_t(read->highestAddress + 8))
        std::abort();
    return 0;
}
