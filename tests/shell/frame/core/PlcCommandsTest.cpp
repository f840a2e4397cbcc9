// The PLC commands of the main frame against the emulated PLC (DornakE on
// an engine of the test's own), and their connection frame against a
// driver that fails on request.

#include "ConnectionTestSupport.h"
#include "EmulatorTestSupport.h"
#include "LineTestSupport.h"
#include "PtyPair.h"
#include "support/PcAdapterPeer.h"
#include "ShellTestApp.h"

#include "connection/PlcConnection.h"
#include "platform/ResourcePack.h"
#include "platform/ResourceStrings.h"
#include "settings/ProfileSettings.h"
#include "shell/frame/core/DiagnosticText.h"
#include "shell/frame/core/PlcCommands.h"
#include "shell/frame/core/PlcDataDialogs.h"
#include "platform/ResourceStrings.h"
#include "support/fakeplc/FakePlc.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace tarlon;
using namespace tarlon::shell;
namespace plcMsg = tarlon::shell::plc_message;

namespace {

// The application's PLC access over a connection and its binding.
class ConnectionAccess : public PlcAccess
{
public:
    ConnectionAccess(connection::PlcConnection& connection, connection::DriverBinding& binding)
        : m_connection(connection)
        , m_binding(binding)
    {
    }
    int opens = 0;
    int closes = 0;
    int LoadDefaultDriver() override { return 1; }
    int UnloadDriver() override { return 0; }
    const DriverApi* Driver() const override { return &m_binding.Api(); }
    int OpenPlcConnection(S7& record, bool retry) override
    {
        ++opens;
        return m_connection.OpenPlcConnection(record, retry ? 1 : 0);
    }
    int ClosePlcConnection(S7& record) override
    {
        ++closes;
        return m_connection.ClosePlcConnection(record);
    }

private:
    connection::PlcConnection& m_connection;
    connection::DriverBinding& m_binding;
};

class RecordingHost : public PlcCommandHost
{
public:
    std::vector<S5PlcInfo> s5;
    std::vector<S7PlcInfo> s7;
    std::vector<std::vector<std::string>> diagnostics;
    int restartKind = 2;
    int restartQuestions = 0;
    int redraws = 0;
    void showS5Info(const S5PlcInfo& info) override { s5.push_back(info); }
    void showS7Info(const S7PlcInfo& info) override { s7.push_back(info); }
    void showDiagnosticBuffer(const std::vector<std::string>& lines) override { diagnostics.push_back(lines); }
    int askRestartKind() override
    {
        ++restartQuestions;
        return restartKind;
    }
    void redrawOnlineViews() override { ++redraws; }
};

class TestApp : public test::ShellTestApp
{
public:
    void Pause(int) override { }
};

class PlcCommandsOnTheEmulator : public connection::test::EmulatedPlc
{
protected:
    void SetUp() override
    {
        EmulatedPlc::SetUp();
        host.settings.interfaceType = 2;
        app.setPlcAccess(&access);
        app.AG.Code = kCallerCode;
    }
    void TearDown() override
    {
        app.setPlcAccess(nullptr);
        EmulatedPlc::TearDown();
    }
    // Every command leaves the connection as it found it: closed.
    void expectClosed()
    {
        EXPECT_FALSE(app.AG.AGIstInitialisiert);
        EXPECT_EQ(access.opens, access.closes);
        EXPECT_EQ(app.IsBusy(), 0);
    }

    TestApp app;
    connection::PlcConnection plc { host, binding };
    ConnectionAccess access { plc, binding };
    RecordingHost ui;
    PlcCommands commands { app, ui };
};

} // namespace

