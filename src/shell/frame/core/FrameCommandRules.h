#pragma once

// When the main frame's own commands are enabled, in one table: a slot of
// the command-state table (row 0), the online status job, the busy
// connection, the access class the password lock guards, the mode. The
// frame's update rules are fallbacks: a view or document that knows a
// command decides before them.

#include <cstdint>
#include <functional>
#include <span>

namespace tarlon::shell {

namespace frame_rule {
inline constexpr uint32_t kNotWhileRunning = 0x01; // an online status job runs
inline constexpr uint32_t kNotWhileBusy = 0x02; // a job holds the connection
inline constexpr uint32_t kNotInS7 = 0x04;
inline constexpr uint32_t kS7Only = 0x08;
inline constexpr uint32_t kNever = 0x10; // always disabled at frame level
inline constexpr uint32_t kDiagnoseOnly = 0x20; // only with "-DIAGNOSE", then always
inline constexpr uint32_t kModemOnly = 0x40; // a modem line is open
inline constexpr uint32_t kAddOnOnly = 0x80; // the project-control add-on is bound
} // namespace frame_rule

struct FrameCommandRule
{
    int first;
    int last;
    int slot; // -1: none
    uint32_t conditions;
    int lockClass; // 0: none
};

// What the rules look at.
struct FrameRuleState
{
    bool statusRunning = false;
    bool busy = false;
    bool s7 = false;
    bool diagnose = false;
    bool modemOpen = false;
    bool addOnLoaded = false;
    std::function<bool(int accessClass)> locked;
    std::function<uint8_t(int slot)> slotState;
};

// Closing the main window asks question 5205 first when the settings say
// so ("Programmende mit Nachfrage" 1), but not when the program ends for
// its own restart.
inline constexpr uint32_t kExitQuestion = 5205;
bool AsksBeforeClosing(int confirmExit, int exitForRestart);

std::span<const FrameCommandRule> FrameCommandRules();
// The rule of a command; null when the frame has none.
const FrameCommandRule* FindFrameCommandRule(int id);
bool IsFrameCommandEnabled(const FrameCommandRule& rule, const FrameRuleState& state);

} // namespace tarlon::shell
