#pragma once

// Two small S5 programs for the comparison and rewiring tests, each a
// document with blocks stored as the block store stores them.

#include "blocks/BlockNames.h"
#include "blocks/BlockTypes.h"
#include "document/CS5Doc.h"
#include "stl/MemoryProgram.h"
#include "stl/StlTestSupport.h"
#include "support/fakeplc/FakeAppContext.h"

#include <gtest/gtest.h>

#include <vector>

namespace tarlon::compare::test {

// U E 0.0 / O E 4.0 / BE and the same with E 0.1; U E 1.1 / O E 4.1 / BE.
inline const std::vector<uint8_t> kAnd00 { 0xC0, 0x00, 0xC8, 0x04, 0x65, 0x00 };
inline const std::vector<uint8_t> kAnd01 { 0xC1, 0x00, 0xC8, 0x04, 0x65, 0x00 };
inline const std::vector<uint8_t> kAnd11 { 0xC1, 0x01, 0xC9, 0x04, 0x65, 0x00 };

inline BlockKey store(CS5Doc& doc, uint8_t type, uint16_t number, const std::vector<uint8_t>& body,
    uint8_t libFlags = 0x80)
{
    BlockKey key;
    key.type = type;
    key.number = number;
    key.libFlags = libFlags;
    SetFormattedKeyName(key);
    std::vector<uint8_t> image(10, 0);
    image.insert(image.end(), body.begin(), body.end());
    stl::test::BuildS5Header(image, key);
    key.length = uint16_t(image.size());
    doc.storeBlock(key, image);
    return key;
}

inline void selectAll(CS5Doc& doc)
{
    doc.RebuildKeyLists();
    for (BlockKey& key : doc.GetKeyList())
        key.selected = IsPlcBlockType(key.type, doc.s7Mode) ? 1 : 0;
}

inline std::vector<uint8_t> imageOf(CS5Doc& doc, const BlockKey& key)
{
    const Block* block = doc.FindBlock(key);
    if (!block || !block->hasData())
        return {};
    return std::vector<uint8_t>(block->image().begin(), block->image().end());
}

class TwoPrograms : public ::testing::Test
{
protected:
    void SetUp() override
    {
        source.SetPathName("/w/QUELLEST.S5D");
        target.SetPathName("/w/ZIELSTST.S5D");
    }

    stl::test::S5Engine engine;
    tarlon::test::FakeAppContext app;
    CS5Doc source;
    CS5Doc target;
};

} // namespace tarlon::compare::test
