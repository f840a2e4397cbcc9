/*
 * Gathers bytes into a line across calls until a line end or the size limit settles the result.
 */
#include "shell/core/InstanceMessage.h"

namespace tarlon::shell {

InstanceMessageReader::Result InstanceMessageReader::take(std::string_view bytes)
{
    for (const char c : bytes) {
        if (m_result != Result::Incomplete)
            break;
        if (c == '\n') {
            m_result = m_line == kActivateMessage.substr(0, kActivateMessage.size() - 1) ? Result::Activate : Result::Refused;
            m_line.clear();
        } else if (m_line.size() >= kMaxLine) {
            // With 64 bytes held, a line end is still compared; another byte refuses.
            m_result = Result::Refused;
            m_line.clear();
        } else {
            m_line += c;
        }
    }
    return m_result;
}

} // namespace tarlon::shell
