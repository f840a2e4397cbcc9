// Menu resources of a language pack as a translator may leave them: any
// lines parsed without running past them (nesting included), every command
// of a parsed menu found again.

#include "framework/MenuResource.h"

#include "support/FuzzLines.h"
#include "support/FuzzTarget.h"

#include <cstdlib>

using namespace tarlon;

TARLON_FUZZ_TARGET(menu_resource)(const uint8_t* data, size_t size)
{
    framework::MenuResource menu;
    std::string error;
    if (!framework::parseMenuResource(tarlon::test::fuzzLines(data, size), menu, error)) {
        if (error.empty())
            std::abort(); // a refusal names its line
        return 0;
    }
    for (const int command : menu.commands()) {
        const framework::MenuItem* item = menu.findCommand(command);
        if (!item || item->command != command)
            std::abort();
    }
    return 0;
}
