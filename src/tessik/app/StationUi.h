#pragma once

// What the station's rules need of the windows: a message of the language
// pack with its buttons, answered as the framework's boxes answer (2 OK or
// Yes, 1 No, 0 Cancel). Tests answer in place of a person.

#include <cstdint>

namespace tarlon::tessik {

class StationUi
{
public:
    enum class Buttons { Ok, OkCancel };
    virtual ~StationUi() = default;
    virtual int message(uint32_t id, Buttons buttons = Buttons::Ok) = 0;
};

} // namespace tarlon::tessik
