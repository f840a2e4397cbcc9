#include "graphic/editor/GfxDefinitions.h"

#include "graphic/model/CellTexts.h"
#include "graphic/model/Classify.h"
#include "graphic/model/Keywords.h"

#include "platform/ResourcePack.h"
#include "platform/ResourceStrings.h"
#include "stl/Engine.h"

#include <array>
#include <map>

namespace tarlon::graphic {

namespace {

// The texts the cells read by id (operand names, constant prefixes, the
// mnemonics of block calls), from the pack of the keywords.
class PackCellTexts : public CellTextSource
{
public:
    void load()
    {
        static constexpr uint32_t kIds[] = { TextLayerHeader, TextCallEnd, TextCallFb, TextCallFbConditional,
            TextCallFx, TextCallFxConditional, TextMarkA, TextAreaNames, TextSizeNames, TextNoOperand, TextMarkB,
            TextConstantPrefixes, TextOperandPrefixes, TextSymbolMarker };
        m_texts.clear();
        for (uint32_t id : kIds)
            m_texts[id] = platform::LoadResString(id);
    }
    std::string cellText(uint32_t id) const override
    {
        const auto it = m_texts.find(id);
        return it == m_texts.end() ? platform::LoadResString(id) : it->second;
    }

private:
    std::map<uint32_t, std::string> m_texts;
};

struct Definitions
{
    // The load of the pack the keywords were read from: a pack loaded anew
    // (another mode, or a program started again in the same process) may
    // stand at the address of the one before.
    uint64_t packLoad = 0;
    bool keywordsRead = false;
    PackCellTexts cellTexts;
    std::array<std::shared_ptr<const BoxLibrary>, 2> libraries;
    std::array<bool, 2> tried {};
};

Definitions& definitions()
{
    static Definitions d;
    return d;
}

// The instruction-set pack of the mode; the current pack where the engine
// was given none (a model of its own, as in the editor's tests).
const platform::ResourcePack* definitionsPack()
{
    if (const platform::ResourcePack* pack = stl::engine().instructionSetPack)
        return pack;
    return platform::currentResourcePack();
}

} // namespace

std::shared_ptr<const BoxLibrary> GfxBoxLibrary(int editorMode)
{
    if (editorMode != 1 && editorMode != 2)
        return nullptr;
    Definitions& d = definitions();
    const platform::ResourcePack* pack = definitionsPack();
    const uint64_t packLoad = pack ? pack->loadSerial() : 0;
    if (packLoad != d.packLoad || !d.keywordsRead) {
        ForgetGfxDefinitions();
        d.packLoad = packLoad;
        const platform::ScopedResourcePack scope(pack);
        LoadGfxKeywords();
        d.cellTexts.load();
        SetCellTextSource(&d.cellTexts);
        d.keywordsRead = true;
    }
    const size_t slot = size_t(editorMode - 1);
    if (!d.tried[slot]) {
        d.tried[slot] = true;
        auto library = std::make_shared<BoxLibrary>();
        int result = 0;
        {
            const platform::ScopedResourcePack scope(pack);
            result = library->Load(editorMode, editorMode == 1 ? "FDEF.TXT" : "KDEF.TXT");
        }
        // The messages speak the language of the menus.
        for (uint32_t message : library->messages())
            stl::engine().ui().reportError(message, std::string());
        if (result == BoxLoadDone)
            d.libraries[slot] = std::move(library);
        else
            stl::engine().ui().reportError(editorMode == 1 ? MsgFbdDefinitions : MsgLadDefinitions, std::string());
    }
    return d.libraries[slot];
}

void LoadGfxDefinitions()
{
    ForgetGfxDefinitions();
    GfxBoxLibrary(1);
    GfxBoxLibrary(2);
}

void ForgetGfxDefinitions()
{
    Definitions& d = definitions();
    d.libraries = {};
    d.tried = {};
    d.keywordsRead = false;
    // The cells read the current pack again; a source of someone else's stays.
    const CellTextSource* previous = SetCellTextSource(nullptr);
    if (previous != &d.cellTexts)
        SetCellTextSource(previous);
}

} // namespace tarlon::graphic
