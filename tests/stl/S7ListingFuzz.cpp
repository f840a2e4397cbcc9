// S7 block images as a STEP 7 project, an uploaded or a foreign program may
// hold them: any MC7 header lengths, interface, start values, network
// table, documentation and comment block, listed and compiled back. The
// listing may show undecodable code and cut what runs past an image, but
// never reads or writes out of bounds; what the compiler wrote lists again,
// and compiling that listing writes the same image (read, write, read).
// That holds for interfaces without entries of type 0: such an entry lists
// as a row with room of its own (five bytes), which the compiler takes for
// an empty row and writes no entry for, so the block saved lays out its
// variables, data area and local data anew.
//
// Input: byte 0 chooses the block type (bits 0-2) and the form the program
// keeps its blocks in (bit 3: a STEP 7 project, else an S7 program file);
// then the block image, its documentation block and its comment block as
// stored, each behind its length in two bytes.

#include "S7Program.h"

#include "stl/FrontDoor.h"
#include "stl/LineTypes.h"

#include "support/FuzzParts.h"
#include "support/FuzzTarget.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace tarlon::stl;

TARLON_FUZZ_TARGET(s7_listing)(const uint8_t* data, size_t size)
{
    static tarlon::stl::test::S7EngineSetup setup;
    // Without its pack the engine has no instruction table: every statement
    // lists as undecodable code, which does not compile back to the same
    // bytes, and each input would be a false finding.
    if (setup.loaded != tarlon::platform::ResourcePack::Status::Loaded || setup.tableError != 0) {
        std::fprintf(stderr, "s7_listing: no S7 instruction table (tarlons7g.pack beside the program)\n");
        std::abort();
    }
    if (size < 1)
        return 0;
    static const uint8_t types[] = { 1, 8, 16, 244, 250, 253, 244, 8 };
    const uint8_t type = types[data[0] & 7];
    const bool project = (data[0] & 8) != 0;
    ++data;
    --size;
    const std::vector<uint8_t> block = tarlon::test::takeFuzzPart(data, size);
    const std::vector<uint8_t> documentation = tarlon::test::takeFuzzPart(data, size);
    const std::vector<uint8_t> comments = tarlon::test::takeFuzzPart(data, size);

    const S7Companions* kinds = S7CompanionsOf(type);
    tarlon::stl::test::S7Program program;
    program.project = project;
    program.put(type, 1, block);
    program.put(kinds->documentation, 1, documentation);
    program.put(kinds->comment, 1, comments);
    // The blocks its calls name, and their instance data blocks, are this
    // same image.
    for (uint16_t n = 0; n < 256; n += 17)
        for (uint8_t called : { 1, 8, 244, 250, 253 })
            program.put(called, n, block);

    BlockKey key = tarlon::stl::test::keyOf(type, 1);
    LineListPtr list = BlockToLines(key, &program, false);
    if (!list || LinesToBlock(*list, &program, key) != 1)
        return 0;
    if (std::any_of(list->begin(), list->end(),
            [](const TextLine& line) { return IsDeclarationLine(line) && line.paramType == 0; }))
        return 0;
    const std::vector<uint8_t> written = *program.get(type, 1);

    BlockKey again = tarlon::stl::test::keyOf(type, 1);
    LineListPtr second = BlockToLines(again, &program, false);
    if (!second || LinesToBlock(*second, &program, again) != 1 || *program.get(type, 1) != written)
        std::abort();
    return 0;
}
