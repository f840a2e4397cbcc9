#include "emulator/engine/QuorlApi.h"

namespace tarlon::emulator {

bool QuorlApi::bind(const platform::DynamicLibrary& library, std::string* missing)
{
    bool complete = true;
#define TARLON_QUORL_BIND(entryName, result, parameters)                                         \
    entryName = library.entry<result(*) parameters>(#entryName);                                \
    if (!entryName && complete) {                                                                \
        complete = false;                                                                        \
        if (missing)                                                                             \
            *missing = #entryName;                                                               \
    }
    TARLON_QUORL_ENTRIES(TARLON_QUORL_BIND)
#undef TARLON_QUORL_BIND
    return complete;
}

} // namespace tarlon::emulator
