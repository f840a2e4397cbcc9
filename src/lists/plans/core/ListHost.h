#pragma once

// What the plan and the structure need of the application while they scan a
// program: the connection's busy mark, the status-bar progress and the
// messages. Tests and the windows put their own in; without one the lists
// are quiet and never busy.

#include <cstdint>
#include <string>

namespace tarlon::lists {

namespace list_text {
inline constexpr uint32_t kScanning = 5124; // %s the block
inline constexpr uint32_t kBlocksLeftOut = 5656; // %1 the blocks
inline constexpr uint32_t kTooManyLines = 5621;
} // namespace list_text

class ListHost
{
public:
    virtual ~ListHost() = default;
    // Takes the connection's busy mark; false when it is taken already.
    virtual bool tryEnterBusy() { return true; }
    virtual void leaveBusy() { }
    virtual void showProgressText(const std::string&) { }
    virtual void endProgress() { }
    virtual void message(uint32_t id, const std::string& argument)
    {
        (void)id;
        (void)argument;
    }
};

ListHost& quietListHost();

} // namespace tarlon::lists
