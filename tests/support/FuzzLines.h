#pragma once

// The lines of a fuzz input for the readers that take a text line by line:
// split at LF, a CR before it kept as the reader's file would hand it out.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tarlon::test {

inline std::vector<std::string> fuzzLines(const uint8_t* data, size_t size)
{
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line.push_back(char(data[i]));
        }
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

} // namespace tarlon::test
