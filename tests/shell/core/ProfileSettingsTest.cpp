#include "SettingsTestHost.h"

#include "platform/Codepage.h"
#include "platform/Profile.h"

#include <algorithm>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <tuple>

using tarlon::platform::IniFile;
using tarlon::shell::IsWrittenSettingsFile;
using tarlon::shell::LogFont;
using tarlon::shell::PackerEntry;
using tarlon::shell::ProfileSettings;
using tarlon::shell::theSavedSettings;
using tarlon::shell::theSettings;
using tarlon::test::readFile;
using tarlon::test::SettingsTestHost;
using tarlon::test::writeFile;

namespace {

const std::filesystem::path kData = TARLON_SHELL_TEST_DATA;

using Entry = std::tuple<std::string, std::string, std::string>;

// Every key of a file with its section and value, in file order.
std::vector<Entry> entries(const IniFile& ini)
{
    std::vector<Entry> out;
    for (const std::string& section : ini.sectionNames()) {
        for (const auto& [key, value] : ini.section(section))
            out.emplace_back(section, key, value);
    }
    return out;
}

IniFile loadIni(const std::filesystem::path& path)
{
    IniFile ini;
    EXPECT_TRUE(ini.load(path));
    return ini;
}

// The program's start as far as the settings go, then its end.
void startProgram()
{
    ASSERT_EQ(theSettings.LoadLanguageOptions(), 1);
    theSettings.LoadSettings();
}

} // namespace

// Every key of every section with the default of its table, in the order a
// new file gets them.
TEST(ProfileSettings, DefaultOfEveryKey)
{
    SettingsTestHost host;
    ProfileSettings s;
    s.LoadLanguageOptions(); // no file: "Sprache" -1, the question is refused
    IniFile empty;
    s.ReadAllSections(empty);
    IniFile written;
    s.WriteAllSections(written);
    EXPECT_EQ(entries(written), entries(loadIni(kData / "defaults.ini")));
}

// A file that holds every key with a value other than its default: each one
// is read into the record and written back unchanged.
TEST(ProfileSettings, EveryKeyRoundTrips)
{
    SettingsTestHost host;
    std::filesystem::copy_file(kData / "all-keys.ini", host.file());
    startProgram();
    const ProfileSettings loaded = theSettings;

    // Into a new file: a record that differs from the saved copy writes
    // every section.
    std::filesystem::remove(host.file());
    theSavedSettings = ProfileSettings();
    theSettings.SaveSettings();
    auto sorted = [](std::vector<Entry> e) {
        for (auto& [section, key, value] : e) {
            section = tarlon::platform::cp1252ToLower(section);
            key = tarlon::platform::cp1252ToLower(key);
        }
        std::sort(e.begin(), e.end());
        return e;
    };
    EXPECT_EQ(sorted(entries(loadIni(host.file()))), sorted(entries(loadIni(kData / "all-keys.ini"))));

    // A few fields, to see that keys land in the fields named after them.
    EXPECT_EQ(loaded.language, 2);
    EXPECT_EQ(host.modeWord(), 2);
    EXPECT_EQ(loaded.ipAddress, 0xC0A8003Fu);
    EXPECT_FLOAT_EQ(loaded.marginLeft, 79.25f);
    EXPECT_EQ(loaded.toolbarSize, 32);
    EXPECT_EQ(loaded.busPaths[7].parameters[7], 59);
    ASSERT_EQ(loaded.packers.size(), 3u);
    EXPECT_EQ(loaded.packers[2].archiveBitParams, "Packer 2 text 10");
    EXPECT_EQ(loaded.packers[2].s5PackType, 6);
    EXPECT_EQ(host.recentFiles()->symbols[6], "C:\\S5\\PROG7Z0.SEQ");
}

// A first start writes every section at the end, with version 6.00, also
// when the user changed nothing; the next start finds the same record.
TEST(ProfileSettings, FirstStartWritesEverything)
{
    SettingsTestHost host;
    host.languageAnswer = { { 1, 2 } };
    host.defaultSetAnswer = 3;
    startProgram();
    EXPECT_EQ(host.languageQuestions, 1);
    EXPECT_EQ(host.defaultSetQuestions, 1);
    EXPECT_EQ(theSettings.language, 1);
    EXPECT_EQ(host.modeWord(), 2);
    EXPECT_EQ(theSettings.versionText(), "6.00");
    EXPECT_EQ(theSettings.grxFont.face(), "Arial");
    EXPECT_EQ(theSettings.grxNwFont.face(), "MS Sans Serif");
    EXPECT_EQ(theSettings.txtFont.face(), "Fixedsys");
    EXPECT_EQ(theSettings.txtFont.height, -12);
    EXPECT_EQ(theSettings.txtFont.width, -9);
    EXPECT_EQ(theSettings.prtFont.face(), "Courier New");
    EXPECT_EQ(theSettings.prtFont.height, -11);
    EXPECT_EQ(theSettings.functionKeyBar, 1); // from the default set
    theSettings.SaveSettings();

    const IniFile file = loadIni(host.file());
    EXPECT_EQ(file.getInt("Einstellungen", "Version"), 0x600);
    EXPECT_EQ(file.getInt("Einstellungen", "Sprache"), 1);
    EXPECT_EQ(file.getString("Schnittstelle", "Baud"), "9600");
    EXPECT_EQ(file.getString("Packer", "Name1"), "ARJ-Datei");
    EXPECT_TRUE(file.hasKey("Recent File List", "Schriftfu_datei10"));

    const ProfileSettings first = theSettings;
    tarlon::test::resetSettings();
    startProgram();
    EXPECT_EQ(host.languageQuestions, 1);
    EXPECT_EQ(host.defaultSetQuestions, 1);
    EXPECT_EQ(theSettings, first);
}

