#pragma once

// The general settings (15095) and the reference program (40011 switches
// its use, 15096 chooses its file). The general settings dialog edits a
// copy of the settings; after OK the options go into the live settings and
// their consequences follow at once: the working folder, the default
// library program, the look of the palette and the graphic editor, the
// access password, the function-key bar. The reference program is a second
// program file that an online program document uses for what the PLC does
// not hold; it may not be switched on while an online document has it open
// or an editor of an online document is open.
//
// The rules are here; the dialogs, the documents and the file system are
// reached through SettingsCommandHost, the messages through the
// application's boxes.

#include "shell/core/ProfileSettings.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarlon::shell {

class TarlonAppCore;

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
// The working folder as stored: trailing backslashes (and slashes) taken
// off while it is longer than one character.
std::string TrimWorkFolder(std::string folder);
} // namespace settings_dialog

class SettingsCommandHost
{
public:
    virtual ~SettingsCommandHost() = default;
    // Some document works on the PLC or the emulator.
    virtual bool onlineDocumentOpen() = 0;
    // Some editor of such a document is open.
    virtual bool onlineEditorOpen() = 0;
    // Some program document has that file open.
    virtual bool programOpen(const std::string& path) = 0;
    // The online documents read their reference program again.
    virtual void reloadOnlineProjectFiles() = 0;
    // The general settings dialog; true on OK.
    virtual bool runSettingsDialog(SettingsDialogData& data) = 0;
    // The file dialog of the reference program (an S7 project in S7 mode,
    // else an S5 program file); nullopt when cancelled.
    virtual std::optional<std::string> chooseReferenceFile(bool s7, const std::string& current) = 0;
    virtual bool fileExists(const std::string& path) = 0;
    // An empty program file of that name, created exclusively.
    virtual bool createEmptyProgram(const std::string& path) = 0;
    virtual bool fkeyBarVisible() = 0;
    virtual void showFKeyBar(bool show) = 0;
    virtual void postCommand(int id) = 0;
    // The default library program of the mode loaded again (false when its
    // file is missing, after its message), or dropped.
    virtual bool loadLibrary() = 0;
    virtual void clearLibrary() = 0;
    // The palette's buttons and every editor drawn in the new look.
    virtual void applyLook() = 0;
    // The password entry: false when cancelled.
    virtual bool askPassword(std::string& entered) = 0;
};

class SettingsCommands
{
public:
    SettingsCommands(TarlonAppCore& app, SettingsCommandHost& host);

    void OnSettings(); // 15095
    void OnToggleReference(); // 40011
    void OnChooseReference(); // 15096
    // The choice of 15096 for a program that needs its reference file now
    // (an online program without one named): the file dialog, the empty
    // program made for a new name, the test that no program has it open.
    // The program that asks reads the file itself: no online program is
    // read again, so its open editors do not refuse the choice. The file
    // chosen ("Referenzdatei" then names it); none when cancelled or
    // refused.
    std::optional<std::string> ChooseReferenceFile();

    // Switching the use of the reference program on: true when it may be
    // on; false after message 5587 or 5102.
    bool SwitchReferenceOn();

private:
    std::optional<std::string> chooseReference();
    void writeBack(const SettingsDialogData& data);
    void applyPassword(const SettingsDialogData& data);

    TarlonAppCore& m_app;
    SettingsCommandHost& m_host;
};

} // namespace tarlon::shell
