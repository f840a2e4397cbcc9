// Fuzz target: any text handed to the layer reader (the clipboard of the
// graphic editor takes text from any program). A text it reads must write
// back to a text it reads the same way.

#include "graphic/model/CellTexts.h"
#include "graphic/model/Layer.h"
#include "support/FuzzTarget.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

class FuzzTexts : public tarlon::graphic::CellTextSource
{
public:
    std::string cellText(uint32_t id) const override
    {
        return id == tarlon::graphic::TextLayerHeader ? "LAYER" : std::string();
    }
};

} // namespace

TARLON_FUZZ_TARGET(graphic_layer_text)(const uint8_t* data, size_t size)
{
    static const FuzzTexts texts;
    tarlon::graphic::SetCellTextSource(&texts);
    const std::string text(reinterpret_cast<const char*>(data), size);
    tarlon::graphic::Layer layer;
    if (!layer.LoadText(nullptr, text))
        return 0;
    const std::string written = layer.SaveText();
    tarlon::graphic::Layer again;
    if (!again.LoadText(nullptr, written) || again.SaveText() != written)
        std::abort();
    return 0;
}
