/*
 * Keeps one replaceable dialog function for the whole program; asking answers false only when an
 * installed dialog does.
 */
#include "services/CrossReferenceOrder.h"

namespace tarlon::shell {

std::function<bool()>& crossReferenceOrderDialog()
{
    static std::function<bool()> dialog;
    return dialog;
}

bool AskCrossReferenceOrder()
{
    const std::function<bool()>& dialog = crossReferenceOrderDialog();
    return !dialog || dialog();
}

} // namespace tarlon::shell
