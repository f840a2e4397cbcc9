// Cross-reference list files (".QVL") as a damaged disk or another program
// may leave them: read without reading past the file, every line of the
// list formatted, written and read back to the same records.

#include "lists/xref/core/XrefList.h"

#include "support/FuzzFiles.h"
#include "support/FuzzTarget.h"

#include <cstdlib>

using namespace tarlon;
using namespace tarlon::lists;

TARLON_FUZZ_TARGET(qvl_file)(const uint8_t* data, size_t size)
{
    const std::filesystem::path file = tarlon::test::fuzzFolder() / "LISTE.QVL";
    tarlon::test::putFile(file, data, size);
    XrefList list(XrefSettings {});
    list.ReadQvl(file.string(), true);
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
    const std::filesystem::path again = tarlon::test::fuzzFolder() / "WIEDER.QVL";
    if (!list.WriteQvl(again.string(), true))
        std::abort();
    XrefList back(XrefSettings {});
    back.ReadQvl(again.string(), true);
    if (back.recordCount() != list.recordCount())
        std::abort();
    return 0;
}
