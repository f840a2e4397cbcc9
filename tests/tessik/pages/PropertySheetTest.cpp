// The object-properties sheet and its pages without a display: the tabs of
// a module in their fixed order, OK taking back every page (also those
// never opened), Cancel changing nothing, the pages' refusals, the
// protection page's password handling, the interface's network sheet, and
// the edited values in SDB 0 and in the station printout.

#include "tessik/pages/AnalogInputGrid.h"
#include "tessik/pages/CEinstellungen.h"
#include "tessik/pages/ChoiceList.h"
#include "tessik/pages/CpuParameterPages.h"
#include "tessik/pages/SignalPages.h"
#include "tessik/pages/NetworkSheets.h"
#include "tessik/pages/PageTexts.h"

#include "tessik/model/CpuPages.h"
#include "tessik/model/KatalogTree.h"
#include "tessik/model/RecordMapping.h"
#include "tessik/model/SdbImage.h"
#include "tessik/model/Templates.h"

#include "platform/ResourcePack.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace tarlon::tessik {
namespace {

constexpr uint32_t kCpu312Ifm = 0x141162;
constexpr uint32_t kDo16 = 0x001410B6;
constexpr uint32_t kAi8 = 0x14104C;

// Answers the inner sheets as a test script says.
class ScriptedRunner : public SheetRunner
{
public:
    std::function<bool(PropertySheet&)> answer = [](PropertySheet&) { return false; };
    std::vector<uint32_t> messages;
    bool runSheet(PropertySheet& sheet, int firstPage) override
    {
        sheet.start(firstPage);
        return answer(sheet) && !sheet.ok();
    }
    void message(const Refusal& refusal) override { messages.push_back(refusal.message); }
};

class Sheet : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(m_pack.load("tessikeng.dll"), platform::ResourcePack::Status::Loaded);
        m_scope.emplace(&m_pack);
        m_catalogue.BuildHWKatalog();
    }
    EntryPtr module(uint32_t code) const
    {
        const CHWKatalogEntry* entry = m_catalogue.FindKatalogHWCode(code);
        EXPECT_NE(entry, nullptr);
        return entry ? entry->Clone() : nullptr;
    }
    static std::string printout(const CHWKatalogEntry& cpu)
    {
        PrintFile file;
        CToolBoxCPU300::PrintCPU(file, &cpu);
        return file.text();
    }
    // Opens the tab of that page and leaves the value in the control.
    static PropertyPage& show(CEinstellungen& sheet, uint32_t dialogTemplate)
    {
        EXPECT_FALSE(sheet.setActivePage(sheet.tabOf(dialogTemplate)));
        return sheet.page(sheet.tabOf(dialogTemplate));
    }

    platform::ResourcePack m_pack;
    std::optional<platform::ScopedResourcePack> m_scope;
    CHWKatalog m_catalogue;
};

TEST_F(Sheet, ShowsExactlyTheModulesPagesInTheFixedOrder)
{
    struct Row
    {
        const char* name;
        uint32_t code;
        std::vector<uint32_t> tabs;
    };
    const Row rows[] = {
        { "CPU with integrated functions", kCpu312Ifm,
            { page::kAllgemeinCPU, page::kAnlauf, page::kIFM, page::kZyklus, page::kRemanenz, page::kAlarme,
                page::kDiagnose, page::kSchutz } },
        { "digital output", kDo16, { page::kAllgemein, page::kAdressen } },
        { "analog input grid", kAi8, { page::kAllgemein, page::kAdressen, page::kAIEingaenge2 } },
    };
    for (const Row& row : rows) {
        EntryPtr m = module(row.code);
        ASSERT_TRUE(m) << row.name;
        CEinstellungen sheet(CEinstellungen::CaptionFor(*m), *m);
        sheet.CreateMainPages();
        EXPECT_EQ(sheet.tabTemplates(), row.tabs) << row.name;
        EXPECT_EQ(sheet.pageCount(), int(row.tabs.size())) << row.name;
    }
    // A module with a record of every kind the sheet shows: twenty tabs.
    CHWKatalogEntry all;
    CEinstellungen full("", all);
    all.m_Properties.Copy(full.members());
    CEinstellungen sheet("", all);
    sheet.CreateMainPages();
    EXPECT_EQ(sheet.tabTemplates(),
        (std::vector<uint32_t> { page::kAllgemein, page::kAllgemeinCPU, page::kAnlauf, page::kIFM, page::kZyklus,
            page::kRemanenz, page::kSpeicher, page::kAlarme, page::kAlarmUhrzeit, page::kAlarmWeck, page::kDiagnose,
            page::kSchutz, page::kAdressen, page::kDIEingaenge, page::kDOAusgaenge, page::kAIEingaenge,
            page::kAIEingaenge1, page::kAIEingaenge2, page::kUniversalEingaenge, page::kAOAusgaenge }));
    // Every page opens and lets itself be left untouched.
    for (int tab = 0; tab < sheet.pageCount(); ++tab)
        EXPECT_FALSE(sheet.setActivePage(tab)) << tab;
    EXPECT_FALSE(sheet.ok());
}

