// Feeds a system-data file to the reader; what it accepts must be written
// back and read again to the same image.
#include "blocks/step7/PgFile.h"
#include "support/FuzzTarget.h"

#include <vector>

TARLON_FUZZ_TARGET(step7_pgfile)(const uint8_t* data, size_t size)
{
    using namespace tarlon::step7;
    StoreMessage why;
    const auto block = imageFromPgFile(std::vector<uint8_t>(data, data + size), "F.PG");
    if (!block)
        return 0;
    const auto file = pgFileFromImage(block->image, "F", why);
    if (!file)
        __builtin_trap();
    const auto again = imageFromPgFile(*file, "F.PG");
    if (!again || again->image != block->image || again->number != block->number)
        __builtin_trap();
    return 0;
}
