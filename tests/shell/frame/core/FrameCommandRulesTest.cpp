/*
 * Checks which frame commands are enabled in which program state. A test builds a State, changes
 * it, and passes it to enabled(), which finds the rule for the command id and evaluates it against
 * that state. The default State blocks nothing but also has no optional feature on, so a single
 * change shows what one condition does to one command. Two further tests cover the question before
 * closing and the table of rules itself, whose id ranges must be disjoint for a lookup to have one
 * answer.
 */
#include "shell/frame/core/FrameCommandRules.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace tarlon::shell;

namespace {

// A state with every condition clear, every slot set and nothing locked.
struct State
{
    FrameRuleState s;
    // The callbacks read both sets when a rule is evaluated, so a test may still insert into them
    // after construction.
    std::set<int> locked;
    std::set<int> clearedSlots;
    State()
    {
        // Both callbacks capture this: a copied State would go on reading the sets of the one it
        // was copied from, so pass it by reference.
        s.locked = [this](int c) { return locked.count(c) != 0; };
        s.slotState = [this](int slot) { return uint8_t(clearedSlots.count(slot) ? 0 : 1); };
    }
};

// EXPECT_NE records a missing rule but does not return, so the null test below is what keeps the
// dereference from running.
bool enabled(int id, const State& st)
{
    const FrameCommandRule* rule = FindFrameCommandRule(id);
    EXPECT_NE(rule, nullptr) << id;
    return rule && IsFrameCommandEnabled(*rule, st.s);
}

} // namespace

TEST(FrameCommandRules, EachCommandByItsRule)
{
    struct Row
    {
        const char* what;
        int id;
        // A std::function, since lock(1) and slot(0) yield closures that carry a number, each of
        // its own type.
        std::function<void(State&)> change; // the one condition that is set
        bool enabledAfter;
    };
    auto running = [](State& st) { st.s.statusRunning = true; };
    auto busy = [](State& st) { st.s.busy = true; };
    auto s7 = [](State& st) { st.s.s7 = true; };
    // Makes a change for one lock number: lock(1) returns a closure that inserts 1. The number is
    // captured by value because the parameter is gone when the row runs.
    auto lock = [](int c) { return [c](State& st) { st.locked.insert(c); }; };
    auto slot = [](int n) { return [n](State& st) { st.clearedSlots.insert(n); }; };
    auto none = [](State&) { };
    // Rows in pairs separate the conditions: lock 1 disables 57600 but not 57601, and 40039 yields
    // to lock 4 but not to lock 1.
    const Row rows[] = {
        { "new", 57600, none, true },
        { "new while running", 57600, running, false },
        { "new while busy", 57600, busy, false },
        { "new locked", 57600, lock(1), false },
        { "new without its slot", 57600, slot(0), false },
        { "open locked: not guarded", 57601, lock(1), true },
        { "open from the modem in S5", 15475, none, true },
        { "open from the modem in S7", 15475, s7, false },
        { "open from a file in S7", 15470, s7, true },
        { "save at frame level", 57603, none, false },
        { "cut without its slot", 57635, slot(4), false },
        { "cut locked", 57635, lock(8), false },
        { "copy locked: not guarded", 57634, lock(8), true },
        { "paste without its slot", 57637, slot(6), false },
        { "print without its slot", 57607, slot(8), false },
        { "PLC start", 15005, none, true },
        { "PLC start without its slot", 15005, slot(10), false },
        { "PLC start locked", 15005, lock(2), false },
        { "PLC stop while running", 15006, running, false },
        { "memory reset while running", 15004, running, true },
        { "memory reset while busy", 15004, busy, false },
        { "compress locked", 15008, lock(2), false },
        { "RAM to ROM in S5", 40030, none, false },
        { "RAM to ROM in S7", 40030, s7, true },
        { "reload a block in S7", 15047, s7, false },
        { "save to a target while running", 15462, running, false },
        { "symbol file locked", 15101, lock(4), false },
        { "new symbol table in S7", 15193, s7, false },
        { "context help without its slot", 57669, slot(18), false },
        { "program help while busy", 15051, busy, true },
        { "S-flag address while busy", 15001, busy, false },
        { "footer in S7", 15171, s7, false },
        { "footer file locked", 15172, lock(4), false },
        { "archive locked", 40037, lock(1), false },
        { "restore locked", 40038, lock(1), false },
        { "packer settings locked", 40039, lock(4), false },
        { "packer settings, files locked", 40039, lock(1), true },
        { "hang up without a modem line", 40042, none, false },
        { "diagnosis without the switch", 40044, none, false },
        { "add-on command", 32775, none, false },
        { "add-on mode without the add-on", 32774, none, false },
        { "add-on user switch without the add-on", 32778, none, false },
    };
    for (const Row& row : rows) {
        // A new State for each row, or the conditions of earlier rows would add up.
        State st;
        row.change(st);
        EXPECT_EQ(enabled(row.id, st), row.enabledAfter) << row.what;
    }

    // Needs two conditions at once, which a row cannot express. The line is open first, so the
    // later false comes from busy alone.
    State modem;
    modem.s.modemOpen = true;
    EXPECT_TRUE(enabled(40042, modem));
    modem.s.busy = true;
    EXPECT_FALSE(enabled(40042, modem));
    // With "-DIAGNOSE" the diagnosis is always enabled, also while busy.
    State diagnose;
    diagnose.s.diagnose = true;
    diagnose.s.busy = true;
    EXPECT_TRUE(enabled(40044, diagnose));

    // The add-on's modes, user switch and settings while it is bound, unless
    // the settings are locked; its calls on a program never at frame level.
    for (int id : { 32774, 32780, 32776, 32778, 32779 }) {
        // Built anew for each id, as the lock inserted below would disable the next one.
        State addOn;
        addOn.s.addOnLoaded = true;
        EXPECT_TRUE(enabled(id, addOn)) << id;
        addOn.locked.insert(4);
        EXPECT_FALSE(enabled(id, addOn)) << id;
    }
    // The add-on is bound here, so its absence cannot be the reason for the false.
    for (int id : { 32771, 32772, 32773, 32777 }) {
        State addOn;
        addOn.s.addOnLoaded = true;
        EXPECT_FALSE(enabled(id, addOn)) << id;
    }
}

// The exit question comes when the settings ask for it, never before the
// program's own restart.
TEST(FrameCommandRules, ExitQuestion)
{
    EXPECT_TRUE(AsksBeforeClosing(1, 0));
    EXPECT_FALSE(AsksBeforeClosing(0, 0));
    EXPECT_FALSE(AsksBeforeClosing(1, 1));
    // The setting is not a plain nonzero flag: 2 does not ask.
    EXPECT_FALSE(AsksBeforeClosing(2, 0));
}

TEST(FrameCommandRules, RangesDoNotOverlap)
{
    std::set<int> seen;
    for (const FrameCommandRule& rule : FrameCommandRules()) {
        // A reversed range would run the loop below zero times and pass unnoticed.
        ASSERT_LE(rule.first, rule.last);
        // insert() reports false for an id already present: ranges 10 to 12 and 12 to 14 would
        // fail at 12.
        for (int id = rule.first; id <= rule.last; ++id)
            EXPECT_TRUE(seen.insert(id).second) << id;
    }
    EXPECT_EQ(FindFrameCommandRule(12345), nullptr);
}
