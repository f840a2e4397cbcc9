// Loads an instruction table as the ADEF.TXT loader reads it from a pack,
// then disassembles and assembles with it. Input: the table's text, a NUL,
// then code bytes; the table's own lines are assembled again.
#include "stl/InstrTable.h"
#include "support/FuzzTarget.h"

#include <cstring>
#include <string>
#include <vector>

TARLON_FUZZ_TARGET(stl_instr_table)(const uint8_t* data, size_t size)
{
    using namespace tarlon::stl;
    const auto* end = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    const size_t textLength = end ? size_t(end - data) : size;
    const std::string_view text(reinterpret_cast<const char*>(data), textLength);
    InstrTable table;
    if (table.loadText(text) != 0 || table.empty())
        return 0;
    const uint8_t* code = end ? end + 1 : data + size;
    const size_t codeLength = size_t(data + size - code);
    for (size_t at = 0; at < codeLength;) {
        std::string statement;
        uint16_t flags = 0;
        uint32_t instrClass = 0;
        const int n = table.disassemble(std::span<const uint8_t>(code + at, codeLength - at), statement, flags, instrClass);
        if (n < 0 || size_t(n) > codeLength - at)
            __builtin_trap();
        if (n > 0) {
            std::vector<uint8_t> again;
            table.assemble(statement, again, flags, instrClass);
        }
        at += n > 0 ? size_t(n) : 1;
    }
    for (const std::string& line : SplitResourceLines(text, 64)) {
        std::string statement = line.substr(0, 40);
        std::vector<uint8_t> bytes;
        uint16_t flags = 0;
        uint32_t instrClass = 0;
        table.assemble(statement, bytes, flags, instrClass);
    }
    return 0;
}
