/*
 * Brackets a block scan with the settings it needs and works out list file names. The constructor
 * sets the engine switches and takes the busy mark for an online program, so a caller has to ask
 * refused() before it reads blocks.
 */
#include "lists/plans/core/ProgramScan.h"

#include "document/CS5Doc.h"
#include "settings/ProfileSettings.h"

namespace tarlon::lists {

ListHost& quietListHost()
{
    static ListHost host;
    return host;
}

ProgramScan::ProgramScan(CS5Doc& program, ListHost& host)
    : m_host(host)
    , m_symbolic(stl::engine().settings.symbolicDisplay, false)
    , m_comment(stl::engine().settings.symbolComment, false)
    , m_absolute(stl::engine().settings.symbolAbsOperand, false)
    , m_questions(stl::engine().suppressListingQuestions, true)
{
    if (program.IsOnline()) {
        m_took = m_host.tryEnterBusy();
        m_refused = !m_took;
    }
}

ProgramScan::~ProgramScan()
{
    m_host.endProgress();
    if (m_took)
        m_host.leaveBusy();
    // The message comes after the busy mark is given back, while the engine switches, being
    // members, are still set.
    if (!m_leftOut.empty())
        m_host.message(list_text::kBlocksLeftOut, m_leftOut);
}

void ProgramScan::leaveOut(const std::string& block)
{
    if (!m_leftOut.empty())
        m_leftOut += ", ";
    m_leftOut += block;
}

std::string ReplaceExtension(std::string_view path, std::string_view extension)
{
    const size_t slash = path.find_last_of("/\\");
    const size_t dot = path.rfind('.');
    // The dot has to follow the last slash: in "C:\v1.2\PROG" it sits at 5 and the slash at 7, so
    // the extension is appended.
    const bool hasExtension = dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash);
    std::string out(hasExtension ? path.substr(0, dot) : path);
    out += extension;
    return out;
}

std::string MakeListFileName(const CS5Doc* program, std::string_view extension)
{
    if (!program || program->GetPathName().empty())
        return shell::InWorkDirectory("KEINNAME" + std::string(extension));
    return shell::InWorkDirectory(ReplaceExtension(program->GetPathName(), extension));
}

} // namespace tarlon::lists
