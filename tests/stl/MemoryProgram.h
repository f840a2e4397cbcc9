/*
 * Lets tests drive the engine without a real project: a test puts images in, the engine reads them
 * through the BlockSource overrides and hands compiled ones back through storeBlock, and the test
 * then compares bytes or reads the public counters and records. The free functions build the keys
 * and images to start from. s5Image, commentImage and storeBlock all finish an image with
 * BuildS5Header, whereas put keeps the bytes as given, which is how a test plants a block with a
 * wrong length.
 */
#pragma once

// A program held in memory for the engine's tests: blocks by type and
// number, a symbol table, the default-program look-up and the reference
// copies of an online program.

#include "stl/BlockSource.h"

#include "blocks/Block.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tarlon::stl::test {

// Writes an S5 header for the key into an image, as the block store does.
inline void BuildS5Header(std::vector<uint8_t>& image, const BlockKey& key)
{
    BlockKey k = key;
    // Counts the whole image, so the room for the header must already be in it when this is
    // called; s5Image reserves 10 bytes for that.
    k.length = uint16_t(image.size());
    Block block(k.number);
    block.type = k.type;
    block.SetData(image, k);
    block.BuildHeader(k.type, HeaderForm::S5);
    const auto bytes = block.image();
    image.assign(bytes.begin(), bytes.end());
}

class MemoryProgram : public BlockSource
{
public:
    // Replaces a block of the same type and number and leaves the stores counter alone, so set-up
    // does not count as a compile.
    void put(uint8_t type, uint16_t number, std::vector<uint8_t> image) { m_blocks[{ type, number }] = std::move(image); }
    // The pointer refers to the map's own entry: a later put or storeBlock for the same key
    // changes what it shows, and removeBlock invalidates it. Copy the bytes to compare before and
    // after a compile.
    const std::vector<uint8_t>* get(uint8_t type, uint16_t number) const
    {
        const auto it = m_blocks.find({ type, number });
        return it == m_blocks.end() ? nullptr : &it->second;
    }
    void addSymbol(const std::string& operand, const std::string& symbol, const std::string& comment)
    {
        // Blanks are dropped from the operand, so "E 1.0" is entered as "E1.0";
        // findSymbolByOperand passes its argument on without doing this.
        symbols.append(symbols::MakeSymbolEntry(compact(operand), symbol, comment), {});
    }

    BlockImage blockData(const BlockKey& key) override
    {
        const std::vector<uint8_t>* image = get(key.type, key.number);
        return image ? BlockImage(*image) : std::nullopt;
    }
    bool hasBlock(const BlockKey& key) override { return get(key.type, key.number) != nullptr; }
    bool storeBlock(const BlockKey& key, std::vector<uint8_t> image) override
    {
        BuildS5Header(image, key);
        m_blocks[{ key.type, key.number }] = std::move(image);
        // Lets a caller prove that a compile really wrote, even when the bytes come out the same
        // as before.
        ++stores;
        return true;
    }
    void removeBlock(const BlockKey& key) override { m_blocks.erase({ key.type, key.number }); }
    void copyToReference(const BlockKey& key) override { referenceCopies.push_back(key.type); }
    bool isOnline() const override { return online; }
    // Counts how often the look-up is switched on; switching it off leaves no trace.
    void setDefaultProgramLookup(bool on) override { lookups += on ? 1 : 0; }
    void shiftDocumentationNetworks(const BlockKey& key, int network, int delta) override
    {
        documentationShifts.push_back({ key.number, network, delta });
    }
    const SymbolEntry* findSymbolByOperand(std::string_view operand) override { return symbols.findOperand(operand); }
    const SymbolEntry* findSymbolByName(std::string_view symbol) override { return symbols.findSymbol(symbol); }
    const symbols::SymbolList* symbolList() override { return &symbols.list; }

    bool online = false;
    int stores = 0;
    int lookups = 0;
    std::vector<uint8_t> referenceCopies;
    std::vector<std::array<int, 3>> documentationShifts; // block number, network, delta
    symbols::SymbolTable symbols;

private:
    static std::string compact(const std::string& s)
    {
        std::string out;
        for (char c : s)
            if (c != ' ')
                out += c;
        return out;
    }

    // Library flags and number are not part of the key, so blocks differing only in those
    // overwrite each other.
    std::map<std::pair<uint8_t, uint16_t>, std::vector<uint8_t>> m_blocks;
};

// A key with a library number and flags.
inline BlockKey libraryKey(uint8_t type, uint16_t number, uint8_t libFlags, uint32_t libNumber)
{
    BlockKey key;
    key.type = type;
    key.number = number;
    key.libFlags = libFlags;
    // High byte first: 0x123456 is stored as 12, 34, 56, and bits above the 24th are lost.
    key.libNumber[0] = uint8_t(libNumber >> 16);
    key.libNumber[1] = uint8_t(libNumber >> 8);
    key.libNumber[2] = uint8_t(libNumber);
    return key;
}

// An S5 image with its header: the code words behind the 10-byte header.
inline std::vector<uint8_t> s5Image(uint8_t type, uint16_t number, std::vector<uint8_t> body, uint8_t libFlags = 0x80,
    uint32_t libNumber = 0)
{
    std::vector<uint8_t> image(10 + body.size(), 0);
    std::copy(body.begin(), body.end(), image.begin() + 10);
    BuildS5Header(image, libraryKey(type, number, libFlags, libNumber));
    return image;
}

// Comment block records: network title or statement comment.
struct CommentRecord
{
    bool statement;
    unsigned key;
    std::string text;
};

inline std::vector<uint8_t> commentImage(uint8_t type, uint16_t number, const std::vector<CommentRecord>& records,
    uint8_t libFlags = 0x80)
{
    // Records start at offset 26, behind the header and further bytes that stay zero here.
    std::vector<uint8_t> image(26, 0);
    for (const CommentRecord& r : records) {
        image.push_back(uint8_t(r.key & 0xFF));
        // Bit 7 marks a statement comment, leaving 15 bits for the key: { true, 1, "erste" }
        // begins 01 80 85.
        image.push_back(uint8_t(((r.key >> 8) & 0x7F) | (r.statement ? 0x80 : 0)));
        // The length shares its byte with the set top bit, so a text may have at most 127
        // characters.
        image.push_back(uint8_t(0x80 | r.text.size()));
        image.insert(image.end(), r.text.begin(), r.text.end());
    }
    BlockKey key;
    key.type = type;
    key.number = number;
    key.libFlags = libFlags;
    BuildS5Header(image, key);
    return image;
}

inline BlockKey keyOf(uint8_t type, uint16_t number)
{
    BlockKey key;
    key.type = type;
    key.number = number;
    return key;
}

} // namespace tarlon::stl::test
