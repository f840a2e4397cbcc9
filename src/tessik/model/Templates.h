#pragma once

// The module templates: one factory per family that makes the catalogue
// entry of a HW code with its master data and the defaults of its parameter
// records, and the print functions that write an entry's records to the
// station print file. Every module of a station starts as a copy of such an
// entry; only the parts of a C7 unit are made anew for their unit.

#include "tessik/model/KatalogEntry.h"

#include <array>
#include <memory>
#include <vector>

namespace tarlon::tessik {

using EntryPtr = std::unique_ptr<CHWKatalogEntry>;

// The user-interface language the templates take the descriptions in
// (0 German, 1 English, 2 French).
void SetTemplateLanguage(int language);
int TemplateLanguage();

// Slot masks: bit n admits slot n + 1.
constexpr uint32_t SlotMask(int first, int last)
{
    uint32_t mask = 0;
    for (int slot = first; slot <= last; ++slot)
        mask |= uint32_t(1) << (slot - 1);
    return mask;
}

struct CInitRootEntry
{
    static EntryPtr InitRootEntry(uint32_t code);
};

struct CToolBoxCPU300
{
    static EntryPtr Init312IFM(uint32_t code);
    static EntryPtr Init313(uint32_t code);
    static EntryPtr Init314(uint32_t code);
    static EntryPtr Init314IFM(uint32_t code);
    static EntryPtr Init315(uint32_t code);
    static EntryPtr Init315DP2(uint32_t code);
    static EntryPtr Init316(uint32_t code);
    static EntryPtr Init316DP2(uint32_t code);
    static EntryPtr Init318DP2(uint32_t code);
    static EntryPtr Init614(uint32_t code);
    static int IsCPUType(uint16_t type);
    static void PrintCPU(PrintFile& file, const CHWKatalogEntry* entry);
};

struct CToolBoxCPU400
{
    static EntryPtr Init412(uint32_t code);
    static EntryPtr Init412DP2(uint32_t code);
    static EntryPtr Init413(uint32_t code);
    static EntryPtr Init413DP2(uint32_t code);
    static EntryPtr Init414(uint32_t code);
    static EntryPtr Init414DP2(uint32_t code);
    static EntryPtr Init414DP3(uint32_t code);
    static EntryPtr Init416(uint32_t code);
    static EntryPtr Init416DP2(uint32_t code);
    static EntryPtr Init416DP3(uint32_t code);
    static EntryPtr Init417(uint32_t code);
    static int IsCPUType(uint16_t type);
    static void PrintCPU(PrintFile& file, const CHWKatalogEntry* entry);
};

// The slots of a C7 unit filled with its parts (index i is slot i + 1).
using C7Slots = std::vector<EntryPtr>;

struct CToolBoxC7300
{
    static EntryPtr InitRack(uint32_t code);
    static int IsCPUType(uint16_t type);
    // The parts of the unit `unitCode` in their slots (11 slots).
    static C7Slots SetupRackEntries(uint32_t unitCode);
    static void PrintC7(PrintFile& file, const C7Slots& parts);

    static EntryPtr InitCPU(uint32_t code);
    static EntryPtr InitCP(uint32_t code);
    static EntryPtr InitIM(uint32_t code);
    static EntryPtr InitDIDO(uint32_t code);
    static EntryPtr InitAIAO(uint32_t code);
    static void PrintCPU(PrintFile& file, const CHWKatalogEntry* entry);
    static void PrintIM(PrintFile& file, const CHWKatalogEntry* entry);
    static void PrintDIDO(PrintFile& file, const CHWKatalogEntry* entry);
    static void PrintAIAO(PrintFile& file, const CHWKatalogEntry* entry);
};

struct CToolBoxPS300
{
    static EntryPtr InitPS(uint32_t code);
    static void PrintPS(PrintFile& file, const CHWKatalogEntry* entry);
};

struct CToolBoxPS400
{
    static EntryPtr InitPS(uint32_t code);
    static void PrintPS(PrintFile& file, const CHWKatalogEntry* entry);
};

struct CToolBoxRack300
{
    static EntryPtr InitRack(uint32_t code);
    static void PrintRack(PrintFile& file, const CHWKatalogEntry* entry);
};

struct CToolBoxRack400
{
    static EntryPtr InitRack(uint32_t code);
    static void PrintRack(PrintFile& file, const CHWKatalogEntry* entry);
};

struct CToolBoxSM300
{
    static EntryPtr InitSM300DI(uint32_t code);
    static EntryPtr InitSM300DO(uint32_t code);
    static EntryPtr InitSM300DIDO(uint32_t code);
    static EntryPtr InitSM300AI(uint32_t code);
    static EntryPtr InitSM300AIAO(uint32_t code);
    static EntryPtr InitSM300AO(uint32_t code);
};

struct CToolBoxSM400
{
    static EntryPtr InitSM400DI(uint32_t code);
    static EntryPtr InitSM400DO(uint32_t code);
    static EntryPtr InitSM400AI(uint32_t code);
    static EntryPtr InitSM400AO(uint32_t code);
};

// A signal module's printout: its general page and its addresses.
void PrintSignalModule(PrintFile& file, const CHWKatalogEntry* entry);

// The print function the station printout takes for a slot's entry (or
// the rack's, with `isRack`); none for the pairs it does not print.
using PrintFunction = void (*)(PrintFile&, const CHWKatalogEntry*);
PrintFunction PrintFunctionFor(const CHWKatalogEntry& entry, bool isRack);

} // namespace tarlon::tessik