TEST_F(Sheet, OkTakesBackEveryPageAndCancelChangesNothing)
{
    EntryPtr cpu = module(kCpu312Ifm);
    const std::string before = printout(*cpu);
    {
        CEinstellungen sheet(CEinstellungen::CaptionFor(*cpu), *cpu);
        sheet.CreateMainPages();
        sheet.start(0);
        show(sheet, page::kZyklus).setValue(1007, std::string("300"));
        show(sheet, page::kAnlauf).setValue(1004, 2LL); // hot restart
        ASSERT_FALSE(sheet.setActivePage(0));
        // Cancel: the sheet goes without copying back.
    }
    EXPECT_EQ(printout(*cpu), before);
    EXPECT_EQ(cpu->m_Properties.m_peinstZyklus->m_iUeberwachungszeit, 150);

    CEinstellungen sheet(CEinstellungen::CaptionFor(*cpu), *cpu);
    sheet.CreateMainPages();
    sheet.start(0);
    show(sheet, page::kZyklus).setValue(1007, std::string("300"));
    ASSERT_FALSE(sheet.ok());
    sheet.GetMainPropertyPages();
    EXPECT_EQ(cpu->m_Properties.m_peinstZyklus->m_iUeberwachungszeit, 300);
    // The pages never opened came back as they went in.
    EXPECT_EQ(printout(*cpu).size(), before.size());
    EXPECT_EQ(cpu->m_Properties.m_peinstRemanenz->m_iMerkerBytes, 16);
}

TEST_F(Sheet, AFieldTheSystemDataCannotHoldKeepsThePage)
{
    EntryPtr cpu = module(kCpu312Ifm);
    CEinstellungen sheet(CEinstellungen::CaptionFor(*cpu), *cpu);
    sheet.CreateMainPages();
    sheet.start(0);
    struct Row
    {
        uint32_t page;
        int control;
        const char* text;
        uint32_t message;
    };
    const Row rows[] = {
        { page::kAnlauf, 1006, "656", pagetext::kEnterNumberBetween }, // stored times 100 in 16 bits
        { page::kZyklus, 1009, "256", pagetext::kEnterNumberBetween }, // one byte
        { page::kZyklus, 1007, "12a", pagetext::kEnterInteger },
        { page::kZyklus, 1007, "", pagetext::kEnterInteger },
    };
    for (const Row& row : rows) {
        PropertyPage& p = show(sheet, row.page);
        const FieldValue kept = p.value(row.control);
        p.setValue(row.control, std::string(row.text));
        const std::optional<Refusal> refusal = sheet.setActivePage(0);
        ASSERT_TRUE(refusal) << row.text;
        EXPECT_EQ(refusal->message, row.message) << row.text;
        EXPECT_EQ(refusal->control, row.control);
        EXPECT_EQ(sheet.activePage(), sheet.tabOf(row.page));
        EXPECT_TRUE(sheet.ok()) << "OK is refused as well";
        p.setValue(row.control, kept);
        EXPECT_FALSE(sheet.setActivePage(0));
    }
}

TEST_F(Sheet, ProtectionPasswordMustBeTypedTwiceAndIsWipedFromThePage)
{
    EntryPtr cpu = module(kCpu312Ifm);
    CEinstellungen sheet(CEinstellungen::CaptionFor(*cpu), *cpu);
    sheet.CreateMainPages();
    sheet.start(0);
    PropertyPage& p = show(sheet, page::kSchutz);
    EXPECT_EQ(p.field(control::kPassword)->kind, FieldKind::Password);
    EXPECT_EQ(p.field(control::kPasswordRepeat)->kind, FieldKind::Password);
    p.setValue(control::kPasswordLiftable, 1LL);
    p.setValue(control::kPassword, std::string("geheim12345"));
    EXPECT_EQ(p.text(control::kPassword), "geheim12"); // the PLC holds 8 characters
    p.setValue(control::kPasswordRepeat, std::string("geheim13"));
    const std::optional<Refusal> refusal = sheet.ok();
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->message, pagetext::kPasswordsDiffer);
    p.setValue(control::kPasswordRepeat, std::string("geheim12"));
    ASSERT_FALSE(sheet.ok());
    EXPECT_EQ(p.text(control::kPassword), "");
    EXPECT_EQ(p.text(control::kPasswordRepeat), "");
    sheet.GetMainPropertyPages();
    EXPECT_EQ(cpu->m_Properties.m_peinstSchutz->m_cstrKennwort, "geheim12");
    EXPECT_EQ(printout(*cpu).find("geheim"), std::string::npos);
}

