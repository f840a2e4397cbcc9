#include "stl/S5Checks.h"

#include "stl/S5DataLines.h"

namespace tarlon::stl {

int S5LineCheck(int code, BlockSource* document, LineList& list, TextLine& edited, TextLine& stored, int key,
    bool& handled)
{
    (void)document;
    (void)list;
    (void)stored;
    (void)key;
    handled = true;
    switch (code) {
    case 2: case 4: case 5: case 6: return DbLineCheck(code, edited);
    default: break;
    }
    handled = false;
    return 1;
}

int S5CharacterCheck(int code, TextLine& line, int field, int character, bool& handled)
{
    (void)field;
    return DbCharacterCheck(code, line, character, handled);
}

} // namespace tarlon::stl