// A settings file put there before the first start (it names no language
// yet) leaves the first start its questions; the keys it holds win over the
// default set, also those the default set sets, and the first save keeps
// them beside everything else.
TEST(ProfileSettings, FirstStartOverAPreparedFileKeepsItsKeys)
{
    SettingsTestHost host;
    writeFile(host.file(),
        "[Einstellungen]\r\nSymbolik=1\r\nzugehoerige SEQ laden=1\r\nProgrammende mit Nachfrage=0\r\n"
        "[Schnittstelle]\r\nBaud=19200\r\n");
    EXPECT_FALSE(IsWrittenSettingsFile(host.file()));
    host.languageAnswer = { { 2, 1 } };
    host.defaultSetAnswer = 3;
    startProgram();
    EXPECT_EQ(host.languageQuestions, 1);
    EXPECT_EQ(host.defaultSetQuestions, 1);
    EXPECT_EQ(theSettings.language, 2);
    EXPECT_EQ(host.modeWord(), 1);
    EXPECT_EQ(host.symbolicDisplay(), 1);
    EXPECT_EQ(theSettings.loadMatchingSeq, 1) << "the default set clears it, the prepared file sets it";
    EXPECT_EQ(theSettings.confirmExit, 0);
    EXPECT_EQ(theSettings.functionKeyBar, 1) << "from the default set";
    EXPECT_EQ(theSettings.grxFont.face(), "Arial") << "from the first start's migration";
    EXPECT_EQ(theSettings.baud, 19200);
    theSettings.SaveSettings();

    EXPECT_TRUE(IsWrittenSettingsFile(host.file()));
    const IniFile file = loadIni(host.file());
    EXPECT_EQ(file.getInt("Einstellungen", "Sprache"), 2);
    EXPECT_EQ(file.getInt("Einstellungen", "zugehoerige SEQ laden"), 1);
    EXPECT_EQ(file.getInt("Einstellungen", "Symbolik"), 1);
    EXPECT_EQ(file.getInt("Einstellungen", "Version"), 0x600);
    const ProfileSettings first = theSettings;
    tarlon::test::resetSettings();
    startProgram();
    EXPECT_EQ(host.languageQuestions, 1);
    EXPECT_EQ(host.defaultSetQuestions, 1);
    EXPECT_EQ(theSettings, first);
}

TEST(ProfileSettings, NoLanguageChosenEndsTheStart)
{
    SettingsTestHost host;
    EXPECT_EQ(theSettings.LoadLanguageOptions(), 0);
    host.languageAnswer = { { -1, 0 } };
    EXPECT_EQ(theSettings.LoadLanguageOptions(), 0);
    EXPECT_EQ(theSettings.language, -1);
}

TEST(ProfileSettings, LanguageChoiceSetsTheMnemonicBits)
{
    struct Case
    {
        uint16_t stored;
        int choice;
        uint16_t expected;
    };
    // Bits 2-7 stay, 8-15 go, the choice lands in 0-1; "S7" (3) is the S7
    // library of German mnemonics and never reaches bits 0-1 as 3.
    const Case cases[] = {
        { 0x0000, 0, 0x0000 },
        { 0x0000, 2, 0x0002 },
        { 0x0305, 1, 0x0005 },
        { 0x0004, 3, 0x0004 },
        { 0x0001, 3, 0x0004 },
        { 0x0000, 6, 0x0002 },
        { 0x0002, -1, 0x0002 },
    };
    for (const Case& c : cases) {
        SettingsTestHost host;
        writeFile(host.file(), "[Einstellungen]\r\nBefehlssatz=" + std::to_string(c.stored) + "\r\n");
        host.languageAnswer = { { 0, c.choice } };
        EXPECT_EQ(theSettings.LoadLanguageOptions(), 1);
        EXPECT_EQ(host.modeWord(), c.expected) << c.stored << " " << c.choice;
    }
}

