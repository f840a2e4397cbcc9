// The menus of every window kind keep the application's commands a person
// looks for, in every language: while a block directory, an editor or a
// table was active, New, Open, the PLC menu, the status table, the settings
// or Help used to be gone from the menu bar.

#include "framework/MenuResource.h"
#include "platform/ResourcePack.h"

#include <gtest/gtest.h>

#include <algorithm>

using tarlon::framework::loadMenuResource;
using tarlon::platform::ResourcePack;

TEST(WindowMenus, EveryKindKeepsTheApplicationsCommands)
{
    // File: New, Open, Open from, the recent programs, Exit; PLC: its
    // information, start and stop; Extras: status table, data logger,
    // interface, the page footer (a new one, a footer file), settings;
    // Window: the list; Help: About.
    const int application[] = { 57600, 57601, 15470, 15471, 15472, 16201, 57665, 15003, 15005, 15006, 15013,
        15015, 15155, 15171, 15172, 15095, 57650, 65289, 57664 };
    struct Kind
    {
        uint32_t menu;
        const char* name;
        bool prints;
    };
    const Kind kinds[] = {
        { 2, "main window", false },
        { 3, "S5 program directory", true },
        { 19, "S7 program directory", true },
        { 18, "statement-list editor", true },
        { 11, "symbol table", false },
        { 17, "status table", true },
        { 12, "data logger chart", true },
        { 16, "cross-reference list", true },
    };
    for (const char* pack : { "tarlonger.dll", "tarloneng.dll", "tarlonfra.dll" }) {
        ResourcePack texts;
        ASSERT_EQ(texts.load(pack), ResourcePack::Status::Loaded) << texts.error();
        for (const Kind& kind : kinds) {
            SCOPED_TRACE(std::string(pack) + ": " + kind.name);
            std::string error;
            const auto menu = loadMenuResource(kind.menu, &error, &texts);
            ASSERT_TRUE(menu) << error;
            const std::vector<int> commands = menu->commands();
            auto has = [&](int id) { return std::find(commands.begin(), commands.end(), id) != commands.end(); };
            for (int id : application)
                EXPECT_TRUE(has(id)) << id;
            EXPECT_EQ(has(57607), kind.prints);
            // New and Open keep their keys.
            for (int id : { 57600, 57601 })
                EXPECT_TRUE(std::any_of(menu->keys.begin(), menu->keys.end(),
                    [id](const auto& key) { return key.command == id; }))
                    << id;
            // Help stays the last menu, so that the project-control menu
            // stays the one before it where a kind has one (it is taken out
            // by that place when the add-on is absent).
            ASSERT_FALSE(menu->items.empty());
            EXPECT_EQ(menu->items.back().items.at(0).command, 57664);
        }
    }
}
