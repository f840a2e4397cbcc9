// The program kinds of the workspace.

#include "directory/ProgramTemplates.h"

#include "directory/DirectoryView.h"
#include "program/ProgramDoc.h"
#include "framework/DocTemplate.h"
#include "framework/Workspace.h"

#include <memory>

namespace tarlon::directory {

// Both kinds share the same two factories and differ just in the kind number. The workspace
// receives each template through a unique_ptr, so the returned pointers must not be deleted.
ProgramTemplates addProgramTemplates(framework::Workspace& workspace)
{
    auto documents = [] { return std::make_unique<ProgramDoc>(); };
    auto views = [](framework::Document* document) -> framework::View* {
        // A document of another class gets no view, since DirectoryView works on a ProgramDoc.
        auto* program = dynamic_cast<ProgramDoc*>(document);
        return program ? new DirectoryView(program) : nullptr;
    };
    ProgramTemplates templates;
    templates.s5 = workspace.addTemplate(
        std::make_unique<framework::DocTemplate>(kS5ProgramKind, workspace, documents, views));
    templates.s7 = workspace.addTemplate(
        std::make_unique<framework::DocTemplate>(kS7ProgramKind, workspace, documents, views));
    return templates;
}

} // namespace tarlon::directory
