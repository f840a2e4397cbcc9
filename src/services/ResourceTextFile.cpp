/*
 * Takes a whole text resource into memory and serves it through one read position that GetChar,
 * Seek and ReadLine share. Open must succeed before they yield anything; Close, which Open also
 * runs first, drops the text.
 */
#include "services/ResourceTextFile.h"

#include "platform/ResourcePack.h"

namespace tarlon::shell {

int ResourceTextFile::Open(std::string_view name)
{
    Close();
    m_error.clear();
    const platform::ResourcePack* pack = platform::currentResourcePack();
    if (!pack || !pack->isLoaded()) {
        m_error = std::string(name) + ": no resource pack is loaded";
        return 0;
    }
    auto text = pack->text(name);
    if (!text) {
        m_error = pack->textError(name);
        return 0;
    }
    if (text->empty()) {
        m_error = std::string(name) + ": the text resource in " + pack->name() + " is empty";
        return 0;
    }
    // position() and size() are 32 bits wide, so a longer text is refused.
    if (text->size() > UINT32_MAX) {
        m_error = std::string(name) + ": the text resource in " + pack->name() + " is too large";
        return 0;
    }
    m_data = std::move(*text);
    m_position = 0;
    m_open = true;
    return 1;
}

int ResourceTextFile::GetChar()
{
    if (!m_open || m_position >= m_data.size())
        return -1;
    // Through unsigned char, byte 0xFF gives 255 and not the -1 that means the end.
    return static_cast<unsigned char>(m_data[m_position++]);
}

int ResourceTextFile::Seek(uint32_t pos)
{
    // In a text of 10 bytes, 9 is the last position accepted.
    if (!m_open || pos >= m_data.size())
        return 0;
    m_position = pos;
    return 1;
}

char* ResourceTextFile::ReadLine(char* buffer, size_t count)
{
    if (!m_open || m_position >= m_data.size() || !buffer)
        return nullptr;
    size_t taken = 0;
    while (taken < count) {
        const int c = GetChar();
        // The bytes copied so far stay in the buffer without a terminating NUL.
        if (c < 0)
            return nullptr; // the text ended inside the line
        buffer[taken++] = char(c);
        if (c == '\n')
            break;
    }
    buffer[taken] = '\0';
    return buffer + taken;
}

int ResourceTextFile::Close()
{
    m_data.clear();
    m_data.shrink_to_fit();
    m_position = 0;
    m_open = false;
    return 1;
}

} // namespace tarlon::shell
