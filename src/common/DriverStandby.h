#pragma once

// Stand-by entries for a bound driver table: an entry the loaded library
// does not export is filled with a function that answers 0 and, when it
// takes a connection record, leaves kStatusEntryMissing in its status word,
// so that a call through it fails like a refused job instead of jumping to
// nothing.

#include "common/DriverApi.h"

#include <tuple>
#include <type_traits>

namespace tarlon {

// Status word of a call through an entry the driver does not offer.
constexpr uint16_t kStatusEntryMissing = 0x8006;

namespace detail {

template <typename Fn>
struct DriverStandby;

template <typename R, typename... A>
struct DriverStandby<R (*)(A...)>
{
    static R call(A... args)
    {
        if constexpr (sizeof...(A) > 0) {
            using First = std::tuple_element_t<0, std::tuple<A...>>;
            if constexpr (std::is_same_v<First, S7*>) {
                S7* ag = std::get<0>(std::tuple<A...>(args...));
                if (ag)
                    ag->Fehler = kStatusEntryMissing;
            }
        }
        return R(0);
    }
};

} // namespace detail

// Puts a stand-by into every empty entry of the table.
inline void fillStandbyEntries(DriverApi& api)
{
#define TARLON_DRIVER_STANDBY(name, result, params) \
    if (!api.name)                                   \
        api.name = &detail::DriverStandby<name##Fn>::call;
    TARLON_DRIVER_ENTRIES(TARLON_DRIVER_STANDBY)
#undef TARLON_DRIVER_STANDBY
}

// True when the entry is a stand-by (the library does not export it).
template <typename Fn>
bool isStandbyEntry(Fn fn)
{
    return fn == &detail::DriverStandby<Fn>::call;
}

} // namespace tarlon
