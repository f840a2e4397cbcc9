#pragma once

// What an online diagnosis needs of the application: the PLC document, the
// connection record and the bound driver, the busy flag, opening and closing
// the connection, the status bar, a short wait while the PLC has not yet
// answered, and its three dialogs (operand, sampling, result). The windows
// implement it over the application object; tests script it.

#include "common/DriverApi.h"
#include "common/SharedTypes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarlon {
class CS5Doc;
}

namespace tarlon::diagnostics {

// What the operand dialog gave on OK: the typed operand text and the three
// display fields as they stood.
struct OperandChoice
{
    std::string operandText;
    std::string shownOperand;
    std::string symbol;
    std::string comment;
};

class DiagnosisHost
{
public:
    virtual ~DiagnosisHost() = default;

    // The PLC document "AG", opened or brought forward; null when it cannot
    // be opened.
    virtual CS5Doc* OpenPlcDocument() = 0;
    virtual S7& Record() = 0;
    virtual const DriverApi& Driver() = 0;
    virtual bool IsS7Mode() const { return false; }
    // False when another job holds the connection (the run then ends
    // without a message); a true answer is released with LeaveBusy.
    virtual bool TryEnterBusy() { return true; }
    virtual void LeaveBusy() { }
    virtual bool OpenConnection(S7& record) = 0;
    virtual bool CloseConnection(S7& record) = 0;
    virtual void ShowProgress(uint32_t textId) { (void)textId; }
    virtual void EndProgress() { }
    // Waits a little before the PLC is asked again for a block-status
    // answer.
    virtual void Pause(int milliseconds) = 0;
    // How long the PLC may take to reach a watched instruction.
    virtual int AnswerWaitMs() const { return 3000; }

    // The operand dialog over the symbols of a program document (null: the
    // application's symbol list), preset with a text; none on Cancel.
    virtual std::optional<OperandChoice> AskOperand(CS5Doc* context, const std::string& text) = 0;
    // The sampling dialog for an operand text: the wanted-state choice (0
    // the first button, 1 the second, -1 none); none on Cancel.
    virtual std::optional<int> AskWantedState(
        const std::string& operand, const std::string& symbol, const std::string& comment)
        = 0;
    virtual void ShowResult(const std::vector<std::string>& lines) = 0;
};

} // namespace tarlon::diagnostics
