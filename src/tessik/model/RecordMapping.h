#pragma once

// Between the parameter records of a station's modules and the flat
// configuration records: CopyData takes the central rack's modules into
// the records before a save or download, InitEntry makes the module of one
// slot back from them after a load or upload. Index i is slot i + 1 in both.

#include "tessik/model/ConfigRecords.h"
#include "tessik/model/KatalogTree.h"

#include <span>

namespace tarlon::tessik {

// The description of a module the catalogue does not know; with its
// class (%1) where the project's tables give one.
constexpr uint32_t kNotInCatalogue = 5543;
constexpr uint32_t kClassNotInCatalogue = 6192;
// Its name when the project's tables give none: "unknown module" and its
// code (%1).
constexpr uint32_t kUnknownModule = 5552;

// The modules of the central rack by slot index (null: empty slot); at
// most 18 are taken. Returns true when a module whose code is not supported
// was dropped (the caller reports it once, message 5018); a module kept as
// the project holds it (m_bAsRead) is never dropped.
bool CopyData(CToolBoxReadAndSave& records, std::span<const CHWKatalogEntry* const> slots);

// The module of slot index `index` as the records describe it, made from
// `templ` or, without one, from the catalogue's entry of the slot's code;
// null for an empty slot or a code without an entry. A signal module whose
// ranges SDB 1 does not give takes them from the module's address record
// of the project.
EntryPtr InitEntry(const CToolBoxReadAndSave& records, int index, const CHWKatalogEntry* templ,
                   const CHWKatalog* catalogue);

// The module of a slot whose code the catalogue does not know, as the
// project holds it: its code, the designation as its name (without one,
// "unknown module" and the code), its class by the folder of its table
// record and "not in the catalogue" as its description (a power supply's
// or signal module's class as its type), the order number the tables
// give (else the catalogue's placeholder), the ranges SDB 1 gives, nothing
// to edit (m_bAsRead, m_bDisableAllControls); null for an empty slot.
EntryPtr EntryAsRead(const CToolBoxReadAndSave& records, int index);

// Whether the parameters on a signal module's pages (the analog and
// digital inputs and outputs) differ from those of the same module fresh
// from the catalogue: no system data block a save writes holds them.
bool SignalParametersSet(const CHWKatalogEntry& module, const CHWKatalogEntry& fresh);

// The digital modules' kind code of an I/O definition; 0 for other codes.
uint16_t IoKindCode(uint32_t code);

} // namespace tarlon::tessik
