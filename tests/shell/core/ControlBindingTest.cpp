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

// Nothing here changes a document: each call is only counted or noted, so a test can tell a
// request that was merely answered from one that was carried out.
struct Host : ControlHost
{
    // Not owned. A callback finds its document here by comparing the project id it was given with
    // addOnProject, so a test has to list its document before the add-on can reach it.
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
    // What the requests asked of the program's block commands, one line each.
    std::vector<std::string> asked;
    void renameBlock(CS5Doc&, const BlockKey& from, const BlockKey& to, bool withCompanions) override
    {
        asked.push_back("rename " + std::to_string(from.type) + " " + std::to_string(from.number) + " to "
            + std::to_string(to.number) + (withCompanions ? " with companions" : ""));
    }
    // Takes exactly five characters, so the line needs no terminating zero: ":U E 1.0" is noted as
    // ":U E ".
    void editLine(CS5Doc&, int32_t code, const BlockKey& key, int32_t position, const stl::TextLine& line) override
    {
        asked.push_back("line " + std::to_string(code) + " " + std::to_string(key.number) + " at "
            + std::to_string(position) + " " + std::string(line.text, 5));
    }
};

// The stand-in's own entries, reached through a handle of its own.
class StandIn
{
public:
    StandIn()
    {
        // EXPECT rather than ASSERT, because googletest's fatal assertions return from a void
        // function and cannot be used in a constructor.
        EXPECT_EQ(m_library.load("testcontrol.dll"), platform::DynamicLibrary::Status::Loaded) << m_library.error();
        log = m_library.entry<const char* (*)()>("testLog");
        reset = m_library.entry<void (*)(int32_t, int32_t, int32_t)>("testReset");
        request = m_library.entry<int32_t (*)(int32_t, const void*, const void*, int32_t, int32_t, int32_t)>(
            "testRequest");
        callback = m_library.entry<int32_t (*)(int32_t, int32_t)>("testCallback");
    }
    const char* (*log)() = nullptr;
    // Takes the answer for conInit first and the project id handed out on opening last. It also
    // empties the log, so what the log shows afterwards happened since the last reset.
    void (*reset)(int32_t, int32_t, int32_t) = nullptr;
    // The order is project, both records, both sizes, then the request code; the lookup by name
    // cannot check this signature, so it has to match the library by hand.
    int32_t (*request)(int32_t, const void*, const void*, int32_t, int32_t, int32_t) = nullptr;
    int32_t (*callback)(int32_t, int32_t) = nullptr;

private:
    // Keeps the library in memory as long as the fixture lives. The log can therefore still be
    // read after UnloadControlDll, which is how the conExit line is seen.
    platform::DynamicLibrary m_library;
};

// The binding and its host pointer are global to the process, so each test registers its own host
// and undoes everything at the end.
class ControlBinding : public testing::Test
{
protected:
    void SetUp() override { setControlHost(&host); }
    void TearDown() override
    {
        // Unloading runs conExit, so the host is still registered at that point. The pointer is
        // cleared afterwards because the host is a member of this fixture and goes away with it.
        UnloadControlDll();
        setControlHost(nullptr);
    }
    // The stand-in bound as the add-on, answering conInit with initAnswer.
    void bind(int32_t initAnswer = con_code::kDone, int language = 2)
    {
        // Has to come before the load: conInit runs inside LoadControlDll and must already find
        // its answer.
        standIn.reset(initAnswer, con_code::kDone, 7);
        loaded = LoadControlDll("testcontrol.dll", language);
    }

    Host host;
    StandIn standIn;
    // Neither of the load results 0 and 1, so a test that forgets bind() cannot pass by accident.
    int loaded = -1;
};

// The length is only what the key claims; blockRecord takes the real image size separately, so the
// two can be made to disagree.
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
    // The key takes 28 bytes, so a 24-byte image gives a record of 52, the size the removal report
    // shows further down.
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
        // The two text entries stand by differently: the error text is empty but can be read, the
        // user name is a null pointer that a caller has to check.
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

    // Language 5 is not passed on as it is but arrives as 0. bind() has emptied the log, so the
    // conExit of the unload above no longer shows.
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
    // A refused start gives the same result as a missing library; only the error box tells them
    // apart.
    EXPECT_EQ(loaded, 0);
    EXPECT_FALSE(IsControlLoaded());
    EXPECT_EQ(host.errors, std::vector<std::string> { "the version store is full" });
    EXPECT_EQ(controlApi().conArchiviereVersion(7), con_code::kNotAvailable);
}

