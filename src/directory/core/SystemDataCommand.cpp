// SDB 0 from the block directory.

#include "directory/core/SystemDataCommand.h"

#include "blocks/AppContext.h"
#include "blocks/Block.h"
#include "blocks/BlockNames.h"
#include "directory/core/BlockRename.h"
#include "directory/core/DirectoryCommands.h"
#include "directory/core/ParameterBlocks.h"
#include "program/ProgramDoc.h"
#include "program/ProgramTransfers.h"
#include "platform/Folders.h"
#include "services/AppCore.h"
#include "services/CommandLine.h"
#include "settings/ProfileSettings.h"

#include <algorithm>
#include <filesystem>

namespace tarlon::directory {

namespace {

constexpr size_t kShortFormStart = 36; // the block begins with 0x7070
constexpr size_t kLongFormStart = 78;
constexpr uint8_t kBusRecord = 3;
constexpr size_t kHighestAt = 8;
constexpr size_t kCpuAt = 9;
constexpr size_t kHighestPlus8At = 27;
// The last offset used is 27, so a record needs 28 bytes before its fields may be touched.
constexpr size_t kRecordNeeds = kHighestPlus8At + 1;

// The CPU address has a lower bound of 1 as well as an upper one; the highest address is checked
// against its maximum only.
bool inRanges(const Sdb0Numbers& numbers)
{
    return numbers.cpuAddress >= 1 && numbers.cpuAddress <= kSdb0MaxCpuAddress
        && numbers.highestAddress <= kSdb0MaxHighestAddress;
}

// The hand-over, with its refusals; true when it was requested.
bool handOver(ProgramDoc& document, SystemDataHost& host)
{
    AppContext& app = appContext();
    if (programEditors().anyEditorModified(document)) {
        app.ShowMessageId(msg::kEditorsChanged);
        return false;
    }
    const std::string tool = host.hardwareConfigurationProgram();
    std::error_code error;
    if (tool.empty() || !std::filesystem::is_regular_file(tool, error)) {
        app.ShowMessageId(msg::kNoHardwareConfiguration);
        return false;
    }
    host.restartIntoHardwareConfiguration(document.GetPathName());
    return true;
}

} // namespace

// Walks the records from the start that the first two bytes select. Each record begins with its
// own length, which includes that byte, followed by its type. In the long form a record of length
// 10 at 78 leads on to 88; if the byte at 89 is 3 and the length at 88 is at least 28, the result
// is 88.
std::optional<size_t> FindSdb0Record(std::span<const uint8_t> image)
{
    if (image.size() < 2)
        return std::nullopt;
    size_t at = image[0] == 0x70 && image[1] == 0x70 ? kShortFormStart : kLongFormStart;
    // Both the length and the type byte must lie inside the image before they are read.
    while (at + 2 <= image.size()) {
        const size_t length = image[at];
        // A zero length would keep the walk on the same spot forever, and a record reaching past
        // the end would let callers index outside the image.
        if (length == 0 || at + length > image.size())
            return std::nullopt;
        // The first bus record decides: when it is too short the search ends without looking for a
        // later one.
        if (image[at + 1] == kBusRecord)
            return length >= kRecordNeeds ? std::optional<size_t>(at) : std::nullopt;
        at += length;
    }
    return std::nullopt;
}

Result<Sdb0Numbers, Sdb0Refusal> ReadSdb0Numbers(std::span<const uint8_t> image)
{
    using Read = Result<Sdb0Numbers, Sdb0Refusal>;
    const std::optional<size_t> at = FindSdb0Record(image);
    if (!at)
        return Read::fail({ msg::kNoDb254, 0 });
    Sdb0Numbers numbers;
    numbers.cpuAddress = image[*at + kCpuAt];
    numbers.highestAddress = image[*at + kHighestAt];
    if (!inRanges(numbers)) {
        // When both numbers are out of range, the CPU address is the one reported, with its value
        // and its offset in the image.
        const bool cpu = numbers.cpuAddress < 1 || numbers.cpuAddress > kSdb0MaxCpuAddress;
        return Read::fail({ cpu ? msg::kSdb0CpuAddressOutOfRange : msg::kSdb0HighestAddressOutOfRange,
                              int32_t(cpu ? numbers.cpuAddress : numbers.highestAddress) },
            Location::at({}, *at + (cpu ? kCpuAt : kHighestAt)));
    }
    return numbers;
}

// Both conditions are tested before the first byte is written, so a false answer leaves the image
// as it was.
bool WriteSdb0Numbers(std::vector<uint8_t>& image, const Sdb0Numbers& numbers)
{
    const std::optional<size_t> at = FindSdb0Record(image);
    if (!at || !inRanges(numbers))
        return false;
    image[*at + kCpuAt] = uint8_t(numbers.cpuAddress);
    image[*at + kHighestAt] = uint8_t(numbers.highestAddress);
    // The highest address is stored a second time raised by 8, so the two bytes must change
    // together: 31 goes with 39.
    image[*at + kHighestPlus8At] = uint8_t(numbers.highestAddress + 8);
    return true;
}

std::string SystemDataHost::hardwareConfigurationProgram()
{
    return shell::FindHardwareConfiguration(shell::theSettings.tessikPath, platform::programFolder());
}

void SystemDataHost::restartIntoHardwareConfiguration(const std::string& documentPath)
{
    // The app core can be null, and then no restart is requested.
    if (shell::TarlonAppCore* app = shell::tarlonApp())
        app->RequestRestart(shell::restart_kind::kTessik, documentPath);
}

// A missing SDB 0 leads straight to the hand-over. An existing one is copied, read, shown for
// editing and written back whole, so the block itself stays untouched until SetData at the end.
bool RunSdb0Command(ProgramDoc& document, SystemDataHost& host)
{
    if (AccessLocked(144))
        return false;
    AppContext& app = appContext();
    CS5Doc& program = document.program();
    BlockKey key;
    if (ParseBlockName("SDB 000", key, program.s7Mode) != 1) {
        app.ShowMessageId(msg::kNotABlockName);
        return false;
    }
    SetFormattedKeyName(key);
    Block* block = program.FindBlock(key);
    if (!block)
        return handOver(document, host);
    const auto data = block->GetData();
    if (!data)
        return false;
    // The image takes the block's length, not that of its data: shorter data is followed by zeros,
    // longer data is cut off.
    std::vector<uint8_t> image(block->length, 0);
    std::copy_n(data->begin(), std::min(data->size(), image.size()), image.begin());
    const Result<Sdb0Numbers, Sdb0Refusal> read = ReadSdb0Numbers(image);
    if (!read) {
        // A missing record has no number to show, while the range refusals carry the offending
        // value into their message.
        if (read.message().message == msg::kNoDb254)
            app.ShowMessageId(msg::kNoDb254);
        else
            app.ShowMessageIdNum(read.message().message, read.message().number);
        return false;
    }
    // The result is const, so the dialog gets a copy to work on.
    Sdb0Numbers numbers = *read;
    switch (host.editSdb0(numbers, document)) {
    case SystemDataHost::Answer::Cancel:
        return false;
    case SystemDataHost::Answer::HardwareConfiguration:
        return handOver(document, host);
    case SystemDataHost::Answer::Ok:
        break;
    }
    // The numbers from the dialog pass the range check again here; a refusal ends the command with
    // the block unchanged.
    if (!WriteSdb0Numbers(image, numbers))
        return false;
    // The key was built from the name alone, so length, library number and library flags are
    // carried over from the existing block before its data is replaced.
    BlockKey sized = key;
    sized.length = block->length;
    std::copy_n(block->libNumber, 3, sized.libNumber);
    sized.libFlags = block->libFlags;
    block->SetData(std::move(image), sized);
    document.SetContentChanged();
    return true;
}

} // namespace tarlon::directory
