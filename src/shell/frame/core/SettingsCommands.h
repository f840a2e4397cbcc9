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

#include "settings/ProfileSettings.h"
#include "settings/SettingsDialogRules.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarlon::shell {

class TarlonAppCore;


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
