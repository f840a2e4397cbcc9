#pragma once

// The records of a phone book as the window shows them: the store keeps
// them in file order (new ones at the end, a changed one in its place), the
// rows show them sorted by name without regard to letter case (records of
// one name in store order), and one row may be selected.

#include "pelvar/core/PhonebookFile.h"

#include <vector>

namespace tarlon::pelvar {

class Phonebook
{
public:
    void assign(std::vector<PhonebookRecord> records);
    void clear() { assign({}); }

    int rowCount() const { return int(m_rows.size()); }
    const PhonebookRecord& row(int row) const { return m_store[m_rows[size_t(row)]]; }
    const std::vector<PhonebookRecord>& store() const { return m_store; }
    // The records in row order, as they are saved.
    std::vector<PhonebookRecord> rowsInOrder() const;

    int selectedRow() const { return m_selected; }
    // -1, or a row outside the rows, selects none.
    void select(int row);
    bool hasSelection() const { return m_selected >= 0; }

    // At the end of the store; the record selected before stays selected.
    void add(PhonebookRecord record);
    // Removes the row's record and selects the first row, if any.
    void remove(int row);
    // The row's record takes the new fields in its place; no row is
    // selected afterwards, as its row may have moved.
    void change(int row, PhonebookRecord record);

private:
    void sortRows();

    std::vector<PhonebookRecord> m_store;
    std::vector<size_t> m_rows;
    int m_selected = -1;
};

} // namespace tarlon::pelvar
