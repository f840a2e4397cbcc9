// A damaged or hostile settings file: the part of the settings that the
// first byte chooses is read into the record and written back into the same
// file. A run costs one part, not all of them; the corpus has a file for each
// part, so the fuzzer reaches every part.
#include "platform/Profile.h"
#include "settings/ProfileSettings.h"
#include "support/FuzzTarget.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

namespace {

using tarlon::platform::IniFile;
using tarlon::shell::ProfileSettings;

using Part = void (*)(ProfileSettings&, IniFile&);

// Each lambda captures nothing and so converts to a plain function pointer. The entry's position
// is part of the corpus format: the first byte is taken modulo the eleven entries, so 13 picks
// entry 2, the graphic colours. Inserting or reordering entries changes which part an existing
// corpus file exercises.
const Part kParts[] = {
    [](ProfileSettings& s, IniFile& i) {
        // One font member serves all four sections; each section is written back before the next
        // one is read into it.
        for (const char* section : { "TXTFont", "GRXFont", "GRXNWFont", "PRTFont" }) {
            s.ReadFont(i, section, s.txtFont);
            s.WriteFont(i, section, s.txtFont);
        }
    },
    [](ProfileSettings& s, IniFile& i) {
        s.ReadTextColors(i, "TXTColor");
        s.WriteTextColors(i, "TXTColor");
    },
    [](ProfileSettings& s, IniFile& i) {
        s.ReadGfxColors(i, "GRXColor");
        s.WriteGfxColors(i, "GRXColor");
    },
    [](ProfileSettings& s, IniFile& i) {
        s.ReadGfxView(i, "GRX");
        s.WriteGfxView(i, "GRX");
    },
    [](ProfileSettings& s, IniFile& i) {
        // The three groups share one section, so all reads come before the first write; a write in
        // between would let a later read see rewritten values instead of the fuzzed ones.
        s.ReadOptions(i, "Einstellungen");
        s.ReadSymbolOptions(i, "Einstellungen");
        s.ReadBlockDirOrder(i, "Einstellungen");
        s.WriteOptions(i, "Einstellungen");
        s.WriteSymbolOptions(i, "Einstellungen");
        s.WriteBlockDirOrder(i, "Einstellungen");
    },
    [](ProfileSettings& s, IniFile& i) {
        s.ReadInterface(i, "Schnittstelle");
        s.WriteInterface(i, "Schnittstelle");
    },
    [](ProfileSettings& s, IniFile& i) {
        s.ReadPrintOptions(i, "Druckformate");
        s.ReadDataLogger(i, "Datenlogger");
        s.WritePrintOptions(i, "Druckformate");
        s.WriteDataLogger(i, "Datenlogger");
    },
    [](ProfileSettings& s, IniFile& i) {
        s.ReadCrossRefSort(i, "Querverweisliste");
        s.ReadMemoryDisplay(i, "Speicherausgabe");
        s.WriteCrossRefSort(i, "Querverweisliste");
        s.WriteMemoryDisplay(i, "Speicherausgabe");
    },
    [](ProfileSettings& s, IniFile& i) {
        s.ReadPackers(i);
        s.WritePackers(i);
    },
    [](ProfileSettings&, IniFile& i) {
        tarlon::shell::WindowPlacement placement;
        ProfileSettings::ReadWindowPlacement(i, placement);
        ProfileSettings::WriteWindowPlacement(i, placement);
    },
    [](ProfileSettings&, IniFile& i) {
        tarlon::shell::RecentFileLists recent;
        ProfileSettings::ReadRecentFiles(i, "Recent File List", recent);
        ProfileSettings::WriteRecentFiles(i, "Recent File List", recent);
    },
};

} // namespace

TARLON_FUZZ_TARGET(settings_reader)(const uint8_t* data, size_t size)
{
    // Without a first byte there is no part to choose, and size - 1 would wrap round to a huge
    // length.
    if (size == 0)
        return 0;
    IniFile ini;
    // A single byte leaves an empty text, so the chosen part then runs on a file without keys.
    ini.parse(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    ProfileSettings settings;
    kParts[data[0] % std::size(kParts)](settings, ini);
    return 0;
}