TEST_F(Sheet, ClockMemoryByteFollowsItsCheckBoxOnceClicked)
{
    EntryPtr cpu = module(kCpu312Ifm);
    CEinstellungen sheet(CEinstellungen::CaptionFor(*cpu), *cpu);
    sheet.CreateMainPages();
    sheet.start(0);
    PropertyPage& p = show(sheet, page::kZyklus);
    EXPECT_TRUE(p.enabled(control::kClockMemoryByte));
    p.setValue(control::kClockMemory, 0LL);
    EXPECT_FALSE(p.enabled(control::kClockMemoryByte));
    p.setValue(control::kClockMemory, 1LL);
    EXPECT_TRUE(p.enabled(control::kClockMemoryByte));
}

TEST_F(Sheet, TheInterfacesNetworkSheetSetsTheAddressAtOnce)
{
    EntryPtr cpu = module(kCpu312Ifm);
    cpu->m_zqdbEntry.m_usMaxMPIAdr = 31;
    CEinstellungen sheet(CEinstellungen::CaptionFor(*cpu), *cpu);
    sheet.CreateMainPages();
    sheet.start(0);
    PropertyPage& general = sheet.page(sheet.tabOf(page::kAllgemeinCPU));
    EXPECT_EQ(general.field(control::kCpuInterfaceType)->items,
        std::vector<std::string> { cpu->m_Properties.m_peinstAllgemeinCPU->m_cstrSchnittstellenTyp });
    const int before = cpu->m_Properties.m_peinstAllgemeinCPU->m_iSchnittstellenAdresse;

    ScriptedRunner runner;
    std::vector<size_t> addressCounts;
    runner.answer = [&](PropertySheet& net) {
        PropertyPage& p = net.page(net.activePage());
        EXPECT_EQ(p.dialogTemplate(), page::kNetzParam);
        addressCounts.push_back(p.field(control::kNetAddress)->items.size());
        p.setValue(control::kNetAddress, 8LL); // address 10
        // A lower highest address shortens the address list and brings the
        // address down with it; a higher one offers more again.
        p.setValue(control::kNetHighest, std::string("15"));
        addressCounts.push_back(p.field(control::kNetAddress)->items.size());
        p.setValue(control::kNetHighest, std::string("63"));
        addressCounts.push_back(p.field(control::kNetAddress)->items.size());
        p.setValue(control::kNetAddress, 2LL); // address 4
        return true;
    };
    general.click(control::kCpuInterfaceButton, runner);
    EXPECT_EQ(addressCounts, (std::vector<size_t> { 30, 14, 62 }));
    EXPECT_EQ(general.text(control::kCpuInterfaceAddress), "4");
    EXPECT_EQ(cpu->m_Properties.m_peinstNetzParam->m_iAdresse, 4);
    EXPECT_EQ(cpu->m_Properties.m_peinstNetzParam->m_iHoechsteAdresse, 63);
    // The network sheet wrote the module at once; the CPU's own record
    // takes the address only with the outer OK, so Cancel keeps it.
    EXPECT_EQ(cpu->m_Properties.m_peinstAllgemeinCPU->m_iSchnittstellenAdresse, before);
    ASSERT_FALSE(sheet.ok());
    sheet.GetMainPropertyPages();
    EXPECT_EQ(cpu->m_Properties.m_peinstAllgemeinCPU->m_iSchnittstellenAdresse, 4);

    // A highest address of 15 from the MPI sheet limits the address list.
    CEinstellungen again(CEinstellungen::CaptionFor(*cpu), *cpu);
    again.CreateMainPages();
    again.start(0);
    runner.answer = [&](PropertySheet& net) {
        PropertyPage& p = net.page(net.activePage());
        p.setValue(control::kNetSubnets, 1LL);
        EXPECT_TRUE(p.enabled(control::kNetSubnetProperties));
        ScriptedRunner mpiRunner;
        mpiRunner.answer = [](PropertySheet& mpi) {
            mpi.page(mpi.activePage()).setValue(control::kMpiHighest, std::string("15"));
            EXPECT_FALSE(mpi.setActivePage(1));
            mpi.page(1).setValue(control::kMpiHighest, std::string("15"));
            return true;
        };
        p.click(control::kNetSubnetProperties, mpiRunner);
        EXPECT_EQ(p.text(control::kNetHighest), "15");
        EXPECT_EQ(p.field(control::kNetAddress)->items.size(), 14u);
        return true;
    };
    again.page(again.tabOf(page::kAllgemeinCPU)).click(control::kCpuInterfaceButton, runner);
    EXPECT_EQ(cpu->m_Properties.m_peinstMPIParam->m_usMaxMPIAdr, 15);
    EXPECT_EQ(cpu->m_Properties.m_peinstNetzParam->m_iHoechsteAdresse, 15);
}

