#pragma once

// The parameter records of the signal modules' pages (analog and digital
// inputs and outputs) with their print lines. Every member has a defined
// start value: codes and flags 0, texts empty, list positions 0 or -1 where
// -1 means none chosen. Their pages belong to the windows; here they are the
// data that the templates fill, the entries copy and the printout writes.

#include <array>
#include <cstdint>
#include <string>

namespace tarlon::tessik {

class PrintFile;

using ChannelFlags = std::array<int, 32>;

// Analog inputs of S7-300 modules (up to four channel groups).
struct CEinstAIEingaenge
{
    uint32_t m_ulHWCode = 0;
    int m_iDisplayEingaenge = 0;
    int m_bDiagnoseAlarm = 0;
    std::array<int, 4> m_bDrahtbruchPrf{};
    int m_iZykluszeit = 0;
    std::array<int, 4> m_iMessart{};
    std::array<int, 4> m_iMessbereich{};
    int m_iIntegStoerArt = 0;
    std::array<int, 4> m_iIntegStoerWert{};
    int m_bProzessalarmBeiZyklusEnde = 0;
    std::array<int, 4> m_bSammeldiagnose{};
    int m_bProzessalarmbeiGrenzwert = 0;
    std::array<int, 4> m_iThermo{};
    std::array<int, 4> m_iTempkoeff{};
    int m_bProzessalarmBeiZeitZyklus = 0; // not taken over by Copy
    // The limits of groups 1 (Null) and 2 (One) as typed; kept with the
    // module, neither printed nor part of the system data.
    std::string m_cstrGWNullUpper;
    std::string m_cstrGWNullLower;
    std::string m_cstrGWOneUpper;
    std::string m_cstrGWOneLower;

    void Copy(const CEinstAIEingaenge* source);
    void Print2File(PrintFile& file) const;
    bool operator==(const CEinstAIEingaenge&) const = default;
};

// Universal inputs (four inputs).
struct CEinstUniversalEingaenge
{
    std::array<int, 4> m_iFlanke{-1, -1, -1, -1};
    std::array<std::string, 4> m_cstrMesszeit;
    std::array<int, 4> m_bProzessalarm{};
    std::array<int, 4> m_iRichtung{-1, -1, -1, -1};
    std::array<int, 4> m_iVerwendung{-1, -1, -1, -1};

    void Copy(const CEinstUniversalEingaenge* source) { *this = *source; }
    void Print2File(PrintFile& file) const;
    bool operator==(const CEinstUniversalEingaenge&) const = default;
};

// Analog inputs, channel diagnostics (8 or 16 channels).
struct CEinstAIEingaenge1
{
    uint32_t m_ulHWCode = 0;
    int m_iDisplayEingaenge = 0;
    ChannelFlags m_bDrahtbruch{};
    ChannelFlags m_bReferenzKanalFehler{};
    ChannelFlags m_bUnterlauf{};
    ChannelFlags m_bUeberlauf{};
    ChannelFlags m_bKurzschlussNachM{};
    int m_bDiagnoseAlarm = 0;
    int m_bProzessAlarm = 0;
    std::string m_cstrZielCPU; // not taken over by Copy
    int m_iIntegStoerArt = -1;
    int m_iIntegStoerWert = -1;
    int m_iTempeinheit = -1;
    std::string m_cstrTempunit; // not taken over by Copy
    std::string m_cstrReferenztemp; // the reference temperature as typed

    void Copy(const CEinstAIEingaenge1* source);
    void Print2File(PrintFile& file) const;
    bool operator==(const CEinstAIEingaenge1&) const = default;
};

// Analog inputs, channel grid (8 or 16 channels). The link to the module's
// analog input record is not owned and never copied: whoever holds both
// records sets it.
struct CEinstAIEingaenge2
{
    uint32_t m_ulHWCode = 0;
    int m_iDisplayEingaenge = 0;
    const CEinstAIEingaenge* m_ptrAIEingaenge = nullptr;
    std::array<std::string, 32> m_cstrObergrenze;
    std::array<std::string, 32> m_cstrUntergrenze;
    ChannelFlags m_bZyklusEnde{};
    ChannelFlags m_bDrahtbruchprf{};
    std::array<int, 32> m_iMessart;
    std::array<int, 32> m_iMessbereich;
    std::array<int, 32> m_iIntegrationszeit;
    std::array<int, 32> m_iStoerfrequenz{};
    std::array<int, 32> m_iGlaettung{};
    std::array<int, 32> m_iVergleich{};
    std::array<int, 32> m_iTempkoeff{};
    int m_iTempeinheit = -1;
    int m_iBetriebsart = -1;
    std::string m_cstrRefTemp; // not taken over by Copy

    CEinstAIEingaenge2();
    void Copy(const CEinstAIEingaenge2* source);
    void Print2File(PrintFile& file) const;
    // The settings alike; the link to the analog input record does not count.
    bool operator==(const CEinstAIEingaenge2& other) const;
};

// Digital inputs (32 channels).
struct CEinstDIEingaenge
{
    ChannelFlags m_bDrahtbruch{};
    ChannelFlags m_bSteigendeFlanke{};
    ChannelFlags m_bFallendeFlanke{};
    std::array<std::string, 32> m_cstreingangsVerzoegerung;
    int m_bDiagnoseAlarm = 0;
    int m_bProzessAlarm = 0;
    std::string m_cstrZielCPU;

    void Copy(const CEinstDIEingaenge* source) { *this = *source; }
    void Print2File(PrintFile& file) const;
    bool operator==(const CEinstDIEingaenge&) const = default;
};

// Analog outputs (up to 8 channels).
struct CEinstAOAusgaenge
{
    int m_iDisplayAusgaenge = 0;
    uint32_t m_ulHWCode = 0;
    std::array<std::string, 4> m_cstrErsatzwert;
    int m_bDiagnoseAlarm = 0;
    std::array<int, 4> m_bSammelDiagnose{};
    std::array<int, 8> m_iAusgabeart{};
    std::array<int, 8> m_iAusgabeBereich{};
    std::array<int, 4> m_iReaktionCPU{};

    void Copy(const CEinstAOAusgaenge* source) { *this = *source; }
    void Print2File(PrintFile& file) const;
    bool operator==(const CEinstAOAusgaenge&) const = default;
};

// Digital outputs (32 channels).
struct CEinstDOAusgaenge
{
    ChannelFlags m_bDrahtbruch{};
    ChannelFlags m_bFehlendeLastsp{};
    ChannelFlags m_bKurzschlussNachM{};
    ChannelFlags m_bKurzschlussNachL{};
    ChannelFlags m_bEinsAufschalten{};
    std::string m_cstrCPUStop;
    int m_bDiagnoseAlarm = 0;
    int m_bProzessAlarm = 0;
    std::string m_cstrZielCPU;

    void Copy(const CEinstDOAusgaenge* source) { *this = *source; }
    void Print2File(PrintFile& file) const;
    bool operator==(const CEinstDOAusgaenge&) const = default;
};

} // namespace tarlon::tessik
