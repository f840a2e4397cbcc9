/*
 * Fetches texts by id from the current language pack and converts between Windows-1252 and
 * QString, with UTF-8 as the step between. Strings and dialog texts differ when missing:
 * loadString() returns a visible notice, dialogText() the caller's fallback.
 */
#include "framework/Texts.h"

#include "platform/Codepage.h"
#include "platform/ResourcePack.h"
#include "platform/ResourceStrings.h"
#include "platform/TextFormat.h"

namespace tarlon::framework {

namespace {
// The program's own notice of a string its language pack lacks.
constexpr const char* kMissingString = "LoadString ID=%ld fehlerhaft";
} // namespace

QString toQString(std::string_view cp1252)
{
    const std::string utf8 = platform::cp1252ToUtf8(cp1252);
    // The length is passed along, so the text is not cut at an embedded zero character.
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

std::string fromQString(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    return platform::utf8ToCp1252(std::string_view(utf8.constData(), size_t(utf8.size())));
}

std::string missingStringText(uint32_t id)
{
    // For id 500 the notice reads "LoadString ID=500 fehlerhaft".
    return platform::formatWithInt(kMissingString, id);
}

std::string loadString(uint32_t id)
{
    if (auto text = platform::FindResString(id))
        return *text;
    return missingStringText(id);
}

QString loadQString(uint32_t id)
{
    return toQString(loadString(id));
}

QString dialogText(uint32_t dialog, uint32_t control, const QString& fallback)
{
    const platform::ResourcePack* pack = platform::currentResourcePack();
    // Without a current pack the fallback is used, just as for a single missing text.
    if (!pack)
        return fallback;
    const auto text = pack->dialogText(dialog, control);
    return text ? toQString(*text) : fallback;
}

QString buttonText(std::string_view caption)
{
    return toQString(caption);
}

} // namespace tarlon::framework
