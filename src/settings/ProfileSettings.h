#pragma once

// The record of every user setting of the main program, with the reading
// and writing of all its sections of the settings file:
//
//   fonts            "TXTFont", "GRXFont", "GRXNWFont", "PRTFont"
//   colours          "TXTColor", "GRXColor"; graphic view "GRX"
//   window           "WindowPos" of "Settings" (the main frame reads and
//                    writes it itself)
//   general options  "Einstellungen" and two keys of "Diagnose"
//   interface        "Schnittstelle", also in a program's own interface file
//   lists and print  "Druckformate", "Datenlogger", "Querverweisliste",
//                    "Speicherausgabe", "Packer", "Recent File List"
//
// theSettings is the live record that the whole program reads and changes;
// theSavedSettings is the state last loaded or saved. LoadSettings fills the
// live record and takes the saved copy before the version migration runs;
// SaveSettings writes the recent-file lists always and everything else only
// when the live record differs from the saved copy.
//
// Each field is named in the comment by the key that stores it; the key
// tables in the section sources list the defaults. Texts are Windows-1252.

#include "settings/SettingsTypes.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tarlon::platform {
class IniFile;
}

namespace tarlon::shell {

class SettingsHost;

// What a text view hands over to the settings and takes from them: its ten
// colours (1 select, 2 back, 3 extra, 4-10 field colours 1-7) and its font.
class TextViewAppearance
{
public:
    virtual ~TextViewAppearance() = default;
    virtual ColorRef color(int n) const = 0;
    // Setting colour 1, 2 or 3 also makes the view create its brush anew.
    virtual void setColor(int n, ColorRef color) = 0;
    virtual LogFont font() const = 0;
    virtual void setFont(const LogFont& font) = 0;
};

// The same for the graphic editor's layout: its 56 colours, its two fonts
// (cell font and title font), its view mode byte and its zoom.
class GfxLayoutAppearance
{
public:
    virtual ~GfxLayoutAppearance() = default;
    virtual std::array<ColorRef, 56> colors() const = 0;
    virtual void setColors(const std::array<ColorRef, 56>& colors) = 0;
    virtual LogFont cellFont() const = 0;
    virtual void setCellFont(const LogFont& font) = 0;
    virtual LogFont titleFont() const = 0;
    virtual void setTitleFont(const LogFont& font) = 0;
    virtual uint8_t viewMode() const = 0;
    virtual void setViewMode(uint8_t mode) = 0;
    virtual float zoom() const = 0;
    virtual void setZoom(float zoom) = 0;
};

class ProfileSettings
{
public:
    ProfileSettings() = default;

    // Groups of SetDefaults.
    static constexpr int kGeneralGroup = 1;
    static constexpr int kPrintGroup = 2;
    static constexpr int kGeneralGroupB = 4; // not available: the first set is used
    static constexpr int kPrintGroupB = 8; // not available: the first set is used
    // Parts of the appearance hand-over.
    static constexpr int kColors = 1;
    static constexpr int kFont = 2;
    static constexpr int kViewAndZoom = 4;

    // The version the settings file is brought to.
    static constexpr std::string_view kCurrentVersion = "6.00";

    // ---- life cycle (the live record) ----

    // Reads the language options early in the start and, when no language
    // was chosen yet, lets the user choose; 1 = a language is set, 0 =
    // none was chosen (the start ends).
    int LoadLanguageOptions();
    // Reads every section, takes the saved copy and runs the migration.
    void LoadSettings();
    // Writes the recent-file lists, and every section when the record
    // differs from theSavedSettings.
    void SaveSettings();
    // First-start defaults and the version steps.
    void MigrateVersion();
    // The keys of a settings file prepared before the first start, read
    // over the record (the default set just chosen).
    void takePreparedKeys(const platform::IniFile& prepared);

    static void CopySettings(ProfileSettings& destination, const ProfileSettings& source);
    static int SettingsDiffer(const ProfileSettings& a, const ProfileSettings& b);
    void SetDefaults(int groups);

