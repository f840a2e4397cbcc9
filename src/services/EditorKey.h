#pragma once

// The key of an editor window and what follows from it without windows:
// equality (one window per key), the view kind a key opens in, the caption
// of an editor, and the symbol file and list of a document (or of the
// application when there is no document).
//
// An editor window is identified by the block it shows, the program
// document the block belongs to and the mode the key was made in; keys of
// S5 and of S7 mode never name the same window.

#include "common/SharedTypes.h"
#include "stl/BlockSource.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tarlon {
class CS5Doc;
}

namespace tarlon::shell {

struct EditorKey
{
    // 0 made in S5 mode, 1 in S7 mode; any other value (a key not made by
    // MakeEditorKey) never compares equal.
    int32_t mode = -1;
    BlockKey block;
    CS5Doc* document = nullptr;
};

// The key of a block of a document (or none) in the current mode.
void MakeEditorKey(CS5Doc* document, const BlockKey& block, EditorKey& key);
void MakeEditorKey(CS5Doc* document, const BlockKey& block, EditorKey& key, bool s7Mode);

// Equal: the same mode (0 or 1), the same document object (none equals
// none) and BlockKeyEquals for the blocks.
int EditorKeyEquals(const EditorKey& a, const EditorKey& b);

// DB, DX and named blocks: shown as text, never as a network graphic.
int IsTextOnlyBlockType(const BlockKey& key);

// View kinds; the number is also the template's resource id.
namespace view_kind {
inline constexpr int kText = 11; // symbol tables and documentation-only blocks
inline constexpr int kFbd = 13;
inline constexpr int kLad = 14;
inline constexpr int kStl = 18; // statement list; DB, DX and named blocks
} // namespace view_kind

// editorMode: 0 statement list, 1 FBD, 2 LAD.
int ViewTypeForKey(const EditorKey& key, int editorMode, bool s7Mode);
int ViewTypeForKey(const EditorKey& key);

// The caption of an editor, at most 258 characters.
struct EditorTitleRules
{
    bool s7Mode = false;
    bool oldTitles = false; // "Fenstertitel Alt": the document first
    bool symbolicDisplay = false;

    static EditorTitleRules current();
};
std::string MakeEditorTitle(CS5Doc* document, const BlockKey& block, const EditorTitleRules& rules);
std::string MakeEditorTitle(CS5Doc* document, const BlockKey& block);

// The symbol file name of a document, or the application's own without
// one; string 20191 when there is none.
std::string GetSymbolFileName(CS5Doc* document);
void SetSymbolFileName(CS5Doc* document, const std::string& name);
// The symbol list of a document, or the application's own without one.
symbols::SymbolList& GetSymbolList(CS5Doc* document);

} // namespace tarlon::shell
