/*
 * Checks how one typed character changes an edit field's text and selection, first as a table of
 * single keystrokes on fresh fields, then as a sequence on one full field. Each call to Type edits
 * the field in place, and its result tells typed characters from commands.
 */
#include "settings/OverwriteEditRules.h"

#include <gtest/gtest.h>

using namespace tarlon::shell;

TEST(OverwriteEdit, TypingByModeSelectionAndUmlauts)
{
    struct Row
    {
        const char* what;
        const char* text;
        size_t selStart;
        size_t selEnd;
        unsigned char c;
        bool insert;
        bool umlauts;
        const char* after;
        size_t caret;
    };
    // A transcribed umlaut takes two places but overwrites one character: 228 on "xyz" replaces
    // only the x with "ae", so the caret lands on 2.
    const Row rows[] = {
        { "overwrite before abc", "abc", 0, 0, 'x', false, true, "xbc", 1 },
        { "overwrite over a selection", "abc", 0, 2, 'x', false, true, "xc", 1 },
        { "overwrite at the end appends", "abc", 3, 3, 'x', false, true, "abcx", 4 },
        { "insert", "abc", 1, 1, 'x', true, true, "axbc", 2 },
        { "a period overwrites as well", "abc", 0, 0, '.', false, true, ".bc", 1 },
        { "backspace", "abc", 2, 2, 8, false, true, "ac", 1 },
        { "backspace at the start", "abc", 0, 0, 8, false, true, "abc", 0 },
        { "umlaut transcribed in overwrite", "xyz", 0, 0, 228, false, false, "aez", 2 },
        { "umlaut allowed", "xyz", 0, 0, 228, false, true, "\xE4yz", 1 },
        { "sharp s inserted", "", 0, 0, 223, true, false, "ss", 2 },
    };
    for (const Row& row : rows) {
        EditField f { row.text, row.selStart, row.selEnd };
        // Typed comes back even when nothing changes, as for the backspace at position 0.
        EXPECT_EQ(OverwriteEditRules::Type(f, row.c, row.insert, row.umlauts), OverwriteEditRules::Result::Typed)
            << row.what;
        EXPECT_EQ(f.text, row.after) << row.what;
        EXPECT_EQ(f.selEnd, row.caret) << row.what;
        EXPECT_EQ(f.selStart, f.selEnd) << row.what;
    }
}

TEST(OverwriteEdit, CtrlQAndTheLengthLimit)
{
    EditField f { "abc", 1, 1 };
    EXPECT_EQ(OverwriteEditRules::Type(f, 17, true, true), OverwriteEditRules::Result::Command);
    EXPECT_EQ(f.text, "abc");
    EditField full { "abcd", 4, 4 };
    OverwriteEditRules::Type(full, 'e', true, true, 4);
    EXPECT_EQ(full.text, "abcd");
    OverwriteEditRules::Type(full, 'e', false, true, 4); // at the end: nothing to overwrite
    EXPECT_EQ(full.text, "abcd");
    // Moved to the start, the caret has an a to replace: the length stays 4, so the limit does not
    // stop the e.
    full.selStart = full.selEnd = 0;
    OverwriteEditRules::Type(full, 'e', false, true, 4);
    EXPECT_EQ(full.text, "ebcd");
}
