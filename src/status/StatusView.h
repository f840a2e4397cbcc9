#pragma once

// The window of a status table: the grid (a table over the table's model
// whose changed-mark column stays in view when it scrolls sideways) with
// the force indicator above it. It drives the status run from
// a zero-time timer, one cycle per turn of the event queue, so the window
// stays usable and a stop takes effect after the cycle in progress; it
// handles the table's commands and function keys, and feeds its own logger
// chart. The rules live in StatusEditor and StatusRun; this class shows
// and forwards.

#include "framework/FunctionKeys.h"
#include "framework/View.h"
#include "status/StatusDoc.h"
#include "status/StatusEditor.h"
#include "status/StatusRun.h"
#include "status/StatusTableModel.h"

#include <QPersistentModelIndex>
#include <QPointer>
#include <QTimer>

#include <filesystem>
#include <optional>
#include <utility>

class QLabel;
class QTableView;

namespace tarlon::status {

class ChartView;
class StatusCellDelegate;
class StatusWindows;

class StatusView : public framework::View, public framework::FunctionKeyView, public StatusHost
{
    Q_OBJECT
public:
    StatusView(StatusDoc* document, StatusWindows& windows, QWidget* parent = nullptr);
    ~StatusView() override;
    // The windows' service goes before this window (which waits for its
    // deletion): the run ends and the settings are kept now.
    void windowsGone();

    // The document; null once it closed before the window.
    StatusDoc* document() const;
    StatusDoc& doc() const { return *document(); }
    StatusTable& table() { return *m_table; }
    StatusEditor& editor() { return m_editor; }
    StatusRun& run() { return m_run; }
    StatusTableModel& model() { return m_model; }
    QTableView& grid() { return *m_grid; }
    QLabel& forceIndicator() { return *m_forceLabel; }
    ChartView* chartView() const;

    void OnInitialUpdate() override;
    QSize sizeHint() const override;

    // ---- commands ----
    void OnStartStatus();
    void OnStopStatus();
    void OnForce();
    void OnEscape();
    void OnToggleLogger();
    void OnLoggerSetup();
    void OnEditVariable();
    void OnPrintTable();
    // Opening and saving table files: with a path, without the dialog.
    void OnOpenTable(std::optional<std::filesystem::path> path = std::nullopt);
    // Whether the table was saved (into its file, or its block and program).
    bool OnSaveTable();
    bool OnSaveTableAs(std::optional<std::filesystem::path> path = std::nullopt);
    void OnExportSettings(std::optional<std::filesystem::path> path = std::nullopt);
    void OnImportSettings(std::optional<std::filesystem::path> path = std::nullopt);
    // The "-DATALOG" start with a table file.
    void StartDataLog(const std::string& path);
    // Runs the cycles that are due now (the timer's work), for tests too.
    void CycleOnce();

    // ---- StatusHost: the application's, and this window's chart ----
    int32_t IsStatusRunning() const override;
    void SetStatusRunning(int32_t on) override;
    int IsAccessLocked(int accessClass) const override;
    bool AskBeforeModify() const override;
    bool IsSymbolicDisplay() const override;
    bool FunctionKeyAvailable(int level, int key) const override;
    void PostCommand(int id) override;
    uint32_t TickCount() const override;
    LocalTime Now() const override;
    ChartSink* OpenChart(StatusRun& run) override;
    void MarkProgramModified(CS5Doc* program) override;
    int SaveProgram(CS5Doc* program) override;
    void ReportLogOpenFailure(const std::string& path) override;

    // ---- function keys ----
    int functionKeyLevel(int currentLevel) const override;
    void onFunctionKeyAction(int level, int key) override;
    // F8 at level 5 also closes the window.
    void onFunctionKey(int key) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void addCommands();
    void afterRowsChanged();
    void updateForceIndicator();
    void setTitleFor(const std::string& path);
    // The table is as its file or block holds it.
    void markSaved();
    // The window closes: a bar on the table's levels goes back to the one
    // the table's keys were chosen on.
    void leaveFunctionKeys();
    bool commitEditor();
    // A file dialog with the filter of a text; nullopt when cancelled.
    std::optional<std::filesystem::path> askPath(bool saving, uint32_t filter, const char* extension);
    // Tab, Enter: the cell after the current one (a new row after the last).
    void moveFromCurrent(bool backwards);
    // The cell whose text was refused, edited again with that text.
    void reopenRefused();

    StatusWindows& m_windows;
    bool m_windowsGone = false;
    std::shared_ptr<StatusTable> m_table;
    StatusEditor m_editor;
    StatusRun m_run;
    StatusTableModel m_model;
    QTableView* m_grid;
    StatusCellDelegate* m_delegate = nullptr;
    QLabel* m_forceLabel;
    QTimer m_cycle;
    QPointer<QWidget> m_chart;
    std::pair<QPersistentModelIndex, QString> m_refused;
};

} // namespace tarlon::status
