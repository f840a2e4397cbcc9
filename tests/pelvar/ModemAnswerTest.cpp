// The modem's answers read as result lines, and the numbers that may follow
// "ATD".

#include "pelvar/core/DialString.h"
#include "pelvar/core/ModemAnswer.h"

#include <gtest/gtest.h>

#include <optional>

namespace tarlon::pelvar {
namespace {

// Checks through tables how received text becomes a final result and which numbers count as
// dialable. The pieces of an answer case are added in order to one ModemAnswer, and the result is
// asked for only after the last piece, so joining split reads is left to that object. An empty
// expected value means that no whole result line was found.
struct AnswerCase
{
    const char* name;
    std::vector<std::string> pieces;
    std::optional<FinalResult> expected;
};

TEST(ModemAnswer, AFinalResultCountsOnceItsLineIsWhole)
{
    const AnswerCase cases[] = {
        { "verbose OK", { "\r\nOK\r\n" }, FinalResult::Ok },
        { "echo of the command passed over", { "ATE0\r", "\r\nOK\r\n" }, FinalResult::Ok },
        { "CONNECT with a rate", { "\r\nCONNECT 9600\r\n" }, FinalResult::Connect },
        { "CONNECT split over two reads", { "\r\nCONN", "ECT 9600\r\n" }, FinalResult::Connect },
        { "first piece of a split CONNECT", { "\r\nCONN" }, std::nullopt },
        { "RING before CONNECT", { "\r\nRING\r\n\r\nCONNECT\r\n" }, FinalResult::Connect },
        { "BUSY", { "\r\nBUSY\r\n" }, FinalResult::Busy },
        { "NO CARRIER", { "\r\nNO CARRIER\r\n" }, FinalResult::NoCarrier },
        { "NO DIALTONE", { "\r\nNO DIALTONE\r\n" }, FinalResult::NoDialtone },
        { "NO ANSWER", { "\r\nNO ANSWER\r\n" }, FinalResult::NoAnswer },
        { "ERROR", { "\r\nERROR\r\n" }, FinalResult::Error },
        { "OK without its line end", { "\r\nOK" }, std::nullopt },
        { "OK inside other text", { "\r\nBOOKED\r\n" }, std::nullopt },
        { "CONNECT glued to a word", { "\r\nCONNECTED\r\n" }, std::nullopt },
        { "nothing", {}, std::nullopt },
    };
    for (const AnswerCase& c : cases) {
        // A fresh object for each case, because added text accumulates. "\r\nCONN" followed by
        // "ECT 9600\r\n" makes the line "CONNECT 9600" and so Connect, while the first piece alone
        // gives no result.
        ModemAnswer answer;
        for (const std::string& piece : c.pieces)
            answer.add(piece);
        EXPECT_EQ(answer.final(), c.expected) << c.name;
    }
    ModemAnswer rate;
    rate.add("\r\nCONNECT 9600/ARQ\r\n");
    // The line comes back without its line ends but with all that follows the result word.
    EXPECT_EQ(rate.finalLine(), "CONNECT 9600/ARQ");
}

TEST(DialString, OnlyDialCharactersGoAfterAtd)
{
    // The last two rows mark the length limit: 40 digits pass, 41 do not.
    const struct
    {
        const char* number;
        bool dialable;
    } cases[] = {
        { "0891234567", true },
        { "T0,0049 89 123-4", false }, // '-' is not a dial character
        { "T0,004989123", true },
        { "*31#0891234", true },
        { "W!@P123", true },
        { "", false },
        { "T,", false }, // no digit: the modem would only go off hook
        { "123\rATH", false }, // a line end would start a command of the file's own
        { "123;", false }, // ';' returns to command mode
        { "123\nAT&F", false },
        { "1234567890123456789012345678901234567890", true },
        { "12345678901234567890123456789012345678901", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(isDialable(c.number), c.dialable) << c.number;
}

} // namespace
} // namespace tarlon::pelvar
