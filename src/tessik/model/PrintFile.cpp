/*
 * Turns numbered texts of the language pack into finished lines and appends them to a PrintFile.
 * PrintFormat passes the text it loads to FillPlaceholders; PrintLabelled goes through PrintText
 * and PrintLine, so the leading TAB and the closing LF are added in one place.
 */
#include "tessik/model/PrintFile.h"

#include "platform/ResourceStrings.h"

#include <ctime>
#include <vector>

namespace tarlon::tessik {

std::string FillPlaceholders(std::string_view format, std::initializer_list<std::string> arguments)
{
    const std::vector<std::string> args(arguments);
    std::string out;
    for (size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        // A percent sign at the very end is copied as it is; the test also keeps format[i + 1] in
        // range.
        if (c != '%' || i + 1 == format.size()) {
            out.push_back(c);
            continue;
        }
        const char next = format[i + 1];
        if (next == '%') {
            out.push_back('%');
            ++i;
        } else if (next >= '1' && next <= '9') {
            // Only one digit is read: "%12" is the first argument followed by a "2".
            const size_t n = size_t(next - '1');
            if (n < args.size())
                out += args[n];
            ++i;
        } else {
            // For a pair such as "%d" only the percent sign is copied here; the next round copies
            // the "d".
            out.push_back(c);
        }
    }
    return out;
}

std::string PrintText(uint32_t id)
{
    return platform::LoadResString(id);
}

std::string PrintFormat(uint32_t id, std::initializer_list<std::string> arguments)
{
    return FillPlaceholders(platform::LoadResString(id), arguments);
}

std::string PrintYesNo(int flag)
{
    return PrintText(flag == 1 ? 6043 : 6044);
}

std::string PrintTime(uint32_t formatId, int64_t time)
{
    const std::string format = PrintText(formatId);
    const std::time_t t = std::time_t(time);
    std::tm local {};
    if (format.empty() || !localtime_r(&t, &local))
        return {};
    char buffer[128];
    // A date format of the pack: strftime reads no arguments, so a format
    // of any content only gives odd text, bounded by the buffer.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    const size_t n = std::strftime(buffer, sizeof buffer, format.c_str(), &local);
#pragma GCC diagnostic pop
    // strftime returns 0 when the result and its terminator do not fit, so an overlong date gives
    // an empty string.
    return std::string(buffer, n);
}

void PrintLine(PrintFile& file, const std::string& text)
{
    file.WriteString("\t" + text + "\n");
}

void PrintLabelled(PrintFile& file, uint32_t label, int tabs, const std::string& value)
{
    PrintLine(file, PrintText(label) + std::string(size_t(tabs), '\t') + value);
}

} // namespace tarlon::tessik
