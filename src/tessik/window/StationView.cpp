/*
 * Shows a station document as one tab per rack and turns menu commands, double clicks and
 * catalogue inserts into calls on the station editor, passing the active tab's index and the
 * current slot. Tab index, position in m_models and the document's rack index are the same number;
 * syncTabs keeps them aligned, on the first update, on each document update and after changed
 * object properties. Printing, the address overview and closing the station are left to the hooks
 * handed in by the owner.
 */
#include "tessik/window/StationView.h"

#include "tessik/app/TessikDoc.h"
#include "tessik/app/TessikIds.h"
#include "tessik/pages/CEinstellungen.h"
#include "tessik/pages/NetworkSheets.h"
#include "tessik/pages/PropertySheetDialog.h"
#include "tessik/window/RackModel.h"

#include "framework/CommandIds.h"
#include "framework/FrozenColumnsView.h"
#include "framework/Texts.h"
#include "platform/ResourceStrings.h"

#include <QHeaderView>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace tarlon::tessik {

// The initialisers rely on m_hooks being declared before m_editor: the editor is built from the
// moved-in hooks, since the parameter is emptied by then. hooks.ui must not be null, as it is
// dereferenced here. Tabs are not made yet; that waits for OnInitialUpdate.
StationView::StationView(CTessikDoc* document, Hooks hooks)
    : View(document)
    , m_hooks(std::move(hooks))
    , m_editor(std::make_unique<StationEditor>(*document, *m_hooks.ui, m_hooks.selection))
    , m_tabs(new QTabWidget(this))
{
    setObjectName(QStringLiteral("StationView"));
    m_tabs->setObjectName(QStringLiteral("RackTabs"));
    m_tabs->setTabPosition(QTabWidget::South);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tabs);
    addCommands();
}

StationView::~StationView() = default;

// The unchecked cast holds because the constructor accepts nothing but a CTessikDoc.
CTessikDoc* StationView::station() const
{
    return static_cast<CTessikDoc*>(GetDocument());
}

// Null for an index without a tab, -1 included, because QTabWidget::widget returns null there and
// qobject_cast passes null on.
QTableView* StationView::table(int rack) const
{
    return qobject_cast<QTableView*>(m_tabs->widget(rack));
}

int StationView::activeRack() const
{
    return m_tabs->currentIndex();
}

// Slots count from 1 and view rows from 0: view row 0 gives 1, which leaves 0 free to mean that no
// row is current.
int StationView::currentRow() const
{
    const QTableView* view = table(activeRack());
    if (!view || !view->currentIndex().isValid())
        return 0;
    return view->currentIndex().row() + 1;
}

void StationView::addCommands()
{
    using namespace framework::command;
    // Without tabs activeRack() is -1, which would turn into a huge size_t; the clamp asks for
    // rack 0 instead, and the answer then rests on whether the document has that rack.
    const auto hasRack = [this] { return station() && station()->rack(size_t(std::max(0, activeRack()))); };
    commands().add(command::kDeleteModule, [this] { m_editor->DeleteModule(activeRack(), currentRow()); }, hasRack);
    commands().add(command::kDeleteRack, [this] {
        bool close = false;
        m_editor->DeleteRack(activeRack(), close);
        closeIfGone(close);
    }, hasRack);
    commands().add(kEditCopy, [this] { m_editor->Copy(activeRack(), currentRow()); },
        [this] { return m_editor->CanCopy(activeRack(), currentRow()); });
    commands().add(kEditCut, [this] {
        bool close = false;
        m_editor->Cut(activeRack(), currentRow(), close);
        closeIfGone(close);
    }, [this] { return m_editor->CanCopy(activeRack(), currentRow()); });
    commands().add(kEditPaste, [this] {
        // setCurrentIndex ignores an index that has no tab, so the tab of a pasted rack must
        // already have been made by syncTabs, through OnUpdate, when Paste returns. A negative
        // result leaves the active tab as it is.
        const int rack = m_editor->Paste(activeRack(), currentRow());
        if (rack >= 0)
            m_tabs->setCurrentIndex(rack);
    }, [this] { return m_editor->CanPaste(activeRack()); });
    commands().add(command::kObjectProperties, [this] { openProperties(activeRack(), currentRow()); }, hasRack);
    commands().add(command::kProjectProperties, [this] { openProjectProperties(); },
        [this] { return station() != nullptr; });
    commands().add(command::kAddressOverview, [this] {
        if (m_hooks.addressOverview)
            m_hooks.addressOverview(station(), activeRack());
    }, hasRack);
    // The two print commands exist only where their hook was set when the view was built; the
    // address overview tests its hook at each call instead.
    if (m_hooks.print)
        commands().add(kFilePrint, [this] { m_hooks.print(station(), activeRack()); }, hasRack);
    if (m_hooks.printPreview)
        commands().add(command::kPrintPreview, [this] { m_hooks.printPreview(station(), activeRack()); }, hasRack);
}

void StationView::closeIfGone(bool closeStation)
{
    if (closeStation && m_hooks.closeStation) {
        // The window goes with its document: after this command returns.
        CTessikDoc* document = station();
        // The lambda holds its own copy of the hook and the document pointer, because closing the
        // document may delete this view together with m_hooks while the hook still runs. With this
        // view as the timer's context, the call is dropped if the view goes first.
        auto close = m_hooks.closeStation;
        QTimer::singleShot(0, this, [close, document] { close(document); });
    }
}