TEST_F(PlcCommandsOnTheEmulator, StopStartCompressAndResetReachThePlc)
{
    ASSERT_TRUE(create(connection::test::code::OB, 1, { 0x6500 }));
    EXPECT_EQ(q().QuorlGetStatus(h), 0) << "the engine starts in RUN";

    commands.OnPlcStop();
    EXPECT_EQ(q().QuorlGetStatus(h), 2);
    expectClosed();

    // The emulated CPU starts with the plain start (no restart choice),
    // and its run state is read back.
    commands.OnPlcStart();
    EXPECT_EQ(ui.restartQuestions, 0);
    EXPECT_EQ(q().QuorlGetStatus(h), 0);
    expectClosed();

    // With the question on, No leaves the PLC as it is.
    theSettings.confirmStartStop = 1;
    app.answers = { 1 };
    commands.OnPlcStop();
    EXPECT_EQ(q().QuorlGetStatus(h), 0);
    EXPECT_EQ(app.shownIds().back(), plcMsg::kAskStop);
    expectClosed();
    theSettings.confirmStartStop = 0;

    commands.OnCompress();
    expectClosed();

    // The reset is refused in RUN, done in STOP; the question comes first.
    app.answers = { 2 };
    commands.OnMemoryReset();
    EXPECT_EQ(ui.redraws, 0);
    EXPECT_FALSE(app.shownIds().empty());
    expectClosed();
    commands.OnPlcStop();
    app.boxes.clear();
    app.answers = { 2 };
    commands.OnMemoryReset();
    EXPECT_EQ(ui.redraws, 1);
    EXPECT_EQ(app.shownIds(), std::vector<uint32_t> { plcMsg::kAskReset });
    EXPECT_TRUE(blockWords(connection::test::code::OB, 1).empty());
    expectClosed();
    // No to the question: nothing happens, no connection.
    app.answers = { 1 };
    const int opens = access.opens;
    commands.OnMemoryReset();
    EXPECT_EQ(access.opens, opens);
}

TEST_F(PlcCommandsOnTheEmulator, InformationShowsTheSystemData)
{
    commands.OnPlcInfo();
    ASSERT_EQ(ui.s5.size(), 1u);
    EXPECT_EQ(ui.s5[0].secondCpuId, "EF04");
    EXPECT_EQ(ui.s5[0].headerLength, app.AG.Sys.BstKopfLaenge);
    expectClosed();
}

TEST_F(PlcCommandsOnTheEmulator, AnOpenConnectionIsKeptAndABusyProgramDoesNothing)
{
    ASSERT_EQ(app.OpenPlcConnection(app.AG, true), 1);
    commands.OnPlcStop();
    EXPECT_TRUE(app.AG.AGIstInitialisiert) << "not opened by the command: left open";
    EXPECT_EQ(q().QuorlGetStatus(h), 2);
    EXPECT_EQ(app.TryEnterBusy(), 0);
    ui.restartKind = 2;
    commands.OnPlcStart();
    EXPECT_EQ(ui.restartQuestions, 0);
    EXPECT_EQ(q().QuorlGetStatus(h), 2);
    app.LeaveBusy();
    host.settings.dynamicAccess = 0;
    app.ClosePlcConnection(app.AG);
}

// The diagnostic buffer: the emulated S5 CPU has none (its driver offers no
// such job), so the read fails, and the message says so; the connection
// the command opened is closed all the same.
TEST_F(PlcCommandsOnTheEmulator, FailedDiagnosticReadClosesTheConnection)
{
    commands.OnDiagnosticBuffer();
    EXPECT_TRUE(ui.diagnostics.empty());
    ASSERT_FALSE(app.boxes.empty());
    const std::string text = app.textOf(app.boxes.back());
    EXPECT_EQ(text.rfind(platform::LoadResString(plcMsg::kDiagnosticFailed) + "\n", 0), 0u) << text;
    EXPECT_NE(text.find("bietet diesen Auftrag nicht an (Status 8006h)"), std::string::npos) << text;
    expectClosed();
}

