// The project-control add-on bound by name: its stand-bys while it is
// missing or incomplete, its start, and the requests it sends the program
// through the callback table, against a recording stand-in library.

#include "services/ControlBinding.h"

#include "blocks/Block.h"
#include "document/CS5Doc.h"
#include "platform/DynamicLibrary.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace tarlon;
using namespace tarlon::shell;

namespace {

struct Host : ControlHost
{
    std::vector<CS5Doc*> docs;
    int refreshes = 0;
    int saveQuestions = 0;
    int modified = 0;
    std::vector<std::string> errors;
    std::vector<CS5Doc*> documents() override { return docs; }
    void saveIfModified(CS5Doc&) override { ++saveQuestions; }
    void refresh(CS5Doc&) override { ++refreshes; }
    void setModified(CS5Doc&) override { ++modified; }
    void showError(const std::string& text) override { errors.push_back(text); }
};

// The stand-in's own entries, reached through a handle of its own.
class StandIn
{
public:
    StandIn()
    {
        EXPECT_EQ(m_library.load("testcontrol.dll"), platform::DynamicLibrary::Status::Loaded) << m_library.error();
        log = m_library.entry<const char* (*)()>("testLog");
        reset = m_library.entry<void (*)(int32_t, int32_t, int32_t)>("testReset");
        request = m_library.entry<int32_t (*)(int32_t, const void*, const void*, int32_t, int32_t, int32_t)>(
            "testRequest");
        callback = m_library.entry<int32_t (*)(int32_t, int32_t)>("testCallback");
    }
    const char* (*log)() = nullptr;
    void (*reset)(int32_t, int32_t, int32_t) = nullptr;
    int32_t (*request)(int32_t, const void*, const void*, int32_t, int32_t, int32_t) = nullptr;
    int32_t (*callback)(int32_t, int32_t) = nullptr;

private:
    platform::DynamicLibrary m_library;
};

class ControlBinding : public testing::Test
{
protected:
    void SetUp() override { setControlHost(&host); }
    void TearDown() override
    {
        UnloadControlDll();
        setControlHost(nullptr);
    }
    // The stand-in bound as the add-on, answering conInit with initAnswer.
    void bind(int32_t initAnswer = con_code::kDone, int language = 2)
    {
        standIn.reset(initAnswer, con_code::kDone, 7);
        loaded = LoadControlDll("testcontrol.dll", language);
    }

    Host host;
    StandIn standIn;
    int loaded = -1;
};

BlockKey key(uint8_t type, uint16_t number, uint16_t length)
{
    BlockKey k;
    k.type = type;
    k.number = number;
    k.length = length;
    return k;
}

// A block record: the key, then the image.
std::vector<uint8_t> blockRecord(const BlockKey& k, size_t bytes)
{
    std::vector<uint8_t> record(sizeof(BlockKey) + bytes, 0x11);
    std::memcpy(record.data(), &k, sizeof k);
    return record;
}

void addBlock(CS5Doc& doc, const BlockKey& k)
{
    doc.GetOrCreateBlock(k)->SetData(std::vector<uint8_t>(k.length, 0), k);
    doc.RebuildKeyLists();
}

} // namespace

