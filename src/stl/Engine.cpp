/*
 * Holds the pointer to the engine context in force and the default answers of its user interface.
 * The rest of the engine reaches its state through engine(), which yields the installed context
 * or, while none is installed, one shared default built at first use. LoadInstructionSet fills
 * whichever context is current at that moment.
 */
#include "stl/Engine.h"
#include "stl/DbFormatChooser.h"

#include "platform/ResourcePack.h"

namespace tarlon::stl {

namespace {

EngineContext& defaultContext()
{
    static EngineContext context;
    return context;
}

EngineContext* g_current = nullptr;

} // namespace

void EngineUi::reportError(uint32_t, const std::string&) { }
int EngineUi::message(const MessageRequest& request) { return isYesNoQuestion(request.kind) ? 1 : 2; }
void EngineUi::setStatusText(const std::string&) { }
void EngineUi::drawProgressBar(uint32_t, uint32_t) { }
bool EngineUi::checkUserAbort() { return false; }
namespace {

std::function<int(const std::string&)>& dbFormatChooser()
{
    static std::function<int(const std::string&)> chooser;
    return chooser;
}

} // namespace

int EngineUi::chooseDbFormat(const std::string& blockName)
{
    // With no chooser installed the answer is -2, outside 0-9 and -1, so the format stays unset
    // rather than cancelled.
    return dbFormatChooser() ? dbFormatChooser()(blockName) : -2;
}

void setDbFormatChooser(std::function<int(const std::string&)> chooser)
{
    dbFormatChooser() = std::move(chooser);
}

EngineContext::EngineContext()
    : m_ui(&m_defaultUi)
{
}

std::string EngineContext::languageText(uint32_t id) const
{
    const platform::ResourcePack* pack = platform::currentResourcePack();
    if (!pack)
        return {};
    return pack->string(id).value_or(std::string());
}

EngineContext& engine()
{
    return g_current ? *g_current : defaultContext();
}

int LoadInstructionSet(const platform::ResourcePack& pack)
{
    platform::ScopedResourcePack scope(&pack);
    engine().instructionSetPack = &pack;
    engine().texts.LoadListingTexts();
    return LoadInstrTable("ADEF.TXT");
}

// Guards must end in reverse order of their creation, since each puts back the pointer it found;
// the context must outlive its guard.
ScopedEngineContext::ScopedEngineContext(EngineContext& context)
    : m_previous(g_current)
{
    g_current = &context;
}

ScopedEngineContext::~ScopedEngineContext()
{
    g_current = m_previous;
}

} // namespace tarlon::stl
