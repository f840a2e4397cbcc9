#pragma once

// The application's idle pass and message filter, without windows.
//
// Idle: on the first idle pass after input, a floating window of the main
// window (a palette, a tool window) that holds the activation gives it back
// to the main window, unless a window has captured the mouse or a program
// comparison runs; then the commands' states are asked again. A dialog
// keeps the activation, and the main window is asked for once per
// activation of the floating window: a window manager that refuses it (or
// hands it to a modal dialog) is not asked again at every idle pass, which
// kept it busy and its frames deaf to clicks.
//
// Message filter: before a key, a command or a menu reaches its window, the
// tips of the bars are hidden and open group bars close; a mouse button
// pressed outside a palette's open group bar closes it. The bars that show
// tips or group bars register an observer and decide for themselves.

#include <functional>
#include <vector>

namespace tarlon::shell {

// A floating window of the main window as the idle pass sees it.
struct FloatingWindowState
{
    bool active = false; // it is the active window
    bool ownsActive = false; // the active window is one of its own
    bool dialog = false; // it is a dialog, or a modal window is up
    bool askedBefore = false; // the main window was asked for since it took the activation
};

// True when the idle pass makes the main window the active one again.
bool ReturnActivationToMain(const FloatingWindowState& window, bool mouseCaptured, bool comparisonRunning);

// What the message filter reacts to.
enum class FilteredInput {
    None,
    KeyOrCommand, // a key, a command or a menu opening
    MouseDown, // the left or right mouse button pressed
};

// Observers of the filtered input: target is the window the input is for
// (as the toolkit names it), so that a bar can leave its own input alone.
class InputObservers
{
public:
    using Observer = std::function<void(FilteredInput input, const void* target)>;

    // The observer's number, for remove().
    int add(Observer observer);
    void remove(int id);
    // Tells every observer; an exception of one is caught and ignored, and
    // the others are told all the same.
    void notify(FilteredInput input, const void* target) const;
    bool empty() const { return m_observers.empty(); }

private:
    struct Entry
    {
        int id;
        Observer observer;
    };
    std::vector<Entry> m_observers;
    int m_next = 1;
};

} // namespace tarlon::shell
