// A station edited without windows: placement by slot mask and by itself,
// the refusals, delete, copy, cut and paste, the last rack, the address
// overview, and a station saved into a project and opened again.

#include "tessik/app/AddressOverview.h"
#include "tessik/app/Placement.h"
#include "tessik/app/TessikDoc.h"
#include "tessik/app/TessikIds.h"

#include "framework/Document.h"
#include "tessik/model/KatalogTree.h"

#include "support/ModuleCodes.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <deque>

namespace tarlon::tessik {
namespace {

using namespace test_codes;
constexpr uint32_t kPs407 = 0x0014103A;

const CHWKatalog& catalogue()
{
    static const CHWKatalog built = [] {
        CHWKatalog c;
        c.BuildHWKatalog();
        return c;
    }();
    return built;
}

const CHWKatalogEntry& entry(uint32_t code)
{
    const CHWKatalogEntry* e = catalogue().FindKatalogHWCode(code);
    EXPECT_TRUE(e) << std::hex << code;
    return *e;
}

// The first catalogue module of a type number.
const CHWKatalogEntry& firstOfType(uint16_t type)
{
    for (const EntryPtr& e : catalogue().entries()) {
        if (e->m_zqdbEntry.m_usBGTyp == type && e->m_zqdbEntry.m_usSystemFamilie == FamilyS7300)
            return *e;
    }
    ADD_FAILURE() << "no module of type " << type;
    return *catalogue().entries().front();
}

// Answers the messages as a person would and keeps their ids.
struct ScriptedUi : StationUi
{
    std::vector<uint32_t> shown;
    std::deque<int> answers; // for OK/Cancel questions; OK when none left
    int message(uint32_t id, Buttons buttons) override
    {
        shown.push_back(id);
        if (buttons != Buttons::OkCancel || answers.empty())
            return 2;
        const int a = answers.front();
        answers.pop_front();
        return a;
    }
};

struct ScriptedHost : framework::DocumentHost
{
    int saveAnswer = 1;
    int asked = 0;
    int askSaveChanges(const framework::Document&) override
    {
        ++asked;
        return saveAnswer;
    }
    std::optional<std::string> choosePathToSave(const framework::Document&) override { return std::nullopt; }
    void reportFileError(const framework::Document&, const std::string&, bool, const std::string&) override { }
};

class Station : public testing::Test
{
protected:
    Station()
        : editor(doc, ui, [this] { return selection.get(); })
    {
        select(kRailS7300);
        EXPECT_TRUE(editor.InsertFirstRack([this](const CHWKatalogEntry& e) { selection = MakeSelection(e); }));
    }
    void select(uint32_t code) { selection = MakeSelection(entry(code)); }
    void select(const CHWKatalogEntry& e) { selection = MakeSelection(e); }
    std::string nameAt(int slot) const { return RowOf(*doc.rack(0), slot).name; }
    std::vector<uint32_t> messages()
    {
        std::vector<uint32_t> m;
        m.swap(ui.shown);
        return m;
    }

