#pragma once

// Tessik's context help without windows: which help file a request opens,
// and at which topic. Commands ask with 65536 + their id, which is looked
// up as the help of the resource (131072 + id); windows and dialogs ask
// with 131072 + their resource or dialog id. The help files are
// "TessikGer.chm", "TessikEng.chm" and "TessikFra.chm" in Tessik's folder.

#include <cstdint>
#include <filesystem>
#include <optional>

namespace tarlon::tessik {

namespace help {
constexpr int kContext = 1; // the topic of a help id
constexpr int kIndex = 3;   // the default topic
constexpr uint32_t kCommandBase = 0x10000;
constexpr uint32_t kResourceBase = 0x20000;
constexpr uint32_t kLast = 0x2FFFF; // ids above are not looked up
constexpr uint32_t resource(uint32_t id) { return kResourceBase + id; }
} // namespace help

struct HelpTopic
{
    std::filesystem::path file;
    std::optional<uint32_t> context; // none: the default topic
    bool operator==(const HelpTopic&) const = default;
};

// The help file of a language (0 German, 1 English, 2 French; other
// numbers German) in the folder.
std::filesystem::path TessikHelpFile(int language, const std::filesystem::path& folder);

// What a help request opens: command 1 the topic of the id, command 3 the
// default topic; none for other commands and for ids above 196607.
std::optional<HelpTopic> ResolveHelp(uint32_t id, int command, int language, const std::filesystem::path& folder);

} // namespace tarlon::tessik
