#pragma once

// Text inside the system is 8-bit Windows-1252, as files, resource packs and
// the PLC hold it. These helpers convert at the edges: to and from UTF-8 for
// the Qt boundary, and the program's own table between the DOS code page in
// which older S5 files store German letters and the Windows code page.

#include <string>
#include <string_view>

namespace tarlon::platform {

// Windows-1252 to UTF-8. The five bytes that Windows-1252 leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of the same value.
std::string cp1252ToUtf8(std::string_view text);

// UTF-8 to Windows-1252. A character that Windows-1252 cannot hold, and a
// byte that is not valid UTF-8, become the replacement byte.
std::string utf8ToCp1252(std::string_view text, char replacement = '?');

// True when the text is well-formed UTF-8.
bool isValidUtf8(std::string_view text);

// The DOS/Windows umlaut table: the seven German letters and the section
// sign, which the DOS code page (437/850) and Windows-1252 place apart.
char dosToWindowsChar(char c);
char windowsToDosChar(char c);
std::string dosToWindows(std::string_view text);
std::string windowsToDos(std::string_view text);

// Upper and lower case in Windows-1252, umlauts included, without a locale.
char cp1252ToUpper(char c);
char cp1252ToLower(char c);
std::string cp1252ToUpper(std::string_view text);
std::string cp1252ToLower(std::string_view text);
bool equalsNoCase(std::string_view a, std::string_view b);

} // namespace tarlon::platform