TEST(ProfileSettings, LibraryIsForcedOnInS7Mode)
{
    SettingsTestHost host;
    writeFile(host.file(), "[Einstellungen]\r\nSprache=0\r\nBefehlssatz=5\r\nLibrary=0\r\n");
    EXPECT_EQ(theSettings.LoadLanguageOptions(), 1);
    EXPECT_EQ(host.languageQuestions, 0);
    EXPECT_EQ(theSettings.library, 1);
}

// A start with an unchanged record writes only the recent-file lists; any
// change, also of one of the three values the application keeps, writes
// every section. A key removed from the file shows which happened: only a
// full write brings it back.
TEST(ProfileSettings, SavesOnlyWhenChanged)
{
    struct Case
    {
        const char* change;
        bool writesAll;
    };
    const Case cases[] = { { "nothing", false }, { "mode word", true }, { "address output", true },
        { "symbolic display", true }, { "TCPIP", true }, { "recent file", false } };
    for (const Case& c : cases) {
        SettingsTestHost host;
        std::filesystem::copy_file(kData / "all-keys.ini", host.file());
        std::string bytes = readFile(host.file());
        const size_t at = bytes.find("\r\nBaud=") + 2;
        const std::string baud = bytes.substr(at, bytes.find("\r\n", at) + 2 - at);
        bytes.erase(at, baud.size());
        writeFile(host.file(), bytes);

        startProgram();
        const std::string change = c.change;
        if (change == "mode word")
            host.setModeWord(uint16_t(host.modeWord() ^ 1));
        else if (change == "address output")
            host.setAddressOutput(host.addressOutput() + 1);
        else if (change == "symbolic display")
            host.setSymbolicDisplay(!host.symbolicDisplay());
        else if (change == "TCPIP")
            theSettings.tcpip = !theSettings.tcpip;
        else if (change == "recent file")
            host.recentFiles()->programs[0] = "C:\\S5\\NEU.S5D";
        theSettings.SaveSettings();

        const std::string after = readFile(host.file());
        EXPECT_EQ(after.find("\r\nBaud=") != std::string::npos, c.writesAll) << c.change;
        if (change == "nothing") {
            EXPECT_EQ(after, bytes);
        } else if (change == "recent file") {
            EXPECT_NE(after.find("File1=C:\\S5\\NEU.S5D\r\n"), std::string::npos);
        }
    }
}

// Migration: 2.40 is before 2.5h, so the block pause becomes 220; 2.50 keeps
// it. Both are before "2.6 ": the block-directory options gain bits 9-12.
// The next save writes version 6.00 (1536).
TEST(ProfileSettings, MigratesToTheCurrentVersion)
{
    struct Case
    {
        int version;
        int32_t blockPause;
        uint32_t blockDirOptions;
    };
    const Case cases[] = { { 576, 220, 7 | 0x1E00 }, { 592, 500, 7 | 0x1E00 }, { 1536, 500, 7 } };
    for (const Case& c : cases) {
        SettingsTestHost host;
        writeFile(host.file(),
            "[Einstellungen]\r\nSprache=0\r\nVersion=" + std::to_string(c.version)
                + "\r\nBausteine im Buchhalter=7\r\n[Schnittstelle]\r\nBlockpause=500\r\n");
        startProgram();
        EXPECT_EQ(host.defaultSetQuestions, 0);
        EXPECT_EQ(theSettings.blockPause, c.blockPause) << c.version;
        EXPECT_EQ(theSettings.blockDirOptions, c.blockDirOptions) << c.version;
        theSettings.SaveSettings();
        EXPECT_EQ(loadIni(host.file()).getInt("Einstellungen", "Version"), 1536);
    }
}

// A file written by hand, with comments, unknown keys and sections, odd
// blanks and letter case, quoted values and umlauts in keys and values,
// keeps every byte through a save but the values that changed.
TEST(ProfileSettings, HandWrittenFileKeepsItsBytes)
{
    SettingsTestHost host;
    std::string text = readFile(kData / "all-keys.ini");
    auto replace = [&text](const std::string& from, const std::string& to) {
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    };
    replace("[Einstellungen]\r\n", "; Tarlon settings, edited by hand\r\n\r\n[Einstellungen]\r\nEigener Schl\xFCssel, mit/&=Wert \xE4\r\n");
    replace("Passwort ben\xFCtzen=", "PASSWORT BEN\xDCTZEN = ");
    replace("Paritaet=Text", "Paritaet=\"Text");
    replace("\r\nBits/Byte", "\"\r\nBits/Byte");
    replace("[Druckformate]\r\n", "[Unbekannt]\r\nx=1\r\n\r\n[druckformate]\r\n");
    replace("Version=1536\r\n", "Version=1536\r\nVersionAlt=1\r\n");
    replace("TCPIP=", "TCPIP=0\r\nTCPIPAlt=");
    writeFile(host.file(), text);

    startProgram();
    EXPECT_EQ(theSettings.versionText(), "6.00");
    EXPECT_EQ(theSettings.usePassword, 89);
    EXPECT_EQ(theSettings.parity, "Text 167 \xE4\xF6\xFC");
    theSettings.tcpip = 1;
    theSettings.baud = 9600;
    theSettings.SaveSettings();

    std::string expected = text;
    expected.replace(expected.find("\r\nTCPIP=0\r\n"), 11, "\r\nTCPIP=1\r\n");
    const size_t baud = expected.find("\r\nBaud=") + 2;
    expected.replace(baud, expected.find("\r\n", baud) - baud, "Baud=9600");
    EXPECT_EQ(readFile(host.file()), expected);
}

