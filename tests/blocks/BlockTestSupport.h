#pragma once

// Helpers of the block-store tests: the German language pack as the current
// resource pack, and small builders of block images.

#include "common/SharedTypes.h"
#include "platform/ResourcePack.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace tarlon::test {

// The German language pack of the program folder, loaded once.
const platform::ResourcePack& germanPack();

// Makes the German pack current for the scope.
class WithGermanPack
{
public:
    WithGermanPack()
        : m_scope(&germanPack())
    {
    }

private:
    platform::ScopedResourcePack m_scope;
};

// Keys of a numbered block and of a named object (up to 8 characters).
BlockKey blockKey(uint8_t type, uint16_t number);
BlockKey namedKey(const char* name);
// A numbered key with its name field formatted, as the block directory
// hands it out.
BlockKey directoryKey(uint8_t type, uint16_t number);

// An S5 image: the 10-byte header (type, number, flags, library number,
// the word count) and the body.
std::vector<uint8_t> s5Image(uint8_t type, uint8_t number, const std::vector<uint8_t>& body, uint8_t libFlags = 0x80);
// The same with the check-word trailer (block end, check word, block end)
// behind the body, the check word right unless spoiled.
std::vector<uint8_t> s5ImageWithTrailer(uint8_t type, uint8_t number, std::vector<uint8_t> body, bool spoiled = false);
// An MC7 image: the 36-byte header, then code, interface and additional
// part.
std::vector<uint8_t> mc7Image(uint8_t mc7Type, uint16_t number, size_t codeLength, size_t interfaceLength = 0,
    size_t additionalLength = 0);

} // namespace tarlon::test
