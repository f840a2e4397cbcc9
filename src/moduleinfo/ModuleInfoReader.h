#pragma once

// The module information (command 15016): the family of the connected CPU
// chosen from its system data, then that family's reading sequence: status
// words, the interrupt stack, the blocks its addresses lie in, and the
// dialogs one after the other. The busy flag is held for the whole command,
// the dialogs included; the connection is opened where it was closed and
// every reader closes it at its end.

#include "moduleinfo/ModuleDialogs.h"

namespace tarlon::shell {
class TarlonAppCore;
}

namespace tarlon::moduleinfo {

namespace info_message {
inline constexpr uint32_t kReadingStack = 5016;
inline constexpr uint32_t kReadingStatusWords = 5130;
inline constexpr uint32_t kReadingList = 5035; // one string: the type name
inline constexpr uint32_t kTypeNames = 20400;
inline constexpr uint32_t kCloseFailed = 5512;
inline constexpr uint32_t kDriverError = 5524;
inline constexpr uint32_t kStackRefused = 5575;
inline constexpr uint32_t kNoStack = 5576;
inline constexpr uint32_t kAreaMissing = 5637;
inline constexpr uint32_t kNoLevels = 5177;
inline constexpr uint32_t kOutOfMemory = 5597;
inline constexpr uint32_t kTooManyLevels = 5598;
inline constexpr uint32_t kListFailed = 5599;
} // namespace info_message

// The windows: each dialog shown modally; true when it ended with OK.
class ModuleInfoHost {
public:
    virtual ~ModuleInfoHost() = default;
    virtual bool ShowModuleDialog(const ModuleDialog& dialog) = 0;
};

// The command 15016.
void OnModuleInfo(shell::TarlonAppCore& app, ModuleInfoHost& host);

} // namespace tarlon::moduleinfo
