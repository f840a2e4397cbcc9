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
#include <set>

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

    // Opens the module's sheet on its first tab (the fixture keeps it, the
    // latest is sheet()) and shows that page.
    PropertyPage& open(CHWKatalogEntry& m, uint32_t dialogTemplate)
    {
        m_sheets.push_back(std::make_unique<CEinstellungen>("", m));
        m_sheets.back()->CreateMainPages();
        m_sheets.back()->start(0);
        return show(*m_sheets.back(), dialogTemplate);
    }
    CEinstellungen& sheet() { return *m_sheets.back(); }

    platform::ResourcePack m_pack;
    std::optional<platform::ScopedResourcePack> m_scope;
    CHWKatalog m_catalogue;
    std::vector<std::unique_ptr<CEinstellungen>> m_sheets;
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

namespace tarlon::tessik {
namespace {

// The analog input page's controls by module: what each module shows of
// the page, in the groups its layout has.
TEST_F(Sheet, TheAnalogInputPageShowsWhatTheModuleHas)
{
    constexpr int kKind = 1198;
    constexpr int kCycleTime = 1131;
    constexpr int kEndOfCycle = 1187;
    constexpr int kDiagnostic = 1100;
    constexpr int kLimitInterrupt = 1179;
    struct Row
    {
        uint32_t code;
        std::vector<int> shown;
        std::vector<int> hidden;
        size_t kinds; // entries of the suppression kind box
    };
    const Row rows[] = {
        // Four groups of two channels, range keys, limits of groups 1 and 2.
        { 0x1410EB, { 1114, 1201, 1182, 1181, 1207, 1205, kKind, kLimitInterrupt, kDiagnostic },
            { kCycleTime, kEndOfCycle, 1123, 1127 }, 2 },
        // One group: groups 2 to 4 and group 2's limits hidden.
        { 0x14101C, { 1113, 1182, 1180 }, { 1114, 1116, 1183, 1181, 1205, 1206 }, 2 },
        // Resistance thermometers: coefficients, no suppression, no key.
        { 0x111116, { 1123, 1126, 1220, kEndOfCycle }, { kKind, 1188, 1201, 1127, 2012, 2015 }, 2 },
        // Thermocouples: their boxes instead of the coefficients.
        { 0x111117, { 1127, 1130, 1221 }, { 1123, 1220, kKind }, 2 },
        // The analog part with a cycle time and no limits.
        { 0x141024, { kCycleTime, kEndOfCycle }, { kDiagnostic, kLimitInterrupt, 1182, 1207, 1217, kKind }, 2 },
        // No checks, no limits, no interrupts but the kind with one entry.
        { 0x1412BE, { kKind, 1113 }, { 1109, 1105, 2013, 2014, 1182, 1217, kDiagnostic, kLimitInterrupt, kEndOfCycle, 1201 },
            1 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        EntryPtr m = module(row.code);
        ASSERT_TRUE(m && m->m_Properties.m_peinstAIEingaenge);
        const PropertyPage& p = open(*m, page::kAIEingaenge);
        for (int c : row.shown)
            EXPECT_TRUE(p.visible(c)) << c;
        for (int c : row.hidden)
            EXPECT_FALSE(p.visible(c)) << c;
        EXPECT_EQ(p.field(kKind)->items.size(), row.kinds);
    }
    // Thermocouples offer the list of types J, K, N and T.
    EntryPtr tc = module(0x111117);
    EXPECT_EQ(open(*tc, page::kAIEingaenge).field(1128)->items, LoadChoiceItems(62020));
}

// An analog input module offers only its measuring types and the ranges of
// the type chosen; a range is stored by its code in the range master list
// and reopens as the same choice, with the range key's position.
TEST_F(Sheet, TheAnalogInputPageStoresTheRangeByItsCode)
{
    EntryPtr ai = module(0x1410EB);
    PropertyPage& p = open(*ai, page::kAIEingaenge);
    const std::vector<std::string> types = LoadChoiceItems(61989);
    std::vector<std::string> offered;
    for (size_t i = 0; i < types.size(); ++i) {
        if (!std::set<size_t> { 2, 5, 6, 9, 10, 15, 16 }.count(i))
            offered.push_back(types[i]);
    }
    EXPECT_EQ(p.field(1113)->items, offered);
    p.setValue(1113, 1LL); // voltage
    const std::vector<std::string> master = LoadChoiceItems(62018);
    std::vector<std::string> ranges;
    for (const std::string& range : LoadChoiceItems(61990)) {
        if (range != master[0] && range != master[1] && range != master[3] && range != master[11] && range != master[12])
            ranges.push_back(range);
    }
    EXPECT_EQ(p.field(1117)->items, ranges);
    EXPECT_EQ(p.text(1201), "[ A ]");
    p.setValue(1117, 5LL); // "1 to 5 V", code 8
    EXPECT_EQ(p.text(1201), "[ B ]");
    ASSERT_FALSE(sheet().ok());
    sheet().GetMainPropertyPages();
    EXPECT_EQ(ai->m_Properties.m_peinstAIEingaenge->m_iMessart[0], 1);
    EXPECT_EQ(ai->m_Properties.m_peinstAIEingaenge->m_iMessbereich[0], 8);
    PropertyPage& q = open(*ai, page::kAIEingaenge);
    EXPECT_EQ(q.number(1117), 5);
    EXPECT_EQ(q.text(1201), "[ B ]");
}

// The limits count only with their interrupt: a group's unit beside them,
// typed values kept with the module; taking the interrupt away clears and
// locks all four.
TEST_F(Sheet, TheAnalogInputLimitsShowTheirUnitAndAreKept)
{
    EntryPtr ai = module(0x1410EB);
    PropertyPage& p = open(*ai, page::kAIEingaenge);
    EXPECT_FALSE(p.enabled(1182));
    p.setValue(1113, 1LL); // group 1: voltage
    p.setValue(1114, 2LL); // group 2: the third type the module offers
    p.setValue(1179, 1LL);
    EXPECT_EQ(p.text(1207), "V");
    EXPECT_EQ(p.text(1208), "V");
    EXPECT_EQ(p.text(1205), "mA"); // 4-wire transducer
    EXPECT_TRUE(p.enabled(1182));
    EXPECT_TRUE(p.enabled(1181));
    p.setValue(1182, std::string("8.5"));
    p.setValue(1180, std::string("-2"));
    p.setValue(1183, std::string("1x"));
    ASSERT_TRUE(sheet().ok());
    p.setValue(1183, std::string("20"));
    ASSERT_FALSE(sheet().ok());
    sheet().GetMainPropertyPages();
    const CEinstAIEingaenge& r = *ai->m_Properties.m_peinstAIEingaenge;
    EXPECT_EQ(r.m_cstrGWNullUpper, "8.5");
    EXPECT_EQ(r.m_cstrGWNullLower, "-2");
    EXPECT_EQ(r.m_cstrGWOneUpper, "20");

    PropertyPage& q = open(*ai, page::kAIEingaenge);
    EXPECT_EQ(q.text(1182), "8.5");
    EXPECT_EQ(q.text(1207), "V");
    q.setValue(1113, 0LL); // deactivated: its limits locked, no unit
    EXPECT_FALSE(q.enabled(1182));
    EXPECT_EQ(q.text(1207), "");
    q.setValue(1179, 0LL);
    for (int c : { 1205, 1206, 1207, 1208 })
        EXPECT_EQ(q.text(c), "") << c;
    for (int c : { 1180, 1181, 1182, 1183 }) {
        EXPECT_FALSE(q.enabled(c)) << c;
        EXPECT_EQ(q.text(c), "") << c;
    }
}

// The coefficient a group offers follows its type and range, and is stored
// as the code of the coefficient master list.
TEST_F(Sheet, TheTemperatureCoefficientIsStoredByItsCode)
{
    EntryPtr ai = module(0x111116);
    PropertyPage& p = open(*ai, page::kAIEingaenge);
    EXPECT_FALSE(p.enabled(1123)) << "a deactivated group has none";
    EXPECT_TRUE(p.field(1123)->items.empty());
    p.setValue(1113, 3LL);
    EXPECT_TRUE(p.enabled(1123));
    EXPECT_EQ(p.field(1123)->items, LoadChoiceItems(62030));
    p.setValue(1117, 2LL);
    EXPECT_EQ(p.field(1123)->items, LoadChoiceItems(62031));
    p.setValue(1123, 1LL); // "Ni 0.006720"
    ASSERT_FALSE(sheet().ok());
    sheet().GetMainPropertyPages();
    EXPECT_EQ(ai->m_Properties.m_peinstAIEingaenge->m_iTempkoeff[0], 6);

    EXPECT_EQ(open(*ai, page::kAIEingaenge).number(1123), 1);
}

// The channel diagnostics of the S7-400 analog inputs: the columns, the
// unit and its sign, the suppression each module has.
TEST_F(Sheet, TheChannelDiagnosticsPageFollowsTheModule)
{
    struct Row
    {
        uint32_t code;
        size_t rows;
        std::vector<int> hiddenColumns;
        bool unit;
        bool reference;
        bool suppression;
    };
    const Row rows[] = {
        { 0x14104E, 16, { 1 }, false, true, false },
        { 0x141160, 8, { 4 }, true, true, false },
        { 0x141161, 8, { 1, 4 }, true, false, true },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        EntryPtr m = module(row.code);
        ASSERT_TRUE(m && m->m_Properties.m_peinstAIEingaenge1);
        PropertyPage& p = open(*m, page::kAIEingaenge1);
        EXPECT_EQ(p.field(control::kAi1Table)->rows, int(row.rows));
        EXPECT_EQ(p.field(control::kAi1Table)->hiddenColumns, row.hiddenColumns);
        EXPECT_EQ(p.visible(control::kAiUnit), row.unit);
        EXPECT_EQ(p.visible(control::kAi1Reference), row.reference);
        EXPECT_EQ(p.visible(control::kAi1UnitSign), row.reference);
        EXPECT_EQ(p.visible(control::kAi1SuppressionKind), row.suppression);
        EXPECT_EQ(p.visible(control::kAi1SuppressionValue), row.suppression);
        ASSERT_FALSE(sheet().ok());
        sheet().GetMainPropertyPages();
        const CEinstAIEingaenge1& r = *m->m_Properties.m_peinstAIEingaenge1;
        if (!row.unit) {
            EXPECT_EQ(r.m_iTempeinheit, -1);
        }
        if (!row.suppression) {
            EXPECT_EQ(r.m_iIntegStoerArt, -1);
            EXPECT_EQ(r.m_iIntegStoerWert, -1);
        }
    }

    // The targets of the interrupts are the station's CPUs.
    EntryPtr first = module(0x14104E);
    CEinstellungen withCpus("", *first);
    withCpus.SetStationCpus({ "CPU 414-2", "CPU 416-2" });
    withCpus.CreateMainPages();
    withCpus.start(0);
    PropertyPage& targets = show(withCpus, page::kAIEingaenge1);
    EXPECT_EQ(targets.field(1038)->items, (std::vector<std::string> { "CPU 414-2", "CPU 416-2" }));
    EXPECT_EQ(targets.text(1038), "CPU 414-2");

    // Degrees Celsius or Fahrenheit beside the reference temperature, which
    // is kept with the module.
    EntryPtr tc = module(0x141160);
    PropertyPage& p = open(*tc, page::kAIEingaenge1);
    std::vector<std::string> units = LoadChoiceItems(62022);
    units.erase(units.begin() + 2);
    EXPECT_EQ(p.field(control::kAiUnit)->items, units);
    p.setValue(control::kAiUnit, 0LL);
    EXPECT_EQ(p.text(control::kAi1UnitSign), "\xB0" "C");
    p.setValue(control::kAiUnit, 1LL);
    EXPECT_EQ(p.text(control::kAi1UnitSign), "\xB0" "F");
    p.setValue(control::kAi1Reference, std::string("23.5"));
    ASSERT_FALSE(sheet().ok());
    sheet().GetMainPropertyPages();
    EXPECT_EQ(tc->m_Properties.m_peinstAIEingaenge1->m_cstrReferenztemp, "23.5");
    EXPECT_EQ(tc->m_Properties.m_peinstAIEingaenge1->m_iTempeinheit, 1);

    // The resistance thermometers' suppression: the module's integration
    // times or interference frequencies, the first of them chosen anew.
    EntryPtr rt = module(0x141161);
    PropertyPage& q = open(*rt, page::kAIEingaenge1);
    q.setValue(control::kAi1SuppressionKind, 0LL);
    EXPECT_EQ(q.field(control::kAi1SuppressionValue)->items, AdaptedChoices(20, 61992, 0x141161));
    EXPECT_EQ(q.field(control::kAi1SuppressionValue)->items.size(), LoadChoiceItems(61992).size() - 2);
    q.setValue(control::kAi1SuppressionValue, 2LL);
    q.setValue(control::kAi1SuppressionKind, 1LL);
    EXPECT_EQ(q.field(control::kAi1SuppressionValue)->items, AdaptedChoices(21, 61991, 0x141161));
    EXPECT_EQ(q.number(control::kAi1SuppressionValue), 0);
}

} // namespace
} // namespace tarlon::tessik

namespace tarlon::tessik {
namespace {

// The integrated function chosen on the page reaches SDB 0 and comes back
// from it; parallel counters need a counter.
TEST_F(Sheet, TheIntegratedFunctionReachesSdb0)
{
    struct Row
    {
        int function;
        int counterA;
        int counterB;
    };
    const Row rows[] = { { 0, 0, 0 }, { 1, 0, 0 }, { 2, 0, 0 }, { 3, 1, 0 }, { 3, 0, 1 }, { 3, 1, 1 }, { 4, 0, 0 },
        { 5, 0, 0 } };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.function * 100 + row.counterA * 10 + row.counterB);
        EntryPtr cpu = module(kCpu312Ifm);
        PropertyPage& p = open(*cpu, page::kIFM);
        p.setValue(1090, (long long)row.function);
        p.setValue(1094, (long long)row.counterA);
        p.setValue(1095, (long long)row.counterB);
        ASSERT_FALSE(sheet().ok());
        sheet().GetMainPropertyPages();

