/*
 * Moves one active index over the owned pages. start enters a page without leaving one,
 * setActivePage leaves the old page before it enters the new one, and ok only leaves. A refusal
 * ends the step with the index unchanged.
 */
#include "tessik/pages/PropertySheet.h"

namespace tarlon::tessik {

PropertySheet::PropertySheet(std::string caption)
    : m_caption(std::move(caption))
{
}

PropertySheet::~PropertySheet() = default;

void PropertySheet::AddPage(std::unique_ptr<PropertyPage> page)
{
    m_pages.push_back(std::move(page));
}

void PropertySheet::start(int firstPage)
{
    if (m_pages.empty())
        return;
    m_active = firstPage >= 0 && firstPage < pageCount() ? firstPage : 0;
    page(m_active).OnSetActive();
}

std::optional<Refusal> PropertySheet::setActivePage(int index)
{
    // Picking the active tab again is not a leave, so OnKillActive does not run for it.
    if (index < 0 || index >= pageCount() || index == m_active)
        return std::nullopt;
    if (m_active >= 0) {
        if (std::optional<Refusal> refusal = page(m_active).OnKillActive())
            return refusal;
    }
    m_active = index;
    page(m_active).OnSetActive();
    return std::nullopt;
}

std::optional<Refusal> PropertySheet::ok()
{
    if (m_active < 0)
        return std::nullopt;
    return page(m_active).OnKillActive();
}

} // namespace tarlon::tessik
