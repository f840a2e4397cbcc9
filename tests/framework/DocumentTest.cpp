#include "framework/Document.h"
#include "framework/MenuResource.h"
#include "platform/ResourcePack.h"

#include <gtest/gtest.h>

using namespace tarlon::framework;
using tarlon::platform::ResourcePack;
using tarlon::platform::ScopedResourcePack;

namespace {

// Answers the documents' questions from a script and records them.
class ScriptedHost : public DocumentHost
{
public:
    int saveAnswer = 2;
    std::optional<std::string> path;
    int questions = 0;
    int pathQuestions = 0;

    int askSaveChanges(const Document&) override
    {
        ++questions;
        return saveAnswer;
    }
    std::optional<std::string> choosePathToSave(const Document&) override
    {
        ++pathQuestions;
        return path;
    }
    void reportFileError(const Document&, const std::string&, bool, const std::string&) override { }
};

class CountingDocument : public Document
{
public:
    std::vector<std::string> saves;
    bool saveWorks = true;
    bool OnSaveDocument(const std::string& path) override
    {
        if (!saveWorks)
            return false;
        saves.push_back(path);
        return Document::OnSaveDocument(path);
    }
};

struct HostScope
{
    explicit HostScope(DocumentHost* host) { setDocumentHost(host); }
    ~HostScope() { setDocumentHost(nullptr); }
};

} // namespace

// A changed document asks before it closes. Only a save that really
// happened, or the choice to discard, lets the close go on; a cancelled
// question, a cancelled path choice or a failed write keeps the document
// open and modified, so that no edit is lost.
TEST(Document, SaveModifiedGoesOnOnlyWhenSavedOrDiscarded)
{
    ScriptedHost host;
    HostScope scope(&host);
    struct Row
    {
        const char* name;
        int answer;
        std::optional<std::string> path; // the document's own, empty: none
        std::optional<std::string> chosen;
        bool saveWorks;
        bool goesOn;
        bool stillModified;
    };
    const Row rows[] = {
        { "question cancelled", 0, "A.S5D", std::nullopt, true, false, true },
        { "discard", 1, "A.S5D", std::nullopt, true, true, true },
        { "save under its path", 2, "A.S5D", std::nullopt, true, true, false },
        { "save, no path, choice cancelled", 2, std::nullopt, std::nullopt, true, false, true },
        { "save, no path, path chosen", 2, std::nullopt, "B.S5D", true, true, false },
        { "save fails", 2, "A.S5D", std::nullopt, false, false, true },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CountingDocument doc;
        if (row.path)
            doc.SetPathName(*row.path);
        doc.SetModifiedFlag();
        doc.saveWorks = row.saveWorks;
        host.saveAnswer = row.answer;
        host.path = row.chosen;
        EXPECT_EQ(doc.SaveModified(), row.goesOn);
        EXPECT_EQ(doc.IsModified(), row.stillModified);
        if (row.chosen && row.goesOn) {
            EXPECT_EQ(doc.GetPathName(), *row.chosen);
        }
    }
    // An unchanged document asks nothing.
    CountingDocument clean;
    const int before = host.questions;
    EXPECT_TRUE(clean.SaveModified());
    EXPECT_EQ(host.questions, before);
}

// A kind makes and keeps its documents, finds an open path again without
// regard to case, knows its own extension and reads its document strings
// from the current pack.
TEST(DocKind, DocumentsMatchingAndStrings)
{
    ResourcePack pack;
    ASSERT_EQ(pack.load("tarlonger.dll"), ResourcePack::Status::Loaded) << pack.error();
    ScopedResourcePack current(&pack);

    DocKind kind(3, [] { return std::make_unique<CountingDocument>(); });
    EXPECT_EQ(kind.GetDocString(DocKind::FilterExt), ".S5D");
    EXPECT_EQ(kind.GetDocString(DocKind::RegFileTypeId), "Tarlon.S5D");
    EXPECT_EQ(kind.GetDocString(9), "");
    EXPECT_EQ(kind.nextUntitledTitle(), "Programm1");
    EXPECT_EQ(kind.nextUntitledTitle(), "Programm2");

    Document* a = kind.CreateNewDocument();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetDocKind(), &kind);
    a->SetPathName("/p/Anlage.s5d");
    Document* match = nullptr;
    EXPECT_EQ(kind.MatchDocType("/P/ANLAGE.S5D", match), MatchLevel::AlreadyOpen);
    EXPECT_EQ(match, a);
    EXPECT_EQ(kind.MatchDocType("/p/other.S5D", match), MatchLevel::Native);
    EXPECT_EQ(match, nullptr);
    EXPECT_EQ(kind.MatchDocType("/p/other.s7p", match), MatchLevel::Foreign);

    std::unique_ptr<Document> taken = kind.RemoveDocument(a);
    EXPECT_EQ(taken.get(), a);
    EXPECT_EQ(a->GetDocKind(), nullptr);
    EXPECT_EQ(kind.documentCount(), 0u);
}

