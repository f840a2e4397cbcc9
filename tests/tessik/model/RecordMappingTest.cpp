/*
 * Sends module settings through the binary records and back, and compares what returns. CopyData
 * writes the property pages of the slotted modules into a CToolBoxReadAndSave, and InitEntry
 * builds a module again from one slot of it. One test adds a further leg, turning the records into
 * SDB images and loading them into fresh records first. editedCpu and expectPagesBack belong
 * together: a value changed in one has to be changed in the other. The remaining tests cover I/O
 * definitions, password handling, dropped modules and the two-digit year.
 */
#include "tessik/model/RecordMapping.h"

#include "platform/ByteOrder.h"
#include "tessik/model/Password.h"
#include "tessik/model/SdbImage.h"
#include "tessik/model/StationProject.h"

#include <gtest/gtest.h>

#include <ctime>

namespace tarlon::tessik {
namespace {

int64_t local(int year, int month, int day, int hour, int minute)
{
    // Takes the calendar month and the full year, while std::tm counts months from 0 and years
    // from 1900.
    std::tm t {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    // A negative value lets mktime decide whether daylight saving applies; a fixed 0 would shift
    // summer times such as June 7 by an hour in zones that use it.
    t.tm_isdst = -1;
    return int64_t(std::mktime(&t));
}

// A CPU whose pages differ from the defaults wherever the records carry them.
EntryPtr editedCpu()
{
    EntryPtr cpu = CToolBoxCPU300::Init315DP2(0x141383);
    CHWObjectProperties& p = cpu->m_Properties;
    p.m_peinstAllgemeinCPU->m_cstrName = "Presse 3";
    p.m_peinstAllgemeinCPU->m_cstrKommentar = "Halle B";
    p.m_peinstAnlauf->m_iAnlaufNachNetzEin = 2;
    p.m_peinstAnlauf->m_bSollUngleichIst = 0;
    p.m_peinstAnlauf->m_iFertigMeldung = 300;
    p.m_peinstZyklus->m_iUeberwachungszeit = 300;
    p.m_peinstZyklus->m_bTaktmerker = 1;
    p.m_peinstZyklus->m_iMerkerByte = 100;
    p.m_peinstRemanenz->m_iMerkerBytes = 32;
    p.m_peinstRemanenz->m_iDBNr[2] = 10;
    p.m_peinstRemanenz->m_iByteAdr[2] = 4;
    p.m_peinstRemanenz->m_iAnzBytes[2] = 20;
    p.m_peinstAlarme->m_iProzessAlarm[0] = 20;
    p.m_peinstAlarmUhrzeit->m_bAktiv[2] = 1;
    p.m_peinstAlarmUhrzeit->m_iAusfuehrung[2] = 127;
    // The date page holds midnight and the time page holds the same day at 13:45. The records join
    // the two, so the start date comes back as 13:45 of that day.
    p.m_peinstAlarmUhrzeit->m_dateStartdatum[2] = local(2005, 6, 7, 0, 0);
    p.m_peinstAlarmUhrzeit->m_timeStartUhrzeit[2] = local(2005, 6, 7, 13, 45);
    p.m_peinstAlarmWeck->m_iAusfuehrung[0] = 4000;
    p.m_peinstAlarmWeck->m_iPhasenVerschiebung[0] = 12;
    p.m_peinstDiagnose->m_iSyncArt = {1, 2, 3};
    p.m_peinstDiagnose->m_iIntervall = {3, 7, 5};
    p.m_peinstDiagnose->m_bStopursacheMelden = 1;
    p.m_peinstNetzParam->m_iAdresse = 5;
    p.m_peinstNetzParam->m_iHoechsteAdresse = 63;
    p.m_peinstSchutz->m_bKennwortAufhebbar = 1;
    p.m_peinstSchutz->m_cstrKennwort = "abc";
    // CopyData stores a password only when both texts agree, so the repetition has to be set as
    // well.
    p.m_peinstSchutz->m_cstrKennwortBestaetigung = "abc";
    p.m_peinstSchutz->m_iSchluesselschalterstellung = 2;
    p.m_peinstSchutz->m_iProzessbetrieb = 0;
    p.m_peinstSchutz->m_lZykluszeitErhoehung = 15;
    return cpu;
}

void expectPagesBack(const CHWKatalogEntry& back)
{
    const CHWObjectProperties& p = back.m_Properties;
    EXPECT_EQ(p.m_peinstAllgemeinCPU->m_cstrName, "Presse 3");
    EXPECT_EQ(p.m_peinstAllgemeinCPU->m_cstrKommentar, "Halle B");
    // Never set on the general page by editedCpu: the 5 comes from the address on the network
    // page.
    EXPECT_EQ(p.m_peinstAllgemeinCPU->m_iSchnittstellenAdresse, 5);
    EXPECT_EQ(p.m_peinstAnlauf->m_iAnlaufNachNetzEin, 2);
    EXPECT_EQ(p.m_peinstAnlauf->m_bSollUngleichIst, 0);
    EXPECT_EQ(p.m_peinstAnlauf->m_iFertigMeldung, 300);
    EXPECT_EQ(p.m_peinstZyklus->m_iUeberwachungszeit, 300);
    EXPECT_EQ(p.m_peinstZyklus->m_bTaktmerker, 1);
    EXPECT_EQ(p.m_peinstZyklus->m_iMerkerByte, 100);
    EXPECT_EQ(p.m_peinstRemanenz->m_iMerkerBytes, 32);
    EXPECT_EQ(p.m_peinstRemanenz->m_iAnzBytes[2], 20);
    EXPECT_EQ(p.m_peinstAlarme->m_iProzessAlarm[0], 20);
    // Not touched by editedCpu, so this shows that an unedited value also survives the trip.
    EXPECT_EQ(p.m_peinstAlarme->m_iAsyncFehlerAlarm[8], 28);
    EXPECT_EQ(p.m_peinstAlarmUhrzeit->m_bAktiv[2], 1);
    EXPECT_EQ(p.m_peinstAlarmUhrzeit->m_iAusfuehrung[2], 127);
    EXPECT_EQ(p.m_peinstAlarmUhrzeit->m_dateStartdatum[2], local(2005, 6, 7, 13, 45));
    EXPECT_EQ(p.m_peinstAlarmWeck->m_iAusfuehrung[0], 4000);
    EXPECT_EQ(p.m_peinstAlarmWeck->m_iPhasenVerschiebung[0], 12);
    EXPECT_EQ(p.m_peinstDiagnose->m_iSyncArt, (std::array<int, 3>{1, 2, 3}));
    EXPECT_EQ(p.m_peinstDiagnose->m_iIntervall, (std::array<int, 3>{3, 7, 5}));
    EXPECT_EQ(p.m_peinstDiagnose->m_bStopursacheMelden, 1);
    EXPECT_EQ(p.m_peinstNetzParam->m_iAdresse, 5);
    EXPECT_EQ(p.m_peinstSchutz->m_bKennwortAufhebbar, 1);
    // The coded form has a fixed length of eight characters, so "abc" returns with five blanks
    // appended.
    EXPECT_EQ(p.m_peinstSchutz->m_cstrKennwort, "abc     ");
    EXPECT_EQ(p.m_peinstSchutz->m_iSchluesselschalterstellung, 2);
    EXPECT_EQ(p.m_peinstSchutz->m_iProzessbetrieb, 0);
    EXPECT_EQ(p.m_peinstSchutz->m_lZykluszeitErhoehung, 15);
}

// A small station with a power supply, the edited CPU and a digital input module. The entries own
// the modules and slots only points at them, so a Station has to outlive each use of its slots.
// The array index is the slot number minus one, and unused slots stay null.
struct Station
{
    EntryPtr ps = CToolBoxPS400::InitPS(0x14103A);
    EntryPtr cpu = editedCpu();
    EntryPtr di = CToolBoxSM300::InitSM300DI(0x141009);
    std::array<const CHWKatalogEntry*, StationSlots> slots{};

    Station()
    {
        di->m_Properties.m_peinstAllgemein->m_cstrName = "Endschalter";
        di->m_Properties.m_peinstAdressen->m_iEingAnfang = 8;
        di->m_Properties.m_peinstAdressen->m_iEingEnde = 9;
        di->m_Properties.m_peinstAdressen->m_iEingTeilProzessNummer = 3;
        slots[0] = ps.get();
        slots[1] = cpu.get();
        slots[17] = di.get(); // slot 18
    }
};

TEST(RecordMapping, CpuPagesComeBackThroughTheRecords)
{
    Station s;
    CToolBoxReadAndSave records;
    // False means that no module was dropped; compare UnsupportedModulesAreDropped, where the
    // result is true.
    EXPECT_FALSE(CopyData(records, s.slots));
    EXPECT_EQ(records.m_ulHWCode[1], 0x141383u);
    EXPECT_EQ(records.m_sHWEADef[1][0].wKennung(), 0x00C0);
    // Here the module is rebuilt with a freshly made CPU as its model and without a catalogue. The
    // model has default pages, so the edited values can only come from the records.
    const EntryPtr back = InitEntry(records, 1, CToolBoxCPU300::Init315DP2(0x141383).get(), nullptr);
    ASSERT_TRUE(back);
    expectPagesBack(*back);
    // The year goes in as two BCD digits.
    EXPECT_EQ(records.m_sTessikCPU.bytes[cpu::UhrAlarm + 20 + 2], 0x05);
}

TEST(RecordMapping, StationComesBackThroughItsSdbImages)
{
    Station s;
    CToolBoxReadAndSave saved;
    CopyData(saved, s.slots);
    CHWKatalog catalogue;
    catalogue.BuildHWKatalog();
    // Only SDB0 depends on the form. SDB1 is built without one and read as File in both passes.
    for (SdbForm form : {SdbForm::File, SdbForm::Plc}) {
        const std::vector<uint8_t> sdb0 = HWSDB0Define(saved.m_sTessikCPU, saved.m_ulHWCode, form);
        const std::vector<uint8_t> sdb1 = HWSDB1Define(saved.m_sHWEADef, saved.m_ulHWCode, kRailS7300, 0);
        CToolBoxReadAndSave loaded;
        // The image is asked by slot number, counted from 1, while the records are indexed from 0.
        for (size_t i = 0; i < StationSlots; ++i)
            loaded.m_ulHWCode[i] = HWSDBGetRackHWCode(sdb0, uint8_t(i + 1), 0, form);
        ASSERT_TRUE(HWSDBGetCPUInfo(sdb0, loaded.m_sTessikCPU, form).ok());
        ASSERT_TRUE(HWSDBGetEAInfo(sdb1, loaded.m_sHWEADef, SdbForm::File).ok());
        // The images restore only the codes, the CPU record and the I/O definitions. Names and
        // comments are carried over by hand, since the checks below expect "Presse 3" and
        // "Endschalter".
        loaded.m_sTessikBez = saved.m_sTessikBez;
        loaded.m_sTessikKom = saved.m_sTessikKom;
        EXPECT_EQ(loaded.m_ulHWCode, saved.m_ulHWCode);
        EXPECT_EQ(loaded.m_sHWEADef, saved.m_sHWEADef);
        // No model is passed this time, so the module has to be found through its code in the
        // catalogue.
        expectPagesBack(*InitEntry(loaded, 1, nullptr, &catalogue));
        const EntryPtr di = InitEntry(loaded, 17, nullptr, &catalogue);
        ASSERT_TRUE(di);
        const CEinstAdressen& a = *di->m_Properties.m_peinstAdressen;
        // Station sets 8, 9 and 3; the process image flag is left alone there and must still come
        // back as 1.
        EXPECT_EQ((std::array<int, 4>{a.m_iEingAnfang, a.m_iEingEnde, a.m_iEingTeilProzessNummer, a.m_bEingTeilProzessAbbild}),
                  (std::array<int, 4>{8, 9, 3, 1}));
        EXPECT_EQ(di->m_Properties.m_peinstAllgemein->m_cstrName, "Endschalter");
    }
}

TEST(RecordMapping, IoDefinitions)
{
    EntryPtr dido = CToolBoxSM300::InitSM300DIDO(0x14101B);
    dido->SetAdresses(4, 4);
    dido->m_Properties.m_peinstAdressen->m_iAusgAnfang = 12;
    dido->m_Properties.m_peinstAdressen->m_iAusgEnde = 12; // one byte: no range, left as it was
    std::array<const CHWKatalogEntry*, StationSlots> slots{};
    slots[3] = dido.get();
    CToolBoxReadAndSave r;
    // Marks the output definition so that a write to it would show. Outputs 12 to 12 have equal
    // start and end, so CopyData has to skip them and the 0x55 stays.
    r.m_sHWEADef[3][1].bytes[0] = 0x55;
    CopyData(r, slots);
    const HWEADef& in = r.m_sHWEADef[3][0];
    EXPECT_TRUE(in.isSet());
    // Index 3 is slot 4, which appears in the low digit of 0x24.
    EXPECT_EQ(in.ucSlot(), 0x24);
    EXPECT_EQ(in.wAnzEA(), 2);
    EXPECT_EQ(in.wKennung(), 0xBFD2);
    EXPECT_EQ(in.ucFlags() & 0x01, 1); // not an S7-400 module
    EXPECT_EQ(r.m_sHWEADef[3][1].bytes[0], 0x55);

    struct Kind { uint32_t code; uint16_t kind; };
    // The last code belongs to an analog input module, which has no kind code here and gives 0.
    for (const Kind& k : {Kind{0x141009, 0x9FC2}, Kind{0x141019, 0xAFD0}, Kind{0x141044, 0x9F83}, Kind{0x141116, 0xAF98},
                          Kind{0x1410EB, 0}})
        EXPECT_EQ(IoKindCode(k.code), k.kind) << std::hex << k.code;
}

TEST(RecordMapping, PasswordOffAndOldForms)
{
    EntryPtr cpu = CToolBoxCPU300::Init316(0x14132E);
    cpu->m_Properties.m_peinstSchutz->m_bKennwortAufhebbar = 0;
    cpu->m_Properties.m_peinstSchutz->m_cstrKennwort = "xyz";
    std::array<const CHWKatalogEntry*, StationSlots> slots{};
    slots[1] = cpu.get();
    CToolBoxReadAndSave r;
    // Filled with other bytes first, because a fresh record could decode to empty text without
    // CopyData having cleared anything.
    std::fill_n(&r.m_sTessikCPU.bytes[cpu::PwCoded], 8, uint8_t(0x77));
    CopyData(r, slots);
    EXPECT_EQ(DecodePW(&r.m_sTessikCPU.bytes[cpu::PwCoded]), "");

    // Texts that differ from their repetition keep the stored password.
    cpu->m_Properties.m_peinstSchutz->m_bKennwortAufhebbar = 1;
    cpu->m_Properties.m_peinstSchutz->m_cstrKennwortBestaetigung = "xyy";
    CodePW(&r.m_sTessikCPU.bytes[cpu::PwCoded], "alt");
    CopyData(r, slots);
    EXPECT_EQ(DecodePW(&r.m_sTessikCPU.bytes[cpu::PwCoded]), "alt     ");

    // A control character or a blank followed by blanks also stands for no password. Reading such
    // a record has to switch the flag off and leave the text empty, rather than show the blanks as
    // a password.
    for (const char* old : {"\x0B       ", "\x0D       ", "        "}) {
        CodePW(&r.m_sTessikCPU.bytes[cpu::PwCoded], old);
        const EntryPtr back = InitEntry(r, 1, cpu.get(), nullptr);
        EXPECT_EQ(back->m_Properties.m_peinstSchutz->m_bKennwortAufhebbar, 0);
        EXPECT_TRUE(back->m_Properties.m_peinstSchutz->m_cstrKennwort.empty());
    }
}

TEST(RecordMapping, UnsupportedModulesAreDropped)
{
    EntryPtr ai = CToolBoxSM300::InitSM300AI(0x1412F0); // unsupported in the catalogue
    std::array<const CHWKatalogEntry*, StationSlots> slots{};
    slots[4] = ai.get();
    CToolBoxReadAndSave r;
    // A supported code is placed here first, to show that dropping a module clears the slot's old
    // code instead of leaving it behind.
    r.m_ulHWCode[4] = 0x141009;
    EXPECT_TRUE(CopyData(r, slots));
    EXPECT_EQ(r.m_ulHWCode[4], 0u);
    EXPECT_EQ(InitEntry(r, 4, nullptr, nullptr), nullptr);
    EXPECT_EQ(InitEntry(r, 18, ai.get(), nullptr), nullptr);
}

TEST(RecordMapping, Years)
{
    struct Case { int year; uint8_t bcd; };
    // The pivot lies between 89 and 90: the digits 90 to 99 belong to the 1900s and 00 to 89 to
    // the 2000s.
    for (const Case& c : {Case{1994, 0x94}, Case{1990, 0x90}, Case{2005, 0x05}, Case{2089, 0x89}})
    {
        EXPECT_EQ(YearToBcd(c.year), c.bcd) << c.year;
        EXPECT_EQ(YearFromBcd(c.bcd), c.year) << c.year;
    }
    // The high digit A counts as ten tens: 10 * 10 + 5 = 105, and 1900 + 105 = 2005.
    EXPECT_EQ(YearFromBcd(0xA5), 2005); // written by older versions
}

} // namespace
} // namespace tarlon::tessik
