#include "status/StatusTexts.h"

#include "platform/ResourcePack.h"
#include "platform/ResourceStrings.h"

namespace tarlon::status {

const StatusTexts& statusTexts()
{
    // Read again for another load of a pack: a pack at the address of the
    // one read before may be another one (a program started anew in the
    // same process kept the German keywords of the one before, and an
    // English "Q 5.1" was refused).
    static StatusTexts texts;
    static uint64_t loadedFrom = 0;
    static bool loaded = false;
    const platform::ResourcePack* pack = platform::currentResourcePack();
    const uint64_t serial = pack ? pack->loadSerial() : 0;
    if (loaded && serial == loadedFrom)
        return texts;
    const std::string keywords = platform::LoadResString(text::kOperandKeywords);
    for (int i = 0; i < kKeywordCount; ++i)
        texts.keywords[size_t(i)] = platform::ExtractSubString(keywords, i, '\n');
    const std::string names = platform::LoadResString(text::kFormatNames);
    for (int i = 0; i < kFormatNameCount; ++i)
        texts.formatNames[size_t(i)] = platform::ExtractSubString(names, i, '\n');
    loadedFrom = serial;
    loaded = true;
    return texts;
}

} // namespace tarlon::status
