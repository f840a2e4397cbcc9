// The rows of STL source files as an editor or another program may leave
// them: separator rows with their block names, network rows, statement
// rows and the parameter rows behind a CALL read without reading past the
// row.

#include "directory/core/StlSource.h"

#include "blocks/BlockNames.h"

#include "support/FuzzLines.h"
#include "support/FuzzTarget.h"

#include <algorithm>

using namespace tarlon;

TARLON_FUZZ_TARGET(stl_source)(const uint8_t* data, size_t size)
{
    for (std::string row : tarlon::test::fuzzLines(data, size)) {
        if (!row.empty() && row.back() == '\r')
            row.pop_back();
        if (const std::optional<std::string> name = directory::SeparatorName(row)) {
            for (const bool s7 : { false, true }) {
                BlockKey key;
                if (ParseBlockName(*name, key, s7) == 1)
                    directory::SeparatorRow(key);
            }
            continue;
        }
        if (!directory::IsNetworkRow(row)) {
            directory::StatementText(row);
            directory::ParameterActual(row, row.substr(0, std::min<size_t>(row.size(), 26)));
        }
    }
    return 0;
}
