/*
 * Turns one macro list of driver entries into a function pointer type per entry, a table of
 * pointers and a matching array of export names. A list macro takes another macro as X and applies
 * it to each line, so each product is made by defining a small macro, expanding the list with it
 * and undefining it again. Table and names come from the same lines and so cannot drift apart in
 * order or spelling. Code that binds a library can look up a name and store the address in the
 * member of that name; the extra entries get pointer types but no place in the table.
 */
#pragma once

// The entry points that every communication driver library exports by name and that the programs bind into one
// table. All entries take and return 32-bit integers and pointers; the PLC operations take the caller's connection
// record first and answer 1 or 0 with the reason in S7::Fehler. The stack entries never write past the caller's
// buffer: S5Ustack fills at most the eight levels of its 320-byte record (S7: the 88-byte answer); S5UstackEx takes
// in *count the levels of entryWords its buffer holds (0: 13), stores no more and answers in *count the levels the
// PLC had; S5BStack stores at most 908 bytes.
// TARLON_DRIVER_ENTRIES lists them in binding order with their signatures, so that the table, the name list and the
// drivers' export declarations are derived from one place.

#include "common/SharedTypes.h"

#include <cstdint>

// X(name, result, (parameters))
#define TARLON_DRIVER_ENTRIES(X)                                                                     \
    X(S5Init, int32_t, (S7 * ag, int32_t mode))                                                      \
    X(S5InitPGBus, int32_t, (S7 * ag))                                                               \
    X(S5Exit, int32_t, (S7 * ag, int32_t mode))                                                      \
    X(S5AGTest, int32_t, (S7 * ag))                                                                  \
    X(S5RdAdr, int32_t, (S7 * ag, int32_t address, void* buffer, int32_t unit, int32_t count))       \
    X(S5WrAdr, int32_t, (S7 * ag, int32_t address, void* buffer, int32_t unit, int32_t count))       \
    X(S5WrBst, int32_t, (S7 * ag, S7BST * block, int32_t type, int32_t number, int32_t unit))        \
    X(S5RdBst, int32_t, (S7 * ag, S7BST * block, int32_t type, int32_t number, int32_t unit))        \
    X(S5AGStop, int32_t, (S7 * ag))                                                                  \
    X(S5AGStart, int32_t, (S7 * ag))                                                                 \
    X(S5CreateBst, int32_t, (S7 * ag, S7BST * block, int32_t unit))                                  \
    X(S5RdDir, int32_t, (S7 * ag, int32_t type, uint16_t * list, void* progressWindow))              \
    X(S5Compress, int32_t, (S7 * ag))                                                                \
    X(S5WrDB, int32_t, (S7 * ag, int32_t number, int32_t start, int32_t count, void* buffer))        \
    X(S5RdDB, int32_t, (S7 * ag, int32_t number, int32_t start, int32_t count, void* buffer))        \
    X(S5RdSB, int32_t, (S7 * ag, int32_t number, int32_t start, int32_t count, void* buffer))        \
    X(S5WrSB, int32_t, (S7 * ag, int32_t number, int32_t start, int32_t count, void* buffer))        \
    X(S5WrPB, int32_t, (S7 * ag, int32_t number, int32_t start, int32_t count, void* buffer))        \
    X(S5RdPB, int32_t, (S7 * ag, int32_t number, int32_t start, int32_t count, void* buffer))        \
    X(S5WrFB, int32_t, (S7 * ag, int32_t number, int32_t start, int32_t count, void* buffer))        \
    X(S5RdFB, int32_t, (S7 * ag, int32_t number, int32_t start, int32_t count, void* buffer))        \
    X(S5WrOB, int32_t, (S7 * ag, int32_t number, int32_t start, int32_t count, void* buffer))        \
    X(S5RdOB, int32_t, (S7 * ag, int32_t number, int32_t start, int32_t count, void* buffer))        \
    X(S5WrDX, int32_t, (S7 * ag, int32_t number, int32_t start, int32_t count, void* buffer))        \
    X(S5RdDX, int32_t, (S7 * ag, int32_t number, int32_t start, int32_t count, void* buffer))        \
    X(S5WrFX, int32_t, (S7 * ag, int32_t number, int32_t start, int32_t count, void* buffer))        \
    X(S5RdFX, int32_t, (S7 * ag, int32_t number, int32_t start, int32_t count, void* buffer))        \
    X(S5WrMB, int32_t, (S7 * ag, int32_t start, int32_t count, void* buffer))                        \
    X(S5WrMW, int32_t, (S7 * ag, int32_t start, int32_t count, void* buffer))                        \
    X(S5RdMW, int32_t, (S7 * ag, int32_t start, int32_t count, void* buffer))                        \
    X(S5WrSY, int32_t, (S7 * ag, int32_t start, int32_t count, void* buffer))                        \
    X(S5WrSW, int32_t, (S7 * ag, int32_t start, int32_t count, void* buffer))                        \
    X(S5RdSW, int32_t, (S7 * ag, int32_t start, int32_t count, void* buffer))                        \
    X(S5WrPEW, int32_t, (S7 * ag, int32_t start, int32_t count, void* buffer))                       \
    X(S5RdPEW, int32_t, (S7 * ag, int32_t start, int32_t count, void* buffer))                       \
    X(S5WrPAW, int32_t, (S7 * ag, int32_t start, int32_t count, void* buffer))                       \
    X(S5RdPAW, int32_t, (S7 * ag, int32_t start, int32_t count, void* buffer))                       \
    X(S5WrEB, int32_t, (S7 * ag, int32_t start, int32_t count, void* buffer))                        \
    X(S5WrEW, int32_t, (S7 * ag, int32_t start, int32_t count, void* buffer))                        \
    X(S5RdEW, int32_t, (S7 * ag, int32_t start, int32_t count, void* buffer))                        \
    X(S5WrAB, int32_t, (S7 * ag, int32_t start, int32_t count, void* buffer))                        \
    X(S5WrAW, int32_t, (S7 * ag, int32_t start, int32_t count, void* buffer))                        \
    X(S5RdAW, int32_t, (S7 * ag, int32_t start, int32_t count, void* buffer))                        \
    X(S5WrTW, int32_t, (S7 * ag, int32_t start, int32_t count, void* buffer))                        \
    X(S5RdTW, int32_t, (S7 * ag, int32_t start, int32_t count, void* buffer))                        \
    X(S5WrZW, int32_t, (S7 * ag, int32_t start, int32_t count, void* buffer))                        \
    X(S5RdZW, int32_t, (S7 * ag, int32_t start, int32_t count, void* buffer))                        \
    X(S5WrBSW, int32_t, (S7 * ag, int32_t start, int32_t count, void* buffer))                       \
    X(S5RdBSW, int32_t, (S7 * ag, int32_t start, int32_t count, void* buffer))                       \
    X(S5WrASW, int32_t, (S7 * ag, int32_t address, int32_t count, void* buffer))                     \
    X(S5RdASW, int32_t, (S7 * ag, int32_t address, int32_t count, void* buffer))                     \
    X(S5Ustack, int32_t, (S7 * ag, void* buffer, uint16_t* count))                                   \
    X(S5SetAB, int32_t, (S7 * ag, int32_t count, void* bytes))                                       \
    X(S5BstInfo, int32_t, (S7 * ag, S7BST * block, int32_t type, int32_t number, uint16_t* address)) \
    X(S5ClearAll, int32_t, (S7 * ag))                                                                \
    X(S5StatusInit, int32_t, (S7 * ag, StatusOperand * items, int32_t count))                        \
    X(S5StatusVarData, int32_t, (S7 * ag, StatusOperand * items, int32_t count, uint8_t * status))   \
    X(S5StatusExit, int32_t, (S7 * ag, int32_t reserved))                                            \
    X(S5DelBst, int32_t, (S7 * ag, int32_t type, int32_t number))                                    \
    X(S5StatusBstInit, int32_t,                                                                      \
        (S7 * ag, StatusOperand * items, int32_t count, int32_t type, int32_t number, int32_t start)) \
    X(S5StatusBstRequestData, int32_t, (S7 * ag))                                                    \
    X(S5StatusBstData, int32_t, (S7 * ag, StatusOperand * items, int32_t count, uint16_t * first))   \
    X(S5SetTimeOut, int32_t, (int32_t ticks))                                                        \
    X(S5SetRepeat, int32_t, (int32_t count))                                                         \
    X(S5SetFlags, int32_t, (int32_t flags))                                                          \
    X(S5SPAus, int32_t, (S7 * ag, uint32_t * first, uint32_t * second))                              \
    X(S5UstackEx, int32_t,                                                                           \
        (S7 * ag, void* buffer, int32_t entryWords, uint16_t* first, uint16_t* count))               \
    X(S5AGStartStopEx, int32_t, (S7 * ag, int32_t kind))                                             \
    X(S5BStack, int32_t, (S7 * ag, uint16_t * count, void* buffer))                                  \
    X(S5Ustack945, int32_t, (S7 * ag, void* buffer))                                                 \
    X(S5CloseAll, int32_t, ())                                                                       \
    X(S5OpenAll, int32_t, ())                                                                        \
    X(S5SetBlockPause, int32_t, (int32_t pause))                                                     \
    X(S5ConnectH1CP, int32_t, (S7 * ag, const uint8_t* station, const char* tsap))                   \
    X(S5ConnectL2CP, int32_t, (S7 * ag, int32_t station))                                            \
    X(S5ConnectL1CP, int32_t, (S7 * ag, int32_t station))                                            \
    X(S5InitForPath, int32_t, (S7 * ag))                                                             \
    X(S5ConnectS5OnH1CP, int32_t, (S7 * ag, int32_t value))                                          \
    X(S5ConnectS5OnL2CP, int32_t, (S7 * ag, int32_t value))                                          \
    X(S5ConnectS5OnL1CP, int32_t, (S7 * ag, int32_t value))                                          \
    X(S5DeleteCPPath, int32_t, (S7 * ag))                                                            \
    X(S5ConnectKORMUXOnH1CP, int32_t, (S7 * ag, int32_t value))                                      \
    X(S5ConnectKORMUXOnL2CP, int32_t, (S7 * ag, int32_t value))                                      \
    X(S5ConnectKORMUX, int32_t, (S7 * ag, int32_t channel))                                          \
    X(S5DeleteS5OnH1Path, int32_t, (S7 * ag))                                                        \
    X(S5DeleteKORMUXOnH1Path, int32_t, (S7 * ag))                                                    \
    X(S5GetBaudrate, int32_t, (S7 * reserved))                                                       \
    X(S5SetBaudrate, int32_t, (S7 * ag, int32_t mask))                                               \
    X(S5SetAdapterName, int32_t, (const char* name))                                                 \
    X(S5GetAdapterName, int32_t, (int32_t index, char* text, int32_t reserved))                      \
    X(S7GetCPUName, int32_t, (S7 * ag, uint32_t request, void* buffer, int32_t size))                \
    X(S5FlushCom, int32_t, (S7 * ag))                                                                \
    X(S7RamnachRom, int32_t, (S7 * ag, int32_t * result))                                            \
    X(ComGetHandle, int32_t, (int32_t port))                                                         \
    X(S7DoPassword, int32_t, (S7 * ag, const char* password))                                        \
    X(NewZorbetCom, int32_t,                                                                         \
        (const char* address, int32_t timeout1, int32_t timeout2, int32_t timeout3, int32_t protocol, \
            uint32_t localAddress, uint32_t localMask))

