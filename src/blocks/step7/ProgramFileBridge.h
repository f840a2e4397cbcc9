#pragma once

// The project store as the block store uses it: ProgramFile::Load and Save
// hand programs of ".S7P" and ".S7L" paths to the import and the export
// below, once installS7ProjectStore has registered them. What the store
// needs of the application beyond the block store's context (the program
// choice, the setting "SaveAsS7V3") comes through ProjectStoreHooks; the
// symbol table comes from a document that is a ProjectSymbolSource.

#include "blocks/step7/ProjectModel.h"
#include "blocks/step7/SymbolTable.h"

#include <functional>
#include <string>
#include <vector>

namespace tarlon {
class ProgramFile;
class ProgramDocument;
} // namespace tarlon

namespace tarlon::step7 {

struct ProjectStoreHooks
{
    // The program choice of a project with several S7 programs: a line per
    // program, its display path, a tab and its id in parentheses; the index
    // chosen, -1 when cancelled. Without one the choice is cancelled.
    std::function<int(const std::vector<std::string>& lines)> chooseProgram;
    // The setting "SaveAsS7V3" (section "Einstellungen").
    std::function<bool()> saveAsV3;
};

// A program document with a symbol table to store in its project.
class ProjectSymbolSource
{
public:
    virtual ~ProjectSymbolSource() = default;
    virtual std::vector<SymbolRow> projectSymbols() const = 0;
    // Whether the document holds a symbol table to store: one read from
    // the project or a file, or edited. A document whose symbols were never
    // read leaves the project's table as it is.
    virtual bool holdsProjectSymbols() const { return true; }
    // The operand prefixes of the current mnemonic language (string 20406).
    virtual std::vector<std::string> operandPrefixes() const = 0;
};

// Registers the import and export with the block store.
void installS7ProjectStore(ProjectStoreHooks hooks = {});

// The steps, for callers and tests.
ProjectProgram projectProgramOf(ProgramFile& program);
// Blocks the program cannot hold (beyond 65,535 bytes) are told to the
// observer and left out.
void addToProgramFile(const ProjectProgram& from, ProgramFile& program, ProjectObserver& observer);
int importS7ProjectInto(const std::string& path, ProgramFile& program);
int writeS7ProjectFrom(const std::string& path, ProgramFile& program, ProgramDocument* document);

} // namespace tarlon::step7
