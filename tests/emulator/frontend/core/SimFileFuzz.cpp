// Reads a ".sim" file as Quorl32 opens it and shows every row: a file that
// another program or a damaged disk left must be refused or shown without
// reading past a row, and a file that is read must be written back byte for
// byte.

#include "emulator/frontend/core/SimFile.h"
#include "emulator/frontend/core/StatusSheet.h"
#include "support/FuzzTarget.h"

#include <cstdlib>
#include <cstring>
#include <string>

using namespace tarlon::quorl;

TARLON_FUZZ_TARGET(quorl_sim)(const uint8_t* data, size_t size)
{
    const SimReadResult read = decodeSimFile({ data, size }, "fuzz.sim");
    if (!read.ok() || !read->has_value())
        return 0;
    const SimImage& image = **read;
    if (encodeSimFile(image) != std::string(reinterpret_cast<const char*>(data), kSimFileSize))
        std::abort();

    StatusSheet sheet;
    sheet.rows() = image.rows;
    sheet.setRowCount(image.count);
    StatusSheet typed;
    for (int row = 0; row < kSheetRows; ++row) {
        const std::string texts[] = { sheet.AddressText(row), sheet.KFText(row), sheet.KHText(row),
            sheet.KMText(row), sheet.CommentText(row) };
        if (texts[4].size() > size_t(kCommentLength))
            std::abort();
        // What the list shows of an operand, typed in again.
        typed.WriteCell(texts[0], 'A', row);
        typed.WriteCell(texts[1], 'F', row);
        typed.WriteCell(texts[4], 'K', row);
    }
    sheet.InsertRow(image.count);
    sheet.DeleteRow(0);
    sheet.ReadAll();
    return 0;
}
