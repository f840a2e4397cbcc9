#include "tessik/model/SignalRecords.h"

namespace tarlon::tessik {

void CEinstAIEingaenge::Copy(const CEinstAIEingaenge* source)
{
    const int keep = m_bProzessalarmBeiZeitZyklus;
    *this = *source;
    m_bProzessalarmBeiZeitZyklus = keep;
}

void CEinstAIEingaenge1::Copy(const CEinstAIEingaenge1* source)
{
    std::string target = std::move(m_cstrZielCPU);
    std::string unit = std::move(m_cstrTempunit);
    *this = *source;
    m_cstrZielCPU = std::move(target);
    m_cstrTempunit = std::move(unit);
}

CEinstAIEingaenge2::CEinstAIEingaenge2()
{
    m_iMessart.fill(1);
    m_iMessbereich.fill(1);
    m_iIntegrationszeit.fill(1);
}

void CEinstAIEingaenge2::Copy(const CEinstAIEingaenge2* source)
{
    const CEinstAIEingaenge* link = m_ptrAIEingaenge;
    std::string reference = std::move(m_cstrRefTemp);
    *this = *source;
    m_ptrAIEingaenge = link;
    m_cstrRefTemp = std::move(reference);
}

} // namespace tarlon::tessik