// The graphic colours' keys were built from the language's words, so a
// colour set in German was lost in English when the German pack was not at
// hand. Their keys are now the same in every language.
TEST(ProfileSettings, GraphicColoursKeepTheirKeysInEveryLanguage)
{
    SettingsTestHost host;
    host.otherLanguages = false;
    host.currentLanguage = 0;
    IniFile ini;
    ProfileSettings german;
    german.grxColors[7] = tarlon::shell::makeColorRef(1, 2, 3);
    german.WriteGfxColors(ini, "GRXColor");
    EXPECT_EQ(ini.getInt("GRXColor", "Grafikfarbe 7,Gr\xFCn"), 2);

    host.currentLanguage = 1; // English now
    ProfileSettings english;
    english.ReadGfxColors(ini, "GRXColor");
    EXPECT_EQ(english.grxColors, german.grxColors);
    english.grxColors[7] = tarlon::shell::makeColorRef(4, 5, 6);
    english.WriteGfxColors(ini, "GRXColor");
    EXPECT_FALSE(ini.hasKey("GRXColor", "Graphic colour 7,Green"));
    host.currentLanguage = 2;
    ProfileSettings french;
    french.ReadGfxColors(ini, "GRXColor");
    EXPECT_EQ(french.grxColors[7], tarlon::shell::makeColorRef(4, 5, 6));
}

// Colour keys are named in the user-interface language. Colours stored
// under another language's names are found after a language change, and
// writing keeps the keys of both languages in step.
TEST(ProfileSettings, ColoursSurviveALanguageChange)
{
    SettingsTestHost host;
    host.currentLanguage = 1;
    writeFile(host.file(),
        "[TXTColor]\r\nSelection,Red=1\r\nSelection,Green=2\r\nSelection,Blue=300\r\n"
        "[GRXColor]\r\nGraphic colour 7,Red=9\r\n");
    IniFile ini = loadIni(host.file());
    ProfileSettings s;
    s.ReadTextColors(ini, "TXTColor");
    s.ReadGfxColors(ini, "GRXColor");
    EXPECT_EQ(s.txtColors[0], tarlon::shell::makeColorRef(1, 2, 44)); // 300 keeps its low 8 bits

    host.currentLanguage = 0; // German now
    ProfileSettings german;
    german.ReadTextColors(ini, "TXTColor");
    german.ReadGfxColors(ini, "GRXColor");
    EXPECT_EQ(german.txtColors, s.txtColors);
    EXPECT_EQ(german.grxColors, s.grxColors);
    EXPECT_EQ(german.grxColors[7], tarlon::shell::makeColorRef(9, 127, 127));

    german.txtColors[0] = tarlon::shell::makeColorRef(10, 20, 30);
    german.WriteTextColors(ini, "TXTColor");
    EXPECT_EQ(ini.getInt("TXTColor", "Markierung,Gr\xFCn"), 20);
    EXPECT_EQ(ini.getInt("TXTColor", "Selection,Green"), 20);
    EXPECT_FALSE(ini.hasKey("TXTColor", "S\xE9lection,Vert")); // no keys of a language never used
    host.currentLanguage = 1;
    ProfileSettings back;
    back.ReadTextColors(ini, "TXTColor");
    EXPECT_EQ(back.txtColors[0], german.txtColors[0]);
}

TEST(ProfileSettings, FontSections)
{
    SettingsTestHost host;
    IniFile ini;
    ini.parse("[GRXFont]\r\nFaceName=0123456789012345678901234567890123456789\r\nItalic=257\r\n"
              "[XFont]\r\nHeight=99\r\n");
    ProfileSettings s;
    s.ReadFont(ini, "GRXFont", s.grxFont);
    EXPECT_EQ(s.grxFont.face(), "0123456789012345678901234567890");
    EXPECT_EQ(s.grxFont.italic, 1);
    EXPECT_EQ(s.grxFont.height, 13);
    LogFont untouched;
    untouched.height = 5;
    s.ReadFont(ini, "XFont", untouched); // not a font section
    EXPECT_EQ(untouched.height, 5);
}

