#pragma once

// What the directory's commands that list many blocks in a row share: the
// statement engine's symbol display switches and its quiet listing set for
// the command and put back afterwards, and a line's text as it is written
// out.

#include "stl/Engine.h"
#include "stl/TextLine.h"

#include <cstring>
#include <string>

namespace tarlon::directory {

class ListingSwitches
{
public:
    // Symbol comments shown or not; never the symbol with its absolute
    // operand; no listing questions.
    explicit ListingSwitches(bool symbolComments)
        : m_settings(stl::engine().settings)
        , m_quiet(stl::engine().suppressListingQuestions)
    {
        stl::engine().settings.symbolComment = symbolComments;
        stl::engine().settings.symbolAbsOperand = false;
        stl::engine().suppressListingQuestions = true;
    }
    ~ListingSwitches()
    {
        stl::engine().settings.symbolComment = m_settings.symbolComment;
        stl::engine().settings.symbolAbsOperand = m_settings.symbolAbsOperand;
        stl::engine().suppressListingQuestions = m_quiet;
    }
    ListingSwitches(const ListingSwitches&) = delete;
    ListingSwitches& operator=(const ListingSwitches&) = delete;

private:
    stl::EngineSettings m_settings;
    bool m_quiet;
};

// A line's text without its trailing blanks.
inline std::string TrimmedLineText(const stl::TextLine& line)
{
    size_t length = strnlen(line.text, sizeof line.text);
    while (length > 0 && line.text[length - 1] == ' ')
        --length;
    return std::string(line.text, length);
}

} // namespace tarlon::directory