        std::array<const CHWKatalogEntry*, StationSlots> slots {};
        slots[1] = cpu.get();
        CToolBoxReadAndSave records;
        CopyData(records, slots);
        TessikCPU back;
        ASSERT_TRUE(HWSDBGetCPUInfo(HWSDB0Define(records.m_sTessikCPU, records.m_ulHWCode, SdbForm::File), back,
            SdbForm::File));
        CHWObjectProperties decoded;
        decoded.m_peinstIFM = std::make_unique<CEinstIFM>();
        DecodeCpuPages(back, decoded);
        EXPECT_EQ(decoded.m_peinstIFM->m_iFunktion, row.function);
        EXPECT_EQ(decoded.m_peinstIFM->m_bParallelZaehlerA, row.counterA);
        EXPECT_EQ(decoded.m_peinstIFM->m_bParallelZaehlerB, row.counterB);
    }
    EntryPtr cpu = module(kCpu312Ifm);
    PropertyPage& p = open(*cpu, page::kIFM);
    p.setValue(1090, 3LL);
    const std::optional<Refusal> refusal = sheet().ok();
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->message, pagetext::kChooseCounter);
}

// The analog outputs' column heads go with the columns a module shows.
TEST_F(Sheet, TheAnalogOutputHeadsFollowTheirColumns)
{
    struct Row
    {
        uint32_t code;
        bool reaction;
        bool substitute;
    };
    const Row rows[] = { { 0x141022, true, true }, { 0x141021, true, false }, { 0x1412BE, false, false },
        { 0x14104F, false, false } };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        EntryPtr m = module(row.code);
        ASSERT_TRUE(m && m->m_Properties.m_peinstAOAusgaenge);
        const PropertyPage& p = open(*m, page::kAOAusgaenge);
        EXPECT_TRUE(p.visible(2002));
        EXPECT_EQ(p.visible(2004), row.reaction);
        EXPECT_EQ(p.visible(2006), row.reaction);
        EXPECT_EQ(p.visible(2005), row.substitute);
    }
}

// The project-properties sheet: the station's project data, kept on OK.
TEST_F(Sheet, TheProjectSheetEditsTheStationsProjectData)
{
    CEinstAllgemeinProjekt project;
    project.m_cstrAutor = "Mia";
    for (const bool ok : { false, true }) {
        CEinstellungProjekt sheet("Project properties");
        sheet.CreateMainPages(&project);
        ASSERT_EQ(sheet.pageCount(), 1);
        sheet.start(0);
        PropertyPage& p = sheet.page(0);
        EXPECT_EQ(p.text(1061), "Mia");
        p.setValue(1061, std::string("Jan"));
        p.setValue(1005, std::string("line 4"));
        ASSERT_FALSE(sheet.ok());
        if (ok)
            sheet.GetMainPropertyPages();
        EXPECT_EQ(project.m_cstrAutor, ok ? "Jan" : "Mia");
        EXPECT_EQ(project.m_cstrKommentar, ok ? "line 4" : "");
    }
}

} // namespace
} // namespace tarlon::tessik
