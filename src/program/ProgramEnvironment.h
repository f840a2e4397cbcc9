#pragma once

// What the program document's work needs of the application: the access
// password's lock and the reference program's settings and choice. The
// application installs both at start; tests install their own.

#include <functional>

namespace tarlon::directory {

class ReferenceHost;

struct ProgramEnvironment
{
    // The access password's lock of an access class: true refuses.
    std::function<bool(int accessClass)> accessLocked;
    // The reference program's settings and choice; without one an online
    // program keeps no reference program.
    std::function<ReferenceHost*()> referenceHost;
    // An online status or force job runs; none runs without the hook.
    std::function<bool()> statusRunning;
};
ProgramEnvironment& programEnvironment();

// The access lock of a class as the environment answers it; never locked
// without one.
bool AccessLocked(int accessClass);

} // namespace tarlon::directory