    static uint16_t ParseVersion(std::string_view text);
    bool IsVersionBefore(std::string_view text) const;
    // Writes the stored version as text ("6.00", "2.5h") into a buffer of at
    // least 6 characters.
    void FormatVersion(char* buffer) const;
    std::string versionText() const;

    // 1 when the function-key bar is to be shown: it never is in S7 mode.
    int IsFunctionKeyBarShown() const;
    void SetFunctionKeyBarShown(int shown);

    // ---- sections ----
    void ReadFont(const platform::IniFile& ini, std::string_view section, LogFont& font) const;
    void WriteFont(platform::IniFile& ini, std::string_view section, const LogFont& font) const;
    // A colour is stored as three keys "name,component". The text colours'
    // words come from the language pack, so they change with the
    // user-interface language (the graphic colours' keys do not, see
    // gfxColorKeys). ReadColor takes the keys of the current language (first in
    // the list), then those of the other languages, then the default;
    // WriteColor writes the current language's keys and brings the other
    // languages' keys that the file already has up to date.
    struct ColorKeys
    {
        std::string name;
        std::array<std::string, 3> components; // red, green, blue
    };
    static ColorRef ReadColor(const platform::IniFile& ini, std::string_view section,
        const std::vector<ColorKeys>& keys, uint8_t red, uint8_t green, uint8_t blue);
    static void WriteColor(platform::IniFile& ini, std::string_view section, const std::vector<ColorKeys>& keys,
        ColorRef color);
    // The keys of a colour whose name is string nameId (formatted with index
    // when it holds a number format), current language first.
    static std::vector<ColorKeys> colorKeys(uint32_t nameId, int index = -1);
    // The graphic colours' keys do not change with the language: the same
    // words in every language, and for reading behind them the keys that
    // the language's words gave before (withLanguages).
    static std::vector<ColorKeys> gfxColorKeys(int index, bool withLanguages);
    void ReadTextColors(const platform::IniFile& ini, std::string_view section);
    void WriteTextColors(platform::IniFile& ini, std::string_view section) const;
    void ReadGfxColors(const platform::IniFile& ini, std::string_view section);
    void WriteGfxColors(platform::IniFile& ini, std::string_view section) const;
    void ReadGfxView(const platform::IniFile& ini, std::string_view section);
    void WriteGfxView(platform::IniFile& ini, std::string_view section) const;

    void ReadOptions(const platform::IniFile& ini, std::string_view section);
    void WriteOptions(platform::IniFile& ini, std::string_view section) const;
    void ReadSymbolOptions(const platform::IniFile& ini, std::string_view section);
    void WriteSymbolOptions(platform::IniFile& ini, std::string_view section) const;
    void ReadBlockDirOrder(const platform::IniFile& ini, std::string_view section);
    void WriteBlockDirOrder(platform::IniFile& ini, std::string_view section) const;

    void ReadInterface(const platform::IniFile& ini, std::string_view section);
    void WriteInterface(platform::IniFile& ini, std::string_view section) const;
    // A program's own interface file (section "Schnittstelle"); false when
    // it cannot be read or written.
    bool ReadInterfaceFile(const std::filesystem::path& file);
    bool WriteInterfaceFile(const std::filesystem::path& file) const;
    // The interface file names all a connection needs: the interface type
    // and, unless it is the emulated PLC, the port of the mode and, with
    // TCP/IP on, the adapter's address. False for a file that cannot be
    // read.
    static bool InterfaceFileComplete(const std::filesystem::path& file, bool s7);

