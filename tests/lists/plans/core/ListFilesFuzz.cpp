// The list files a damaged disk or another program may leave: an assignment
// plan (".BLG", 40-byte records) or a program structure (".PAP", 80
// characters and a NUL per line) read, every line formatted and copied as
// the windows do, written again and read back the same.
//
// Input: byte 0 chooses the file (bit 0: the program structure) and a line
// limit of three records for the plan (bit 1); the rest is the file.

#include "lists/plans/core/AssignmentPlan.h"
#include "lists/plans/core/ProgramStructure.h"

#include "platform/ResourcePack.h"
#include "stl/Engine.h"
#include "support/FuzzTarget.h"

#include <cstdlib>
#include <memory>

using namespace tarlon;
using namespace tarlon::lists;

namespace {

struct ListFilesPack
{
    ListFilesPack()
    {
        pack.load("tarlonger.dll");
        scope = std::make_unique<platform::ScopedResourcePack>(&pack);
        stl::engine().texts.LoadListingTexts();
    }
    platform::ResourcePack pack;
    std::unique_ptr<platform::ScopedResourcePack> scope;
};

void checkPlanFile(std::span<const uint8_t> file, bool limited)
{
    AssignmentPlan plan;
    if (limited)
        plan.setLineLimit(3);
    if (!plan.ReadBlgBytes(file))
        std::abort();
    const size_t lines = plan.lineCount();
    if (lines && plan.ReadBlgBytes(file))
        std::abort(); // read into an empty plan only
    if (lines != std::min(file.size() / BlgRecord::kSize, limited ? size_t(3) : file.size()))
        std::abort();
    for (size_t i = 0; i < lines; ++i)
        if (plan.FormatLine(i).size() != 80)
            std::abort();
    for (int a = 0; a < kPlanAreaCount; ++a)
        if (plan.jumpLine(a) > int(lines))
            std::abort();
    if (lines && plan.ClipboardText(int(lines) - 1, 0).size() != lines * 83)
        std::abort();
    const std::string text = plan.BlgBytes();
    const std::span bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    if (bytes.size() != lines * BlgRecord::kSize || !std::equal(bytes.begin(), bytes.end(), file.begin()))
        std::abort();
    AssignmentPlan back;
    back.ReadBlgBytes(bytes);
    if (back.records() != plan.records())
        std::abort();
}

void checkStructureFile(std::span<const uint8_t> file)
{
    ProgramStructure structure;
    if (!structure.ReadPapBytes(file))
        std::abort();
    const size_t lines = structure.lineCount();
    if (lines && structure.ReadPapBytes(file))
        std::abort();
    if (lines != file.size() / 81)
        std::abort();
    std::vector<std::string> shown;
    for (size_t i = 0; i < lines; ++i) {
        shown.push_back(structure.FormatLine(i));
        if (shown.back().size() != 80 || shown.back().find('\0') != std::string::npos)
            std::abort();
    }
    if (lines && structure.ClipboardText(0, int(lines) - 1).size() != lines * 83)
        std::abort();
    const std::string bytes = structure.PapBytes();
    ProgramStructure back;
    back.ReadPapBytes(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    if (back.lines() != shown || back.PapBytes() != bytes)
        std::abort();
}

} // namespace

TARLON_FUZZ_TARGET(list_files)(const uint8_t* data, size_t size)
{
    static ListFilesPack setup;
    if (size < 1)
        return 0;
    const std::span<const uint8_t> file(data + 1, size - 1);
    if (data[0] & 1)
        checkStructureFile(file);
    else
        checkPlanFile(file, (data[0] & 2) != 0);
    return 0;
}
