#pragma once

// The list windows of a program (the cross-reference list, the assignment
// plan, the program structure) as the block
// directory, the editors and the main frame open them: the windows install
// their opener for the whole run, tests their own; without one the commands
// are not offered.

#include <string_view>

namespace tarlon {
class CS5Doc;
}

namespace tarlon::shell {

class ListWindows
{
public:
    virtual ~ListWindows() = default;
    // The cross-reference window of the program; false when it is refused
    // (a list of the program is being made) or could not be made.
    virtual bool OpenShowWindow(CS5Doc& program) = 0;
    // The same window listing the uses of one operand.
    virtual bool OpenShowWindowForOperand(CS5Doc& program, std::string_view operand) = 0;
    // A cross-reference window of the program is open.
    virtual bool IsShowWindowOpen(const CS5Doc& program) const = 0;
};

inline ListWindows*& listWindowsSlot()
{
    static ListWindows* windows = nullptr;
    return windows;
}
inline ListWindows* listWindows() { return listWindowsSlot(); }
inline void setListWindows(ListWindows* windows) { listWindowsSlot() = windows; }

// The assignment plan (15023) and the program structure (15030) of a
// program, which the block directory opens; installed by the application.
namespace list_command {
inline constexpr int kOpenPlan = 15023;
inline constexpr int kOpenStructure = 15030;
} // namespace list_command

class PlanWindows
{
public:
    virtual ~PlanWindows() = default;
    // False when the window could not be made.
    virtual bool OpenBelgWindow(CS5Doc& program) = 0;
    virtual bool OpenPapWindow(CS5Doc& program) = 0;
};

inline PlanWindows*& planWindowsSlot()
{
    static PlanWindows* windows = nullptr;
    return windows;
}
inline PlanWindows* planWindows() { return planWindowsSlot(); }
inline void setPlanWindows(PlanWindows* windows) { planWindowsSlot() = windows; }

} // namespace tarlon::shell
