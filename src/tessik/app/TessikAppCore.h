#pragma once

// Tessik's application without windows: the interface settings it shares
// with Tarlon, the language and its pack, the command line by which Tarlon
// hands a station over, the restart of the caller at exit, and the
// catalogue's current selection.
//
// The shared settings live in Tarlon's settings folder: "Morvik.INI" is
// read first and "Tarlon.ini" after it, so that the later file wins, and
// both are written back at exit with "Tessik-Pfad"; a file that is missing
// or not readable and writable is neither read nor written.

#include "tessik/app/Station.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarlon::platform {
class ResourcePack;
}

namespace tarlon::tessik {

struct InterfaceSettings
{
    int m_wAGCOM = 0;
    int m_wBaud = 0;
    std::string m_Paritaet;
    int m_wBitsProByte = 0;
    std::string m_StoppBits;
    std::string m_Protokoll;
    long m_Timeout = 0;
    long m_Blockpause = 0;
    int m_Repeat = 0;
    int m_wS5Flags = 0;
    int m_nSlaveNr = 0;
    int m_bQBFBNamen = 0;
    int m_bQBBstInfo = 0;
    long m_ulBaudrate = 0;
    int m_wMPIBaudrate = 0;
    std::string m_strMorvikPfad;
};

// What the command line hands over.
struct TessikCommandLine
{
    bool given = false;   // any argument at all
    std::string document; // the station to open; empty for none
    std::string handedOver; // the path behind "-MORVIK", handed back at exit
};

// "-MORVIK" takes the next argument (or the rest of its own argument after
// one separator) as the station, quotes removed; without the switch the
// arguments joined by blanks are the station.
TessikCommandLine ParseTessikCommandLine(const std::vector<std::string>& args);

struct CallerRestart
{
    std::string program;
    std::vector<std::string> arguments;
};

class TessikAppCore
{
public:
    static constexpr int kRecentFileCount = 4;

    // Tarlon's settings folder, where the shared files lie.
    static std::filesystem::path settingsFolder();
    static std::filesystem::path morvikIni() { return settingsFolder() / "Morvik.INI"; }
    static std::filesystem::path tarlonIni() { return settingsFolder() / "Tarlon.ini"; }

    // Reads the interface settings of section "Schnittstelle" and the
    // language (0 German, 1 English, 2 French).
    void GetAGComSettings();
    // Writes them back with "Tessik-Pfad" (this program's path).
    void WriteAGComSettings(const std::string& ownProgram) const;

    const InterfaceSettings& settings() const { return m_settings; }
    // The exchange with the PLC keeps the address it chose or gave the CPU.
    InterfaceSettings& interfaceSettings() { return m_settings; }
    int language() const { return m_iLanguage; }
    void setLanguage(int language) { m_iLanguage = language; }

    // Loads the pack of the language and makes it the source of every text;
    // false with the message to show (the program cannot start).
    bool LoadResDLL(platform::ResourcePack& pack, std::string& message) const;

    void setCommandLine(TessikCommandLine line) { m_commandLine = std::move(line); }
    const TessikCommandLine& commandLine() const { return m_commandLine; }
    // The caller started again at exit: only when the command line was not
    // empty; with the handed-over path as "-TESSIK" and the path, separate
    // arguments, never a shell. The caller is "Morvik-Pfad", else Tarlon
    // beside this program.
    std::optional<CallerRestart> RestartCaller() const;

    // The catalogue's current selection; null while none was made.
    CHWActRackEntry* selection() const { return m_pSelHWKatEntry.get(); }
    void SetupActualSelection(const CHWKatalogEntry& entry) { m_pSelHWKatEntry = MakeSelection(entry); }

    // The recent files ("Recent File List" of Tessik's own settings file).
    static std::filesystem::path ownSettingsFile();
    void loadRecentFiles();
    void saveRecentFiles() const;
    void addRecentFile(const std::string& path);
    const std::vector<std::string>& recentFiles() const { return m_recent; }

private:
    InterfaceSettings m_settings;
    int m_iLanguage = 0;
    TessikCommandLine m_commandLine;
    std::unique_ptr<CHWActRackEntry> m_pSelHWKatEntry;
    std::vector<std::string> m_recent;
};

} // namespace tarlon::tessik
