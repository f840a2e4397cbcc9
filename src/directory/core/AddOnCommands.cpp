#include "directory/core/AddOnCommands.h"

#include "blocks/AppContext.h"
#include "program/ProgramDoc.h"
#include "services/ControlBinding.h"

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

} // namespace tarlon::directory
