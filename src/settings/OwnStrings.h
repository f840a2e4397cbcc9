#pragma once

// The main program's own string table: the texts it needs before, or
// without, a language pack: the file names of the language and
// instruction-set libraries, of the help files, of the outside drivers kept
// loaded and of the default programs, and the messages shown when the
// language library cannot be loaded. Texts are Windows-1252.

#include <cstdint>
#include <string>
#include <string_view>

namespace tarlon::shell {

// Ids of the program's own strings.
namespace own {
constexpr uint32_t kLanguageLibrary = 300; // + language 0 German, 1 English, 2 French
constexpr uint32_t kLanguageLibraryError = 310; // + language
constexpr uint32_t kHelpFile = 320; // + language
constexpr uint32_t kExtraDriver = 331; // 331, 332, 333
constexpr uint32_t kInstructionSetLibrary = 340; // + (mode word AND 7); 343 and 347 are none
constexpr uint32_t kDefaultProgram = 350; // + (mode word AND 7); 353 and 357 are none
constexpr uint32_t kPasswordActive = 420; // the About box's marker of the access password
} // namespace own

// The string, empty when the table has none of that id.
std::string_view ownString(uint32_t id);

// File names by index, empty where there is none.
std::string languageLibraryName(int language);
std::string instructionSetLibraryName(int index);
std::string defaultProgramName(int index);

// 1 when the user-interface library of language n (0 German, 1 English,
// 2 French) is present in the program folder.
int LanguageDllExists(int n);
// 1 when the instruction-set library n (the index mode word AND 7) is
// present in the program folder.
int MnemonicsDllExists(int n);

} // namespace tarlon::shell
