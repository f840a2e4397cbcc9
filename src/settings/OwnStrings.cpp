/*
 * Looks up built-in texts by id in one sorted table and builds the file-name queries on top of
 * that. The name functions add a checked index to a base id, and the two existence tests pass the
 * resulting name to the resource pack. An id or index without an entry gives an empty text
 * throughout, which the existence tests report as 0.
 */
#include "settings/OwnStrings.h"

#include "platform/ResourcePack.h"

#include <algorithm>
#include <iterator>

namespace tarlon::shell {

namespace {

struct OwnString
{
    uint32_t id;
    const char* text;
};

// Sorted by id.
constexpr OwnString kOwnStrings[] = {
    { 300, "tarlonger.dll" },
    { 301, "tarloneng.dll" },
    { 302, "tarlonfra.dll" },
    { 310,
        "Fehler beim Laden der Programmkomponente f\xFCr die deutsche Sprache.\n"
        "Im Programmverzeichnis von Tarlon mu\xDF die Datei TarlonGER.DLL vorhanden sein.\n"
        "Programmstart nicht m\xF6glich." },
    { 311, "Error loading TarlonENG.DLL.\nCannot start program." },
    { 312, "Erreur language. Pas de TarlonFRA.DLL ici.\n start pas possible." },
    { 320, "Tarlonger.chm" },
    { 321, "Tarloneng.chm" },
    { 322, "Tarlonfra.chm" },
    { 331, "dornako.dll" },
    { 332, "dornake.dll" },
    { 333, "tivrelusb.dll" },
    { 340, "tarlonger.dll" },
    { 341, "tarloneng.dll" },
    { 342, "tarlonfra.dll" },
    { 344, "tarlons7g.dll" },
    { 345, "Tarlons7e.dll" },
    { 346, "Tarlons7f.dll" },
    { 350, "defaultg.s5d" },
    { 351, "defaulte.s5d" },
    { 352, "defaultf.s5d" },
    { 354, "defaultg.s7d" },
    { 355, "defaulte.s7d" },
    { 356, "defaultf.s7d" },
    { 420, "Passwort aktiv" },
};

// The binary search in ownString depends on this order; an entry put in the wrong place stops the
// build instead of going unfound.
static_assert(std::is_sorted(std::begin(kOwnStrings), std::end(kOwnStrings),
    [](const OwnString& a, const OwnString& b) { return a.id < b.id; }));

// The bound keeps an index inside its own group of ids: language 10 would otherwise reach 310, a
// message and not a file name.
std::string indexed(uint32_t base, int index, int count)
{
    if (index < 0 || index >= count)
        return {};
    return std::string(ownString(base + uint32_t(index)));
}

} // namespace

// The view points at a string literal, so it stays valid for the whole run.
std::string_view ownString(uint32_t id)
{
    const auto it = std::lower_bound(std::begin(kOwnStrings), std::end(kOwnStrings), id,
        [](const OwnString& s, uint32_t v) { return s.id < v; });
    if (it == std::end(kOwnStrings) || it->id != id)
        return {};
    return it->text;
}

std::string languageLibraryName(int language)
{
    return indexed(own::kLanguageLibrary, language, 3);
}

std::string instructionSetLibraryName(int index)
{
    // Eight indices cover the gaps too: 3 leads to id 343, which the table lacks, and so to an
    // empty name.
    return indexed(own::kInstructionSetLibrary, index, 8);
}

std::string defaultProgramName(int index)
{
    return indexed(own::kDefaultProgram, index, 8);
}

int LanguageDllExists(int n)
{
    const std::string name = languageLibraryName(n);
    return !name.empty() && platform::ResourcePack::exists(name) ? 1 : 0;
}

int MnemonicsDllExists(int n)
{
    const std::string name = instructionSetLibraryName(n);
    return !name.empty() && platform::ResourcePack::exists(name) ? 1 : 0;
}

} // namespace tarlon::shell
