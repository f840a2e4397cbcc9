/*
 * Default text lookup and thread-blocking wait, which a host implementation may override.
 */
#include "connection/ConnectionHost.h"

#include "platform/ResourcePack.h"

#include <chrono>
#include <thread>

namespace tarlon::connection {

std::string ConnectionHost::LoadString(uint32_t id) const
{
    const platform::ResourcePack* pack = platform::currentResourcePack();
    if (!pack)
        return {};
    // An id without a string also yields empty text, which DriverBinding::report replaces with the
    // file's name.
    return pack->string(id).value_or(std::string());
}

void ConnectionHost::Pause(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

} // namespace tarlon::connection
