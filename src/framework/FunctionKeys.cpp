/*
 * Reads the function-key table from text lines, works out what a key means at the bar's level and
 * acts on it through the installed bar. A view's commands fetch the bar when they run, let
 * resolveFunctionKey classify the key, then switch the level, post the exit command or call the
 * view's handler. The installed bar is one pointer shared by the program; while it is null a
 * hidden bar stands in, so callers need no null test.
 */
#include "framework/FunctionKeys.h"

#include "framework/CommandIds.h"

#include <cstdio>

namespace tarlon::framework {

namespace {

// A line of the table: a decimal number, a comma, a decimal number, a
// comma, a hexadecimal number, a comma, a quote, then exactly nine
// characters (the closing quote and comma are not checked); %n tells where
// the caption starts, so that a line too short for it is refused.
constexpr const char* kLineFormat = "%ld,%ld,%lx,\"%n";

class HiddenBar : public FunctionKeyBar
{
public:
    bool IsFKeyBarVisible() const override { return false; }
    int GetFKeyLevel() const override { return 0; }
    void SetFKeyLevel(int) override { }
    const FKeyEntry& entry(int, int) const override { return m_none; }
    bool IsFKeyEnabled(int) const override { return false; }
    bool IsStatusRunning() const override { return false; }
    uint8_t GetFKeyState(int, int) const override { return 0; }
    void EnableFKeyLevel(int, int) override { }
    void SetCommandState(int, int, int) override { }
    void ShowKeyHelp() override { }
    void SwallowHelpRequest() override { }
    void PostFrameCommand(int) override { }

private:
    // A member, because entry() hands out a reference that must outlive the call.
    FKeyEntry m_none;
};

HiddenBar g_hiddenBar;
FunctionKeyBar* g_bar = nullptr;

// The line without its end and without everything from the first ';'.
std::string withoutComment(const std::string& line)
{
    // The cut falls at the first ';' even between the quotes, so a caption cannot contain one:
    // parseLine would find the rest too short.
    const size_t end = line.find_first_of(";\r\n");
    return end == std::string::npos ? line : line.substr(0, end);
}

bool isBlank(const std::string& text)
{
    return text.find_first_not_of(" \t") == std::string::npos;
}

} // namespace

void FunctionKeyTable::clear()
{
    m_entries.fill(FKeyEntry {});
}

bool FunctionKeyTable::parseLine(const std::string& line, FKeyEntry& entry)
{
    long defined = 0;
    long action = 0;
    unsigned long flags = 0;
    int start = -1;
    // sscanf does not count %n, so 3 means that all three numbers were read; start stays -1 when
    // the comma or quote after them is missing.
    if (std::sscanf(line.c_str(), kLineFormat, &defined, &action, &flags, &start) < 3 || start < 0)
        return false;
    if (line.size() < size_t(start) + FKeyEntry::kCaptionWidth)
        return false;
    // The entry is written only after the checks, so a refused line leaves it unchanged. The casts
    // keep the low bits: -2 stays -2, but an action of 200 becomes -56.
    entry.defined = uint8_t(defined);
    entry.action = int8_t(action);
    entry.flags = uint32_t(flags);
    entry.caption.fill(0);
    for (int i = 0; i < FKeyEntry::kCaptionWidth; ++i)
        entry.caption[size_t(i)] = line[size_t(start + i)];
    return true;
}

int FunctionKeyTable::read(const std::function<bool(std::string&)>& nextLine)
{
    clear();
    int count = 0;
    std::string line;
    while (count < kEntries && nextLine(line)) {
        const std::string text = withoutComment(line);
        if (isBlank(text))
            continue;
        // Order alone decides the place: the 20th entry line has index 19 and becomes level 2, key
        // 3, since 2 * 8 + 3 = 19.
        if (!parseLine(text, m_entries[size_t(count)]))
            break;
        ++count;
    }
    return count;
}

const FKeyEntry& FunctionKeyTable::entry(int level, int key) const
{
    if (level < 0 || level >= kLevels || key < 0 || key >= kKeys)
        return m_none;
    return m_entries[size_t(level * kKeys + key)];
}

FKeyEntry& FunctionKeyTable::entry(int level, int key)
{
    if (level < 0 || level >= kLevels || key < 0 || key >= kKeys) {
        // Reset on each such call, since an earlier caller may have written through this
        // reference.
        m_none = FKeyEntry {};
        return m_none;
    }
    return m_entries[size_t(level * kKeys + key)];
}

FunctionKeyBar& functionKeyBar()
{
    return g_bar ? *g_bar : g_hiddenBar;
}

// The bar is not owned. Nested scopes must end in reverse order, or the wrong bar is put back.
ScopedFunctionKeyBar::ScopedFunctionKeyBar(FunctionKeyBar* bar)
    : m_previous(g_bar)
{
    g_bar = bar;
}

ScopedFunctionKeyBar::~ScopedFunctionKeyBar()
{
    g_bar = m_previous;
}

bool isFunctionKeyEnabled(const FKeyEntry& entry, bool statusRunning)
{
    // Bit 0 decides alone: with flags 3 the key is enabled while no status job runs, although bit
    // 1 is set.
    if (entry.flags & FKeyEntry::kNotWhileStatus)
        return !statusRunning;
    return (entry.flags & FKeyEntry::kDisabled) == 0;
}

FunctionKeyPress resolveFunctionKey(const FunctionKeyBar& bar, int key)
{
    FunctionKeyPress press;
    press.level = bar.GetFKeyLevel();
    press.key = key;
    const FKeyEntry& e = bar.entry(press.level, key);
    if (e.defined == 0 || ((e.flags & FKeyEntry::kNotWhileStatus) && bar.IsStatusRunning()))
        return press;
    // At level 3, action 5 gives SwitchLevel with level 5, while action -1 gives Action and keeps
    // level 3.
    if (e.action >= 0) {
        press.kind = FunctionKeyPress::Kind::SwitchLevel;
        press.level = e.action;
    } else if (e.action == -2) {
        press.kind = FunctionKeyPress::Kind::Exit;
    } else {
        press.kind = FunctionKeyPress::Kind::Action;
    }
    return press;
}

void FunctionKeyView::onFunctionKey(int key)
{
    FunctionKeyBar& bar = functionKeyBar();
    const FunctionKeyPress press = resolveFunctionKey(bar, key);
    switch (press.kind) {
    case FunctionKeyPress::Kind::Nothing:
        break;
    case FunctionKeyPress::Kind::SwitchLevel:
        bar.SetFKeyLevel(press.level);
        break;
    case FunctionKeyPress::Kind::Exit:
        bar.PostFrameCommand(command::kAppExit);
        break;
    case FunctionKeyPress::Kind::Action:
        onFunctionKeyAction(press.level, key);
        break;
    }
}

void addFunctionKeyCommands(CommandTable& table, FunctionKeyView& view)
{
    for (int id = command::kFunctionKeyFirst; id <= command::kFunctionKeyLast; ++id) {
        const int key = id - command::kFunctionKeyFirst;
        // The view is held by reference and must outlive the table's use of these commands; the
        // key is a copy, 2 for id 1805.
        table.add(
            id,
            [&view, key] {
                FunctionKeyBar& bar = functionKeyBar();
                if (!bar.IsFKeyBarVisible()) {
                    if (key == 0)
                        bar.ShowKeyHelp();
                    return;
                }
                if (key == 0)
                    bar.SwallowHelpRequest();
                view.onFunctionKey(key);
            },
            [id, key] {
                const FunctionKeyBar& bar = functionKeyBar();
                // While the bar is hidden F1 is the help key.
                if (!bar.IsFKeyBarVisible())
                    return key == 0;
                return bar.IsFKeyEnabled(id);
            });
    }
}

void applyFunctionKeyLevel(const FunctionKeyView& view)
{
    FunctionKeyBar& bar = functionKeyBar();
    if (!bar.IsFKeyBarVisible())
        return;
    // SetFKeyLevel is called even when the view names the level the bar already has.
    const int level = view.functionKeyLevel(bar.GetFKeyLevel());
    if (level >= 0)
        bar.SetFKeyLevel(level);
}

} // namespace tarlon::framework