TEST(PlcInfo, S5LengthsAndAddressesByCpu)
{
    S7 r {};
    r.Sys.LaengeDerBstListe[0] = 200; // DB
    r.Sys.LaengeDerBstListe[3] = 160; // FB
    r.Sys.LaengeDerBstListe[5] = 80; // FX
    r.Sys.AdrM = 0x0AB1;
    r.Sys.AdrProgEnd = 0x1234;
    r.Sys.BstKopfLaenge = 5;
    S5PlcInfo info = PlcCommands::S5InfoOf(r, 2);
    EXPECT_EQ(info.blockListLengths[0], 200);
    EXPECT_EQ(info.addresses[0], "0AB1");
    r.Sys.BstKopfLaenge = 10;
    info = PlcCommands::S5InfoOf(r, 1);
    EXPECT_EQ(info.blockListLengths[0], 100);
    EXPECT_EQ(info.blockListLengths[3], 20); // that CPU: eighths
    EXPECT_EQ(info.blockListLengths[5], 10);
    EXPECT_EQ(PlcCommands::S5InfoOf(r, 2).blockListLengths[3], 80);
    // A CPU with 20-bit addresses: 16-byte units, the program end at the
    // last byte of its unit.
    r.Sys.ZweiteCPUKennung = 0x0006;
    info = PlcCommands::S5InfoOf(r, 2);
    EXPECT_EQ(info.addresses[0], "0AB10");
    EXPECT_EQ(info.addresses[9], "1234F");
    EXPECT_EQ(info.secondCpuId, "0006");
}

// The PLC data stand in the fields of their templates, each value in its
// control beside its label (the system data were a list of lines, the
// values in two columns by the length of the labels); every label has its
// text in each language. Field 1869 shows the system data address BS of
// the system data; it showed the S-flag address, which they do not hold.
TEST(PlcDataDialogs, EachValueStandsInItsControlWithItsLabel)
{
    S7 r {};
    for (int i = 0; i < 7; ++i)
        r.Sys.LaengeDerBstListe[i] = uint16_t(10 * (i + 1));
    r.Sys.BstKopfLaenge = 5;
    r.Sys.LaengeDesDB0 = 2560;
    r.Sys.ZweiteCPUKennung = 0xEF04;
    r.Sys.AGSoftwareStand = 0x8B02;
    r.Sys.CPUKennung = 0x0200;
    r.Sys.AdrM = 0x0A00;
    r.Sys.AdrBS = 0x0B00;
    r.SysErw.AdrS = 0x0C00;
    r.Sys.AdrProgEnd = 0x1234;
    const PlcDataDialog s5 = PlcDataDialog::S5SystemData(PlcCommands::S5InfoOf(r, 2));
    S7PlcInfo s7info;
    s7info.orderNumber = "6ES7 315-2AF03-0AB0";
    s7info.areas = { "01024", "01024", "02048", "00128", "00064", "01536" };
    s7info.ob = "00010 (65536)";
    s7info.sfb = "00002        ";
    s7info.obList = { "OB 001 Main program cycle" };
    s7info.systemBlocks = { "SFB 000 CTU", " ", "SFC 000 SET_CLK" };
    const PlcDataDialog s7 = PlcDataDialog::S7CpuData(s7info);
    const std::pair<int, const char*> s5Fields[] = { { 1587, "10" }, { 1593, "20" }, { 1592, "30" }, { 1589, "40" },
        { 1591, "50" }, { 1590, "60" }, { 1588, "70" }, { 1125, "5" }, { 1571, "2560" }, { 1019, "EF04" },
        { 1061, "8B02" }, { 1446, "0200" }, { 1595, "0A00" }, { 1869, "0B00" }, { 1739, "1234" } };
    for (const auto& [control, text] : s5Fields) {
        ASSERT_NE(s5.field(control), nullptr) << control;
        EXPECT_EQ(s5.field(control)->text, text) << control;
    }
    const std::pair<int, const char*> s7Fields[] = { { 1588, "6ES7 315-2AF03-0AB0" }, { 1738, "01024" },
        { 2976, "01536" }, { 1591, "00010 (65536)" }, { 2977, "00002        " } };
    for (const auto& [control, text] : s7Fields) {
        ASSERT_NE(s7.field(control), nullptr) << control;
        EXPECT_EQ(s7.field(control)->text, text) << control;
    }
    ASSERT_EQ(s7.lists().size(), 2u);
    EXPECT_EQ(s7.lists()[0].control, plc_dialog::kOrganisationBlocks);
    EXPECT_EQ(s7.lists()[0].lines, s7info.obList);
    EXPECT_EQ(s7.lists()[1].control, plc_dialog::kSystemBlocks);
    EXPECT_EQ(s7.lists()[1].lines, s7info.systemBlocks);
    EXPECT_FALSE(s7.printable());
    const PlcDataDialog buffer = PlcDataDialog::DiagnosticBuffer({ "one", "two" });
    EXPECT_TRUE(buffer.printable());
    ASSERT_EQ(buffer.lists().size(), 1u);
    EXPECT_EQ(buffer.lists()[0].control, plc_dialog::kDiagnosticLines);

    for (const char* library : { "tarlonger.dll", "tarloneng.dll", "tarlonfra.dll" }) {
        platform::ResourcePack pack;
        ASSERT_EQ(pack.load(library), platform::ResourcePack::Status::Loaded) << pack.error();
        const platform::ScopedResourcePack current(&pack);
        for (const PlcDataDialog* d : { &s5, &s7, &buffer }) {
            std::vector<uint32_t> texts { d->title() };
            for (const PlcDataDialog::Group& g : d->groups()) {
                texts.push_back(g.caption ? g.caption : d->title());
                for (const PlcDataDialog::Field& f : g.fields)
                    texts.push_back(f.label);
            }
            for (const PlcDataDialog::List& l : d->lists())
                texts.push_back(l.caption ? l.caption : d->title());
            for (uint32_t id : texts)
                EXPECT_FALSE(platform::LoadResString(id).empty()) << library << " " << id;
        }
    }
}

