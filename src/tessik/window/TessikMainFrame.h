#pragma once

// Tessik's main window: the document area with a window per station, the
// tool bar, the status bar and the catalogue bar docked at the left. The
// frame's own commands show or hide the catalogue bar and insert the
// catalogue's selection into the station (or start a station with a rack).

#include "framework/CommandTable.h"

#include <QMainWindow>

#include <functional>

class QMdiArea;
class QToolBar;

namespace tarlon::framework {
class Workspace;
}

namespace tarlon::tessik {

class CatalogueBar;
class StationView;
struct CHWKatalogEntry;

class TessikMainFrame : public QMainWindow
{
    Q_OBJECT
public:
    struct Hooks
    {
        std::function<void(const CHWKatalogEntry&)> select;
        std::function<void()> insert;
        std::function<bool()> closeCheck;
    };
    explicit TessikMainFrame(Hooks hooks, QWidget* parent = nullptr);
    ~TessikMainFrame() override;

    framework::Workspace& workspace() { return *m_workspace; }
    CatalogueBar& catalogueBar() const { return *m_bar; }
    QToolBar* toolBar() const { return m_toolBar; }
    // The targets after the frame's own commands (the application's).
    void setAppCommands(framework::CommandTarget* commands);
    // The station window that is active, or null.
    StationView* activeStation() const;
    // The texts again in the current language.
    void retranslate();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createToolBar();

    Hooks m_hooks;
    QMdiArea* m_area;
    framework::Workspace* m_workspace;
    CatalogueBar* m_bar;
    QToolBar* m_toolBar = nullptr;
    framework::CommandTable m_commands;
};

} // namespace tarlon::tessik
