#pragma once

// The remote-maintenance library Pelvar, bound by name at start. Its two
// entries live in PelvarApi; while the library or an entry is missing,
// stand-bys answer in their place (as if the user cancelled the phone book,
// and 0 for a hang-up), so that callers never test whether it is there.

#include "common/PelvarApi.h"
#include "platform/DynamicLibrary.h"

#include <string_view>

namespace tarlon::shell {

struct PelvarSlots
{
    platform::DynamicLibrary library;
    ShowPhonebookFn ShowPhonebook = nullptr;
    HangupFn Hangup = nullptr;
};

// The slots; they hold the stand-bys until BindPelvar succeeds.
PelvarSlots& PelvarApi();

int32_t PhonebookStandby(int32_t lineHandle, int32_t language);
int32_t HangupStandby(int32_t lineHandle);

void InstallPelvarStandbys();
// Loads the library from the program folder and binds both entries; 1 when
// both were found. An entry that is missing keeps its stand-by.
int BindPelvar(std::string_view fileName);
// Frees the library and restores the stand-bys; 0.
int UnbindPelvar();

} // namespace tarlon::shell
