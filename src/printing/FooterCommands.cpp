// The footer commands of the main program.

#include "printing/FooterCommands.h"

#include "framework/FileDialogs.h"
#include "printing/FooterEditors.h"
#include "platform/ResourceStrings.h"


namespace tarlon::lists {

namespace {

// Carries out the footer menu commands: the footer is created or read from a file first, and then
// the editor of its width opens on it.
constexpr uint32_t kFooterFilter = 20270;
constexpr uint32_t kFooterExtension = 20275;

void openFooter(QWidget* parent, const std::string& path)
{
    // The width arrives through the callback, so the editor is chosen there.
    lists::OpenFooterFile(path, true, [parent](int width) { lists::EditFooter(parent, width); });
}

} // namespace

void OnEditFooter(QWidget* parent)
{
    const int width = lists::AskFooterWidth(parent);
    // Zero means the width dialog was cancelled; the current footer is then left untouched.
    if (width == 0)
        return;
    lists::NewFooter(width);
    lists::EditFooter(parent, width);
}

void OnOpenFooterFile(QWidget* parent)
{
    framework::FileDialogRequest request;
    request.filter = platform::LoadResString(kFooterFilter);
    request.defaultExtension = platform::LoadResString(kFooterExtension);
    request.folder = lists::FooterStartFolder();
    if (const std::optional<std::string> path = framework::chooseFile(parent, request))
        openFooter(parent, *path);
}

void OnRecentFooter(QWidget* parent, const std::string& path)
{
    // An empty or all-blank path is ignored.
    if (path.find_first_not_of(' ') != std::string::npos)
        openFooter(parent, path);
}

} // namespace tarlon::lists
