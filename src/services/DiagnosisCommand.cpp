/*
 * Keeps the two installed diagnosis functions in one shared object and calls them for the windows.
 * A caller gets its operand from OperandTextOfLine and passes it to RunDiagnosis, which does
 * nothing while no run function is set.
 */
#include "services/DiagnosisCommand.h"

#include "stl/LineTypes.h"
#include "stl/TextLine.h"

#include <algorithm>

namespace tarlon::diagnostics {

DiagnosisCommand& diagnosisCommand()
{
    static DiagnosisCommand command;
    return command;
}

bool IsDiagnosisAllowed()
{
    const DiagnosisCommand& c = diagnosisCommand();
    return c.allowed && c.run && c.allowed();
}

void RunDiagnosis(CS5Doc* document, const std::optional<std::string>& operand)
{
    if (const DiagnosisCommand& c = diagnosisCommand(); c.run)
        c.run(document, operand);
}

std::optional<std::string> OperandTextOfLine(const stl::TextLine* line)
{
    if (!line)
        return std::nullopt;
    const int column = stl::GetOperandCol(line->lineType);
    // A type without an operand column (negative) starts at the field's end and gives an empty
    // text.
    const size_t from = column < 0 ? sizeof line->text : std::min(size_t(column), sizeof line->text);
    std::string text(line->text + from, sizeof line->text - from);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0'))
        text.pop_back();
    return text;
}

} // namespace tarlon::diagnostics
