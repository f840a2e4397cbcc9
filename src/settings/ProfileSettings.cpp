// The life cycle of the settings record: load, save only when changed, copy
// and compare, the default sets and the version migration.

#include "settings/ProfileSettings.h"

#include "platform/Profile.h"
#include "platform/StoredPath.h"
#include "settings/SettingsHost.h"
#include "settings/SettingsKeyTable.h"

#include <sys/stat.h>
#include <unistd.h>

namespace tarlon::shell {

using namespace settings;
using platform::IniFile;
using P = ProfileSettings;

ProfileSettings theSettings;
ProfileSettings theSavedSettings;
ApplicationSnapshot theSettingsSnapshot;

namespace {

constexpr const char* kOptionsSection = "Einstellungen";
constexpr const char* kVersionKey = "Version";
constexpr const char* kRecentSection = "Recent File List";

// Message shown when a second default set is asked for.
constexpr uint32_t kNoSecondDefaultSet = 5176;

ApplicationSnapshot currentApplicationValues()
{
    const SettingsHost* host = settingsHost();
    if (!host)
        return {};
    return { host->modeWord(), host->addressOutput(), host->symbolicDisplay() };
}

// The general-option group of the default set.
int32_t P::* const kGeneralDefaultsOn[] = {
    &P::functionKeyBar, &P::dosUmlauts, &P::singleAccess, &P::singleAccessS7, &P::confirmStartStop,
    &P::confirmForcing, &P::checkNetworkLength, &P::conformingFileNames, &P::toolTips, &P::askReferenceFile,
    &P::compareBinary, &P::crossRefDisplay, &P::crossRefShort, &P::rmbSymbolOperand, &P::rmbComment,
    &P::gfxCursor, &P::nopTz, &P::brackets, &P::errorBeep, &P::checkCom, &P::symbolEditorOperandCheck,
    &P::checkMissingBlocks, &P::compareBlockHeaders, &P::confirmExit, &P::crossRefFromPlc,
    &P::fileSaveInterface, &P::showInterface, &P::showMaximized,
};

int32_t P::* const kGeneralDefaultsOff[] = {
    &P::allowUmlauts, &P::dynamicAccess, &P::dynamicAccessS7, &P::effects3d, &P::useReferenceFile,
    &P::compareComments, &P::crossRefCancellable, &P::crossRefWithSymbolComments, &P::toolbarPlainColors,
    &P::smallToolbar, &P::colorPrint, &P::wireFM, &P::wireFD, &P::wireKM, &P::wireKD, &P::frameFM, &P::frameFD,
    &P::frameKM, &P::frameKD, &P::fillFM, &P::fillFD, &P::fillKM, &P::fillKD, &P::rmbAbsOperand, &P::pictureFM,
    &P::pictureFD, &P::pictureKM, &P::pictureKD, &P::nopVke, &P::errorBlink, &P::useWorkFolder, &P::usePassword,
    &P::blockListWithNetworks, &P::loadMatchingSeq, &P::symbolEditorSaveCheck, &P::dbPresetActive,
    &P::oldWindowTitles, &P::printTwoSided, &P::saveAsS7V3, &P::compileAndSave, &P::alwaysOverwrite,
    &P::neverRename,
};

// The print-option group of the default set.
int32_t P::* const kPrintDefaultsOn[] = {
    &P::printNetworkComments, &P::userCommentBesideSymbolComment, &P::printFooter, &P::usePrinterFont,
    &P::checkTextPrinter, &P::printPageNumber, &P::printDate, &P::printTime, &P::printFileName,
};

int32_t P::* const kPrintDefaultsOff[] = {
    &P::printSymbolList,
    &P::graphicBorder,
    &P::pageNumbersPerBlock,
};

// The read-only attribute of a settings file is its owner's missing write
// permission.
bool isReadOnly(const std::filesystem::path& file)
{
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 && !(st.st_mode & S_IWUSR);
}

void clearReadOnly(const std::filesystem::path& file)
{
    struct stat st {};
    if (::stat(file.c_str(), &st) == 0)
        ::chmod(file.c_str(), (st.st_mode & 07777) | S_IWUSR);
}

} // namespace

// ---- copy and compare ----

void ProfileSettings::CopySettings(ProfileSettings& destination, const ProfileSettings& source)
{
    theSettingsSnapshot = currentApplicationValues();
    if (&destination == &source)
        return;
    // The packer list is taken over only when the source has entries.
    std::vector<PackerEntry> keptPackers;
    if (source.packers.empty())
        keptPackers = std::move(destination.packers);
    destination = source;
    if (source.packers.empty())
        destination.packers = std::move(keptPackers);
}

int ProfileSettings::SettingsDiffer(const ProfileSettings& a, const ProfileSettings& b)
{
    if (!(theSettingsSnapshot == currentApplicationValues()))
        return 1;
    return a == b ? 0 : 1;
}

// ---- default sets ----

void ProfileSettings::SetDefaults(int groups)
{
    // There is one default set: a request for the second one gets the first
    // and says so, once per call.
    if (groups & (kGeneralGroupB | kPrintGroupB)) {
        if (groups & kGeneralGroupB)
            groups |= kGeneralGroup;
        if (groups & kPrintGroupB)
            groups |= kPrintGroup;
        if (SettingsHost* host = settingsHost())
            host->reportMessage(kNoSecondDefaultSet);
    }
    if (groups & kGeneralGroup) {
        for (auto field : kGeneralDefaultsOn)
            this->*field = 1;
        for (auto field : kGeneralDefaultsOff)
            this->*field = 0;
        rightMouseButton = 1;
        dbPreset = 0xFFFF;
        searchOperand.clear();
    }
    if (groups & kPrintGroup) {
        for (auto field : kPrintDefaultsOn)
            this->*field = 1;
        for (auto field : kPrintDefaultsOff)
            this->*field = 0;
        printSymbolLength = 8;
        graphicPrintZoom = 100.0f;
    }
}

// ---- versions ----

uint16_t ProfileSettings::ParseVersion(std::string_view text)
{
    auto at = [text](size_t i) -> int { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0; };
    unsigned value = unsigned((at(0) - '0') & 0xF) << 8 | unsigned((at(2) - '0') & 0xF) << 4;
    if (at(3) >= '0' && at(3) <= '9')
        value |= unsigned(at(3) - '0');
    // The letter stands in the fifth place; a letter in the fourth is
    // ignored ("2.5h" is 2.50).
    if (text.size() > 4)
        value |= unsigned((at(4) - 0x60) & 0xF) << 12;
    return uint16_t(value);
}

bool ProfileSettings::IsVersionBefore(std::string_view text) const
{
    return (version & 0xFFF) < (ParseVersion(text) & 0xFFF);
}

void ProfileSettings::FormatVersion(char* buffer) const
{
    buffer[0] = char('0' + ((version >> 8) & 0xF));
    buffer[1] = '.';
    buffer[2] = char('0' + ((version >> 4) & 0xF));
    buffer[3] = char('0' + (version & 0xF));
    const int letter = (version >> 12) & 0xF;
    buffer[4] = letter ? char(0x60 + letter) : '\0';
    buffer[5] = '\0';
}

std::string ProfileSettings::versionText() const
{
    char buffer[6];
    FormatVersion(buffer);
    return buffer;
}

// ---- all sections ----

void ProfileSettings::ReadAllSections(const IniFile& ini)
{
    ReadFont(ini, "TXTFont", txtFont);
    ReadFont(ini, "GRXFont", grxFont);
    ReadFont(ini, "GRXNWFont", grxNwFont);
    ReadFont(ini, "PRTFont", prtFont);
    ReadTextColors(ini, "TXTColor");
    ReadGfxColors(ini, "GRXColor");
    ReadGfxView(ini, "GRX");
    ReadOptions(ini, kOptionsSection);
    ReadSymbolOptions(ini, kOptionsSection);
    ReadBlockDirOrder(ini, kOptionsSection);
    ReadInterface(ini, "Schnittstelle");
    ReadPrintOptions(ini, "Druckformate");
    ReadDataLogger(ini, "Datenlogger");
    ReadCrossRefSort(ini, "Querverweisliste");
    ReadMemoryDisplay(ini, "Speicherausgabe");
    ReadPackers(ini);
}

void ProfileSettings::WriteAllSections(IniFile& ini) const
{
    WriteFont(ini, "TXTFont", txtFont);
    WriteFont(ini, "GRXFont", grxFont);
    WriteFont(ini, "GRXNWFont", grxNwFont);
    WriteFont(ini, "PRTFont", prtFont);
    WriteTextColors(ini, "TXTColor");
    WriteGfxColors(ini, "GRXColor");
    WriteGfxView(ini, "GRX");
    WriteOptions(ini, kOptionsSection);
    WriteSymbolOptions(ini, kOptionsSection);
    WriteBlockDirOrder(ini, kOptionsSection);
    WriteInterface(ini, "Schnittstelle");
    WritePrintOptions(ini, "Druckformate");
    WriteDataLogger(ini, "Datenlogger");
    WriteCrossRefSort(ini, "Querverweisliste");
    WriteMemoryDisplay(ini, "Speicherausgabe");
    WritePackers(ini);
}

// ---- load, save, migrate ----

void ProfileSettings::LoadSettings()
{
    SettingsHost* host = settingsHost();
    IniFile ini;
    if (host)
        ini.load(host->settingsFile());
    ReadAllSections(ini);
    if (host) {
        if (RecentFileLists* recent = host->recentFiles())
            ReadRecentFiles(ini, kRecentSection, *recent);
    }
    // The saved copy holds the stored version, so that a file already at
    // the current version is not written again at the end of an unchanged
    // run, while an older one is brought to the current version.
    version = uint16_t(readInt(ini, kOptionsSection, kVersionKey, 0));
    // The saved copy is taken before the migration, so that whatever the
    // migration changes is written at the next save.
    CopySettings(theSavedSettings, *this);
    MigrateVersion();
}

void ProfileSettings::MigrateVersion()
{
    SettingsHost* host = settingsHost();
    const std::filesystem::path file = host ? host->settingsFile() : std::filesystem::path();
    const bool firstStart = file.empty() || !IsWrittenSettingsFile(file);

    IniFile ini;
    if (!firstStart)
        ini.load(file);
    // A file prepared before the first start: its keys win over the
    // default set chosen now.
    IniFile prepared;
    if (firstStart && !file.empty() && ::access(file.c_str(), R_OK) == 0)
        prepared.load(file);
    version = uint16_t(readInt(ini, kOptionsSection, kVersionKey, 0));

    if (IsVersionBefore("2.3c") && firstStart) {
        charAdaptation = 1;
        parameters2Grid = 1;
        grxView = 1;
        grxZoom = 100.0f;
        grxFont = LogFont {};
        grxFont.height = -11;
        grxFont.weight = 400;
        grxFont.outPrecision = 3;
        grxFont.clipPrecision = 2;
        grxFont.quality = 1;
        grxFont.pitchAndFamily = 0x22;
        grxFont.setFace("Arial");
        grxNwFont = LogFont {};
        grxNwFont.height = -13;
        grxNwFont.weight = 400;
        grxNwFont.outPrecision = 1;
        grxNwFont.clipPrecision = 2;
        grxNwFont.quality = 1;
        grxNwFont.pitchAndFamily = 0x22;
        grxNwFont.setFace("MS Sans Serif");
    }
    if (IsVersionBefore("2.5h") && !firstStart)
        blockPause = 220;
    if (firstStart && host) {
        host->chooseDefaultSet(*this);
        takePreparedKeys(prepared);
    }
    if (IsVersionBefore("2.6 "))
        blockDirOptions |= 0x1E00;
    version = ParseVersion(kCurrentVersion);
}

void ProfileSettings::takePreparedKeys(const IniFile& prepared)
{
    if (prepared.sectionNames().empty())
        return;
    // Every key as the record holds it now, the prepared ones over them.
    IniFile merged;
    WriteAllSections(merged);
    for (const std::string& section : prepared.sectionNames())
        for (const auto& [key, value] : prepared.section(section))
            merged.setString(section, key, value);
    ReadAllSections(merged);
}

bool IsWrittenSettingsFile(const std::filesystem::path& file)
{
    if (::access(file.c_str(), R_OK) != 0)
        return false;
    IniFile ini;
    return ini.load(file) && ini.hasKey(kOptionsSection, "Sprache");
}

std::filesystem::path WorkDirectory()
{
    if (theSettings.useWorkFolder && !theSettings.workFolder.empty())
        return platform::resolveStoredPath(theSettings.workFolder);
    SettingsHost* host = settingsHost();
    if (!host)
        return {};
    if (const RecentFileLists* recent = host->recentFiles()) {
        for (const std::string& program : recent->programs) {
            const std::filesystem::path folder = platform::resolveStoredPath(program).parent_path();
            if (!program.empty() && folder.is_absolute())
                return folder;
        }
    }
    return host->settingsFile().parent_path();
}

std::string InWorkDirectory(const std::string& path)
{
    if (path.empty() || std::filesystem::path(path).is_absolute())
        return path;
    const std::filesystem::path folder = WorkDirectory();
    return folder.empty() ? path : (folder / path).string();
}

void ProfileSettings::SaveSettings()
{
    SettingsHost* host = settingsHost();
    if (!host)
        return;
    const std::filesystem::path file = host->settingsFile();
    IniFile ini;
    if (!ini.load(file))
        return; // nothing is reported when the settings cannot be written

    if (const RecentFileLists* recent = host->recentFiles())
        WriteRecentFiles(ini, kRecentSection, *recent);

    if (!SettingsDiffer(theSavedSettings, *this)) {
        // A read-only file keeps what it holds, as the write would fail.
        if (!isReadOnly(file))
            ini.save();
        return;
    }
    if (isReadOnly(file))
        clearReadOnly(file);

    WriteAllSections(ini);
    writeUnsigned(ini, kOptionsSection, kVersionKey, version);
    ini.save();

    theSavedSettings.packers.clear();
    CopySettings(theSavedSettings, *this);
}

} // namespace tarlon::shell
