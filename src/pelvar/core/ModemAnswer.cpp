/*
 * Finds the first final result in the gathered bytes of an answer. The lines are walked afresh on
 * each call, so a result cut off by one read is found once later bytes close its line. Both final
 * and finalLine stop at the first line that classify recognises and so agree on which one decides.
 */
#include "pelvar/core/ModemAnswer.h"

#include <array>
#include <utility>

namespace tarlon::pelvar {

namespace {

// The verbose final result codes of V.250 with the words that follow them
// where a modem adds some ("CONNECT 9600", "CONNECT 9600/ARQ").
struct ResultWord
{
    std::string_view text;
    FinalResult result;
    bool takesSuffix;
};

constexpr std::array<ResultWord, 7> kResults { {
    { "OK", FinalResult::Ok, false },
    { "CONNECT", FinalResult::Connect, true },
    { "BUSY", FinalResult::Busy, false },
    { "NO CARRIER", FinalResult::NoCarrier, false },
    { "NO DIALTONE", FinalResult::NoDialtone, false },
    { "NO DIAL TONE", FinalResult::NoDialtone, false },
    { "NO ANSWER", FinalResult::NoAnswer, false },
} };

constexpr ResultWord kError { "ERROR", FinalResult::Error, false };

bool isLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

// Calls f(line) for every line that a line end closed.
template <typename F>
bool forEachCompleteLine(std::string_view bytes, F f)
{
    size_t start = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (!isLineEnd(bytes[i]))
            continue;
        // In "\r\nOK\r\n" the first two line ends close empty lines, which are skipped; the CR
        // after "OK" closes the piece from 2 to 4. A true from f ends the walk, and a tail without
        // a line end is not passed on.
        if (i > start && f(bytes.substr(start, i - start)))
            return true;
        start = i + 1;
    }
    return false;
}

} // namespace

std::optional<FinalResult> ModemAnswer::classify(std::string_view line)
{
    while (!line.empty() && line.back() == ' ')
        line.remove_suffix(1);
    if (line == kError.text)
        return kError.result;
    for (const ResultWord& word : kResults) {
        if (line == word.text)
            return word.result;
        // The blank is required, so "CONNECT 9600" matches but "CONNECTED" does not.
        if (word.takesSuffix && line.size() > word.text.size() && line.substr(0, word.text.size()) == word.text
            && line[word.text.size()] == ' ')
            return word.result;
    }
    return std::nullopt;
}

std::optional<FinalResult> ModemAnswer::final() const
{
    std::optional<FinalResult> found;
    forEachCompleteLine(m_bytes, [&](std::string_view line) {
        found = classify(line);
        return found.has_value();
    });
    return found;
}

std::string ModemAnswer::finalLine() const
{
    std::string text;
    forEachCompleteLine(m_bytes, [&](std::string_view line) {
        if (!classify(line))
            return false;
        // Blanks at the end stay in this text, as classify trims only its own view.
        text = std::string(line);
        return true;
    });
    return text;
}

} // namespace tarlon::pelvar
