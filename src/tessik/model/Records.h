#pragma once

// The parameter records of station objects, one class per page kind: plain
// data with the defaults of a fresh record, Copy (the members a page takes
// over from another record of its class) and Print2File (the record's lines
// of the station print file). The pages that show them live with the
// windows.

#include "tessik/model/PrintFile.h"

#include <array>
#include <cstdint>
#include <string>

namespace tarlon::tessik {

// General page of a module that is not a CPU.
struct CEinstAllgemein
{
    std::string m_cstrBestNr;
    std::string m_cstrKommentar;
    std::string m_cstrKurzBez1;
    std::string m_cstrKurzBez2;
    std::string m_cstrName;

    void Copy(const CEinstAllgemein* source) { *this = *source; }
    void Print2File(PrintFile& file) const;
};

// General page of a CPU with its interface.
struct CEinstAllgemeinCPU
{
    std::string m_cstrBestNr;
    std::string m_cstrKommentar;
    std::string m_cstrKurzBez1;
    std::string m_cstrKurzBez2;
    std::string m_cstrName;
    std::string m_cstrSchnittstellenNetz;
    std::string m_cstrSchnittstellenTyp;
    int m_iSchnittstellenAdresse = 0;

    void Copy(const CEinstAllgemeinCPU* source) { *this = *source; }
    void Print2File(PrintFile& file) const;
};

// Start-up.
struct CEinstAnlauf
{
    int m_iAnlaufNachNetzEin = 0; // 0 warm restart, 1 cold restart, 2 hot restart
    int m_bPAALoeschen = 0;
    int m_bSollUngleichIst = 0;
    int m_bWiederanlaufSperren = 0;
    int m_iFertigMeldung = 0; // in 100 ms
    int m_iUebertragungParameter = 0;
    int m_iWiederanlauf = 0; // in 100 ms

    void Copy(const CEinstAnlauf* source) { *this = *source; }
    void Print2File(PrintFile& file) const;
};

// Cycle and clock memory.
struct CEinstZyklus
{
    int m_bTaktmerker = 0;
    int m_bZyklischAktualisieren = 0;
    int m_iProzessabbild = 0;
    int m_iUeberwachungszeit = 0;
    int m_iZyklusBelastung = 0;
    int m_iMerkerByte = 0;
    int m_iMindestZyklusZeit = 0;

    void Copy(const CEinstZyklus* source) { *this = *source; }
    void Print2File(PrintFile& file) const;
};

// Protection. The password is plain text only here; it is never printed,
// and the records and images hold it coded. Clear() wipes the texts.
struct CEinstSchutz
{
    std::string m_cstrKennwort;
    int m_bKennwortAufhebbar = 0;
    std::string m_cstrKennwortBestaetigung;
    long m_lZykluszeitErhoehung = 0;
    int m_iSchluesselschalterstellung = -1; // 0, 1, 2: level 1, 2, 3; -1 none chosen
    int m_iProzessbetrieb = -1;             // -1 none chosen

    CEinstSchutz() = default;
    CEinstSchutz(const CEinstSchutz&) = default;
    CEinstSchutz& operator=(const CEinstSchutz&) = default;
    ~CEinstSchutz();
    void Copy(const CEinstSchutz* source) { *this = *source; }
    void ClearPasswords();
};

// Memory: local data per priority class 1 to 29.
struct CEinstSpeicher
{
    std::array<unsigned, 29> m_uiLokaldaten{}; // m_uiLokaldaten01 to m_uiLokaldaten29
    unsigned m_uiMaxBytes = 0;
    unsigned m_uiMaxKommAuftraege = 0;
    unsigned m_uiUsedBytes = 0;

    void Copy(const CEinstSpeicher* source) { *this = *source; }
    void Print2File(PrintFile& file) const;
};

// Retentivity.
struct CEinstRemanenz
{
    std::array<int, 8> m_iAnzBytes{}; // m_iAnzBytes1 to 8
    std::array<int, 8> m_iByteAdr{};  // m_iByteAdr1 to 8
    std::array<int, 8> m_iDBNr{};     // m_iDBNr1 to 8
    int m_iMerkerBytes = 0;
    int m_iS7Timer = 0;
    int m_iS7Zaehler = 0;

    void Copy(const CEinstRemanenz* source) { *this = *source; }
    void Print2File(PrintFile& file) const;
};

// Diagnostics and clock.
struct CEinstDiagnose
{
    std::string m_iAnzahlMeldungenImPuffer; // the text as typed
    int m_bErweiterterUmfang = 0;
    std::array<int, 3> m_iIntervall{}; // m_iIntervall1 to 3
    int m_iKorrekturFaktor = 0;
    int m_bStopursacheMelden = 0;
    std::array<int, 3> m_iSyncArt{}; // m_iSyncArt1 to 3