// Without the library, or with one that lacks an entry, every entry answers
// its stand-by value and the add-on counts as absent.
TEST_F(ControlBinding, StandBysWhileMissingOrIncomplete)
{
    for (const char* name : { "nosuchcontrol.dll", "testcontrolpartial.dll" }) {
        SCOPED_TRACE(name);
        EXPECT_EQ(LoadControlDll(name, 1), 0);
        EXPECT_FALSE(IsControlLoaded());
        ControlApi& api = controlApi();
        EXPECT_EQ(api.conOeffneProjekt("/p/ANLAGEST.S5D"), 0);
        EXPECT_EQ(api.conVerzweigeProjekt(), 0);
        EXPECT_EQ(api.conHoleModus(), 0);
        EXPECT_EQ(api.conHoleProjekte(), 0);
        const int32_t notAvailable[] = { api.conSchliesseProjekt(1, 1), api.conProjektEigenschaften(1),
            api.conProgrammEinstellungen(), api.conWechsleBenutzer(), api.conWechsleSprache(1),
            api.conInit(nullptr, 1), api.conExit(), api.conHilfe(),
            api.conDatenEintrag(1, nullptr, nullptr, 0, 0, 0, -1, 0, 4508, 0, 0, 0, 0), api.conZeigeHistorie(1),
            api.conWechsleModus(1), api.conArchiviereVersion(1), api.conRestauriereVersion() };
        for (int32_t answer : notAvailable)
            EXPECT_EQ(answer, con_code::kNotAvailable);
        EXPECT_STREQ(api.conLetzterFehler(), "");
        EXPECT_EQ(api.conGetBenutzer(), nullptr);
    }
    EXPECT_STREQ(standIn.log(), ""); // the incomplete one was never started
}

TEST_F(ControlBinding, StartTellsTheLanguageAndEndCallsExit)
{
    bind(con_code::kDone, 2);
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(IsControlLoaded());
    EXPECT_STREQ(standIn.log(), "conInit 1\nconWechsleSprache 2\n");
    EXPECT_STREQ(controlApi().conGetBenutzer(), "Meier");
    UnloadControlDll();
    EXPECT_FALSE(IsControlLoaded());

    bind(con_code::kDone, 5);
    EXPECT_STREQ(standIn.log(), "conInit 1\nconWechsleSprache 0\n");
    UnloadControlDll();
    EXPECT_STREQ(standIn.log(), "conInit 1\nconWechsleSprache 0\nconExit\n");
}

// An add-on that refuses to start has its error shown and is not called
// again.
TEST_F(ControlBinding, RefusedStartShowsTheErrorAndLetsGo)
{
    bind(con_code::kNotAvailable);
    EXPECT_EQ(loaded, 0);
    EXPECT_FALSE(IsControlLoaded());
    EXPECT_EQ(host.errors, std::vector<std::string> { "the version store is full" });
    EXPECT_EQ(controlApi().conArchiviereVersion(7), con_code::kNotAvailable);
}

TEST_F(ControlBinding, CallbacksAnswer)
{
    bind();
    CS5Doc doc;
    doc.addOnProject = 7;
    host.docs = { &doc };
    EXPECT_EQ(standIn.callback(2, 7), con_code::kDone);
    EXPECT_EQ(host.saveQuestions, 1);
    EXPECT_EQ(host.refreshes, 1);
    EXPECT_EQ(standIn.callback(3, 7), con_code::kDone);
    EXPECT_EQ(standIn.callback(4, 7), con_code::kDone);
    EXPECT_EQ(host.refreshes, 3);
    // An id no document has, and id 0, do nothing and still answer 6000.
    EXPECT_EQ(standIn.callback(3, 8), con_code::kDone);
    EXPECT_EQ(standIn.callback(2, 0), con_code::kDone);
    EXPECT_EQ(host.refreshes, 3);
    EXPECT_EQ(standIn.callback(5, 0), con_code::kDone);
    EXPECT_EQ(standIn.callback(6, 0), con_code::kNotAvailable);
    EXPECT_EQ(standIn.callback(7, 0), 0); // the table's closing zero
}

