// Cross-reference list files (".QVL") as a damaged disk or another program
// may leave them: read without reading past the file, every line of the
// list formatted, written and read back to the same records. The bytes are
// read and written in memory, as the file's reader and writer take and
// give them.

#include "lists/xref/core/XrefList.h"

#include "support/FuzzTarget.h"

#include <cstdlib>
#include <string_view>

using namespace tarlon;
using namespace tarlon::lists;

TARLON_FUZZ_TARGET(qvl_file)(const uint8_t* data, size_t size)
{
    XrefList list(XrefSettings {});
    list.ParseQvl(std::string_view(reinterpret_cast<const char*>(data), size), true);
    const QvlRecord* previous = nullptr;
    for (size_t i = 0; i < list.recordCount(); ++i) {
        if (list.FormatLine(i, previous).size() != size_t(kLineLength))
            std::abort();
        previous = &list.record(i);
    }
    for (int area = 0; area <= kAreaCount + 1; ++area)
        list.firstLine(area);
    if (list.recordCount() == 0)
        return 0;
    XrefList back(XrefSettings {});
    back.ParseQvl(list.QvlBytes(), true);
    if (back.recordCount() != list.recordCount())
        std::abort();
    return 0;
}
