#pragma once

// The rules of three small dialogs of the editors, without their windows:
// the parameters of a function block with a column for new names, shown
// eight rows to a page on up to five pages; the operand, symbol and comment
// of one symbol-list entry with its character rule; and the choice asked
// for one named block, whose caption names the block.

#include "common/SharedTypes.h"
#include "stl/LineEdits.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tarlon::editor {

namespace msg {
inline constexpr int32_t kNoFunctionBlock = 5632;
// More parameters than the dialog holds: only the first ones are shown.
inline constexpr int32_t kTooManyFbParams = 5631;
} // namespace msg

class FbParamChoice
{
public:
    static constexpr int kRowsPerPage = 8;
    static constexpr int kPages = 5;
    static constexpr int kMaxParams = kRowsPerPage * kPages;
    static_assert(kMaxParams == stl::kMaxFbParams);

    // At most the first 40 declarations are taken; truncated() tells when
    // there were more.
    explicit FbParamChoice(const std::vector<stl::FbParamDecl>& decls, int declared = -1);

    int count() const { return m_count; }
    bool truncated() const { return m_truncated; }
    int lastPage() const { return m_count == 0 ? 0 : (m_count - 1) / kRowsPerPage; }
    bool pageEnabled(int page) const { return page >= 0 && page <= lastPage(); }
    int pageShown() const { return m_page; }
    // The page's rows come from the parameters; a page out of range is
    // refused.
    bool showPage(int page);

    // The rows of the page shown (empty past the last parameter).
    std::string name(int row) const;
    std::string typeText(int row) const;
    std::string newName(int row) const;
    // A new name typed into a row of the page shown (4 characters at most;
    // nothing for rows past the last parameter).
    void setNewName(int row, const std::string& text);

    std::string blockName;
    // OK: 0 when the block name names an FB or FX (its key in `called`),
    // else the message to show (5632); the dialog then stays open.
    int32_t CheckOk(bool s7Mode, BlockKey& called) const;
    // The new names of all parameters, in order (count() entries).
    std::vector<std::string> newNames() const;
    const stl::FbParamDecl& decl(int index) const { return m_decls[size_t(index)]; }

private:
    int index(int row) const;

    std::array<stl::FbParamDecl, kMaxParams> m_decls {};
    std::array<std::string, kMaxParams> m_newNames {};
    int m_count = 0;
    bool m_truncated = false;
    int m_page = 0;
};

// The symbol dialog's entry: operand (shown), symbol (24 characters) and
// comment (40 characters).
struct SymbolEntryFields
{
    static constexpr size_t kSymbolLength = 24;
    static constexpr size_t kCommentLength = 40;
    // The dialog ends with OK, Cancel or its delete button.
    static constexpr int kDeleteResult = 2443;

    std::string operand;
    std::string symbol;
    std::string comment;
};

// What a character typed into the symbol and comment fields becomes: the
// editors' own characters as they are; with umlauts off the seven German
// letters as two letters; the copy, backspace, tab and paste controls and
// '-' and '.' as they are; anything else nothing.
std::string SymbolFieldChar(int ch, bool umlautsAllowed);

// The caption of the block choice: the format with the block's name, at
// most 50 characters.
std::string BlockChoiceCaption(const std::string& format, const std::string& blockName);
constexpr size_t kBlockChoiceCaptionLength = 50;

} // namespace tarlon::editor