    CTessikDoc doc { &catalogue() };
    ScriptedUi ui;
    std::unique_ptr<CHWActRackEntry> selection;
    StationEditor editor;
};

TEST_F(Station, PlacesModulesWhereTheirMasksAllowOrWhereTheyFit)
{
    ASSERT_EQ(doc.racks().size(), 1U);
    EXPECT_EQ(doc.rack(0)->cptrarrSlotEntries.size(), 11U) << "the S7-300 rail";
    const std::string di = entry(kDi16).m_zqdbEntry.m_cstrName;
    // A signal module double-clicked on row 2 goes to row 4, the next one to
    // row 5; a double click on a module's row places nothing.
    select(kDi16);
    EXPECT_EQ(editor.DoubleClick(0, 2), 1);
    EXPECT_EQ(nameAt(4), di);
    EXPECT_EQ(editor.DoubleClick(0, 2), 1);
    EXPECT_EQ(nameAt(5), di);
    EXPECT_EQ(editor.DoubleClick(0, 4), 2) << "its properties";
    // The power supply lands in row 1 whatever row was clicked, once.
    select(kPs307);
    EXPECT_EQ(editor.DoubleClick(0, 9), 1);
    EXPECT_EQ(nameAt(1), entry(kPs307).m_zqdbEntry.m_cstrName);
    EXPECT_EQ(editor.DoubleClick(0, 3), 0);
    EXPECT_EQ(messages(), (std::vector<uint32_t> { text::kNoSlotFits }));
    // The insert command: the current row when given, else the first fit.
    select(kCpu314);
    EXPECT_EQ(editor.InsertSelection(0, 3), -1) << "a CPU is refused in row 3";
    EXPECT_EQ(editor.InsertSelection(0, 0), 0);
    EXPECT_EQ(nameAt(2), entry(kCpu314).m_zqdbEntry.m_cstrName);
    // A module of the other family is refused either way.
    select(kPs407);
    EXPECT_EQ(editor.DoubleClick(0, 6), 0);
    EXPECT_EQ(editor.InsertSelection(0, 6), -1);
    EXPECT_EQ(messages(), (std::vector<uint32_t> { text::kNoSlot, text::kOtherFamily, text::kOtherFamily }));
    // Replacing a module asks; Cancel keeps it.
    select(kDo16);
    ui.answers = { 0, 2 };
    EXPECT_EQ(editor.PlaceInSlot(0, 4, entry(kDo16)), 0);
    EXPECT_EQ(nameAt(4), di);
    EXPECT_EQ(editor.PlaceInSlot(0, 4, entry(kDo16)), 1);
    EXPECT_EQ(nameAt(4), entry(kDo16).m_zqdbEntry.m_cstrName);
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(Station, ChecksTheSlotsOfAModuleThatTakesMoreThanOne)
{
    // A two-slot module, as a catalogue entry could describe one.
    CHWKatalogEntry wide;
    wide.Copy(entry(kDi16));
    wide.m_zqdbEntry.m_usAnzBenutzteSteckplaetze = 2;
    select(wide);
    // On the last row it does not fit there; the first pair that fits takes it.
    EXPECT_EQ(editor.PlaceInSlot(0, 11, wide), 0) << "slot 12 is outside the rack";
    EXPECT_EQ(editor.DoubleClick(0, 11), 1);
    EXPECT_EQ(nameAt(4), wide.m_zqdbEntry.m_cstrName);
    EXPECT_EQ(nameAt(5), wide.m_zqdbEntry.m_cstrName) << "its second slot";
    EXPECT_FALSE(RowOf(*doc.rack(0), 5).first);
    // Its second slot is taken: nothing goes there, and a further module
    // goes after it.
    select(kDi16);
    EXPECT_EQ(editor.PlaceInSlot(0, 5, entry(kDi16)), 0);
    EXPECT_EQ(editor.DoubleClick(0, 6), 1);
    // Deleting it empties both slots and leaves slot 6.
    EXPECT_TRUE(editor.DeleteModule(0, 5));
    EXPECT_EQ(nameAt(4), "");
    EXPECT_EQ(nameAt(5), "");
    EXPECT_EQ(nameAt(6), entry(kDi16).m_zqdbEntry.m_cstrName);
}

TEST_F(Station, CopiesCutsAndPastesModulesWithTheirParameters)
{
    select(kDi16);
    ASSERT_EQ(editor.DoubleClick(0, 4), 1);
    EXPECT_FALSE(editor.CanCopy(0, 6)) << "an empty row";
    EXPECT_FALSE(editor.CanPaste(0));
    editor.Copy(0, 4);
    EXPECT_TRUE(editor.CanPaste(0));
    select(kPs307);
    EXPECT_EQ(editor.Paste(0, 6), 0);
    EXPECT_EQ(nameAt(6), entry(kDi16).m_zqdbEntry.m_cstrName) << "the copy, not the selection";
    EXPECT_FALSE(editor.CanPaste(0)) << "one paste per copy";
    EXPECT_EQ(selection->pEntry->m_zqdbEntry.m_ulHardwareCode, kPs307) << "the selection comes back";
    bool close = false;
    editor.Cut(0, 4, close);
    EXPECT_FALSE(close);
    EXPECT_EQ(nameAt(4), "");
    EXPECT_EQ(editor.Paste(0, 0), 0);
    EXPECT_EQ(nameAt(4), entry(kDi16).m_zqdbEntry.m_cstrName) << "the first slot that fits";
}

TEST_F(Station, TheLastRackAsksBeforeTheStationCloses)
{
    ScriptedHost host;
    framework::setDocumentHost(&host);
    select(kRailS7300);
    EXPECT_EQ(editor.InsertSelection(0, 0), 1) << "a second rack";
    bool close = true;
    EXPECT_TRUE(editor.DeleteRack(1, close));
    EXPECT_FALSE(close);
    EXPECT_EQ(host.asked, 0);
    host.saveAnswer = 0;
    EXPECT_FALSE(editor.DeleteRack(0, close)) << "cancelled";
    EXPECT_EQ(doc.racks().size(), 1U);
    host.saveAnswer = 1;
    EXPECT_TRUE(editor.DeleteRack(0, close));
    EXPECT_TRUE(close);
    EXPECT_EQ(host.asked, 2);
    framework::setDocumentHost(nullptr);
}

// A row shows the ranges of the kinds its module has. The analog input
// modules' master data carry output figures too, and their rows showed an
// output range "0 .. 0".
TEST_F(Station, ARowShowsTheRangesOfItsModulesKinds)
{
    struct Row
    {
        uint16_t type;
        bool inputs;
        bool outputs;
    };
    const Row rows[] = {
        { BgDigitalInput, true, false },
        { BgDigitalOutput, false, true },
        { BgDigitalInOut, true, true },
        { BgAnalogInput, true, false },
        { BgAnalogOutput, false, true },
        { BgAnalogInOut, true, true },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        const CHWKatalogEntry& module = firstOfType(row.type);
        select(module);
        ASSERT_EQ(editor.PlaceInSlot(0, 4, module), 1);
        const SlotRow shown = RowOf(*doc.rack(0), 4);
        EXPECT_EQ(!shown.inputs.empty(), row.inputs) << shown.inputs;
        EXPECT_EQ(!shown.outputs.empty(), row.outputs) << shown.outputs;
        EXPECT_EQ(shown.outputs.find("0 .. 0"), std::string::npos);
        editor.DeleteModule(0, 4);
    }
}

TEST_F(Station, TheAddressOverviewListsEveryRangeAndTheCpu)
{
    select(kPs307);
    editor.DoubleClick(0, 1);
    select(kCpu314);
    editor.DoubleClick(0, 2);
    const std::pair<uint16_t, int> modules[] = { { BgDigitalInOut, 4 }, { BgAnalogInOut, 5 }, { BgDigitalInput, 6 } };
    for (const auto& [type, slot] : modules) {
        select(firstOfType(type));
        ASSERT_EQ(editor.PlaceInSlot(0, slot, firstOfType(type)), 1) << type;
    }
    const auto kinds = [](const AddressOverview& o) {
        std::string k;
        for (const IoRow& r : o.io)
            k += r.kind;
        return k;
    };
    const AddressOverview all = SetupListBoxes(*doc.rack(0), true, true);
    EXPECT_EQ(kinds(all), "AEAEE") << "outputs above inputs, the analog in/out module with both";
    ASSERT_EQ(all.cpus.size(), 1U);
    EXPECT_EQ(all.cpus[0].slot, 2);
    EXPECT_EQ(all.cpus[0].highestAddress, 1023);
    EXPECT_EQ(all.io[4].from, 8) << "the digital inputs in slot 6 start at byte 8";
    EXPECT_EQ(kinds(SetupListBoxes(*doc.rack(0), true, false)), "EEE");
    const AddressOverview none = SetupListBoxes(*doc.rack(0), false, false);
    EXPECT_TRUE(none.io.empty());
    EXPECT_EQ(none.cpus.size(), 1U) << "the CPUs whatever the filters";
}

TEST_F(Station, ComesBackFromItsProjectWithTheSameModulesAndAddresses)
{
    test::TempDir dir;
    // Without a CPU the modules would not be stored: no save, still changed.
    ASSERT_EQ(editor.PlaceInSlot(0, 1, entry(kPs307)), 1);
    ScriptedHost host;
    framework::setDocumentHost(&host);
    EXPECT_FALSE(doc.OnSaveDocument((dir / "ANLAGE.S7P").string()));
    framework::setDocumentHost(nullptr);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_FALSE(std::filesystem::exists(dir / "ANLAGE"));
    const std::pair<uint32_t, int> placed[] = { { kCpu314, 2 }, { kDi16, 4 }, { kDo16, 5 } };
    for (const auto& [code, slot] : placed)
        ASSERT_EQ(editor.PlaceInSlot(0, slot, entry(code)), 1) << std::hex << code;
    ASSERT_TRUE(doc.OnSaveDocument((dir / "ANLAGE.S7P").string()));
    EXPECT_FALSE(doc.IsModified());
    const std::string written = (dir.path() / "ANLAGE" / "ANLAGE.S7P").string();
    EXPECT_TRUE(std::filesystem::exists(written));

    CTessikDoc again(&catalogue());
    ASSERT_TRUE(again.OnOpenDocument(written));
    ASSERT_EQ(again.racks().size(), 1U);
    for (int slot = 1; slot <= 11; ++slot) {
        const SlotRow before = RowOf(*doc.rack(0), slot);
        const SlotRow after = RowOf(*again.rack(0), slot);
        EXPECT_EQ(after.name, before.name) << slot;
        EXPECT_EQ(after.inputs, before.inputs) << slot;
        EXPECT_EQ(after.outputs, before.outputs) << slot;
    }
    EXPECT_FALSE(again.IsModified());
}

} // namespace
} // namespace tarlon::tessik

namespace tarlon::tessik {
namespace {

// The CPUs of the first rack in slot order; other racks and other modules
// do not count.
TEST(StationCpus, AreTheFirstRacksCpusInSlotOrder)
{
    CHWActualConfig config;
    EXPECT_TRUE(CpuNamesOfFirstRack(config).empty());
    for (int r = 0; r < 2; ++r) {
        auto rack = MakeSelection(entry(kRailS7300));
        rack->cptrarrSlotEntries.resize(11);
        config.cptrarrRackEntries.push_back(std::move(rack));
    }
    auto& first = config.cptrarrRackEntries[0]->cptrarrSlotEntries;
    first[0] = entry(kPs307).Clone();
    first[1] = entry(kCpu315).Clone();
    first[3] = entry(kDi16).Clone();
    first[5] = entry(kCpu314).Clone();
    config.cptrarrRackEntries[1]->cptrarrSlotEntries[1] = entry(kCpu314).Clone();
    EXPECT_EQ(CpuNamesOfFirstRack(config), (std::vector<std::string> { entry(kCpu315).m_zqdbEntry.m_cstrName,
                                                entry(kCpu314).m_zqdbEntry.m_cstrName }));
}

} // namespace
} // namespace tarlon::tessik