void StationView::OnInitialUpdate()
{
    // A station without racks gets its first one before the tabs are built, and counts as modified
    // only when a rack was really inserted.
    if (station()->racks().empty()) {
        if (m_editor->InsertFirstRack(m_hooks.select))
            station()->SetModifiedFlag(true);
    }
    syncTabs();
}

void StationView::OnUpdate(framework::DocumentObserver*, int)
{
    syncTabs();
}

// Adds and removes tabs at the end only, then refreshes the remaining ones by index. With three
// racks and rack 0 deleted, count is 2: tab 2 goes, and tabs 0 and 1 take the names and contents
// of the racks now at those indexes.
void StationView::syncTabs()
{
    CTessikDoc* document = station();
    if (!document)
        return;
    const int count = int(document->racks().size());
    while (int(m_models.size()) > count) {
        QWidget* page = m_tabs->widget(int(m_models.size()) - 1);
        // removeTab only detaches the page, so it is deleted by hand. The plain pointer in
        // m_models must go with it, or the two would no longer count alike.
        m_tabs->removeTab(int(m_models.size()) - 1);
        delete page;
        m_models.pop_back();
    }
    while (int(m_models.size()) < count) {
        const int rack = int(m_models.size());
        // The module and its MPI address stay in view.
        auto* view = new framework::FrozenColumnsView(2, m_tabs);
        view->setObjectName(QStringLiteral("Rack%1").arg(rack));
        auto* model = new RackModel(*document, rack, view);
        view->setModel(model);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->setSelectionMode(QAbstractItemView::SingleSelection);
        view->horizontalHeader()->setStretchLastSection(true);
        view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        connect(view, &QTableView::doubleClicked, this,
            [this, model](const QModelIndex& index) { onDoubleClick(model->rack(), index.row() + 1); });
        m_models.push_back(model);
        m_tabs->addTab(view, QString());
    }
    for (int rack = 0; rack < count; ++rack) {
        // The model is reset first, so that the column widths are measured on the current
        // contents.
        m_models[size_t(rack)]->reset();
        const CHWActRackEntry* entry = document->rack(size_t(rack));
        m_tabs->setTabText(rack, framework::toQString(entry->pEntry->m_zqdbEntry.m_cstrName));
        table(rack)->resizeColumnsToContents();
    }
}

// The clicked row becomes current before the editor acts, so that currentRow() names the same slot
// meanwhile; slot 3 is view row 2.
void StationView::onDoubleClick(int rack, int row)
{
    QTableView* view = table(rack);
    if (view)
        view->setCurrentIndex(view->model()->index(row - 1, 0));
    // A module in the row opens its properties.
    if (m_editor->DoubleClick(rack, row) == 2)
        openProperties(rack, row);
}

CHWKatalogEntry* StationView::moduleAt(int rack, int row) const
{
    const CTessikDoc* document = station();
    const CHWActRackEntry* entry = document && rack >= 0 ? document->rack(size_t(rack)) : nullptr;
    return entry && row > 0 ? ModuleCovering(*entry, row) : nullptr;
}

// The object-properties sheet of the module, or of the rack itself where
// the row holds none: its records change only when the sheet is left with
// OK (the inner network sheets write theirs on their own OK); a module as
// the project holds it, which the catalogue does not know, shows its pages
// without letting them change.
void StationView::openProperties(int rack, int row)
{
    // No module comes back for an empty slot, and none for row 0 either, so with no current row
    // the sheet of the rack itself opens.
    CHWKatalogEntry* module = moduleAt(rack, row);
    if (!module) {
        const CTessikDoc* document = station();
        const CHWActRackEntry* entry = document && rack >= 0 ? document->rack(size_t(rack)) : nullptr;
        module = entry ? entry->pEntry.get() : nullptr;
    }
    if (!module)
        return;
    CEinstellungen sheet(CEinstellungen::CaptionFor(*module), *module,
        [this](uint32_t id) { QtSheetRunner::showMessage(this, id); });
    sheet.SetStationCpus(CpuNamesOfFirstRack(station()->m_ActualConfig));
    sheet.CreateMainPages();
    sheet.setReadOnly(module->m_zqdbEntry.m_bDisableAllControls == 1);
    QtSheetRunner runner(this);
    // A read-only sheet ends here even when left with OK, so its module is not written and the
    // station is not marked modified.
    if (!runner.runSheet(sheet, 0) || sheet.readOnly())
        return;
    // The pages are read back before the tabs are refreshed, because a tab's text is the rack's
    // name, which may just have changed.
    sheet.GetMainPropertyPages();
    station()->SetModifiedFlag(true);
    syncTabs();
}

// The station's project data: kept when the sheet is left with OK. They
// belong to no module and reach neither the system data nor the project
// written, so the station stays as modified as it was.
void StationView::openProjectProperties()
{
    CTessikDoc* document = station();
    if (!document)
        return;
    CEinstellungProjekt sheet(platform::LoadResString(text::kProjectPropertiesCaption));
    sheet.CreateMainPages(document->m_ActualConfig.m_peinstAllgemeinProjekt.get());
    QtSheetRunner runner(this);
    if (runner.runSheet(sheet, 0))
        sheet.GetMainPropertyPages();
}

void StationView::insertSelection()
{
    const int rack = m_editor->InsertSelection(activeRack(), currentRow());
    if (rack >= 0)
        m_tabs->setCurrentIndex(rack);
}

} // namespace tarlon::tessik