    void ReadPrintOptions(const platform::IniFile& ini, std::string_view section);
    void WritePrintOptions(platform::IniFile& ini, std::string_view section) const;
    void ReadDataLogger(const platform::IniFile& ini, std::string_view section);
    void WriteDataLogger(platform::IniFile& ini, std::string_view section) const;
    void ReadCrossRefSort(const platform::IniFile& ini, std::string_view section);
    void WriteCrossRefSort(platform::IniFile& ini, std::string_view section) const;
    void ReadMemoryDisplay(const platform::IniFile& ini, std::string_view section);
    void WriteMemoryDisplay(platform::IniFile& ini, std::string_view section) const;
    void ReadPackers(const platform::IniFile& ini);
    void WritePackers(platform::IniFile& ini) const;
    static void ReadRecentFiles(const platform::IniFile& ini, std::string_view section, RecentFileLists& lists);
    static void WriteRecentFiles(platform::IniFile& ini, std::string_view section, const RecentFileLists& lists);

    // All sections in the order of a load, and of a save (without the
    // recent-file lists and "Version").
    void ReadAllSections(const platform::IniFile& ini);
    void WriteAllSections(platform::IniFile& ini) const;

    // The main window's placement, straight from and to the settings file.
    static int ReadWindowPlacement(const platform::IniFile& ini, WindowPlacement& placement);
    static void WriteWindowPlacement(platform::IniFile& ini, const WindowPlacement& placement);
    int ReadWindowPlacement(WindowPlacement& placement) const;
    void WriteWindowPlacement(const WindowPlacement& placement) const;

    // The appearance hand-over with the text views and the graphic layout.
    void TakeTextViewAppearance(int parts, const TextViewAppearance& view);
    void ApplyTextViewAppearance(int parts, TextViewAppearance& view) const;
    void ApplyToGfxLayout(int parts, GfxLayoutAppearance& layout) const;
    void TakeFromGfxLayout(int parts, const GfxLayoutAppearance& layout);
    void ApplyToGfxLayoutOneFont(int parts, GfxLayoutAppearance& layout) const;
    void TakeFromGfxLayoutOneFont(int parts, const GfxLayoutAppearance& layout);

    bool operator==(const ProfileSettings&) const = default;

    // ---- 1. fonts, colours, graphic view ----
    LogFont txtFont; // "TXTFont"
    LogFont prtFont; // "PRTFont"
    std::array<ColorRef, 10> txtColors {}; // "TXTColor"
    std::array<ColorRef, 56> grxColors {}; // "GRXColor"
    LogFont grxFont; // "GRXFont"
    LogFont grxNwFont; // "GRXNWFont"
    int32_t grxView = 0; // "Ansicht" of "GRX"
    float grxZoom = 0; // "Zoomfaktor" of "GRX", percent
    std::array<int32_t, 4> viewSpare {}; // not stored

    // ---- bars ----
    int32_t functionKeyBar = 0; // "Fkt.Tasten.Anzeige"
    int32_t toolBar = 0; // "Werkzeugleiste.Anzeige"
    int32_t paletteBar = 0; // "Palette.Anzeige"
    int32_t statusBar = 0; // "Statuszeile.Anzeige"

    // ---- S5 interface ----
    uint16_t port = 0; // "AG-Schnittstelle"
    uint16_t baud = 0; // "Baud"
    std::string parity; // "Paritaet"
    uint16_t bitsPerByte = 0; // "Bits/Byte"
    std::string stopBits; // "StoppBits"
    std::string protocol; // "Protokoll"
    int32_t timeout = 0; // "Timeout", ms
    int32_t blockPause = 0; // "Blockpause"
    int32_t slaveNumber = 0; // "AG-Slave-Nummer"
    int32_t l1BusAccess = 0; // "L1-Bus-Zugriff"
    int32_t busPathSelect = 0; // "PG-Bus-PFADANWAHL"
    int32_t retries = 0; // "Wiederholungen"
    int32_t s5Flags = 0; // "S5Flags"
    int32_t interfaceType = 0; // "Direkter Schnittstellenzugriff"
    static constexpr int32_t kEmulatedPlcInterface = 2; // the interface type of the emulated PLC
    int32_t singleAccess = 0; // "AG-Einzelzugriff"
    int32_t confirmStartStop = 0; // "AG-StartStop Rueckfrage"

