/*
 * Keeps the one cell under edit as a row and column pair, both -1 when there is none, and answers
 * length, painting and text-fitting questions from it.
 */
#include "emulator/frontend/core/ListEditRules.h"

namespace tarlon::quorl {

ListEditRules::ListEditRules()
    : m_limits { 10, 6, 4, 17, 80 }
{
}

void ListEditRules::setEditLimit(int column, int limit)
{
    if (column >= 0 && column < kEditableColumns)
        m_limits[size_t(column)] = limit;
}

int ListEditRules::editLimit(int column, size_t initialLength) const
{
    if (column < 0 || column >= kEditableColumns)
        return 0;
    const int limit = m_limits[size_t(column)];
    return int(initialLength) > limit ? int(initialLength) : limit;
}

bool ListEditRules::beginEdit(int row, int column)
{
    if (row < 0 || column < 0 || column >= kEditableColumns) {
        // A refused start also ends an edit that was still open.
        m_editRow = -1;
        m_editColumn = -1;
        return false;
    }
    m_editRow = row;
    m_editColumn = column;
    return true;
}

std::optional<std::string> ListEditRules::endEdit(std::string_view text, bool cancelled)
{
    m_editRow = -1;
    m_editColumn = -1;
    if (cancelled || text.empty())
        return std::nullopt;
    return std::string(text);
}

std::string ListEditRules::FitTextToWidth(
    std::string_view text, int width, const std::function<int(std::string_view)>& measure)
{
    if (text.empty() || measure(text) <= width)
        return std::string(text);
    const int dots = measure("...");
    // The whole text is known not to fit, so the search starts one character shorter. With one
    // unit per character and width 6, "ABCDEFGH" shrinks to "ABC...".
    size_t length = text.size() > 1 ? text.size() - 1 : 1;
    while (length > 1 && measure(text.substr(0, length)) + dots > width)
        --length;
    return std::string(text.substr(0, length)) + "...";
}

} // namespace tarlon::quorl
