#include "graphic/editor/GfxDefinitions.h"

#include "graphic/model/Classify.h"
#include "graphic/model/Keywords.h"

#include "platform/ResourcePack.h"
#include "stl/Engine.h"

#include <array>
#include <memory>

namespace tarlon::graphic {

namespace {

struct Definitions
{
    // The load of the pack the keywords were read from: a pack loaded anew
    // (another language, or a program started again in the same process)
    // may stand at the address of the one before.
    uint64_t packLoad = 0;
    bool s7 = false;
    bool keywordsRead = false;
    std::array<std::unique_ptr<BoxLibrary>, 2> libraries;
    std::array<bool, 2> tried {};
};

Definitions& definitions()
{
    static Definitions d;
    return d;
}

} // namespace

const BoxLibrary* GfxBoxLibrary(int editorMode)
{
    if (editorMode != 1 && editorMode != 2)
        return nullptr;
    Definitions& d = definitions();
    const platform::ResourcePack* pack = platform::currentResourcePack();
    const uint64_t packLoad = pack ? pack->loadSerial() : 0;
    const bool s7 = stl::engine().settings.s7Mode;
    if (packLoad != d.packLoad || s7 != d.s7 || !d.keywordsRead) {
        ForgetGfxDefinitions();
        d.packLoad = packLoad;
        d.s7 = s7;
        LoadGfxKeywords();
        d.keywordsRead = true;
    }
    const size_t slot = size_t(editorMode - 1);
    if (!d.tried[slot]) {
        d.tried[slot] = true;
        auto library = std::make_unique<BoxLibrary>();
        const int result = library->Load(editorMode, editorMode == 1 ? "FDEF.TXT" : "KDEF.TXT");
        for (uint32_t message : library->messages())
            stl::engine().ui().reportError(message, std::string());
        if (result == BoxLoadDone)
            d.libraries[slot] = std::move(library);
        else
            stl::engine().ui().reportError(editorMode == 1 ? MsgFbdDefinitions : MsgLadDefinitions, std::string());
    }
    return d.libraries[slot].get();
}

void ForgetGfxDefinitions()
{
    Definitions& d = definitions();
    d.libraries = {};
    d.tried = {};
    d.keywordsRead = false;
}

} // namespace tarlon::graphic