    // ---- print ----
    int32_t printFooter = 0; // "Drucken mit Schriftfu_"
    int32_t printNetworkComments = 0; // "Netzwerkkommentar drucken"
    int32_t printSymbolList = 0; // "Symbolikliste drucken"
    int32_t userCommentBesideSymbolComment = 0; // "Anw.Komm. neben Symb.Komm."
    int32_t usePrinterFont = 0; // "Schriftart verwenden"
    int32_t graphicBorder = 0; // "Graphikrand"
    int32_t printSymbolLength = 0; // "Symboliklaenge beim Drucken"
    float marginLeft = 0; // "Rand Links", cm
    float marginRight = 0; // "Rand Rechts"
    float marginTop = 0; // "Rand Oben"
    float marginBottom = 0; // "Rand Unten"
    float graphicPrintZoom = 0; // "Zoomfaktor bei Grafikdruck", percent

    // ---- references, comparison, block transfers ----
    std::string referenceFile; // "Referenzdatei"
    int32_t askReferenceFile = 0; // "Abfrage bei Referenzdatei"
    int32_t useReferenceFile = 0; // "Referenzdatei verwenden"
    int32_t symbolComment = 0; // "Symbolikkommentar"
    int32_t symbolAbsOperand = 0; // "Symbolik&abs.Operand"
    int32_t allowUmlauts = 0; // "Verwendung von Umlauten"
    int32_t compareComments = 0; // "Vergleich mit Kommentaren"
    int32_t compareBinary = 0; // "Vergleich bindr"
    uint32_t blockDirOptions = 0; // "Bausteine im Buchhalter"
    int32_t renameWithComment = 0; // "Umbenennen mit Kommentar"
    int32_t transferWithComment = 0; // "Uebertragen mit Kommentar"
    int32_t transferWithPreHeader = 0; // "Uebertragen mit Vorkopf"
    int32_t transferSpare = 0; // not stored
    int32_t deleteWithComment = 0; // "Loeschen mit Kommentar"
    int32_t deleteWithPreHeader = 0; // "Loeschen mit Vorkopf"

    uint16_t version = 0; // "Version": bits 8-11 major, 4-7 minor, 0-3 sub digit, 12-15 letter

    // ---- editor, tool bars, graphic drawing ----
    int32_t charAdaptation = 0; // "Zeichenanpassung"
    int32_t parameters2Grid = 0; // "Parameter2Raster"
    int32_t toolbarPlainColors = 0; // "Toolbar Unifarben"
    uint8_t toolbarSize = 0; // "Toolbar Groesse"
    int32_t colorPrint = 0; // "Ausdruck farbig"
    int32_t wireFM = 0; // "DrahtartFM"
    int32_t wireFD = 0; // "DrahtartFD"
    int32_t wireKM = 0; // "DrahtartKM"
    int32_t wireKD = 0; // "DrahtartKD"
    int32_t frameFM = 0; // "RahmenFM"
    int32_t frameFD = 0; // "RahmenFD"
    int32_t frameKM = 0; // "RahmenKM"
    int32_t frameKD = 0; // "RahmenKD"
    int32_t fillFM = 0; // "FlaecheFM"
    int32_t fillFD = 0; // "FlaecheFD"
    int32_t fillKM = 0; // "FlaecheKM"
    int32_t fillKD = 0; // "FlaecheKD"
    uint16_t rightMouseButton = 0; // "rechte Maustaste"
    int32_t smallToolbar = 0; // "kleine Werkzeugleiste"
    int32_t crossRefDisplay = 0; // "Querverweis Anzeige"
    int32_t crossRefShort = 0; // "Querverweis im Kurzformat"