namespace {

std::vector<uint8_t> entry(uint16_t id, std::initializer_list<uint8_t> details, std::array<uint8_t, 8> stamp)
{
    std::vector<uint8_t> e(20, 0);
    e[0] = uint8_t(id >> 8);
    e[1] = uint8_t(id);
    size_t i = 2;
    for (uint8_t b : details)
        e[i++] = b;
    std::copy(stamp.begin(), stamp.end(), e.begin() + 12);
    return e;
}

} // namespace

// The S7 commands ask for each system status list with one request word,
// the list id in its high half and the index in its low half. The module
// identification (list 0x0111, index 1) and the diagnostic buffer (list
// 0x01A0, index 0x0030) were passed as one number in the place of the list
// id, of which the driver sent the low word: the CPU was asked for lists
// 0x0001 and 0x0030, and the information showed no order number.
TEST(PlcCommandsOnAnS7Cpu, InformationAndDiagnosticBufferAskForTheirLists)
{
    test::FakePlc plc(test::FakePlc::Family::S7);
    test::FakePlcAccess access;
    plc.bind(access.api);
    access.bound = true;
    TestApp app;
    app.setPlcAccess(&access);
    app.AG.Code = kCallerCode;
    app.setModeWord(4);
    const auto list = &test::FakePlc::systemStatusList;
    std::vector<uint8_t> module = { 0x00, 0x01 };
    const std::string order = "6ES7 315-2AF03-0AB0 ";
    module.insert(module.end(), order.begin(), order.end());
    module.resize(28, 0);
    plc.setSystemStatusList(0x0111, 0x0001, list(0x0111, 0x0001, 28, module));
    plc.setSystemStatusList(0x0014, 0, list(0x0014, 0, 8, {}));
    plc.setSystemStatusList(0x0015, 0, list(0x0015, 0, 10, {}));
    plc.setSystemStatusList(0x0021, 0, list(0x0021, 0, 4, {}));
    plc.setSystemStatusList(0x01A0, 0x0030, list(0x01A0, 0x0030, 20, std::vector<uint8_t>(20, 0)));
    RecordingHost ui;
    PlcCommands commands { app, ui };

    commands.OnPlcInfo();
    ASSERT_EQ(ui.s7.size(), 1u);
    EXPECT_EQ(ui.s7[0].orderNumber, order);
    commands.OnDiagnosticBuffer();
    EXPECT_EQ(ui.diagnostics.size(), 1u);
    std::vector<std::pair<int, int>> asked;
    for (const test::FakePlc::Call& c : plc.calls())
        if (c.entry == "S7GetCPUName")
            asked.push_back({ c.type, c.number });
    EXPECT_EQ(asked,
        (std::vector<std::pair<int, int>> { { 0x0111, 0x0001 }, { 0x0014, 0 }, { 0x0015, 0 }, { 0x0021, 0 },
            { 0x01A0, 0x0030 } }));
}

