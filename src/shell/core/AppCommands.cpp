/*
 * Decides when commands are enabled or checked, and also prepares the About box texts and trims
 * one menu. A static table maps ranges of command ids to the conditions that disable them;
 * EnableRule turns an entry into a function that asks the application for its state each time it
 * is called. CheckRule does the same for three display options. RuledCommands lists the ids of
 * both, so that a caller can fetch the rules for each.
 */
#include "shell/core/AppCommands.h"

#include "framework/CommandIds.h"
#include "services/AppCore.h"
#include "settings/OwnStrings.h"
#include "settings/ProfileSettings.h"
#include "services/RecentFiles.h"

namespace tarlon::shell {

namespace {

namespace command = framework::command;
using namespace app_command;

// What disables a command: bits of the conditions, and the access class
// whose lock does.
enum : unsigned {
    // Each bit names a state in which the command is disabled, not one it needs. An entry with
    // kInS5 therefore works in S7 mode only, and setting both mode bits would disable it for good.
    kRunning = 1, // an online status or force job runs
    kBusy = 2, // a job holds the PLC connection
    kInS7 = 4, // S7 mode
    kInS5 = 8, // S5 mode
};

// Both ends of the range belong to it, hence the "- 1" in the entries for the recent files.
// Renumbering command ids can move a command into or out of a range.
struct Rule
{
    int first;
    int last;
    unsigned disabledBy;
    int lockClass; // 0: none
};

constexpr int kRecentPrograms = recent_list::kFirstCommand[recent_list::kPrograms];
constexpr int kRecentSymbols = recent_list::kFirstCommand[recent_list::kSymbols];
constexpr int kRecentFooters = recent_list::kFirstCommand[recent_list::kFooters];

constexpr Rule kRules[] = {
    { kPlcInfo, kPlcInfo, kRunning | kBusy, 0 },
    { kMemoryReset, kPlcStop, kRunning | kBusy, 2 },
    { kPlcStatus, kPlcStatus, kRunning | kBusy, 0 },
    { kCompress, kCompress, kRunning | kBusy, 2 },
    { kMemoryAreas, kMemoryContents, kRunning | kInS7 | kBusy, 0 },
    { kNewStatusTable, kNewStatusTable, kRunning | kInS7 | kBusy, 0 },
    { kDataLogger, kDataLogger, kRunning | kBusy, 0 },
    { kPlcControl, kPlcControl, kRunning | kBusy, 0 },
    { kNewSymbolTable, kNewSymbolTable, 0, 1 },
    { kSaveToFirst, kSaveToLast, kRunning | kBusy, 1 },
    { kOpenFromFirst, kOpenFromLast, kRunning | kBusy, 0 },
    { kRamToRom, kRamToRom, kRunning | kInS5 | kBusy, 2 },
    { kDiagnosticBuffer, kDiagnosticBuffer, kRunning | kInS5 | kBusy, 2 },
    { command::kFileNew, command::kFileNew, kRunning | kBusy, 1 },
    { command::kFileOpen, command::kFileOpen, kRunning | kBusy, 0 },
    { command::kFileSave, command::kFileSave, kRunning | kBusy, 1 },
    { command::kFilePrintSetup, command::kFilePrintSetup, 0, 4 },
    { kRecentPrograms, kRecentPrograms + recent_list::kEntries - 1, kRunning, 0 },
    { kRecentSymbols, kRecentSymbols + recent_list::kEntries - 1, kRunning | kInS7, 0 },
    { kRecentFooters, kRecentFooters + recent_list::kEntries - 1, kRunning | kInS7, 0 },
};

// The first matching entry wins, so if ranges overlap, the earlier one decides.
const Rule* ruleOf(int id)
{
    for (const Rule& rule : kRules) {
        if (id >= rule.first && id <= rule.last)
            return &rule;
    }
    return nullptr;
}

} // namespace

framework::CommandTable::Rule EnableRule(const TarlonAppCore& app, int id)
{
    const Rule* rule = ruleOf(id);
    if (!rule)
        return {};
    // The returned function holds its own copy of the entry but only a pointer to the application,
    // which must outlive it.
    const Rule r = *rule;
    const TarlonAppCore* a = &app;
    return [a, r] {
        if ((r.disabledBy & kRunning) && a->IsStatusRunning())
            return false;
        if ((r.disabledBy & kBusy) && a->IsBusy())
            return false;
        if ((r.disabledBy & kInS7) && a->IsS7Mode())
            return false;
        if ((r.disabledBy & kInS5) && !a->IsS7Mode())
            return false;
        return !(r.lockClass && a->IsAccessLocked(r.lockClass));
    };
}

framework::CommandTable::Rule CheckRule(const TarlonAppCore& app, int id)
{
    const TarlonAppCore* a = &app;
    switch (id) {
    case kSymbolicDisplay:
        // Only the value 1 sets the check mark here, while the two options below accept any
        // nonzero value.
        return [a] { return a->IsSymbolicDisplay() == 1; };
    case kSymbolAbsOperand:
        return [a] { return a->IsSymbolAbsOperand() != 0; };
    case kSymbolComment:
        return [a] { return a->IsSymbolComment() != 0; };
    default:
        return {};
    }
}

std::vector<int> RuledCommands()
{
    std::vector<int> ids;
    for (const Rule& rule : kRules) {
        for (int id = rule.first; id <= rule.last; ++id)
            ids.push_back(id);
    }
    // These ids come from the switch in CheckRule, not from the table, so a new case there needs a
    // line here as well.
    ids.push_back(kSymbolicDisplay);
    ids.push_back(kSymbolAbsOperand);
    ids.push_back(kSymbolComment);
    return ids;
}

AboutFace AboutFaceOf(const std::string& version, bool passwordInUse)
{
    AboutFace face;
    // The size test protects the access to the fifth character. "7.23b" gives " Hotfix 7.23b",
    // while "7.23" is too short and gives "Version 7.23".
    const bool hotfix = version.size() >= 5 && version[4] >= 'a' && version[4] <= 'z';
    face.versionLine = (hotfix ? " Hotfix " : "Version ") + version;
    // The password marker takes precedence; a hotfix version then shows only in the version line.
    if (passwordInUse)
        face.marker = std::string(ownString(own::kPasswordActive));
    else if (hotfix)
        face.marker = " HotFix";
    return face;
}

bool RemoveControllerMenu(framework::MenuResource& menu, bool addOnLoaded)
{
    auto& items = menu.items;
    // The size is tested first because size() - 2 would wrap around for a menu with fewer than two
    // entries.
    if (addOnLoaded || items.size() < 2 || items[items.size() - 2].text != "&Controller")
        return false;
    items.erase(items.end() - 2);
    return true;
}

} // namespace tarlon::shell
