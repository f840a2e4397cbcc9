#pragma once

// The rules of the single-line edit fields of the dialogs, without the
// widget: the program-wide insert/overwrite mode that the Insert key
// switches, the transcription of umlauts and sharp s into two letters
// unless the settings allow them, and Ctrl+Q, which hands the command
// 15187 to the main frame instead of typing.

#include <cstdint>
#include <string>

namespace tarlon::shell {

struct EditField
{
    std::string text; // Windows-1252
    size_t selStart = 0; // the selection; the caret stands at selEnd
    size_t selEnd = 0;
};

class OverwriteEditRules
{
public:
    static constexpr int kCtrlQCommand = 15187;
    static constexpr unsigned char kCtrlQ = 17;
    static constexpr unsigned char kBackspace = 8;

    // What a typed character did.
    enum class Result {
        Typed,
        Command, // Ctrl+Q: post kCtrlQCommand, the field unchanged
    };

    // Types one character (Windows-1252) into the field.
    static Result Type(EditField& field, unsigned char c, bool insert, bool umlautsAllowed, size_t maxLength = 0);
};

} // namespace tarlon::shell
