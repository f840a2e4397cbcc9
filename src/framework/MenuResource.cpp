/*
 * Turns the text lines of a menu resource into a tree of entries and a flat list of keys, and
 * searches that tree by command id. loadMenuResource fetches the lines from a pack and passes them
 * to parseMenuResource, which keeps a stack of open popups and stops at the first bad line. The
 * lookups walk the finished tree depth first, so they follow the order of the lines.
 */
#include "framework/MenuResource.h"

#include "platform/ResourcePack.h"

#include <charconv>
#include <string_view>

namespace tarlon::framework {

namespace {

// The first word of text and what follows its one separator.
std::string_view takeWord(std::string_view& text)
{
    // Only one separator is dropped. After a doubled blank the next word is therefore empty, and
    // takeId refuses it.
    const size_t end = text.find_first_of(" \t");
    std::string_view word = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    return word;
}

bool takeId(std::string_view& text, int& id)
{
    const std::string_view word = takeWord(text);
    const auto r = std::from_chars(word.data(), word.data() + word.size(), id);
    // The whole word must be a number above zero: "12a", "-5", "+5" and a value too large for int
    // are all refused.
    return r.ec == std::errc() && r.ptr == word.data() + word.size() && id > 0;
}

// Depth first, a popup's commands standing where the popup does; an id used twice is listed twice.
void collect(const std::vector<MenuItem>& items, std::vector<int>& out)
{
    for (const MenuItem& item : items) {
        if (item.kind == MenuItem::Kind::Command)
            out.push_back(item.command);
        else if (item.kind == MenuItem::Kind::Popup)
            collect(item.items, out);
    }
}

// The pointer leads into the given vectors and is valid only until they change.
const MenuItem* find(const std::vector<MenuItem>& items, int command)
{
    for (const MenuItem& item : items) {
        if (item.kind == MenuItem::Kind::Command && item.command == command)
            return &item;
        if (item.kind == MenuItem::Kind::Popup) {
            if (const MenuItem* found = find(item.items, command))
                return found;
        }
    }
    return nullptr;
}

} // namespace

const MenuItem* MenuResource::findCommand(int command) const
{
    return find(items, command);
}

std::vector<int> MenuResource::commands() const
{
    std::vector<int> out;
    collect(items, out);
    return out;
}

bool parseMenuResource(const std::vector<std::string>& lines, MenuResource& out, std::string& error)
{
    // Emptied first; after a failure it holds the entries read before the bad line.
    out = MenuResource();
    // The chain of open popups, innermost last.
    std::vector<std::vector<MenuItem>*> open { &out.items };
    for (size_t n = 0; n < lines.size(); ++n) {
        std::string_view rest = lines[n];
        const std::string where = "entry " + std::to_string(n + 1) + ": ";
        const std::string_view keyword = takeWord(rest);
        MenuItem item;
        if (keyword == "POPUP") {
            item.kind = MenuItem::Kind::Popup;
            item.text = std::string(rest);
            open.back()->push_back(std::move(item));
            // The stored pointer stays valid because entries are appended only to the innermost
            // popup: the vector that holds this popup cannot grow, and so cannot move it, until
            // END has taken the pointer off the stack.
            open.push_back(&open.back()->back().items);
        } else if (keyword == "ITEM") {
            if (!takeId(rest, item.command) || rest.empty()) {
                error = where + "ITEM needs a command id and a text";
                return false;
            }
            item.text = std::string(rest);
            open.back()->push_back(std::move(item));
        } else if (keyword == "SEPARATOR") {
            item.kind = MenuItem::Kind::Separator;
            open.back()->push_back(std::move(item));
        } else if (keyword == "END") {
            if (open.size() == 1) {
                error = where + "END without POPUP";
                return false;
            }
            open.pop_back();
        } else if (keyword == "KEY") {
            // Keys go into one list for the whole resource, even when the line stands inside a
            // popup.
            MenuKey key;
            if (!takeId(rest, key.command) || rest.empty()) {
                error = where + "KEY needs a command id and keys";
                return false;
            }
            key.keys = std::string(rest);
            out.keys.push_back(std::move(key));
        } else {
            error = where + "unknown entry \"" + std::string(keyword) + "\"";
            return false;
        }
    }
    // The bottom element is the menu itself, so anything above it is a popup left open.
    if (open.size() != 1) {
        error = "POPUP without END";
        return false;
    }
    return true;
}

std::optional<MenuResource> loadMenuResource(uint32_t id, std::string* error, const platform::ResourcePack* pack)
{
    if (!pack)
        pack = platform::currentResourcePack();
    const std::vector<std::string>* lines = pack ? pack->menuLines(id) : nullptr;
    if (!lines) {
        if (error)
            *error = "menu " + std::to_string(id) + ": not in the resource pack";
        return std::nullopt;
    }
    MenuResource menu;
    std::string why;
    if (!parseMenuResource(*lines, menu, why)) {
        // The parts join to a message such as "menu 2, entry 3: END without POPUP"; the half-read
        // menu is dropped.
        if (error)
            *error = "menu " + std::to_string(id) + ", " + why;
        return std::nullopt;
    }
    return menu;
}

} // namespace tarlon::framework
