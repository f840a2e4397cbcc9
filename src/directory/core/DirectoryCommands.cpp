// The directory's commands on its rows.

#include "directory/core/DirectoryCommands.h"

#include "blocks/BlockTypes.h"
#include "document/CS5Doc.h"

#include <algorithm>
#include <array>
#include <utility>

namespace tarlon::directory {

namespace {

// Pairs of command id and filter bit. The ids do not follow the bit order (15132 is bit 7), so the
// bit cannot be computed from the id. Both functions below read this table.
constexpr std::array<std::pair<int, int>, 14> kFilterCommands { {
    { 15128, 0 }, { 15129, 1 }, { 15130, 2 }, { 15131, 3 }, { 15133, 4 }, { 15134, 5 }, { 15135, 6 },
    { 15132, 7 }, { 15136, 8 }, { 40004, 9 }, { 40006, 10 }, { 40008, 11 }, { 40010, 12 }, { 40021, 13 },
} };

} // namespace

std::optional<int> FilterBitOfCommand(int id)
{
    for (const auto& [command, bit] : kFilterCommands)
        if (command == id)
            return bit;
    return std::nullopt;
}

const std::vector<int>& FilterCommands()
{
    // Built at the first call and kept, so the returned reference stays valid.
    static const std::vector<int> ids = [] {
        std::vector<int> out;
        for (const auto& entry : kFilterCommands)
            out.push_back(entry.first);
        return out;
    }();
    return ids;
}

DirectoryEnvironment& directoryEnvironment()
{
    static DirectoryEnvironment environment;
    return environment;
}

// Replaces the saved selection with copies of the selected keys that have a row; a selected key
// without a row is not saved.
void DirectorySelection::remember()
{
    m_saved.clear();
    for (size_t row = 0; row < m_rows.rowCount(); ++row)
        if (const BlockKey* key = m_rows.GetRowKey(row); key->selected)
            m_saved.push_back(*key);
}

// Goes over the rows only, so keys without a row keep their state.
template <class Pred> void DirectorySelection::setWhere(Pred pred, bool selected)
{
    for (size_t row = 0; row < m_rows.rowCount(); ++row)
        if (BlockKey* key = m_rows.GetRowKey(row); pred(*key))
            key->selected = selected ? 1 : 0;
}

bool DirectorySelection::selectCurrentWhenNone(std::optional<size_t> current)
{
    // Looks at the whole key list: a selected key without a row also counts, and the current row
    // is then left alone.
    for (const BlockKey& key : m_rows.document().GetKeyList())
        if (key.selected)
            return true;
    BlockKey* key = current ? m_rows.GetRowKey(*current) : nullptr;
    if (!key)
        return false;
    key->selected = 1;
    return true;
}

bool DirectorySelection::run(int id, std::optional<size_t> current)
{
    const bool s7 = m_rows.document().s7Mode;
    auto all = [](const BlockKey&) { return true; };
    auto comments = [s7](const BlockKey& k) { return k.type == BlockType::Named || IsCommentBlockType(k.type, s7); };
    auto plcTypes = [s7](const BlockKey& k) { return IsPlcBlockType(k.type, s7); };
    switch (id) {
    case cmd::kToggleRow:
        // The single toggle keeps the saved selection.
        if (current)
            m_rows.toggleSelection(*current);
        return true;
    case cmd::kSelectAll:
    case cmd::kDeselectAll:
        remember();
        setWhere(all, id == cmd::kSelectAll);
        return true;
    case cmd::kSelectRowType: {
        const BlockKey* key = current ? m_rows.GetRowKey(*current) : nullptr;
        if (!key)
            return true;
        // Saved before any key changes, so that kSwapSelection can bring the old selection back.
        remember();
        // Every key of the type, hidden ones too, takes the row's new state.
        const uint8_t type = key->type;
        const uint8_t selected = key->selected ? 0 : 1;
        for (BlockKey& k : m_rows.document().GetKeyList())
            if (k.type == type)
                k.selected = selected;
        return true;
    }
    case cmd::kSelectComments:
    case cmd::kDeselectComments:
        remember();
        setWhere(comments, id == cmd::kSelectComments);
        return true;
    case cmd::kSelectPlcTypes:
    case cmd::kDeselectPlcTypes:
        remember();
        setWhere(plcTypes, id == cmd::kSelectPlcTypes);
        return true;
    case cmd::kSwapSelection: {
        // The saved keys are moved out first, because remember overwrites them. With A saved and B
        // selected, A becomes selected and B saved; a second swap reverses that. Saved keys that
        // no longer have a row are skipped.
        std::vector<BlockKey> saved = std::move(m_saved);
        remember();
        setWhere(all, false);
        for (const BlockKey& key : saved)
            if (const std::optional<size_t> row = m_rows.GetRowOfKey(key))
                m_rows.GetRowKey(*row)->selected = 1;
        return true;
    }
    default:
        // False means that the id is not a selection command; a known command returns true even
        // when there was no current row to act on.
        return false;
    }
}

} // namespace tarlon::directory