// The edited values reach SDB 0 of the station and its printout.
TEST_F(Sheet, EditedValuesReachSdb0AndThePrintout)
{
    EntryPtr cpu = module(kCpu312Ifm);
    CEinstellungen sheet(CEinstellungen::CaptionFor(*cpu), *cpu);
    sheet.CreateMainPages();
    sheet.start(0);
    show(sheet, page::kZyklus).setValue(1007, std::string("420"));
    show(sheet, page::kRemanenz).setValue(1008, std::string("32"));
    ASSERT_FALSE(sheet.ok());
    sheet.GetMainPropertyPages();

    std::array<const CHWKatalogEntry*, StationSlots> slots {};
    slots[1] = cpu.get();
    CToolBoxReadAndSave records;
    CopyData(records, slots);
    const std::vector<uint8_t> sdb0 = HWSDB0Define(records.m_sTessikCPU, records.m_ulHWCode, SdbForm::File);
    TessikCPU back;
    ASSERT_TRUE(HWSDBGetCPUInfo(sdb0, back, SdbForm::File));
    CHWObjectProperties decoded;
    decoded.m_peinstZyklus = std::make_unique<CEinstZyklus>();
    decoded.m_peinstRemanenz = std::make_unique<CEinstRemanenz>();
    DecodeCpuPages(back, decoded);
    EXPECT_EQ(decoded.m_peinstZyklus->m_iUeberwachungszeit, 420);
    EXPECT_EQ(decoded.m_peinstRemanenz->m_iMerkerBytes, 32);
    EXPECT_NE(printout(*cpu).find("420"), std::string::npos);
}

} // namespace
} // namespace tarlon::tessik

namespace tarlon::tessik {
namespace {

// Every control a page shows has its text in each language, and so has
// every tab, message and list the pages name.
TEST(PageTexts, EveryPageSpeaksEachLanguage)
{
    for (const char* name : { "tessikger.dll", "tessikeng.dll", "tessikfra.dll" }) {
        SCOPED_TRACE(name);
        platform::ResourcePack pack;
        ASSERT_EQ(pack.load(name), platform::ResourcePack::Status::Loaded);
        platform::ScopedResourcePack scope(&pack);
        CHWKatalogEntry all;
        CEinstellungen source("", all);
        all.m_Properties.Copy(source.members());
        all.m_Properties.m_peinstAllgemeinProjekt = std::make_unique<CEinstAllgemeinProjekt>();
        all.m_Properties.m_peinstNetzParam = std::make_unique<CEinstNetzParam>();
        all.m_Properties.m_peinstAllgemeinSubnetz = std::make_unique<CEinstAllgemeinSubNetz>();
        all.m_Properties.m_peinstMPIParam = std::make_unique<CEinstMPIParam>();
        CEinstellungen sheet("", all);
        sheet.CreateMainPages();
        CEinstellungNetzParam net("", all);
        net.CreateMainPages();
        CEinstellungMPIParam mpi("", all);
        mpi.CreateMainPages();
        for (PropertySheet* s : std::initializer_list<PropertySheet*> { &sheet, &net, &mpi }) {
            for (int tab = 0; tab < s->pageCount(); ++tab) {
                const PropertyPage& page = s->page(tab);
                const uint32_t dialog = page.dialogTemplate();
                EXPECT_TRUE(pack.dialogText(dialog, 0)) << dialog;
                for (const PageField& f : page.fields()) {
                    if (f.kind == FieldKind::Label || f.kind == FieldKind::Table)
                        continue;
                    if (f.kind != FieldKind::Radio) {
                        EXPECT_TRUE(pack.dialogText(dialog, uint32_t(f.control))) << dialog << " " << f.control;
                    }
                    for (int button : f.itemControls)
                        EXPECT_TRUE(pack.dialogText(dialog, uint32_t(button))) << dialog << " " << button;
                    for (uint32_t id : f.itemTexts)
                        EXPECT_TRUE(pack.hasString(id)) << id;
                    if (f.itemList) {
                        EXPECT_TRUE(pack.hasString(f.itemList)) << f.itemList;
                    }
                }
            }
        }
        for (uint32_t id : { pagetext::kEnterInteger, pagetext::kEnterNumberBetween, pagetext::kPasswordsDiffer,
                 aitext::kMeasuringTypeMissing, 62034u, 62035u, 62036u, 62037u, 62038u, 61991u, 61992u, 62005u })
            EXPECT_TRUE(pack.hasString(id)) << id;
        for (int column = 0; column < AnalogInputGrid::ColumnCount; ++column)
            EXPECT_TRUE(pack.hasString(AnalogInputGrid::headerText(column))) << column;
    }
}

} // namespace
} // namespace tarlon::tessik

