#pragma once

// A module chosen in Tessik's catalogue bar as a person chooses it: its
// folders opened by a click and the space bar, then its node clicked (or
// double-clicked, which inserts it).

#include "tessik/window/CatalogueBar.h"

#include "support/Person.h"

#include <QTreeWidget>

#include <vector>

namespace tarlon::test {

inline bool pickInCatalogue(tessik::CatalogueBar& bar, Person& person, uint32_t code, bool twice = false)
{
    const tessik::CHWKatalogEntry* entry = bar.catalogue().FindKatalogHWCode(code);
    QTreeWidgetItem* item = entry ? bar.itemOf(*entry) : nullptr;
    if (!item)
        return false;
    std::vector<QTreeWidgetItem*> folders;
    for (QTreeWidgetItem* up = item->parent(); up; up = up->parent())
        folders.insert(folders.begin(), up);
    for (QTreeWidgetItem* folder : folders) {
        if (folder->isExpanded())
            continue;
        if (!Person::clickCell(*bar.tree(), bar.tree()->indexFromItem(folder)))
            return false;
        person.press(Qt::Key_Space);
        if (!folder->isExpanded())
            return false;
    }
    return Person::clickCell(*bar.tree(), bar.tree()->indexFromItem(item), twice);
}

} // namespace tarlon::test
