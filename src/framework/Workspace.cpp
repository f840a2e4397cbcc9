/*
 * Keeps the child windows, the command chain and the menu bar of one main window in step. A change
 * of window, seen through the area's signal or a frame's queued closing signal, leads to
 * onActiveChanged(), which swaps the bar if another menu id applies, refreshes the command states
 * and tells listeners. Menus share the router's actions, so texts and keys are set on these anew
 * whenever a bar is put up. Templates are owned here, and windows go before the documents they
 * show.
 */
#include "framework/Workspace.h"

#include "framework/DocTemplate.h"
#include "framework/Texts.h"
#include "framework/View.h"
#include "platform/ResourcePack.h"

#include <QAction>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>

namespace tarlon::framework {

namespace {
// How often the command states are asked again while nothing else asks.
constexpr int kIdleUpdateMs = 200;
const char* const kNumberedRun = "tarlonNumberedRun";
} // namespace

Workspace::Workspace(QMainWindow* frame, QMdiArea* area)
    : QObject(frame)
    , m_frame(frame)
    , m_area(area)
{
    // The chain is put together anew on each call, so it follows the active window. Without an
    // active view it holds the owner's targets alone, as the active document is reached through
    // the view.
    m_router.setChain([this] {
        std::vector<CommandTarget*> chain;
        if (View* view = activeView())
            chain.push_back(view);
        if (Document* document = activeDocument())
            chain.push_back(document);
        chain.insert(chain.end(), m_targets.begin(), m_targets.end());
        return chain;
    });
    connect(m_area, &QMdiArea::subWindowActivated, this, &Workspace::onSubWindowActivated);
    connect(&m_router, &CommandRouter::commandExecuted, this, [this] { updateCommandStates(); });
    connect(&m_idle, &QTimer::timeout, this, [this] { updateCommandStates(); });
    m_idle.start(kIdleUpdateMs);
}

Workspace::~Workspace()
{
    m_idle.stop();
    // The windows go before the documents they show.
    for (QMdiSubWindow* window : m_area->subWindowList()) {
        if (auto* frame = qobject_cast<ChildFrame*>(window)) {
            // The order matters: with its signals cut, the frame cannot call into this object
            // while it is being destroyed; once marked, it no longer counts as active; once
            // detached, its view refers to no document when it is deleted.
            frame->disconnect(this);
            frame->markClosing();
            frame->view()->detachDocument();
            delete frame;
        }
    }
    m_templates.clear();
}

// ---- templates ----

DocTemplate* Workspace::addTemplate(std::unique_ptr<DocTemplate> kind)
{
    m_templates.push_back(std::move(kind));
    return m_templates.back().get();
}

void Workspace::removeTemplate(DocTemplate* kind)
{
    const auto it = std::find_if(m_templates.begin(), m_templates.end(),
        [kind](const std::unique_ptr<DocTemplate>& t) { return t.get() == kind; });
    if (it == m_templates.end())
        return;
    // The template must still be listed here, because CloseDocument() finds it through
    // templateOfDocument(); erasing it first would also leave kind dangling.
    for (Document* document : kind->documents())
        CloseDocument(document);
    m_templates.erase(it);
}

std::vector<DocTemplate*> Workspace::templates() const
{
    std::vector<DocTemplate*> out;
    for (const auto& kind : m_templates)
        out.push_back(kind.get());
    return out;
}

DocTemplate* Workspace::templateOf(uint32_t resourceId) const
{
    for (const auto& kind : m_templates) {
        if (kind->resourceId() == resourceId)
            return kind.get();
    }
    return nullptr;
}

DocTemplate* Workspace::templateOfDocument(const Document* document) const
{
    for (const auto& kind : m_templates) {
        if (kind->contains(document))
            return kind.get();
    }
    return nullptr;
}

std::vector<Document*> Workspace::documents() const
{
    std::vector<Document*> out;
    for (const auto& kind : m_templates) {
        for (Document* document : kind->documents())
            out.push_back(document);
    }
    return out;
}

// ---- windows ----

ChildFrame* Workspace::activeFrame() const
{
    auto* frame = qobject_cast<ChildFrame*>(m_area->activeSubWindow());
    return frame && !frame->isClosing() ? frame : nullptr;
}

View* Workspace::activeView() const
{
    ChildFrame* frame = activeFrame();
    return frame ? frame->view() : nullptr;
}

Document* Workspace::activeDocument() const
{
    View* view = activeView();
    return view ? view->GetDocument() : nullptr;
}

std::vector<ChildFrame*> Workspace::frames() const
{
    std::vector<ChildFrame*> out;
    // Creation order lets activateDocument() pick a document's first window whichever was in front
    // last. The result is a separate list, so callers may delete frames while they walk it.
    for (QMdiSubWindow* window : m_area->subWindowList(QMdiArea::CreationOrder)) {
        // A window that closed and waits to be deleted shows no document.
        auto* frame = qobject_cast<ChildFrame*>(window);
        if (frame && !frame->isClosing() && frame->document())
            out.push_back(frame);
    }
    return out;
}

bool Workspace::activateDocument(const Document* document)
{
    for (ChildFrame* frame : frames()) {
        if (frame->document() == document) {
            frame->ActivateFrame();
            if (m_frame && !m_frame->isActiveWindow())
                m_frame->activateWindow();
            return true;
        }
    }
    return false;
}

// ---- closing ----

void Workspace::watchFrame(ChildFrame* frame)
{
    // Queued: the window's close runs to its end (its document closed)
    // before the frame around it looks again.
    connect(frame, &ChildFrame::closing, this, &Workspace::onActiveChanged, Qt::QueuedConnection);
}

bool Workspace::SaveAllModified()
{
    // The first refusal ends the round; what was done for the documents before it is not taken
    // back.
    for (Document* document : documents()) {
        if (!document->SaveModified())
            return false;
    }
    return true;
}

void Workspace::CloseDocument(Document* document)
{
    // May be null: the windows are then still closed, but the document itself is left alone.
    DocTemplate* kind = templateOfDocument(document);
    for (ChildFrame* frame : frames()) {
        if (frame->document() == document) {
            frame->markClosing();
            frame->view()->detachDocument();
            delete frame;
        }
    }
    if (kind)
        kind->CloseDocument(document);
    updateCommandStates();
}

void Workspace::CloseAllDocuments()
{
    for (Document* document : documents())
        CloseDocument(document);
}

// ---- commands ----

void Workspace::setTargets(std::vector<CommandTarget*> targets)
{
    m_targets = std::move(targets);
    updateCommandStates();
}

void Workspace::updateCommandStates()
{
    m_router.updateActions();
}

void Workspace::onSubWindowActivated(QMdiSubWindow*)
{
    onActiveChanged();
}

void Workspace::onActiveChanged()
{
    const uint32_t id = menuIdForActive();
    // Moving between two windows with the same menu id keeps the bar as it is. A window whose
    // template has no menu in the pack counts with the main menu's id.
    if (id != m_menuId)
        buildMenuBar(id);
    updateCommandStates();
    emit activeFrameChanged();
}

// ---- menus ----

uint32_t Workspace::menuIdForActive() const
{
    const platform::ResourcePack* pack = platform::currentResourcePack();
    if (ChildFrame* frame = activeFrame()) {
        const uint32_t id = frame->docTemplate()->resourceId();
        if (pack && pack->menuLines(id))
            return id;
    }
    return m_mainMenuId;
}

void Workspace::rebuildMenus()
{
    // The popups are deleted only once control is back in the event loop, since one of them may
    // still be handling the click that led here. Clearing m_built makes buildMenuBar() load the
    // resource again instead of finding the old menu.
    for (auto& [id, built] : m_built)
        for (const QPointer<QMenu>& menu : built.menus)
            if (menu) {
                menu->setParent(nullptr);
                menu->deleteLater();
            }
    m_built.clear();
    buildMenuBar(menuIdForActive());
}

void Workspace::setNumberedItems(int firstId, int count, ItemTexts texts)
{
    // A second call for the same id replaces count and function but keeps ownText. That text comes
    // from fillMenu() and showTexts(), so a run set after its menu was built gets it at the next
    // buildMenuBar().
    Numbered& run = m_numbered[firstId];
    run.count = count;
    run.texts = std::move(texts);
}

void Workspace::buildMenuBar(uint32_t id)
{
    m_menuId = id;
    QMenuBar* bar = m_frame->menuBar();
    // Only takes the entries out of the bar; the popups in m_built live on as its children, ready
    // to be shown again.
    bar->clear();
    auto built = m_built.find(id);
    if (built == m_built.end()) {
        // A menu made once: the bar's entries take the actions the other
        // menus share, which otherwise gathered every menu ever made
        // (each window brought to the front cost more than the one
        // before).
        BuiltMenu made;
        std::string error;
        std::optional<MenuResource> menu = loadMenuResource(id, &error);
        // A resource that cannot be loaded becomes an empty menu, kept like the others until
        // rebuildMenus().
        made.resource = menu ? std::move(*menu) : MenuResource();
        if (m_menuFilter)
            m_menuFilter(made.resource);
        for (const MenuItem& item : made.resource.items) {
            if (item.kind == MenuItem::Kind::Popup) {
                auto* popup = new QMenu(toQString(item.text), bar);
                fillMenu(popup, item.items);
                made.menus.emplace_back(popup);
                made.entries.emplace_back(popup->menuAction());
            } else if (item.kind == MenuItem::Kind::Command) {
                made.entries.emplace_back(m_router.actionFor(item.command));
            }
        }
        built = m_built.emplace(id, std::move(made)).first;
    }
    m_menu = built->second.resource;
    // The texts of the shared actions as this menu names them.
    showTexts(m_menu.items);
    for (const QPointer<QAction>& entry : built->second.entries)
        if (entry)
            bar->addAction(entry);

    // The frame's keys: those of the previous menu are taken back first.
    for (int command : m_keyed) {
        // The loop below appends to the shortcuts an action has, so without this clearing a key
        // would be added again with every change of menu.
        if (QAction* action = m_router.action(command)) {
            action->setShortcut(QKeySequence());
            m_frame->removeAction(action);
        }
    }
    m_keyed.clear();
    for (const MenuKey& key : m_menu.keys) {
        QAction* action = m_router.actionFor(key.command);
        // One command may have several keys: with F2 and then Ctrl+S listed for it, the first pass
        // leaves F2 and the second reads that list and makes it F2, Ctrl+S.
        QList<QKeySequence> keys = action->shortcuts();
        keys.append(QKeySequence(QString::fromLatin1(key.keys.c_str()), QKeySequence::PortableText));
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        m_frame->addAction(action);
        m_keyed.insert(key.command);
    }
    updateCommandStates();
    emit menusRebuilt();
}

// Two menus may name a command differently yet share its action, and the menu now shown must win.
// fillMenu() cannot see to that, as it runs only when a menu is first built.
void Workspace::showTexts(const std::vector<MenuItem>& items)
{
    for (const MenuItem& item : items) {
        if (item.kind == MenuItem::Kind::Popup) {
            showTexts(item.items);
        } else if (item.kind == MenuItem::Kind::Command) {
            QAction* action = m_router.actionFor(item.command);
            const QString text = toQString(item.text);
            // A numbered run's first entry shows its list while that is
            // not empty (set when its menu opens).
            const auto run = m_numbered.find(item.command);
            if (run != m_numbered.end())
                run->second.ownText = text;
            else if (action->text() != text)
                action->setText(text);
        }
    }
}

// Recurses into popups, so each submenu gets its own aboutToShow handler and a numbered run is
// filled when the very submenu that holds it opens.
void Workspace::fillMenu(QMenu* menu, const std::vector<MenuItem>& items)
{
    for (const MenuItem& item : items) {
        switch (item.kind) {
        case MenuItem::Kind::Separator:
            menu->addSeparator();
            break;
        case MenuItem::Kind::Popup:
            fillMenu(menu->addMenu(toQString(item.text)), item.items);
            break;
        case MenuItem::Kind::Command: {
            QAction* action = m_router.actionFor(item.command);
            action->setText(toQString(item.text));
            const auto run = m_numbered.find(item.command);
            if (run != m_numbered.end()) {
                run->second.ownText = action->text();
                action->setProperty(kNumberedRun, item.command);
            }
            menu->addAction(action);
            break;
        }
        }
    }
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        // The run is filled first, so that the update also covers entries put in just now.
        fillNumberedItems(menu);
        updateCommandStates();
    });
}