TEST(ProfileSettings, WindowPlacement)
{
    SettingsTestHost host;
    tarlon::shell::WindowPlacement p;
    IniFile ini;
    ini.parse("[Settings]\r\nWindowPos=2,3,-1,-1,-1,-1,10,10,800,600\r\n");
    ASSERT_EQ(ProfileSettings::ReadWindowPlacement(ini, p), 1);
    EXPECT_EQ(p.length, 44u);
    EXPECT_EQ(p.flags, 2u);
    EXPECT_EQ(p.showCmd, 3u);
    EXPECT_EQ(p.minPosition.x, -1);
    EXPECT_EQ(p.normalPosition.right, 800);
    EXPECT_EQ(p.normalPosition.bottom, 600);

    for (const char* bad : { "2,3,-1,-1,-1,-1,10,10,800", "", "2,3,-1,-1,-1,-1,10,10,800,x", "a" }) {
        IniFile other;
        other.parse(std::string("[Settings]\r\nWindowPos=") + bad + "\r\n");
        tarlon::shell::WindowPlacement q;
        EXPECT_EQ(ProfileSettings::ReadWindowPlacement(other, q), 0) << bad;
        EXPECT_EQ(q, tarlon::shell::WindowPlacement());
    }

    theSettings.WriteWindowPlacement(p);
    EXPECT_EQ(loadIni(host.file()).getString("Settings", "WindowPos"), "2,3,-1,-1,-1,-1,10,10,800,600");
    tarlon::shell::WindowPlacement back;
    EXPECT_EQ(theSettings.ReadWindowPlacement(back), 1);
    EXPECT_EQ(back, p);
}

// Narrow fields keep the low bits of the stored number; texts that must
// scan leave the field alone when they do not.
TEST(ProfileSettings, NarrowFieldsAndScannedTexts)
{
    SettingsTestHost host;
    IniFile ini;
    ini.parse("[Einstellungen]\r\nToolbar Groesse=300\r\nBausteine im Buchhalter=viel\r\nDB-Vorgabe=65535\r\n"
              "[Schnittstelle]\r\nAG-Schnittstelle=3\r\nPG-Bus Adr2c=300\r\nIPAddress=A0001\r\nTimeout=lang\r\n"
              "[Datenlogger]\r\nDTLGFixItem=70000\r\n"
              "[Druckformate]\r\nRand Links=breit\r\nZoomfaktor bei Grafikdruck=100\r\n");
    ProfileSettings s;
    s.blockDirOptions = 42;
    s.timeout = 77;
    s.marginLeft = 3.5f;
    s.ReadOptions(ini, "Einstellungen");
    s.ReadInterface(ini, "Schnittstelle");
    s.ReadDataLogger(ini, "Datenlogger");
    s.ReadPrintOptions(ini, "Druckformate");
    EXPECT_EQ(s.toolbarSize, 44);
    EXPECT_EQ(s.blockDirOptions, 42u);
    EXPECT_EQ(s.dbPreset, 0xFFFF);
    EXPECT_EQ(s.portS7, 3); // no S7 port: the S5 one
    EXPECT_EQ(s.busPaths[1].address[2], 44);
    EXPECT_EQ(s.ipAddress, 0xA0001u);
    EXPECT_EQ(s.timeout, 77);
    EXPECT_EQ(s.loggerFixItem, 4464);
    EXPECT_FLOAT_EQ(s.marginLeft, 3.5f);
    EXPECT_EQ(s.tessikPath, "Tessik.EXE");

    IniFile out;
    s.WriteInterface(out, "Schnittstelle");
    s.WritePrintOptions(out, "Druckformate");
    s.WriteOptions(out, "Einstellungen");
    EXPECT_EQ(out.getString("Schnittstelle", "IPAddress"), "000A0001");
    EXPECT_EQ(out.getString("Druckformate", "Zoomfaktor bei Grafikdruck"), "100.0");
    EXPECT_EQ(out.getString("Einstellungen", "DB-Vorgabe"), "65535");
    EXPECT_FALSE(out.hasKey("Einstellungen", "Tessik-Pfad")); // the hardware configuration writes it
}

TEST(ProfileSettings, FunctionKeyBarIsNeverShownInS7Mode)
{
    SettingsTestHost host;
    ProfileSettings s;
    s.functionKeyBar = 1;
    EXPECT_EQ(s.IsFunctionKeyBarShown(), 1);
    host.setModeWord(4);
    EXPECT_EQ(s.IsFunctionKeyBarShown(), 0);
    s.SetFunctionKeyBarShown(1);
    EXPECT_EQ(s.functionKeyBar, 0);
}

