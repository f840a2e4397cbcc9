#include "tessik/model/KatalogEntry.h"

namespace tarlon::tessik {

namespace {

template <typename Record>
void copyRecord(std::unique_ptr<Record>& target, const std::unique_ptr<Record>& source)
{
    if (!source)
        return;
    auto fresh = std::make_unique<Record>();
    fresh->Copy(source.get());
    target = std::move(fresh);
}

} // namespace

void CHWObjectProperties::Copy(const CHWObjectProperties& s)
{
    copyRecord(m_peinstAdressen, s.m_peinstAdressen);
    copyRecord(m_peinstAlarme, s.m_peinstAlarme);
    copyRecord(m_peinstAlarmUhrzeit, s.m_peinstAlarmUhrzeit);
    copyRecord(m_peinstAlarmWeck, s.m_peinstAlarmWeck);
    copyRecord(m_peinstAllgemein, s.m_peinstAllgemein);
    copyRecord(m_peinstAllgemeinCPU, s.m_peinstAllgemeinCPU);
    copyRecord(m_peinstAnlauf, s.m_peinstAnlauf);
    copyRecord(m_peinstDiagnose, s.m_peinstDiagnose);
    copyRecord(m_peinstRemanenz, s.m_peinstRemanenz);
    copyRecord(m_peinstSchutz, s.m_peinstSchutz);
    copyRecord(m_peinstSpeicher, s.m_peinstSpeicher);
    copyRecord(m_peinstZyklus, s.m_peinstZyklus);
    copyRecord(m_peinstAIEingaenge, s.m_peinstAIEingaenge);
    copyRecord(m_peinstUniversalEingaenge, s.m_peinstUniversalEingaenge);
    copyRecord(m_peinstAIEingaenge1, s.m_peinstAIEingaenge1);
    copyRecord(m_peinstAIEingaenge2, s.m_peinstAIEingaenge2);
    copyRecord(m_peinstDIEingaenge, s.m_peinstDIEingaenge);
    copyRecord(m_peinstAOAusgaenge, s.m_peinstAOAusgaenge);
    copyRecord(m_peinstDOAusgaenge, s.m_peinstDOAusgaenge);
    copyRecord(m_peinstAllgemeinProjekt, s.m_peinstAllgemeinProjekt);
    copyRecord(m_peinstNetzParam, s.m_peinstNetzParam);
    copyRecord(m_peinstAllgemeinSubnetz, s.m_peinstAllgemeinSubnetz);
    copyRecord(m_peinstMPIParam, s.m_peinstMPIParam);
    copyRecord(m_peinstIFM, s.m_peinstIFM);
    if (m_peinstAIEingaenge2)
        m_peinstAIEingaenge2->m_ptrAIEingaenge = m_peinstAIEingaenge.get();
}

void CHWKatalogEntry::Copy(const CHWKatalogEntry& source)
{
    m_Properties.Copy(source.m_Properties);
    m_zqdbEntry.Copy(source.m_zqdbEntry);
    m_ptreeitemAct = source.m_ptreeitemAct;
    m_bAsRead = source.m_bAsRead;
}

std::unique_ptr<CHWKatalogEntry> CHWKatalogEntry::Clone() const
{
    auto copy = std::make_unique<CHWKatalogEntry>();
    copy->Copy(*this);
    return copy;
}

void CHWKatalogEntry::SetAdresses(int row, int firstRow)
{
    if (firstRow == 0)
        return;
    CEinstAdressen* a = m_Properties.m_peinstAdressen.get();
    if (!a)
        return;
    const CZQDB& z = m_zqdbEntry;
    const int k = row - firstRow;
    const auto digitalInputs = [&] {
        if (a->m_iEingAnfang == a->m_iEingEnde) {
            a->m_iEingAnfang = k * z.m_usMaxE;
            a->m_iEingEnde = k * z.m_usMaxE + z.m_usAnzE - 1;
        }
    };
    const auto digitalOutputs = [&] {
        if (a->m_iAusgAnfang == a->m_iAusgEnde) {
            a->m_iAusgAnfang = k * z.m_usMaxA;
            a->m_iAusgEnde = k * z.m_usMaxA + z.m_usAnzA - 1;
        }
    };
    const auto analogInputs = [&] {
        if (a->m_iEingAnfang == a->m_iEingEnde) {
            a->m_iEingAnfang = z.m_usMaxE + k * z.m_usAnzE;
            a->m_iEingEnde = a->m_iEingAnfang + z.m_usAnzE - 1;
        }
    };
    const auto analogOutputs = [&] {
        if (a->m_iAusgAnfang == a->m_iAusgEnde) {
            a->m_iAusgAnfang = z.m_usMaxA + k * z.m_usAnzA;
            a->m_iAusgEnde = a->m_iAusgAnfang + z.m_usAnzA - 1;
        }
    };
    switch (z.m_usBGTyp) {
    case BgFixedAddresses:
        a->m_iEingAnfang = z.m_usAnzE;
        a->m_iEingEnde = z.m_usAnzE + z.m_usMaxE - 1;
        a->m_iAusgAnfang = z.m_usAnzA;
        a->m_iAusgEnde = z.m_usAnzA + z.m_usMaxA - 1;
        break;
    case BgDigitalInput:
        digitalInputs();
        break;
    case BgDigitalOutput:
        digitalOutputs();
        break;
    case BgDigitalInOut:
        digitalInputs();
        digitalOutputs();
        break;
    case BgAnalogInput:
        analogInputs();
        break;
    case BgAnalogOutput:
        analogOutputs();
        break;
    case BgAnalogInOut:
        analogInputs();
        analogOutputs();
        break;
    default:
        break;
    }
}

} // namespace tarlon::tessik
