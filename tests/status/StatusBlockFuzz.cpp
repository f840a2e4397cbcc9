// A status table kept in a block of type 100, as a foreign or damaged
// program may hold it: any length, codes, numbers, bits and formats. The
// table reads the block into rows and writes them back as the window does;
// reading the block again gives the same rows, and nothing outside the
// entries (the header, what lies behind them) changes.

#include "blocks/Block.h"
#include "blocks/BlockTypes.h"
#include "document/CS5Doc.h"
#include "platform/ResourcePack.h"
#include "status/StatusBlock.h"
#include "status/StatusEditor.h"
#include "status/StatusHost.h"
#include "support/FuzzTarget.h"
#include "support/fakeplc/FakeAppContext.h"

#include <cstdlib>
#include <memory>

using namespace tarlon;
using namespace tarlon::status;

namespace {

struct StatusBlockPack
{
    StatusBlockPack()
    {
        pack.load("tarlonger.dll");
        scope = std::make_unique<platform::ScopedResourcePack>(&pack);
    }
    platform::ResourcePack pack;
    std::unique_ptr<platform::ScopedResourcePack> scope;
};

class StatusBlockHost : public StatusHost
{
public:
    int32_t IsStatusRunning() const override { return 0; }
    void SetStatusRunning(int32_t) override { }
};

struct BlockRow
{
    std::string operand;
    int format;
    bool operator==(const BlockRow&) const = default;
};

// The rows a table bound to the block reads from it, written back into the
// block when asked.
std::vector<BlockRow> readBlockRows(
    CS5Doc& program, const BlockKey& key, StatusBlockHost& host, bool writeBack = false)
{
    StatusTable table;
    table.SetS7Mode(false);
    table.SetProgramDoc(&program);
    table.SetBlockKey(key);
    table.InsertRow(0); // the placeholder of a new window
    StatusEditor editor(table, host);
    editor.ReadFromBlock();
    if (writeBack)
        editor.WriteToBlock();
    std::vector<BlockRow> rows;
    for (size_t i = 0; i < table.RowCount(); ++i)
        rows.push_back({ table.Row(i).OperandText(), table.Row(i).Format() });
    return rows;
}

} // namespace

TARLON_FUZZ_TARGET(status_block)(const uint8_t* data, size_t size)
{
    static StatusBlockPack setup;
    if (size == 0 || size > 0xFFFF)
        return 0;
    tarlon::test::FakeAppContext app;
    StatusBlockHost host;
    CS5Doc program;
    BlockKey key;
    key.type = BlockType::Further;
    key.number = 3;
    key.length = uint16_t(size);
    Block* block = program.GetOrCreateBlock(key);
    if (!block)
        return 0;
    block->SetData(std::vector<uint8_t>(data, data + size), key);
    const std::vector<BlockRow> first = readBlockRows(program, key, host, true);
    const std::optional<std::span<uint8_t>> written = program.FindBlock(key)->GetData(false);
    if (!written || written->size() != size)
        std::abort();
    const size_t entriesEnd = kBlockHeader + kBlockEntries * kBlockEntrySize;
    for (size_t i = 0; i < size; ++i)
        if ((i < kBlockHeader || i >= entriesEnd) && (*written)[i] != data[i])
            std::abort();
    // The row that crosses the item limit and all after it are written
    // empty, with a message.
    if (app.messages.empty() && readBlockRows(program, key, host) != first)
        std::abort();
    return 0;
}
