/*
 * One function-local static holds the callback; it is tested before the call because invoking an
 * empty std::function throws.
 */
#include "services/NetworkTitleDialog.h"

namespace tarlon::shell {

NetworkTitleDialog& networkTitleDialog()
{
    static NetworkTitleDialog dialog;
    return dialog;
}

bool AskNetworkTitle(std::string& title, int32_t& number, stl::TextLine& line)
{
    const NetworkTitleDialog& dialog = networkTitleDialog();
    return dialog && dialog(title, number, line);
}

} // namespace tarlon::shell
