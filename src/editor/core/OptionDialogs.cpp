/*
 * Holds the parameter dialog's page and typed names, filters the characters of the symbol fields
 * and builds a caption. The row accessors go through index(), which turns a row of the shown page
 * into a parameter number or -1; a reader then answers with an empty text and the setter does
 * nothing. New names are kept by parameter and not by row, so they survive a change of page.
 */
#include "editor/core/OptionDialogs.h"

#include "blocks/BlockNames.h"
#include "blocks/BlockTypes.h"
#include "linegrid/LineGrid.h"

#include "platform/TextFormat.h"

#include <algorithm>

namespace tarlon::editor {

// ---- the FB parameters ----

FbParamChoice::FbParamChoice(const std::vector<stl::FbParamDecl>& decls, int declared)
{
    m_count = std::min<int>(int(decls.size()), kMaxParams);
    for (int i = 0; i < m_count; ++i)
        m_decls[size_t(i)] = decls[size_t(i)];
    // A list of 43 declarations keeps 40 and counts as truncated. A declared number above 40 does
    // the same for a list that is already shorter; the default -1 has no effect.
    m_truncated = int(decls.size()) > kMaxParams || declared > kMaxParams;
}

int FbParamChoice::index(int row) const
{
    if (row < 0 || row >= kRowsPerPage)
        return -1;
    // Page 2, row 3 is parameter 2 * 8 + 3 = 19; with only 18 parameters the answer is -1.
    const int i = m_page * kRowsPerPage + row;
    return i < m_count ? i : -1;
}

bool FbParamChoice::showPage(int page)
{
    if (!pageEnabled(page))
        return false;
    m_page = page;
    return true;
}

std::string FbParamChoice::name(int row) const
{
    const int i = index(row);
    return i < 0 ? std::string() : m_decls[size_t(i)].name;
}

std::string FbParamChoice::typeText(int row) const
{
    const int i = index(row);
    return i < 0 ? std::string() : m_decls[size_t(i)].typeText;
}

std::string FbParamChoice::newName(int row) const
{
    const int i = index(row);
    return i < 0 ? std::string() : m_newNames[size_t(i)];
}

void FbParamChoice::setNewName(int row, const std::string& text)
{
    const int i = index(row);
    if (i >= 0)
        m_newNames[size_t(i)] = text.substr(0, 4);
}

int32_t FbParamChoice::CheckOk(bool s7Mode, BlockKey& called) const
{
    BlockKey key {};
    // The caller's key is written only on success.
    if (!ParseBlockName(blockName, key, s7Mode) || (key.type != BlockType::FB && key.type != BlockType::FX))
        return msg::kNoFunctionBlock;
    called = key;
    return 0;
}

std::vector<std::string> FbParamChoice::newNames() const
{
    return std::vector<std::string>(m_newNames.begin(), m_newNames.begin() + m_count);
}

// ---- the symbol fields ----

std::string SymbolFieldChar(int ch, bool umlautsAllowed)
{
    if (IsEditorChar(ch, umlautsAllowed))
        return std::string(1, char(ch));
    // One typed character can become two here: 196 gives "Ae", so the result can be longer than
    // the input.
    if (!umlautsAllowed) {
        switch (ch) {
        case 196: return "Ae";
        case 214: return "Oe";
        case 220: return "Ue";
        case 228: return "ae";
        case 246: return "oe";
        case 252: return "ue";
        case 223: return "ss";
        default: break;
        }
    }
    switch (ch) {
    case 3: // copy
    case 8: // backspace
    case 9: // tab
    case 22: // paste
    case 45:
    case 46: return std::string(1, char(ch));
    default: return {};
    }
}

std::string BlockChoiceCaption(const std::string& format, const std::string& blockName)
{
    return platform::formatWithString(format, blockName, kBlockChoiceCaptionLength);
}

} // namespace tarlon::editor
