/*
 * Passes directory commands to the project-control add-on and applies the add-on's line requests
 * to a program's blocks. Commands go out through the control API with the program's add-on project
 * id. A line request runs the other way: the block is turned into a list of lines, one line is
 * edited, and the list is compiled and stored before the document is marked as modified. A failure
 * to list or compile leaves before the store step.
 */
#include "directory/core/AddOnCommands.h"

#include "blocks/AppContext.h"
#include "program/ProgramDoc.h"
#include "program/BlockCopy.h"
#include "services/ControlBinding.h"
#include "stl/FrontDoor.h"

#include <algorithm>

namespace tarlon::directory {

namespace {

// The message display's code for a ready text.
constexpr int32_t kShowText = 3;

} // namespace

bool AddOnCommandEnabled()
{
    return shell::IsControlLoaded();
}

void RunAddOnCommand(ProgramDoc& document, int id)
{
    CS5Doc& program = document.program();
    const int32_t project = program.addOnProject;
    if (project == 0)
        return;
    ControlApi& api = shell::controlApi();
    switch (id) {
    case addon_command::kReport:
        shell::ReportControlEvent(program, con_message::kControllerCommand);
        break;
    case addon_command::kArchiveVersion:
        // Just the low 16 bits of the result are compared, so 0x10005 counts as 5. On failure the
        // add-on's last error text is shown, or an empty text if it returns null.
        if (uint16_t(api.conArchiviereVersion(project)) != con_code::kDone) {
            const char* text = api.conLetzterFehler();
            ReportArg arg;
            arg.text = text ? text : "";
            appContext().ReportError(kShowText, arg);
        }
        break;
    case addon_command::kProperties:
        api.conProjektEigenschaften(project);
        break;
    case addon_command::kShowHistory:
        api.conZeigeHistorie(project);
        break;
    default:
        break;
    }
}

bool CarryOutLineRequest(ProgramDoc& document, int32_t code, const BlockKey& key, int32_t position,
    const stl::TextLine& line)
{
    CS5Doc& program = document.program();
    BlockKey listed = key;
    stl::LineListPtr lines = stl::BlockToLines(listed, &program, false);
    if (!lines)
        return false;
    stl::LineList& list = *lines;
    // The line at index, or the end for an index beyond it.
    auto at = [&list](int32_t index) {
        auto it = list.begin();
        // The index is limited to the list: with 5 lines, -2 gives the first line and 9 gives the
        // end. The end may be inserted at but not written or erased, hence the checks in the cases
        // below.
        std::advance(it, std::min(size_t(std::max(index, 0)), list.size()));
        return it;
    };
    switch (code) {
    case con_message::kLineChanged:
        if (auto it = at(position); it != list.end())
            *it = line;
        break;
    // Reverses an insertion by erasing the line. The position counts from 1 here, so 3 erases
    // index 2; 0 also means the first line.
    case con_message::kLineInserted:
        if (auto it = at(position > 0 ? position - 1 : 0); it != list.end())
            list.erase(it);
        break;
    // Reverses a deletion by putting the line back before index position, or at the end if the
    // list is shorter.
    case con_message::kLineDeleted:
        list.insert(at(position), line);
        break;
    // An unknown code returns before anything is compiled or stored.
    default:
        return false;
    }
    if (stl::LinesToBlock(list, &program, key) <= 0)
        return false;
    ProgramFile& file = program.GetProgramFile();
    int yesToAll = 1;
    // Source and target are the same file and the same key, so the block is stored over itself
    // together with its companions.
    CopyBlockWithCompanions(file, file, key, key, yesToAll, false, false, nullptr);
    program.SetContentChanged(true);
    document.SetModifiedFlag(true);
    return true;
}

} // namespace tarlon::directory
