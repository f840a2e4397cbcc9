#pragma once

// Saving a program as a STEP 7 project: the project folder and file, the
// block tables of the offline container (BAUSTEIN, SUBBLK with their memos,
// "baustein.id"), the system-data tables and ".PG" files, the symbol table
// and the resource tables and link files.
//
// Blocks are inserted or updated by type and number. New blocks get ids
// above every id in the tables and in "baustein.id"; records of blocks that
// are no longer in the program are marked deleted, and their ".PG" files
// removed. A block that cannot be written is skipped and reported; the
// result is 0 when anything was not written.

#include "blocks/step7/ProjectModel.h"
#include "blocks/step7/SymbolTable.h"

#include <filesystem>
#include <string>
#include <vector>

namespace tarlon::step7 {

struct ExportOptions
{
    bool saveAsV3 = false; // the setting "SaveAsS7V3": an empty project file
    // The program's symbol table and the operand prefixes of the current
    // mnemonic language (string 20406); no table is written without them.
    const std::vector<SymbolRow>* symbols = nullptr;
    std::vector<std::string> operandPrefixes;
};

int WriteS7Project(const std::filesystem::path& projectFile, const ProjectProgram& program,
    const ExportOptions& options, ProjectObserver& observer);

// The steps, each returning the number of parts it could not write.
int CopyBstS7(const ProjectState& state, const ProjectProgram& program, ProjectObserver& observer);
int CopyBstSDB(const ProjectState& state, const ProjectProgram& program, ProjectObserver& observer);

} // namespace tarlon::step7
