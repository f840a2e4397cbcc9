#pragma once

// The document area of a main window with everything around it: the
// document templates, the child windows (one per view, QMdiArea), the
// command chain, the menu bar and the frame's keys.
//
// Commands go to the active view, then its document, then the targets the
// owner appends (the main frame's table, the application's table). Their
// enable and check rules are asked again when the active window changes,
// before a menu opens, after every command and on a short timer, and
// whenever updateCommandStates() is called; the actions that menus, keys,
// tool bars and function keys share follow them.
//
// The menu bar comes from the resource pack: the main frame's menu (its
// resource id, 2) while no child window is active, else the menu of the
// active window's template when the pack has one. Each menu is built once
// and shown again whenever its window comes to the front; rebuildMenus()
// reads them again after a language change. A run of numbered entries (the recent-file
// lists) is filled each time its menu opens, from a function the owner
// gives for the run's first command id.

#include "framework/Commands.h"
#include "framework/MenuResource.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class QMainWindow;
class QMdiArea;
class QMenu;
class QMdiSubWindow;

namespace tarlon::framework {

class ChildFrame;
class DocTemplate;
class Document;
class View;

class Workspace : public QObject
{
    Q_OBJECT
public:
    static constexpr uint32_t kMainMenu = 2;

    Workspace(QMainWindow* frame, QMdiArea* area);
    ~Workspace() override;

    QMainWindow* frame() const { return m_frame; }
    QMdiArea* area() const { return m_area; }
    CommandRouter& router() { return m_router; }

    // ---- templates ----
    DocTemplate* addTemplate(std::unique_ptr<DocTemplate> kind);
    // Closes the template's windows without questions and deletes it with
    // its documents.
    void removeTemplate(DocTemplate* kind);
    std::vector<DocTemplate*> templates() const;
    DocTemplate* templateOf(uint32_t resourceId) const;
    DocTemplate* templateOfDocument(const Document* document) const;
    // Every open document of every template, in template order.
    std::vector<Document*> documents() const;

    // ---- windows ----
    // The active window; none while the active one has closed and waits to
    // be deleted.
    ChildFrame* activeFrame() const;
    View* activeView() const;
    Document* activeDocument() const;
    // The windows that show a document, in the order they were made.
    std::vector<ChildFrame*> frames() const;
    // Brings the first window of a document forward; false when it has
    // none.
    bool activateDocument(const Document* document);
    // Takes a new window into the area's care: once it closes, the menus,
    // the command states and the frame follow the window that stays.
    void watchFrame(ChildFrame* frame);

    // ---- closing ----
    // Asks every changed document whether to save it; false as soon as one
    // is not saved and not to be discarded (the close is cancelled).
    bool SaveAllModified();
    // Closes a document's windows and the document, without questions.
    void CloseDocument(Document* document);
    void CloseAllDocuments();

    // ---- commands ----
    // The targets after the active view and its document.
    void setTargets(std::vector<CommandTarget*> targets);
    void updateCommandStates();

    // ---- menus ----
    void setMainMenuId(uint32_t id) { m_mainMenuId = id; }
    // The menu resource shown now.
    uint32_t currentMenuId() const { return m_menuId; }
    const MenuResource& currentMenu() const { return m_menu; }
    // Reads the menus and keys from the current pack again.
    void rebuildMenus();
    // A run of up to count entries from firstId, filled when its menu
    // opens; an empty list leaves the menu's own entry, disabled.
    using ItemTexts = std::function<std::vector<std::string>()>;
    void setNumberedItems(int firstId, int count, ItemTexts texts);
    // Changes each menu resource read from the pack before it is shown (the
    // application takes out what the program lacks).
    using MenuFilter = std::function<void(MenuResource&)>;
    void setMenuFilter(MenuFilter filter) { m_menuFilter = std::move(filter); }

signals:
    // The active child window changed (none: the main frame alone).
    void activeFrameChanged();
    void menusRebuilt();

private:
    void onSubWindowActivated(QMdiSubWindow* window);
    void onActiveChanged();
    uint32_t menuIdForActive() const;
    void buildMenuBar(uint32_t id);
    void showTexts(const std::vector<MenuItem>& items);
    void fillMenu(QMenu* menu, const std::vector<MenuItem>& items);
    void fillNumberedItems(QMenu* menu);

    QMainWindow* m_frame;
    QMdiArea* m_area;
    CommandRouter m_router;
    std::vector<std::unique_ptr<DocTemplate>> m_templates;
    std::vector<CommandTarget*> m_targets;
    uint32_t m_mainMenuId = kMainMenu;
    uint32_t m_menuId = 0;
    MenuResource m_menu;
    MenuFilter m_menuFilter;
    // The menus built so far, by resource id: their resource and the
    // bar's entries (a menu, or a command of the bar itself). The menus
    // are children of the bar and go with it or with rebuildMenus().
    struct BuiltMenu
    {
        MenuResource resource;
        std::vector<QPointer<QAction>> entries;
        std::vector<QPointer<QMenu>> menus;
    };
    std::map<uint32_t, BuiltMenu> m_built;
    std::set<int> m_keyed; // commands given keys by the current menu
    struct Numbered
    {
        int count = 0;
        ItemTexts texts;
        QString ownText; // the menu's own entry, shown when the run is empty
    };
    std::map<int, Numbered> m_numbered;
    QTimer m_idle;
};

} // namespace tarlon::framework
