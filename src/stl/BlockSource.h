#pragma once

// What the statement engine needs of a program: its blocks by key (found,
// stored, removed), whether it is online or a STEP 7 project, the look-up in
// the default program, and its symbols. The program document implements it;
// tests use a program held in memory.

#include "common/SharedTypes.h"
#include "symbols/SymbolTable.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace tarlon::stl {

// A symbol record: absolute operand, symbol, comment, blank-padded.
using symbols::SymbolEntry;

// The image of a block, or nothing.
using BlockImage = std::optional<std::span<const uint8_t>>;

class BlockSource
{
public:
    virtual ~BlockSource() = default;

    // The image of a block (header and body), or null when the program
    // lacks the block or its data cannot be had.
    virtual BlockImage blockData(const BlockKey& key) = 0;
    // Whether the program has the block (its data may still be unreadable).
    virtual bool hasBlock(const BlockKey& key) = 0;
    // Stores an image as the block of the key (created when missing) and
    // writes its header for the key's type; the key carries the number,
    // library number and flags. False when it cannot be stored.
    virtual bool storeBlock(const BlockKey& key, std::vector<uint8_t> image) = 0;
    virtual void removeBlock(const BlockKey& key) = 0;
    // An online program also keeps a copy of each compiled PLC block in its
    // reference program.
    virtual void copyToReference(const BlockKey& key) { (void)key; }

    virtual bool isOnline() const { return false; }
    virtual bool isS7Project() const { return false; }
    // While on, look-ups also find the blocks of the default program.
    virtual void setDefaultProgramLookup(bool on) { (void)on; }
    // Whether the application's default program is in use and holds the
    // block (a new block then starts from its lines).
    virtual bool defaultProgramHas(const BlockKey& key)
    {
        (void)key;
        return false;
    }

    // The block's library number and library flags byte; false when the
    // program lacks the block. The default reads them from an S5 header.
    virtual bool blockLibrary(const BlockKey& key, uint8_t number[3], uint8_t& flags);

    // Keeps the network numbers of the block's documentation file in step
    // after `delta` networks were inserted behind (positive) or removed at
    // (negative) network `network`; a program without documentation files
    // does nothing.
    virtual void shiftDocumentationNetworks(const BlockKey& key, int network, int delta)
    {
        (void)key;
        (void)network;
        (void)delta;
    }

    // The symbol of an absolute operand (11 characters, blanks removed as
    // the symbol list keys them), or null.
    virtual const SymbolEntry* findSymbolByOperand(std::string_view operand)
    {
        (void)operand;
        return nullptr;
    }
    // The symbol of a name (its first 24 characters), or null.
    virtual const SymbolEntry* findSymbolByName(std::string_view symbol)
    {
        (void)symbol;
        return nullptr;
    }
    // The symbol list in its order, or null when the program has none.
    virtual const symbols::SymbolList* symbolList() { return nullptr; }
};

// Switches a program's default-program look-up on for a scope.
class DefaultProgramLookup
{
public:
    explicit DefaultProgramLookup(BlockSource* source)
        : m_source(source)
    {
        if (m_source)
            m_source->setDefaultProgramLookup(true);
    }
    ~DefaultProgramLookup()
    {
        if (m_source)
            m_source->setDefaultProgramLookup(false);
    }
    DefaultProgramLookup(const DefaultProgramLookup&) = delete;
    DefaultProgramLookup& operator=(const DefaultProgramLookup&) = delete;

private:
    BlockSource* m_source;
};

} // namespace tarlon::stl
