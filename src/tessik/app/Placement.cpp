/*
 * Finds out where modules can stand in a rack and carries out the edits of a station. A module is
 * stored only at the index of its first slot, and its further slots stay null in the array, so
 * occupancy must be asked through ModuleCovering or SlotsFree. Inserting, double-clicking and
 * pasting a module all end in PlaceInSlot. Placing or deleting a module ends in changed(), which
 * marks the document and refreshes its views. Each rack has its own clipboard, found by the rack's
 * pointer.
 */
#include "tessik/app/Placement.h"

#include "tessik/app/TessikDoc.h"
#include "tessik/app/TessikIds.h"
#include "tessik/model/Catalogue.h"
#include "tessik/model/KatalogTree.h"

namespace tarlon::tessik {

namespace {

int slotCount(const CHWActRackEntry& rack)
{
    return int(rack.cptrarrSlotEntries.size());
}

int usedSlots(const CHWKatalogEntry& module)
{
    // A count of 0 in the module's data is taken as one slot, so a module covers at least the slot
    // it stands in.
    return std::max<int>(1, module.m_zqdbEntry.m_usAnzBenutzteSteckplaetze);
}

std::string range(int from, int to)
{
    return std::to_string(from) + " .. " + std::to_string(to);
}

} // namespace

int IsSlotPossible(int index, uint32_t mask)
{
    // The range is checked first because shifting a 32-bit value by a negative count or by 32 and
    // more is undefined.
    if (index < 0 || index >= 32)
        return 0;
    return (mask >> index) & 1U ? 1 : 0;
}

// Looks at the mask alone, not at what is in the rack: mask 0x18 has bits 3 and 4 set and gives
// row 4 even when slot 4 is taken.
int GetFirstPossibleSlot(const CHWActRackEntry& rack, uint32_t mask)
{
    for (int row = 1; row <= slotCount(rack); ++row) {
        if (IsSlotPossible(row - 1, mask))
            return row;
    }
    return 0;
}

// Walks back from the slot to the nearest module, the only one that can reach it, since modules do
// not overlap. A two-slot module in slot 5 ends at 5 + 2 - 1 = 6: it covers slot 6, but slot 7 is
// free. The slot it stands in is written to `first` only when a module is returned.
CHWKatalogEntry* ModuleCovering(const CHWActRackEntry& rack, int slot, int* first)
{
    for (int s = std::min(slot, slotCount(rack)); s >= 1; --s) {
        CHWKatalogEntry* module = rack.module(s);
        if (!module)
            continue;
        if (s + usedSlots(*module) - 1 < slot)
            return nullptr;
        if (first)
            *first = s;
        return module;
    }
    return nullptr;
}

bool SlotsFree(const CHWActRackEntry& rack, int slot, int count)
{
    if (slot < 1 || count < 1 || slot + count - 1 > slotCount(rack))
        return false;
    for (int s = slot; s < slot + count; ++s) {
        if (ModuleCovering(rack, s))
            return false;
    }
    return true;
}

SlotRow RowOf(const CHWActRackEntry& rack, int slot)
{
    SlotRow row;
    int first = 0;
    const CHWKatalogEntry* module = ModuleCovering(rack, slot, &first);
    if (!module)
        return row;
    const CZQDB& z = module->m_zqdbEntry;
    row.name = z.m_cstrName;
    row.first = first == slot;
    // A further slot of a wide module shows the name only; the other columns belong to the row it
    // stands in.
    if (!row.first)
        return row;
    row.description = z.m_cstrBeschreibung;
    row.supported = IsHWCodeKnown(z.m_ulHardwareCode) == 1;
    const CHWObjectProperties& p = module->m_Properties;
    // An interface address of 0 or less leaves the column empty.
    if (IsCpuType(z.m_usBGTyp) && p.m_peinstAllgemeinCPU && p.m_peinstAllgemeinCPU->m_iSchnittstellenAdresse > 0)
        row.mpi = std::to_string(p.m_peinstAllgemeinCPU->m_iSchnittstellenAdresse);
    const CEinstAdressen* a = p.m_peinstAdressen.get();
    // A signal module shows the ranges of the kinds it has: the master data
    // of every analog input module carry output figures as well (2, 4), which
    // are no outputs.
    const uint16_t type = z.m_usBGTyp;
    // The range test needs the signal module types to stay together in the enumeration. For a type
    // outside it, both kinds are let through and the figures below decide.
    const bool signal = type >= BgDigitalInput && type <= BgAnalogInOut;
    const bool inputs = !signal || type == BgDigitalInput || type == BgDigitalInOut || type == BgAnalogInput
        || type == BgAnalogInOut;
    const bool outputs = !signal || type == BgDigitalOutput || type == BgDigitalInOut || type == BgAnalogOutput
        || type == BgAnalogInOut;
    // With m_usAnzE 0 and m_usMaxE 16 the row shows "16". With m_usAnzE 2 it shows the module's
    // own range, such as "4 .. 5", or "2 .. 16" when it has no address settings.
    if (inputs && z.m_usAnzE == 0 && z.m_usMaxE != 0)
        row.inputs = std::to_string(z.m_usMaxE);
    else if (inputs && z.m_usAnzE > 0)
        row.inputs = a ? range(a->m_iEingAnfang, a->m_iEingEnde) : range(z.m_usAnzE, z.m_usMaxE);
    if (outputs && z.m_usAnzA > 0)
        row.outputs = a ? range(a->m_iAusgAnfang, a->m_iAusgEnde) : range(z.m_usAnzA, z.m_usMaxA);
    return row;
}

// The document and the user interface are kept by reference and must outlive the editor. The
// selection function may be empty, which the methods treat as nothing selected.
StationEditor::StationEditor(CTessikDoc& document, StationUi& ui, CurrentSelection selection)
    : m_document(document)
    , m_ui(ui)
    , m_selection(std::move(selection))
{
}

CHWActRackEntry* StationEditor::rackAt(int rack) const
{
    // A negative index is caught here, as the cast would turn it into a huge one.
    return rack < 0 ? nullptr : m_document.rack(size_t(rack));
}

void StationEditor::changed()
{
    m_document.SetModifiedFlag(true);
    m_document.UpdateAllViews(nullptr);
}

// Tries the rows in ascending order; a row fits when all the slots the module would cover are free
// and admitted by its mask. Nothing is changed.
int StationEditor::CheckAutomaticPlacement(int rack, const CHWKatalogEntry& module) const
{
    const CHWActRackEntry* target = rackAt(rack);
    if (!target)
        return 0;
    const uint32_t mask = module.m_zqdbEntry.m_ulSteckplatzMaske;
    const int used = usedSlots(module);
    for (int row = 1; row <= slotCount(*target); ++row) {
        if (!IsSlotPossible(row - 1, mask))
            continue;
        // Later rows reach even further, so the search can end here: three slots from row 10 need
        // slot 12, too many for a rack of 11.
        if (row + used - 1 > slotCount(*target))
            return 0;
        bool fits = SlotsFree(*target, row, used);
        for (int k = 0; fits && k < used; ++k)
            fits = IsSlotPossible(row + k - 1, mask) == 1;
        if (fits)
            return row;
    }
    return 0;
}

int StationEditor::PlaceInSlot(int rack, int row, const CHWKatalogEntry& module)
{
    CHWActRackEntry* target = rackAt(rack);
    if (!target || !IsSlotPossible(row - 1, module.m_zqdbEntry.m_ulSteckplatzMaske))
        return 0;
    const int used = usedSlots(module);
    // Every slot the module takes must lie inside the rack.
    if (row + used - 1 > slotCount(*target))
        return 0;
    // Only a module standing in this very row can be replaced. A row covered by a wide module from
    // an earlier slot is refused by SlotsFree below.
    if (target->module(row)) {
        if (m_ui.message(text::kReplaceModule, StationUi::Buttons::OkCancel) != 2)
            return 0;
        // The old module has to go before SlotsFree is asked, or its own slots would count as
        // taken.
        DeleteModule(rack, row);
    }
    if (!SlotsFree(*target, row, used))
        return 0;
    EntryPtr placed = module.Clone();
    // The addresses are set on the clone, so the entry passed in can be placed again elsewhere.
    placed->SetAdresses(row, GetFirstPossibleSlot(*target, placed->m_zqdbEntry.m_ulSteckplatzMaske));
    target->cptrarrSlotEntries[size_t(row - 1)] = std::move(placed);
    changed();
    return 1;
}

int StationEditor::placeAutomatically(int rack, const CHWKatalogEntry& module)
{
    const int row = CheckAutomaticPlacement(rack, module);
    // The row found is free, so PlaceInSlot does not come to its replacement question.
    return row != 0 ? PlaceInSlot(rack, row, module) : 0;
}

bool StationEditor::InsertFirstRack(const std::function<void(const CHWKatalogEntry&)>& select)
{
    CHWActRackEntry* selection = m_selection ? m_selection() : nullptr;
    if (!selection || !selection->pEntry || !IsRackType(selection->pEntry->m_zqdbEntry.m_usBGTyp)) {
        const CHWKatalogEntry* rail = m_document.catalogue() ? m_document.catalogue()->FindKatalogHWCode(kRailS7300)
                                                             : nullptr;
        if (!rail)
            return false;
        select(*rail);
        // The selection is fetched again because `select` is expected to have changed it; the
        // earlier pointer may be null or hold a module.
        selection = m_selection ? m_selection() : nullptr;
        if (!selection || !selection->pEntry)
            return false;
    }
    auto rack = selection->Clone();
    // The copy gets the type BgRack whatever rack type was selected; Cut tells a copied rack from
    // a module by this value alone.
    rack->pEntry->m_zqdbEntry.m_usBGTyp = BgRack;
    m_document.racks().push_back(std::move(rack));
    m_document.UpdateAllViews(nullptr);
    return true;
}

int StationEditor::InsertSelection(int rack, int currentRow)
{
    CHWActRackEntry* selection = m_selection ? m_selection() : nullptr;
    if (!selection || !selection->pEntry)
        return -1;
    const CHWKatalogEntry& entry = *selection->pEntry;
    CHWActRackEntry* first = rackAt(0);
    // The first rack sets the family for the whole station, further racks included; a station
    // without racks takes any family.
    if (first && entry.m_zqdbEntry.m_usSystemFamilie != first->family()) {
        m_ui.message(text::kOtherFamily);
        return -1;
    }
    if (IsRackType(entry.m_zqdbEntry.m_usBGTyp)) {
        auto added = selection->Clone();
        added->pEntry->m_zqdbEntry.m_usBGTyp = BgRack;
        m_document.racks().push_back(std::move(added));
        changed();
        return int(m_document.racks().size()) - 1;
    }
    CHWActRackEntry* target = rackAt(rack);
    if (!target)
        return -1;
    if (entry.m_zqdbEntry.m_usSystemFamilie != target->family()) {
        m_ui.message(text::kOtherFamily);
        return -1;
    }
    // A given row is final: when it refuses the module, no other row is tried, unlike after a
    // double click.
    const int placed = currentRow > 0 ? PlaceInSlot(rack, currentRow, entry) : placeAutomatically(rack, entry);
    if (placed != 1) {
        m_ui.message(text::kNoSlot);
        return -1;
    }
    return rack;
}

int StationEditor::DoubleClick(int rack, int row)
{
    CHWActRackEntry* target = rackAt(rack);
    CHWActRackEntry* selection = m_selection ? m_selection() : nullptr;
    if (!target || row < 1 || row > slotCount(*target))
        return 0;
    // An occupied row is answered before the selection is looked at, so it gives 2 even when
    // nothing is selected.
    if (ModuleCovering(*target, row))
        return 2;
    if (!selection || !selection->pEntry)
        return 0;
    const CHWKatalogEntry& module = *selection->pEntry;
    if (module.m_zqdbEntry.m_usSystemFamilie != target->family()) {
        m_ui.message(text::kOtherFamily);
        return 0;
    }
    // When the module does not fit at the clicked row, or its mask refuses that row, the whole
    // rack is searched from row 1.
    const bool here = SlotsFree(*target, row, usedSlots(module));
    if (here && PlaceInSlot(rack, row, module) == 1)
        return 1;
    if (placeAutomatically(rack, module) == 1)
        return 1;
    m_ui.message(text::kNoSlotFits);
    return 0;
}

bool StationEditor::DeleteModule(int rack, int row)
{
    CHWActRackEntry* target = rackAt(rack);
    int first = 0;
    if (!target || !ModuleCovering(*target, row, &first))
        return false;
    // Any covered row will do: for a two-slot module in slot 4, row 5 gives first = 4, and
    // emptying index 3 frees both slots.
    target->cptrarrSlotEntries[size_t(first - 1)].reset();
    changed();
    return true;
}

bool StationEditor::DeleteRack(int rack, bool& closeStation)
{
    closeStation = false;
    CHWActRackEntry* target = rackAt(rack);
    if (!target)
        return false;
    if (m_document.racks().size() == 1) {
        // The station goes with its last rack: a changed one asks first.
        if (!m_document.SaveModified())
            return false;
        // The last rack stays in the document; the caller has to act on closeStation.
        closeStation = true;
        return true;
    }
    // The clipboard goes before the rack is destroyed: its key is the rack's address, which a
    // later rack could be given again.
    m_clipboards.erase(target);
    m_document.racks().erase(m_document.racks().begin() + rack);
    changed();
    return true;
}

bool StationEditor::CanCopy(int rack, int row) const
{
    const CHWActRackEntry* target = rackAt(rack);
    return target && ModuleCovering(*target, row);
}

// Replaces what the rack's clipboard held. A row without a module, row 0 included, copies the
// whole rack.
void StationEditor::Copy(int rack, int row)
{
    const CHWActRackEntry* target = rackAt(rack);
    if (!target)
        return;
    auto clip = std::make_unique<CHWActRackEntry>();
    if (const CHWKatalogEntry* module = ModuleCovering(*target, row))
        clip->pEntry = module->Clone();
    else
        clip->Copy(*target);
    m_clipboards[target] = std::move(clip);
}

void StationEditor::Cut(int rack, int row, bool& closeStation)
{
    closeStation = false;
    Copy(rack, row);
    const CHWActRackEntry* target = rackAt(rack);
    if (!target || !m_clipboards[target])
        return;
    if (m_clipboards[target]->pEntry->m_zqdbEntry.m_usBGTyp == BgRack) {
        // The copy leaves the map before the deletion and returns only when DeleteRack answers
        // false, so it does not outlive its rack.
        auto held = std::move(m_clipboards[target]);
        m_clipboards.erase(target);
        if (!DeleteRack(rack, closeStation))
            m_clipboards[target] = std::move(held);
        return;
    }
    DeleteModule(rack, row);
}

bool StationEditor::CanPaste(int rack) const
{
    // A bad rack index gives a null key, which finds nothing because Copy stores under existing
    // racks only.
    const auto it = m_clipboards.find(rackAt(rack));
    return it != m_clipboards.end() && it->second;
}

// Uses up the clipboard: once the insertion is tried, the copy is gone whatever the result, and
// another paste needs a new copy. Without a selection object it returns earlier and keeps the
// copy.
int StationEditor::Paste(int rack, int row)
{
    const auto it = m_clipboards.find(rackAt(rack));
    if (it == m_clipboards.end() || !it->second)
        return -1;
    CHWActRackEntry* selection = m_selection ? m_selection() : nullptr;
    if (!selection)
        return -1;
    // The copied module goes in under the rules of one from the catalogue:
    // it stands in for the selection while it is inserted.
    std::unique_ptr<CHWActRackEntry> clip = std::move(it->second);
    m_clipboards.erase(it);
    // The address ranges of a module follow its slot: the pasted one gets
    // those of the slot it lands in, not a second use of the original's.
    if (CEinstAdressen* a = clip->pEntry->m_Properties.m_peinstAdressen.get()) {
        a->m_iEingAnfang = a->m_iEingEnde = 0;
        a->m_iAusgAnfang = a->m_iAusgEnde = 0;
    }
    // InsertSelection asks for the selection itself, so the copy is swapped into that object. Both
    // parts are exchanged, since a copied rack brings its slots along.
    std::swap(selection->pEntry, clip->pEntry);
    std::swap(selection->cptrarrSlotEntries, clip->cptrarrSlotEntries);
    const int result = InsertSelection(rack, row);
    // The same swaps give the user's selection back, also when the insertion was refused.
    std::swap(selection->pEntry, clip->pEntry);
    std::swap(selection->cptrarrSlotEntries, clip->cptrarrSlotEntries);
    return result;
}

} // namespace tarlon::tessik