    static std::string GetSyncArtText(int index);
    static std::string GetIntervallText(int index);
    void Copy(const CEinstDiagnose* source) { *this = *source; }
    void Print2File(PrintFile& file) const;
};

// Interrupt priorities.
struct CEinstAlarme
{
    std::array<int, 9> m_iAsyncFehlerAlarm{};
    std::array<int, 2> m_iKommunikationsAlarm{};
    std::array<int, 8> m_iProzessAlarm{};
    std::array<int, 4> m_iVerzoegerungsAlarm{};

    void Copy(const CEinstAlarme* source) { *this = *source; }
    void Print2File(PrintFile& file) const;
};

// Time-of-day interrupts 1 to 8; dates and times are seconds since 1970
// UTC, of which only the local date or the local time of day counts.
struct CEinstAlarmUhrzeit
{
    static constexpr int64_t NotSet = -1; // a start date that is not written
    std::array<int, 8> m_bAktiv{};
    std::array<int, 8> m_iAusfuehrung{};
    std::array<int, 8> m_iPrioritaet{};
    std::array<int64_t, 8> m_dateStartdatum{};
    std::array<int64_t, 8> m_timeStartUhrzeit{};

    void Copy(const CEinstAlarmUhrzeit* source) { *this = *source; }
    void Print2File(PrintFile& file) const;
};

// Cyclic interrupts OB 30 to OB 38.
struct CEinstAlarmWeck
{
    std::array<int, 9> m_iAusfuehrung{};
    std::array<int, 9> m_iPhasenVerschiebung{};
    std::array<int, 9> m_iPrioritaet{};

    void Copy(const CEinstAlarmWeck* source) { *this = *source; }
    void Print2File(PrintFile& file) const;
};

// Addresses of a module.
struct CEinstAdressen
{
    uint32_t m_ulHWCode = 0; // no module
    std::string m_cstrEingAlarmOB;
    int m_bEingTeilProzessAbbild = 0;
    int m_iEingAnfang = 0;
    int m_iEingEnde = 0;
    int m_iEingTeilProzessNummer = 0;
    std::string m_cstrAusgAlarmOB;
    int m_bAusgTeilProzessAbbild = 0;
    int m_iAusgAnfang = 0;
    int m_iAusgEnde = 0;
    int m_iAusgTeilProzessNummer = 0;

    // The analog modules whose interrupt OB fields are editable.
    static bool HasInterruptObFields(uint32_t code);
    void Copy(const CEinstAdressen* source) { *this = *source; }
    void Print2File(PrintFile& file) const;
};

// Integrated functions.
struct CEinstIFM
{
    int m_iFunktion = -1; // 0 to 5; -1 none chosen
    int m_bParallelZaehlerA = 0;
    int m_bParallelZaehlerB = 0;

    static std::string GetFunktionsText(int function);
    void Copy(const CEinstIFM* source) { *this = *source; }
    void Print2File(PrintFile& file) const;
};

// Project data.
struct CEinstAllgemeinProjekt
{
    std::string m_cstrKommentar;
    std::string m_cstrAutor;
    std::string m_cstrName;
    std::string m_cstrPfad;
    std::string m_cstrSpeicherort;
    std::string m_cstrErstelltDatum;
    std::string m_cstrErstelltUhrzeit;
    std::string m_cstrGeaendertDatum;
    std::string m_cstrGeaendertUhrzeit;

    void Copy(const CEinstAllgemeinProjekt* source) { *this = *source; }
    void Print2File(PrintFile& file) const;
};

// Subnet.
struct CEinstAllgemeinSubNetz
{
    std::string m_cstrAutor;
    std::string m_cstrErstelltDatum;
    std::string m_cstrErstelltUhrzeit;
    std::string m_cstrGeaendertDatum;
    std::string m_cstrGeaendertUhrzeit;
    std::string m_cstrKommentar;
    std::string m_cstrName;
    int m_iNetzId1 = 0;
    int m_iNetzId2 = 0;
    std::string m_cstrPfad;
    std::string m_cstrSpeicherOrt;

    void Copy(const CEinstAllgemeinSubNetz* source) { *this = *source; }
    void Print2File(PrintFile& file) const;
};

// Network parameters of the CPU's interface.
struct CEinstNetzParam
{
    int m_iSubNetz = 0; // 0 text 6078, 1 text 6035
    int m_iAdresse = 2;
    int m_iHoechsteAdresse = 1;
    std::string m_cstrUebertragungsgeschw;

    static std::string GetSubnetzText(int index);
    void Copy(const CEinstNetzParam* source) { *this = *source; }
    void Print2File(PrintFile& file) const;
};

// MPI parameters of the subnet.
struct CEinstMPIParam
{
    uint16_t m_usMaxMPIAdr = 31;
    std::string m_cstrGeschwindigkeit;
    std::string m_cstrHoechsteAdresse;

    void Copy(const CEinstMPIParam* source)
    {
        if (source)
            *this = *source;
    }
    void Print2File(PrintFile& file) const;
};

} // namespace tarlon::tessik
