// The function keys of the block directory.

#include "directory/core/FunctionKeys.h"

#include <array>

namespace tarlon::directory {

namespace {

// Works out what a function key does in the directory and returns it as an outcome, leaving the
// caller to act on it. The key's table entry is tested first: it can block the key, end the
// program or switch the level. Only the remaining negative actions reach the directory's own
// table, searched by level and key.
enum class Act { Post, CloseAndPost, OpenByName, CodeStatus };

struct Action
{
    int level;
    int key;
    Act act;
    int value; // the command posted, or the open mode
};

// Each pair of level and key stands here once, as the search stops at the first match. The array
// size must equal the number of rows: a missing row would be filled with zeros and act as level 0,
// key 0.
constexpr std::array<Action, 28> kActions { {
    { 1, 5, Act::CloseAndPost, 15021 },
    { 1, 7, Act::CloseAndPost, 15103 },
    { 2, 0, Act::Post, 15024 },
    { 2, 1, Act::Post, 15028 },
    { 2, 5, Act::CloseAndPost, 15021 },
    { 3, 0, Act::Post, 15010 },
    { 3, 1, Act::Post, 15009 },
    { 3, 2, Act::Post, 15003 },
    { 3, 3, Act::Post, 15007 },
    { 3, 4, Act::Post, 15016 },
    { 4, 0, Act::Post, 15005 },
    { 4, 1, Act::Post, 15006 },
    { 4, 2, Act::Post, 15008 },
    { 4, 3, Act::Post, 15015 },
    { 4, 4, Act::Post, 15013 },
    { 4, 5, Act::Post, 15015 },
    { 8, 2, Act::CodeStatus, 0 },
    { 9, 1, Act::OpenByName, 2 },
    { 10, 0, Act::OpenByName, 1 },
    { 53, 0, Act::Post, 15031 },
    { 53, 1, Act::Post, 15035 },
    { 53, 2, Act::Post, 15034 },
    { 53, 3, Act::Post, 15033 },
    { 53, 5, Act::CloseAndPost, 15118 },
    { 53, 7, Act::CloseAndPost, 15103 },
    { 54, 0, Act::Post, 15024 },
    { 54, 1, Act::Post, 15028 },
    { 54, 5, Act::CloseAndPost, 15118 },
} };

constexpr int kClosingLevel = 9;
constexpr int kExitAction = -2;

} // namespace

FKeyOutcome DirectoryFunctionKey(int level, int key, const framework::FKeyEntry& entry, bool statusRunning)
{
    FKeyOutcome out;
    if (entry.defined == 0 || ((entry.flags & framework::FKeyEntry::kNotWhileStatus) && statusRunning))
        return out;
    if (entry.action == kExitAction) {
        out.posts.push_back(framework::command::kAppExit);
        return out;
    }
    if (entry.action >= 0) {
        out.level = entry.action;
        // These keys post a command besides switching the level. The table has the same commands
        // for these pairs, but it is reached only when the entry's action is negative.
        if (level == 4 && (key == 3 || key == 5))
            out.posts.push_back(15015);
        else if (level == 4 && key == 4)
            out.posts.push_back(15013);
        return out;
    }
    for (const Action& action : kActions) {
        if (action.level != level || action.key != key)
            continue;
        switch (action.act) {
        case Act::Post:
            out.posts.push_back(action.value);
            break;
        case Act::CloseAndPost:
            // For example, level 1 key 5 gives level 9, a closed window and command 15021.
            out.level = kClosingLevel;
            out.closeWindow = true;
            out.posts.push_back(action.value);
            break;
        case Act::OpenByName:
            out.openByNameMode = action.value;
            break;
        case Act::CodeStatus:
            out.codeBlockStatus = true;
            break;
        }
        // This one leaves the loop; the breaks above end only the switch.
        break;
    }
    return out;
}

int DirectoryStartLevel(bool s7Mode)
{
    return s7Mode ? 53 : 1;
}

} // namespace tarlon::directory
