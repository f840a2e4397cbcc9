/*
 * Keeps what the program needs around its documents: the command line, the interface settings and
 * language from two INI files, the language pack, the recent files and the way back to the calling
 * program. GetAGComSettings sets the language by which LoadResDLL picks its library and the path
 * that RestartCaller tries first, so it has to run before both. The recent files live in a
 * separate INI file of their own.
 */
#include "tessik/app/TessikAppCore.h"

#include "platform/Folders.h"
#include "platform/Profile.h"
#include "platform/ResourcePack.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace tarlon::tessik {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSection = "Schnittstelle";
constexpr const char* kSettings = "Einstellungen";
constexpr const char* kMorvik = "-MORVIK";
constexpr const char* kTessik = "-TESSIK";

// Takes blanks and quotes off both ends in any mixture; those inside the text stay, so a path with
// blanks survives.
std::string unquoted(std::string text)
{
    const auto blankOrQuote = [](char c) { return c == ' ' || c == '"'; };
    while (!text.empty() && blankOrQuote(text.front()))
        text.erase(text.begin());
    while (!text.empty() && blankOrQuote(text.back()))
        text.pop_back();
    return text;
}

// Asks for reading and writing together, so a file that is missing or read-only is passed over
// even when the settings are only read.
bool usable(const fs::path& file)
{
    return ::access(file.c_str(), R_OK | W_OK) == 0;
}

// A number text: a leading signed decimal, else the value stays.
void readNumber(const platform::IniFile& ini, const char* key, const std::string& def, long& value)
{
    const std::string text = ini.getString(kSection, key, def);
    char* end = nullptr;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    // strtol moves end only if it found digits: "4000 ms" gives 4000, while "abc" leaves the value
    // as it was.
    if (end != text.c_str())
        value = parsed;
}

void readFrom(const platform::IniFile& ini, InterfaceSettings& s, const std::string& caller)
{
    s.m_wAGCOM = int(ini.getInt(kSection, "AG-Schnittstelle", 1));
    // The general key serves as the default of the S7 key: with 1 in the first and 2 in the second
    // the result is 2, and without the second it is 1. Timeout, Blockpause and the two QuickBuch
    // keys work the same way.
    s.m_wAGCOM = int(ini.getInt(kSection, "AG-SchnittstelleS7", s.m_wAGCOM));
    s.m_wBaud = int(ini.getInt(kSection, "Baud", 9600));
    s.m_Paritaet = ini.getString(kSection, "Paritaet", "n");
    s.m_wBitsProByte = int(ini.getInt(kSection, "Bits/Byte", 8));
    s.m_StoppBits = ini.getString(kSection, "StoppBits", "1");
    s.m_Protokoll = ini.getString(kSection, "Protokoll", "x");
    const std::string timeout = ini.getString(kSection, "Timeout", "4000");
    readNumber(ini, "S7Timeout", timeout, s.m_Timeout);
    const std::string pause = ini.getString(kSection, "Blockpause", "220");
    readNumber(ini, "BlockpauseS7", pause, s.m_Blockpause);
    s.m_Repeat = int(ini.getInt(kSection, "Wiederholungen", 3));
    s.m_wS5Flags = int(ini.getInt(kSection, "S5Flags", 2));
    s.m_nSlaveNr = int(ini.getInt(kSection, "AG-Slave-Nummer", 2));
    s.m_bQBFBNamen = int(ini.getInt(kSection, "QuickBuch FBNamen", 1));
    s.m_bQBBstInfo = int(ini.getInt(kSection, "QuickBuch BstInfo", 1));
    s.m_bQBFBNamen = int(ini.getInt(kSection, "QuickBuch FBNamenS7", s.m_bQBFBNamen));
    s.m_bQBBstInfo = int(ini.getInt(kSection, "QuickBuch BstInfoS7", s.m_bQBBstInfo));
    readNumber(ini, "Baudrate", "19200", s.m_ulBaudrate);
    s.m_wMPIBaudrate = int(ini.getInt(kSection, "MPI-Baudrate", 1));
    s.m_strMorvikPfad = ini.getString(kSettings, "Morvik-Pfad", caller);
}

