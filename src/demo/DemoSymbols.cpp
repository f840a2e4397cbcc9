/*
 * Exchanges a symbol file for its counterpart in the other mnemonics, but only when its bytes
 * prove that it is still the built one. Both built files are found by the name of the symbol file,
 * and the new content goes through a temporary file and a rename.
 */
#include "demo/DemoSymbols.h"

#include <fstream>
#include <iterator>
#include <optional>

namespace tarlon::demo {

namespace fs = std::filesystem;

namespace {

std::optional<std::string> contentOf(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return std::nullopt;
    return bytes;
}

} // namespace

bool FollowInstructionSet(const fs::path& builtDemo, const fs::path& symbolFile, bool germanMnemonics, std::string& why)
{
    why.clear();
    const fs::path name = symbolFile.filename();
    const fs::path german = builtDemo / name;
    const fs::path international = builtDemo / "international" / name;
    const fs::path& wanted = germanMnemonics ? german : international;
    const fs::path& other = germanMnemonics ? international : german;
    const std::optional<std::string> present = contentOf(symbolFile);
    const std::optional<std::string> otherBytes = contentOf(other);
    // A missing file, an edited one and one already in the wanted mnemonics all end here, with why
    // still empty because nothing failed.
    if (!present || !otherBytes || *present != *otherBytes)
        return false;
    const std::optional<std::string> wantedBytes = contentOf(wanted);
    if (!wantedBytes) {
        why = wanted.string() + ": not readable";
        return false;
    }
    // Written beside it first: a failed write leaves the old file.
    const fs::path temporary = symbolFile.string() + ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(wantedBytes->data(), std::streamsize(wantedBytes->size()));
        // Closed before the check, since buffered bytes may reach the disk only now and a full
        // disk would show up here.
        out.close();
        if (!out) {
            std::error_code ec;
            fs::remove(temporary, ec);
            why = temporary.string() + ": not written";
            return false;
        }
    }
    std::error_code ec;
    // The temporary file lies in the same folder, so the rename replaces the old file without
    // copying between file systems.
    fs::rename(temporary, symbolFile, ec);
    if (ec) {
        fs::remove(temporary, ec);
        why = symbolFile.string() + ": " + ec.message();
        return false;
    }
    return true;
}

} // namespace tarlon::demo
