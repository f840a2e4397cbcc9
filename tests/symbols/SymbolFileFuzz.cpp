// Symbol files as a user's editor or another program may leave them: any
// bytes are read without reading past them, and what was read writes out
// in the written form, which reads back to the same records (an operand
// may lose two more leading zeros: the reader takes off at most two each
// time).

#include "symbols/SymbolFile.h"
#include "support/FuzzTarget.h"

#include <cstdlib>
#include <cstring>

using namespace tarlon::symbols;

TARLON_FUZZ_TARGET(symbols_file)(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    SymbolTable table;
    const ReadOutcome r = ParseSymbolText(bytes, table, {});
    if (r.result != ReadResult::Read && r.result != ReadResult::FormatError)
        std::abort();
    const std::string written = FormatSymbolText(table.list);
    SymbolTable again;
    if (ParseSymbolText(written, again, {}).result != ReadResult::Read || again.size() != table.size())
        std::abort();
    for (size_t i = 0; i < table.size(); ++i) {
        SymbolEntry expected = table.at(i);
        StripLeadingZeros(expected.operand);
        if (std::memcmp(&expected, &again.at(i), sizeof expected) != 0)
            std::abort();
    }
    return 0;
}
