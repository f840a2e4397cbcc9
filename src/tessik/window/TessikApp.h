#pragma once

// Tessik's application object with windows: the start (shared settings,
// language pack, the logo, main frame with the catalogue bar, the station
// handed over on the command line), the station windows of the one
// document kind, the file commands with the recent files, print, print
// preview and print set-up, the About box, the insert command's rules, the
// questions of the documents, and the end (settings written back, the
// caller started again with the project).

#include "tessik/app/StationUi.h"
#include "tessik/app/TessikHelp.h"
#include "tessik/app/TessikAppCore.h"
#include "tessik/window/HelpRequest.h"
#include "tessik/window/TessikMainFrame.h"

#include "framework/CommandTable.h"
#include "framework/Document.h"
#include "platform/LogoBitmap.h"
#include "platform/ResourcePack.h"

#include <QPointer>

#include <filesystem>
#include <optional>

#include <memory>
#include <string>
#include <vector>

class QPrinter;

namespace tarlon::framework {
class DocTemplate;
class View;
}

namespace tarlon::tessik {

class CTessikDoc;
class StationView;
struct CToolBoxReadAndSave;

class TessikApp : private framework::DocumentHost, private StationUi
{
public:
    TessikApp();
    ~TessikApp() override;
    TessikApp(const TessikApp&) = delete;
    TessikApp& operator=(const TessikApp&) = delete;

    bool InitInstance(const std::vector<std::string>& arguments);
    int ExitInstance(int code);

    TessikAppCore& core() { return m_core; }
    TessikMainFrame* mainFrame() const { return m_frame; }
    framework::DocTemplate* stations() const { return m_stations; }
    // The program the caller is started with at exit (tests look at it).
    const std::optional<CallerRestart>& restarted() const { return m_restarted; }
    // Opens a station; null when it cannot be read (told).
    CTessikDoc* OpenStation(const std::string& path);

    // The insert command: the catalogue's selection into the one open
    // station, or a new station for a rack.
    void OnInsertHWEntry();

    // Context help: the help file of the language at the topic of the id
    // (command 1) or at its default topic (command 3), shown by the
    // desktop's viewer; where the file is missing, a message says so.
    void WinHelp(uint32_t id, int command);
    // What the last help request opened or found missing (tests look at it).
    const std::optional<HelpTopic>& lastHelp() const { return m_lastHelp; }
    // The logo shown in the About box; "OEM.BMP" of the program's folder
    // unless a test names another before the start.
    void setLogoFile(const std::filesystem::path& file) { m_logoFile = file; }

private:
    // DocumentHost
    int askSaveChanges(const framework::Document& document) override;
    std::optional<std::string> choosePathToSave(const framework::Document& document) override;
    void reportFileError(const framework::Document& document, const std::string& path, bool saving,
        const std::string& reason) override;
    // StationUi
    int message(uint32_t id, Buttons buttons) override;

    void addCommands();
    framework::View* makeView(framework::Document* document);
    void addressOverview(CTessikDoc* document, int rack);
    // The rack through the print dialog's printer; false when not printed.
    bool printRack(CTessikDoc* document, int rack);
    // The rack's pages in the print preview, from where they may be printed.
    void previewRack(CTessikDoc* document, int rack);
    // The rack's pages onto the printer; false (told) when they could not be
    // printed. The preview shows them in pairs: a last page alone gets one
    // beside it with its header and footer only.
    bool printPages(QPrinter& printer, const CTessikDoc& document, const CHWActRackEntry& rack, bool preview = false);
    // The printer of print, print preview and print set-up.
    QPrinter& printer();
    void OnFilePrintSetup();
    void OnAppAbout();
    void saveActive(bool as);
    // The station's exchange with the PLC through the linked driver, with
    // its windows; 1 when it ran through.
    int exchange(CToolBoxReadAndSave& records, int direction);
    void memoryReset();
    std::optional<std::string> chooseStation(bool saving, const std::string& name = {});

    TessikAppCore m_core;
    platform::ResourcePack m_pack;
    framework::CommandTable m_commands;
    QPointer<TessikMainFrame> m_frame;
    framework::DocTemplate* m_stations = nullptr; // the workspace's
    std::optional<CallerRestart> m_restarted;
    bool m_exchanging = false;
    platform::LogoBitmap m_logo; // for the About box
    std::filesystem::path m_logoFile;
    std::optional<HelpTopic> m_lastHelp;
    std::unique_ptr<ContextHelpMode> m_contextHelp;
    std::unique_ptr<QPrinter> m_printer;
};

} // namespace tarlon::tessik