// For a run of 4 from id 100 and the texts A, B, C, the actions 101 to 103 are taken out, 100
// shows A, and 101 with B and 102 with C go in behind it. Six texts would fill 100 to 103 and
// leave out the last two.
void Workspace::fillNumberedItems(QMenu* menu)
{
    for (auto& [firstId, run] : m_numbered) {
        // The run's place: its first action in this menu.
        QAction* first = m_router.action(firstId);
        if (!first || !menu->actions().contains(first))
            continue;
        const std::vector<std::string> texts = run.texts ? run.texts() : std::vector<std::string>();
        // The entries of the last opening go first, as the list may have become shorter.
        // removeAction() takes them from the menu without deleting them.
        for (int k = 1; k < run.count; ++k) {
            if (QAction* old = m_router.action(firstId + k))
                menu->removeAction(old);
        }
        if (texts.empty()) {
            first->setText(run.ownText);
            continue;
        }
        first->setText(toQString(texts[0]));
        // The entry behind the run, looked up after the old entries are out so that it cannot be
        // one of them. It stays null when the run ends the menu, and insertAction() then appends.
        QAction* before = nullptr;
        const QList<QAction*> actions = menu->actions();
        const int at = int(actions.indexOf(first));
        if (at + 1 < actions.size())
            before = actions[at + 1];
        for (size_t k = 1; k < texts.size() && int(k) < run.count; ++k) {
            QAction* action = m_router.actionFor(firstId + int(k));
            action->setText(toQString(texts[k]));
            menu->insertAction(before, action);
        }
    }
}

} // namespace tarlon::framework
