// The text of the PLC's diagnostic buffer from "DIAGDEF.TXT" as a
// translator may leave it and from the entries as any PLC may send them:
// the input's lines up to a NUL are the text, the bytes after it the
// buffer's answer. Neither is read past.

#include "shell/frame/core/DiagnosticText.h"

#include "support/FuzzLines.h"
#include "support/FuzzTarget.h"

#include <cstring>

using namespace tarlon;

TARLON_FUZZ_TARGET(diagnostic_text)(const uint8_t* data, size_t size)
{
    const auto* end = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    const size_t textLength = end ? size_t(end - data) : size;
    shell::DiagnosticTemplates templates;
    std::vector<std::string> lines = tarlon::test::fuzzLines(data, textLength);
    templates.setLines(lines);
    const size_t answerAt = end ? textLength + 1 : size;
    // The answer in a buffer of its own size, so that a read past it shows.
    const std::vector<uint8_t> answer(data + answerAt, data + size);
    templates.bufferLines(answer.data(), answer.size());
    if (answer.size() >= shell::DiagnosticTemplates::kEntrySize) {
        for (const std::string& line : lines)
            shell::DiagnosticTemplates::expand(line, answer.data());
    }
    return 0;
}
