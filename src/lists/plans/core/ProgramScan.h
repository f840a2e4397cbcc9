#pragma once

// One scan of a program's blocks for a list: while it lives the symbol
// display is off (statement lines carry absolute operands) and the engine
// asks no questions; an online program is scanned only when the
// connection's busy mark can be taken, and the mark is given back at the end
// only when this scan took it. The file names of the lists beside the
// program file.

#include "lists/plans/core/ListHost.h"
#include "stl/Engine.h"

#include <optional>
#include <string>
#include <string_view>

namespace tarlon {
class CS5Doc;
}

namespace tarlon::lists {

class ProgramScan
{
public:
    ProgramScan(CS5Doc& program, ListHost& host);
    ~ProgramScan();
    ProgramScan(const ProgramScan&) = delete;
    ProgramScan& operator=(const ProgramScan&) = delete;

    // The connection is busy with another job: nothing may be scanned.
    bool refused() const { return m_refused; }
    // Names a block that could not be listed, for the message at the end.
    void leaveOut(const std::string& block);
    const std::string& leftOut() const { return m_leftOut; }

private:
    ListHost& m_host;
    bool m_refused = false;
    bool m_took = false;
    std::string m_leftOut;
    stl::ScopedSwitch<bool> m_symbolic;
    stl::ScopedSwitch<bool> m_comment;
    stl::ScopedSwitch<bool> m_absolute;
    stl::ScopedSwitch<bool> m_questions;
};

// The program's path with its extension replaced by extension (".BLG"),
// "KEINNAME" with it when the program has no path; a name without a folder
// (the PLC's program) in the work folder.
std::string MakeListFileName(const CS5Doc* program, std::string_view extension);
std::string ReplaceExtension(std::string_view path, std::string_view extension);

} // namespace tarlon::lists
