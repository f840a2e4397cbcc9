#pragma once

// The online diagnosis as the windows offer it (command 40044): the block
// directory and the statement-list editor ask here whether it is allowed
// and start it; the application installs both at start, so that neither
// window needs the diagnosis itself.

#include <functional>
#include <optional>
#include <string>

namespace tarlon {
class CS5Doc;
}

namespace tarlon::stl {
struct TextLine;
}

namespace tarlon::diagnostics {

inline constexpr int kOnlineDiagnosisCommand = 40044;

struct DiagnosisCommand
{
    // The program was started with "-DIAGNOSE".
    std::function<bool()> allowed;
    // One run for a program document (or none) and an operand text (none:
    // the last one).
    std::function<void(CS5Doc*, const std::optional<std::string>&)> run;
};
DiagnosisCommand& diagnosisCommand();

// False while nothing is installed.
bool IsDiagnosisAllowed();
void RunDiagnosis(CS5Doc* document, const std::optional<std::string>& operand);

// The operand text of an editor line, as the diagnosis takes it: from its
// type's operand column to the end of the line, blanks at the end left out;
// none without a line.
std::optional<std::string> OperandTextOfLine(const stl::TextLine* line);

} // namespace tarlon::diagnostics
