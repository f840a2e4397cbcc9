/*
 * Translates between a station's module entries, with their property pages, and the byte records
 * of its configuration. CopyData walks the slots, stores code, designation, comment and address
 * definitions, and hands a CPU to copyCpu, which packs its pages into the CPU block. InitEntry
 * goes the other way: it clones a template and fills the clone through initCpu or readDefinition.
 * EntryAsRead builds a bare entry from the records alone. Writing and reading share byte positions
 * and byte orders, so a change on one side needs its counterpart on the other.
 */
#include "tessik/model/RecordMapping.h"

#include "tessik/model/CpuPages.h"

#include "platform/ByteOrder.h"
#include "tessik/model/Password.h"
#include "tessik/model/SdbImage.h"
#include "tessik/model/StationProject.h"

#include <ctime>

namespace tarlon::tessik {

namespace {

constexpr uint32_t TextInterfaceType = 6035;
constexpr uint32_t TextSubnet = 6078;
// Shown for the stored rate codes 1 to 4; copyCpu turns this text back into code 4.
constexpr uint32_t TextMpiRate = 6086;
constexpr uint8_t RateCodeDefault = 4;
constexpr uint16_t CpuKennung400 = 0x0082;
constexpr uint16_t CpuKennung300 = 0x00C0;

// Packs one address range into a definition. Start and length are stored big-endian, the marker
// and the kind code little-endian, so the two store functions must not be swapped. Start and
// length are cut to 16 bits.
void writeDefinition(HWEADef& d, int index, int start, int length, int partition, const CZQDB& z)
{
    storeBe16(&d.bytes[0], uint16_t(start));
    storeLe16(&d.bytes[2], HWEADef::SetMarker);
    // The slot number counts from 1 and shares the byte with the fixed bit 0x20: index 3 gives
    // 0x24.
    d.bytes[4] = uint8_t((index + 1) | 0x20);
    storeBe16(&d.bytes[5], uint16_t(length));
    // The partition number takes bits 3 to 6, so numbers above 15 lose their upper bits. Number 2
    // gives 0x10, or 0x11 when the type is not one of the CPU 400 types. Bit 7 stays free for the
    // output mark that CopyData adds.
    d.bytes[7] = uint8_t(((partition & 0x0F) << 3) | (CToolBoxCPU400::IsCPUType(z.m_usBGTyp) ? 0 : 1));
    // A kind code of 0 leaves bytes 8 and 9 as they were.
    if (const uint16_t kind = IoKindCode(z.m_ulHardwareCode))
        storeLe16(&d.bytes[8], kind);
}

// Reverses writeDefinition for one side of a module. A definition that is not set leaves the
// caller's values alone, so the addresses of the template stay in place.
void readDefinition(const HWEADef& d, int& first, int& last, int& partition, int& number, std::string& ob)
{
    if (!d.isSet())
        return;
    first = d.wAnfAdr();
    // Start 4 and length 4 give the last address 7. A length of 0 gives the start itself and not
    // the address before it.
    last = d.wAnfAdr() + (d.wAnzEA() ? d.wAnzEA() - 1 : 0);
    // The mask drops the output mark of bit 7. Only the number is stored, so the partition flag is
    // derived from it: 0 means no partition.
    number = (d.ucFlags() >> 3) & 0x0F;
    partition = number != 0 ? 1 : 0;
    ob.clear();
}

// The integrated function chosen, as the activation flags (bit 0) of the
// CPU's integrated-function block; the other bits stay as they were.
void copyIfm(TessikCPU& c, const CEinstIFM& f)
{
    // All six flags are cleared first, so that a function chosen earlier does not stay active
    // beside the new one. Function 0 or an unknown number leaves them all off.
    const size_t flags[] = { cpu::IfmAlarmAktiv, cpu::IfmZaehlerAktiv, cpu::IfmFreqAktiv, cpu::IfmZaehlerAAktiv,
        cpu::IfmZaehlerBAktiv, cpu::IfmPositionAktiv };
    for (size_t at : flags)
        c.bytes[at] &= uint8_t(~1u);
    switch (f.m_iFunktion) {
    case 1: c.bytes[cpu::IfmAlarmAktiv] |= 1; break;
    case 2: c.bytes[cpu::IfmZaehlerAktiv] |= 1; break;
    // Function 3 has two counters with a page flag each, so it can set both bits, one or none.
    case 3:
        if (f.m_bParallelZaehlerA == 1)
            c.bytes[cpu::IfmZaehlerAAktiv] |= 1;
        if (f.m_bParallelZaehlerB == 1)
            c.bytes[cpu::IfmZaehlerBAktiv] |= 1;
        break;
    case 4: c.bytes[cpu::IfmFreqAktiv] |= 1; break;
    case 5: c.bytes[cpu::IfmPositionAktiv] |= 1; break;
    default: break;
    }
}

// Packs the CPU's pages into its block. Each page is optional, and the bytes of an absent page
// keep their values, so settings without a page survive a save. Numbers are cut to the width of
// their field without a range check.
void copyCpu(TessikCPU& c, const CHWKatalogEntry& e)
{
    const CHWObjectProperties& p = e.m_Properties;
    if (const CEinstIFM* f = p.m_peinstIFM.get())
        copyIfm(c, *f);
    if (const CEinstNetzParam* n = p.m_peinstNetzParam.get()) {
        c.bytes[cpu::MpiStationsnummer] = uint8_t(n->m_iAdresse);
        c.bytes[cpu::MpiHSA] = uint8_t(n->m_iHoechsteAdresse);
        // Derived from the highest address, so it has to be written together with it: 31 is stored
        // here as 39.
        c.bytes[cpu::MpiBaudrate + 16] = uint8_t(n->m_iHoechsteAdresse + 8); // ucRes2[15]
        // The page holds the rate as a text, which is compared with texts of the current language
        // pack. A rate text from another language may therefore match nothing and falls back to
        // the default code.
        uint8_t rate = RateCodeDefault;
        const struct { uint32_t text; uint8_t code; } rates[] = {{6123, 2}, {TextMpiRate, 4}, {6124, 6}, {6125, 7}, {6126, 8}, {6127, 9}};
        for (const auto& r : rates) {
            const std::string text = PrintText(r.text);
            // The check for an empty text keeps a number without a text in the pack from matching
            // a page without a rate.
            if (!text.empty() && n->m_cstrUebertragungsgeschw == text)
                rate = r.code;
        }
        c.bytes[cpu::MpiBaudrate] = rate;
    }
    if (const CEinstAnlauf* a = p.m_peinstAnlauf.get()) {
        uint8_t flags = uint8_t((a->m_iAnlaufNachNetzEin & 0x03) << cpu::AnlaufTypShift);
        if (a->m_bPAALoeschen == 1)
            flags |= 0x10;
        if (a->m_bSollUngleichIst == 1)
            flags |= 0x02;
        // The sense is reversed: the page says that the restart is blocked, while the bit is set
        // when it is not.
        if (a->m_bWiederanlaufSperren == 0)
            flags |= 0x04;
        c.setBe16(cpu::AnlaufFlags, flags);
        // The record counts in steps a hundred times finer than the page: 65 is stored as 6500.
        // The largest page value that still fits into 16 bits is 655.
        c.setBe16(cpu::AnlaufBASP, uint16_t(a->m_iFertigMeldung * 100));
        c.setBe16(cpu::AnlaufTransferParam, uint16_t(a->m_iUebertragungParameter));
        c.setBe16(cpu::AnlaufWiederanlauf, uint16_t(a->m_iWiederanlauf * 100));
    }
    if (const CEinstZyklus* z = p.m_peinstZyklus.get()) {
        c.bytes[cpu::ZyklusFlags] = z->m_bZyklischAktualisieren == 1 ? 1 : 0;
        c.setBe16(cpu::ZyklusMax, uint16_t(z->m_iUeberwachungszeit));
        c.bytes[cpu::ZyklusKom] = uint8_t(z->m_iZyklusBelastung);
        c.setBe16(cpu::ZyklusMin, uint16_t(z->m_iMindestZyklusZeit));
        c.setBe16(cpu::TaktmerkerFlags, z->m_bTaktmerker == 1 ? 1 : 0);
        c.setBe16(cpu::TaktmerkerByte, uint16_t(z->m_iMerkerByte));
    }
    if (const CEinstRemanenz* r = p.m_peinstRemanenz.get()) {
        c.setBe16(cpu::RemanenzMB, uint16_t(r->m_iMerkerBytes));
        c.setBe16(cpu::RemanenzT, uint16_t(r->m_iS7Timer));
        c.setBe16(cpu::RemanenzZ, uint16_t(r->m_iS7Zaehler));
        // Eight entries of three 16-bit values, 6 bytes apart: entry k = 2 starts 12 bytes into
        // the table.
        for (size_t k = 0; k < 8; ++k) {
            c.setBe16(cpu::RemanenzElem + 6 * k, uint16_t(r->m_iDBNr[k]));
            c.setBe16(cpu::RemanenzElem + 6 * k + 2, uint16_t(r->m_iByteAdr[k]));
            c.setBe16(cpu::RemanenzElem + 6 * k + 4, uint16_t(r->m_iAnzBytes[k]));
        }
    }
    if (const CEinstAlarme* a = p.m_peinstAlarme.get()) {
        for (size_t k = 0; k < 7; ++k)
            c.setBe16(cpu::AlarmOB80 + 2 * k, uint16_t(a->m_iAsyncFehlerAlarm[k]));
        // These two tables are little-endian, while the one above is big-endian. The block mixes
        // both orders, so the calls cannot be unified.
        for (size_t k = 0; k < 8; ++k)
            c.setLe16(cpu::AlarmOB40 + 2 * k, uint16_t(a->m_iProzessAlarm[k]));
        for (size_t k = 0; k < 4; ++k)
            c.setLe16(cpu::AlarmOB20 + 2 * k, uint16_t(a->m_iVerzoegerungsAlarm[k]));
    }
    if (const CEinstAlarmUhrzeit* u = p.m_peinstAlarmUhrzeit.get()) {
        for (size_t k = 0; k < 8; ++k) {
            uint8_t* at = &c.bytes[cpu::UhrAlarm + 10 * k];
            // Bit 0 is the active flag and the execution choice sits above it: an active alarm
            // with choice 3 gives 7.
            at[1] = uint8_t((u->m_bAktiv[k] == 1 ? 1 : 0) + 2 * u->m_iAusfuehrung[k]);
            at[0] = uint8_t(u->m_iPrioritaet[k]);
            // Without a start date only the first two bytes of the ten-byte entry are written; the
            // date and time bytes keep their values.
            if (u->m_dateStartdatum[k] == CEinstAlarmUhrzeit::NotSet)
                continue;
            std::tm date {};
            std::tm time {};
            // Date and time of day are two separate points in time. Each is converted to local
            // time, and only the date part of the first and the clock part of the second are used.
            const std::time_t d = std::time_t(u->m_dateStartdatum[k]);
            const std::time_t t = std::time_t(u->m_timeStartUhrzeit[k]);
            if (!localtime_r(&d, &date) || !localtime_r(&t, &time))
                continue;
            // tm_year counts from 1900 and tm_mon from 0, so 124 and 11 are passed on as 2024 and
            // 12.
            at[2] = YearToBcd(date.tm_year + 1900);
            at[3] = DeztoBCD(uint8_t(date.tm_mon + 1));
            at[4] = DeztoBCD(uint8_t(date.tm_mday));
            at[5] = DeztoBCD(uint8_t(time.tm_hour));
            at[6] = DeztoBCD(uint8_t(time.tm_min));
            at[7] = DeztoBCD(uint8_t(time.tm_sec));
        }
    }
    if (const CEinstAlarmWeck* w = p.m_peinstAlarmWeck.get()) {
        for (size_t k = 0; k < 9; ++k) {
            const size_t at = cpu::WeckAlarm + 6 * k;
            // Within one six-byte entry the priority is little-endian and the two values after it
            // are big-endian.
            c.setLe16(at, uint16_t(w->m_iPrioritaet[k]));
            c.setBe16(at + 2, uint16_t(w->m_iAusfuehrung[k]));
            c.setBe16(at + 4, uint16_t(w->m_iPhasenVerschiebung[k]));
        }
    }
    if (const CEinstDiagnose* d = p.m_peinstDiagnose.get()) {
        // Bit 0 and bit 1 of one word; both options together give 3.
        c.setBe16(cpu::SysDiagnoseFlags, uint16_t((d->m_bStopursacheMelden == 1 ? 1 : 0) | (d->m_bErweiterterUmfang == 1 ? 2 : 0)));
        c.setBe16(cpu::UhrFlags, EncodeClockSync({d->m_iSyncArt, d->m_iIntervall}));
        c.setBe16(cpu::UhrKorrektur, uint16_t(d->m_iKorrekturFaktor));
    }
    if (const CEinstSpeicher* s = p.m_peinstSpeicher.get()) {
        for (size_t k = 0; k < 29; ++k)
            c.setBe16(cpu::Speicher + 2 * k, uint16_t(s->m_uiLokaldaten[k]));
    }
    if (const CEinstSchutz* s = p.m_peinstSchutz.get()) {
        // There are three outcomes: without a removable password an empty text is coded, two equal
        // entries code the new password, and entries that differ leave the coded bytes of the
        // block unchanged.
        if (s->m_bKennwortAufhebbar != 1)
            CodePW(&c.bytes[cpu::PwCoded], "");
        else if (s->m_cstrKennwort == s->m_cstrKennwortBestaetigung)
            CodePW(&c.bytes[cpu::PwCoded], s->m_cstrKennwort);
        const int level = s->m_iSchluesselschalterstellung;
        // The page counts the levels from 0 and the record from 1. Any value other than 1 or 2 is
        // stored as 1.
        c.setBe16(cpu::PwFlags, level == 1 ? 2 : level == 2 ? 3 : 1);
        c.setBe16(cpu::ZykluszeitErhoehung, uint16_t(s->m_lZykluszeitErhoehung));
        c.setBe16(cpu::Betrieb, s->m_iProzessbetrieb == 0 ? 1 : 0);
    }
}

// Fills a cloned CPU entry from the CPU block and the slot's texts. Pages the entry does not have
// are skipped, not created.
void initCpu(CHWKatalogEntry& e, const CToolBoxReadAndSave& r, int index)
{
    const TessikCPU& c = r.m_sTessikCPU;
    CZQDB& z = e.m_zqdbEntry;
    CHWObjectProperties& p = e.m_Properties;
    // The entry's own fields come first, because the pages below copy the address and the rate
    // from them.
    z.m_usStartMPIAdr = c.bytes[cpu::MpiStationsnummer];
    z.m_usMaxMPIAdr = c.bytes[cpu::MpiHSA];
    const uint8_t rate = c.bytes[cpu::MpiBaudrate];
    // For any other code the rate text that came with the template stays.
    if (rate >= 1 && rate <= 4)
        z.m_cstrMPIGeschw = PrintText(TextMpiRate);

    if (CEinstAllgemeinCPU* g = p.m_peinstAllgemeinCPU.get()) {
        g->m_cstrName = r.m_sTessikBez[size_t(index)];
        g->m_cstrKurzBez1 = z.m_cstrName;
        g->m_cstrKurzBez2 = z.m_cstrBeschreibung;
        g->m_cstrKommentar = r.m_sTessikKom[size_t(index)];
        g->m_cstrBestNr = z.m_cstrSerNum;
        g->m_cstrSchnittstellenTyp = PrintText(TextInterfaceType);
        g->m_cstrSchnittstellenNetz = PrintText(TextSubnet);
        g->m_iSchnittstellenAdresse = z.m_usStartMPIAdr;
    }
    if (p.m_peinstAllgemeinProjekt)
        p.m_peinstAllgemeinProjekt->m_cstrName = z.m_cstrName;
    if (CEinstNetzParam* n = p.m_peinstNetzParam.get()) {
        n->m_iSubNetz = 0;
        n->m_iAdresse = c.bytes[cpu::MpiStationsnummer];
        n->m_iHoechsteAdresse = z.m_usMaxMPIAdr;
        n->m_cstrUebertragungsgeschw = z.m_cstrMPIGeschw;
    }
    if (p.m_peinstMPIParam)
        p.m_peinstMPIParam->m_cstrGeschwindigkeit = z.m_cstrMPIGeschw;

    // This call gets the same pages last, so whatever it sets replaces the values filled in above.
    DecodeCpuPages(c, p);
}

// The range of a module's address record (first and last byte address)
// on the side of its kind: inputs, outputs or both.
void readAddressRecord(const TessikEA& ea, uint16_t type, CEinstAdressen& a)
{
    // This record holds the last address itself, not a length as a definition does, so nothing has
    // to be calculated.
    const int first = int(ea.word(TessikEA::AnfAdr));
    const int last = int(ea.word(TessikEA::EndAdr));
    if (type == BgDigitalInput || type == BgDigitalInOut || type == BgAnalogInput || type == BgAnalogInOut) {
        a.m_iEingAnfang = first;
        a.m_iEingEnde = last;
    }
    if (type == BgDigitalOutput || type == BgDigitalInOut || type == BgAnalogOutput || type == BgAnalogInOut) {
        a.m_iAusgAnfang = first;
        a.m_iAusgEnde = last;
    }
}

// A text of nothing but blanks and NULs becomes empty, which is how EntryAsRead notices that a
// slot has no designation.
std::string withoutTrailingBlanks(const std::string& text)
{
    // The length 2 is given because the literal would otherwise end at its NUL, and only blanks
    // would be cut.
    const size_t end = text.find_last_not_of(std::string(" \0", 2));
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

} // namespace

// Both ends of a range belong to it, and the first match decides. 0x141010 lies between 0x14100F
// and 0x141019 and gives 0xAFD0, which writeDefinition stores as the bytes D0 AF.
uint16_t IoKindCode(uint32_t code)
{
    const auto in = [code](uint32_t first, uint32_t last) { return code >= first && code <= last; };
    const auto any = [code](std::initializer_list<uint32_t> codes) {
        for (uint32_t c : codes) {
            if (c == code)
                return true;
        }
        return false;
    };
    if (in(0x141009, 0x14100E) || in(0x1410E6, 0x1410E8) || any({0x141087, 0x1410B4, 0x1412ED, 0x1412F2, 0x14133B, 0x141358, 0x1413F4}))
        return 0x9FC2;
    if (in(0x14100F, 0x141019) || in(0x1410B5, 0x1410B7) || any({0x141089, 0x1410E9, 0x1412EE, 0x1412F4, 0x14133C, 0x141359, 0x141362}))
        return 0xAFD0;
    if (any({0x14101A, 0x14101B, 0x141088, 0x14135A}))
        return 0xBFD2;
    if (in(0x141041, 0x141044) || any({0x141092, 0x1411B9, 0x1412E0, 0x1412E1}))
        return 0x9F83;
    if (in(0x141045, 0x141049) || any({0x141094, 0x141116, 0x14115F, 0x1412E2}))
        return 0xAF98;
    return 0;
}

bool SignalParametersSet(const CHWKatalogEntry& module, const CHWKatalogEntry& fresh)
{
    // Pages are compared by content, not by pointer. Two absent pages are equal; a page that only
    // one of the modules has counts as a difference.
    const auto differs = [](const auto& a, const auto& b) { return bool(a) != bool(b) || (a && !(*a == *b)); };
    const CHWObjectProperties& m = module.m_Properties;
    const CHWObjectProperties& f = fresh.m_Properties;
    return differs(m.m_peinstAIEingaenge, f.m_peinstAIEingaenge)
        || differs(m.m_peinstUniversalEingaenge, f.m_peinstUniversalEingaenge)
        || differs(m.m_peinstAIEingaenge1, f.m_peinstAIEingaenge1)
        || differs(m.m_peinstAIEingaenge2, f.m_peinstAIEingaenge2)
        || differs(m.m_peinstDIEingaenge, f.m_peinstDIEingaenge)
        || differs(m.m_peinstAOAusgaenge, f.m_peinstAOAusgaenge)
        || differs(m.m_peinstDOAusgaenge, f.m_peinstDOAusgaenge);
}

bool CopyData(CToolBoxReadAndSave& r, std::span<const CHWKatalogEntry* const> slots)
{
    bool dropped = false;
    for (size_t i = 0; i < StationSlots; ++i) {
        // A span shorter than the rack is allowed: the slots beyond its end are handled as empty
        // ones.
        const CHWKatalogEntry* e = i < slots.size() ? slots[i] : nullptr;
        // Cleared before any check, so that an empty, codeless or dropped slot ends with code 0,
        // which InitEntry and EntryAsRead take for an empty slot.
        r.m_ulHWCode[i] = 0;
        if (!e)
            continue;
        const CZQDB& z = e->m_zqdbEntry;
        const uint32_t code = z.m_ulHardwareCode;
        if (code == 0)
            continue;
        if (!IsHWCodeKnown(code) && !e->m_bAsRead) {
            // The loop goes on after a dropped module, so the remaining slots are still copied.
            dropped = true;
            continue;
        }
        r.m_ulHWCode[i] = code;
        // The designation and comment the user gave on the general page.
        const CHWObjectProperties& p = e->m_Properties;
        if (p.m_peinstAllgemeinCPU) {
            r.m_sTessikBez[i] = p.m_peinstAllgemeinCPU->m_cstrName;
            r.m_sTessikKom[i] = p.m_peinstAllgemeinCPU->m_cstrKommentar;
        } else if (p.m_peinstAllgemein) {
            r.m_sTessikBez[i] = p.m_peinstAllgemein->m_cstrName;
            r.m_sTessikKom[i] = p.m_peinstAllgemein->m_cstrKommentar;
        } else {
            // Without a general page the entry's own name and description are stored.
            r.m_sTessikBez[i] = z.m_cstrName;
            r.m_sTessikKom[i] = z.m_cstrBeschreibung;
        }
        const uint32_t type = HWKatGetTyp(code);
        if ((type & 0x1C) && p.m_peinstAdressen) {
            const CEinstAdressen& a = *p.m_peinstAdressen;
            // Definition 0 is for the inputs and definition 1 for the outputs. The page holds
            // first and last address, the definition start and length: 4 to 7 becomes start 4,
            // length 4.
            if (a.m_iEingAnfang != a.m_iEingEnde)
                writeDefinition(r.m_sHWEADef[i][0], int(i), a.m_iEingAnfang, a.m_iEingEnde - a.m_iEingAnfang + 1,
                                a.m_iEingTeilProzessNummer, z);
            if (a.m_iAusgAnfang != a.m_iAusgEnde) {
                writeDefinition(r.m_sHWEADef[i][1], int(i), a.m_iAusgAnfang, a.m_iAusgEnde - a.m_iAusgAnfang + 1,
                                a.m_iAusgTeilProzessNummer, z);
                // This must follow writeDefinition, which assigns the whole byte and would wipe
                // the mark out.
                r.m_sHWEADef[i][1].bytes[7] |= 0x80;
            }
        }
        if ((type & HwTypeKindMask) == HwTypeCpu) {
            HWEADef& d = r.m_sHWEADef[i][0];
            // A CPU gets the start address 0x7FFF with length 0 instead of a range. EntryAsRead
            // recognises exactly this pair, so the two places have to change together.
            d.bytes[0] = 0x7F;
            d.bytes[1] = 0xFF;
            storeLe16(&d.bytes[2], HWEADef::SetMarker);
            d.bytes[4] = uint8_t((i + 1) | 0x20);
            storeBe16(&d.bytes[5], 0);
            d.bytes[7] = CToolBoxCPU400::IsCPUType(z.m_usBGTyp) ? 0 : 1;
            if (CToolBoxCPU400::IsCPUType(z.m_usBGTyp))
                storeLe16(&d.bytes[8], CpuKennung400);
            else if (CToolBoxCPU300::IsCPUType(z.m_usBGTyp))
                storeLe16(&d.bytes[8], CpuKennung300);
            // The records hold a single CPU block: if two slots carried a CPU, the pages of the
            // later one would overwrite those of the earlier.
            copyCpu(r.m_sTessikCPU, *e);
        }
    }
    return dropped;
}

EntryPtr InitEntry(const CToolBoxReadAndSave& r, int index, const CHWKatalogEntry* templ, const CHWKatalog* catalogue)
{
    // The sign is tested before the cast, since a negative index would become a huge size_t.
    if (index < 0 || size_t(index) >= StationSlots)
        return nullptr;
    const uint32_t code = r.m_ulHWCode[size_t(index)];
    if (code == 0)
        return nullptr;
    // A template from the caller takes precedence; the catalogue is searched only without one.
    if (!templ && catalogue)
        templ = catalogue->FindKatalogHWCode(code);
    if (!templ)
        return nullptr;
    // Everything below changes the clone, so the template can serve for further slots.
    EntryPtr e = templ->Clone();
    CZQDB& z = e->m_zqdbEntry;
    // The texts are looked up again by hardware code and not kept from the template; the
    // description follows the language that TemplateLanguage gives.
    z.m_cstrName = std::string(HWKatGetName(z.m_ulHardwareCode));
    z.m_cstrBeschreibung = std::string(HWKatGetBeschreibung(z.m_ulHardwareCode, TemplateLanguage()));
    z.m_cstrSerNum = std::string(HWKatGetSerNum(z.m_ulHardwareCode));

    const uint32_t kind = HWKatGetTyp(code) & HwTypeKindMask;
    if (kind == HwTypeCpu) {
        initCpu(*e, r, index);
        // Returning here keeps the CPU's 0x7FFF definition from being read as an address range
        // below.
        return e;
    }
    if (CEinstAllgemein* g = e->m_Properties.m_peinstAllgemein.get()) {
        g->m_cstrName = r.m_sTessikBez[size_t(index)];
        g->m_cstrKurzBez1 = z.m_cstrName;
        g->m_cstrKurzBez2 = z.m_cstrBeschreibung;
        g->m_cstrKommentar = r.m_sTessikKom[size_t(index)];
        g->m_cstrBestNr = z.m_cstrSerNum;
    }
    if (IsSignalKind(kind)) {
        if (CEinstAdressen* a = e->m_Properties.m_peinstAdressen.get()) {
            const auto& defs = r.m_sHWEADef[size_t(index)];
            readDefinition(defs[0], a->m_iEingAnfang, a->m_iEingEnde, a->m_bEingTeilProzessAbbild,
                           a->m_iEingTeilProzessNummer, a->m_cstrEingAlarmOB);
            readDefinition(defs[1], a->m_iAusgAnfang, a->m_iAusgEnde, a->m_bAusgTeilProzessAbbild,
                           a->m_iAusgTeilProzessNummer, a->m_cstrAusgAlarmOB);
            // One definition that is set, on either side, is enough to keep the address record
            // out. The record is used only if it was actually read for this slot.
            if (!defs[0].isSet() && !defs[1].isSet() && r.m_bTessikEARead[size_t(index)])
                readAddressRecord(r.m_sTessikEA[size_t(index)], z.m_usBGTyp, *a);
        }
    }
    return e;
}

namespace {

// The module type of a class the catalogue's code paths may take for a
// module they do not know: power supplies and signal modules (a CPU's or
// CP's type numbers stand for particular modules).
uint16_t bgTypeOf(uint32_t moduleClass)
{
    switch (moduleClass) {
    case module_class::kPowerSupply:
        return BgPowerSupply;
    case module_class::kDigitalInput:
        return BgDigitalInput;
    case module_class::kDigitalOutput:
        return BgDigitalOutput;
    case module_class::kDigitalInOut:
        return BgDigitalInOut;
    case module_class::kAnalogInput:
        return BgAnalogInput;
    case module_class::kAnalogOutput:
        return BgAnalogOutput;
    case module_class::kAnalogInOut:
        return BgAnalogInOut;
    default:
        // Also the result for class 0, which EntryAsRead passes when the tables have no matching
        // record.
        return 0;
    }
}

} // namespace

EntryPtr EntryAsRead(const CToolBoxReadAndSave& r, int index)
{
    if (index < 0 || size_t(index) >= StationSlots || r.m_ulHWCode[size_t(index)] == 0)
        return nullptr;
    const size_t i = size_t(index);
    auto e = std::make_unique<CHWKatalogEntry>();
    e->m_bAsRead = true;
    CZQDB& z = e->m_zqdbEntry;
    z.m_ulHardwareCode = r.m_ulHWCode[i];
    z.m_cstrName = withoutTrailingBlanks(r.m_sTessikBez[i]);
    if (z.m_cstrName.empty()) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "0x%08X", unsigned(z.m_ulHardwareCode));
        z.m_cstrName = PrintFormat(kUnknownModule, {hex});
    }
    // What the project's tables say of it: the class of its folder, its
    // order number where they hold one.
    const TableObject& object = r.m_objects[i];
    // A table record counts only if it names an object and carries the same code as the slot;
    // otherwise its folder and order number could belong to another module.
    const bool tabled = object.object != 0 && object.code == z.m_ulHardwareCode;
    const uint32_t moduleClass = tabled ? FolderClass(object.folder) : 0;
    z.m_cstrSerNum = tabled && !object.orderNumber.empty() ? object.orderNumber
                                                           : std::string(HWKatGetSerNum(z.m_ulHardwareCode));
    z.m_cstrBeschreibung = moduleClass ? PrintFormat(kClassNotInCatalogue, {PrintText(moduleClass)})
                                       : PrintText(kNotInCatalogue);
    z.m_usBGTyp = bgTypeOf(moduleClass);
    // Only the bit of its own slot is set, index 3 giving 0x8, so the mask names no other slot.
    z.m_ulSteckplatzMaske = uint32_t(1) << i;
    z.m_usAnzBenutzteSteckplaetze = 1;
    z.m_bDisableAllControls = 1;
    auto general = std::make_unique<CEinstAllgemein>();
    // The page gets the designation untrimmed, unlike the entry's name. CopyData reads it from
    // here, so a save writes the text back as it was.
    general->m_cstrName = r.m_sTessikBez[i];
    general->m_cstrKurzBez1 = z.m_cstrName;
    general->m_cstrKurzBez2 = z.m_cstrBeschreibung;
    general->m_cstrKommentar = r.m_sTessikKom[i];
    general->m_cstrBestNr = z.m_cstrSerNum;
    e->m_Properties.m_peinstAllgemein = std::move(general);
    // The CPU's own definition (first address 7F FF, no bytes) is no range.
    const auto range = [](const HWEADef& d) { return d.isSet() && !(d.wAnfAdr() == 0x7FFF && d.wAnzEA() == 0); };
    const auto& defs = r.m_sHWEADef[i];
    // One real range is enough to create the address page.
    if (range(defs[0]) || range(defs[1])) {
        auto a = std::make_unique<CEinstAdressen>();
        readDefinition(defs[0], a->m_iEingAnfang, a->m_iEingEnde, a->m_bEingTeilProzessAbbild,
                       a->m_iEingTeilProzessNummer, a->m_cstrEingAlarmOB);
        readDefinition(defs[1], a->m_iAusgAnfang, a->m_iAusgEnde, a->m_bAusgTeilProzessAbbild,
                       a->m_iAusgTeilProzessNummer, a->m_cstrAusgAlarmOB);
        // A range of length 0 counts as one byte, which agrees with readDefinition giving it the
        // same first and last address.
        z.m_usAnzE = range(defs[0]) ? std::max<uint16_t>(defs[0].wAnzEA(), 1) : 0;
        z.m_usAnzA = range(defs[1]) ? std::max<uint16_t>(defs[1].wAnzEA(), 1) : 0;
        e->m_Properties.m_peinstAdressen = std::move(a);
    }
    return e;
}

} // namespace tarlon::tessik
