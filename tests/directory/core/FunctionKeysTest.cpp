// The directory's function keys.

#include "directory/core/FunctionKeys.h"

#include <gtest/gtest.h>

using namespace tarlon;
using namespace tarlon::directory;

// Feeds DirectoryFunctionKey one table row at a time and compares the whole FKeyOutcome, so an
// outcome that also carries something extra fails too. Small lambdas build the entries and the
// expected outcomes; the start level is checked at the end.
TEST(DirectoryFunctionKeys, EntriesAndActions)
{
    auto entry = [](int defined, int action, uint32_t flags = 0) {
        framework::FKeyEntry e;
        e.defined = uint8_t(defined);
        e.action = int8_t(action);
        e.flags = flags;
        return e;
    };
    // A positive action is itself the next level: switchTo(3) yields level 3. With -128 the pair
    // of level and key decides, so level 3 key 0 posts 15010 and level 10 key 0 opens by name.
    const framework::FKeyEntry action = entry(1, -128);
    auto switchTo = [&](int next) { return entry(1, next); };
    auto posts = [](std::vector<int> ids) {
        FKeyOutcome o;
        o.posts = std::move(ids);
        return o;
    };
    auto level = [](int l, std::vector<int> ids = {}) {
        FKeyOutcome o;
        o.level = l;
        o.posts = std::move(ids);
        return o;
    };
    // One key press can set several parts at once: here level 9, the post 15103 and closeWindow.
    FKeyOutcome closeAndPost = level(9, { 15103 });
    closeAndPost.closeWindow = true;
    FKeyOutcome openAsking;
    openAsking.openByNameMode = 1;
    FKeyOutcome status;
    status.codeBlockStatus = true;

    struct Case
    {
        const char* what;
        int level;
        int key;
        framework::FKeyEntry entry;
        bool statusRunning;
        FKeyOutcome expected;
    } cases[] = {
        { "undefined does nothing, action set or not", 1, 7, entry(0, -128), false, {} },
        { "a level switch", 1, 2, switchTo(3), false, level(3) },
        { "level 4 key 3 switches and posts", 4, 3, switchTo(1), false, level(1, { 15015 }) },
        { "level 4 key 4 switches and posts", 4, 4, switchTo(1), false, level(1, { 15013 }) },
        { "blocked during a status job", 3, 0, entry(1, -128, 1), true, {} },
        { "not blocked without a job", 3, 0, entry(1, -128, 1), false, posts({ 15010 }) },
        { "close, then post", 1, 7, action, false, closeAndPost },
        { "open by name asking", 10, 0, action, false, openAsking },
        { "code block status", 8, 2, action, false, status },
        { "a pair without an action", 3, 7, action, false, {} },
        { "the end of the program", 2, 7, entry(1, -2), false, posts({ framework::command::kAppExit }) },
    };
    // The rows with flags 1 differ only in statusRunning: true blocks the post of 15010, false
    // lets it through.
    for (const Case& c : cases)
        EXPECT_EQ(DirectoryFunctionKey(c.level, c.key, c.entry, c.statusRunning), c.expected) << c.what;
    EXPECT_EQ(DirectoryStartLevel(true), 53);
    EXPECT_EQ(DirectoryStartLevel(false), 1);
}
