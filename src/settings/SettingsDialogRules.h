#pragma once

// The general settings dialog's data and rules (dialog 125): its check boxes
// bound to settings, the controls with rules of their own, the default sets
// and what each control allows. The dialog edits a copy of the settings.

#include "settings/ProfileSettings.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tarlon::shell {

// The messages of the settings commands and dialogs.
namespace settings_message {
inline constexpr uint32_t kNoReference = 5111; // followed by 5121
inline constexpr uint32_t kChooseReferenceNow = 5121;
inline constexpr uint32_t kAskCreateReference = 5101;
inline constexpr uint32_t kOnlineEditorOpen = 5102;
inline constexpr uint32_t kReferenceInUse = 5587;
inline constexpr uint32_t kAllowUmlauts = 5178;
inline constexpr uint32_t kSymbolSaveCheck = 5210;
} // namespace settings_message

// One option of the general settings dialog: a check box bound to a
// setting.
struct SettingsOption
{
    int control;
    int32_t ProfileSettings::* field;
    const char* label; // used while the language pack has none
    int page; // 0 general, 1 editors, 2 graphics, 3 comparison and lists, 4 files
};
// The check boxes of the dialog in their order.
const std::vector<SettingsOption>& SettingsOptions();

// The controls with rules of their own.
namespace settings_control {
inline constexpr int kUseReference = 1407;
inline constexpr int kFKeyBar = 1412;
inline constexpr int kAllowUmlauts = 1929;
inline constexpr int kCompareComments = 1417;
inline constexpr int kCompareBinary = 1416;
inline constexpr int kToolbarSize = 1891;
inline constexpr int kRightMouse = 1791;
inline constexpr int kUseWorkFolder = 1276;
inline constexpr int kWorkFolder = 2500;
inline constexpr int kLibrary = 1930;
inline constexpr int kSymbolSaveCheck = 2907;
inline constexpr int kUsePassword = 1288;
inline constexpr int kPassword = 2702;
inline constexpr int kDbPreset = 2901;
inline constexpr int kDefaultsA = 1535;
inline constexpr int kDefaultsB = 1536;
} // namespace settings_control

// What the dialog shows and hands back: a copy of the settings, the
// function-key bar choice and the password typed (never the stored one).
struct SettingsDialogData
{
    ProfileSettings values;
    bool fkeyBar = false;
    std::string password;
    bool s7 = false;
};

// The dialog's own rules.
namespace settings_dialog {
// The values of a default set (1535: set A, 1536: set B) over the data,
// with the function-key bar as that set has it.
void ApplyDefaults(SettingsDialogData& data, int button);
// The comparison with comments excludes the binary comparison and back.
bool CompareBinaryEnabled(const SettingsDialogData& data);
bool CompareCommentsEnabled(const SettingsDialogData& data);
// The working folder is typed only while it is used; the library is fixed
// on in S7 mode.
bool WorkFolderEnabled(const SettingsDialogData& data);
bool LibraryEnabled(const SettingsDialogData& data);
// The function-key bar is offered in S5 mode only: S7 mode never shows it.
bool FKeyBarEnabled(const SettingsDialogData& data);
// The working folder as stored: trailing backslashes (and slashes) taken
// off while it is longer than one character.
std::string TrimWorkFolder(std::string folder);
} // namespace settings_dialog

} // namespace tarlon::shell