// The diagnostic buffer of an S7 CPU behind the PC adapter (Tivrel on a
// pseudo terminal with the scripted adapter on its far end) when the
// adapter finds no CPU, and of the emulated PLC in S7 mode: the message
// names the command, says what went wrong and what the person can do (the
// emulated PLC's case had said "Das AG konnte nicht gestoppt werden (Status
// 8006h)").
class PlcCommandsInS7Mode : public testing::Test
{
protected:
    void SetUp() override
    {
        host.s7Mode = true;
        host.settings.dynamicAccessS7 = 1;
        host.settings.slaveNumber = 2;
        app.setModeWord(4);
        app.setPlcAccess(&access);
        app.AG.Code = kCallerCode;
        app.AG.Com = 0;
        app.AG.PGNr = 2;
    }
    void TearDown() override
    {
        app.setPlcAccess(nullptr);
        theSettings.interfaceType = 0;
    }
    // The diagnostic buffer asked for on an interface: what was shown.
    std::string diagnosticBufferOn(int32_t interfaceType)
    {
        host.settings.interfaceType = interfaceType;
        theSettings.interfaceType = interfaceType;
        EXPECT_EQ(binding.LoadDefaultDriver(), 1);
        app.boxes.clear();
        commands.OnDiagnosticBuffer();
        EXPECT_TRUE(ui.diagnostics.empty());
        EXPECT_FALSE(app.AG.AGIstInitialisiert);
        EXPECT_EQ(app.IsBusy(), 0);
        return app.boxes.empty() ? std::string() : app.textOf(app.boxes.back());
    }
    static std::string text(uint32_t id) { return platform::LoadResString(id); }

    connection::test::ScriptedHost host;
    connection::DriverBinding binding { host };
    connection::PlcConnection plc { host, binding };
    ConnectionAccess access { plc, binding };
    TestApp app;
    RecordingHost ui;
    PlcCommands commands { app, ui };
};

// No CPU behind the adapter: the connection says that no station answers,
// searches the bus and says that it found none and what to check; the
// command adds no "Status 0000h" of its own, and the adapter is closed
// again (the record had stayed connected, and the next command took the
// adapter for the CPU).
TEST_F(PlcCommandsInS7Mode, AnAdapterWithoutACpuSaysWhatToCheck)
{
    test::PtyPair pty;
    ASSERT_TRUE(pty.ok());
    test::bindComPort(0, pty.slavePath());
    test::PcAdapterPeer peer { pty.master(), [&pty] { pty.hangUp(); } };
    peer.stations = { 0 };
    peer.start();
    const std::string shown = diagnosticBufferOn(0);
    peer.stop();
    EXPECT_EQ(shown, "");
    const std::vector<connection::test::ScriptedHost::Report> said = {
        { 5204, "", 2 }, { 5180, "", 0 } };
    EXPECT_EQ(host.reports, said);
    EXPECT_EQ(host.scans, 1);
}

TEST_F(PlcCommandsInS7Mode, TheEmulatedPlcSaysItIsAnS5Plc)
{
    const std::string shown = diagnosticBufferOn(2);
    EXPECT_EQ(shown.rfind(text(plcMsg::kDiagnosticFailed) + "\n", 0), 0u) << shown;
    EXPECT_NE(shown.find("bietet diesen Auftrag nicht an (Status 8006h)"), std::string::npos) << shown;
    EXPECT_NE(shown.find(text(5891)), std::string::npos) << shown;
}

