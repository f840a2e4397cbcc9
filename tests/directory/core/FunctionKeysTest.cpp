// The directory's function keys.

#include "directory/core/FunctionKeys.h"

#include <gtest/gtest.h>

using namespace tarlon::directory;

TEST(DirectoryFunctionKeys, EntriesAndActions)
{
    const FKeyEntry action { 1, 0x80, 0, "" };
    auto switchTo = [](int next, int flags = 0) { return FKeyEntry { 1, uint8_t(next), flags, "" }; };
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
    FKeyOutcome closeAndPost = level(9, { 15103 });
    closeAndPost.closeWindow = true;
    FKeyOutcome openAsking;
    openAsking.openByNameMode = 1;
    FKeyOutcome status;
    status.codeBlockStatus = true;
    FKeyOutcome help;
    help.help = true;

    struct Case
    {
        const char* what;
        int level;
        int key;
        FKeyEntry entry;
        bool visible;
        bool statusRunning;
        FKeyOutcome expected;
    } cases[] = {
        { "kind 0 does nothing, next set or not", 1, 7, FKeyEntry { 0, 0x80, 0, "" }, true, false, {} },
        { "a level switch", 1, 2, switchTo(3), true, false, level(3) },
        { "level 4 key 3 switches and posts", 4, 3, switchTo(1), true, false, level(1, { 15015 }) },
        { "level 4 key 4 switches and posts", 4, 4, switchTo(1), true, false, level(1, { 15013 }) },
        { "blocked during a status job", 3, 0, FKeyEntry { 1, 0x80, 1, "" }, true, true, {} },
        { "not blocked without a job", 3, 0, FKeyEntry { 1, 0x80, 1, "" }, true, false, posts({ 15010 }) },
        { "close, then post", 1, 7, action, true, false, closeAndPost },
        { "open by name asking", 10, 0, action, true, false, openAsking },
        { "code block status", 8, 2, action, true, false, status },
        { "a pair without an action", 3, 7, action, true, false, {} },
        { "key 0 with the bar hidden", 1, 0, action, false, false, help },
        { "key 1 with the bar hidden", 1, 1, action, false, false, {} },
    };
    for (const Case& c : cases)
        EXPECT_EQ(DirectoryFunctionKey(c.level, c.key, c.entry, c.visible, c.statusRunning), c.expected) << c.what;
    EXPECT_EQ(DirectoryStartLevel(true), 53);
    EXPECT_EQ(DirectoryStartLevel(false), 1);
}
