// Reads a box definition text as the loader reads FDEF.TXT and KDEF.TXT,
// then asks the library everything the conversions ask of it.
#include "graphic/model/BoxLibrary.h"
#include "support/FuzzTarget.h"

#include <string_view>

TARLON_FUZZ_TARGET(graphic_box_definitions)(const uint8_t* data, size_t size)
{
    using namespace tarlon::graphic;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    BoxLibrary lib;
    lib.LoadText(size % 2 ? 1 : 2, text);
    for (int code = -1; code <= 160; ++code) {
        const BoxTemplate* t = lib.TemplateOf(code);
        if (!t)
            continue;
        lib.ElementCodeOf(t);
        t->FindConnector(code);
        lib.WrapPinNumber(t, code);
        lib.PinHasNoGroup(code, t, code);
        for (const StatementPattern& p : t->patterns)
            if (p.statement().size() > 15 || p.parameter() < 0 || p.parameter() > kMaxPatternParameter)
                __builtin_trap();
        for (const TemplateElement& e : t->elements)
            if (e.textView().size() > 79)
                __builtin_trap();
    }
    lib.Free();
    return 0;
}
