/*
 * Builds and compares the keys of editor windows and derives the view kind and caption from them.
 * MakeEditorKey stamps a key with the mode, EditorKeyEquals decides whether two keys mean the same
 * window, and MakeEditorTitle joins block, document and symbol into a caption. The short overloads
 * read mode and display rules from the application and its settings and pass them to the long
 * ones, which take them as arguments. The symbol file and list come from the document, or from the
 * application object when there is no document.
 */
#include "services/EditorKey.h"

#include "blocks/BlockNames.h"
#include "blocks/BlockTypes.h"
#include "document/CS5Doc.h"
#include "platform/Codepage.h"
#include "platform/ResourceStrings.h"
#include "platform/TextFormat.h"
#include "services/AppCore.h"
#include "settings/ProfileSettings.h"
#include "services/ProjectPaths.h"

#include <cstring>

namespace tarlon::shell {

namespace {

constexpr uint32_t kSymbolTableCaption = 20190;
constexpr uint32_t kUnnamedSymbolFile = 20191;
constexpr uint32_t kSymbolPrefix = 20367;
const char* const kStringMissing = "LoadString ID=%ld fehlerhaft";
const char* const kUnnamed = "Unbennant";
constexpr size_t kMaxCaption = 258;
constexpr size_t kMaxOperandText = 32;

std::string keyName(const BlockKey& key)
{
    // The name may fill its field without a zero byte, so the length is bounded by the field's
    // size.
    return std::string(key.name, strnlen(key.name, sizeof key.name));
}

std::string documentPart(const CS5Doc* document)
{
    if (!document)
        return {};
    // A document that has no path yet is named by its title.
    if (document->GetPathName().empty())
        return document->GetTitle();
    return MakeDocTitle(document->GetPathName());
}

bool currentS7Mode()
{
    return settingsHost() && settingsHost()->isS7Mode();
}

// The symbol a block has in the document's symbol list, looked up by its
// absolute operand ("FB  12").
const stl::SymbolEntry* symbolOfBlock(CS5Doc& document, const BlockKey& block)
{
    // The text is cut to 32 characters first and trimmed last, so that blanks which the cut leaves
    // at the end go too.
    std::string operand = FormatBlockName(block, true);
    if (operand.size() > kMaxOperandText)
        operand.resize(kMaxOperandText);
    operand = platform::cp1252ToUpper(operand);
    while (!operand.empty() && operand.back() == ' ')
        operand.pop_back();
    return document.findSymbolByOperand(operand);
}

} // namespace

void MakeEditorKey(CS5Doc* document, const BlockKey& block, EditorKey& key, bool s7Mode)
{
    key.block = block;
    key.document = document;
    key.mode = s7Mode ? 1 : 0;
}

void MakeEditorKey(CS5Doc* document, const BlockKey& block, EditorKey& key)
{
    MakeEditorKey(document, block, key, currentS7Mode());
}

int EditorKeyEquals(const EditorKey& a, const EditorKey& b)
{
    // Two keys left at the default mode -1 differ even when block and document agree.
    if (a.mode != b.mode || (a.mode != 0 && a.mode != 1))
        return 0;
    if (a.document != b.document)
        return 0;
    return BlockKeyEquals(a.block, b.block) ? 1 : 0;
}

int IsTextOnlyBlockType(const BlockKey& key)
{
    return key.type == BlockType::DB || key.type == BlockType::DX || key.type == BlockType::Named ? 1 : 0;
}

// The kinds fixed by the block are tested before the user's choice: a DB opens as kStl even with
// editorMode 2. An editorMode other than 1 or 2 gives the statement list.
int ViewTypeForKey(const EditorKey& key, int editorMode, bool s7Mode)
{
    if (IsSymbolTableKey(key.block))
        return view_kind::kText;
    if (IsCommentBlockType(key.block.type, s7Mode))
        return view_kind::kText;
    if (IsTextOnlyBlockType(key.block))
        return view_kind::kStl;
    switch (editorMode) {
    case 1:
        return view_kind::kFbd;
    case 2:
        return view_kind::kLad;
    default:
        return view_kind::kStl;
    }
}

int ViewTypeForKey(const EditorKey& key)
{
    const TarlonAppCore* app = tarlonApp();
    // Without an application object the mode counts as 0, the statement list.
    return ViewTypeForKey(key, app ? app->m_editorMode : 0, currentS7Mode());
}

EditorTitleRules EditorTitleRules::current()
{
    EditorTitleRules rules;
    rules.s7Mode = currentS7Mode();
    rules.oldTitles = theSettings.oldWindowTitles == 1;
    rules.symbolicDisplay = settingsHost() && settingsHost()->symbolicDisplay() == 1;
    return rules;
}

std::string MakeEditorTitle(CS5Doc* document, const BlockKey& block, const EditorTitleRules& rules)
{
    const std::string docPart = documentPart(document);
    std::string title;
    if (IsSymbolTableKey(block)) {
        title = platform::LoadResString(kSymbolTableCaption);
        if (!rules.s7Mode)
            title += MakeDocTitle(GetSymbolFileName(document));
        if (!docPart.empty())
            title += " - " + docPart;
    } else {
        // For a block "FB 12" of a document "PLANT" the old order gives "PLANT - FB 12", the new
        // one "FB 12 - PLANT". Without a document the name stands alone.
        if (rules.oldTitles) {
            if (!docPart.empty())
                title = docPart + " - ";
            title += keyName(block);
        } else {
            title = keyName(block);
            if (!docPart.empty())
                title += " - " + docPart;
        }
        if (rules.symbolicDisplay && !rules.s7Mode && document) {
            if (const stl::SymbolEntry* symbol = symbolOfBlock(*document, block)) {
                const std::string prefix = platform::LoadResString(kSymbolPrefix);
                // Only the first character of the string separates the symbol from the rest. The
                // symbol field is then added at its full size, with whatever fills it up.
                if (!prefix.empty())
                    title += prefix.front();
                title.append(symbol->symbol, sizeof symbol->symbol);
            }
        }
    }
    // The cut comes after all parts are joined, so the end of a long caption is lost first, which
    // is where the symbol stands.
    if (title.size() > kMaxCaption)
        title.resize(kMaxCaption);
    return title;
}

std::string MakeEditorTitle(CS5Doc* document, const BlockKey& block)
{
    return MakeEditorTitle(document, block, EditorTitleRules::current());
}

std::string GetSymbolFileName(CS5Doc* document)
{
    std::string name;
    if (document) {
        name = document->GetSymbolFileName();
    } else if (const TarlonAppCore* app = tarlonApp()) {
        name = app->m_globalSymbolFile;
    }
    // A document with an empty name does not fall back to the application's symbol file; it gets
    // string 20191.
    if (!name.empty())
        return name;
    if (auto unnamed = platform::FindResString(kUnnamedSymbolFile))
        return *unnamed;
    // Reached only when string 20191 cannot be found: the missing id is shown if there is an
    // application, and the built-in name is returned.
    if (TarlonAppCore* app = tarlonApp()) {
        app->ShowBox({ BoxRequest::Kind::ShowMessageText, 0,
            platform::formatWithInt(kStringMissing, kUnnamedSymbolFile), 0, 0 });
    }
    return kUnnamed;
}

void SetSymbolFileName(CS5Doc* document, const std::string& name)
{
    if (document) {
        document->SetSymbolFileName(name);
        return;
    }
    // With neither a document nor an application the name is dropped.
    if (TarlonAppCore* app = tarlonApp())
        app->m_globalSymbolFile = name;
}

symbols::SymbolList& GetSymbolList(CS5Doc* document)
{
    // Serves callers that have neither document nor application, so that a reference can still be
    // returned. It is one shared list: what a caller puts into it, the next such caller sees.
    static symbols::SymbolList none;
    if (document)
        return document->GetSymbolList();
    TarlonAppCore* app = tarlonApp();
    return app ? app->m_globalSymbols.list : none;
}

} // namespace tarlon::shell
