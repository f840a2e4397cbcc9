// Loads a resource pack folder as the programs load a language pack: its
// strings, dialogs and menus files and its texts. Input: the files of the
// folder as unpackFiles takes them.
#include "platform/ResourcePack.h"

#include "support/FuzzFiles.h"
#include "support/FuzzTarget.h"

TARLON_FUZZ_TARGET(pack_folder)(const uint8_t* data, size_t size)
{
    using namespace tarlon;
    const std::filesystem::path folder = tarlon::test::fuzzFolder() / "fuzz.pack";
    tarlon::test::unpackFiles(folder, data, size);
    platform::ResourcePack pack;
    if (pack.loadFolder(folder) != platform::ResourcePack::Status::Loaded)
        return 0;
    for (const auto& [id, text] : pack.strings())
        pack.string(id + 1);
    pack.dialogText(100, 0);
    pack.menuLines(128);
    for (const char* name : { "ADEF.TXT", "adef.txt", "../strings.txt", "" }) {
        pack.text(name);
        pack.textError(name);
    }
    return 0;
}
