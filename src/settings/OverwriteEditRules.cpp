/*
 * Applies one typed character to an edit field held as plain text and selection. Type first turns
 * umlauts into two letters where they are not allowed, then sorts out Ctrl+Q and backspace, and
 * passes what is left to replaceSelection, which does the insertion. Overwriting is done by
 * widening an empty selection over the next character.
 */
#include "settings/OverwriteEditRules.h"

#include <algorithm>

namespace tarlon::shell {

namespace {

// The two letters of an umlaut or sharp s; null for any other character.
const char* transcription(unsigned char c)
{
    switch (c) {
    case 196:
        return "Ae";
    case 214:
        return "Oe";
    case 220:
        return "Ue";
    case 223:
        return "ss";
    case 228:
        return "ae";
    case 246:
        return "oe";
    case 252:
        return "ue";
    default:
        return nullptr;
    }
}

// The selection may run either way and past the end; both ends are ordered and clamped first. A
// maxLength of 0 means no limit, and a text that would exceed the limit leaves the field
// unchanged.
void replaceSelection(EditField& f, const std::string& with, size_t maxLength)
{
    const size_t a = std::min(std::min(f.selStart, f.selEnd), f.text.size());
    const size_t b = std::min(std::max(f.selStart, f.selEnd), f.text.size());
    std::string text = f.text.substr(0, a) + with + f.text.substr(b);
    if (maxLength && text.size() > maxLength)
        return;
    f.text = std::move(text);
    f.selStart = f.selEnd = a + with.size();
}

} // namespace

OverwriteEditRules::Result OverwriteEditRules::Type(
    EditField& f, unsigned char c, bool insert, bool umlautsAllowed, size_t maxLength)
{
    if (!umlautsAllowed) {
        if (const char* two = transcription(c)) {
            // Each letter as if typed: it obeys the mode.
            Type(f, static_cast<unsigned char>(two[0]), insert, true, maxLength);
            // Relies on the first call having left the caret behind its letter: overwriting "xyz"
            // from position 0 with 228 gives "ayz", then "aez".
            Type(f, static_cast<unsigned char>(two[1]), insert, true, maxLength);
            return Result::Typed;
        }
    }
    if (c == kCtrlQ)
        return Result::Command;
    if (c == kBackspace) {
        if (f.selStart != f.selEnd) {
            replaceSelection(f, {}, 0);
        } else if (f.selEnd > 0 && f.selEnd <= f.text.size()) {
            f.text.erase(f.selEnd - 1, 1);
            f.selStart = f.selEnd = f.selEnd - 1;
        }
        return Result::Typed;
    }
    // Overwrite: an empty selection takes the character after the caret.
    if (!insert && f.selStart == f.selEnd && f.selEnd < f.text.size())
        f.selEnd = f.selEnd + 1;
    replaceSelection(f, std::string(1, char(c)), maxLength);
    return Result::Typed;
}

} // namespace tarlon::shell
