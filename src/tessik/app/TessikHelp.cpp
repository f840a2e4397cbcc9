/*
 * Maps a help request to a help file and topic without opening anything; ResolveHelp checks the id
 * and command and takes the file from TessikHelpFile.
 */
#include "tessik/app/TessikHelp.h"

namespace tarlon::tessik {

std::filesystem::path TessikHelpFile(int language, const std::filesystem::path& folder)
{
    static const char* const files[] = { "TessikGer.chm", "TessikEng.chm", "TessikFra.chm" };
    return folder / files[language >= 0 && language <= 2 ? language : 0];
}

std::optional<HelpTopic> ResolveHelp(uint32_t id, int command, int language, const std::filesystem::path& folder)
{
    // Command 32771 asks with 98307 and is looked up as 163843.
    if (id >= help::kCommandBase && id < help::kResourceBase)
        id += help::kCommandBase;
    // Applies to the default topic as well, since it comes before the command is examined.
    if (id > help::kLast)
        return std::nullopt;
    switch (command) {
    case help::kContext:
        return HelpTopic { TessikHelpFile(language, folder), id };
    case help::kIndex:
        return HelpTopic { TessikHelpFile(language, folder), std::nullopt };
    default:
        return std::nullopt;
    }
}

} // namespace tarlon::tessik
