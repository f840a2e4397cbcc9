/*
 * Checks the hardware catalogue tree and the templates that make its entries, from CPUs, racks and
 * power supplies to signal modules and C7 units. Tests of the tree as a whole read one shared
 * catalogue, built on first use; the others call the templates' Init functions directly and get
 * entries of their own, which they may change. Expected values are mostly literals, or are worked
 * out from an entry's type and family. The template language is shared state, so a test that
 * switches it must switch it back.
 */
#include "tessik/model/KatalogTree.h"

#include "tessik/model/Catalogue.h"

#include <gtest/gtest.h>

#include <ctime>

namespace tarlon::tessik {
namespace {

// The static is filled on the first call and then shared, so the tree is built once per run of the
// program. Tests that alter an entry make it with an Init function instead, which keeps the shared
// tree the same whatever order the tests run in.
const CHWKatalog& catalogue()
{
    // BuildHWKatalog changes the object, so the lambda runs it on a local one before the result
    // becomes const.
    static const CHWKatalog k = [] {
        CHWKatalog c;
        c.BuildHWKatalog();
        return c;
    }();
    return k;
}

// Goes by the module type, not the hardware code. A C7 type such as 2 does not count, since
// neither of the two checks accepts it.
bool isCpu(const CHWKatalogEntry& e)
{
    const uint16_t t = e.m_zqdbEntry.m_usBGTyp;
    return CToolBoxCPU300::IsCPUType(t) || CToolBoxCPU400::IsCPUType(t);
}

// The first row a module's mask allows, as the rack view counts rows.
int firstRow(const CHWKatalogEntry& e)
{
    // Counts upwards, so the lowest allowed slot wins: SlotMask(4, 18) gives 4 and SlotMask(2, 2)
    // gives 2.
    for (int slot = 1; slot <= 18; ++slot) {
        if (e.m_zqdbEntry.m_ulSteckplatzMaske & SlotMask(slot, slot))
            return slot;
    }
    // An empty mask, as racks have, gives 0, which is no slot number.
    return 0;
}

// Walks the entries by index because the root is told apart by its position 0. Folders and the
// root get the name and lookup checks but are left out of the placement checks.
TEST(Templates, EveryTreeNodeIsMadeByItsTemplate)
{
    const auto& entries = catalogue().entries();
    EXPECT_EQ(entries.size(), 249u);
    for (size_t i = 0; i < entries.size(); ++i) {
        const CHWKatalogEntry& e = *entries[i];
        SCOPED_TRACE(e.m_zqdbEntry.m_cstrName);
        EXPECT_EQ(e.m_zqdbEntry.m_cstrName, HWKatGetName(e.m_zqdbEntry.m_ulHardwareCode));
        // Compares addresses: the lookup by tree item must give back the very same entry, not
        // another with equal data.
        EXPECT_EQ(catalogue().FindKatalogEntry(e.m_ptreeitemAct), &e);
        const bool folder = e.m_zqdbEntry.m_usBGTyp == NotSet16;
        if (folder || i == 0) {
            EXPECT_TRUE(e.m_zqdbEntry.m_cstrSerNum.empty());
            continue;
        }
        // Placement: CPUs in slot 2, power supplies in slot 1, signal modules
        // from slot 4 (S7-300) or 3 (S7-400) to 18; racks and C7 units are
        // never placed.
        const uint16_t type = e.m_zqdbEntry.m_usBGTyp;
        const bool s7400 = e.m_zqdbEntry.m_usSystemFamilie == FamilyS7400;
        // The range for signal modules is the starting value, and the chain below replaces it for
        // the types placed elsewhere. A type the chain does not name is therefore expected in
        // slots 3 or 4 to 18.
        uint32_t mask = SlotMask(s7400 ? 3 : 4, 18);
        if (isCpu(e))
            mask = SlotMask(2, 2);
        else if (type == BgPowerSupply)
            mask = SlotMask(1, 1);
        else if (type == BgRack || type == BgC7Unit)
            mask = 0;
        EXPECT_EQ(e.m_zqdbEntry.m_ulSteckplatzMaske, mask);
        // A module that can be placed takes one slot; with an empty mask the expected number is 0.
        EXPECT_EQ(e.m_zqdbEntry.m_usAnzBenutzteSteckplaetze, mask ? 1 : 0);
        ASSERT_TRUE(e.m_Properties.m_peinstAllgemein || e.m_Properties.m_peinstAllgemeinCPU);
    }
}

TEST(Templates, FindByCode)
{
    EXPECT_EQ(catalogue().FindKatalogHWCode(0), nullptr);
    EXPECT_EQ(catalogue().FindKatalogHWCode(0x00141477), nullptr); // a V1.1 row without a node
    // This must stop the test on null, as the next line dereferences the same lookup.
    ASSERT_NE(catalogue().FindKatalogHWCode(0x0014109E), nullptr);
    EXPECT_EQ(catalogue().FindKatalogHWCode(0x0014109E)->m_zqdbEntry.m_cstrName, "UR");
    EXPECT_EQ(catalogue().FindKatalogHWCode(0x00141089)->m_zqdbEntry.m_cstrName, "DO-300");
    EXPECT_EQ(catalogue().entries()[0]->m_zqdbEntry.m_cstrName, "Hardware-Katalog");
    // Group folders: the CPU-300 folder's ten subfolders come before any CPU.
    const auto& entries = catalogue().entries();
    size_t cpu300 = 0;
    while (entries[cpu300]->m_zqdbEntry.m_ulHardwareCode != 0x141086)
        ++cpu300;
    // Subfolders stand at cpu300 + 1 to cpu300 + 10, so the tenth has code 0x1413A9 and the first
    // CPU follows at cpu300 + 11.
    EXPECT_EQ(entries[cpu300 + 10]->m_zqdbEntry.m_ulHardwareCode, 0x1413A9u);
    EXPECT_EQ(entries[cpu300 + 11]->m_zqdbEntry.m_ulHardwareCode, 0x141003u);
    // parentItem takes an index into entries(), not a hardware code. The first CPU hangs under the
    // first subfolder, although nine more folders stand between the two in the list.
    EXPECT_EQ(catalogue().parentItem(cpu300 + 11), entries[cpu300 + 1]->m_ptreeitemAct);
}

// InitRootEntry makes a folder from its code alone, so no tree is needed here. Folders carry a
// slot mask too, and their module type stays NotSet16, which is how the tree test recognises them.
TEST(Templates, FolderNodes)
{
    struct Case { uint32_t code; uint16_t family; uint32_t mask; };
    for (const Case& c : {Case{0, NotSet16, 0}, Case{0x141099, 1, 0}, Case{0x14108D, 1, SlotMask(1, 1)},
                          Case{0x1413A7, 1, SlotMask(2, 2)}, Case{0x1413A9, 1, SlotMask(3, 18)},
                          Case{0x141087, 1, SlotMask(3, 18)}, Case{0x141082, NotSet16, 0}, Case{0x1410FC, NotSet16, 0},
                          Case{0x141336, 2, SlotMask(1, 1)}, Case{0x1413B8, 2, SlotMask(2, 2)}, Case{0x141094, 2, SlotMask(3, 18)}}) {
        const EntryPtr e = CInitRootEntry::InitRootEntry(c.code);
        // Prints the code in hexadecimal, so that a failure can be found in the table above.
        EXPECT_EQ(e->m_zqdbEntry.m_usSystemFamilie, c.family) << std::hex << c.code;
        EXPECT_EQ(e->m_zqdbEntry.m_ulSteckplatzMaske, c.mask) << std::hex << c.code;
        EXPECT_EQ(e->m_zqdbEntry.m_usBGTyp, NotSet16);
    }
}

// Compares the parameter pages of the tree's CPUs with the shared defaults. Pages that depend on
// the model are tested for presence first, and their contents are read only where the page exists.
TEST(Templates, EveryCpuStartsWithTheDefaultParameters)
{
    int cpus = 0;
    for (const EntryPtr& e : catalogue().entries()) {
        if (!isCpu(*e))
            continue;
        ++cpus;
        SCOPED_TRACE(e->m_zqdbEntry.m_cstrName);
        const CHWObjectProperties& p = e->m_Properties;
        // The table row supplies ulSDB0, whose bit 0x4000 decides below whether a protection page
        // is expected.
        const HWKatZQ* row = HWKatGetHWKat(e->m_zqdbEntry.m_ulHardwareCode);
        ASSERT_TRUE(row);
        EXPECT_EQ(e->m_zqdbEntry.m_usStartMPIAdr, 2);
        EXPECT_EQ(e->m_zqdbEntry.m_usMaxMPIAdr, 31);
        EXPECT_EQ(p.m_peinstZyklus->m_iUeberwachungszeit, 150);
        EXPECT_EQ(p.m_peinstZyklus->m_iZyklusBelastung, 20);
        EXPECT_EQ(p.m_peinstZyklus->m_bZyklischAktualisieren, 1);
        EXPECT_EQ(p.m_peinstRemanenz->m_iMerkerBytes, 16);
        EXPECT_EQ(p.m_peinstRemanenz->m_iS7Zaehler, 8);
        EXPECT_EQ(p.m_peinstRemanenz->m_iDBNr[7], 1);
        EXPECT_EQ(p.m_peinstAnlauf->m_iFertigMeldung, 650);
        EXPECT_EQ(p.m_peinstAnlauf->m_iUebertragungParameter, 100);
        EXPECT_EQ(p.m_peinstAnlauf->m_bPAALoeschen, 1);
        EXPECT_EQ(p.m_peinstAnlauf->m_bWiederanlaufSperren, 1);
        EXPECT_EQ(p.m_peinstAlarme->m_iProzessAlarm[7], 23);
        EXPECT_EQ(p.m_peinstAlarme->m_iVerzoegerungsAlarm[0], 3);
        EXPECT_EQ(p.m_peinstAlarme->m_iAsyncFehlerAlarm[8], 28);
        EXPECT_EQ(p.m_peinstDiagnose->m_bErweiterterUmfang, 1);
        EXPECT_EQ(p.m_peinstNetzParam->m_iHoechsteAdresse, 31);
        EXPECT_EQ(p.m_peinstAllgemeinCPU->m_iSchnittstellenAdresse, 2);
        // The protection page exactly where the CPU's SDB 0 carries it.
        EXPECT_EQ(bool(p.m_peinstSchutz), (row->ulSDB0 & 0x4000) != 0);
        if (p.m_peinstSchutz) {
            EXPECT_EQ(p.m_peinstSchutz->m_iSchluesselschalterstellung, 0);
            EXPECT_EQ(p.m_peinstSchutz->m_iProzessbetrieb, -1);
            EXPECT_TRUE(p.m_peinstSchutz->m_cstrKennwort.empty());
        }
        if (p.m_peinstAlarmWeck) {
            EXPECT_EQ(p.m_peinstAlarmWeck->m_iAusfuehrung, (std::array<int, 9>{5000, 2000, 1000, 500, 200, 100, 50, 20, 10}));
            EXPECT_EQ(p.m_peinstAlarmWeck->m_iPrioritaet[8], 15);
        }
        if (p.m_peinstAlarmUhrzeit) {
            // The start date is held in seconds and read back as local time, so the expected
            // default is midnight on 1 January 1994 in the machine's own time zone. tm_year counts
            // from 1900 and tm_mon from 0.
            const std::time_t t = std::time_t(p.m_peinstAlarmUhrzeit->m_dateStartdatum[5]);
            std::tm local {};
            localtime_r(&t, &local);
            EXPECT_EQ(local.tm_year + 1900, 1994);
            EXPECT_EQ(local.tm_mon, 0);
            EXPECT_EQ(local.tm_mday, 1);
            EXPECT_EQ(local.tm_hour, 0);
            EXPECT_EQ(p.m_peinstAlarmUhrzeit->m_iPrioritaet[0], 2);
        }
        // Only the S7-400 CPUs and the CPU 318-2 DP have the memory page.
        const uint16_t type = e->m_zqdbEntry.m_usBGTyp;
        EXPECT_EQ(bool(p.m_peinstSpeicher), CToolBoxCPU400::IsCPUType(type) || type == 3182);
        if (p.m_peinstSpeicher) {
            EXPECT_EQ(p.m_peinstSpeicher->m_uiUsedBytes, 3354u);
            EXPECT_EQ(p.m_peinstSpeicher->m_uiLokaldaten[1], 26u);
        }
        EXPECT_EQ(bool(p.m_peinstIFM), type == 3121 || type == 3141);
        // Type 3121 is the one CPU type expected without this page, which is why the block above
        // tests the pointer first.
        EXPECT_EQ(bool(p.m_peinstAlarmWeck), type != 3121);
    }
    // The total, 70, also keeps the loop honest: if isCpu matched nothing, the checks above would
    // pass without running.
    EXPECT_EQ(cpus, 38 + 32);
}

TEST(Templates, ModelDifferences)
{
    const EntryPtr ifm314 = CToolBoxCPU300::Init314IFM(0x141006);
    const CZQDB& z = ifm314->m_zqdbEntry;
    // Init314 leaves m_usAnzE at 0 two lines below, so these figures belong to the IFM model and
    // not to the 314 models in general.
    EXPECT_EQ((std::array<int, 4>{z.m_usAnzE, z.m_usMaxE, z.m_usAnzA, z.m_usMaxA}), (std::array<int, 4>{124, 135, 124, 129}));
    EXPECT_EQ(ifm314->m_Properties.m_peinstIFM->m_iFunktion, 0);
    EXPECT_EQ(CToolBoxCPU300::Init314(0x141005)->m_zqdbEntry.m_usAnzE, 0);
    // Protection by code, or always for some models whatever the code.
    EXPECT_FALSE(CToolBoxCPU300::Init312IFM(0x141003)->m_Properties.m_peinstSchutz);
    // The same template as the line before, so the code alone makes the difference. With 0x12345,
    // Init316 and Init412DP2 still give the page while Init313 does not.
    EXPECT_TRUE(CToolBoxCPU300::Init312IFM(0x141162)->m_Properties.m_peinstSchutz);
    EXPECT_TRUE(CToolBoxCPU300::Init316(0x12345)->m_Properties.m_peinstSchutz);
    EXPECT_FALSE(CToolBoxCPU300::Init313(0x12345)->m_Properties.m_peinstSchutz);
    EXPECT_TRUE(CToolBoxCPU400::Init412DP2(0x12345)->m_Properties.m_peinstSchutz);
    // With this code the entry gets the name of the catalogue's root instead of an empty one.
    EXPECT_EQ(CToolBoxCPU400::Init412(0x12345)->m_zqdbEntry.m_cstrName, "Hardware-Katalog");

    struct Type { uint16_t type; int s7300; int s7400; int c7; };
    // Type 4121 lies between the accepted 4120 and 4170 yet belongs to no family, so the check
    // cannot be one plain number range. 6210 counts as S7-300 despite its first digit.
    for (const Type& t : {Type{3121, 1, 0, 0}, Type{6210, 1, 0, 0}, Type{3120, 0, 0, 0}, Type{4120, 0, 1, 0},
                          Type{4170, 0, 1, 0}, Type{4121, 0, 0, 0}, Type{2, 0, 0, 1}, Type{65535, 0, 0, 0}}) {
        EXPECT_EQ(CToolBoxCPU300::IsCPUType(t.type), t.s7300) << t.type;
        EXPECT_EQ(CToolBoxCPU400::IsCPUType(t.type), t.s7400) << t.type;
        EXPECT_EQ(CToolBoxC7300::IsCPUType(t.type), t.c7) << t.type;
    }

    // The description follows the language.
    SetTemplateLanguage(1);
    EXPECT_EQ(CToolBoxCPU300::Init313(0x141004)->m_zqdbEntry.m_cstrBeschreibung, HWKatGetBeschreibung(0x141004, 1));
    // The setting outlasts the test, so without this line templates called later in the same
    // process would still use language 1.
    SetTemplateLanguage(0);
}

// A rack's number of slots depends on its code. Code 0x141036 gives 0 slots but still has the rack
// type.
TEST(Templates, RacksAndPowerSupplies)
{
    struct Case { EntryPtr entry; uint16_t slots; };
    Case cases[] = {{CToolBoxRack300::InitRack(0x14109E), 11}, {CToolBoxRack400::InitRack(0x141032), 18},
                    {CToolBoxRack400::InitRack(0x1412DC), 18}, {CToolBoxRack400::InitRack(0x141031), 9},
                    {CToolBoxRack400::InitRack(0x1412DB), 9}, {CToolBoxRack400::InitRack(0x141036), 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.entry->m_zqdbEntry.m_usAnzVorhandeneSteckplaetze, c.slots) << c.entry->m_zqdbEntry.m_cstrName;
        EXPECT_EQ(c.entry->m_zqdbEntry.m_usBGTyp, BgRack);
    }
    const EntryPtr ps = CToolBoxPS400::InitPS(0x1412DA);
    ASSERT_TRUE(ps->m_Properties.m_peinstAdressen);
    // First and last address are equal, so the range is a single address, 16383. The other power
    // supply has no address record at all.
    EXPECT_EQ(ps->m_Properties.m_peinstAdressen->m_iEingAnfang, 16383);
    EXPECT_EQ(ps->m_Properties.m_peinstAdressen->m_iEingEnde, 16383);
    EXPECT_FALSE(CToolBoxPS400::InitPS(0x14103A)->m_Properties.m_peinstAdressen);
}

// The expected ranges grow with the distance from the module's first row. Digital modules move on
// by 4 a row, so row 6 with first row 4 starts at 8. S7-300 analog modules start at 256 and move
// on by 16, so row 5 starts at 272. The S7-400 analog output in row 4, one after its first row 3,
// starts at 512 + 16 = 528.
TEST(Templates, AddressesByRow)
{
    struct Case { EntryPtr entry; int row; int inFirst; int inLast; int outFirst; int outLast; };
    Case cases[] = {
        {CToolBoxSM300::InitSM300DI(0x141009), 4, 0, 1, 0, 0},
        {CToolBoxSM300::InitSM300DI(0x141009), 5, 4, 5, 0, 0},
        {CToolBoxSM300::InitSM300DI(0x14100A), 6, 8, 11, 0, 0},
        {CToolBoxSM300::InitSM300DO(0x141010), 5, 0, 0, 4, 5},
        {CToolBoxSM300::InitSM300DIDO(0x14101B), 7, 12, 13, 12, 13},
        {CToolBoxSM300::InitSM300AI(0x1410EB), 4, 256, 271, 0, 0},
        {CToolBoxSM300::InitSM300AI(0x1410EB), 5, 272, 287, 0, 0},
        {CToolBoxSM400::InitSM400AI(0x14104E), 3, 512, 543, 0, 0},
        {CToolBoxSM400::InitSM400AO(0x14104F), 4, 0, 0, 528, 543},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.entry->m_zqdbEntry.m_cstrName + " row " + std::to_string(c.row));
        // SetAdresses writes into the entry itself. A direction the module lacks keeps 0 for both
        // ends, as the table expects.
        c.entry->SetAdresses(c.row, firstRow(*c.entry));
        const CEinstAdressen& a = *c.entry->m_Properties.m_peinstAdressen;
        EXPECT_EQ((std::array<int, 4>{a.m_iEingAnfang, a.m_iEingEnde, a.m_iAusgAnfang, a.m_iAusgEnde}),
                  (std::array<int, 4>{c.inFirst, c.inLast, c.outFirst, c.outLast}));
    }
    // An assigned range stays when the module is shown in another row.
    EntryPtr di = CToolBoxSM300::InitSM300DI(0x141009);
    di->SetAdresses(6, 4);
    // A fresh module in row 7 would start at 12; this one keeps 8 to 9 from the call before.
    di->SetAdresses(7, 4);
    EXPECT_EQ(di->m_Properties.m_peinstAdressen->m_iEingAnfang, 8);
    EXPECT_EQ(di->m_Properties.m_peinstAdressen->m_iEingEnde, 9);
}

// Which analog records an entry gets depends on its code, so each pointer has to be tested before
// use. Code 0x111114 has the variant-2 record alone, and its link is therefore null.
TEST(Templates, AnalogRecordsByCode)
{
    const EntryPtr ai13 = CToolBoxSM300::InitSM300AI(0x111114);
    EXPECT_FALSE(ai13->m_Properties.m_peinstAIEingaenge);
    ASSERT_TRUE(ai13->m_Properties.m_peinstAIEingaenge2);
    EXPECT_EQ(ai13->m_Properties.m_peinstAIEingaenge2->m_ptrAIEingaenge, nullptr);
    const EntryPtr aiaoPlain = CToolBoxSM300::InitSM300AIAO(0x141023);
    EXPECT_FALSE(aiaoPlain->m_Properties.m_peinstAIEingaenge || aiaoPlain->m_Properties.m_peinstAOAusgaenge);
    EXPECT_TRUE(CToolBoxSM300::InitSM300DI(0x14100D)->m_Properties.m_peinstDIEingaenge);
    EXPECT_FALSE(CToolBoxSM300::InitSM300DI(0x141009)->m_Properties.m_peinstDIEingaenge);

    // A copy links its variant-2 record to its own analog input record.
    const EntryPtr ai16 = CToolBoxSM300::InitSM300AI(0x14133E);
    EXPECT_EQ(ai16->m_Properties.m_peinstAIEingaenge2->m_ptrAIEingaenge, ai16->m_Properties.m_peinstAIEingaenge.get());
    const auto copy = ai16->Clone();
    // The link is a plain pointer into the same entry. Copied as it stands, it would lead from the
    // clone into the original's record and dangle once the original is gone.
    EXPECT_EQ(copy->m_Properties.m_peinstAIEingaenge2->m_ptrAIEingaenge, copy->m_Properties.m_peinstAIEingaenge.get());
    EXPECT_EQ(copy->m_Properties.m_peinstAIEingaenge2->m_iDisplayEingaenge, 3);
    copy->m_Properties.m_peinstAdressen->m_iEingAnfang = 300;
    // The clone owns its address record, so the 300 written to it must not show in the original.
    EXPECT_EQ(ai16->m_Properties.m_peinstAdressen->m_iEingAnfang, 0);
    EXPECT_EQ(copy->m_zqdbEntry, ai16->m_zqdbEntry);
}

// The index into the slots is the slot number less one: slots[1] is slot 2 with the CPU, and
// slots[3] is slot 4. A unit without a module in a slot leaves a null entry there.
TEST(Templates, C7UnitsFillTheirSlots)
{
    struct Case { uint32_t unit; bool im; uint16_t slot4; bool aiao; bool timeOfDay; bool universal; };
    for (const Case& c : {Case{0x1411B1, false, 0, false, false, false}, Case{0x1411B2, false, BgFixedAddresses, false, false, false},
                          Case{0x14130D, true, 0, false, true, false}, Case{0x14106C, true, BgDigitalInOut, true, true, true},
                          Case{0x1412C6, true, BgDigitalInOut, true, true, false}}) {
        SCOPED_TRACE(HWKatGetName(c.unit));
        const C7Slots slots = CToolBoxC7300::SetupRackEntries(c.unit);
        ASSERT_EQ(slots.size(), 11u);
        EXPECT_FALSE(slots[0]);
        ASSERT_TRUE(slots[1]);
        // The built-in CPU's code is the unit's code with the top four bits set, so 0x1411B1
        // becomes 0xF01411B1.
        EXPECT_EQ(slots[1]->m_zqdbEntry.m_ulHardwareCode, 0xF0000000 | c.unit);
        EXPECT_EQ(slots[1]->m_zqdbEntry.m_usBGTyp, BgC7Cpu);
        EXPECT_FALSE(slots[1]->m_Properties.m_peinstSpeicher);
        EXPECT_EQ(bool(slots[1]->m_Properties.m_peinstAlarmUhrzeit), c.timeOfDay);
        EXPECT_TRUE(slots[1]->m_Properties.m_peinstAlarmWeck);
        EXPECT_EQ(bool(slots[2]), c.im);
        // An empty slot is compared as type 0, the value the table uses for no module.
        EXPECT_EQ(slots[3] ? slots[3]->m_zqdbEntry.m_usBGTyp : 0, c.slot4);
        EXPECT_EQ(bool(slots[4]), c.aiao);
        if (slots[4]) {
            EXPECT_EQ(bool(slots[4]->m_Properties.m_peinstUniversalEingaenge), c.universal);
        }
    }
    // The CP of the C7 621 AS-i has its fixed addresses.
    C7Slots asi = CToolBoxC7300::SetupRackEntries(0x1411B2);
    // Row and first row are both 4, so the distance is 0 and the range is 256 to 271.
    asi[3]->SetAdresses(4, 4);
    EXPECT_EQ(asi[3]->m_Properties.m_peinstAdressen->m_iEingAnfang, 256);
    EXPECT_EQ(asi[3]->m_Properties.m_peinstAdressen->m_iAusgEnde, 271);
    // An unknown unit gets a CPU only.
    const C7Slots unknown = CToolBoxC7300::SetupRackEntries(0x12345);
    // The CPU entry is made even for a code that is none of the units above.
    EXPECT_TRUE(unknown[1]);
    EXPECT_FALSE(unknown[2] || unknown[3] || unknown[4]);
}

} // namespace
} // namespace tarlon::tessik
