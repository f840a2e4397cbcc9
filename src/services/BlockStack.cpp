/*
 * Reads the block stack from the PLC and turns it into display lines, one for each entry that can
 * be resolved. ReadBlockStack holds the busy flag for the whole job, opens the connection when the
 * record is not initialised yet, and closes it again only in that case. An S7 answer names its
 * blocks itself, so S7BlockStackLines formats it directly. An S5 stack holds only addresses, so
 * ReadBlockTable first asks the driver for the address range of the blocks, and S5BlockStackLines
 * looks each address up in that table.
 */
#include "services/BlockStack.h"

#include "blocks/Block.h"
#include "blocks/BlockNames.h"
#include "blocks/PlcTransfer.h"
#include "blocks/TextFormat.h"
#include "platform/ByteOrder.h"
#include "platform/ByteReader.h"
#include "platform/ResourceStrings.h"
#include "services/AppCore.h"

#include <array>

namespace tarlon::shell {

namespace {

namespace msg {
constexpr uint32_t kConnecting = 5085;
constexpr uint32_t kReading = 5086;
constexpr uint32_t kReadingTypeDirectory = 5035;
constexpr uint32_t kReadingBlock = 5036;
constexpr int32_t kNoStack = 5576;
constexpr int32_t kEmptyStack = 5577;
constexpr int32_t kConnectionBroken = 5637;
constexpr uint32_t kS5Line = 10146; // + 1 without a caller, + 2 for 20-bit addresses
constexpr uint32_t kS7Line = 10173;
constexpr uint32_t kTypeNames = 20400;
} // namespace msg

constexpr size_t kStackBuffer = 908;
// The S7 answer has 12 bytes before its first entry, and its length field counts them too.
constexpr size_t kS7FirstEntry = 12;
constexpr size_t kS7Entry = 16;
constexpr size_t kDirectoryWords = 65536;
constexpr uint32_t kListCpuState = SystemStatusListRequest(0x0424, 0);
constexpr uint32_t kListModule = SystemStatusListRequest(0x0124, 0);
constexpr uint32_t kListCycle = SystemStatusListRequest(0x0023, 0);

std::string text(uint32_t id)
{
    return platform::LoadResString(id);
}

std::string blockName(uint8_t type, uint16_t number)
{
    BlockKey key;
    key.type = type;
    key.number = number;
    return FormatBlockName(key);
}

// The name of an open data block of an S7 entry; a tab for none.
std::string dataBlockName(uint8_t mc7Type, uint16_t number)
{
    return mc7Type == 0 ? std::string("\t") : blockName(TypeOfMc7(mc7Type), number);
}

} // namespace

const BlockRange* FindBlockByAddress(const std::vector<BlockRange>& table, uint32_t address)
{
    // The end address is exclusive, so an address where one block ends and the next begins belongs
    // to the next. Where ranges overlap, the first in the table wins.
    for (const BlockRange& r : table) {
        if (r.start <= address && address < r.end)
            return &r;
    }
    return nullptr;
}

std::vector<std::string> S7BlockStackLines(std::span<const uint8_t> answer)
{
    std::vector<std::string> lines;
    ByteReader r(answer);
    r.skip(6);
    const uint16_t length = r.be16();
    if (!r.ok() || length < kS7FirstEntry + kS7Entry)
        return lines;
    // A length of 44 gives (44 - 12) / 16 = 2 entries, at offsets 12 and 28. The test above needs
    // at least 28, which also keeps this subtraction from wrapping below zero.
    const size_t count = (length - kS7FirstEntry) / kS7Entry;
    const std::string format = text(msg::kS7Line);
    // Runs from the last entry to the first, so the last one in the answer becomes the top line.
    // The test comes before the decrement because n is unsigned.
    for (size_t n = count; n-- > 0;) {
        // A new reader for each entry starts from its computed offset, as only 12 of the 16 bytes
        // are read.
        ByteReader e(answer);
        e.skip(kS7FirstEntry + n * kS7Entry);
        const uint16_t type = e.be16();
        const uint16_t number = e.be16();
        const uint16_t position = e.be16();
        const uint8_t db1Type = e.u8();
        const uint8_t db2Type = e.u8();
        const uint16_t db1 = e.be16();
        const uint16_t db2 = e.be16();
        if (!e.ok())
            continue; // an entry past the answer
        lines.push_back(FormatText(format,
            { blockName(TypeOfMc7(uint8_t(type)), number), int(position), dataBlockName(db1Type, db1),
                dataBlockName(db2Type, db2) }));
    }
    return lines;
}

S5StackLayout S5StackLayoutOf(const S7& record)
{
    if (!IsExtendedAddressCpu(record))
        return S5StackLayout::Short;
    // Only the low four bits decide between the three-word and the five-word entry.
    const unsigned kind = record.Sys.ZweiteCPUKennung & 0x0F;
    return kind == 8 || kind == 10 ? S5StackLayout::Extended3 : S5StackLayout::Extended5;
}

std::vector<std::string> S5BlockStackLines(std::span<const uint16_t> words, S5StackLayout layout,
    const std::vector<BlockRange>& table)
{
    const size_t width = layout == S5StackLayout::Short ? 2 : layout == S5StackLayout::Extended3 ? 3 : 5;
    const bool extended = layout != S5StackLayout::Short;
    const uint32_t mask = extended ? 0xFFFFF : 0xFFFF;
    std::vector<std::string> lines;
    // An incomplete entry at the end of the words is dropped.
    for (size_t at = 0; at + width <= words.size(); at += width) {
        const uint16_t* w = words.data() + at;
        uint32_t a = 0;
        uint32_t b = 0;
        switch (layout) {
        case S5StackLayout::Short:
            a = w[0];
            b = w[1];
            break;
        case S5StackLayout::Extended3:
            // The three-word entry gives a as one word in units of 16 bytes, so 0x1234 means
            // 0x12340, while b comes as a high and a low word.
            a = uint32_t(w[0]) * 16;
            b = uint32_t(w[1]) * 65536 + w[2];
            break;
        case S5StackLayout::Extended5:
            a = uint32_t(w[2]) * 65536 + w[3];
            b = uint32_t(w[0]) * 65536 + w[1];
            break;
        }
        // The block that holds b gives the line its name, so an entry whose b lies in no known
        // block gets no line.
        const BlockRange* blockB = FindBlockByAddress(table, b);
        if (!blockB)
            continue;
        // Zero in a means there is no caller. A caller address outside the table still gets the
        // longer line, with an empty name.
        const BlockRange* blockA = a != 0 ? FindBlockByAddress(table, a) : nullptr;
        const std::string nameA = blockA ? blockName(blockA->key.type, blockA->key.number) : std::string();
        const std::string nameB = blockName(blockB->key.type, blockB->key.number);
        // With extended addresses and no caller this gives 10146 + 2 + 1 = 10149.
        const uint32_t id = msg::kS5Line + (extended ? 2 : 0) + (a != 0 ? 0 : 1);
        const int start = int(blockB->start & mask);
        const int address = int(b & mask);
        // With a block starting at 0x1000 and b at 0x1050, the offset shown is 0x50.
        const int offset = int((b - blockB->start) & mask);
        if (a != 0)
            lines.push_back(FormatText(text(id), { nameB, start, address, offset, nameA, int(a & mask) }));
        else
            lines.push_back(FormatText(text(id), { nameB, start, address, offset }));
    }
    return lines;
}

namespace {

// The table of every block's address range, type by type.
std::vector<BlockRange> ReadBlockTable(TarlonAppCore& app)
{
    std::vector<BlockRange> table;
    S7& record = app.AG;
    const DriverApi& driver = app.Driver();
    if (!driver.S5RdDir || !driver.S5BstInfo)
        return table;
    const bool extended = IsExtendedAddressCpu(record);
    // The factor that turns a block's length into address units: a header length of 10 gives 2,
    // and one below 5 gives 1 instead of 0.
    const uint32_t unit = record.Sys.BstKopfLaenge / 5 ? record.Sys.BstKopfLaenge / 5 : 1;
    std::vector<uint16_t> directory(kDirectoryWords);
    for (int t = 0; t < 7; ++t) {
        const std::string typeName = platform::LoadSubString(msg::kTypeNames, t, '\n');
        app.ShowProgressText(FormatText(text(msg::kReadingTypeDirectory), { typeName }), 0, 100);
        int n = record.Sys.LaengeDerBstListe[t];
        if (record.Sys.BstKopfLaenge != 5)
            n /= 2;
        if (n <= 0)
            continue;
        // The buffer is shared by all types, so it is cleared to keep entries of the previous type
        // from being taken for this one.
        std::fill(directory.begin(), directory.end(), 0);
        // A type whose directory cannot be read is skipped and the others are still read;
        // addresses in its blocks then find no match.
        if (!driver.S5RdDir(&record, t, directory.data(), nullptr))
            continue;
        for (int j = 0; j < n && size_t(j) < directory.size(); ++j) {
            // A zero word marks a number without a block, which saves a driver request.
            if (directory[size_t(j)] == 0)
                continue;
            app.ShowProgressText(FormatText(text(msg::kReadingBlock), { typeName, j }), 0, 100);
            S7BST header {};
            uint16_t address = 0;
            if (!driver.S5BstInfo(&record, &header, t, int32_t(uint8_t(j)), &address))
                continue;
            BlockRange range;
            range.key.type = uint8_t(header.Kennung & 0x3F);
            range.key.number = header.Nummer;
            // The start is brought to the same byte scale as the stack addresses, otherwise the
            // lookup would not match.
            range.start = extended ? uint32_t(address) * 16 : address;
            range.end = range.start + uint32_t(header.LaengeMitKopf) * unit;
            table.push_back(range);
        }
    }
    return table;
}

} // namespace

bool ReadBlockStack(TarlonAppCore& app, std::vector<std::string>& lines)
{
    lines.clear();
    if (app.TryEnterBusy())
        return false;
    S7& record = app.AG;
    const DriverApi& driver = app.Driver();
    bool openedHere = false;
    // The common way out after a failure once the connection stands. It closes what was opened
    // here while the busy flag is still held, and shows the box last, when flag and progress bar
    // are released. Message 0 ends without a box.
    const auto end = [&](int32_t message) {
        if (openedHere)
            app.ClosePlcConnection(record);
        app.LeaveBusy();
        app.EndProgress();
        if (message)
            app.ShowBox(BoxRequest::ofId(MessageKind::ShowMessageId, uint32_t(message)));
        return false;
    };
    if (!record.AGIstInitialisiert) {
        app.ShowProgressText(text(msg::kConnecting), 0, 100);
        if (!app.OpenPlcConnection(record, true)) {
            // Nothing was opened, so this path skips the closing and reports the connection's last
            // error instead.
            app.LeaveBusy();
            app.EndProgress();
            app.ReportError(0);
            return false;
        }
        openedHere = true;
    } else {
        app.ShowProgressText(text(msg::kReading), 0, 100);
        if (driver.S5FlushCom)
            driver.S5FlushCom(&record);
    }
    std::array<uint8_t, kStackBuffer> buffer {};
    uint16_t count = 0;
    if (app.IsS7Mode()) {
        std::array<uint8_t, 32> state {};
        std::array<uint8_t, 138> cycle {};
        if (!driver.S7GetCPUName || !driver.S5BStack)
            return end(0);
        const int32_t answer = driver.S7GetCPUName(&record, kListCpuState, state.data(), int32_t(state.size()));
        // A successful answer with a zero in byte 16 is reported as no stack; a failed request
        // ends without a box.
        if (answer != 1 || state[16] == 0)
            return end(answer == 1 ? msg::kNoStack : 0);
        // The requests run in this order, and the first to fail ends the job.
        if (!driver.S7GetCPUName(&record, kListModule, state.data(), int32_t(state.size()))
            || !driver.S7GetCPUName(&record, kListCycle, cycle.data(), int32_t(cycle.size()))
            || !driver.S5BStack(&record, &count, buffer.data()))
            return end(0);
        lines = S7BlockStackLines(buffer);
    } else {
        if (!driver.S5BStack)
            return end(0);
        const S5StackLayout layout = S5StackLayoutOf(record);
        if (!driver.S5BStack(&record, &count, buffer.data())) {
            const uint16_t status = record.Fehler;
            // A status of 0x4003 reports no stack, 0 an empty stack, and 0x8000 a broken
            // connection.
            return end(status >= 0x4000 && status <= 0x4005 ? msg::kNoStack
                    : status == 0                             ? msg::kEmptyStack
                                                              : msg::kConnectionBroken);
        }
        if (count == 0)
            return end(msg::kEmptyStack);
        // count is in words and comes from the driver, so it is limited to the 454 words the
        // buffer holds.
        std::vector<uint16_t> words(std::min<size_t>(count, kStackBuffer / 2));
        std::memcpy(words.data(), buffer.data(), words.size() * 2);
        // The table needs the driver too, so it is read before the connection is closed.
        const std::vector<BlockRange> table = ReadBlockTable(app);
        lines = S5BlockStackLines(words, layout, table);
    }
    // A failed closing makes the whole read fail, and the finished lines are discarded. A
    // connection that was already open is left open.
    if (openedHere && !app.ClosePlcConnection(record)) {
        app.LeaveBusy();
        app.EndProgress();
        app.ReportError(0);
        lines.clear();
        return false;
    }
    app.EndProgress();
    app.LeaveBusy();
    return true;
}

} // namespace tarlon::shell
