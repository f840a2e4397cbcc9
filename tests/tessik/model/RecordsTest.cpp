/*
 * Checks the printed text of the property records and the Copy and wipe functions of some of them.
 * The print tests share a fixture that loads the English resource texts, then let records write
 * into a PrintFile and search its text for exact labels, tabs and line counts. A changed tab or
 * label therefore fails here just as a wrong value does. The tests named Records need no resources
 * and work on bare record objects.
 */
#include "tessik/model/Templates.h"

#include "platform/ResourcePack.h"

#include <gtest/gtest.h>

#include <cstring>

namespace tarlon::tessik {
namespace {

// Makes the English texts current for the length of one test. m_scope refers to m_pack and is
// declared after it, so it is destroyed first; swapping the two members would leave the scope with
// a pointer to a destroyed pack.
class RecordsPrint : public testing::Test
{
protected:
    void SetUp() override
    {
        // A failed load is fatal, and googletest then skips the test body, which would otherwise
        // report many missing texts.
        ASSERT_EQ(m_pack.load("tessikeng.dll"), platform::ResourcePack::Status::Loaded);
        m_scope.emplace(&m_pack);
    }

    platform::ResourcePack m_pack;
    std::optional<platform::ScopedResourcePack> m_scope;
};

// Moves on by one character after each hit, so overlapping hits count: three line breaks in a row
// contain "\n\n" twice. An extra blank line between records therefore changes the count.
size_t count(const std::string& text, std::string_view what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST_F(RecordsPrint, CpuPrintsItsRecordsWithBlankLinesBetween)
{
    const EntryPtr cpu = CToolBoxCPU300::Init312IFM(0x141162);
    PrintFile file;
    CToolBoxCPU300::PrintCPU(file, cpu.get());
    const std::string& t = file.text();
    // Ten records, nine line breaks between them; never the password page.
    EXPECT_EQ(count(t, "\n\n"), 9u);
    EXPECT_NE(t.find("General\n\tName:\tCPU 312 IFM AC01\n"), std::string::npos);
    EXPECT_NE(t.find("\tScan cycle monitoring time [ms]:\t150\n"), std::string::npos);
    EXPECT_NE(t.find("\tClear PIQ at hot restart:\t\tyes\n"), std::string::npos);
    EXPECT_NE(t.find("\tActive function:\t\t\tnone\n"), std::string::npos);
    EXPECT_NE(t.find("\tAddress:\t\t\t2\n"), std::string::npos);
    EXPECT_NE(t.find("MPI parameters\n\tTransmission rate:\t\t\t187.5 Kbit/s\n"), std::string::npos);
    EXPECT_EQ(t.back(), '\n');
    EXPECT_EQ(t.find("Protection"), std::string::npos);

    // Only network and MPI records: one line break between them.
    CHWKatalogEntry bare;
    bare.m_Properties.m_peinstNetzParam = std::make_unique<CEinstNetzParam>();
    bare.m_Properties.m_peinstMPIParam = std::make_unique<CEinstMPIParam>();
    PrintFile two;
    CToolBoxCPU400::PrintCPU(two, &bare);
    EXPECT_EQ(count(two.text(), "\n\n"), 1u);
    // With position 0, rfind can match only at the very start, so this says that the MPI record
    // does not come first.
    EXPECT_EQ(two.text().rfind("MPI parameters", 0), std::string::npos);
}

TEST_F(RecordsPrint, FlagsAndChoices)
{
    CEinstZyklus cycle;
    cycle.m_bTaktmerker = 2; // only exactly 1 is set
    cycle.m_bZyklischAktualisieren = 1;
    PrintFile file;
    cycle.Print2File(file);
    EXPECT_NE(file.text().find("Clock memory:\t\t\t\tno\n"), std::string::npos);
    EXPECT_NE(file.text().find("cyclically:\tyes\n"), std::string::npos);
    EXPECT_NE(file.text().find("communication [%]:\t0\n"), std::string::npos);

    struct Ifm { int function; int a; int b; size_t lines; };
    // The counter flags add lines for function 3 only: with function 2 both are set and the output
    // still has two lines. Function -1 also prints two.
    for (const Ifm& c : {Ifm{-1, 0, 0, 2}, Ifm{3, 0, 1, 4}, Ifm{2, 1, 1, 2}}) {
        CEinstIFM ifm;
        ifm.m_iFunktion = c.function;
        ifm.m_bParallelZaehlerA = c.a;
        ifm.m_bParallelZaehlerB = c.b;
        PrintFile f;
        ifm.Print2File(f);
        EXPECT_EQ(count(f.text(), "\n"), c.lines) << c.function;
    }

    CEinstDiagnose diagnosis;
    // The entries stand for PLC, MPI and MFI in that order. The 9 matches no choice and prints as
    // empty text, which gives "MFI: , interval none".
    diagnosis.m_iSyncArt = {1, 2, 9};
    diagnosis.m_iIntervall = {3, 1, 0};
    PrintFile d;
    diagnosis.Print2File(d);
    EXPECT_NE(d.text().find("PLC: as master, interval 1 minute\n"), std::string::npos);
    EXPECT_NE(d.text().find("MPI: as slave, interval 1 second\n"), std::string::npos);
    EXPECT_NE(d.text().find("MFI: , interval none\n"), std::string::npos);

    // A record with its initial values still prints its interrupts, with a period of 0 ms, instead
    // of leaving them out.
    CEinstAlarmWeck cyclic;
    PrintFile w;
    cyclic.Print2File(w);
    EXPECT_EQ(count(w.text(), "\n"), 10u);
    EXPECT_NE(w.text().find("\tOB38: period 0 ms"), std::string::npos);
}

TEST_F(RecordsPrint, PrintDispatchBySlotKind)
{
    struct Case { EntryPtr entry; bool rack; PrintFunction expected; };
    Case cases[] = {
        {CToolBoxRack300::InitRack(0x14109E), true, &CToolBoxRack300::PrintRack},
        {CToolBoxRack400::InitRack(0x141032), true, &CToolBoxRack400::PrintRack},
        {CToolBoxCPU300::Init315DP2(0x141383), false, &CToolBoxCPU300::PrintCPU},
        {CToolBoxCPU400::Init417(0x141351), false, &CToolBoxCPU400::PrintCPU},
        {CToolBoxPS300::InitPS(0x141000), false, &CToolBoxPS300::PrintPS},
        {CToolBoxSM300::InitSM300DIDO(0x14101B), false, &PrintSignalModule},
        {CToolBoxSM400::InitSM400DO(0x141045), false, &PrintSignalModule},
        {CToolBoxSM300::InitSM300AI(0x1410EB), false, nullptr},
        {CToolBoxC7300::InitCPU(0xF014106C), false, nullptr},
    };
    // The analog input module and the C7 unit have no print function, so a caller has to test the
    // result for null. Both signal module families share PrintSignalModule.
    for (const Case& c : cases)
        EXPECT_EQ(PrintFunctionFor(*c.entry, c.rack), c.expected) << c.entry->m_zqdbEntry.m_cstrName;

    // The PS 407 10A with its address record prints both.
    PrintFile ps;
    // The temporary module lives until the end of this statement, which is long enough because the
    // text goes into ps during the call.
    CToolBoxPS400::PrintPS(ps, CToolBoxPS400::InitPS(0x1412DA).get());
    EXPECT_NE(ps.text().find("Addresses\nInputs\n"), std::string::npos);
    EXPECT_NE(ps.text().find("\tStart:\t\t\t\t16383\n"), std::string::npos);
}

TEST_F(RecordsPrint, SignalModulesEndWithTheirDigitalRecord)
{
    struct Case { EntryPtr entry; const char* tail; };
    const Case cases[] = {
        {CToolBoxSM300::InitSM300DI(0x14100D), "\tInput delay [ms]\t\n"},
        {CToolBoxSM400::InitSM400DO(0x141116), "\tSubstitute value 1\tno\n"},
        {CToolBoxSM300::InitSM300DI(0x141009), "\n"}, // the address record is last
    };
    for (const Case& c : cases) {
        PrintFile file;
        PrintSignalModule(file, c.entry.get());
        const std::string& t = file.text();
        // Without this stop, a text shorter than the tail would make the unsigned subtraction
        // below wrap around, and substr would throw.
        ASSERT_GE(t.size(), std::strlen(c.tail));
        EXPECT_EQ(t.substr(t.size() - std::strlen(c.tail)), c.tail) << c.entry->m_zqdbEntry.m_cstrName;
        // The right side is 0 or 1, so the two headings together appear once if the module has a
        // digital record and not at all otherwise. This is what gives the third case its weight,
        // as its tail is only a line break.
        EXPECT_EQ(count(t, "Input parameters") + count(t, "Digital outputs"),
                  size_t(bool(c.entry->m_Properties.m_peinstDIEingaenge) || bool(c.entry->m_Properties.m_peinstDOAusgaenge)));
    }

    CEinstDOAusgaenge outputs;
    outputs.m_bDiagnoseAlarm = 1;
    outputs.m_bEinsAufschalten.fill(1);
    PrintFile dout;
    outputs.Print2File(dout);
    // Five lines for the record as a whole and five for each of the 32 outputs, 165 together.
    EXPECT_EQ(count(dout.text(), "\n"), 5u + 32 * 5);
    EXPECT_EQ(count(dout.text(), "\tSubstitute value 1\tyes\n"), 32u);
    EXPECT_NE(dout.text().find("\tDiagnostic interrupt:\t\tyes\n\tHardware interrupt:\t\tno\n"), std::string::npos);

    CEinstAIEingaenge analog;
    analog.m_bSammeldiagnose = {1, 0, 1, 1};
    analog.m_iMessart = {1, 2, 3, 4};
    PrintFile ain;
    analog.Print2File(ain);
    EXPECT_EQ(count(ain.text(), "\n"), 6u);
    // One less than the line breaks above: the last break ends the text, and the other five are
    // each followed by an indented line.
    EXPECT_EQ(count(ain.text(), "\n\t"), 5u);
    EXPECT_NE(ain.text().find("\tGroup diagnostics:\t\tyes no yes yes\n"), std::string::npos);
    EXPECT_NE(ain.text().find("\tMeasuring type:\t\t\t1 2 3 4\n"), std::string::npos);
}

TEST_F(RecordsPrint, CompactUnitPrintsItsAnalogRecords)
{
    struct Case { uint32_t unit; size_t universal; };
    // Both units print one input and one output record, but only the first has universal inputs.
    for (const Case c : {Case{0x14106C, 1}, Case{0x1412C6, 0}}) {
        PrintFile file;
        CToolBoxC7300::PrintC7(file, CToolBoxC7300::SetupRackEntries(c.unit));
        EXPECT_EQ(count(file.text(), "\tInput parameters\n"), 1u) << c.unit;
        EXPECT_EQ(count(file.text(), "\tAnalog outputs\n"), 1u) << c.unit;
        EXPECT_EQ(count(file.text(), "\tUniversal inputs\n"), c.universal) << c.unit;
    }
}

TEST(Records, CopyTakesItsMembersOnly)
{
    CEinstAIEingaenge ai;
    ai.m_bProzessalarmBeiZeitZyklus = 1;
    ai.m_iMessart = {1, 2, 3, 4};
    CEinstAIEingaenge target;
    target.Copy(&ai);
    EXPECT_EQ(target.m_iMessart, ai.m_iMessart);
    // Copy takes over a chosen set of members. This flag is left out, so the target keeps its 0
    // although the source holds 1.
    EXPECT_EQ(target.m_bProzessalarmBeiZeitZyklus, 0);

    CEinstAIEingaenge1 one;
    one.m_cstrZielCPU = "CPU 1";
    one.m_bUeberlauf[5] = 1;
    CEinstAIEingaenge1 oneTarget;
    oneTarget.Copy(&one);
    EXPECT_EQ(oneTarget.m_bUeberlauf[5], 1);
    EXPECT_TRUE(oneTarget.m_cstrZielCPU.empty());

    // m_ptrAIEingaenge only points at another record. Copy has to leave the target's pointer on
    // its own owner; taking over the source's would tie the target to a foreign record.
    CEinstAIEingaenge owner;
    CEinstAIEingaenge2 two;
    two.m_ptrAIEingaenge = &ai;
    two.m_cstrRefTemp = "25";
    two.m_iMessart[3] = 7;
    CEinstAIEingaenge2 twoTarget;
    twoTarget.m_ptrAIEingaenge = &owner;
    twoTarget.Copy(&two);
    EXPECT_EQ(twoTarget.m_ptrAIEingaenge, &owner);
    EXPECT_TRUE(twoTarget.m_cstrRefTemp.empty());
    EXPECT_EQ(twoTarget.m_iMessart[3], 7);
    // Set on neither side, so 1 is the value the record starts with.
    EXPECT_EQ(twoTarget.m_iMessart[0], 1);

    CEinstMPIParam mpi;
    mpi.m_usMaxMPIAdr = 63;
    // A null source is allowed and changes nothing.
    mpi.Copy(nullptr);
    EXPECT_EQ(mpi.m_usMaxMPIAdr, 63);
}

TEST(Records, ProtectionTextsAreWiped)
{
    CEinstSchutz s;
    s.m_cstrKennwort = "geheim";
    s.m_cstrKennwortBestaetigung = "geheim";
    // Has to empty the repetition as well, since it holds the same password in plain text.
    s.ClearPasswords();
    EXPECT_TRUE(s.m_cstrKennwort.empty() && s.m_cstrKennwortBestaetigung.empty());
}

} // namespace
} // namespace tarlon::tessik
