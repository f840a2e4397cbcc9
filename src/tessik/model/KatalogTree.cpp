#include "tessik/model/KatalogTree.h"

#include "tessik/model/Catalogue.h"

#include <initializer_list>

namespace tarlon::tessik {

namespace {

using Maker = EntryPtr (*)(uint32_t);

// A folder of the tree with the template of its members and their codes.
struct Folder
{
    uint32_t code;
    Maker make;
    std::initializer_list<uint32_t> members;
};

// A group: a folder whose subfolders are all inserted before any member.
struct Group
{
    uint32_t code;
    std::initializer_list<Folder> folders;
};

class Builder
{
public:
    Builder(std::vector<EntryPtr>& entries, std::vector<uintptr_t>& parents, CatalogueTreeSink* tree)
        : m_entries(entries)
        , m_parents(parents)
        , m_tree(tree)
    {
    }

    uintptr_t insert(uintptr_t parent, uint32_t code, Maker make)
    {
        EntryPtr e = make(code);
        uintptr_t item = m_entries.size() + 1;
        if (m_tree)
            item = m_tree->insertItem(parent, e->m_zqdbEntry.m_cstrName, IsHWCodeKnown(code) == 1);
        e->m_ptreeitemAct = item;
        m_entries.push_back(std::move(e));
        m_parents.push_back(parent);
        return item;
    }

    uintptr_t folder(uintptr_t parent, uint32_t code) { return insert(parent, code, &CInitRootEntry::InitRootEntry); }

    void members(uintptr_t item, const Folder& f)
    {
        for (uint32_t code : f.members)
            insert(item, code, f.make);
    }

    void plain(uintptr_t parent, const Folder& f) { members(folder(parent, f.code), f); }

    void group(uintptr_t parent, const Group& g)
    {
        const uintptr_t item = folder(parent, g.code);
        std::vector<uintptr_t> items;
        for (const Folder& f : g.folders)
            items.push_back(folder(item, f.code));
        size_t i = 0;
        for (const Folder& f : g.folders)
            members(items[i++], f);
    }

