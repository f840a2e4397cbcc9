// Fonts, colours, the graphic view and the window placement of the settings
// record, and their hand-over to the text views and the graphic layout.

#include "platform/Profile.h"
#include "platform/ResourcePack.h"
#include "platform/TextFormat.h"
#include "settings/ProfileSettings.h"
#include "settings/SettingsHost.h"
#include "settings/SettingsKeyTable.h"

#include <algorithm>
#include <cstring>

namespace tarlon::shell {

using namespace settings;
using platform::IniFile;

namespace {

// Strings of the language pack that name the colour keys.
constexpr uint32_t kRedName = 10119;
constexpr uint32_t kGreenName = 10120;
constexpr uint32_t kBlueName = 10121;
// Used with an index, so colorKeys() runs the string through formatWithInt; the ten text colour
// names are plain strings.
constexpr uint32_t kGfxColorName = 10118; // a format with the colour's index
// The graphic colours' keys are the same in every language: the German
// words, as the files of German installations have always stored them
// (Windows-1252).
constexpr const char* kGfxColorKeyFormat = "Grafikfarbe %d";
// The octal escape is one Windows-1252 byte, so the key matches the stored files whatever encoding
// this source is saved in.
constexpr const char* kGfxColorComponents[3] = { "Rot", "Gr\374n", "Blau" };
// Runs parallel to kTextColorDefaults and txtColors: entry n names the colour that the text view
// counts as n + 1.
constexpr uint32_t kTextColorNames[10] = { 10044, 10052, 10053, 10054, 10055, 10056, 10057, 10058, 10059, 10060 };

constexpr ColorRef kTextColorDefaults[10] = {
    makeColorRef(0, 0, 127), makeColorRef(128, 0, 0), makeColorRef(255, 0, 0), makeColorRef(255, 255, 255),
    makeColorRef(255, 255, 0), makeColorRef(0, 255, 255), makeColorRef(255, 0, 255), makeColorRef(255, 255, 255),
    makeColorRef(0, 255, 0), makeColorRef(255, 0, 255),
};

// Entry i is the default of grxColors[i], and i is also the number in its key. Moving an entry
// gives a stored colour number another default.
constexpr ColorRef kGfxColorDefaults[56] = {
    makeColorRef(0, 0, 0), makeColorRef(0, 0, 127), makeColorRef(0, 127, 0), makeColorRef(0, 127, 127),
    makeColorRef(127, 0, 0), makeColorRef(127, 0, 127), makeColorRef(127, 127, 0), makeColorRef(127, 127, 127),
    makeColorRef(192, 192, 192), makeColorRef(0, 0, 255), makeColorRef(0, 255, 0), makeColorRef(0, 255, 255),
    makeColorRef(255, 0, 0), makeColorRef(255, 0, 255), makeColorRef(255, 255, 0), makeColorRef(255, 255, 255),
    makeColorRef(255, 255, 255), makeColorRef(0, 0, 0), makeColorRef(0, 0, 255), makeColorRef(255, 255, 0),
    makeColorRef(0, 0, 0), makeColorRef(0, 0, 255), makeColorRef(0, 192, 0),
    makeColorRef(255, 255, 255), makeColorRef(0, 0, 0), makeColorRef(0, 0, 128), makeColorRef(255, 255, 255),
    makeColorRef(0, 255, 255), makeColorRef(255, 128, 0),
    makeColorRef(0, 0, 0), makeColorRef(0, 0, 0), makeColorRef(0, 0, 0), makeColorRef(0, 0, 0),
    makeColorRef(0, 0, 0), makeColorRef(0, 0, 0),
    makeColorRef(0, 0, 255), makeColorRef(0, 0, 255), makeColorRef(0, 0, 255), makeColorRef(0, 0, 255),
    makeColorRef(0, 0, 255), makeColorRef(0, 0, 255),
    makeColorRef(255, 0, 0), makeColorRef(255, 0, 0), makeColorRef(255, 0, 0), makeColorRef(255, 0, 0),
    makeColorRef(255, 0, 0), makeColorRef(255, 0, 0),
    makeColorRef(0, 0, 0), makeColorRef(85, 85, 85), makeColorRef(170, 170, 170), makeColorRef(255, 255, 255),
    makeColorRef(0, 0, 0), makeColorRef(85, 85, 85), makeColorRef(170, 170, 170), makeColorRef(255, 255, 255),
    makeColorRef(192, 192, 192),
};

constexpr const char* kWindowSection = "Settings";
constexpr const char* kWindowKey = "WindowPos";

// A negative language means the one in use. Without a host only that one can be answered, from the
// current resource pack; for 0, 1 and 2 there is then no string, and colorKeys() passes over them.
std::optional<std::string> languageString(int language, uint32_t id)
{
    if (SettingsHost* host = settingsHost())
        return host->languageString(language, id);
    if (language >= 0)
        return std::nullopt;
    const platform::ResourcePack* pack = platform::currentResourcePack();
    return pack ? pack->string(id) : std::nullopt;
}

// Component 0 is red, 1 green, 2 blue: the name "Grafikfarbe 3" with component 0 gives
// "Grafikfarbe 3,Rot".
std::string colorKey(const ProfileSettings::ColorKeys& keys, int component)
{
    return keys.name + "," + keys.components[size_t(component)];
}

// The value of a key that is there and not empty.
std::optional<long long> presentInt(const IniFile& ini, std::string_view section, const std::string& key)
{
    // An empty value counts as missing, so that ReadColor goes on to the next language's key and
    // at last to the default.
    const auto v = ini.value(section, key);
    if (!v || v->empty())
        return std::nullopt;
    return ini.getInt(section, key, 0);
}

} // namespace

// The length is bounded by the array, so a name without a terminating NUL is still read within it.
std::string LogFont::face() const
{
    return std::string(faceName.data(), strnlen(faceName.data(), faceName.size()));
}

void LogFont::setFace(std::string_view name)
{
    // Clearing the whole array first removes the tail of a longer former name: "Arial" copied over
    // "Courier New" would otherwise read back as "Arialer New".
    faceName.fill('\0');
    const size_t n = std::min(name.size(), kMaxFaceName);
    std::copy_n(name.begin(), n, faceName.begin());
}

// ---- fonts ----

void ProfileSettings::ReadFont(const IniFile& ini, std::string_view section, LogFont& font) const
{
    // The defaults go by the first letter of the section's name; a section
    // of another letter is not a font section.
    int32_t height = 0;
    int32_t width = 0;
    const char* face = "Courier New";
    // An empty section name switches on 0 and so ends in the default branch, which leaves the font
    // exactly as the caller passed it.
    switch (section.empty() ? 0 : section.front()) {
    case 'G':
        height = 13;
        width = 6;
        break;
    case 'P':
        height = -11;
        width = 0;
        break;
    case 'T':
        height = -12;
        width = -9;
        face = "Fixedsys";
        break;
    default:
        return;
    }
    // From here on each field is set, either from its key or from its default, so nothing of the
    // font's former content remains.
    font.height = int32_t(readInt(ini, section, "Height", height));
    font.width = int32_t(readInt(ini, section, "Width", width));
    font.escapement = int32_t(readInt(ini, section, "Escapement", 0));
    font.weight = int32_t(readInt(ini, section, "Weight", 400));
    // The byte fields keep only the low 8 bits of the stored number: 256 becomes 0, 257 becomes 1.
    font.italic = uint8_t(readInt(ini, section, "Italic", 0));
    font.underline = uint8_t(readInt(ini, section, "Underline", 0));
    font.strikeOut = uint8_t(readInt(ini, section, "StrikeOut", 0));
    font.charSet = uint8_t(readInt(ini, section, "CharSet", 0));
    font.outPrecision = uint8_t(readInt(ini, section, "OutPrecision", 0));
    font.clipPrecision = uint8_t(readInt(ini, section, "ClipPrecision", 0));
    font.quality = uint8_t(readInt(ini, section, "Quality", 2));
    font.pitchAndFamily = uint8_t(readInt(ini, section, "PitchAndFamily", 48));
    font.setFace(readText(ini, section, "FaceName", face));
}

// Takes a section of any name, while ReadFont accepts only names that begin with G, P or T. A font
// stored under another letter would be written but not read back.
void ProfileSettings::WriteFont(IniFile& ini, std::string_view section, const LogFont& font) const
{
    writeInt(ini, section, "Height", font.height);
    writeInt(ini, section, "Width", font.width);
    writeUnsigned(ini, section, "StrikeOut", font.strikeOut);
    writeUnsigned(ini, section, "Quality", font.quality);
    writeInt(ini, section, "Escapement", font.escapement);
    writeUnsigned(ini, section, "OutPrecision", font.outPrecision);
    writeUnsigned(ini, section, "CharSet", font.charSet);
    writeUnsigned(ini, section, "ClipPrecision", font.clipPrecision);
    writeInt(ini, section, "Weight", font.weight);
    writeUnsigned(ini, section, "Italic", font.italic);
    writeUnsigned(ini, section, "Underline", font.underline);
    writeUnsigned(ini, section, "PitchAndFamily", font.pitchAndFamily);
    writeText(ini, section, "FaceName", font.face());
}

// ---- colours ----

std::vector<ProfileSettings::ColorKeys> ProfileSettings::colorKeys(uint32_t nameId, int index)
{
    std::vector<ColorKeys> out;
    // The language in use comes first, and this order matters: ReadColor tries the keys from the
    // front, and WriteColor creates only the first one.
    for (int language : { -1, 0, 1, 2 }) {
        auto name = languageString(language, nameId);
        auto red = languageString(language, kRedName);
        auto green = languageString(language, kGreenName);
        auto blue = languageString(language, kBlueName);
        // A language counts only with all four strings; one missing component name would leave a
        // key that cannot be formed.
        if (!name || !red || !green || !blue)
            continue;
        // With an index the name is a format that takes the number; a negative index means the
        // name is used as it stands.
        ColorKeys keys { index >= 0 ? platform::formatWithInt(*name, index) : *name, { *red, *green, *blue } };
        // The language in use may come round again as 0, 1 or 2, and two languages may share their
        // words. Each set of keys is kept once, at its earliest place.
        if (std::find_if(out.begin(), out.end(), [&keys](const ColorKeys& k) {
                return k.name == keys.name && k.components == keys.components;
            }) == out.end())
            out.push_back(std::move(keys));
    }
    if (out.empty()) {
        // No pack names the colours: keys of the string's number keep the
        // colours apart.
        std::string name = std::to_string(nameId);
        // The name 10044 without an index gives the key "10044,R"; 10118 with index 5 gives "10118
        // 5,R". The list is therefore never empty, which gives WriteColor a first key to write.
        if (index >= 0)
            name += " " + std::to_string(index);
        out.push_back({ name, { "R", "G", "B" } });
    }
    return out;
}

ColorRef ProfileSettings::ReadColor(const IniFile& ini, std::string_view section, const std::vector<ColorKeys>& keys,
    uint8_t red, uint8_t green, uint8_t blue)
{
    // The three components are looked up independently. A file that holds only the green key
    // yields that green together with the default red and blue.
    const uint8_t defaults[3] = { red, green, blue };
    uint8_t value[3] = {};
    for (int c = 0; c < 3; ++c) {
        value[c] = defaults[c];
        // The current language's key first; a colour stored while another
        // language was in use is still found under that language's key.
        for (const ColorKeys& k : keys) {
            if (auto v = presentInt(ini, section, colorKey(k, c))) {
                // Only the low 8 bits are kept, so a stored 300 becomes 44. The break leaves the
                // search through the keys, not the loop over the components.
                value[c] = uint8_t(*v);
                break;
            }
        }
    }
    return makeColorRef(value[0], value[1], value[2]);
}

void ProfileSettings::WriteColor(IniFile& ini, std::string_view section, const std::vector<ColorKeys>& keys,
    ColorRef color)
{
    const uint8_t value[3] = { colorRed(color), colorGreen(color), colorBlue(color) };
    for (size_t i = 0; i < keys.size(); ++i) {
        for (int c = 0; c < 3; ++c) {
            const std::string key = colorKey(keys[i], c);
            // The first key is always written. Keys of other languages are updated only where the
            // file already has them; left alone, such a key would bring the old colour back once
            // its language is in use and it is searched first. No new foreign keys are added.
            if (i == 0 || ini.hasKey(section, key))
                writeUnsigned(ini, section, key, value[c]);
        }
    }
}

void ProfileSettings::ReadTextColors(const IniFile& ini, std::string_view section)
{
    // The keys are built anew for each colour, so a changed user-interface language takes effect
    // with the next read.
    for (size_t n = 0; n < txtColors.size(); ++n) {
        const ColorRef d = kTextColorDefaults[n];
        txtColors[n] = ReadColor(ini, section, colorKeys(kTextColorNames[n]), colorRed(d), colorGreen(d), colorBlue(d));
    }
}

void ProfileSettings::WriteTextColors(IniFile& ini, std::string_view section) const
{
    for (size_t n = 0; n < txtColors.size(); ++n)
        WriteColor(ini, section, colorKeys(kTextColorNames[n]), txtColors[n]);
}

// The fixed German key stands at the front in both forms. It therefore wins over a language key
// when reading, and without the languages it is the only key written.
std::vector<ProfileSettings::ColorKeys> ProfileSettings::gfxColorKeys(int index, bool withLanguages)
{
    std::vector<ColorKeys> keys { { platform::formatWithInt(kGfxColorKeyFormat, index),
        { kGfxColorComponents[0], kGfxColorComponents[1], kGfxColorComponents[2] } } };
    // Writing asks for the fixed key alone; the loop below serves reading.
    if (!withLanguages)
        return keys;
    // Files written while the keys followed the user-interface language
    // keep the colours under the words of that language.
    for (ColorKeys& k : colorKeys(kGfxColorName, index))
        if (k.name != keys.front().name || k.components != keys.front().components)
            keys.push_back(std::move(k));
    return keys;
}

void ProfileSettings::ReadGfxColors(const IniFile& ini, std::string_view section)
{
    for (size_t i = 0; i < grxColors.size(); ++i) {
        const ColorRef d = kGfxColorDefaults[i];
        // Index 3 looks for "Grafikfarbe 3,Rot" first, then for the red key under each language's
        // words, and then takes the red of kGfxColorDefaults[3].
        grxColors[i] = ReadColor(ini, section, gfxColorKeys(int(i), true), colorRed(d), colorGreen(d), colorBlue(d));
    }
}

void ProfileSettings::WriteGfxColors(IniFile& ini, std::string_view section) const
{
    // Older keys under language words stay in the file untouched. They no longer count, because
    // the next read finds the German key before them.
    for (size_t i = 0; i < grxColors.size(); ++i)
        WriteColor(ini, section, gfxColorKeys(int(i), false), grxColors[i]);
}

// ---- graphic view ----

static const Key kGfxViewKeys[] = {
    { "Ansicht", Kind::Int, &ProfileSettings::grxView, 1 },
    { "Zoomfaktor", Kind::FloatText, &ProfileSettings::grxZoom, 0, "100.00", 2 },
};

void ProfileSettings::ReadGfxView(const IniFile& ini, std::string_view section)
{
    readKeys(ini, section, kGfxViewKeys, *this);
}

void ProfileSettings::WriteGfxView(IniFile& ini, std::string_view section) const
{
    writeKeys(ini, section, kGfxViewKeys, *this);
}

// ---- window placement ----

namespace {

// The numbers of a "%u,%u,%d,..." text: as many as scan, in order.
std::vector<long long> scanNumberList(std::string_view text, size_t most)
{
    std::vector<long long> out;
    size_t pos = 0;
    while (out.size() < most) {
        // Every number but the first needs a comma directly at the read position. "1,2 ,3"
        // therefore gives 1 and 2 and stops at the blank.
        if (!out.empty()) {
            if (pos >= text.size() || text[pos] != ',')
                break;
            ++pos;
        }
        const std::string_view rest = text.substr(pos);
        const auto v = platform::scanLong(rest);
        // A comma with no number behind it ends the list; the numbers before it are kept and the
        // caller judges by their count.
        if (!v)
            break;
        out.push_back(*v);
        // Step over what the scan took: blanks, a sign, digits.
        size_t i = 0;
        // scanLong returns the value but not the length it used, so the same characters are walked
        // again here. The steps must match what it accepts, or the next comma is missed.
        while (i < rest.size() && (rest[i] == ' ' || rest[i] == '\t'))
            ++i;
        if (i < rest.size() && (rest[i] == '-' || rest[i] == '+'))
            ++i;
        while (i < rest.size() && rest[i] >= '0' && rest[i] <= '9')
            ++i;
        // In "44,0,-1" the position goes to 2, past the comma to 3, then to 4, 5 and 7; there the
        // text ends with three numbers in the list.
        pos += i;
    }
    return out;
}

} // namespace

// All or nothing: unless ten numbers scan, the result is 0 and the placement keeps what the caller
// had in it, so a default set beforehand survives.
int ProfileSettings::ReadWindowPlacement(const IniFile& ini, WindowPlacement& placement)
{
    const std::string text = ini.getString(kWindowSection, kWindowKey);
    if (text.empty())
        return 0;
    // The scan stops after the tenth number; whatever follows it in the text is ignored.
    const std::vector<long long> n = scanNumberList(text, 10);
    if (n.size() != 10)
        return 0;
    // The length is not part of the stored text and is set here for the structure's user.
    placement.length = WindowPlacement::kLength;
    placement.flags = uint32_t(n[0]);
    placement.showCmd = uint32_t(n[1]);
    placement.minPosition = { int32_t(n[2]), int32_t(n[3]) };
    placement.maxPosition = { int32_t(n[4]), int32_t(n[5]) };
    placement.normalPosition = { int32_t(n[6]), int32_t(n[7]), int32_t(n[8]), int32_t(n[9]) };
    return 1;
}

void ProfileSettings::WriteWindowPlacement(IniFile& ini, const WindowPlacement& p)
{
    // Ten numbers in the order ReadWindowPlacement takes them: flags, show command, minimized
    // position, maximized position, then left, top, right, bottom. An example is
    // "0,1,-1,-1,-1,-1,10,20,810,620". The coordinates are signed and may be negative.
    std::string text = std::to_string(p.flags) + "," + std::to_string(p.showCmd);
    for (int32_t v : { p.minPosition.x, p.minPosition.y, p.maxPosition.x, p.maxPosition.y, p.normalPosition.left,
             p.normalPosition.top, p.normalPosition.right, p.normalPosition.bottom })
        text += "," + std::to_string(v);
    ini.setString(kWindowSection, kWindowKey, text);
}

int ProfileSettings::ReadWindowPlacement(WindowPlacement& placement) const
{
    // The host supplies the file's path; without it the result is 0 and the placement is
    // untouched.
    SettingsHost* host = settingsHost();
    if (!host)
        return 0;
    IniFile ini;
    ini.load(host->settingsFile());
    return ReadWindowPlacement(ini, placement);
}

void ProfileSettings::WriteWindowPlacement(const WindowPlacement& placement) const
{
    SettingsHost* host = settingsHost();
    if (!host)
        return;
    IniFile ini;
    // The whole file is loaded, one key changed and the file saved again. After a failed load
    // nothing is saved, since that could put this one key in place of all the others.
    if (!ini.load(host->settingsFile()))
        return;
    WriteWindowPlacement(ini, placement);
    ini.save(); // nothing is reported when it fails
}

// ---- appearance hand-over ----

void ProfileSettings::TakeTextViewAppearance(int parts, const TextViewAppearance& view)
{
    // The parts are a bit mask, each bit handled on its own; what is not asked for keeps its value
    // in the record.
    if (parts & kColors) {
        // The view counts its colours from 1 to 10 and the record from 0 to 9, hence the n - 1
        // here and in ApplyTextViewAppearance.
        for (int n = 1; n <= 10; ++n)
            txtColors[size_t(n - 1)] = view.color(n);
    }
    if (parts & kFont)
        txtFont = view.font();
}

void ProfileSettings::ApplyTextViewAppearance(int parts, TextViewAppearance& view) const
{
    if (parts & kColors) {
        for (int n = 1; n <= 10; ++n)
            view.setColor(n, txtColors[size_t(n - 1)]);
    }
    if (parts & kFont)
        view.setFont(txtFont);
}

namespace {

// The layout hand-over; the one-font forms leave the title font alone.
void applyGfx(const ProfileSettings& s, int parts, GfxLayoutAppearance& layout, bool titleFont)
{
    if (parts & ProfileSettings::kColors)
        layout.setColors(s.grxColors);
    if (parts & ProfileSettings::kFont) {
        layout.setCellFont(s.grxFont);
        // When the title font is left out, the layout keeps the one it has, even though the font
        // part was asked for.
        if (titleFont)
            layout.setTitleFont(s.grxNwFont);
    }
    if (parts & ProfileSettings::kViewAndZoom) {
        // The layout takes the view mode as a byte, so only the low 8 bits of grxView reach it.
        layout.setViewMode(uint8_t(s.grxView));
        layout.setZoom(s.grxZoom);
    }
}

// The mirror of applyGfx; a part added to one belongs in the other too, or a value would travel in
// one direction only.
void takeGfx(ProfileSettings& s, int parts, const GfxLayoutAppearance& layout, bool titleFont)
{
    if (parts & ProfileSettings::kColors)
        s.grxColors = layout.colors();
    if (parts & ProfileSettings::kFont) {
        s.grxFont = layout.cellFont();
        // Without the title font, grxNwFont keeps its value, so a layout with a single font does
        // not overwrite the setting of the others.
        if (titleFont)
            s.grxNwFont = layout.titleFont();
    }
    if (parts & ProfileSettings::kViewAndZoom) {
        s.grxView = layout.viewMode();
        s.grxZoom = layout.zoom();
    }
}

} // namespace

// The form for layouts with both fonts: the font part covers the cell font and the title font.
void ProfileSettings::ApplyToGfxLayout(int parts, GfxLayoutAppearance& layout) const
{
    applyGfx(*this, parts, layout, true);
}

void ProfileSettings::TakeFromGfxLayout(int parts, const GfxLayoutAppearance& layout)
{
    takeGfx(*this, parts, layout, true);
}

// The same masks as ApplyToGfxLayout, but the font part means the cell font alone. Use it together
// with TakeFromGfxLayoutOneFont.
void ProfileSettings::ApplyToGfxLayoutOneFont(int parts, GfxLayoutAppearance& layout) const
{
    applyGfx(*this, parts, layout, false);
}

void ProfileSettings::TakeFromGfxLayoutOneFont(int parts, const GfxLayoutAppearance& layout)
{
    takeGfx(*this, parts, layout, false);
}

} // namespace tarlon::shell
