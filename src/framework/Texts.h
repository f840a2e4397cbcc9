#pragma once

// Texts of the current resource pack for windows: strings and dialog texts
// by id, turned from the system's Windows-1252 into QString at this one
// boundary.

#include <QString>

#include <cstdint>
#include <string>
#include <string_view>

namespace tarlon::framework {

QString toQString(std::string_view cp1252);
std::string fromQString(const QString& text);

// A string of the current pack; the program's notice of a missing string
// when the pack has none.
std::string loadString(uint32_t id);
QString loadQString(uint32_t id);
// A control text (control 0: the caption) of a dialog; fallback when the
// pack has none.
QString dialogText(uint32_t dialog, uint32_t control, const QString& fallback = {});
// A caption as the packs write it ("&Ja"), for a Qt button (the same: Qt
// takes '&' as the mnemonic too).
QString buttonText(std::string_view caption);

// The notice shown in place of a string the language pack lacks.
std::string missingStringText(uint32_t id);

} // namespace tarlon::framework
