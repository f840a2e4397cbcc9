// Feeds a link file to CLinkDatei: entries are read, one is added and the
// file is written back and read again.
#include "blocks/step7/LinkDatei.h"

#include "support/FuzzFiles.h"
#include "support/FuzzTarget.h"

TARLON_FUZZ_TARGET(step7_link)(const uint8_t* data, size_t size)
{
    using namespace tarlon;
    const auto path = tarlon::test::fuzzFolder() / "F.LNK";
    tarlon::test::putFile(path, data, size);
    step7::CLinkDatei link;
    if (!link.LINKOpen(path))
        return 0;
    const size_t before = link.entries().size();
    link.allEntries();
    step7::DataElem e;
    e.Data = { 1, 2, 3, 0, 5, 6 };
    const bool added = link.LINKSetData(e, 4) == 1;
    if (!link.LINKClose())
        return 0;
    if (!link.LINKOpen(path))
        __builtin_trap();
    if (link.entries().size() != before + (added ? 1 : 0))
        __builtin_trap();
    link.Init();
    return 0;
}