TEST(DiagnosticText, StampsYearsAndClassKeys)
{
    const auto e = entry(0x4A05, {}, { 0x93, 0x12, 0x31, 0x23, 0x59, 0x58, 0x12, 0x34 });
    EXPECT_EQ(DiagnosticTemplates::stampLine(e.data()), "31.12.2093 23:59:58.123 Typ:4A05");
    const auto old = entry(0x4301, {}, { 0x94, 0x01, 0x02, 0x03, 0x04, 0x05, 0x00, 0x10 });
    EXPECT_EQ(DiagnosticTemplates::stampLine(old.data()), "02.01.1994 03:04:05.001 Typ:4301");

    DiagnosticTemplates t;
    t.setLines({ "; classes\n", "4001  Mode STOP to STARTUP ; comment\n", "4005  Masked class\n" });
    // The second nibble (the entry's coming/going and buffer bits) is
    // masked: 0x4301 and 0x4101 share their class.
    EXPECT_EQ(t.find(0x4301), "Mode STOP to STARTUP ");
    EXPECT_EQ(t.find(0x4101), "Mode STOP to STARTUP ");
    EXPECT_EQ(t.find(0x4A05), "Masked class");
    EXPECT_EQ(t.find(0x1234), "");
}

TEST(DiagnosticText, FieldsOfATemplate)
{
    platform::ResourcePack pack;
    ASSERT_EQ(pack.load("tarloneng.dll"), platform::ResourcePack::Status::Loaded);
    platform::ScopedResourcePack scope(&pack);
    // Word 1 is bytes 2 and 3, low byte first.
    const auto e = entry(0x4301, { 0x07, 0x00, 0x12, 0x34, 0x56, 0x78 }, {});
    struct Row
    {
        const char* templ;
        std::vector<std::string> lines;
    };
    const Row rows[] = {
        { "OB %10704", { "OB 007" } },
        { "word %202FF", { "word 1234" } },
        { "signed %202FE", { "signed   4660" } },
        { "dword %202FC", { "dword 12345678" } },
        { "\\tfirst\\nsecond", { "\tfirst", "second" } },
        // A field past the 20-byte entry shows nothing; a '%' that is not a
        // whole field stays as text.
        { "far %F0F04 away", { "far  away" } },
        { "100% sure", { "100% sure" } },
        { "short %12", { "short %12" } },
        { "dword at the end %902FC.", { "dword at the end ." } },
    };
    for (const Row& row : rows)
        EXPECT_EQ(DiagnosticTemplates::expand(row.templ, e.data()), row.lines) << row.templ;
}

TEST(DiagnosticText, BufferLinesStopAtTheAnswersEndAndAtTenEntries)
{
    std::vector<uint8_t> answer(12, 0);
    for (int i = 0; i < 12; ++i) {
        const auto e = entry(0x4302, {}, { 0x05, 0x06, 0x07, 0x08, 0x09, 0x10, 0, 0 });
        answer.insert(answer.end(), e.begin(), e.end());
    }
    const uint16_t length = uint16_t(answer.size() - 4);
    answer[2] = uint8_t(length >> 8);
    answer[3] = uint8_t(length);
    DiagnosticTemplates t;
    t.setLines({ "4002  STARTUP to RUN\n" });
    auto lines = t.bufferLines(answer.data(), answer.size());
    EXPECT_EQ(lines.size(), 30u); // ten entries of three lines
    EXPECT_EQ(lines[1], "STARTUP to RUN");
    EXPECT_EQ(lines[2], " ");
    // An answer that claims more than it holds.
    lines = t.bufferLines(answer.data(), 12 + 20 + 5);
    EXPECT_EQ(lines.size(), 3u);
}

TEST(DiagnosticText, EveryPackHasTemplates)
{
    for (const char* name : { "tarlonger.dll", "tarloneng.dll", "tarlonfra.dll" }) {
        platform::ResourcePack pack;
        ASSERT_EQ(pack.load(name), platform::ResourcePack::Status::Loaded);
        platform::ScopedResourcePack scope(&pack);
        DiagnosticTemplates t;
        ASSERT_TRUE(t.load()) << name;
        EXPECT_FALSE(t.find(0x4301).empty()) << name;
        EXPECT_FALSE(t.find(0x4304).empty()) << name;
    }
}
