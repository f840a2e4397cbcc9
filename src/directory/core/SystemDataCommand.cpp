// SDB 0 from the block directory.

#include "directory/core/SystemDataCommand.h"

#include "blocks/AppContext.h"
#include "blocks/Block.h"
#include "blocks/BlockNames.h"
#include "directory/core/BlockRename.h"
#include "directory/core/DirectoryCommands.h"
#include "directory/core/ProgramDoc.h"
#include "directory/core/ProgramTransfers.h"

#include <algorithm>
#include <filesystem>

namespace tarlon::directory {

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
    if (Block* block = program.FindBlock(key)) {
        const auto data = block->GetData();
        if (!data)
            return false;
        // The dialog works on a copy: Cancel leaves the block as it was.
        std::vector<uint8_t> edited(data->begin(), data->end());
        if (!host.editSdb0(edited, document))
            return false;
        std::vector<uint8_t> image(block->length, 0);
        std::copy_n(edited.begin(), std::min(edited.size(), image.size()), image.begin());
        BlockKey sized = key;
        sized.length = block->length;
        std::copy_n(block->libNumber, 3, sized.libNumber);
        sized.libFlags = block->libFlags;
        block->SetData(std::move(image), sized);
        document.SetContentChanged();
        return true;
    }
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

} // namespace tarlon::directory
