#pragma once

// Small programs for the directory's tests: blocks with S5 headers and a
// recognisable body.

#include "blocks/Block.h"
#include "blocks/BlockNames.h"
#include "blocks/ProgramFile.h"
#include "platform/ResourcePack.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace tarlon::test {

inline BlockKey keyOf(uint8_t type, uint16_t number)
{
    BlockKey key;
    key.type = type;
    key.number = number;
    return key;
}

inline BlockKey namedKey(const char* name)
{
    BlockKey key;
    key.type = 32;
    std::strncpy(key.name, name, 8);
    return key;
}

// A block of the given length; its body bytes count up from fill.
inline void putBlock(ProgramFile& program, BlockKey key, size_t length, uint8_t fill = 0x11)
{
    std::vector<uint8_t> image(length, 0);
    for (size_t i = 10; i < length; ++i)
        image[i] = uint8_t(fill + i);
    key.length = uint16_t(length);
    Block* block = program.GetOrCreateBlock(key);
    ASSERT_TRUE(block);
    block->SetData(image, key);
    if (key.type != 32 && length >= 10)
        block->BuildHeader(key.type, HeaderForm::S5);
}

// A block of this image (its S5 header written over the first bytes).
inline void putImage(ProgramFile& program, BlockKey key, std::vector<uint8_t> image)
{
    SetFormattedKeyName(key);
    key.length = uint16_t(image.size());
    Block* block = program.GetOrCreateBlock(key);
    ASSERT_TRUE(block);
    block->SetData(image, key);
    block->BuildHeader(key.type, HeaderForm::S5);
}

inline std::vector<uint8_t> imageOf(const ProgramFile& program, const BlockKey& key)
{
    const Block* block = program.FindBlock(key);
    if (!block || !block->hasData())
        return {};
    return std::vector<uint8_t>(block->image().begin(), block->image().end());
}

// A language pack of the program, for the length of a test.
class LanguagePack
{
public:
    explicit LanguagePack(const char* dll)
    {
        EXPECT_EQ(m_pack.load(dll), platform::ResourcePack::Status::Loaded) << dll;
        m_scope = std::make_unique<platform::ScopedResourcePack>(&m_pack);
    }

private:
    platform::ResourcePack m_pack;
    std::unique_ptr<platform::ScopedResourcePack> m_scope;
};

// The German language pack for block names, for the length of a test.
class GermanPack : public LanguagePack
{
public:
    GermanPack()
        : LanguagePack("tarlonger.dll")
    {
    }
};

} // namespace tarlon::test