TEST(ProfileSettings, InterfaceFileOfAProgram)
{
    SettingsTestHost host;
    tarlon::test::TempDir dir;
    const auto file = dir / "ANLAGE.INI";
    writeFile(file, "[Andere]\r\nBleibt=1\r\n");
    ProfileSettings s;
    s.ReadInterfaceFile(dir / "fehlt.ini"); // a missing file gives the defaults
    EXPECT_EQ(s.retries, 3);
    EXPECT_EQ(s.timeoutS7, 2500);
    s.retries = 5;
    s.retriesS7 = 7;
    ASSERT_TRUE(s.WriteInterfaceFile(file));
    ProfileSettings back;
    ASSERT_TRUE(back.ReadInterfaceFile(file));
    EXPECT_EQ(back.retries, 5);
    EXPECT_EQ(back.retriesS7, 7);
    EXPECT_EQ(loadIni(file).getString("Andere", "Bleibt"), "1");
}

// A program's interface file is complete when it names the interface and,
// but for the emulated PLC, the port (and with TCP/IP the address): the
// demo's file names only the emulated PLC, and its interface dialog came on
// every opening.
TEST(ProfileSettings, InterfaceFileCompleteness)
{
    tarlon::test::TempDir dir;
    struct Case
    {
        const char* lines;
        bool s7;
        bool complete;
    };
    const Case cases[] = {
        { "Direkter Schnittstellenzugriff=2\r\n", false, true },
        { "Direkter Schnittstellenzugriff=2\r\n", true, true },
        { "Timeout=4000\r\n", false, false },
        { "Direkter Schnittstellenzugriff=0\r\n", false, false },
        { "Direkter Schnittstellenzugriff=0\r\nAG-Schnittstelle=1\r\n", false, true },
        { "Direkter Schnittstellenzugriff=0\r\nAG-SchnittstelleS7=3\r\n", true, true },
        { "Direkter Schnittstellenzugriff=0\r\nAG-SchnittstelleS7=3\r\n", false, false },
        { "Direkter Schnittstellenzugriff=\r\nAG-Schnittstelle=1\r\n", false, false },
        { "Direkter Schnittstellenzugriff=4\r\nAG-Schnittstelle=1\r\nTCPIP=1\r\n", false, false },
        { "Direkter Schnittstellenzugriff=4\r\nAG-Schnittstelle=1\r\nTCPIP=1\r\nIPAddress=C0A80001\r\n", false, true },
    };
    const auto file = dir / "ANLAGE.INI";
    for (const Case& c : cases) {
        writeFile(file, std::string("[Schnittstelle]\r\n") + c.lines);
        EXPECT_EQ(ProfileSettings::InterfaceFileComplete(file, c.s7), c.complete) << c.lines << c.s7;
    }
    EXPECT_FALSE(ProfileSettings::InterfaceFileComplete(dir / "fehlt.ini", false));
}

// Every packer entry is read back, not only the first two; a list emptied by
// the user stays empty.
TEST(ProfileSettings, PackerEntries)
{
    SettingsTestHost host;
    ProfileSettings s;
    IniFile none;
    s.ReadPackers(none);
    ASSERT_EQ(s.packers.size(), 2u);
    EXPECT_EQ(s.packers[0].packParams, "-9 -D");
    EXPECT_EQ(s.packers[0].recursiveParams, "-R");
    EXPECT_EQ(s.packers[1].unpackParams, "x -y");
    EXPECT_EQ(s.packers[1].recursiveParams, "-r");

    PackerEntry added;
    added.name = "Neuer Packertyp";
    added.s5PackType = 2;
    s.packers.push_back(added);
    IniFile ini;
    s.WritePackers(ini);
    ProfileSettings back;
    back.ReadPackers(ini);
    EXPECT_EQ(back.packers, s.packers);

    IniFile partial;
    partial.parse("[Packer]\r\nPackeranzahl=4\r\nName3=Nur ein Name\r\n");
    back.ReadPackers(partial);
    ASSERT_EQ(back.packers.size(), 4u);
    EXPECT_EQ(back.packers[3].name, "Nur ein Name");
    EXPECT_EQ(back.packers[3].s5PackType, 2);
    EXPECT_EQ(back.packers[3].s7PackType, 0);
    EXPECT_EQ(back.packers[2].name, "");

    IniFile huge;
    huge.parse("[Packer]\r\nPackeranzahl=2000000000\r\n");
    back.ReadPackers(huge);
    EXPECT_EQ(back.packers.size(), 256u);

    s.packers.clear();
    s.WritePackers(ini);
    back.ReadPackers(ini);
    EXPECT_TRUE(back.packers.empty());
}

