/*
 * Turns a message id and its arguments into text, from the resource pack's pattern or else a plain
 * fallback.
 */
#include "blocks/step7/StoreMessage.h"

#include "platform/ResourcePack.h"

namespace tarlon::step7 {

std::string fillMessage(const std::string& pattern, const std::vector<std::string>& args)
{
    // Arguments go straight to the output and are not scanned again, so a "%1" inside one stays.
    std::string out;
    out.reserve(pattern.size());
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c != '%' || i + 1 == pattern.size()) {
            out.push_back(c);
            continue;
        }
        const char n = pattern[i + 1];
        if (n == '%') {
            out.push_back('%');
            ++i;
        } else if (n >= '1' && n <= '9') {
            // Only one digit is read: "%12" gives the first argument followed by "2".
            const size_t index = size_t(n - '1');
            if (index < args.size())
                out += args[index];
            ++i;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::string StoreMessage::text() const
{
    if (empty())
        return {};
    if (const platform::ResourcePack* pack = platform::currentResourcePack()) {
        if (auto pattern = pack->string(uint32_t(id)))
            return fillMessage(*pattern, args);
    }
    // Also reached when the pack has no string for the id: 27104 with "A" and "7" gives "27104 A
    // 7".
    std::string out = std::to_string(uint32_t(id));
    for (const std::string& a : args)
        out += " " + a;
    return out;
}

} // namespace tarlon::step7
