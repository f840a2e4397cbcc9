/*
 * Holds the program's one search state, created on first call.
 */
#include "stl/SearchState.h"

namespace tarlon::stl {

SearchState& searchState()
{
    static SearchState state;
    return state;
}

} // namespace tarlon::stl
