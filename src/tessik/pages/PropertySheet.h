#pragma once

// A property sheet without a display: its pages in tab order, the active
// page, and the rules of leaving a page and of OK. A page's controls are
// filled when its tab is first shown; leaving a tab (another tab or OK)
// takes them back and may be refused, which keeps the page. OK returns
// true when the active page let itself be left; the caller then calls
// GetMainPropertyPages. Cancel is only not calling it.

#include "tessik/pages/PropertyPage.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarlon::tessik {

class PropertySheet
{
public:
    explicit PropertySheet(std::string caption);
    virtual ~PropertySheet();
    PropertySheet(const PropertySheet&) = delete;
    PropertySheet& operator=(const PropertySheet&) = delete;

    const std::string& caption() const { return m_caption; }
    int pageCount() const { return int(m_pages.size()); }
    PropertyPage& page(int index) { return *m_pages.at(size_t(index)); }
    int activePage() const { return m_active; }

    // Shows the first page (when the sheet opens).
    void start(int firstPage);
    // A person picks a tab: the active page is left first; a refusal keeps
    // it (and is answered).
    std::optional<Refusal> setActivePage(int index);
    // OK: the active page is left; true when it let itself be left.
    std::optional<Refusal> ok();

    virtual void GetMainPropertyPages() = 0;

    // A sheet that shows its pages and lets nothing be changed on them (a
    // module as the project holds it that the catalogue does not know).
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool readOnly() const { return m_readOnly; }

protected:
    void AddPage(std::unique_ptr<PropertyPage> page);

private:
    std::string m_caption;
    std::vector<std::unique_ptr<PropertyPage>> m_pages;
    int m_active = -1;
    bool m_readOnly = false;
};

} // namespace tarlon::tessik
