#include "tessik/model/SignalRecords.h"

#include "tessik/model/PrintFile.h"

#include <initializer_list>
#include <tuple>
#include <utility>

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

bool CEinstAIEingaenge2::operator==(const CEinstAIEingaenge2& o) const
{
    const auto settings = [](const CEinstAIEingaenge2& r) {
        return std::tie(r.m_ulHWCode, r.m_iDisplayEingaenge, r.m_cstrObergrenze, r.m_cstrUntergrenze, r.m_bZyklusEnde,
            r.m_bDrahtbruchprf, r.m_iMessart, r.m_iMessbereich, r.m_iIntegrationszeit, r.m_iStoerfrequenz, r.m_iGlaettung,
            r.m_iVergleich, r.m_iTempkoeff, r.m_iTempeinheit, r.m_iBetriebsart, r.m_cstrRefTemp);
    };
    return settings(*this) == settings(o);
}

namespace {

// A format of four values, one per channel group or input.
template <typename T, typename Text>
std::string fourValues(uint32_t id, const std::array<T, 4>& values, Text text)
{
    return PrintFormat(id, {text(values[0]), text(values[1]), text(values[2]), text(values[3])});
}

std::string number(int value)
{
    return std::to_string(value);
}

// The interrupt lines that the digital pages and the analog channel page
// share: diagnostic and hardware interrupt, target CPU.
void interruptLines(PrintFile& file, int diagnose, int prozess, const std::string& zielCpu)
{
    PrintLine(file, PrintFormat(6068, {PrintYesNo(diagnose)}));
    PrintLine(file, PrintFormat(6069, {PrintYesNo(prozess)}));
    PrintLabelled(file, 6070, 1, zielCpu);
}

// Per channel, in channel order, one line per column: its label and the
// word for the channel's flag. The lines carry no channel number.
void channelLines(PrintFile& file, std::initializer_list<std::pair<uint32_t, const ChannelFlags*>> columns)
{
    for (size_t i = 0; i < ChannelFlags().size(); ++i) {
        for (const auto& [label, flags] : columns)
            PrintLabelled(file, label, 1, PrintYesNo((*flags)[i]));
    }
}

} // namespace

void CEinstAIEingaenge::Print2File(PrintFile& file) const
{
    PrintLine(file, PrintText(6071));
    PrintLine(file, PrintFormat(6068, {PrintYesNo(m_bDiagnoseAlarm)}));
    PrintLine(file, PrintFormat(6154, {PrintYesNo(m_bProzessalarmBeiZyklusEnde)}));
    PrintLine(file, fourValues(6155, m_bSammeldiagnose, PrintYesNo));
    PrintLine(file, fourValues(6156, m_bDrahtbruchPrf, PrintYesNo));
    PrintLine(file, fourValues(6157, m_iMessart, number));
}

void CEinstUniversalEingaenge::Print2File(PrintFile& file) const
{
    PrintLine(file, PrintText(6159));
    PrintLine(file, fourValues(6161, m_iFlanke, number));
    PrintLine(file, fourValues(6162, m_cstrMesszeit, [](const std::string& s) { return s; }));
    PrintLine(file, fourValues(6160, m_bProzessalarm, PrintYesNo));
    PrintLine(file, fourValues(6163, m_iRichtung, number));
    PrintLine(file, fourValues(6164, m_iVerwendung, number));
}

// The channel lines cover the record's 32 entries: the printout needs no
// open page to know how many rows its grid would show.
void CEinstAIEingaenge1::Print2File(PrintFile& file) const
{
    PrintLine(file, PrintText(6071));
    interruptLines(file, m_bDiagnoseAlarm, m_bProzessAlarm, m_cstrZielCPU);
    // Underflow under the overflow label and the other way round, as the
    // page's print has always had them.
    channelLines(file, {{6012, &m_bDrahtbruch}, {6016, &m_bReferenzKanalFehler}, {6018, &m_bUnterlauf},
                           {6017, &m_bUeberlauf}, {6019, &m_bKurzschlussNachM}});
}

void CEinstAIEingaenge2::Print2File(PrintFile& file) const
{
    PrintLine(file, PrintText(6071));
}

void CEinstDIEingaenge::Print2File(PrintFile& file) const
{
    PrintLine(file, PrintText(6071));
    interruptLines(file, m_bDiagnoseAlarm, m_bProzessAlarm, m_cstrZielCPU);
    for (size_t i = 0; i < m_bDrahtbruch.size(); ++i) {
        PrintLabelled(file, 6012, 1, PrintYesNo(m_bDrahtbruch[i]));
        PrintLabelled(file, 6013, 1, PrintYesNo(m_bSteigendeFlanke[i]));
        PrintLabelled(file, 6014, 1, PrintYesNo(m_bFallendeFlanke[i]));
        PrintLabelled(file, 6015, 1, m_cstreingangsVerzoegerung[i]);
    }
}

void CEinstAOAusgaenge::Print2File(PrintFile& file) const
{
    PrintLine(file, PrintText(6065));
}

void CEinstDOAusgaenge::Print2File(PrintFile& file) const
{
    PrintLine(file, PrintText(6066));
    PrintLabelled(file, 6067, 1, m_cstrCPUStop);
    interruptLines(file, m_bDiagnoseAlarm, m_bProzessAlarm, m_cstrZielCPU);
    channelLines(file, {{6012, &m_bDrahtbruch}, {6032, &m_bFehlendeLastsp}, {6019, &m_bKurzschlussNachM},
                           {6031, &m_bKurzschlussNachL}, {6033, &m_bEinsAufschalten}});
}

} // namespace tarlon::tessik
