/*
 * Turns slot numbers into file names and fills two parallel arrays from them, packs below
 * kFirstDriverSlot and shared libraries from there up to kUsedSlots. A load begins with a release,
 * so a repeated load starts from empty slots.
 */
#include "shell/core/KeptLibraries.h"

#include "settings/OwnStrings.h"

namespace tarlon::shell {

namespace {

// The own strings of slots 0-9; Sentok and DornakH1 have fixed names.
constexpr uint32_t kSlotStrings[10] = { 340, 341, 342, 344, 345, 346, 331, 331, 332, 333 };

} // namespace

std::string KeptLibraries::slotName(int slot)
{
    // Entries 6 and 7 are both string 331, so one file goes into two slots, each with its own
    // library object.
    if (slot >= 0 && slot < 10)
        return std::string(ownString(kSlotStrings[slot]));
    if (slot == 10)
        return "sentok.dll";
    if (slot == 11)
        return "dornakh1.dll";
    return {};
}

int KeptLibraries::load()
{
    release();
    int loaded = 0;
    for (int slot = 0; slot < kUsedSlots; ++slot) {
        const std::string name = slotName(slot);
        if (slot < kFirstDriverSlot) {
            if (!platform::ResourcePack::exists(name))
                continue;
            auto pack = std::make_unique<platform::ResourcePack>();
            // Only a pack that loaded moves into its slot; otherwise the slot stays null, which
            // isLoaded() tests before asking the pack.
            if (pack->load(name) == platform::ResourcePack::Status::Loaded) {
                m_packs[size_t(slot)] = std::move(pack);
                ++loaded;
            }
        } else if (platform::DynamicLibrary::exists(name)
            && m_libraries[size_t(slot)].load(name) == platform::DynamicLibrary::Status::Loaded) {
            ++loaded;
        }
    }
    return loaded;
}

void KeptLibraries::release()
{
    for (int slot = 0; slot < kSlots; ++slot) {
        m_packs[size_t(slot)].reset();
        m_libraries[size_t(slot)].unload();
    }
}

bool KeptLibraries::isLoaded(int slot) const
{
    if (slot < 0 || slot >= kSlots)
        return false;
    return (m_packs[size_t(slot)] && m_packs[size_t(slot)]->isLoaded()) || m_libraries[size_t(slot)].isLoaded();
}

} // namespace tarlon::shell
