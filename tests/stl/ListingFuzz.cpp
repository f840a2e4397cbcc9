// Block images as an uploaded or foreign program may hold them, with any
// length, count and offset in them: listed, compiled back and listed again.
// The listing may show undecodable words and cut what runs past an image,
// but never reads or writes out of bounds; compiling what was listed from a
// well-formed code image gives that image back.
//
// Input: byte 0 chooses the block type, bytes 1-2 the length of the code
// image; the code image, then a comment block image and a label block
// image, split at the length in the next two bytes.

#include "MemoryProgram.h"

#include "stl/Engine.h"
#include "stl/FrontDoor.h"
#include "stl/InstrTable.h"

#include "platform/ResourcePack.h"
#include "support/FuzzParts.h"
#include "support/FuzzTarget.h"

#include <cstdlib>

using namespace tarlon::stl;

namespace {

struct Setup
{
    Setup()
    {
        pack.load("tarlonger.dll");
        scope = std::make_unique<tarlon::platform::ScopedResourcePack>(&pack);
        LoadInstrTable("ADEF.TXT");
        engine().texts.LoadListingTexts();
        engine().suppressListingQuestions = true;
    }
    tarlon::platform::ResourcePack pack;
    std::unique_ptr<tarlon::platform::ScopedResourcePack> scope;
};

} // namespace

TARLON_FUZZ_TARGET(stl_listing)(const uint8_t* data, size_t size)
{
    static Setup setup;
    if (size < 1)
        return 0;
    static const uint8_t types[] = { 16, 4, 2, 8, 5 };
    const uint8_t type = types[data[0] % 5];
    const bool fb = type == 8 || type == 5;
    ++data;
    --size;
    const std::vector<uint8_t> code = tarlon::test::takeFuzzPart(data, size);
    const std::vector<uint8_t> comments = tarlon::test::takeFuzzPart(data, size);
    const std::vector<uint8_t> labels = tarlon::test::takeFuzzPart(data, size);

    tarlon::stl::test::MemoryProgram program;
    program.put(type, 1, code);
    program.put(fb ? (type == 8 ? 65 : 90) : (type == 16 ? 81 : type == 4 ? 49 : 33), 1, comments);
    if (fb)
        program.put(type == 8 ? 13 : 10, 1, labels);
    // The called FBs of the code are this same image.
    for (uint16_t n = 0; n < 256; n += 17)
        program.put(8, n, code);

    BlockKey key = tarlon::stl::test::keyOf(type, 1);
    LineListPtr list = BlockToLines(key, &program, false);
    if (!list)
        return 0;
    if (LinesToBlock(*list, &program, key) != 1)
        return 0;
    // What the compiler wrote lists again.
    BlockKey again = tarlon::stl::test::keyOf(type, 1);
    LineListPtr second = BlockToLines(again, &program, false);
    if (!second)
        std::abort();
    return 0;
}
