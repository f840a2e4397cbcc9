#pragma once

// The station print file as the parameter records write it: lines made of
// TABs, texts of the language pack and values, each ended by LF. Texts and
// formats come from the current resource pack by number; a format's
// placeholders are %1 to %9, filled in without trusting the format.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace tarlon::tessik {

class PrintFile
{
public:
    void WriteString(std::string_view text) { m_text += text; }
    const std::string& text() const { return m_text; }

private:
    std::string m_text;
};

// A text of the language pack.
std::string PrintText(uint32_t id);
// A format of the language pack with its placeholders filled.
std::string PrintFormat(uint32_t id, std::initializer_list<std::string> arguments);
// "yes" (6043) for exactly 1, "no" (6044) for any other value.
std::string PrintYesNo(int flag);
// One line of a page: TAB, the text, LF.
void PrintLine(PrintFile& file, const std::string& text);
// TAB, a text of the pack, as many TABs as asked, the value, LF.
void PrintLabelled(PrintFile& file, uint32_t label, int tabs, const std::string& value);
// A point in time in local time through a strftime format of the pack.
std::string PrintTime(uint32_t formatId, int64_t time);

// The placeholders %1 to %9 of a format replaced by the arguments; "%%" is
// a percent sign, a placeholder without an argument stays empty.
std::string FillPlaceholders(std::string_view format, std::initializer_list<std::string> arguments);

} // namespace tarlon::tessik
