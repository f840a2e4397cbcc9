// DornakH1's own start: the S5 driver over the virtual line of Sentok, the
// H1 link library it is linked against.

#include "common/DriverEntries.h"
#include "drivers/s5/As511.h"
#include "drivers/s5/SentokLine.h"

namespace {

struct DriverLifetime
{
    DriverLifetime()
    {
        const tarlon::drivers::VirtualLine line = tarlon::s5::sentokLine();
        tarlon::drivers::setVirtualLine(&line);
        tarlon::s5::initDriver(tarlon::s5::DriverBuild::DornakH1);
    }
    ~DriverLifetime() { WEP(0); }
};

const DriverLifetime g_lifetime;

} // namespace