// Removed recent files do not come back: all ten keys are written, the
// empty ones too.
TEST(ProfileSettings, RecentFileListWritesAllTenKeys)
{
    tarlon::shell::RecentFileLists lists;
    IniFile ini;
    ini.parse("[Recent File List]\r\nFile1=A.S5D\r\nFile2=B.S5D\r\nFile3=C.S5D\r\n");
    ProfileSettings::ReadRecentFiles(ini, "Recent File List", lists);
    EXPECT_EQ(lists.programs[2], "C.S5D");
    lists.programs[2].clear();
    ProfileSettings::WriteRecentFiles(ini, "Recent File List", lists);
    tarlon::shell::RecentFileLists back;
    ProfileSettings::ReadRecentFiles(ini, "Recent File List", back);
    EXPECT_EQ(back, lists);
    EXPECT_TRUE(ini.hasKey("Recent File List", "File10"));
    EXPECT_TRUE(ini.hasKey("Recent File List", "Symbolikdatei10"));
}

TEST(ProfileSettings, Versions)
{
    const std::pair<const char*, uint16_t> parsed[] = {
        { "6.00", 0x600 }, { "2.5h", 0x250 }, { "2.3c", 0x230 }, { "2.6 ", 0x260 }, { "2.50a", 0x1250 }, { "3", 0x300 },
    };
    for (const auto& [text, word] : parsed)
        EXPECT_EQ(ProfileSettings::ParseVersion(text), word) << text;

    ProfileSettings s;
    s.version = 0x1250;
    EXPECT_EQ(s.versionText(), "2.50a");
    EXPECT_FALSE(s.IsVersionBefore("2.5h")); // the letter never counts
    EXPECT_TRUE(s.IsVersionBefore("2.51"));
    s.version = 0x600;
    EXPECT_EQ(s.versionText(), "6.00");
}

TEST(ProfileSettings, DefaultSets)
{
    SettingsTestHost host;
    ProfileSettings s;
    s.effects3d = 1;
    s.printSymbolLength = 24;
    s.searchOperand = "E 1.0";
    s.SetDefaults(ProfileSettings::kGeneralGroup);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(s.effects3d, 0);
    EXPECT_EQ(s.showMaximized, 1);
    EXPECT_EQ(s.rightMouseButton, 1);
    EXPECT_EQ(s.dbPreset, 0xFFFF);
    EXPECT_EQ(s.searchOperand, "");
    EXPECT_EQ(s.printSymbolLength, 24); // the print group is not touched

    // The second set is not there: 12 shows message 5176 once and applies
    // both groups of the one set.
    ProfileSettings b;
    b.SetDefaults(12);
    EXPECT_EQ(host.messages, std::vector<uint32_t> { 5176 });
    ProfileSettings a;
    a.SetDefaults(3);
    EXPECT_EQ(a, b);
    EXPECT_EQ(b.printSymbolLength, 8);
    EXPECT_FLOAT_EQ(b.graphicPrintZoom, 100.0f);
    EXPECT_EQ(b.graphicBorder, 0);
}

TEST(ProfileSettings, CopyAndCompareThePackerList)
{
    SettingsTestHost host;
    ProfileSettings saved;
    saved.packers.resize(2);
    ProfileSettings live;
    ProfileSettings::CopySettings(saved, live); // an empty list is not taken over
    EXPECT_EQ(saved.packers.size(), 2u);
    EXPECT_EQ(ProfileSettings::SettingsDiffer(saved, live), 1);
    live.packers = saved.packers;
    EXPECT_EQ(ProfileSettings::SettingsDiffer(saved, live), 0);
    live.packers[1].filter = "*.ZIP"; // texts compare case-sensitively
    EXPECT_EQ(ProfileSettings::SettingsDiffer(saved, live), 1);
}

// A read-only settings file is made writable when the settings changed;
// when they did not, it is left as it is.
TEST(ProfileSettings, ReadOnlySettingsFile)
{
    SettingsTestHost host;
    std::filesystem::copy_file(kData / "all-keys.ini", host.file());
    ::chmod(host.file().c_str(), 0444);
    startProgram();
    host.recentFiles()->programs[0] = "X.S5D";
    theSettings.SaveSettings();
    EXPECT_EQ(readFile(host.file()), readFile(kData / "all-keys.ini"));

    theSettings.tcpip = 1;
    theSettings.SaveSettings();
    EXPECT_EQ(loadIni(host.file()).getInt("Schnittstelle", "TCPIP"), 1);
    EXPECT_EQ(loadIni(host.file()).getString("Recent File List", "File1"), "X.S5D");
    struct stat st {};
    ASSERT_EQ(::stat(host.file().c_str(), &st), 0);
    EXPECT_TRUE(st.st_mode & S_IWUSR);
}