    // ---- data logger ----
    int32_t loggerCr = 0; // "CR"
    std::string loggerFile; // "Datei"
    int32_t loggerDate = 0; // "Datum"
    int32_t loggerPrinter = 0; // "Drucker"
    int32_t loggerFast = 0; // "Fast"
    int32_t loggerLf = 0; // "LF"
    int32_t loggerNumber = 0; // "Nummer"
    int32_t loggerChart = 0; // "Schreiber"
    int32_t loggerTime = 0; // "Zeit"
    std::string loggerColumnSeparator; // "SpaltenZeichen"
    int32_t loggerSave = 0; // "Speichern"
    int32_t loggerColumns = 0; // "Spalten"
    int32_t loggerTab = 0; // "Tab"
    int32_t loggerTitle = 0; // "Titel"
    int32_t loggerClock = 0; // "Uhrzeit"
    int32_t loggerRows = 0; // "Zeilen"
    std::string loggerLineSeparator; // "ZeilenZeichen"
    int32_t loggerLeadingZeros = 0; // "fuehrende Nullen"
    int32_t loggerShowStatusVars = 0; // "StVarZeigen"
    int32_t loggerOneLine = 0; // "OneLine"
    int32_t loggerArrangement = 0; // "DTLGAnordnung"
    std::string loggerBackground; // "DTLGHintergrund"
    std::string loggerBorderColor; // "DTLGRandFarbe"
    int32_t loggerDirection = 0; // "DTLGRichtung"

    // ---- cross-reference sort orders ----
    std::array<uint16_t, 10> crossRefSort {}; // "Sort%d"
    std::array<uint8_t, 4> crossRefSortType {}; // "SortTyp%d"
    std::array<uint8_t, 7> crossRefSortBlock {}; // "SortBst%d"
    uint8_t crossRefSortOperand = 0; // "SortOpd"
    uint8_t crossRefSortBit = 0; // "SortBit"

    // ---- language and general options ----
    int32_t language = 0; // "Sprache": 0 German, 1 English, 2 French, -1 none chosen
    int32_t languageSpare = 0; // not stored
    int32_t effects3d = 0; // "3D-Effekte"
    int32_t pageNumbersPerBlock = 0; // "Seitennummerierung bausteinweise"
    int32_t rmbAbsOperand = 0; // "RMB abs.Operand"
    int32_t rmbSymbolOperand = 0; // "RMB symb.Operand"
    int32_t rmbComment = 0; // "RMB Kommentar"
    int32_t toolTips = 0; // "Sprechblasenhilfe"
    int32_t checkNetworkLength = 0; // "Netzwerklaenge pruefen"
    int32_t pictureFM = 0; // "BildFM"
    int32_t pictureFD = 0; // "BildFD"
    int32_t pictureKM = 0; // "BildKM"
    int32_t pictureKD = 0; // "BildKD"
    int32_t gfxCursor = 0; // "GFXCursor"
    int32_t nopVke = 0; // "NOPVKE"
    int32_t errorBeep = 0; // "Fehlerpieps"
    int32_t errorBlink = 0; // "Fehlerblink"
    int32_t dosUmlauts = 0; // "DOS-Kompatible Umlaute"
    int32_t checkTextPrinter = 0; // "auf Textdrucker prüfen"
    int32_t useWorkFolder = 0; // "Arbeitsverzeichnis verwenden"
    std::string workFolder; // "Arbeitsverzeichnis"
    int32_t scrollTextOff = 0; // "LaufschriftAus"
    int32_t printPageNumber = 0; // "Seitennummer drucken"
    int32_t printDate = 0; // "Datum drucken"
    int32_t printTime = 0; // "Uhrzeit drucken"
    int32_t printFileName = 0; // "Dateiname drucken"
    int32_t nopTz = 0; // "NOPTZ"
    int32_t brackets = 0; // "Klammer"
    int32_t confirmForcing = 0; // "SteuernVar mit Abfrage"

