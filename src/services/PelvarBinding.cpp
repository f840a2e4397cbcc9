/*
 * Switches two function pointers between a loaded library's entries and local stand-bys, which
 * fill the slots on first use.
 */
#include "services/PelvarBinding.h"

namespace tarlon::shell {

PelvarSlots& PelvarApi()
{
    static PelvarSlots slots = [] {
        PelvarSlots s;
        s.ShowPhonebook = PhonebookStandby;
        s.Hangup = HangupStandby;
        return s;
    }();
    return slots;
}

int32_t PhonebookStandby(int32_t, int32_t)
{
    return modem_result::kCancelled;
}

int32_t HangupStandby(int32_t)
{
    return 0;
}

void InstallPelvarStandbys()
{
    PelvarApi().ShowPhonebook = PhonebookStandby;
    PelvarApi().Hangup = HangupStandby;
}

int BindPelvar(std::string_view fileName)
{
    PelvarSlots& api = PelvarApi();
    api.library.unload();
    // Pointers from an earlier load would dangle after the unload, so both are reset before the
    // new load can fail.
    InstallPelvarStandbys();
    if (api.library.load(fileName) != platform::DynamicLibrary::Status::Loaded)
        return 0;
    int found = 0;
    if (auto entry = api.library.entry<ShowPhonebookFn>(kShowPhonebookEntry)) {
        api.ShowPhonebook = entry;
        ++found;
    }
    if (auto entry = api.library.entry<HangupFn>(kHangupEntry)) {
        api.Hangup = entry;
        ++found;
    }
    // With one entry found the result is 0, yet that entry stays bound and the library stays
    // loaded.
    return found == 2 ? 1 : 0;
}

int UnbindPelvar()
{
    InstallPelvarStandbys();
    PelvarApi().library.unload();
    return 0;
}

} // namespace tarlon::shell
