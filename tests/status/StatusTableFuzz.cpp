// Status and force tables (".BLT") as a damaged disk or another program may
// leave them: any bytes read without reading past them, and a table read
// writes bytes that read back to the same table, in both modes and as a
// force table.

#include "status/StatusTable.h"
#include "support/FuzzTarget.h"

#include <cstdlib>

using namespace tarlon::status;

TARLON_FUZZ_TARGET(status_table)(const uint8_t* data, size_t size)
{
    const std::span<const uint8_t> bytes(data, size);
    for (int variant = 0; variant < 3; ++variant) {
        StatusTable table;
        table.SetS7Mode(variant == 1);
        if (variant == 2)
            table.SetKind(kind::kForce);
        table.Deserialize(bytes);
        for (size_t i = 0; i < table.RowCount(); ++i) {
            table.Row(i).OperandText();
            table.Row(i).ValueToText();
        }
        const std::vector<uint8_t> written = table.Serialize();
        StatusTable back;
        back.SetS7Mode(variant == 1);
        if (variant == 2)
            back.SetKind(kind::kForce);
        back.Deserialize(written);
        if (back.RowCount() != table.RowCount() || back.Serialize() != written)
            std::abort();
    }
    return 0;
}
