#include "status/StatusTexts.h"

#include "platform/ResourcePack.h"
#include "platform/ResourceStrings.h"

namespace tarlon::status {

const StatusTexts& statusTexts()
{
    static StatusTexts texts;
    static const platform::ResourcePack* loadedFrom = nullptr;
    static bool loaded = false;
    const platform::ResourcePack* pack = platform::currentResourcePack();
    if (loaded && pack == loadedFrom)
        return texts;
    const std::string keywords = platform::LoadResString(text::kOperandKeywords);
    for (int i = 0; i < kKeywordCount; ++i)
        texts.keywords[size_t(i)] = platform::ExtractSubString(keywords, i, '\n');
    const std::string names = platform::LoadResString(text::kFormatNames);
    for (int i = 0; i < kFormatNameCount; ++i)
        texts.formatNames[size_t(i)] = platform::ExtractSubString(names, i, '\n');
    loadedFrom = pack;
    loaded = true;
    return texts;
}

} // namespace tarlon::status
