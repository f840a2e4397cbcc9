// A stand-in for the remote-maintenance library: the phone book answers
// "connected" with the line handle and language folded into the answer, the
// hang-up "hung up". Built once with both entries and once without the
// hang-up.

#include <cstdint>

extern "C" __attribute__((visibility("default"))) int32_t ShowPhonebook(int32_t lineHandle, int32_t language)
{
    return 1 + lineHandle * 100 + language * 10;
}

#ifdef TARLON_TEST_PELVAR_HANGUP
extern "C" __attribute__((visibility("default"))) int32_t Hangup(int32_t lineHandle)
{
    return lineHandle == 0 ? 8 : 7;
}
#endif
