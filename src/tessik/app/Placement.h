#pragma once

// The rules of a rack: which slots a module's slot mask admits, where a
// module fits by itself, what each slot row shows, and the editing of a
// station through its racks (placing, deleting, copying, cutting and
// pasting modules, inserting and deleting racks) as the station window and
// its rack tabs do it. Rows are slot numbers (1 to the rack's slot count);
// row 0 stands for "no current row".

#include "tessik/app/Station.h"
#include "tessik/app/StationUi.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace tarlon::tessik {

class CTessikDoc;

// 1 when bit `index` of the mask is set; indices of 32 and more never are.
int IsSlotPossible(int index, uint32_t mask);
// The first row of the rack the mask admits; 0 when there is none.
int GetFirstPossibleSlot(const CHWActRackEntry& rack, uint32_t mask);
// Whether the `count` slots from `slot` on lie inside the rack and are
// empty (a slot covered by a module standing before it is not).
bool SlotsFree(const CHWActRackEntry& rack, int slot, int count);
// The module whose slots cover `slot` and the slot it stands in; null
// when the slot is free.
CHWKatalogEntry* ModuleCovering(const CHWActRackEntry& rack, int slot, int* first = nullptr);

// What a slot row shows.
struct SlotRow
{
    std::string name;
    std::string mpi;
    std::string inputs;
    std::string outputs;
    std::string description;
    bool supported = true; // false: the module's HW code is not supported
    bool first = false;    // the module stands in this row (not a further one)
};
SlotRow RowOf(const CHWActRackEntry& rack, int slot);

class StationEditor
{
public:
    using CurrentSelection = std::function<CHWActRackEntry*()>;
    // The racks' clipboards and the questions live as long as the editor.
    StationEditor(CTessikDoc& document, StationUi& ui, CurrentSelection selection);

    CTessikDoc& document() const { return m_document; }

    // The first row that takes the selection's module, or 0.
    int CheckAutomaticPlacement(int rack, const CHWKatalogEntry& module) const;
    // Places a copy of the module into the row (asking before it replaces
    // a module); 1 when it was placed.
    int PlaceInSlot(int rack, int row, const CHWKatalogEntry& module);

    // The station's first rack, made from the selection when that is a
    // rack or C7 unit, else from the S7-300 rail (which becomes the
    // selection through `select`). False when there is neither.
    bool InsertFirstRack(const std::function<void(const CHWKatalogEntry&)>& select);
    // The selection into the station, as the insert command and a paste do
    // it: a rack becomes a new last rack (its index returned), a module
    // goes into the current row, or the first row that fits without one.
    // -1 when nothing was inserted (told to the user).
    int InsertSelection(int rack, int currentRow);
    // A double click on a row: 1 a module was placed, 2 the row holds a
    // module (its properties), 0 nothing placed (told when refused).
    int DoubleClick(int rack, int row);

    // Deletes the module covering the row; false when there is none.
    bool DeleteModule(int rack, int row);
    // Deletes a rack; the last one closes the station, after the usual
    // question for a changed station. Answers whether the rack went, and
    // sets `closeStation` when the station is to close with it.
    bool DeleteRack(int rack, bool& closeStation);

    bool CanCopy(int rack, int row) const;
    void Copy(int rack, int row);
    void Cut(int rack, int row, bool& closeStation);
    bool CanPaste(int rack) const;
    // -1 when nothing was pasted, else as InsertSelection.
    int Paste(int rack, int row);

private:
    CHWActRackEntry* rackAt(int rack) const;
    int placeAutomatically(int rack, const CHWKatalogEntry& module);
    void changed();

    CTessikDoc& m_document;
    StationUi& m_ui;
    CurrentSelection m_selection;
    std::map<const CHWActRackEntry*, std::unique_ptr<CHWActRackEntry>> m_clipboards;
};

} // namespace tarlon::tessik
