// What another program may write to the running program's socket: the
// first byte chooses the size of the chunks the rest comes in. The reader
// answers as the whole message read at once says, and as the first line
// says: "ACTIVATE" activates, any other line or an overlong one is refused,
// a short one without its end waits for more.

#include "shell/core/InstanceMessage.h"
#include "support/FuzzTarget.h"

#include <algorithm>
#include <cstdlib>

using namespace tarlon::shell;

TARLON_FUZZ_TARGET(instance_message)(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t chunk = size_t(data[0] % 16) + 1;
    const std::string_view message(reinterpret_cast<const char*>(data + 1), size - 1);

    InstanceMessageReader whole;
    const InstanceMessageReader::Result once = whole.take(message);
    InstanceMessageReader chunked;
    for (size_t at = 0; at < message.size(); at += chunk)
        chunked.take(message.substr(at, chunk));
    if (chunked.result() != once)
        std::abort();

    const size_t end = message.find('\n');
    const size_t line = std::min(end, message.size());
    InstanceMessageReader::Result expected = InstanceMessageReader::Result::Incomplete;
    if (line > InstanceMessageReader::kMaxLine)
        expected = InstanceMessageReader::Result::Refused;
    else if (end != std::string_view::npos)
        expected = message.substr(0, end) == "ACTIVATE" ? InstanceMessageReader::Result::Activate
                                                        : InstanceMessageReader::Result::Refused;
    if (once != expected)
        std::abort();
    return 0;
}