    void select(uintptr_t item)
    {
        if (m_tree)
            m_tree->selectItem(item);
    }

private:
    std::vector<EntryPtr>& m_entries;
    std::vector<uintptr_t>& m_parents;
    CatalogueTreeSink* m_tree;
};

} // namespace

void CHWKatalog::BuildHWKatalog(CatalogueTreeSink* tree)
{
    cptrarrKatalogEntries.clear();
    m_parents.clear();
    Builder b(cptrarrKatalogEntries, m_parents, tree);

    const uintptr_t root = b.folder(0, 0);
    const uintptr_t s7300 = b.folder(root, 0x141099);
    b.select(s7300);
    b.plain(s7300, {0x1410F5, &CToolBoxC7300::InitRack,
                    {0x1411B1, 0x141306, 0x1411B2, 0x141307, 0x14106C, 0x141308, 0x1412C6, 0x141310,
                     0x14138A, 0x14106D, 0x141309, 0x14138B, 0x14106E, 0x14130A, 0x141312, 0x14138F,
                     0x1412C7, 0x141313, 0x14138C, 0x1413EF, 0x14138D, 0x141447, 0x14106F, 0x14130B,
                     0x141314, 0x14138E, 0x1413EB, 0x14130D, 0x141390, 0x1413EC, 0x14130F}});
    b.group(s7300, {0x141086,
                    {{0x14139F, &CToolBoxCPU300::Init312IFM, {0x141003, 0x141162, 0x14137E, 0x141386, 0x1413F0}},
                     {0x1413A0, &CToolBoxCPU300::Init313, {0x141004, 0x141163, 0x1412E3, 0x14137F}},
                     {0x1413A1, &CToolBoxCPU300::Init314, {0x141005, 0x141164, 0x1412E4, 0x141380, 0x141387, 0x1413F1}},
                     {0x1413A2, &CToolBoxCPU300::Init314IFM, {0x141006, 0x141168, 0x1412E5, 0x141381, 0x141388, 0x1413F2}},
                     {0x1413A3, &CToolBoxCPU300::Init315, {0x141007, 0x141165, 0x1412E6, 0x141382}},
                     {0x1413A4, &CToolBoxCPU300::Init315DP2, {0x141008, 0x141166, 0x1412E7, 0x141383, 0x141389, 0x1413F3}},
                     {0x1413A5, &CToolBoxCPU300::Init316, {0x14132E}},
                     {0x1413A6, &CToolBoxCPU300::Init316DP2, {0x141385}},
                     {0x1413A7, &CToolBoxCPU300::Init318DP2, {0x141350}},
                     {0x1413A9, &CToolBoxCPU300::Init614, {0x14106B, 0x141167, 0x1412E9, 0x141384}}}});
    b.plain(s7300, {0x14108D, &CToolBoxPS300::InitPS, {0x141000, 0x141001, 0x141002}});
    b.plain(s7300, {0x1410A4, &CToolBoxRack300::InitRack, {0x14109E}});
    b.group(s7300, {0x1410FB,
                    {{0x141088, &CToolBoxSM300::InitSM300DIDO, {0x14101B, 0x14101A, 0x14135A}},
                     {0x141087, &CToolBoxSM300::InitSM300DI,
                      {0x1410E7, 0x14100B, 0x141358, 0x1410B4, 0x1412ED, 0x1410E6, 0x141009, 0x14100D, 0x14133B,
                       0x1413F4, 0x14100A, 0x14100E, 0x1412F2, 0x1410E8, 0x14100C}},
                     {0x141089, &CToolBoxSM300::InitSM300DO,
                      {0x1410E9, 0x141012, 0x1410B6, 0x1412EE, 0x141010, 0x141016, 0x14133C, 0x141011, 0x141017,
                       0x141018, 0x1412F4, 0x141013, 0x141014, 0x141019, 0x1410B5, 0x14100F, 0x1410B7, 0x141015,
                       0x141359, 0x141362}},
                     {0x141082, &CToolBoxSM300::InitSM300AI,
                      {0x1412F0, 0x1410EA, 0x14101C, 0x111111, 0x111112, 0x14101E, 0x1410EB, 0x14101D, 0x111113,
                       0x111114, 0x14133E, 0x111115, 0x111116, 0x111117, 0x14101F}},
                     {0x141084, &CToolBoxSM300::InitSM300AIAO, {0x1412BE, 0x14135B, 0x141023, 0x1410EE, 0x141024, 0x1411A4}},
                     {0x141085, &CToolBoxSM300::InitSM300AO,
                      {0x141020, 0x1412F1, 0x1410EC, 0x141022, 0x141021, 0x1410ED, 0x14133D}}}});

    const uintptr_t s7400 = b.folder(root, 0x14109A);
    b.plain(s7400, {0x1410B1, &CToolBoxRack400::InitRack, {0x141032, 0x1412DC, 0x141031, 0x1412DB}});
    b.plain(s7400, {0x141336, &CToolBoxPS400::InitPS,
                    {0x141037, 0x141038, 0x141036, 0x14103A, 0x1412D9, 0x1412DA, 0x14103B, 0x141039}});
    b.group(s7400, {0x141091,
                    {{0x1413AE, &CToolBoxCPU400::Init412, {0x14103C, 0x141169, 0x1412D1, 0x1413F5}},
                     {0x1413B7, &CToolBoxCPU400::Init412DP2, {0x1413F6}},
                     {0x1413AF, &CToolBoxCPU400::Init413, {0x1410F0, 0x14116A, 0x1412D2}},
                     {0x1413B0, &CToolBoxCPU400::Init413DP2, {0x14103D, 0x14116B, 0x1412D3}},
                     {0x1413B1, &CToolBoxCPU400::Init414, {0x14103E, 0x14116C, 0x1412D4}},
                     {0x1413B2, &CToolBoxCPU400::Init414DP2, {0x14103F, 0x14116D, 0x1412D5, 0x1413F7, 0x14116E, 0x1412D6}},
                     {0x1413B8, &CToolBoxCPU400::Init414DP3, {0x1413F8}},
                     {0x1413B3, &CToolBoxCPU400::Init416, {0x141040, 0x1412AC, 0x141301}},
                     {0x1413B4, &CToolBoxCPU400::Init416DP2, {0x14116F, 0x141302, 0x1413F9, 0x1412AD, 0x141303}},
                     {0x1413AD, &CToolBoxCPU400::Init416DP3, {0x1413FA}},
                     {0x1413B5, &CToolBoxCPU400::Init417, {0x141351, 0x1413FC}}}});
    b.group(s7400, {0x1410FC,
                    {{0x141092, &CToolBoxSM400::InitSM400DI, {0x1411B9, 0x1412E0, 0x141043, 0x1412E1, 0x141044, 0x141041, 0x141042}},
                     {0x141094, &CToolBoxSM400::InitSM400DO,
                      {0x141116, 0x14115F, 0x141048, 0x141045, 0x141049, 0x141046, 0x1412E2, 0x141047}},
                     {0x14108E, &CToolBoxSM400::InitSM400AI,
                      {0x1413C9, 0x14104E, 0x141161, 0x141160, 0x14104B, 0x14104D, 0x14104C}},
                     {0x141090, &CToolBoxSM400::InitSM400AO, {0x14104F}}}});
}

const CHWKatalogEntry* CHWKatalog::FindKatalogEntry(uintptr_t item) const
{
    for (const EntryPtr& e : cptrarrKatalogEntries) {
        if (e->m_ptreeitemAct == item)
            return e.get();
    }
    return nullptr;
}

const CHWKatalogEntry* CHWKatalog::FindKatalogHWCode(uint32_t code) const
{
    if (code == 0)
        return nullptr;
    for (const EntryPtr& e : cptrarrKatalogEntries) {
        if (e->m_zqdbEntry.m_ulHardwareCode == code)
            return e.get();
    }
    return nullptr;
}

} // namespace tarlon::tessik