TEST_F(ControlBinding, CallbacksAnswer)
{
    bind();
    CS5Doc doc;
    // Setting the id directly is enough for the callbacks, so no project has to be opened through
    // the add-on.
    doc.addOnProject = 7;
    host.docs = { &doc };
    EXPECT_EQ(standIn.callback(2, 7), con_code::kDone);
    EXPECT_EQ(host.saveQuestions, 1);
    EXPECT_EQ(host.refreshes, 1);
    EXPECT_EQ(standIn.callback(3, 7), con_code::kDone);
    EXPECT_EQ(standIn.callback(4, 7), con_code::kDone);
    // One refresh came with the save question of entry 2 and one each from entries 3 and 4.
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
    // Stores the id the add-on answers, the 7 given to reset by bind(); the rows below address the
    // document by it.
    OpenControlProject(doc);
    ASSERT_EQ(doc.addOnProject, 7);
    const BlockKey pb1 = key(4, 1, 20);
    addBlock(doc, pb1);
    // Drops the lines logged by starting, opening and adding PB 1, so the empty log expected after
    // the rows speaks for the requests alone.
    standIn.reset(con_code::kDone, con_code::kDone, 7);

    const std::vector<uint8_t> keyBytes = blockRecord(pb1, 0);
    const std::vector<uint8_t> fb5 = blockRecord(key(8, 5, 24), 24);
    // The key claims 24 image bytes but only 10 follow, 38 bytes in all instead of 52.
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
    // A code names the event to be undone, so 4103, which the program reports for a removal,
    // stores the block again, and 4100 removes a created one. The rows share one document, and
    // their results are checked together after the loop.
    const Row rows[] = {
        { "no such project", 9, 4201, nullptr, nullptr, con_code::kNoDocument, 0 },
        { "project 0", 0, 4201, nullptr, nullptr, con_code::kNoDocument, 0 },
        { "unlisted code", 7, 4150, nullptr, nullptr, con_code::kRefused, 0 },
        { "accepted, nothing done", 7, 4201, nullptr, nullptr, con_code::kDone, 1 },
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
    // The search goes by type and number; the length 0 in this key does not matter, and the 24
    // checked next comes from the stored record.
    Block* stored = doc.FindBlock(key(8, 5, 0));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->length, 24);
    EXPECT_EQ(doc.FindBlock(key(8, 6, 0)), nullptr);
    EXPECT_EQ(doc.FindBlock(pb1), nullptr);
    // Only storing FB 5 and removing PB 1 count as changes. The short record and code 4201 also
    // answer kDone and refresh, but leave the document unmodified.
    EXPECT_EQ(host.modified, 2);
    // The removal made for the add-on was not reported back to it.
    EXPECT_STREQ(standIn.log(), "");

    // A removal of the program's own is reported, with the block's record.
    doc.RemoveBlock(key(8, 5, 0));
    // Read as project 7, a first record but no second, sizes 52 and 0, class 1 (block type 8),
    // block number 5, and code 4103.
    EXPECT_STREQ(standIn.log(), "conDatenEintrag 7 r1 - 52 0 1 5 0 4103 0 0 0 0\n");
    CloseControlProject(doc);
    EXPECT_EQ(doc.addOnProject, 0);
    // Searched for rather than compared whole, because the log still holds the removal above.
    EXPECT_NE(std::string(standIn.log()).find("conSchliesseProjekt 7 1\n"), std::string::npos);
}

