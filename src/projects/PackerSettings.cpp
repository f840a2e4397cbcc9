/*
 * Edits the caller's packer list in place and works out which entries a packer choice shows.
 * PackerSettings keeps a reference to the list and a selected row, and its store, add and remove
 * operations work through that row. The field table ties control ids to entry members, so storing
 * and displaying a text share one loop over it.
 */
#include "projects/PackerSettings.h"

namespace tarlon::projects {

namespace {

// The program paths and the full-path parameters take 256 characters.
constexpr size_t kMaxProgramPath = 256;

} // namespace

// The order matters outside this function: the settings dialog pairs its fallback captions with
// these rows by position.
const std::vector<PackerField>& PackerTextFields()
{
    static const std::vector<PackerField> fields = {
        { 2988, &PackerEntry::name, 0 },
        { 2986, &PackerEntry::filter, 0 },
        { 2987, &PackerEntry::packer, kMaxProgramPath },
        { 2985, &PackerEntry::unpacker, kMaxProgramPath },
        { 2984, &PackerEntry::packParams, 0 },
        { 2983, &PackerEntry::unpackParams, 0 },
        { 2993, &PackerEntry::splitParams, 0 },
        { 2981, &PackerEntry::fullPathParams, kMaxProgramPath },
        { 2994, &PackerEntry::incrementalParams, 0 },
        { 2982, &PackerEntry::recursiveParams, 0 },
        { 2995, &PackerEntry::archiveBitParams, 0 },
    };
    return fields;
}

PackerSettings::PackerSettings(std::vector<PackerEntry>& packers)
    : m_packers(packers)
    , m_selected(packers.empty() ? -1 : 0)
{
}

std::vector<std::string> PackerSettings::rowNames() const
{
    std::vector<std::string> names;
    for (const PackerEntry& entry : m_packers)
        names.push_back(entry.name);
    return names;
}

void PackerSettings::select(int row)
{
    // A row outside the list, such as the -1 of an empty list widget, becomes -1, so the other
    // methods need to test only for a negative value.
    m_selected = row >= 0 && size_t(row) < m_packers.size() ? row : -1;
}

const PackerEntry* PackerSettings::current() const
{
    return m_selected >= 0 ? &m_packers[size_t(m_selected)] : nullptr;
}

bool PackerSettings::store(int control, const std::string& text)
{
    if (m_selected < 0)
        return false;
    PackerEntry& entry = m_packers[size_t(m_selected)];
    for (const PackerField& field : PackerTextFields()) {
        if (field.control != control)
            continue;
        std::string value = text;
        // Counts bytes of the std::string: a 300-byte program path keeps its first 256.
        if (field.maxLength && value.size() > field.maxLength)
            value.resize(field.maxLength);
        // Compared before the move below, which overwrites the old name.
        const bool renamed = field.text == &PackerEntry::name && entry.name != value;
        entry.*field.text = std::move(value);
        return renamed;
    }
    return false;
}

void PackerSettings::storePackType(int control, uint16_t type)
{
    if (m_selected < 0)
        return;
    PackerEntry& entry = m_packers[size_t(m_selected)];
    if (control == kS5PackTypeControl)
        entry.s5PackType = type;
    else if (control == kS7PackTypeControl)
        entry.s7PackType = type;
}

void PackerSettings::addNew(const std::string& name)
{
    PackerEntry entry;
    entry.name = name;
    entry.s5PackType = kStep5Project;
    entry.s7PackType = kFolderRecursive;
    m_packers.push_back(std::move(entry));
    m_selected = int(m_packers.size()) - 1;
}

bool PackerSettings::removeSelected()
{
    // Entry 0 has its own path rules in BuildPackCommand, so no other entry may move up into its
    // place.
    if (m_selected <= 0 || size_t(m_selected) >= m_packers.size())
        return false;
    m_packers.erase(m_packers.begin() + m_selected);
    // With three entries, removing row 2 leaves two and selects row 1; removing row 1 keeps 1, now
    // the former row 2.
    if (size_t(m_selected) >= m_packers.size())
        m_selected = int(m_packers.size()) - 1;
    return true;
}

int PackerChoiceRows::entryOfRow(int row) const
{
    return row >= 0 && size_t(row) < entries.size() ? entries[size_t(row)] : -1;
}

PackerChoiceRows PackerChoice(const std::vector<PackerEntry>& packers, PackerMode mode)
{
    PackerChoiceRows rows;
    for (size_t i = 0; i < packers.size(); ++i) {
        const PackerEntry& entry = packers[i];
        const std::string& program = mode == PackerMode::Pack ? entry.packer : entry.unpacker;
        if (program.empty())
            continue;
        rows.names.push_back(entry.name);
        // Skipped entries make rows and positions differ: with programs in entries 0 and 2 only,
        // entries is {0, 2} and row 1 means entry 2.
        rows.entries.push_back(int(i));
    }
    return rows;
}

} // namespace tarlon::projects
