/*
 * Keeps the one process-wide pair of functions that allows and starts a diagnosis; while either is
 * unset, a diagnosis counts as not allowed.
 */
#include "diagnostics/DiagnosisCommand.h"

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

} // namespace tarlon::diagnostics
