#pragma once

// The window of a station: a tab per rack, each a table of the rack's slots
// (RackModel). A double click on a slot row places the catalogue's
// selection there (or where it fits) or opens the properties of the module
// standing there (object properties on an empty row edit the rack's own),
// the space bar in the catalogue goes
// to the current row of the active tab; delete, copy, cut and paste work on
// the module of the current row, and each tab has its own clipboard. The
// rules are the station editor's (tessik/app/Placement.h); this class
// shows them and forwards.

#include "tessik/app/Placement.h"

#include "framework/View.h"

#include <functional>
#include <memory>
#include <vector>

class QTabWidget;
class QTableView;

namespace tarlon::tessik {

class CTessikDoc;
class RackModel;

class StationView : public framework::View
{
    Q_OBJECT
public:
    struct Hooks
    {
        StationUi* ui = nullptr;
        StationEditor::CurrentSelection selection;
        std::function<void(const CHWKatalogEntry&)> select; // a new catalogue selection
        std::function<void(CTessikDoc*)> closeStation;      // without a question
        std::function<void(CTessikDoc*, int)> addressOverview;
        std::function<void(CTessikDoc*, int)> print;
        std::function<void(CTessikDoc*, int)> printPreview;
    };
    StationView(CTessikDoc* document, Hooks hooks);
    ~StationView() override;

    CTessikDoc* station() const;
    StationEditor& editor() { return *m_editor; }
    QTabWidget* tabs() const { return m_tabs; }
    QTableView* table(int rack) const;
    int activeRack() const;
    // The slot of the active tab's current row; 0 for none.
    int currentRow() const;

    QSize sizeHint() const override { return { 720, 400 }; }
    void OnInitialUpdate() override;
    void OnUpdate(framework::DocumentObserver* sender, int hint) override;

    // The insert command for this station: the catalogue's selection into
    // the active rack (a rack: a new tab).
    void insertSelection();

private:
    void addCommands();
    void syncTabs();
    void onDoubleClick(int rack, int row);
    CHWKatalogEntry* moduleAt(int rack, int row) const;
    void openProperties(int rack, int row);
    void openProjectProperties();
    void closeIfGone(bool closeStation);

    Hooks m_hooks;
    std::unique_ptr<StationEditor> m_editor;
    QTabWidget* m_tabs;
    std::vector<RackModel*> m_models;
};

} // namespace tarlon::tessik
