// The block directory's environment from the application's settings.

#include "directory/core/ApplicationEnvironment.h"

#include "directory/core/DirectoryCommands.h"
#include "program/ReferenceProgram.h"
#include "document/CS5Doc.h"
#include "platform/ResourcePack.h"
#include "services/AppCore.h"
#include "settings/ProfileSettings.h"
#include "stl/Engine.h"

namespace tarlon::directory {

namespace {

using shell::theSettings;

// Keeps no state of its own: each call goes to the application's settings record, so the one
// static object made below always shows the current settings.
class SettingsReferenceHost : public ReferenceHost
{
public:
    // The result is built anew at each call; a caller that keeps it does not follow later changes
    // of the settings.
    ReferenceSettings referenceSettings() override
    {
        ReferenceSettings settings;
        // Without the main frame's choice of the reference file a program
        // without one named is not asked for it.
        settings.use = theSettings.useReferenceFile != 0
            && (!theSettings.referenceFile.empty() || directoryEnvironment().chooseReferenceFile);
        settings.file = theSettings.referenceFile;
        settings.askBeforeWriting = theSettings.askReferenceFile != 0;
        // Only the value 1 turns this on, unlike the flags above, where any value but 0 does;
        // loadMatchingSeq is read the same way.
        settings.takeReferenceFiles = theSettings.busPathSelect == 1;
        settings.symbols = theSettings.referenceSymbols;
        settings.footer = theSettings.referenceFooter;
        settings.matchingSymbolFile = theSettings.loadMatchingSeq == 1;
        return settings;
    }
    // The main frame's choice of the reference file; the program that
    // asks reads it itself.
    std::optional<std::string> chooseReferenceFile() override
    {
        // The hook may be unset, so it is tested before the call; the result is then empty.
        const auto& choose = directoryEnvironment().chooseReferenceFile;
        return choose ? choose() : std::nullopt;
    }
    void stopUsingReference() override { theSettings.useReferenceFile = 0; }
    bool usingReference() override { return theSettings.useReferenceFile != 0; }
    void setUsingReference(bool on) override { theSettings.useReferenceFile = on ? 1 : 0; }
};

DirectoryOptions optionsOf(const CS5Doc& document)
{
    DirectoryOptions options;
    // The quick flags have one setting per mode, so the document decides which pair is read.
    const bool s7 = document.s7Mode;
    options.quickBlockInfo = (s7 ? theSettings.quickDirBlockInfoS7 : theSettings.quickDirBlockInfo) != 0;
    options.quickFbNames = (s7 ? theSettings.quickDirFbNamesS7 : theSettings.quickDirFbNames) != 0;
    options.symbolic = stl::engine().settings.symbolicDisplay;
    options.symbolComment = stl::engine().settings.symbolComment;
    options.showSymbol = theSettings.rmbSymbolOperand == 1;
    options.showComment = theSettings.rmbComment == 1;
    // Looks the pack up at each call instead of capturing it, so options made earlier still use
    // the pack that is current then.
    options.text = [](uint32_t id) -> std::optional<std::string> {
        const platform::ResourcePack* pack = platform::currentResourcePack();
        if (!pack)
            return std::nullopt;
        return pack->string(id);
    };
    return options;
}

} // namespace

// Only sets hooks and reads no setting itself: the values are fetched when a hook is called, so
// settings loaded or changed later still count.
void InstallApplicationEnvironment()
{
    // Static because the referenceHost hook hands out its address after this function has
    // returned.
    static SettingsReferenceHost reference;
    DirectoryEnvironment& environment = directoryEnvironment();
    // A record that was never read holds no filter: the default then.
    environment.loadFilter = [] { return theSettings.blockDirOptions ? theSettings.blockDirOptions : kDefaultFilter; };
    // A stored 0 does not come back as 0: loadFilter takes it as never set and gives
    // kDefaultFilter.
    environment.storeFilter = [](uint32_t filter) { theSettings.blockDirOptions = filter; };
    environment.options = optionsOf;
    // Without an application object no access class counts as locked; the status hook below
    // likewise answers false then.
    programEnvironment().accessLocked = [](int accessClass) {
        const shell::TarlonAppCore* app = shell::tarlonApp();
        return app && app->IsAccessLocked(accessClass) != 0;
    };
    programEnvironment().referenceHost = [] { return static_cast<ReferenceHost*>(&reference); };
    programEnvironment().statusRunning = [] {
        const shell::TarlonAppCore* app = shell::tarlonApp();
        return app && app->IsStatusRunning() != 0;
    };
}

} // namespace tarlon::directory
