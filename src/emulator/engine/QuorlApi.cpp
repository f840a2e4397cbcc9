/*
 * Looks up the engine's entry points by name in a loaded library, and splits a PLC block image
 * into the header and body that block creation takes.
 */
#include "emulator/engine/QuorlApi.h"

#include <algorithm>
#include <cstring>

namespace tarlon::emulator {

bool QuorlApi::bind(const platform::DynamicLibrary& library, std::string* missing)
{
    bool complete = true;
// A missing entry does not end the pass: the rest are still looked up, and missing keeps the first
// absent name.
#define TARLON_QUORL_BIND(entryName, result, parameters)                                         \
    entryName = library.entry<result(*) parameters>(#entryName);                                \
    if (!entryName && complete) {                                                                \
        complete = false;                                                                        \
        if (missing)                                                                             \
            *missing = #entryName;                                                               \
    }
    TARLON_QUORL_ENTRIES(TARLON_QUORL_BIND)
#undef TARLON_QUORL_BIND
    return complete;
}

std::optional<QuorlBlockImage> QuorlBlockFromImage(std::span<const uint8_t> image)
{
    if (image.size() < 10 || image.size() % 2 != 0 || image.size() / 2 > 0xFFFF)
        return std::nullopt;
    QuorlBlockImage out;
    std::memcpy(out.header, image.data(), 8);
    // Counted from the image's size; its own bytes 8 and 9 are dropped. 14 bytes give 7 words and
    // a 4-byte body.
    const uint16_t words = uint16_t(image.size() / 2);
    std::memcpy(out.header + 8, &words, 2);
    out.body.assign(image.begin() + 10, image.end());
    // A 10-byte image gets two zero bytes here, yet its length stays 5 words.
    out.body.resize(std::max<size_t>(out.body.size(), 2), 0);
    return out;
}

} // namespace tarlon::emulator
