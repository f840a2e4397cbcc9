/*
 * Holds the one set of application hooks; no access class is locked while the lock hook is empty.
 */
#include "program/ProgramEnvironment.h"

namespace tarlon::directory {

ProgramEnvironment& programEnvironment()
{
    static ProgramEnvironment environment;
    return environment;
}

bool AccessLocked(int accessClass)
{
    const auto& locked = programEnvironment().accessLocked;
    return locked && locked(accessClass);
}

} // namespace tarlon::directory