// The parts bits of the hand-over: colours, fonts, view mode and zoom; the
// one-font form leaves the title font alone.
TEST(ProfileSettings, AppearanceHandOver)
{
    struct Layout : tarlon::shell::GfxLayoutAppearance
    {
        std::array<tarlon::shell::ColorRef, 56> c {};
        LogFont cell, title;
        uint8_t mode = 0;
        float z = 0;
        std::array<tarlon::shell::ColorRef, 56> colors() const override { return c; }
        void setColors(const std::array<tarlon::shell::ColorRef, 56>& v) override { c = v; }
        LogFont cellFont() const override { return cell; }
        void setCellFont(const LogFont& f) override { cell = f; }
        LogFont titleFont() const override { return title; }
        void setTitleFont(const LogFont& f) override { title = f; }
        uint8_t viewMode() const override { return mode; }
        void setViewMode(uint8_t m) override { mode = m; }
        float zoom() const override { return z; }
        void setZoom(float v) override { z = v; }
    };
    ProfileSettings s;
    s.grxColors[5] = 0x123456;
    s.grxFont.height = 11;
    s.grxNwFont.height = 22;
    s.grxView = 0x103;
    s.grxZoom = 150.0f;
    Layout layout;
    s.ApplyToGfxLayout(ProfileSettings::kColors | ProfileSettings::kViewAndZoom, layout);
    EXPECT_EQ(layout.c[5], 0x123456u);
    EXPECT_EQ(layout.mode, 3); // the low byte
    EXPECT_EQ(layout.cell.height, 0);
    s.ApplyToGfxLayoutOneFont(ProfileSettings::kFont, layout);
    EXPECT_EQ(layout.cell.height, 11);
    EXPECT_EQ(layout.title.height, 0);

    layout.title.height = 33;
    layout.z = 75.0f;
    s.TakeFromGfxLayout(ProfileSettings::kFont | ProfileSettings::kViewAndZoom, layout);
    EXPECT_EQ(s.grxNwFont.height, 33);
    EXPECT_EQ(s.grxView, 3);
    EXPECT_FLOAT_EQ(s.grxZoom, 75.0f);

    struct View : tarlon::shell::TextViewAppearance
    {
        std::array<tarlon::shell::ColorRef, 11> c {};
        LogFont f;
        tarlon::shell::ColorRef color(int n) const override { return c[size_t(n)]; }
        void setColor(int n, tarlon::shell::ColorRef v) override { c[size_t(n)] = v; }
        LogFont font() const override { return f; }
        void setFont(const LogFont& v) override { f = v; }
    };
    View view;
    s.txtColors[9] = 0xABCDEF; // colour 10
    s.ApplyTextViewAppearance(ProfileSettings::kColors, view);
    EXPECT_EQ(view.c[10], 0xABCDEFu);
    view.f.setFace("Courier");
    s.TakeTextViewAppearance(ProfileSettings::kFont, view);
    EXPECT_EQ(s.txtFont.face(), "Courier");
}

// The work folder, where the list files of the PLC's program and of an
// unnamed one go: the set folder while it is in use, else the folder of the
// newest program file on the recent list (the PLC's entries have none),
// else the settings folder; never the folder the program was started in.
TEST(ProfileSettings, WorkFolderAndTheFilesNamedWithoutAFolder)
{
    struct Case
    {
        int useWorkFolder;
        const char* workFolder;
        std::vector<std::string> recent;
        const char* folder; // "" the settings folder
    };
    const Case cases[] = {
        { 0, "/work/set", { "SIMUL", "/data/plant/ANLAGEST.S5D", "/data/other/XST.S5D" }, "/data/plant" },
        { 1, "/work/set", { "/data/plant/ANLAGEST.S5D" }, "/work/set" },
        { 1, "", { "/data/plant/ANLAGEST.S5D" }, "/data/plant" },
        { 0, "/work/set", { "AG", "SIMUL" }, "" },
        { 0, "/work/set", {}, "" },
    };
    for (const Case& c : cases) {
        SettingsTestHost host;
        theSettings.useWorkFolder = c.useWorkFolder;
        theSettings.workFolder = c.workFolder;
        for (size_t i = 0; i < c.recent.size(); ++i)
            host.recentFiles()->programs[i] = c.recent[i];
        const std::filesystem::path folder = *c.folder ? std::filesystem::path(c.folder) : host.file().parent_path();
        EXPECT_EQ(tarlon::shell::WorkDirectory(), folder) << c.folder;
        EXPECT_EQ(tarlon::shell::InWorkDirectory("SIMUL.QVL"), (folder / "SIMUL.QVL").string());
        EXPECT_EQ(tarlon::shell::InWorkDirectory("/data/plant/ANLAGEST.QVL"), "/data/plant/ANLAGEST.QVL");
    }
}
