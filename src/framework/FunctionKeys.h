#pragma once

// The function-key bar of the main frame, as views see it: eight keys F1-F8
// (commands 1803-1810) whose captions and meaning depend on the bar's
// level. The table of levels comes from the text resource "FKTDEF.TXT" of
// the language pack; each line is one key, level after level, key after key:
//
//   defined, action, flags (hex), "caption9",     ; comment
//
// defined 0: the key does nothing at that level. action 0 or above: switch
// the bar to that level; -2: end the program; any other negative value:
// the key's own command, decided by whoever holds the keys (the active view
// first, the frame otherwise) from the pair (level, key). flags bit 0: not
// while an online status or force job runs; bit 1: disabled at this level.
//
// How a view takes part (see src/framework/README.md, "How a view joins the function-key bar"):
//   class MyView : public framework::View, public framework::FunctionKeyView
//   - in its constructor: framework::addFunctionKeyCommands(commands(), *this);
//   - override functionKeyLevel(current) to name the level it wants when it
//     becomes active (or gets the focus, by applyFunctionKeyLevel);
//   - override onFunctionKeyAction(level, key) for its own keys; the level
//     switches and the exit key are handled by the default onFunctionKey.
// The frame installs itself as the bar (ScopedFunctionKeyBar in tests).

#include "framework/CommandTable.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace tarlon::framework {

namespace command {
constexpr int kFunctionKeyFirst = 1803; // F1
constexpr int kFunctionKeyLast = 1810; // F8
} // namespace command

struct FKeyEntry
{
    static constexpr uint32_t kNotWhileStatus = 0x1;
    static constexpr uint32_t kDisabled = 0x2;
    static constexpr int kCaptionWidth = 9;

    uint8_t defined = 0;
    int8_t action = 0;
    uint32_t flags = 0;
    // Exactly the nine characters of the resource (blanks included), then a
    // terminating zero; Windows-1252 like every pack text.
    std::array<char, kCaptionWidth + 1> caption {};

    std::string captionText() const { return std::string(caption.data()); }
};

class FunctionKeyTable
{
public:
    static constexpr int kLevels = 58;
    static constexpr int kKeys = 8;
    static constexpr int kEntries = kLevels * kKeys;

    // Every entry undefined.
    void clear();
    // Reads the table from lines (nextLine answers false at the end): the
    // comment from the first ';' and empty lines are skipped; a line that is
    // not a whole entry ends the reading; entries past level 57 are not
    // read. Answers the number of entries read.
    int read(const std::function<bool(std::string&)>& nextLine);
    // Reads one line into an entry; false when it is not a whole entry.
    static bool parseLine(const std::string& line, FKeyEntry& entry);

    // The entry of a level and key; an undefined entry out of range.
    const FKeyEntry& entry(int level, int key) const;
    FKeyEntry& entry(int level, int key);

private:
    std::array<FKeyEntry, kEntries> m_entries {};
    FKeyEntry m_none {};
};

// The bar, as the frame offers it to views and the frame's own commands.
class FunctionKeyBar
{
public:
    virtual ~FunctionKeyBar() = default;

    // The bar is shown; never in S7 mode.
    virtual bool IsFKeyBarVisible() const = 0;
    virtual int GetFKeyLevel() const = 0;
    // Switches the bar to a level and labels its eight buttons.
    virtual void SetFKeyLevel(int level) = 0;
    virtual const FKeyEntry& entry(int level, int key) const = 0;
    // The key of command 1803-1810 may be used at the current level.
    virtual bool IsFKeyEnabled(int commandId) const = 0;
    // An online status or force job runs (keys with flag bit 0 rest).
    virtual bool IsStatusRunning() const = 0;

    // The command-state table of the tool-bar modes: rows 0-4, slots 0-31.
    virtual uint8_t GetFKeyState(int row, int slot) const = 0;
    virtual void EnableFKeyLevel(int row, int flag) = 0;
    virtual void SetCommandState(int row, int slot, int flag) = 0;

    // F1 while the bar is hidden: the program's help.
    virtual void ShowKeyHelp() = 0;
    // F1 used as a function key: the help request of the same key press is
    // not shown.
    virtual void SwallowHelpRequest() = 0;
    // Posts a command to the main frame (it runs after the current one).
    virtual void PostFrameCommand(int id) = 0;
};

// The bar the frame installed; without one a hidden bar that does nothing.
FunctionKeyBar& functionKeyBar();
// Installs a bar for the scope (the frame for its lifetime, tests a fake).
class ScopedFunctionKeyBar
{
public:
    explicit ScopedFunctionKeyBar(FunctionKeyBar* bar);
    ~ScopedFunctionKeyBar();
    ScopedFunctionKeyBar(const ScopedFunctionKeyBar&) = delete;
    ScopedFunctionKeyBar& operator=(const ScopedFunctionKeyBar&) = delete;

private:
    FunctionKeyBar* m_previous;
};

// What a key at the bar's level means.
struct FunctionKeyPress
{
    enum class Kind {
        Nothing, // undefined, or resting while a status job runs
        SwitchLevel, // to `level`
        Exit, // end the program
        Action, // the holder's own command for (level, key)
    };
    Kind kind = Kind::Nothing;
    int level = 0; // the new level for SwitchLevel, else the current one
    int key = 0;
};
FunctionKeyPress resolveFunctionKey(const FunctionKeyBar& bar, int key);
// Enabled by the entry of the current level: flag bit 0 -> only while no
// status job runs; otherwise unless flag bit 1 is set.
bool isFunctionKeyEnabled(const FKeyEntry& entry, bool statusRunning);

// A view that uses the function keys.
class FunctionKeyView
{
public:
    virtual ~FunctionKeyView() = default;
    // The level the bar takes when the view becomes active, from the level
    // it stands on; -1 leaves the bar alone.
    virtual int functionKeyLevel(int currentLevel) const
    {
        (void)currentLevel;
        return -1;
    }
    // Key 0-7 while the bar is shown. The default switches levels, ends the
    // program on -2 and hands the rest to onFunctionKeyAction.
    virtual void onFunctionKey(int key);
    // The view's own command of a key at a level.
    virtual void onFunctionKeyAction(int level, int key)
    {
        (void)level;
        (void)key;
    }
    // The main tool bar's mode while the view is active: 0 no editor, 1 a
    // status table or logger chart, 2 a graphic editor, 4 a statement-list
    // editor.
    virtual int toolBarMode() const { return 0; }
    // The element palette's mode while the view is active: 1 FBD and 2 LAD
    // (a graphic editor), 0 hides it (every other view).
    virtual int paletteMode() const { return 0; }
};

// Commands 1803-1810 of a view: while the bar is hidden F1 shows the help
// and F2-F8 do nothing; otherwise the key goes to view.onFunctionKey. Each
// is enabled by the bar's IsFKeyEnabled.
void addFunctionKeyCommands(CommandTable& table, FunctionKeyView& view);
// Sets the bar to the view's level, when the bar is shown and the view
// names one.
void applyFunctionKeyLevel(const FunctionKeyView& view);

} // namespace tarlon::framework
