/*
 * Holds one reopening callback for the whole program in a function-local static and passes each
 * switch request to it; an empty callback yields false.
 */
#include "blockdoc/EditorSwitch.h"

#include <utility>

namespace tarlon::editor {

namespace {

EditorReopener& reopener()
{
    static EditorReopener r;
    return r;
}

} // namespace

void SetEditorReopener(EditorReopener r)
{
    reopener() = std::move(r);
}

bool ReopenInEditorMode(TxtDoc& document, int network, const RectL& window)
{
    const EditorReopener& r = reopener();
    return r && r(document, network, window);
}

} // namespace tarlon::editor
