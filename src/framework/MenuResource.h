#pragma once

// Menus and their keys as the resource packs hold them (the "menus*.txt"
// files, platform/ResourcePack.h): per resource id the menu bar of a frame
// or of a document kind, read in the language of the pack, so that a
// language change changes the menus. The entries, one line each after the
// resource id:
//
//   POPUP text            a drop-down menu or submenu; its entries follow
//   ITEM id text          a command by its numeric id
//   SEPARATOR             a line between entries
//   END                   the end of the innermost POPUP
//   KEY id keys           a key of the frame for a command, in Qt's portable
//                         form ("Ctrl+N", "Shift+F5", "Del")
//
// An "&" in a text marks the mnemonic; a TAB ("\t") in an ITEM's text is
// followed by the key as the menu shows it in that language ("Strg+N").
// Resource 2 is the main frame's; a document kind's menu bar has the kind's
// resource id and takes the main frame's place while one of its windows is
// active.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarlon::platform {
class ResourcePack;
}

namespace tarlon::framework {

struct MenuItem
{
    enum class Kind { Command, Popup, Separator };
    Kind kind = Kind::Command;
    int command = 0; // Command only
    std::string text; // Windows-1252
    std::vector<MenuItem> items; // Popup only
};

struct MenuKey
{
    int command = 0;
    std::string keys;
};

struct MenuResource
{
    std::vector<MenuItem> items; // the top-level entries
    std::vector<MenuKey> keys;

    // The first entry (at any depth) of a command; null when there is none.
    const MenuItem* findCommand(int command) const;
    // Every command id of the menu, in menu order.
    std::vector<int> commands() const;
};

// Parses the lines of one menu resource; false with a message naming the
// line on a malformed entry or unbalanced POPUP and END.
bool parseMenuResource(const std::vector<std::string>& lines, MenuResource& out, std::string& error);

// The menu of an id in a pack (the current pack when none is given);
// nullopt when the pack has none or it is malformed (error says why).
std::optional<MenuResource> loadMenuResource(uint32_t id, std::string* error = nullptr,
    const platform::ResourcePack* pack = nullptr);

} // namespace tarlon::framework
