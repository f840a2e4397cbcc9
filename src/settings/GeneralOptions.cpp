// Section "Einstellungen" (the general options, the symbol options, the
// block-directory order and the language options) and the two keys of
// section "Diagnose".

#include "platform/Profile.h"
#include "settings/ProfileSettings.h"
#include "settings/SettingsHost.h"
#include "settings/SettingsKeyTable.h"

namespace tarlon::shell {

using namespace settings;
using platform::IniFile;
using P = ProfileSettings;

namespace {

// ReadOptions and WriteOptions use this section by name, whatever section the caller passes for
// the other options.
constexpr const char* kDiagnoseSection = "Diagnose";

// The general options in the order they are read and written, up to the
// rewiring pairs.
const Key kOptionKeys[] = {
    { "Fkt.Tasten.Anzeige", Kind::Int, &P::functionKeyBar, 0 },
    { "Werkzeugleiste.Anzeige", Kind::Int, &P::toolBar, 1 },
    { "Palette.Anzeige", Kind::Int, &P::paletteBar, 1 },
    { "Statuszeile.Anzeige", Kind::Int, &P::statusBar, 1 },
    { "Referenzdatei", Kind::Text, &P::referenceFile },
    { "Referenzsymbolik", Kind::Text, &P::referenceSymbols },
    { "Referenzschriftfuss", Kind::Text, &P::referenceFooter },
    { "Referenzdrucker", Kind::Text, &P::referencePrinter },
    { "Abfrage bei Referenzdatei", Kind::Int, &P::askReferenceFile, 1 },
    { "Referenzdatei verwenden", Kind::Int, &P::useReferenceFile, 1 },
    { "Verwendung von Umlauten", Kind::Int, &P::allowUmlauts, 0 },
    { "DOS-Kompatible Umlaute", Kind::Int, &P::dosUmlauts, 0 },
    { "AG-Einzelzugriff", Kind::Int, &P::singleAccess, 0 },
    { "AG-EinzelzugriffS7", Kind::Int, &P::singleAccessS7, 0 },
    { "AG-StartStop Rueckfrage", Kind::Int, &P::confirmStartStop, 0 },
    { "dynamischer AG-Zugriff", Kind::Int, &P::dynamicAccess, 0 },
    { "dynamischer AG-ZugriffS7", Kind::Int, &P::dynamicAccessS7, 0 },
    { "SteuernVar mit Abfrage", Kind::Int, &P::confirmForcing, 1 },
    { "Vergleich mit Kommentaren", Kind::Int, &P::compareComments, 0 },
    { "Vergleich bindr", Kind::Int, &P::compareBinary, 1 },
    { "Zeichenanpassung", Kind::Int, &P::charAdaptation, 1 },
    { "Parameter2Raster", Kind::Int, &P::parameters2Grid, 1 },
    { "Toolbar Unifarben", Kind::Int, &P::toolbarPlainColors, 0 },
    { "Toolbar Groesse", Kind::UInt8, &P::toolbarSize, 28 },
    { "Ausdruck farbig", Kind::Int, &P::colorPrint, 0 },
    { "DrahtartFM", Kind::Int, &P::wireFM, 1 },
    { "DrahtartFD", Kind::Int, &P::wireFD, 1 },
    { "DrahtartKM", Kind::Int, &P::wireKM, 1 },
    { "DrahtartKD", Kind::Int, &P::wireKD, 1 },
    { "FlaecheFM", Kind::Int, &P::fillFM, 1 },
    { "FlaecheFD", Kind::Int, &P::fillFD, 1 },
    { "FlaecheKM", Kind::Int, &P::fillKM, 1 },
    { "FlaecheKD", Kind::Int, &P::fillKD, 1 },
    { "RahmenFM", Kind::Int, &P::frameFM, 1 },
    { "RahmenFD", Kind::Int, &P::frameFD, 1 },
    { "RahmenKM", Kind::Int, &P::frameKM, 1 },
    { "RahmenKD", Kind::Int, &P::frameKD, 1 },
    { "BildFM", Kind::Int, &P::pictureFM, 1 },
    { "BildFD", Kind::Int, &P::pictureFD, 1 },
    { "BildKM", Kind::Int, &P::pictureKM, 1 },
    { "BildKD", Kind::Int, &P::pictureKD, 1 },
    // A 16-bit field that keeps only the low 8 bits of the stored number.
    { "rechte Maustaste", Kind::UInt8, &P::rightMouseButton, 1 },
    { "Querverweis Anzeige", Kind::Int, &P::crossRefDisplay, 1 },
    { "Querverweis im Kurzformat", Kind::Int, &P::crossRefShort, 1 },
    { "QVL Abbrechbar", Kind::Int, &P::crossRefCancellable, 0 },
    { "QVL mit Symbolikkommentar", Kind::Int, &P::crossRefWithSymbolComments, 0 },
    { "QVL von AG", Kind::Int, &P::crossRefFromPlc, 1 },
    { "kleine Werkzeugleiste", Kind::Int, &P::smallToolbar, 0 },
    { "Bausteine im Buchhalter", Kind::ULongText, &P::blockDirOptions, 0, "7807" },
    { "Umbenennen mit Kommentar", Kind::Int, &P::renameWithComment, 0 },
    { "Uebertragen mit Kommentar", Kind::Int, &P::transferWithComment, 0 },
    { "Uebertragen mit Vorkopf", Kind::Int, &P::transferWithPreHeader, 0 },
    { "Loeschen mit Kommentar", Kind::Int, &P::deleteWithComment, 0 },
    { "Loeschen mit Vorkopf", Kind::Int, &P::deleteWithPreHeader, 0 },
    { "Loeschen mit Kommentarbaustein", Kind::Int, &P::deleteWithCommentBlock, 0 },
    { "3D-Effekte", Kind::Int, &P::effects3d, 1 },
    { "Sprechblasenhilfe", Kind::Int, &P::toolTips, 1 },
    { "Netzwerklaenge pruefen", Kind::Int, &P::checkNetworkLength, 1 },
    { "konforme Dateinamen", Kind::Int, &P::conformingFileNames, 1 },
    { "Bausteinlaenge pruefen", Kind::Int, &P::checkBlockLength, 1 },
    { "SPMDelete", Kind::Int, &P::spmDelete, 1 },
    { "EnterNewLine", Kind::Int, &P::enterNewLine, 0 },
    { "RMB abs.Operand", Kind::Int, &P::rmbAbsOperand, 0 },
    { "RMB symb.Operand", Kind::Int, &P::rmbSymbolOperand, 1 },
    { "RMB Kommentar", Kind::Int, &P::rmbComment, 1 },
    { "GFXCursor", Kind::Int, &P::gfxCursor, 1 },
    { "NOPVKE", Kind::Int, &P::nopVke, 1 },
    { "NOPTZ", Kind::Int, &P::nopTz, 1 },
    { "Klammer", Kind::Int, &P::brackets, 1 },
    { "GFX Keine Meldung", Kind::Int, &P::gfxNoMessage, 1 },
    { "Fehlerpieps", Kind::Int, &P::errorBeep, 1 },
    { "Fehlerblink", Kind::Int, &P::errorBlink, 0 },
    { "auf Textdrucker pr\xFC" "fen", Kind::Int, &P::checkTextPrinter, 1 },
    { "Arbeitsverzeichnis verwenden", Kind::Int, &P::useWorkFolder, 0 },
    { "Arbeitsverzeichnis", Kind::Text, &P::workFolder, 0, "C:\\" },
    { "LaufschriftAus", Kind::Int, &P::scrollTextOff, 0 },
    { "Seitennummer drucken", Kind::Int, &P::printPageNumber, 1 },
    { "Datum drucken", Kind::Int, &P::printDate, 1 },
    { "Uhrzeit drucken", Kind::Int, &P::printTime, 1 },
    { "Dateiname drucken", Kind::Int, &P::printFileName, 1 },
    { "Passwort ben\xFCtzen", Kind::Int, &P::usePassword, 0 },
    { "Password", Kind::Text, &P::password },
    { "COM pruefen", Kind::Int, &P::checkCom, 1 },
    { "Bausteinliste mit Netzwerk", Kind::Int, &P::blockListWithNetworks, 0 },
    { "Ausdruck 2seitig", Kind::Int, &P::printTwoSided, 0 },
    { "zugehoerige SEQ laden", Kind::Int, &P::loadMatchingSeq, 0 },
    { "fehlende Bausteine in Zieldatei pruefen", Kind::Int, &P::checkMissingBlocks, 1 },
    { "Bausteinkopf vergleichen", Kind::Int, &P::compareBlockHeaders, 1 },
    { "DB-Vorgabe aktiv", Kind::Int, &P::dbPresetActive, 0 },
    // Default -1, held in 16 bits as 0xFFFF and written back as 65535.
    { "DB-Vorgabe", Kind::UInt16, &P::dbPreset, -1 },
    { "Programmende mit Nachfrage", Kind::Int, &P::confirmExit, 1 },
    { "Fenstertitel Alt", Kind::Int, &P::oldWindowTitles, 0 },
    // The hardware configuration program writes its own path.
    { "Tessik-Pfad", Kind::Text, &P::tessikPath, 0, "Tessik.EXE", 2, ReadOnly },
    { "Galdric-Pfad", Kind::Text, &P::galdricPath, 0, "Galdric.EXE", 2, ReadOnly },
};

// Behind the rewiring pairs.
const Key kOptionKeysAfterRewiring[] = {
    { "SaveAsS7V3", Kind::Int, &P::saveAsS7V3, 0 },
    { "CompileAndSave", Kind::Int, &P::compileAndSave, 0 },
    { "AlwaysOverwrite", Kind::Int, &P::alwaysOverwrite, 0 },
    { "NeverRename", Kind::Int, &P::neverRename, 0 },
    { "FileSaveInterface", Kind::Int, &P::fileSaveInterface, 1 },
    { "ShowInterface", Kind::Int, &P::showInterface, 1 },
};

// Kept apart from the option tables because these keys go to their own section.
const Key kDiagnoseKeys[] = {
    { "SearchOperand", Kind::Text, &P::searchOperand },
    { "ShowMaximized", Kind::Int, &P::showMaximized, 1 },
};

// The language options of the record: "Sprache" first, then, behind the
// two application values, the other four.
const Key kLanguageKey[] = {
    { "Sprache", Kind::Int, &P::language, -1 },
};
// WriteOptions writes these keys, but ReadOptions does not read them; LoadLanguageOptions does. It
// has to run before the options are written, or the file receives values that never came from it.
const Key kLanguageOptionKeys[] = {
    { "Eingabemodus", Kind::Int, &P::inputMode, 1 },
    { "PruefOB", Kind::Int, &P::checkOb, 1 },
    { "Library", Kind::Int, &P::library, 1 },
    { "Aktualwert zeigen", Kind::Int, &P::showActualValues, 0 },
};

// The symbol options of the record ("Symbolik" is the application's).
const Key kSymbolKeys[] = {
    { "Symbolikkommentar", Kind::Int, &P::symbolComment, 0 },
    { "Symbolik&abs.Operand", Kind::Int, &P::symbolAbsOperand, 0 },
    { "Symbolikeditor OPDCheck", Kind::Int, &P::symbolEditorOperandCheck, 1 },
    { "Symbolikeditor SaveCheck", Kind::Int, &P::symbolEditorSaveCheck, 0 },
};

// The values of the next three keys live in the application, not in the record: they are fetched
// from the host when writing and handed to it when reading.
constexpr const char* kModeWordKey = "Befehlssatz";
constexpr const char* kAddressOutputKey = "Adressausgabe";
constexpr const char* kSymbolicKey = "Symbolik";
// Only written here, from the path of the running program; none of the readers below takes it
// back.
constexpr const char* kMorvikPathKey = "Morvik-Pfad";
// The limit, in bytes, to which WriteOptions cuts the program's path.
constexpr size_t kMaxModulePath = 260;

void readRewiring(const IniFile& ini, std::string_view section, ProfileSettings& s)
{
    // The keys count from 1 to 12, the arrays from 0 to 11, so number 1 belongs to rewireOld[0]. A
    // missing key gives an empty entry, which keeps a pair of an earlier read from lingering.
    for (int n = 1; n <= 12; ++n)
        s.rewireOld[size_t(n - 1)] = readText(ini, section, numberedKey("UMVAlt", n), "");
    for (int n = 1; n <= 12; ++n)
        s.rewireNew[size_t(n - 1)] = readText(ini, section, numberedKey("UMVNeu", n), "");
}

void writeRewiring(IniFile& ini, std::string_view section, const ProfileSettings& s)
{
    // All twelve pairs, also the empty ones.
    for (int n = 1; n <= 12; ++n)
        writeText(ini, section, numberedKey("UMVAlt", n), s.rewireOld[size_t(n - 1)]);
    // A pair is tied together by its number alone: rewireNew[k] replaces rewireOld[k], so both
    // arrays must be changed at the same index.
    for (int n = 1; n <= 12; ++n)
        writeText(ini, section, numberedKey("UMVNeu", n), s.rewireNew[size_t(n - 1)]);
}

} // namespace

// Fills the record from the three groups of the section and from "Diagnose". The language, the
// mode word and the address output are written by WriteOptions but not read here; they come from
// LoadLanguageOptions.
void ProfileSettings::ReadOptions(const IniFile& ini, std::string_view section)
{
    readKeys(ini, section, kOptionKeys, *this);
    readRewiring(ini, section, *this);
    readKeys(ini, section, kOptionKeysAfterRewiring, *this);
    readKeys(ini, kDiagnoseSection, kDiagnoseKeys, *this);
}

void ProfileSettings::WriteOptions(IniFile& ini, std::string_view section) const
{
    // The three calls follow the order of ReadOptions, with the rewiring pairs between the two
    // tables.
    writeKeys(ini, section, kOptionKeys, *this);
    writeRewiring(ini, section, *this);
    writeKeys(ini, section, kOptionKeysAfterRewiring, *this);

    SettingsHost* host = settingsHost();
    writeKeys(ini, section, kLanguageKey, *this);
    // Without a host there is no mode word and no address output to ask for, and both keys are
    // written as 0.
    writeUnsigned(ini, section, kModeWordKey, host ? host->modeWord() : 0);
    writeInt(ini, section, kAddressOutputKey, host ? host->addressOutput() : 0);
    writeKeys(ini, section, kLanguageOptionKeys, *this);
    // Without a host the path key is left as the file has it, unlike the two keys above.
    if (host) {
        std::string path = host->executablePath();
        // A path of 300 bytes is stored as its first 260; a shorter one goes out whole.
        if (path.size() > kMaxModulePath)
            path.resize(kMaxModulePath);
        writeText(ini, section, kMorvikPathKey, path);
    }
    writeKeys(ini, kDiagnoseSection, kDiagnoseKeys, *this);
}

void ProfileSettings::ReadSymbolOptions(const IniFile& ini, std::string_view section)
{
    // The symbolic display belongs to the application, so the stored number goes straight to the
    // host. Without a host it is not read at all, while the record's own symbol options still are.
    if (SettingsHost* host = settingsHost())
        host->setSymbolicDisplay(int32_t(readInt(ini, section, kSymbolicKey, 0)));
    readKeys(ini, section, kSymbolKeys, *this);
}

void ProfileSettings::WriteSymbolOptions(IniFile& ini, std::string_view section) const
{
    SettingsHost* host = settingsHost();
    // Asks the host for the current state, so a change made since the last read is what gets
    // stored; 0 stands in when there is no host.
    writeInt(ini, section, kSymbolicKey, host ? host->symbolicDisplay() : 0);
    writeKeys(ini, section, kSymbolKeys, *this);
}

void ProfileSettings::ReadBlockDirOrder(const IniFile& ini, std::string_view section)
{
    // These keys count from 0, unlike the rewiring pairs. The default of entry n is the single bit
    // n: entry 0 gets 1, entry 3 gets 8 and entry 15 gets 32768, which still fits the unsigned
    // 16-bit field. Without stored keys the sixteen entries are thus all different.
    for (int n = 0; n < 16; ++n)
        blockDirOrder[size_t(n)] = uint16_t(readInt(ini, section, numberedKey("BUCH", n), 1 << n));
    blockDirSortFlags = uint16_t(readInt(ini, section, "BUCHSortFlags", 0));
}

void ProfileSettings::WriteBlockDirOrder(IniFile& ini, std::string_view section) const
{
    // All sixteen entries are written, also those that still have their default, so a later read
    // no longer depends on the defaults.
    for (int n = 0; n < 16; ++n)
        writeUnsigned(ini, section, numberedKey("BUCH", n), blockDirOrder[size_t(n)]);
    writeUnsigned(ini, section, "BUCHSortFlags", blockDirSortFlags);
}

int ProfileSettings::IsFunctionKeyBarShown() const
{
    const SettingsHost* host = settingsHost();
    // In S7 mode the bar counts as hidden, but the stored option is not touched and applies again
    // once the mode is left. Without a host the mode counts as not S7.
    return functionKeyBar != 0 && !(host && host->isS7Mode()) ? 1 : 0;
}

void ProfileSettings::SetFunctionKeyBarShown(int shown)
{
    const SettingsHost* host = settingsHost();
    // In S7 mode 0 is stored whatever the argument says. A bar that was switched on before is then
    // off after the mode is left too, until it is set again. Any nonzero argument is stored as 1.
    functionKeyBar = shown != 0 && !(host && host->isS7Mode()) ? 1 : 0;
}

// Works out the new mode word from the old one and the chosen mnemonics. Every branch drops the
// high byte; they differ in which low bits they replace. It has no side effects, so the caller
// must hand the result to the host.
uint16_t modeWordForMnemonicChoice(uint16_t modeWord, int choice)
{
    // No choice was made: the low byte stays as it is, so 0x0105 becomes 0x05.
    if (choice < 0)
        return uint16_t(modeWord & 0xFF);
    // Bits 0 to 2 are cleared and bit 2 is set, while bits 3 to 7 stay: 0x1B becomes 0x18 and then
    // 0x1C.
    if (choice == 3) // "S7": the S7 instruction set of German mnemonics
        return uint16_t((modeWord & 0xF8) | 4);
    // Bits 0-1 never take 3: index 3 names no library.
    const int mnemonics = (choice & 3) == 3 ? 0 : choice & 3;
    // Only bits 0 and 1 are replaced, so bit 2 keeps its state: 0x04 with choice 1 gives 0x05.
    // Choice 6 counts as 2, choice 7 as 0.
    return uint16_t((modeWord & 0xFC) | mnemonics);
}

// Loads the language options and, when no language is stored, has the user choose one. The result
// is 1 once a language is known and 0 when there is none, which leaves language at -1. A choice is
// kept in the record and the host only; WriteOptions puts it into the file.
int ProfileSettings::LoadLanguageOptions()
{
    SettingsHost* host = settingsHost();
    IniFile ini;
    // The result of the load is not looked at: keys that are not found take their defaults, and
    // the default language of -1 leads to the question below.
    if (host)
        ini.load(host->settingsFile());
    constexpr std::string_view section = "Einstellungen";
    readKeys(ini, section, kLanguageKey, *this);
    if (host) {
        // The host has the stored mode word before isS7Mode() is asked further down; keep this
        // order. The number is cut to 16 bits.
        host->setModeWord(uint16_t(readInt(ini, section, kModeWordKey, 0)));
        host->setAddressOutput(int32_t(readInt(ini, section, kAddressOutputKey, 0)));
    }
    readKeys(ini, section, kLanguageOptionKeys, *this);
    // In S7 mode the stored "Library" value is overruled, and the next WriteOptions stores this 1.
    if (host && host->isS7Mode())
        library = 1;

    if (language == -1) {
        // Both start at -1, so an answer that the host leaves unset is seen as no choice: the
        // language is then refused, and the mnemonics keep the low byte of the mode word.
        int uiLanguage = -1;
        int mnemonicLanguage = -1;
        // Without a host nobody can be asked; a false result likewise ends here, with neither the
        // language nor the mode word changed.
        if (!host || !host->chooseLanguage(uiLanguage, mnemonicLanguage))
            return 0;
        // Only 0, 1 and 2 are accepted. The check comes before either value is stored, so a
        // refused answer changes nothing.
        if (uiLanguage < 0 || uiLanguage > 2)
            return 0;
        language = uiLanguage;
        // Builds on the mode word that the host holds at this moment, so the bits the choice does
        // not concern are carried over.
        host->setModeWord(modeWordForMnemonicChoice(host->modeWord(), mnemonicLanguage));
    }
    return language == -1 ? 0 : 1;
}

} // namespace tarlon::shell
