#pragma once

// The rules of the packer settings dialog (221) and of the packer choice
// (30725). The settings dialog edits the application's live packer list:
// every value a field takes is in the list at once, and OK and Cancel only
// close the dialog.

#include "projects/Archiving.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tarlon::projects {

// The fields of one packer entry, by the dialog's control ids.
struct PackerField
{
    int control;
    std::string PackerEntry::*text; // null for the two pack types
    size_t maxLength; // 0: no limit of its own
};

inline constexpr int kPackerListControl = 2980;
inline constexpr int kS5PackTypeControl = 2991;
inline constexpr int kS7PackTypeControl = 2992;
inline constexpr int kBrowsePackerControl = 2990;
inline constexpr int kBrowseUnpackerControl = 2989;
inline constexpr int kNewPackerControl = 57671;
inline constexpr int kDeletePackerControl = 57672;
// The name of a new entry.
inline constexpr uint32_t kNewPackerName = 21307;
// The number of pack types the combo boxes offer (21300 to 21303).
inline constexpr int kPackTypeCount = 4;

// The eleven text fields in entry order.
const std::vector<PackerField>& PackerTextFields();

class PackerSettings
{
public:
    explicit PackerSettings(std::vector<PackerEntry>& packers);

    // The list's rows: every entry's name in list order.
    std::vector<std::string> rowNames() const;
    // The selected row, -1 for none; row 0 after opening.
    int selected() const { return m_selected; }
    void select(int row);
    // The selected entry, or null.
    const PackerEntry* current() const;

    // Stores the text of a field's control into the selected entry; true
    // when the list's rows change with it (the name). Nothing without a
    // selected row.
    bool store(int control, const std::string& text);
    // Stores a pack type (S5 or S7 control) into the selected entry.
    void storePackType(int control, uint16_t type);

    // Appends a new entry named name, selects it.
    void addNew(const std::string& name);
    // Removes the selected entry; row 0 and no selection are refused. The
    // row at the same place is selected afterwards, or the last row.
    bool removeSelected();

private:
    std::vector<PackerEntry>& m_packers;
    int m_selected = -1;
};

// The packer choice: the rows and the entry each row stands for.
struct PackerChoiceRows
{
    std::vector<std::string> names;
    std::vector<int> entries;
    // The entry of a row; -1 for no row.
    int entryOfRow(int row) const;
};

// Packing lists the entries with a packer program, restoring those with
// an unpacker program, in list order.
PackerChoiceRows PackerChoice(const std::vector<PackerEntry>& packers, PackerMode mode);

} // namespace tarlon::projects
