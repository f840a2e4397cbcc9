#pragma once

// The catalogue bar: a dock at the side of the main window with the module
// catalogue as a tree and, below it, the description of the selected node
// ("order number: description"). Selecting a module makes it the current
// selection; a double click on a module, or the space bar on it, inserts
// it (the insert command); the space bar on a folder opens or closes it.

#include "tessik/model/KatalogTree.h"

#include <QDockWidget>

#include <functional>

class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace tarlon::tessik {

class CatalogueBar : public QDockWidget, private CatalogueTreeSink
{
    Q_OBJECT
public:
    struct Hooks
    {
        std::function<void(const CHWKatalogEntry&)> select;
        std::function<void()> insert;
    };
    CatalogueBar(QWidget* parent, Hooks hooks);

    const CHWKatalog& catalogue() const { return m_catalogue; }
    QTreeWidget* tree() const { return m_tree; }
    QLineEdit* description() const { return m_description; }
    // The tree's item of a catalogue entry's node.
    QTreeWidgetItem* itemOf(const CHWKatalogEntry& entry) const;
    // The texts again in the current language.
    void retranslate();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    uintptr_t insertItem(uintptr_t parent, const std::string& text, bool bold) override;
    void selectItem(uintptr_t item) override;
    void onSelectionChanged();
    void onDoubleClick(QTreeWidgetItem* item);

    Hooks m_hooks;
    QTreeWidget* m_tree;
    QLineEdit* m_description;
    CHWKatalog m_catalogue;
};

} // namespace tarlon::tessik