TEST_F(ControlBinding, RequestsChangeTheDocumentWithoutReportingBack)
{
    bind();
    CS5Doc doc;
    doc.SetPathName("/p/ANLAGEST.S5D");
    host.docs = { &doc };
    OpenControlProject(doc);
    ASSERT_EQ(doc.addOnProject, 7);
    const BlockKey pb1 = key(4, 1, 20);
    addBlock(doc, pb1);
    standIn.reset(con_code::kDone, con_code::kDone, 7);

    const std::vector<uint8_t> keyBytes = blockRecord(pb1, 0);
    const std::vector<uint8_t> fb5 = blockRecord(key(8, 5, 24), 24);
    const std::vector<uint8_t> shortFb6 = blockRecord(key(8, 6, 24), 10);
    struct Row
    {
        const char* name;
        int32_t project;
        int32_t code;
        const std::vector<uint8_t>* record1;
        const std::vector<uint8_t>* record2;
        int32_t answer;
        int refreshes;
    };
    const Row rows[] = {
        { "no such project", 9, 4201, nullptr, nullptr, con_code::kNoDocument, 0 },
        { "project 0", 0, 4201, nullptr, nullptr, con_code::kNoDocument, 0 },
        { "unlisted code", 7, 4150, nullptr, nullptr, con_code::kRefused, 0 },
        { "accepted, nothing done", 7, 4201, nullptr, nullptr, con_code::kDone, 1 },
        { "renaming is not carried out", 7, 4102, &keyBytes, &keyBytes, con_code::kRefused, 0 },
        { "store a removed block", 7, 4103, &fb5, nullptr, con_code::kDone, 1 },
        { "record shorter than its key says", 7, 4103, &shortFb6, nullptr, con_code::kDone, 1 },
        { "remove a created block", 7, 4100, nullptr, &keyBytes, con_code::kDone, 1 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        host.refreshes = 0;
        auto bytes = [](const std::vector<uint8_t>* r) { return r ? static_cast<const void*>(r->data()) : nullptr; };
        auto size = [](const std::vector<uint8_t>* r) { return r ? int32_t(r->size()) : 0; };
        EXPECT_EQ(standIn.request(row.project, bytes(row.record1), bytes(row.record2), size(row.record1),
                      size(row.record2), row.code),
            row.answer);
        EXPECT_EQ(host.refreshes, row.refreshes);
    }
    Block* stored = doc.FindBlock(key(8, 5, 0));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->length, 24);
    EXPECT_EQ(doc.FindBlock(key(8, 6, 0)), nullptr);
    EXPECT_EQ(doc.FindBlock(pb1), nullptr);
    EXPECT_EQ(host.modified, 2);
    // The removal made for the add-on was not reported back to it.
    EXPECT_STREQ(standIn.log(), "");

    // A removal of the program's own is reported, with the block's record.
    doc.RemoveBlock(key(8, 5, 0));
    EXPECT_STREQ(standIn.log(), "conDatenEintrag 7 r1 - 52 0 1 5 0 4103 0 0 0 0\n");
    CloseControlProject(doc);
    EXPECT_EQ(doc.addOnProject, 0);
    EXPECT_NE(std::string(standIn.log()).find("conSchliesseProjekt 7 1\n"), std::string::npos);
}

TEST_F(ControlBinding, SuspendedReportsGoNowhere)
{
    bind();
    CS5Doc doc;
    doc.addOnProject = 7;
    standIn.reset(con_code::kDone, con_code::kDone, 7);
    EXPECT_NE(SuspendConDatenEintrag(1), nullptr);
    ReportControlEvent(doc, con_message::kControllerCommand);
    EXPECT_EQ(SuspendConDatenEintrag(0), nullptr);
    ReportControlEvent(doc, con_message::kControllerCommand);
    EXPECT_STREQ(standIn.log(), "conDatenEintrag 7 - - 0 0 0 -1 0 4508 0 0 0 0\n");
}

TEST(ControlBlockClasses, ByBlockType)
{
    const std::pair<uint8_t, int32_t> rows[] = { { 8, 1 }, { 5, 2 }, { 244, 3 }, { 16, 4 }, { 4, 5 }, { 2, 6 },
        { 1, 7 }, { 12, 8 }, { 247, 9 }, { 253, 10 }, { 250, 11 }, { 6, 12 }, { 255, 12 }, { 100, 13 },
        { 225, 13 }, { 237, 13 }, { 242, 13 }, { 32, 14 }, { 254, 14 }, { 0, 0 }, { 3, 0 }, { 238, 0 } };
    for (const auto& [type, cls] : rows)
        EXPECT_EQ(BlockTypeToConType(type), cls) << int(type);
}
