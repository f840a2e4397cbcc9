#pragma once

// Switching a block's editor between statement list, FBD and LAD: after
// the application's editor mode changed, the editor's document moves into
// the view its key now asks for, which shows the given network in the old
// window's place; the old window then closes itself. The statement-list
// editor and the graphic editor switch this way without knowing each other:
// the application installs the reopening at start.

#include "common/Geometry.h"

#include <functional>

namespace tarlon::editor {

class TxtDoc;

using EditorReopener = std::function<bool(TxtDoc& document, int network, const RectL& window)>;
void SetEditorReopener(EditorReopener reopener);

// False when nothing is installed or no window could be made.
bool ReopenInEditorMode(TxtDoc& document, int network, const RectL& window);

} // namespace tarlon::editor