// Views hear of changes except the one that made them.
TEST(Document, ViewsAreToldOfChanges)
{
    struct Observer : DocumentObserver
    {
        int updates = 0;
        int titles = 0;
        void documentUpdated(DocumentObserver*, int) override { ++updates; }
        void documentTitleChanged() override { ++titles; }
    };
    Observer a;
    Observer b;
    Document doc;
    doc.addObserver(&a);
    doc.addObserver(&b);
    doc.addObserver(&a);
    doc.UpdateAllViews(&a);
    EXPECT_EQ(a.updates, 0);
    EXPECT_EQ(b.updates, 1);
    doc.SetModifiedFlag();
    doc.SetModifiedFlag();
    EXPECT_EQ(a.titles, 1);
    doc.removeObserver(&a);
    doc.SetTitle("X");
    EXPECT_EQ(a.titles, 1);
    EXPECT_EQ(b.titles, 2);
}

TEST(MenuResource, ParsesEntriesAndRefusesMalformedOnes)
{
    MenuResource menu;
    std::string error;
    ASSERT_TRUE(parseMenuResource({ "POPUP &Datei", "ITEM 57600 &Neu\tStrg+N", "SEPARATOR", "POPUP Öffnen &aus",
                                      "ITEM 15470 &Programmdatei...", "END", "ITEM 57665 &Beenden", "END",
                                      "ITEM 57664 &Info", "KEY 57600 Ctrl+N" },
        menu, error))
        << error;
    ASSERT_EQ(menu.items.size(), 2u);
    EXPECT_EQ(menu.items[0].items.size(), 4u);
    EXPECT_EQ(menu.items[0].items[2].items[0].command, 15470);
    EXPECT_EQ(menu.commands(), (std::vector<int> { 57600, 15470, 57665, 57664 }));
    ASSERT_NE(menu.findCommand(15470), nullptr);
    EXPECT_EQ(menu.findCommand(15470)->text, "&Programmdatei...");
    ASSERT_EQ(menu.keys.size(), 1u);
    EXPECT_EQ(menu.keys[0].keys, "Ctrl+N");

    const std::vector<std::vector<std::string>> bad = {
        { "POPUP &Datei" }, // no END
        { "END" },
        { "ITEM &Neu" }, // no id
        { "ITEM 0 Null" },
        { "ITEM 57600" }, // no text
        { "KEY 57600" },
        { "MENUITEM 1 x" },
    };
    for (const auto& lines : bad) {
        SCOPED_TRACE(lines[0]);
        EXPECT_FALSE(parseMenuResource(lines, menu, error));
        EXPECT_FALSE(error.empty());
    }
}

// The three language packs give the main frame the same commands in the same
// order, so that a language change changes the texts and nothing else.
TEST(MenuResource, TheLanguagesShareOneMainMenu)
{
    std::vector<std::vector<int>> commands;
    for (const char* name : { "tarlonger.dll", "tarloneng.dll", "tarlonfra.dll" }) {
        SCOPED_TRACE(name);
        ResourcePack pack;
        ASSERT_EQ(pack.load(name), ResourcePack::Status::Loaded) << pack.error();
        std::string error;
        const std::optional<MenuResource> menu = loadMenuResource(2, &error, &pack);
        ASSERT_TRUE(menu) << error;
        commands.push_back(menu->commands());
        EXPECT_EQ(menu->keys.size(), 5u); // new, open, save, undo, redo
    }
    EXPECT_EQ(commands[0], commands[1]);
    EXPECT_EQ(commands[0], commands[2]);
    std::string error;
    ResourcePack pack;
    ASSERT_EQ(pack.load("tarlonger.dll"), ResourcePack::Status::Loaded);
    EXPECT_FALSE(loadMenuResource(4711, &error, &pack));
    EXPECT_NE(error.find("4711"), std::string::npos);
}