namespace tarlon::tessik {
namespace {

// The analog outputs of 6ES7 332-5RD00 (four channels, substitute values,
// no voltage type): lists cut down for the module, a range stored as the
// master index of the channel's type, a substitute value only for the
// reaction that uses it and only as a number.
TEST_F(Sheet, AnalogOutputsStoreMasterIndicesAndSubstituteNumbers)
{
    EntryPtr ao = module(0x141022);
    ASSERT_TRUE(ao && ao->m_Properties.m_peinstAOAusgaenge);
    CEinstellungen sheet("", *ao);
    sheet.CreateMainPages();
    sheet.start(0);
    PropertyPage& p = show(sheet, page::kAOAusgaenge);
    const std::vector<std::string> types = LoadChoiceItems(62035);
    EXPECT_EQ(p.field(control::kAoType[0])->items, (std::vector<std::string> { types[0], types[2] }));
    p.setValue(control::kAoType[0], 1LL); // current: master index 2
    const std::vector<std::string> currents = LoadChoiceItems(62037);
    EXPECT_EQ(p.field(control::kAoRange[0])->items, (std::vector<std::string> { currents[0], currents[1] }));
    p.setValue(control::kAoRange[0], 1LL);
    p.setValue(control::kAoType[1], 0LL); // deactivated: its own list
    p.setValue(control::kAoReaction[0], 1LL);
    EXPECT_TRUE(p.enabled(control::kAoSubstitute[0]));
    p.setValue(control::kAoSubstitute[0], std::string("1x"));
    ASSERT_TRUE(sheet.ok());
    EXPECT_EQ(sheet.ok()->message, pagetext::kEnterNumber);
    p.setValue(control::kAoSubstitute[0], std::string("-2.5"));
    p.setValue(control::kAoReaction[1], 1LL);
    p.setValue(control::kAoSubstitute[1], std::string("7"));
    p.setValue(control::kAoReaction[1], 0LL);
    EXPECT_FALSE(p.enabled(control::kAoSubstitute[1]));
    EXPECT_EQ(p.text(control::kAoSubstitute[1]), "");
    ASSERT_FALSE(sheet.ok());
    sheet.GetMainPropertyPages();
    const CEinstAOAusgaenge& r = *ao->m_Properties.m_peinstAOAusgaenge;
    EXPECT_EQ(r.m_iAusgabeart[0], 2);
    EXPECT_EQ(r.m_iAusgabeBereich[0], 1);
    EXPECT_EQ(r.m_iAusgabeart[1], 0);
    EXPECT_EQ(r.m_iAusgabeBereich[1], 0);
    EXPECT_EQ(r.m_cstrErsatzwert[0], "-2.5");
    EXPECT_EQ(r.m_cstrErsatzwert[1], "");
    // Opened again, the page shows the same choices.
    CEinstellungen again("", *ao);
    again.CreateMainPages();
    again.start(again.tabOf(page::kAOAusgaenge));
    PropertyPage& q = again.page(again.tabOf(page::kAOAusgaenge));
    EXPECT_EQ(q.number(control::kAoType[0]), 1);
    EXPECT_EQ(q.number(control::kAoRange[0]), 1);
}

} // namespace
} // namespace tarlon::tessik