// Entries the drivers export beyond the bound table: the library clean-up
// and the S7 programmer-command job.
#define TARLON_DRIVER_EXTRA_ENTRIES(X)           \
    X(WEP, int32_t, (int32_t reserved))          \
    X(S7ToggleRead, int32_t, (S7 * ag))

namespace tarlon {

// Builds a pointer type from the entry's name, so the line for S5AGStop becomes: using S5AGStopFn
// = int32_t(*)(S7 * ag). The parameter list is written in its own parentheses in the list for two
// reasons: its commas then do not split it into several macro arguments, and it can be placed
// directly after the (*) as it stands. A parameter list without parentheses would break both. An
// entry without parameters still needs its empty pair, as S5CloseAll has.
#define TARLON_DRIVER_TYPEDEF(name, result, params) using name##Fn = result(*) params;
// The list is plain text until it is expanded here, so S7, S7BST and StatusOperand must be known
// at this point, which the include of the shared types provides. The extra entries are expanded
// with the same macro and get WEPFn and S7ToggleReadFn, so code that wants them can cast a
// looked-up address to the right type, although DriverApi has no member for them. A name may stand
// in only one of the two lists with a given signature; the same name with two signatures would not
// compile.
TARLON_DRIVER_ENTRIES(TARLON_DRIVER_TYPEDEF)
TARLON_DRIVER_EXTRA_ENTRIES(TARLON_DRIVER_TYPEDEF)
#undef TARLON_DRIVER_TYPEDEF

// The table of bound entries; an entry the library does not export stays
// null, and callers test it before the call.
struct DriverApi
{
// Each member bears the plain entry name and the type made above, so S5Exit becomes: S5ExitFn
// S5Exit = nullptr. The initializer is what makes a fresh table testable: a member nobody has
// bound compares equal to null, whereas without it a local DriverApi would hold indeterminate
// pointers and the test before a call would mean nothing. The result and params arguments are not
// used here, but the macro has to accept them because the list passes three arguments for every
// entry.
#define TARLON_DRIVER_MEMBER(name, result, params) name##Fn name = nullptr;
    // Members are declared in list order, so the member at position i and kDriverEntryNames[i]
    // denote the same entry: position 0 is S5Init in both. Inserting a line in the middle of the
    // list moves all later members to new offsets, so every source that shares a DriverApi object
    // has to be built with the same list; otherwise a call would go through the pointer of a
    // neighbouring entry with another signature. New entries need no edit here, only in the list.
    TARLON_DRIVER_ENTRIES(TARLON_DRIVER_MEMBER)
#undef TARLON_DRIVER_MEMBER
};

// The entry names in binding order.
inline constexpr const char* kDriverEntryNames[] = {
#define TARLON_DRIVER_NAME(name, result, params) #name,
    TARLON_DRIVER_ENTRIES(TARLON_DRIVER_NAME)
#undef TARLON_DRIVER_NAME
};
// Divides the array's size by that of one pointer; with 8-byte pointers this is 768 / 8 = 96. The
// cast makes it an int, so loops with an int index compare without a signed and unsigned mix.
// Valid indexes run from 0 to 95, the last being NewZorbetCom. The extra entries are not counted,
// since they are not in the array.
inline constexpr int kDriverEntryCount = int(sizeof(kDriverEntryNames) / sizeof(kDriverEntryNames[0]));
// Stops the build when a line is added to or lost from the list by accident, so a deliberate
// change of the list has to change this number too. It checks the count alone: two lines that swap
// places, a misspelt name or a wrong signature still pass. A misspelt name would only show when a
// library is bound, as an entry that is not found and whose pointer stays null.
static_assert(kDriverEntryCount == 96);

// The request word of S7GetCPUName: the system status list's id in the
// high half, the index in the low half.
constexpr uint32_t SystemStatusListRequest(uint16_t listId, uint16_t index)
{
    // The list id is widened before the shift, because a uint16_t would otherwise be promoted to
    // int, and an id with its top bit set would be shifted into the sign bit. The shift binds
    // tighter than the OR, so no parentheses are needed, and the index, being 16 bits wide, cannot
    // reach into the upper half. For example, listId 0x0111 and index 0x0001 give 0x01110000 |
    // 0x0001 = 0x01110001. Being constexpr, the word can also be formed at compile time.
    return uint32_t(listId) << 16 | index;
}

} // namespace tarlon

// Declares the exported entries of a driver library with C linkage and
// default visibility; a driver source includes this once.
#define TARLON_DRIVER_EXPORT extern "C" __attribute__((visibility("default")))
