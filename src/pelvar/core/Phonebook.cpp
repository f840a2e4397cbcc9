/*
 * Keeps the records in a store and shows them through a list of store indices sorted by name. Each
 * change to the store rebuilds that list, and since the selection is a row number, it is reset or
 * found again afterwards.
 */
#include "pelvar/core/Phonebook.h"

#include "platform/Codepage.h"

#include <algorithm>
#include <numeric>

namespace tarlon::pelvar {

void Phonebook::assign(std::vector<PhonebookRecord> records)
{
    m_store = std::move(records);
    m_selected = -1;
    sortRows();
}

void Phonebook::sortRows()
{
    m_rows.resize(m_store.size());
    std::iota(m_rows.begin(), m_rows.end(), size_t(0));
    std::vector<std::string> keys;
    keys.reserve(m_store.size());
    for (const PhonebookRecord& r : m_store)
        keys.push_back(platform::cp1252ToLower(r.name));
    std::stable_sort(m_rows.begin(), m_rows.end(), [&](size_t a, size_t b) {
        // Bytes compare as unsigned: where char is signed, a letter such as 0xE4 would otherwise
        // sort before "a".
        return std::lexicographical_compare(keys[a].begin(), keys[a].end(), keys[b].begin(), keys[b].end(),
            [](char x, char y) { return uint8_t(x) < uint8_t(y); });
    });
}

std::vector<PhonebookRecord> Phonebook::rowsInOrder() const
{
    std::vector<PhonebookRecord> out;
    out.reserve(m_rows.size());
    for (size_t index : m_rows)
        out.push_back(m_store[index]);
    return out;
}

void Phonebook::select(int row)
{
    m_selected = row >= 0 && row < rowCount() ? row : -1;
}

void Phonebook::add(PhonebookRecord record)
{
    // The selected record is remembered by its store index, which appending does not change, while
    // its row may move. With 3 records and no selection the value is 4; the new record gets index
    // 3, so no row matches.
    const size_t selectedRecord = m_selected >= 0 ? m_rows[size_t(m_selected)] : m_store.size() + 1;
    m_store.push_back(std::move(record));
    sortRows();
    m_selected = -1;
    for (size_t r = 0; r < m_rows.size(); ++r)
        if (m_rows[r] == selectedRecord)
            m_selected = int(r);
}

void Phonebook::remove(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    m_store.erase(m_store.begin() + std::ptrdiff_t(m_rows[size_t(row)]));
    sortRows();
    m_selected = m_rows.empty() ? -1 : 0;
}

void Phonebook::change(int row, PhonebookRecord record)
{
    if (row < 0 || row >= rowCount())
        return;
    m_store[m_rows[size_t(row)]] = std::move(record);
    sortRows();
    m_selected = -1;
}

} // namespace tarlon::pelvar