    // ---- memory display ----
    int32_t memAddress = 0; // "Adresse"
    int32_t memLeft = 0; // "Anzeige links"
    int32_t memRight = 0; // "Anzeige rechts"
    int32_t memRepresentation = 0; // "Darstellung"
    std::string memStartAddress; // "Anfangsadresse"
    int32_t memSpare = 0; // not stored

    // ---- input, checks, password ----
    int32_t inputMode = 0; // "Eingabemodus"
    int32_t checkOb = 0; // "PruefOB"
    int32_t library = 0; // "Library"
    uint16_t sFlagAddress = 0; // "Adresse des S-Merkerbereichs"
    int32_t crossRefCancellable = 0; // "QVL Abbrechbar"
    int32_t checkBlockLength = 0; // "Bausteinlaenge pruefen"
    int32_t symbolEditorOperandCheck = 0; // "Symbolikeditor OPDCheck"
    int32_t gfxNoMessage = 0; // "GFX Keine Meldung"
    int32_t conformingFileNames = 0; // "konforme Dateinamen"
    int32_t usePassword = 0; // "Passwort benützen"
    std::string password; // "Password", scrambled

    // ---- block directory order, bus paths ----
    std::array<uint16_t, 16> blockDirOrder {}; // "BUCH%d"
    uint16_t blockDirSortFlags = 0; // "BUCHSortFlags"
    std::array<BusPathEntry, 8> busPaths {}; // "PG-Bus Art%d", "PG-Bus Adr%d%c", "PG-Bus PW%d%c"

    // ---- further options ----
    int32_t quickDirFbNames = 0; // "QuickBuch FBNamen"
    int32_t quickDirBlockInfo = 0; // "QuickBuch BstInfo"
    int32_t checkCom = 0; // "COM pruefen"
    int32_t blockListWithNetworks = 0; // "Bausteinliste mit Netzwerk"
    int32_t loadMatchingSeq = 0; // "zugehoerige SEQ laden"
    int32_t deleteWithCommentBlock = 0; // "Loeschen mit Kommentarbaustein"
    int32_t checkMissingBlocks = 0; // "fehlende Bausteine in Zieldatei pruefen"
    int32_t adapterBaud = 0; // "Baudrate"
    int32_t confirmExit = 0; // "Programmende mit Nachfrage"
    int32_t oldWindowTitles = 0; // "Fenstertitel Alt"
    int32_t dynamicAccess = 0; // "dynamischer AG-Zugriff"
    uint16_t mpiBaud = 0; // "MPI-Baudrate"
    uint16_t busPathState = 0; // "PG-Bus Zustand"
    uint16_t mpiSlot = 0; // "MPI-Slot im Rack"
    uint16_t timeoutUntilProcessed = 0; // "Timeout bis Anw.n.Bearb."
    std::string pathFile; // "Pfaddatei"
    std::string pathName; // "Pfadname"
    int32_t showActualValues = 0; // "Aktualwert zeigen"
    int32_t compareBlockHeaders = 0; // "Bausteinkopf vergleichen"
    int32_t dbPresetActive = 0; // "DB-Vorgabe aktiv"
    uint16_t dbPreset = 0; // "DB-Vorgabe", 0xFFFF = none
    std::string h1AdapterName; // "H1-Adaptername"
    std::string tessikPath; // "Tessik-Pfad"
    std::string galdricPath; // "Galdric-Pfad"
    int32_t symbolEditorSaveCheck = 0; // "Symbolikeditor SaveCheck"
    std::array<std::string, 12> rewireOld; // "UMVAlt%d", 1 to 12
    std::array<std::string, 12> rewireNew; // "UMVNeu%d", 1 to 12
    int32_t printTwoSided = 0; // "Ausdruck 2seitig"
    int32_t crossRefFromPlc = 0; // "QVL von AG"
    int32_t crossRefWithSymbolComments = 0; // "QVL mit Symbolikkommentar"

