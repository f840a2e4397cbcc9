#pragma once

// The statement engine in S7 mode and a program in memory that keeps S7
// blocks as a STEP 7 project does (with their MC7 header) or as an S7
// program file does, for the tests, the fuzz target and the benchmark.

#include "MemoryProgram.h"

#include "stl/Engine.h"
#include "stl/InstrTable.h"
#include "stl/S7Blocks.h"

#include "blocks/Block.h"
#include "platform/ResourcePack.h"

#include <memory>
#include <utility>
#include <vector>

namespace tarlon::stl::test {

// The image with the MC7 header the program writes for the type.
inline std::vector<uint8_t> withMc7Header(uint8_t type, uint16_t number, std::vector<uint8_t> image)
{
    Block block(number);
    block.type = type;
    block.setImage(std::move(image));
    block.BuildHeader(type, HeaderForm::S7);
    const auto bytes = block.image();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// A program that keeps S7 blocks with their MC7 header (a STEP 7 project),
// or, with project off, as an S7 program file does.
class S7Program : public MemoryProgram
{
public:
    bool isS7Project() const override { return project; }
    bool storeBlock(const BlockKey& key, std::vector<uint8_t> image) override
    {
        if (!project)
            return MemoryProgram::storeBlock(key, std::move(image));
        put(key.type, key.number, withMc7Header(key.type, key.number, std::move(image)));
        ++stores;
        return true;
    }
    bool project = true;
};

// The engine of its own, current while this lives: the S7 instruction-set
// pack with its instruction table and listing texts, the S7 parts
// installed, no questions while listing.
struct S7EngineSetup
{
    explicit S7EngineSetup(const char* library = "tarlons7g.dll")
        : scope(context)
    {
        loaded = pack.load(library);
        packScope = std::make_unique<platform::ScopedResourcePack>(&pack);
        tableError = LoadInstrTable("ADEF.TXT");
        context.texts.LoadListingTexts();
        context.settings.s7Mode = true;
        context.suppressListingQuestions = true;
        InstallS7Engine(context.hooks);
    }
    EngineContext context;
    ScopedEngineContext scope;
    platform::ResourcePack pack;
    platform::ResourcePack::Status loaded;
    std::unique_ptr<platform::ScopedResourcePack> packScope;
    int tableError = 0;
};

} // namespace tarlon::stl::test