// Limits the language to the three entries of the library table in LoadResDLL; anything else
// becomes -1.
int knownLanguage(long long language)
{
    return language >= 0 && language <= 2 ? int(language) : -1;
}

} // namespace

TessikCommandLine ParseTessikCommandLine(const std::vector<std::string>& args)
{
    TessikCommandLine line;
    line.given = !args.empty();
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // The switch is found anywhere in an argument, but only in capitals.
        const size_t at = arg.find(kMorvik);
        if (at == std::string::npos)
            continue;
        const size_t after = at + std::string_view(kMorvik).size();
        // Skips the one character after the switch, whatever it is, and takes the rest as the
        // path. If nothing but blanks or quotes remains, the next argument is the path.
        std::string path = after + 1 < arg.size() ? arg.substr(after + 1) : std::string();
        if (unquoted(path).empty() && i + 1 < args.size())
            path = args[i + 1];
        // handedOver is filled only here, which is how RestartCaller knows that there is a
        // document to give back.
        line.handedOver = line.document = unquoted(path);
        return line;
    }
    // Without the switch the arguments form one path: "my" and "plan" become "my plan", so a path
    // with blanks that was split is whole again.
    for (const std::string& arg : args)
        line.document += (line.document.empty() ? "" : " ") + arg;
    line.document = unquoted(line.document);
    return line;
}

fs::path TessikAppCore::settingsFolder()
{
    return platform::appDataFolder() / "Tarlon";
}

void TessikAppCore::GetAGComSettings()
{
    const std::array<std::pair<fs::path, const char*>, 2> files = { { { morvikIni(), "Morvik.EXE" },
        { tarlonIni(), "Tarlon.EXE" } } };
    // The second file overwrites the first: if both are usable, Tarlon's values win, and a key
    // missing there takes its built-in default, not the value of the first file. If neither is
    // usable, the settings stay as they are.
    for (const auto& [file, caller] : files) {
        if (!usable(file))
            continue;
        platform::IniFile ini;
        ini.load(file);
        readFrom(ini, m_settings, caller);
    }
    // The language: "Sprache" of "Morvik.INI", else Tarlon's own.
    m_iLanguage = 0;
    // Here the first file with the key wins, unlike the settings above, and being readable is
    // enough. The number is not checked until LoadResDLL uses it.
    for (const fs::path& file : { morvikIni(), tarlonIni() }) {
        platform::IniFile ini;
        if (!ini.load(file) || !ini.hasKey(kSettings, "Sprache"))
            continue;
        m_iLanguage = int(ini.getInt(kSettings, "Sprache", 0));
        break;
    }
}

void TessikAppCore::WriteAGComSettings(const std::string& ownProgram) const
{
    const InterfaceSettings& s = m_settings;
    for (const fs::path& file : { morvikIni(), tarlonIni() }) {
        if (!usable(file))
            continue;
        platform::IniFile ini;
        // The present content is loaded first so that saving keeps the keys that are not set here.
        ini.load(file);
        // Where a key has an S7 form, only that one is written. The general key stays untouched,
        // and readFrom prefers the S7 key on the next start.
        ini.setInt(kSection, "AG-SchnittstelleS7", s.m_wAGCOM);
        ini.setInt(kSection, "Baud", s.m_wBaud);
        ini.setString(kSection, "Paritaet", s.m_Paritaet);
        ini.setInt(kSection, "Bits/Byte", s.m_wBitsProByte);
        ini.setString(kSection, "StoppBits", s.m_StoppBits);
        ini.setString(kSection, "Protokoll", s.m_Protokoll);
        ini.setInt(kSection, "S7Timeout", s.m_Timeout);
        ini.setInt(kSection, "BlockpauseS7", s.m_Blockpause);
        ini.setInt(kSection, "Wiederholungen", s.m_Repeat);
        ini.setInt(kSection, "S5Flags", s.m_wS5Flags);
        ini.setInt(kSection, "AG-Slave-Nummer", s.m_nSlaveNr);
        ini.setInt(kSection, "QuickBuch FBNamenS7", s.m_bQBFBNamen);
        ini.setInt(kSection, "QuickBuch BstInfoS7", s.m_bQBBstInfo);
        ini.setInt(kSection, "Baudrate", s.m_ulBaudrate);
        ini.setInt(kSection, "MPI-Baudrate", s.m_wMPIBaudrate);
        ini.setString(kSettings, "Tessik-Pfad", ownProgram);
        ini.save();
    }
}

