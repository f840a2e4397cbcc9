// The function key table "FKTDEF.TXT" as a translator may leave it: any
// lines read without running past them or past the table's levels.

#include "framework/FunctionKeys.h"

#include "support/FuzzLines.h"
#include "support/FuzzTarget.h"

#include <cstdlib>
#include <cstring>

using namespace tarlon;

TARLON_FUZZ_TARGET(function_keys)(const uint8_t* data, size_t size)
{
    const std::vector<std::string> lines = tarlon::test::fuzzLines(data, size);
    size_t next = 0;
    framework::FunctionKeyTable table;
    table.clear();
    const int read = table.read([&](std::string& line) {
        if (next >= lines.size())
            return false;
        line = lines[next++] + "\n";
        return true;
    });
    if (read < 0 || read > framework::FunctionKeyTable::kEntries)
        std::abort();
    for (int level = 0; level < framework::FunctionKeyTable::kLevels; ++level) {
        for (int key = 0; key < framework::FunctionKeyTable::kKeys; ++key) {
            const framework::FKeyEntry& e = table.entry(level, key);
            if (std::strlen(e.caption.data()) > size_t(framework::FKeyEntry::kCaptionWidth))
                std::abort();
        }
    }
    return 0;
}
