// Feeds a table, its memo file and its index to the dBASE engine. Input:
// one mode byte, the lengths of the table and memo parts (16 bits each,
// little-endian), then the three parts. Mode bit 0 also appends a record,
// writes a memo and closes the table, which rebuilds the index.
#include "blocks/step7/DBASEDatei.h"

#include "support/FuzzFiles.h"
#include "support/FuzzTarget.h"

#include <algorithm>
#include <vector>

TARLON_FUZZ_TARGET(step7_dbase)(const uint8_t* data, size_t size)
{
    using namespace tarlon;
    if (size < 5)
        return 0;
    const uint8_t mode = data[0];
    const size_t tableLength = std::min<size_t>(size - 5, size_t(data[1] | (data[2] << 8)));
    const size_t memoLength = std::min<size_t>(size - 5 - tableLength, size_t(data[3] | (data[4] << 8)));
    const uint8_t* table = data + 5;
    const uint8_t* memo = table + tableLength;
    const uint8_t* index = memo + memoLength;
    const size_t indexLength = size - 5 - tableLength - memoLength;
    const auto path = tarlon::test::fuzzFolder() / "F.DBF";
    tarlon::test::putFile(path, table, tableLength);
    tarlon::test::putFile(step7::CDBASEDatei::memoPathOf(path), memo, memoLength);
    tarlon::test::putFile(step7::CDBASEDatei::indexPathOf(path), index, indexLength);

    step7::CDBASEDatei t;
    if (!t.DBASEOpen(path))
        return 0;
    std::string value;
    std::vector<uint8_t> out;
    for (unsigned f = 0; f < t.fieldCount(); ++f) {
        for (int ok = t.DBASEGetFirstData(value, f); ok; ok = t.DBASEGetNextData(value, f, 1)) {
            if (t.fieldType(f) == 'M')
                t.MemoCopyData(out, uint32_t(step7::AtoL(value)));
        }
        t.DBASESearch("1", f);
    }
    if (mode & 1) {
        t.DBASEAddData();
        t.DBASESetData("12345", 0);
        const uint8_t bytes[] = { 1, 2, 3 };
        t.MemoAddDataB(bytes);
    }
    t.DBASEClose();
    return 0;
}
