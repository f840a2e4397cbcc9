#pragma once

// The status table and logger chart windows of the main program: their
// document kinds in the workspace (17 the status tables, 12 the charts),
// the application commands that open a table, and what the windows ask of
// the application (its StatusHost, the logger settings of the program's
// settings, the "-DATALOG" table file).

#include "status/LoggerSettings.h"
#include "status/StatusHost.h"

#include <QPointer>

#include <functional>
#include <optional>
#include <string>
#include <vector>

struct BlockKey;

namespace tarlon {
class CS5Doc;
}

namespace tarlon::framework {
class DocTemplate;
class Workspace;
}

namespace tarlon::status {

class ChartView;
class StatusView;

inline constexpr uint32_t kStatusTemplateId = 17;
inline constexpr uint32_t kChartTemplateId = 12;

class StatusWindows
{
public:
    StatusWindows(framework::Workspace& workspace, StatusHost& app);
    ~StatusWindows();
    StatusWindows(const StatusWindows&) = delete;
    StatusWindows& operator=(const StatusWindows&) = delete;

    framework::Workspace& workspace() { return *m_workspace; }
    StatusHost& app() { return m_app; }

    // The logger settings a new table starts with, and where a closing
    // table leaves its own.
    std::function<LoggerSettings()> seedSettings;
    std::function<void(const LoggerSettings&)> keepSettings;
    // The table file of "-DATALOG"; empty without.
    std::string dataLogPath;
    // The name a file the user chose is used under: the program's rule
    // for standard extensions, by kind ('0' ".BLT", '4' ".LOG", '6' ".DLG";
    // 0 keeps the name). Without one the name stays as chosen.
    std::function<std::string(const std::string&, char)> projectFileName;
    std::string fileName(const std::string& path, char kind) const
    {
        return projectFileName && kind ? projectFileName(path, kind) : path;
    }
    // The folder a table's file dialogs open in (the program's folder, as
    // the program's own open dialogs); empty: the dialog's own choice.
    std::function<std::string()> fileFolder;
    // "Verwendung von Umlauten": typed umlauts stay; off: letter pairs.
    bool umlauts = true;

    // A new table window (commands 15015 and 15013); null when it cannot
    // be made (message 61700).
    StatusView* OpenTable(int kind, const std::string& title, CS5Doc* program = nullptr,
        const BlockKey* key = nullptr, bool simulator = false);
    // A chart window fed by a table.
    ChartView* OpenChart(StatusView& owner);

    std::vector<StatusView*> tables() const;
    std::vector<ChartView*> charts() const;
    // Stops the runs of every table (the editor registry's stop of the
    // online status).
    void StopAllRuns();
    // A program document closes: its bound tables close too.
    void CloseTablesOf(const CS5Doc* program);

    // Every table window made here, as long as it stands; the ones still
    // waiting for their deletion end their runs when this goes.
    void addView(StatusView* view) { m_views.push_back(view); }
    void removeView(StatusView* view) { std::erase(m_views, view); }

private:
    std::vector<StatusView*> m_views;
    // The workspace may go first (the main window deleted at the end).
    QPointer<framework::Workspace> m_workspace;
    StatusHost& m_app;
    framework::DocTemplate* m_tables = nullptr;
    framework::DocTemplate* m_charts = nullptr;
};

} // namespace tarlon::status
