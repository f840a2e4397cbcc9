/*
 * Answers the status sheet document's requests with windows: the new sheet dialog opens over the
 * stored parent, messages by text id.
 */
#include "emulator/frontend/sheet/SheetWindowsHost.h"

#include "emulator/frontend/sheet/NewSheetDlg.h"

#include "framework/MessageBoxes.h"

namespace tarlon::quorl {

std::optional<NewSheetChoice> SheetWindowsHost::askNewSheet()
{
    return CNewSheetDlg::ask(m_parent);
}

void SheetWindowsHost::showMessage(uint32_t textId)
{
    framework::ShowMessageId(textId);
}

} // namespace tarlon::quorl