    // ---- packers ----
    std::vector<PackerEntry> packers; // section "Packer"

    // ---- reference companions ----
    std::string referenceSymbols; // "Referenzsymbolik"
    std::string referenceFooter; // "Referenzschriftfuss"
    std::string referencePrinter; // "Referenzdrucker"
    int32_t compileAndSave = 0; // "CompileAndSave"
    int32_t saveAsS7V3 = 0; // "SaveAsS7V3"

    // ---- S7 ----
    uint16_t localStation = 0; // "lokale Teilnehmeradresse"
    uint16_t portS7 = 0; // "AG-SchnittstelleS7"
    int32_t timeoutS7 = 0; // "S7Timeout"
    int32_t blockPauseS7 = 0; // "BlockpauseS7"
    int32_t retriesS7 = 0; // "WiederholungenS7"
    int32_t singleAccessS7 = 0; // "AG-EinzelzugriffS7"
    int32_t quickDirFbNamesS7 = 0; // "QuickBuch FBNamenS7"
    int32_t quickDirBlockInfoS7 = 0; // "QuickBuch BstInfoS7"
    int32_t dynamicAccessS7 = 0; // "dynamischer AG-ZugriffS7"
    uint16_t timeoutUntilProcessedS7 = 0; // "Timeout bis Anw.n.Bearb.S7"
    int32_t spmDelete = 0; // "SPMDelete"
    uint16_t loggerScrollCount = 0; // "DTLGScrollAnz"
    int32_t loggerFixItem = 0; // "DTLGFixItem", low 16 bits
    int32_t alwaysOverwrite = 0; // "AlwaysOverwrite"
    int32_t neverRename = 0; // "NeverRename"
    uint32_t ipAddress = 0; // "IPAddress", first octet in the high byte
    uint32_t s7IpAddress = 0; // "S7IPAddress"
    int32_t tcpip = 0; // "TCPIP"
    int32_t s7Tcpip = 0; // "S7TCPIP"
    int32_t enterNewLine = 0; // "EnterNewLine"
    int32_t fileSaveInterface = 0; // "FileSaveInterface"
    int32_t showInterface = 0; // "ShowInterface"
    std::string searchOperand; // "SearchOperand" of "Diagnose"
    int32_t showMaximized = 0; // "ShowMaximized" of "Diagnose"

};

// The live and the saved record.
extern ProfileSettings theSettings;
extern ProfileSettings theSavedSettings;

// The application values that CopySettings snapshots beside the records.
struct ApplicationSnapshot
{
    uint16_t modeWord = 0;
    int32_t addressOutput = 0;
    int32_t symbolicDisplay = 0;
    bool operator==(const ApplicationSnapshot&) const = default;
};
extern ApplicationSnapshot theSettingsSnapshot;

// The mode word after the language choice of the first start: bits 2-7
// kept, bits 8-15 cleared, the mnemonic language in bits 0-1. The choice
// "S7" (3) stands for the S7 library of German mnemonics; choices of 4 and
// more keep their low two bits; -1 (none) keeps the old ones.
uint16_t modeWordForMnemonicChoice(uint16_t modeWord, int choice);

// A settings file is Tarlon's own once a start has written it: it names the
// language of the user interface. One put there before the first start (by
// an installation or a trial run's set-up) names none; the first start asks
// its questions over it, and the keys it holds win over the default set.
bool IsWrittenSettingsFile(const std::filesystem::path& file);

// The work folder: "Arbeitsverzeichnis" while "Arbeitsverzeichnis
// verwenden" is on; otherwise the folder of the newest program file on the
// recent list, where the user's programs are, and without one the settings
// folder. Never the folder the program happened to be started from.
std::filesystem::path WorkDirectory();
// A file named without a folder (the list file of the PLC's program,
// "SIMUL.QVL", or of an unnamed one) in the work folder; other paths as
// they are.
std::string InWorkDirectory(const std::string& path);

} // namespace tarlon::shell