// A rename record is the flag and the new key (32 bytes), a line record the
// key, the position and the line (383 bytes); a record shorter than its
// request needs is accepted and ignored: a 28-byte rename record used to be
// read 4 bytes past its end.
TEST_F(ControlBinding, RenameAndLineRequestsReadOnlyWholeRecords)
{
    bind();
    CS5Doc doc;
    doc.addOnProject = 7;
    host.docs = { &doc };
    const BlockKey oldKey = key(4, 1, 20);
    std::vector<uint8_t> rename(kConRenameRecord);
    const int32_t flag = 1;
    const BlockKey newKey = key(4, 9, 20);
    std::memcpy(rename.data(), &flag, sizeof flag);
    std::memcpy(rename.data() + sizeof flag, &newKey, sizeof newKey);
    const std::vector<uint8_t> old = blockRecord(oldKey, 0);

    // The position sits at byte 28 and the line starts at 28 + 4 = 32, which leaves 351 of the 383
    // bytes for it.
    std::vector<uint8_t> line(kConLineRecord);
    const int32_t position = 3;
    std::memcpy(line.data(), &oldKey, sizeof oldKey);
    std::memcpy(line.data() + sizeof oldKey, &position, sizeof position);
    std::memcpy(line.data() + sizeof oldKey + sizeof position, ":U E 1.0", 8);
    const std::vector<uint8_t> textLine(kConTextLine, ' ');
    struct Row
    {
        int32_t code;
        const std::vector<uint8_t>* record1;
        // Given apart from the vector so that a full buffer can be announced as too short. Reading
        // too far would then show up as a noted request, not as a crash.
        int32_t size1;
        const std::vector<uint8_t>* record2;
        int32_t size2;
        const char* asked; // "" for nothing
    };
    // Codes 4102 and 4200 need both records whole, 4203 and 4204 only the first. For 4200 the
    // noted text comes from the first record, as the second is all blanks.
    const Row rows[] = {
        { 4102, &rename, kConRenameRecord, &old, kConKeyRecord, "rename 4 1 to 9 with companions" },
        { 4102, &rename, kConKeyRecord, &old, kConKeyRecord, "" },
        { 4102, &rename, kConRenameRecord, &old, kConKeyRecord - 1, "" },
        { 4102, &rename, kConRenameRecord, nullptr, 0, "" },
        { 4200, &line, kConLineRecord, &textLine, kConTextLine, "line 4200 1 at 3 :U E " },
        { 4200, &line, kConLineRecord, &textLine, kConTextLine - 1, "" },
        { 4203, &line, kConLineRecord, nullptr, 0, "line 4203 1 at 3 :U E " },
        { 4204, &line, kConLineRecord, nullptr, 0, "line 4204 1 at 3 :U E " },
        { 4204, &line, kConLineRecord - 1, nullptr, 0, "" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.code) + " " + std::to_string(row.size1) + " " + std::to_string(row.size2));
        host.asked.clear();
        EXPECT_EQ(standIn.request(7, row.record1 ? row.record1->data() : nullptr,
                      row.record2 ? row.record2->data() : nullptr, row.size1, row.size2, row.code),
            con_code::kDone);
        // Since each row is answered with kDone, only this list shows whether a request was
        // carried out. An empty text stands for no entry at all, not for one empty entry.
        EXPECT_EQ(host.asked, *row.asked ? std::vector<std::string> { row.asked } : std::vector<std::string> {});
    }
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
    // One line for two reports: the one made while suspended is dropped, not sent later. Without a
    // block the class is 0 and the number -1.
    EXPECT_STREQ(standIn.log(), "conDatenEintrag 7 - - 0 0 0 -1 0 4508 0 0 0 0\n");
}

TEST(ControlBlockClasses, ByBlockType)
{
    // Several types may share a class, such as 6 and 255 in class 12, and types without a class,
    // such as 3 and 238, give 0.
    const std::pair<uint8_t, int32_t> rows[] = { { 8, 1 }, { 5, 2 }, { 244, 3 }, { 16, 4 }, { 4, 5 }, { 2, 6 },
        { 1, 7 }, { 12, 8 }, { 247, 9 }, { 253, 10 }, { 250, 11 }, { 6, 12 }, { 255, 12 }, { 100, 13 },
        { 225, 13 }, { 237, 13 }, { 242, 13 }, { 32, 14 }, { 254, 14 }, { 0, 0 }, { 3, 0 }, { 238, 0 } };
    for (const auto& [type, cls] : rows)
        EXPECT_EQ(BlockTypeToConType(type), cls) << int(type);
}
