#pragma once

// The hardware catalogue: one entry per node of the catalogue tree, made by
// the node's template, in the order the tree is built. The tree widget gets
// the nodes through a sink; without one, a node's item is its number.

#include "tessik/model/Templates.h"

#include <string>
#include <vector>

namespace tarlon::tessik {

class CatalogueTreeSink
{
public:
    virtual ~CatalogueTreeSink() = default;
    // A new last child of `parent` (0: the tree's top); returns its item.
    virtual uintptr_t insertItem(uintptr_t parent, const std::string& text, bool bold) = 0;
    virtual void selectItem(uintptr_t item) = 0;
};

class CHWKatalog
{
public:
    void BuildHWKatalog(CatalogueTreeSink* tree = nullptr);

    const CHWKatalogEntry* FindKatalogEntry(uintptr_t item) const;
    const CHWKatalogEntry* FindKatalogHWCode(uint32_t code) const;

    const std::vector<EntryPtr>& entries() const { return cptrarrKatalogEntries; }
    // The item of the parent node of the entry at `index` (0 for the root).
    uintptr_t parentItem(size_t index) const { return m_parents.at(index); }

private:
    std::vector<EntryPtr> cptrarrKatalogEntries;
    std::vector<uintptr_t> m_parents;
};

} // namespace tarlon::tessik
