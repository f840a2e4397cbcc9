#pragma once

// A module as the hardware configuration holds it: its master data, the
// parameter records of its pages and the item of its catalogue node. The
// same class serves for the catalogue's templates and for the modules in
// the slots of a station; a module is always a deep copy of its template.

#include "tessik/model/Records.h"
#include "tessik/model/SignalRecords.h"

#include <cstdint>
#include <memory>
#include <string>

namespace tarlon::tessik {

constexpr uint16_t NotSet16 = 0xFFFF;

// Module type numbers (m_usBGTyp) below the CPU type numbers.
enum : uint16_t {
    BgRack = 1,
    BgC7Unit = 2,
    BgPowerSupply = 3,
    BgFixedAddresses = 4, // a C7's communication processor
    BgDigitalInput = 5,
    BgDigitalOutput = 6,
    BgDigitalInOut = 7,
    BgAnalogInput = 8,
    BgAnalogOutput = 9,
    BgAnalogInOut = 10,
    BgC7Interface = 11,
    BgC7Cpu = 6210,
};

enum : uint16_t { FamilyS7300 = 1, FamilyS7400 = 2 };

// Module master data.
struct CZQDB
{
    std::string m_cstrName;
    std::string m_cstrSerNum;
    std::string m_cstrBeschreibung;
    uint32_t m_ulHardwareCode = 0;
    uint16_t m_usAnzE = 0;
    uint16_t m_usAnzA = 0;
    uint16_t m_usMaxE = 0;
    uint16_t m_usMaxA = 0;
    uint16_t m_usStartMPIAdr = 0;
    uint16_t m_usMaxMPIAdr = 0;
    std::string m_cstrMPIGeschw;
    int32_t m_bDisableAllControls = 0;
    uint32_t m_ulSteckplatzMaske = 0; // bit i: the module may stand in slot i + 1
    uint16_t m_usAnzVorhandeneSteckplaetze = 0;
    uint16_t m_usAnzBenutzteSteckplaetze = 0;
    uint16_t m_usSystemFamilie = NotSet16;
    uint16_t m_usBGTyp = NotSet16;

    void Copy(const CZQDB& source) { *this = source; }
    bool operator==(const CZQDB&) const = default;
};

// The parameter records of a module; a null pointer means no such page.
struct CHWObjectProperties
{
    std::unique_ptr<CEinstAdressen> m_peinstAdressen;
    std::unique_ptr<CEinstAlarme> m_peinstAlarme;
    std::unique_ptr<CEinstAlarmUhrzeit> m_peinstAlarmUhrzeit;
    std::unique_ptr<CEinstAlarmWeck> m_peinstAlarmWeck;
    std::unique_ptr<CEinstAllgemein> m_peinstAllgemein;
    std::unique_ptr<CEinstAllgemeinCPU> m_peinstAllgemeinCPU;
    std::unique_ptr<CEinstAnlauf> m_peinstAnlauf;
    std::unique_ptr<CEinstDiagnose> m_peinstDiagnose;
    std::unique_ptr<CEinstRemanenz> m_peinstRemanenz;
    std::unique_ptr<CEinstSchutz> m_peinstSchutz;
    std::unique_ptr<CEinstSpeicher> m_peinstSpeicher;
    std::unique_ptr<CEinstZyklus> m_peinstZyklus;
    std::unique_ptr<CEinstAIEingaenge> m_peinstAIEingaenge;
    std::unique_ptr<CEinstUniversalEingaenge> m_peinstUniversalEingaenge;
    std::unique_ptr<CEinstAIEingaenge1> m_peinstAIEingaenge1;
    std::unique_ptr<CEinstAIEingaenge2> m_peinstAIEingaenge2;
    std::unique_ptr<CEinstDIEingaenge> m_peinstDIEingaenge;
    std::unique_ptr<CEinstAOAusgaenge> m_peinstAOAusgaenge;
    std::unique_ptr<CEinstDOAusgaenge> m_peinstDOAusgaenge;
    std::unique_ptr<CEinstAllgemeinProjekt> m_peinstAllgemeinProjekt;
    std::unique_ptr<CEinstNetzParam> m_peinstNetzParam;
    std::unique_ptr<CEinstAllgemeinSubNetz> m_peinstAllgemeinSubnetz;
    std::unique_ptr<CEinstMPIParam> m_peinstMPIParam;
    std::unique_ptr<CEinstIFM> m_peinstIFM;

    // For each record of the source a fresh record filled by its Copy;
    // records the source lacks stay as they are. The variant-2 analog input
    // record is linked to this object's own analog input record.
    void Copy(const CHWObjectProperties& source);
};

struct CHWKatalogEntry
{
    CHWObjectProperties m_Properties;
    CZQDB m_zqdbEntry;
    uintptr_t m_ptreeitemAct = 0; // the catalogue tree's item; 0 for none
    // A module a project holds that the catalogue does not know or does not
    // support: shown and kept as the project holds it.
    bool m_bAsRead = false;

    // A deep copy: fresh records, the master data, the tree item.
    void Copy(const CHWKatalogEntry& source);
    std::unique_ptr<CHWKatalogEntry> Clone() const;

    // Assigns the address ranges of the module shown in grid row `row`,
    // the first row its mask allows being `firstRow`; 0 does nothing.
    void SetAdresses(int row, int firstRow);
};

} // namespace tarlon::tessik
