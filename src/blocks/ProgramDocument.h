#pragma once

// The document that owns a program, as the block store sees it: it decides
// the header form of the blocks it stores, receives the file errors of its
// program file, and is handed through to the STEP 7 project writer (which
// takes the symbol table from it). The program document derives from it.

#include <cstdint>
#include <string>

namespace tarlon {

class ProgramDocument
{
public:
    virtual ~ProgramDocument() = default;

    // A STEP 7 project or library (".S7P", ".S7L"), not the PLC.
    virtual bool IsS7Project() const = 0;
    // The PLC ("AG") or the emulator ("SIMUL").
    virtual bool IsOnline() const = 0;
    // A file error while the document's program file is read or written; the
    // default hands it to the application context.
    virtual void ReportSaveLoadError(
        const std::string& fileName, bool saving, int32_t defaultMessageId, const std::string& reason);
};

} // namespace tarlon
