#pragma once

// The libraries the main program keeps loaded for the whole run, in their
// fixed slots: the language and instruction-set packs of every language and
// mode, and the outside drivers DornakO (twice), DornakE and TivrelUSB, the
// H1 link library Sentok and the S5 driver over H1, DornakH1. The start
// loads each slot whose file is in the program folder, in slot order; a
// missing file is skipped without a message. The exit frees them, in slot
// order.

#include "platform/DynamicLibrary.h"
#include "platform/ResourcePack.h"

#include <array>
#include <memory>
#include <string>

namespace tarlon::shell {

class KeptLibraries
{
public:
    static constexpr int kSlots = 32;
    // Slots 0-5 hold packs, 6-11 shared libraries; the rest stay empty.
    static constexpr int kFirstDriverSlot = 6;
    static constexpr int kUsedSlots = 12;

    KeptLibraries() = default;
    ~KeptLibraries() { release(); }
    KeptLibraries(const KeptLibraries&) = delete;
    KeptLibraries& operator=(const KeptLibraries&) = delete;

    // The file of a slot by its system name; empty for an unused slot.
    static std::string slotName(int slot);

    // Empties every slot and loads the files that exist; the number loaded.
    int load();
    // Frees every loaded slot in slot order.
    void release();
    bool isLoaded(int slot) const;

private:
    std::array<std::unique_ptr<platform::ResourcePack>, kSlots> m_packs;
    std::array<platform::DynamicLibrary, kSlots> m_libraries;
};

} // namespace tarlon::shell