bool TessikAppCore::LoadResDLL(platform::ResourcePack& pack, std::string& message) const
{
    static const char* const libraries[] = { "Tessikger.dll", "Tessikeng.dll", "Tessikfra.dll" };
    message.clear();
    // The language is checked before it is used as an index, so an unknown one never reaches the
    // table.
    if (knownLanguage(m_iLanguage) >= 0 && pack.load(libraries[m_iLanguage]) == platform::ResourcePack::Status::Loaded) {
        platform::setCurrentResourcePack(&pack);
        return true;
    }
    // This text is fixed in the code because there is no language pack to take it from. A
    // malformed pack adds its own error text.
    message = "Error loading resource dll -> program abort";
    if (pack.status() == platform::ResourcePack::Status::Malformed)
        message += "\n\n" + pack.error();
    return false;
}

std::optional<CallerRestart> TessikAppCore::RestartCaller() const
{
    // Without arguments no other program started this one, and there is nothing to return to.
    if (!m_commandLine.given)
        return std::nullopt;
    CallerRestart restart;
    restart.program = m_settings.m_strMorvikPfad;
    // A stored path that is empty or cannot be executed is replaced by the program in the own
    // program folder.
    if (restart.program.empty() || ::access(restart.program.c_str(), X_OK) != 0)
        restart.program = (platform::programFolder() / "tarlon").string();
    if (!m_commandLine.handedOver.empty())
        restart.arguments = { kTessik, m_commandLine.handedOver };
    return restart;
}

fs::path TessikAppCore::ownSettingsFile()
{
    return platform::appDataFolder() / "Tessik" / "Tessik.ini";
}

void TessikAppCore::loadRecentFiles()
{
    platform::IniFile ini;
    ini.load(ownSettingsFile());
    m_recent.clear();
    for (int n = 1; n <= kRecentFileCount; ++n) {
        const std::string path = ini.getString("Recent File List", "File" + std::to_string(n));
        // Gaps and repeated paths are left out, so File1 and File3 alone become the first two
        // entries.
        if (!path.empty() && std::find(m_recent.begin(), m_recent.end(), path) == m_recent.end())
            m_recent.push_back(path);
    }
}

void TessikAppCore::saveRecentFiles() const
{
    std::error_code ec;
    // A folder that cannot be created raises no exception, since the error goes into ec.
    fs::create_directories(ownSettingsFile().parent_path(), ec);
    platform::IniFile ini;
    ini.load(ownSettingsFile());
    ini.setPath(ownSettingsFile());
    // The old section goes first: when the list shrinks from four paths to two, File3 and File4
    // must not remain.
    ini.removeSection("Recent File List");
    for (size_t n = 0; n < m_recent.size(); ++n)
        ini.setString("Recent File List", "File" + std::to_string(n + 1), m_recent[n]);
    ini.save();
}

void TessikAppCore::addRecentFile(const std::string& path)
{
    // A path already in the list is taken out before it goes to the front, so it stands there
    // once; the oldest entry drops off when the list grows beyond kRecentFileCount.
    m_recent.erase(std::remove(m_recent.begin(), m_recent.end(), path), m_recent.end());
    m_recent.insert(m_recent.begin(), path);
    if (m_recent.size() > size_t(kRecentFileCount))
        m_recent.resize(size_t(kRecentFileCount));
}

} // namespace tarlon::tessik
