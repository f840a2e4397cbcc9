#pragma once

// The object-properties sheet of a module or rack without a display: a
// page member per record kind, filled from the module's records with Copy,
// one tab per record the module has in the fixed order, and, on OK, every
// page member copied back (also those whose tab was never opened). Cancel
// is only not calling GetMainPropertyPages: the module's records are never
// edited in place. The grid page of the analog inputs reads the measuring
// types of the sheet's own analog input member.

#include "tessik/model/KatalogEntry.h"
#include "tessik/pages/PropertySheet.h"

#include <functional>

namespace tarlon::tessik {

class CEinstellungen : public PropertySheet
{
public:
    // `refuse` shows a message of the pack for a refused grid edit.
    CEinstellungen(std::string caption, CHWKatalogEntry& object, std::function<void(uint32_t)> refuse = {});
    ~CEinstellungen() override;

    // The caption of the sheet for a module: its name and description.
    static std::string CaptionFor(const CHWKatalogEntry& object);

    // The CPUs the channel diagnostics offer as targets (before
    // CreateMainPages; none without a station).
    void SetStationCpus(std::vector<std::string> names) { m_stationCpus = std::move(names); }
    void CreateMainPages();
    void GetMainPropertyPages() override;

    // The dialog template of each tab, in order.
    std::vector<uint32_t> tabTemplates() const;
    // The tab showing that dialog template; -1 when the module has none.
    int tabOf(uint32_t dialogTemplate) const;
    const CHWObjectProperties& members() const { return m_members; }

private:
    CHWKatalogEntry& m_object;
    CHWObjectProperties m_members;
    std::function<void(uint32_t)> m_refuse;
    std::vector<uint32_t> m_templates;
    std::vector<std::string> m_stationCpus;
};

} // namespace tarlon::tessik
